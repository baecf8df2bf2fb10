// Reads the app-state files (lib/app_state.dart) of the projects below $PAVLUNE_DART_CORPUS,
// FlutterFlow's FFAppState and a plain project's AppState, and edits every variable of each: the
// edits must read back as intended and add no syntax error. Projects without such a file, or
// whose file holds no app-state variables, are skipped.

#include "core/app_state/app_state_exception.h"
#include "core/app_state/app_state_file.h"
#include "core/app_state/app_state_wiring.h"

#include "core/app_state/codec_test_texts.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"
#include "support/files.h"
#include "support/qt_print.h"

#include "support/corpus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace pavlune::core;
using namespace pavlune::core::codec_tests;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

std::vector<QString> names(const AppStateFile &file)
{
    std::vector<QString> out;
    for (const AppStateVar &var : file.vars()) {
        out.push_back(var.name);
    }
    return out;
}

/// The `lib` folders of the projects below the corpus, sorted.
QStringList libFolders(const QString &root)
{
    QStringList folders;
    for (const QString &project : pavlune::corpus::projects(root)) {
        if (QFileInfo(project + u"/lib"_s).isDir()) {
            folders.push_back(project + u"/lib"_s);
        }
    }
    return folders;
}

TEST(AppStateCorpus, ReadAndEditEveryVariable)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("projects");
    int vars = 0, persisted = 0, lists = 0, mains = 0, usages = 0, usedVars = 0;
    for (const QString &lib : libFolders(root)) {
        SCOPED_TRACE(lib.toStdString());
        if (!QFileInfo(lib + u"/app_state.dart"_s).isFile()) {
            tally.skipped(lib, "without lib/app_state.dart");
            continue;
        }
        const QString text = fileText(lib + u"/app_state.dart"_s);
        const std::optional<AppStateFile> file = AppStateFile::parse(text);
        if (!file) {
            tally.skipped(lib, "without an FFAppState or AppState class in lib/app_state.dart");
            continue;
        }
        if (file->vars().empty()) {
            // A state class of another shape: no private fields behind getters.
            tally.skipped(lib, "without app-state variables in lib/app_state.dart");
            continue;
        }
        tally.checked();
        const bool flutterFlow = file->className() == u"FFAppState";
        const int errors = syntaxErrors(text);

        // The project's other Dart files, for counting uses.
        std::vector<std::pair<QString, QString>> sources;
        QDirIterator it(lib, {u"*.dart"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            sources.emplace_back(QDir(lib).relativeFilePath(path), fileText(path));
        }

        for (const AppStateVar &var : file->vars()) {
            SCOPED_TRACE(var.name.toStdString());
            ++vars;
            persisted += var.persisted;
            lists += var.isList();
            EXPECT_FALSE(var.type.isEmpty());
            if (var.initializerSpan) {
                EXPECT_EQ(var.initializerSpan->of(text), var.initializer);
            }

            // Removing leaves no trace of the field and reads back without the variable.
            const QString removed = file->remove(var.name);
            const QRegularExpression field(u"\\b_"_s + QRegularExpression::escape(var.name) +
                                           u"\\b"_s);
            EXPECT_FALSE(field.match(removed).hasMatch());
            EXPECT_LE(syntaxErrors(removed), errors);
            const std::optional<AppStateFile> afterRemove = AppStateFile::parse(removed);
            ASSERT_TRUE(afterRemove);
            std::vector<QString> expected = names(*file);
            std::erase(expected, var.name);
            EXPECT_EQ(names(*afterRemove), expected);

            if (var.initializerSpan) {
                const QString changed = file->setDefault(var.name, u"null"_s);
                const std::optional<AppStateFile> afterChange = AppStateFile::parse(changed);
                ASSERT_TRUE(afterChange);
                EXPECT_EQ(afterChange->byName(var.name)->initializer, u"null"_s);
                EXPECT_EQ(names(*afterChange), names(*file));
                EXPECT_LE(syntaxErrors(changed), errors);
            }

            EXPECT_THROW((void)file->add(var.name, u"int"_s, u"0"_s, false), AppStateException);

            for (const auto &[path, count] : appStateUsages(sources, var.name, file->className())) {
                EXPECT_GT(count, 0) << path.toStdString();
                usages += count;
            }
            usedVars += !appStateUsages(sources, var.name, file->className()).empty();
        }

        for (const QString &type : {u"String"_s, u"List<String>"_s, u"Color"_s}) {
            const QString added = file->add(u"probeValue"_s, type, defaultFor(type), true);
            EXPECT_LE(syntaxErrors(added), errors);
            const std::optional<AppStateFile> afterAdd = AppStateFile::parse(added);
            ASSERT_TRUE(afterAdd);
            ASSERT_EQ(afterAdd->vars().size(), file->vars().size() + 1);
            const AppStateVar &probe = afterAdd->vars().back();
            EXPECT_EQ(probe.name, u"probeValue"_s);
            EXPECT_EQ(probe.persisted, file->storage() && AppStateFile::canPersist(type));
            // Added and removed again, the file is as it was but for the blank line that
            // separated the new members from the class's last one.
            QString expected = text;
            expected.insert(file->declaration().rightBracket()->offset,
                            text.contains(u"\r\n") ? u"\r\n"_s : u"\n"_s);
            EXPECT_EQ(afterAdd->remove(u"probeValue"_s), expected) << type.toStdString();
        }

        // FlutterFlow's pages read FFAppState(), which the plain state's watch ignores.
        if (flutterFlow) {
            for (const auto &[path, source] : sources) {
                EXPECT_EQ(ensureAppStateWatch(source), source) << path.toStdString();
            }
        }

        const QString mainPath = lib + u"/main.dart"_s;
        const QString mainText = QFileInfo(mainPath).isFile() ? fileText(mainPath) : QString();
        if (!mainText.isEmpty()) {
            const std::optional<QString> wired = wireAppStateInMain(mainText);
            // A plain project may start its app some other way than runApp(oneArgument).
            if (!flutterFlow && !wired) {
                continue;
            }
            ASSERT_TRUE(wired);
            EXPECT_TRUE(wired->contains(u"runApp(AppStateScope(child: "_s));
            EXPECT_TRUE(wired->contains(u"import 'app_state.dart';"_s));
            EXPECT_LE(syntaxErrors(*wired), syntaxErrors(mainText));
            ++mains;
        }
    }
    std::cout << "[ corpus   ] " << vars << " app-state variables (" << persisted << " persisted, "
              << lists << " lists), " << usedVars << " variables read " << usages << " times, "
              << mains << " main files wired\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace
