/*
 * Supports dev commands that work on a throwaway copy of a Flutter project. readSessionOptions
 * parses the arguments and requires a folder holding pubspec.yaml. temporaryCopy then places a
 * copy inside a QTemporaryDir through copyProject, and openProjectIn opens that copy in an
 * EditorController, running its coroutine to the end. differences lists the paths whose text
 * differs between two path-to-text maps.
 */
#include "project_copy.h"

#include "core/editor/editor_controller.h"
#include "platform/run_to_end.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace pavlune::dev {

bool copyProject(const QString &sourceFolder, const QString &target, QString &error)
{
    const QString source = QFileInfo(sourceFolder).absoluteFilePath();
    const QDir from(source);
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        const QStringList parts = relative.split(u'/');
        bool generated = false;
        // Only the directory parts are tested, because the last part is the file name:
        // "build/x.dart" and ".dart_tool/y" are skipped, but a root file ".env" is copied.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            generated = generated || parts[i].startsWith(u'.') || parts[i] == u"build"_s;
        }
        if (generated) {
            continue;
        }
        const QString copy = target + u'/' + relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // Copying stops at the first failure and leaves a partial copy behind; QFile::copy also
        // fails when the destination file already exists.
        if (!QFile::copy(QFileInfo(path).canonicalFilePath(), copy)) {
            error = u"não foi possível copiar "_s + relative;
            return false;
        }
    }
    return true;
}

// Returns the paths of `a` that are missing from `b` or have different text, then the paths found
// only in `b`; equal maps give an empty list.
QStringList differences(const core::OrderedMap<QString> &a, const core::OrderedMap<QString> &b)
{
    QStringList paths;
    for (const auto &[path, text] : a) {
        const QString *other = b.find(path);
        if (!other || *other != text) {
            paths.append(path);
        }
    }
    for (const auto &[path, text] : b) {
        if (!a.find(path)) {
            paths.append(path);
        }
    }
    return paths;
}

std::optional<SessionOptions> readSessionOptions(const QStringList &args,
                                                 const QString &countOption,
                                                 SessionOptions defaults, const char *usage,
                                                 QTextStream &err)
{
    SessionOptions options = std::move(defaults);
    bool extra = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A value option counts only when a value follows it, so a trailing "--seed" becomes the
        // project if none is set yet; text that is not a number reads as 0.
        if (args[i] == countOption && i + 1 < args.size()) {
            options.count = args[++i].toInt();
        } else if (args[i] == u"--seed"_s && i + 1 < args.size()) {
            options.seed = args[++i].toUInt();
        } else if (args[i] == u"--show"_s && i + 1 < args.size()) {
            options.show = args[++i].toInt();
        } else if (args[i] == u"--keep"_s) {
            options.keep = true;
        } else if (options.project.isEmpty()) {
            options.project = args[i];
        } else {
            extra = true;
        }
    }
    // Rejects a second positional argument, a missing project, or a folder without pubspec.yaml.
    if (extra || options.project.isEmpty() ||
        !QFileInfo(options.project + u"/pubspec.yaml"_s).isFile()) {
        err << "uso: pavlune-dev " << usage << "\n"
            << "PROJETO é a pasta de um projeto Flutter (com pubspec.yaml).\n";
        return std::nullopt;
    }
    // "..", "./" or "app/" name the folder as well as its full path does: the copy takes the
    // folder's own name.
    options.project = QFileInfo(options.project).canonicalFilePath();
    return options;
}

std::optional<QString> temporaryCopy(const QString &project, QTemporaryDir &temporary, bool keep,
                                     QTextStream &err)
{
    if (!temporary.isValid()) {
        err << "não foi possível criar uma pasta temporária\n";
        return std::nullopt;
    }
    // With keep, the copy outlives the program so it can be inspected afterwards.
    temporary.setAutoRemove(!keep);
    // The copy takes the project folder's own name inside the temporary folder, for example
    // <temp>/app.
    const QString copy = temporary.path() + u"/"_s + QFileInfo(project).fileName();
    QString error;
    if (!copyProject(project, copy, error)) {
        err << error << "\n";
        return std::nullopt;
    }
    return copy;
}

bool openProjectIn(core::EditorController &controller, const QString &folder, QTextStream &err)
{
    try {
        if (platform::runToEnd(controller.openProject(folder))) {
            return true;
        }
    } catch (const std::exception &failure) {
        err << "o projeto não abre: " << QString::fromUtf8(failure.what()) << "\n";
        return false;
    }
    // Reached when openProject ends unsuccessfully without throwing; an absent loadError prints as
    // an empty message.
    err << "o projeto não abre: " << controller.state().loadError.value_or(QString()) << "\n";
    return false;
}

} // namespace pavlune::dev
