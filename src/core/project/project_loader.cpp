#include "core/project/project_loader.h"

#include "core/format/code_formatter.h"
#include "core/widget_tree/dart_file_parser.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_worker.h"
#include "platform/path_rules.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

namespace {

// The one-way road of progress reports from the worker to the thread that started the load.
// Reports are posted to a receiver object that lives on the caller's thread, so the callback
// runs there, from its event loop, in posting order. Closing deletes the receiver, which also
// discards the reports posted but not yet delivered; after that `send` does nothing.
class ProgressChannel
{
public:
    explicit ProgressChannel(std::function<void(const LoadProgress &)> deliver)
        : m_deliver(std::move(deliver)), m_receiver(std::make_unique<QObject>())
    {
    }

    // Called on the worker.
    void send(const LoadProgress &progress)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_receiver || !m_deliver) {
            return;
        }
        // The receiver is alive while the callback can run, and the channel outlives it.
        QMetaObject::invokeMethod(
            m_receiver.get(), [this, progress] { m_deliver(progress); }, Qt::QueuedConnection);
    }

    // Called on the caller's thread, where the receiver lives.
    void close()
    {
        std::unique_ptr<QObject> receiver;
        {
            const std::lock_guard lock(m_mutex);
            receiver = std::move(m_receiver);
        }
    }

private:
    const std::function<void(const LoadProgress &)> m_deliver;
    std::mutex m_mutex;
    std::unique_ptr<QObject> m_receiver;
};

// Closes the channel when the load ends, however it ends (also when the caller drops it).
struct ChannelCloser
{
    std::shared_ptr<ProgressChannel> channel;
    ~ChannelCloser() { channel->close(); }
};

} // namespace

QCoro::Task<ProjectSnapshot> loadProject(QString projectFolder,
                                         std::function<void(const LoadProgress &)> onProgress)
{
    const auto channel = std::make_shared<ProgressChannel>(std::move(onProgress));
    const ChannelCloser closer{channel};
    auto work = [projectFolder, channel] {
        return loadProjectSync(projectFolder, [&channel](LoadStage stage, int done, int total) {
            channel->send(LoadProgress{stage, done, total});
        });
    };
    // The task is named: GCC 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<ProjectSnapshot> task = runOnWorker(std::move(work));
    ProjectSnapshot snapshot = co_await task;
    co_return snapshot;
}

ProjectSnapshot loadProjectSync(const QString &projectFolder, const LoadProgressFunction &progress)
{
    if (const QFileInfo folder(projectFolder); !folder.exists()) {
        throw ProjectFileException(u"A pasta do projeto não existe"_s, projectFolder);
    } else if (!folder.isDir()) {
        throw ProjectFileException(u"O caminho do projeto não é uma pasta"_s, projectFolder);
    }
    PubspecInfo pubspec = PubspecInfo::read(projectFolder);
    const QStringList paths = listDartFiles(projectFolder);
    const int total = int(paths.size());

    std::vector<QString> texts;
    texts.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        texts.push_back(readUtf8File(paths[i]));
        if (progress) {
            progress(LoadStage::reading, i + 1, total);
        }
    }

    // Every class name is known before the first parse, so a file sees the widgets that
    // files after it declare.
    QStringList widgetNames;
    QSet<QString> widgetNameSet;
    for (const QString &text : texts) {
        for (const QString &name : collectWidgetClassNames(text)) {
            if (!widgetNameSet.contains(name)) {
                widgetNameSet.insert(name);
                widgetNames.append(name);
            }
        }
    }

    const CodeFormatter formatter(CodeFormatter::languageVersionFromConstraint(pubspec.sdk));
    std::vector<std::shared_ptr<const ParsedFile>> files;
    std::vector<bool> formatted;
    files.reserve(size_t(total));
    formatted.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        files.push_back(parseDartFile(paths[i], texts[size_t(i)], widgetNameSet));
        formatted.push_back(formatter.isFormatted(texts[size_t(i)]));
        if (progress) {
            progress(LoadStage::parsing, i + 1, total);
        }
    }

    return ProjectSnapshot(platform::canonicalPath(projectFolder),
                           std::move(pubspec), std::move(files), std::move(formatted),
                           std::move(widgetNames));
}

bool isProjectDartFile(const QString &path)
{
    return path.endsWith(u".dart"_s) && !path.endsWith(u".g.dart"_s);
}

QStringList listDartFiles(const QString &projectFolder)
{
    const QString lib =
        paths::join(platform::canonicalPath(projectFolder), u"lib"_s, platform::nativePathRules());
    if (!QFileInfo(lib).isDir()) {
        return {};
    }
    QStringList result;
    for (const QString &path : listFilesFollowingLinks(lib)) {
        if (isProjectDartFile(path)) {
            result.append(platform::canonicalPath(path));
        }
    }
    // QString orders by UTF-16 code units, without locale.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace pavlune::core
