// Reads the theme colour files of real projects below $PAVLUNE_DART_CORPUS (FlutterFlow theme
// files and AppColors classes) and changes, removes and adds colours in each. Projects without
// such a file are skipped.

#include "core/theme/theme_color_exception.h"
#include "core/theme/theme_colors.h"

#include "core/app_state/codec_test_texts.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"
#include "support/files.h"
#include "support/qt_print.h"

#include "support/corpus.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace pavlune::core;
using namespace pavlune::core::codec_tests;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// The files called `name` below the corpus root, keeping only paths with the given ending, e.g.
// theme files that sit under lib/flutter_flow.
QStringList filesEndingWith(const QString &root, const QString &name, const QString &suffix)
{
    QStringList paths = pavlune::corpus::files(root, {name});
    paths.removeIf([&](const QString &path) { return !path.endsWith(suffix); });
    return paths;
}

/// The colours of every mode as (mode, name, value), for comparing two reads.
std::vector<std::tuple<QString, QString, std::int64_t>> flat(const FlutterFlowThemeFile &file)
{
    // Mode order first, then entry order, so comparing two reads also catches reordering.
    std::vector<std::tuple<QString, QString, std::int64_t>> out;
    for (const ModeColors &mode : file.colors()) {
        for (const ThemeColorEntry &entry : mode.second) {
            out.emplace_back(mode.first, entry.name, entry.value);
        }
    }
    return out;
}

// For each colour of each file: the literal matches `hex`, `setColor` changes only that value,
// `removeColor` drops the name from every mode without adding syntax errors, and `addColor`
// refuses the taken name. A probe colour is then added and removed again.
TEST(ThemeCorpus, FlutterFlowThemeFiles)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    const QStringList paths = filesEndingWith(root, u"flutter_flow_theme.dart"_s,
                                              u"/lib/flutter_flow/flutter_flow_theme.dart"_s);
    pavlune::corpus::Tally tally("FlutterFlow theme files");
    int light = 0, dark = 0, colours = 0;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString text = fileText(path);
        const std::optional<FlutterFlowThemeFile> file = FlutterFlowThemeFile::parse(text);
        if (!file) {
            // Older exports declared static colours on FlutterFlowTheme itself, without modes.
            tally.skipped(path, "without a FlutterFlowTheme and its mode classes");
            continue;
        }
        tally.checked();
        // Every parsed file must offer a place for new abstract fields.
        ASSERT_TRUE(file->abstractInsertOffset());
        // The error count of the file as read is the baseline, so edited texts may keep errors the
        // file already had but must not add any.
        const int errors = syntaxErrors(text);
        const auto before = flat(*file);
        for (const ModeColors &mode : file->colors()) {
            (mode.first == u"Tema claro" ? light : dark) += 1;
            for (const ThemeColorEntry &entry : mode.second) {
                SCOPED_TRACE(QString(mode.first + u' ' + entry.name).toStdString());
                ++colours;
                // FlutterFlow writes every colour as eight hexadecimal digits.
                EXPECT_EQ(entry.span.of(text).toUpper(), hex(entry.value).toUpper());

                const std::optional<FlutterFlowThemeFile> changed =
                    FlutterFlowThemeFile::parse(file->setColor(mode.first, entry.name, 0x12345678));
                ASSERT_TRUE(changed);
                // Only the first triple with this mode and name takes the new value.
                auto expected = before;
                for (auto &[m, n, v] : expected) {
                    if (m == mode.first && n == entry.name) {
                        v = 0x12345678;
                        break;
                    }
                }
                EXPECT_EQ(flat(*changed), expected);

                const QString removedText = file->removeColor(entry.name);
                EXPECT_LE(syntaxErrors(removedText), errors);
                // The bare abstract declaration must be gone as well.
                EXPECT_FALSE(removedText.contains(u"late Color "_s + entry.name + u';'));
                const std::optional<FlutterFlowThemeFile> removed =
                    FlutterFlowThemeFile::parse(removedText);
                ASSERT_TRUE(removed);
                EXPECT_FALSE(removed->has(entry.name));
                auto remaining = before;
                // Removal works across modes, so every triple with that name goes.
                std::erase_if(remaining,
                              [&](const auto &c) { return std::get<1>(c) == entry.name; });
                EXPECT_EQ(flat(*removed), remaining);

                EXPECT_THROW((void)file->addColor(entry.name, 0), ThemeColorException);
            }
        }

        const QString addedText = file->addColor(u"probeColor"_s, 0xFF112233);
        EXPECT_LE(syntaxErrors(addedText), errors);
        EXPECT_TRUE(addedText.contains(u"  late Color probeColor;"_s));
        const std::optional<FlutterFlowThemeFile> added = FlutterFlowThemeFile::parse(addedText);
        ASSERT_TRUE(added);
        for (const ModeColors &mode : added->colors()) {
            EXPECT_EQ(mode.second.back().name, u"probeColor"_s);
            EXPECT_EQ(mode.second.back().value, 0xFF112233);
        }
        // Adding then removing the probe must restore the exact original text.
        EXPECT_EQ(added->removeColor(u"probeColor"_s), text);
    }
    std::cout << "[ corpus   ] " << light << " light and " << dark << " dark modes, " << colours
              << " colours\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

TEST(ThemeCorpus, AppColorsFiles)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("AppColors files");
    int colours = 0;
    // Each entry is changed and removed on its own, always starting from the text as read.
    for (const QString &path : filesEndingWith(root, u"app_colors.dart"_s, u"/app_colors.dart"_s)) {
        SCOPED_TRACE(path.toStdString());
        const QString text = fileText(path);
        const std::optional<AppColorsFile> file = AppColorsFile::parse(text);
        if (!file) {
            tally.skipped(path, "without an AppColors class of colour constants");
            continue;
        }
        tally.checked();
        const int errors = syntaxErrors(text);
        for (const ThemeColorEntry &entry : file->colors()) {
            SCOPED_TRACE(entry.name.toStdString());
            ++colours;
            const std::optional<AppColorsFile> changed =
                AppColorsFile::parse(file->setColor(entry.name, 0x12345678));
            ASSERT_TRUE(changed);
            ASSERT_EQ(changed->colors().size(), file->colors().size());
            // Values are compared by index, since changing a value keeps the count and order of
            // the colours.
            for (std::size_t i = 0; i < file->colors().size(); ++i) {
                EXPECT_EQ(changed->colors()[i].value, file->colors()[i].name == entry.name
                                                          ? 0x12345678
                                                          : file->colors()[i].value);
            }

            const QString removedText = file->removeColor(entry.name);
            EXPECT_LE(syntaxErrors(removedText), errors);
            const std::optional<AppColorsFile> removed = AppColorsFile::parse(removedText);
            ASSERT_TRUE(removed);
            // Removing a name drops exactly one listed colour.
            EXPECT_EQ(removed->colors().size(), file->colors().size() - 1);
            for (const ThemeColorEntry &left : removed->colors()) {
                EXPECT_NE(left.name, entry.name);
            }
        }
        const QString addedText = file->addColor(u"probeColor"_s, 0xFF112233);
        EXPECT_LE(syntaxErrors(addedText), errors);
        const std::optional<AppColorsFile> added = AppColorsFile::parse(addedText);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->colors().back().name, u"probeColor"_s);
        // Adding and then removing the probe returns the original text unchanged.
        EXPECT_EQ(added->removeColor(u"probeColor"_s), text);
    }
    std::cout << "[ corpus   ] " << colours << " AppColors colours\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace
