/*
 * Holds helpers shared by the folder watchers: the one-line text of an event, the listing of a
 * folder's existing contents as `Created` events, and the removal of consecutive repeated events.
 */
#include "platform/folder_watcher.h"

#include "platform/path_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

QString describe(const FolderEvent &event)
{
    QString kind;
    switch (event.kind) {
    case FolderEventKind::Created:
        kind = u"created"_s;
        break;
    case FolderEventKind::Modified:
        kind = u"modified"_s;
        break;
    case FolderEventKind::Removed:
        kind = u"removed"_s;
        break;
    case FolderEventKind::Rescan:
        kind = u"rescan"_s;
        break;
    }
    return kind + u' ' + event.path;
}

namespace folder_events {

void appendContents(const QString &folder, QList<FolderEvent> &out)
{
    const PathRules rules = nativePathRules();
    // Hidden and system entries are included while `.` and `..` are left out; sorting by name
    // gives each folder's entries in name order.
    const auto list = [](const QString &path) {
        return QDir(path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    struct Frame
    {
        QString path;
        QFileInfoList entries;
        qsizetype next = 0;
    };
    // Folders are told apart by their target, so that a link back up does not loop. An
    // explicit stack in place of recursion: a deep tree cannot exhaust the call stack.
    QSet<QString> entered{QFileInfo(folder).canonicalFilePath()};
    std::vector<Frame> stack;
    stack.push_back({folder, list(folder)});
    while (!stack.empty()) {
        // This reference is used only before the `push_back` below, which may reallocate the
        // stack.
        Frame &top = stack.back();
        if (top.next >= top.entries.size()) {
            stack.pop_back();
            continue;
        }
        const QFileInfo entry = top.entries[top.next++];
        const QString path = paths::join(top.path, entry.fileName(), rules);
        // The event comes before the folder is pushed, so a folder's contents follow it before its
        // later siblings.
        out.append({FolderEventKind::Created, path});
        const QString target = entry.canonicalFilePath();
        // A folder reached again through a link still gets its own `Created` event, but its
        // contents are not listed a second time.
        if (entry.isDir() && !entered.contains(target)) {
            entered.insert(target);
            stack.push_back({path, list(path)});
        }
    }
}

QList<FolderEvent> withoutRepeats(const QList<FolderEvent> &events)
{
    QList<FolderEvent> result;
    for (const FolderEvent &event : events) {
        // Only neighbours are compared: A, A, B, A gives A, B, A.
        if (result.isEmpty() || !(result.last() == event)) {
            result.append(event);
        }
    }
    return result;
}

} // namespace folder_events

} // namespace pavlune::platform
