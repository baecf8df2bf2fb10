#include "core/project/project_loader.h"

#include "core/format/code_formatter.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_worker.h"
#include "core/widget_tree/dart_file_parser.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"
#include "platform/path_rules.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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

// Files at least this long (in UTF-16 code units) keep their syntax trees between the two
// passes of the reading, while the kept files stay within the total.
constexpr qsizetype kKeptTreeLength = 256 * 1024;
constexpr qsizetype kKeptTreesLength = 32 * 1024 * 1024;

// Runs `work(i)` for every index below `count`, on the calling thread and on helper threads of
// its own (one fewer than the cores the process may use), and returns when all have run. When
// some throw, the exception of the lowest index is thrown again here. The helpers are plain
// threads, started and joined here: they live inside the one loading job, and a pool would hand
// its tasks over through locks that ThreadSanitizer cannot see in Debian's Qt.
template <typename Work> void forEachIndex(int count, const Work &work)
{
    std::atomic<int> next = 0;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
    const auto drain = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                errors[size_t(i)] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        const int wanted = std::clamp(QThread::idealThreadCount() - 1, 0, std::max(0, count - 1));
        helpers.reserve(size_t(wanted));
        for (int h = 0; h < wanted; ++h) {
            try {
                helpers.emplace_back(drain);
            } catch (const std::system_error &) {
                break; // no more threads to be had: the others and this one do the work
            }
        }
        drain();
    } // joined here
    for (const std::exception_ptr &error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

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
    QCoro::Task<ProjectSnapshot> task = runOnWorker(WorkerLane::Files, std::move(work));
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
    // files after it declare. The names are gathered per file and joined in file order. A
    // long file keeps its syntax tree for the second pass instead of being parsed again (the
    // others wait for it); shorter files are parsed again, so that the trees of a whole
    // project are never held at once.
    std::vector<QStringList> declared(static_cast<size_t>(total));
    std::vector<std::shared_ptr<const dart::SyntaxTree>> trees(static_cast<size_t>(total));
    std::atomic<qsizetype> keptLength = 0;
    forEachIndex(total, [&](int i) {
        const QString &text = texts[size_t(i)];
        std::shared_ptr<const dart::SyntaxTree> tree = dart::parseCompilationUnit(text);
        declared[size_t(i)] = collectWidgetClassNames(*tree);
        if (text.size() >= kKeptTreeLength && (keptLength += text.size()) <= kKeptTreesLength) {
            trees[size_t(i)] = std::move(tree);
        }
    });
    QStringList widgetNames;
    QSet<QString> widgetNameSet;
    for (const QStringList &names : declared) {
        for (const QString &name : names) {
            if (!widgetNameSet.contains(name)) {
                widgetNameSet.insert(name);
                widgetNames.append(name);
            }
        }
    }

    const CodeFormatter formatter(CodeFormatter::languageVersionFromConstraint(pubspec.sdk));
    std::vector<std::shared_ptr<const ParsedFile>> files(static_cast<size_t>(total));
    // Not vector<bool>: its elements share words, and the threads write neighbours.
    std::vector<char> clean(static_cast<size_t>(total), 0);
    std::mutex progressMutex;
    int parsed = 0;
    forEachIndex(total, [&](int i) {
        const QString &text = texts[size_t(i)];
        if (const std::shared_ptr<const dart::SyntaxTree> tree = std::move(trees[size_t(i)])) {
            files[size_t(i)] = parseDartFile(paths[i], text, widgetNameSet, *tree);
        } else {
            files[size_t(i)] = parseDartFile(paths[i], text, widgetNameSet);
        }
        clean[size_t(i)] =
            ProjectSnapshot::formatChecked(*files[size_t(i)]) && formatter.isFormatted(text) ? 1
                                                                                             : 0;
        if (progress) {
            const std::lock_guard lock(progressMutex);
            progress(LoadStage::parsing, ++parsed, total);
        }
    });
    const std::vector<bool> formatted(clean.cbegin(), clean.cend());

    return ProjectSnapshot(platform::canonicalPath(projectFolder), std::move(pubspec),
                           std::move(files), std::move(formatted), std::move(widgetNames));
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
