/*
 * Tests how the editor controller follows file changes under the project's lib folder. Most tests
 * use the DiskWatchTest fixture, which drives a ManualFolderWatcher and a ManualTimerSource by
 * hand. Each test writes files through TemporaryProject, reports the event itself, and advances
 * the timers past the debounce. It then checks the state's buffers, disk, parsed and conflicts
 * maps, its revision and the console lines. The conflict case runs with the edit either before or
 * during the debounce. SystemDiskWatchTest repeats two cases with the system watcher and real
 * timers, polling with spinUntil.
 */
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/project/project_worker.h"
#include "platform/manual_folder_watcher.h"
#include "platform/manual_timer_source.h"
#include "platform/qt_timer_source.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "temporary_project.h"

#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using platform::FolderEventKind;

namespace {

using std::chrono::milliseconds;

// The two pages the fixture writes before every test, so tests compare buffers against them to
// tell whether a reload happened. Home's Column has two Text children, which gives the selection
// test a child, children.1, that a reload can remove.
const QString homeText = pageSource(u"Home"_s, u"Column(children: [Text('a'), Text('b')])"_s);
const QString aboutText = pageSource(u"About"_s, u"Text('about')"_s);

// Collects the console's line texts in order, so a test can compare every logged line at once
// against one QStringList.
QStringList lineTexts(const ConsoleModel &console)
{
    QStringList result;
    for (const LogLine &line : console.lines()) {
        result.append(line.text());
    }
    return result;
}

// The constructor only writes the files and does not open them. Tests that add files write them
// first and then call open(), because project.load() reads only what exists at that moment. The
// members are declared so that timers and watcher are built before the console and the controller
// that are made from them.
class DiskWatchTest : public ProcessTest
{
protected:
    DiskWatchTest()
    {
        project.write(u"lib/home.dart"_s, homeText);
        project.write(u"lib/about.dart"_s, aboutText);
    }

    // Opens the project as written so far, shows Home and starts the watch.
    void open()
    {
        controller.installProject(project.load());
        controller.view().openClass(u"Home"_s);
        controller.startWatcher(project.root());
    }

    const EditorState &state() const { return controller.state(); }

    // Looks the buffer up by absolute path and returns nullopt when the editor holds no such file,
    // so absence can be checked with EXPECT_FALSE.
    std::optional<QString> buffer(const QString &relative) const
    {
        const QString *text = state().buffers.find(project.path(relative));
        return text ? std::optional<QString>(*text) : std::nullopt;
    }

    // Reads the disk map, which is the editor's record of the file text on disk. It can differ
    // from the buffer while an unsaved edit or a conflict exists.
    std::optional<QString> disk(const QString &relative) const
    {
        const QString *text = state().disk.find(project.path(relative));
        return text ? std::optional<QString>(*text) : std::nullopt;
    }

    // Writes `relative` as another program would and reports the change.
    void changeOutside(const QString &relative, const QString &text)
    {
        // Existence is checked before writing, because afterwards the file always exists. A first
        // write is therefore reported as Created and every later one as Modified.
        const bool existed = QFileInfo::exists(project.path(relative));
        project.write(relative, text);
        report(existed ? FolderEventKind::Modified : FolderEventKind::Created, relative);
    }

    void deleteOutside(const QString &relative)
    {
        project.remove(relative);
        report(FolderEventKind::Removed, relative);
    }

    // Returns what the watcher's report returns. The tests expect 0 when the path lies outside any
    // watched root or the watch has already stopped.
    int report(FolderEventKind kind, const QString &relative)
    {
        return watcher.report(kind, project.path(relative));
    }

    // Lets the debounce run out.
    void settle() { timers.advance(EditorController::watchDelay); }

    // Gives `relative` an unsaved edit in the editor.
    void editInEditor(const QString &relative, const QString &text)
    {
        // Changes only the buffer and leaves the disk entry as it was, so the file becomes dirty.
        // That dirty state is what turns a later outside change into a conflict.
        controller.view().setFileText(project.path(relative), text);
    }

    TemporaryProject project;
    // Manual timers fire nothing until advance is called, so every debounce in these tests ends
    // exactly when a test says.
    platform::ManualTimerSource timers;
    platform::ManualFolderWatcher watcher;
    ConsoleModel console{timers};
    EditorController controller{
        EditorServices{.timers = timers, .console = console, .folderWatcher = &watcher}};
};

TEST_F(DiskWatchTest, TheEditorsOwnWritesAreIgnored)
{
    open();
    // The whole state is kept so the test can check that its revision did not move.
    const EditorState before = state();

    // A save writes the text the editor holds; the watch reports it like any other change.
    changeOutside(u"lib/home.dart"_s, homeText);
    // A second report of the same path within the debounce must still collapse into one look. The
    // text on disk matches the text held, so that look changes nothing.
    report(FolderEventKind::Modified, u"lib/home.dart"_s);
    settle();

    EXPECT_EQ(state().revision, before.revision);
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DiskWatchTest, AnOutsideChangeOfACleanFileIsReloaded)
{
    open();
    // Selects the second Text, which is the child the new text removes.
    controller.select(u"Home/body/children.1"_s);
    const int revision = state().revision;
    const QString changed = pageSource(u"Home"_s, u"Column(children: [Text('new')])"_s);

    changeOutside(u"lib/home.dart"_s, changed);
    // One millisecond short of watchDelay, the debounce must not have fired yet.
    timers.advance(EditorController::watchDelay - milliseconds(1));
    EXPECT_EQ(buffer(u"lib/home.dart"_s), homeText) << "reloaded before the debounce ran out";
    timers.advance(milliseconds(1));

    EXPECT_EQ(buffer(u"lib/home.dart"_s), changed);
    EXPECT_EQ(disk(u"lib/home.dart"_s), changed);
    EXPECT_EQ((*state().parsed.find(project.path(u"lib/home.dart"_s)))->source, changed);
    // A reload raises the revision by exactly one.
    EXPECT_EQ(state().revision, revision + 1);
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(lineTexts(console), QStringList{u"Recarregado do disco: lib/home.dart"_s});
    // The selected second Text is gone: the selection falls back to its list's owner.
    EXPECT_EQ(state().selectedId, u"Home/body"_s);
    // A reload is no edit of the user.
    EXPECT_FALSE(state().canUndo);
    EXPECT_TRUE(controller.undoStack().undoList().empty());
}

TEST_F(DiskWatchTest, ChangesAreLookedAtOnlyAfterTheLastOneSettled)
{
    open();
    const QString home2 = pageSource(u"Home"_s, u"Text('2')"_s);
    const QString about2 = pageSource(u"About"_s, u"Text('2')"_s);

    // Trace: about is reported at 0 ms, home at 200 ms and about again at 400 ms. At 600 ms
    // nothing has run, because the last report restarted the wait. At 650 ms the look runs, so
    // watchDelay lies between 201 and 250 ms.
    changeOutside(u"lib/about.dart"_s, about2);
    timers.advance(milliseconds(200));
    changeOutside(u"lib/home.dart"_s, home2);
    timers.advance(milliseconds(200));
    changeOutside(u"lib/about.dart"_s, about2);
    timers.advance(milliseconds(200));
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(buffer(u"lib/about.dart"_s), aboutText);

    // The repeated report of about does not move it behind home in the log, because order follows
    // the first report.
    timers.advance(milliseconds(50));
    EXPECT_EQ(buffer(u"lib/home.dart"_s), home2);
    EXPECT_EQ(buffer(u"lib/about.dart"_s), about2);
    // In the order of their first report.
    EXPECT_EQ(lineTexts(console), (QStringList{u"Recarregado do disco: lib/about.dart"_s,
                                               u"Recarregado do disco: lib/home.dart"_s}));
}

// The parameter of the conflict test. Its name is printed by PrintTo, so each instance shows
// readably in the gtest output.
struct EditTiming
{
    const char *name;
    // The editor's edit comes after the outside change was reported, within the debounce.
    bool duringDebounce;
};

// gtest finds this PrintTo through argument-dependent lookup and uses it to print parameter values
// in test names and failure messages.
void PrintTo(const EditTiming &timing, std::ostream *os)
{
    *os << timing.name;
}

class DiskWatchConflicts : public DiskWatchTest, public ::testing::WithParamInterface<EditTiming>
{
};

TEST_P(DiskWatchConflicts, AnOutsideChangeOfAFileWithUnsavedEditsIsAConflict)
{
    open();
    const QString edited = pageSource(u"Home"_s, u"Text('editor')"_s);
    const QString outside1 = pageSource(u"Home"_s, u"Text('outside 1')"_s);
    const QString outside2 = pageSource(u"Home"_s, u"Text('outside 2')"_s);
    const int revision = state().revision;

    // During the debounce, the outside change is reported, 100 ms pass (less than watchDelay) and
    // then the editor edits. Otherwise the edit comes first. In both orders the buffer differs
    // from the disk when the look runs, which makes the change a conflict.
    if (GetParam().duringDebounce) {
        changeOutside(u"lib/home.dart"_s, outside1);
        timers.advance(milliseconds(100));
        editInEditor(u"lib/home.dart"_s, edited);
    } else {
        editInEditor(u"lib/home.dart"_s, edited);
        changeOutside(u"lib/home.dart"_s, outside1);
    }
    settle();

    ASSERT_EQ(state().conflicts.size(), 1u);
    const FileConflictPtr first = state().conflicts.front();
    EXPECT_EQ(first->path, project.path(u"lib/home.dart"_s));
    EXPECT_EQ(first->diskText, outside1);
    // Neither side is overwritten: the editor keeps its text, the disk text stays the old one.
    EXPECT_EQ(buffer(u"lib/home.dart"_s), edited);
    EXPECT_EQ(disk(u"lib/home.dart"_s), homeText);
    EXPECT_EQ(state().revision, revision + 2); // the edit and the conflict
    EXPECT_TRUE(console.lines().isEmpty());

    // A second outside change replaces the conflict: one per file, with the newest text.
    changeOutside(u"lib/home.dart"_s, outside2);
    settle();
    ASSERT_EQ(state().conflicts.size(), 1u);
    // The conflict is a new object, and the pointers are compared, not the texts.
    EXPECT_NE(state().conflicts.front(), first);
    EXPECT_EQ(state().conflicts.front()->diskText, outside2);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), edited);

    // The replaced conflict can no longer be settled.
    const EditorState before = state();
    // The old pointer settles nothing even though a conflict for the same path exists, so a
    // conflict is matched by its object and not by its path.
    controller.resolveConflict(first, true);
    EXPECT_EQ(state().conflicts, before.conflicts);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), edited);
}

// Two instances that differ only in when the editor's edit happens.
INSTANTIATE_TEST_SUITE_P(Timings, DiskWatchConflicts,
                         ::testing::Values(EditTiming{"edit before the change", false},
                                           EditTiming{"edit during the debounce", true}));

TEST_F(DiskWatchTest, SettlingAConflict)
{
    struct Case
    {
        const char *name;
        bool deletedOnDisk;
        bool reload;
    };
    // Four cases in one body under SCOPED_TRACE. Each round rewrites home.dart, which the previous
    // round may have deleted or changed, and opens a fresh load.
    for (const Case &c : {Case{"keep changed", false, false}, Case{"reload changed", false, true},
                          Case{"keep deleted", true, false}, Case{"reload deleted", true, true}}) {
        SCOPED_TRACE(c.name);
        project.write(u"lib/home.dart"_s, homeText);
        open();
        const QString path = project.path(u"lib/home.dart"_s);
        const QString edited = pageSource(u"Home"_s, u"Text('editor')"_s);
        const QString outside = pageSource(u"Home"_s, u"Text('outside')"_s);
        editInEditor(u"lib/home.dart"_s, edited);
        if (c.deletedOnDisk) {
            deleteOutside(u"lib/home.dart"_s);
        } else {
            changeOutside(u"lib/home.dart"_s, outside);
        }
        settle();
        ASSERT_EQ(state().conflicts.size(), 1u);
        // When the file was deleted on disk, the conflict carries deletedMarker() as its disk text
        // instead of file content.
        EXPECT_EQ(state().conflicts.front()->diskText, c.deletedOnDisk ? deletedMarker() : outside);
        const int revision = state().revision;

        // A second argument of true takes the disk side; false keeps the editor's text.
        controller.resolveConflict(state().conflicts.front(), c.reload);

        EXPECT_TRUE(state().conflicts.empty());
        if (!c.reload) {
            // The editor's text stays and is dirty, so the next save writes it over the
            // outside change, or back in place of the deleted file.
            EXPECT_EQ(buffer(u"lib/home.dart"_s), edited);
            EXPECT_EQ(disk(u"lib/home.dart"_s), c.deletedOnDisk ? deletedMarker() : outside);
            EXPECT_EQ(state().dirtyFiles(), QStringList{path});
            // Keeping the editor's side leaves the revision unchanged.
            EXPECT_EQ(state().revision, revision);
        } else if (c.deletedOnDisk) {
            EXPECT_FALSE(state().buffers.contains(path));
            EXPECT_FALSE(state().disk.contains(path));
            EXPECT_FALSE(state().parsed.contains(path));
            // Reloading a deleted file removes it from all three maps and raises the revision by
            // one.
            EXPECT_EQ(state().revision, revision + 1);
            // Home is gone: the first page is shown.
            EXPECT_EQ(state().currentClass, u"About"_s);
        } else {
            EXPECT_EQ(buffer(u"lib/home.dart"_s), outside);
            EXPECT_EQ(disk(u"lib/home.dart"_s), outside);
            EXPECT_EQ((*state().parsed.find(path))->source, outside);
            EXPECT_FALSE(state().isDirty());
            EXPECT_EQ(state().revision, revision + 1);
        }
        // The history is untouched: undo still takes back the editor's edit.
        EXPECT_TRUE(state().canUndo);
        // Ends this round's watch before the next round opens again.
        controller.stopWatcher();
    }
}

// A clean file deleted outside leaves all three maps without a conflict. The view and the
// selection fall back to About, and a reload line is logged.
TEST_F(DiskWatchTest, AFileDeletedOutsideWithoutEditsLeavesTheProject)
{
    open();
    const QString path = project.path(u"lib/home.dart"_s);

    deleteOutside(u"lib/home.dart"_s);
    settle();

    EXPECT_FALSE(state().buffers.contains(path));
    EXPECT_FALSE(state().disk.contains(path));
    EXPECT_FALSE(state().parsed.contains(path));
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_EQ(state().currentClass, u"About"_s);
    EXPECT_EQ(state().selectedId, u"About"_s);
    EXPECT_EQ(lineTexts(console), QStringList{u"Recarregado do disco: lib/home.dart"_s});
}

TEST_F(DiskWatchTest, OnlyDartFilesBelowLibJoinTheProject)
{
    open();
    const QSet<QString> names = state().widgetNames;
    const QString fresh = pageSource(u"Fresh"_s, u"Text('f')"_s);

    changeOutside(u"lib/pages/fresh.dart"_s, fresh);
    changeOutside(u"lib/notes.txt"_s, u"notes"_s);
    // Generated code is no project file: the loader skips it, and so does the watch.
    changeOutside(u"lib/pages/fresh.g.dart"_s, u"part of 'fresh.dart';\n"_s);
    // Written without changeOutside, because the test checks the value that report returns here.
    project.write(u"tool/outside.dart"_s, fresh);
    // Outside lib nothing is watched.
    EXPECT_EQ(report(FolderEventKind::Created, u"tool/outside.dart"_s), 0);
    settle();

    const QString added = project.path(u"lib/pages/fresh.dart"_s);
    // Only the Dart file under lib/pages was added. The txt file and the generated file were
    // reported but did not join.
    EXPECT_EQ(state().buffers.keys(), (QStringList{project.path(u"lib/about.dart"_s),
                                                   project.path(u"lib/home.dart"_s), added}));
    EXPECT_EQ(disk(u"lib/pages/fresh.dart"_s), fresh);
    ASSERT_TRUE(state().parsed.contains(added));
    // A file read from disk is no file the editor made: no formatting flag, no new names.
    EXPECT_FALSE(state().formatted.contains(added));
    EXPECT_EQ(state().widgetNames, names);
    EXPECT_EQ(lineTexts(console), QStringList{u"Recarregado do disco: lib/pages/fresh.dart"_s});
}

TEST_F(DiskWatchTest, AFolderThatGoesAwayTakesItsFilesAlong)
{
    // These two files, including one in a nested folder, exist before open(), so the load takes
    // them in.
    project.write(u"lib/pages/one.dart"_s, pageSource(u"One"_s, u"Text('1')"_s));
    project.write(u"lib/pages/deep/two.dart"_s, pageSource(u"Two"_s, u"Text('2')"_s));
    open();
    const QString two = pageSource(u"Two"_s, u"Text('2')"_s);

    // Renamed: the system reports the folder's old and new names only (and what the new one
    // holds), never the files below the old one.
    project.rename(u"lib/pages"_s, u"lib/screens"_s);
    // Only folder-level reports arrive for the old name, so the controller must itself drop both
    // files that were below lib/pages.
    report(FolderEventKind::Removed, u"lib/pages"_s);
    report(FolderEventKind::Created, u"lib/screens"_s);
    report(FolderEventKind::Created, u"lib/screens/one.dart"_s);
    report(FolderEventKind::Created, u"lib/screens/deep"_s);
    report(FolderEventKind::Created, u"lib/screens/deep/two.dart"_s);
    settle();

    EXPECT_EQ(state().buffers.keys(),
              (QStringList{project.path(u"lib/about.dart"_s), project.path(u"lib/home.dart"_s),
                           project.path(u"lib/screens/one.dart"_s),
                           project.path(u"lib/screens/deep/two.dart"_s)}));
    // The buffers, disk and parsed maps must keep the same keys after the move.
    EXPECT_EQ(state().disk.keys(), state().buffers.keys());
    EXPECT_EQ(state().parsed.keys(), state().buffers.keys());

    // Deleted: the same.
    project.removeFolder(u"lib/screens"_s);
    // A single Removed report for the folder must drop both files below it, including the nested
    // one.
    report(FolderEventKind::Removed, u"lib/screens"_s);
    settle();
    EXPECT_EQ(state().buffers.keys(),
              (QStringList{project.path(u"lib/about.dart"_s), project.path(u"lib/home.dart"_s)}));
    EXPECT_EQ(state().disk.keys(), state().buffers.keys());
    EXPECT_EQ(state().parsed.keys(), state().buffers.keys());
}

TEST_F(DiskWatchTest, RemovingLibEmptiesTheProjectAndEndsTheWatch)
{
    open();
    // About gets an unsaved edit before lib goes away, so it becomes a conflict while the clean
    // Home simply leaves.
    controller.view().setFileText(project.path(u"lib/about.dart"_s), aboutText + u"// edited\n"_s);

    project.removeFolder(u"lib"_s);
    report(platform::FolderEventKind::Removed, u"lib"_s);
    settle();

    // The watch ends when its lib root is removed.
    EXPECT_FALSE(controller.isWatching());
    // The clean file left; the edited one is a conflict with the file gone.
    EXPECT_EQ(state().buffers.keys(), QStringList{project.path(u"lib/about.dart"_s)});
    ASSERT_EQ(state().conflicts.size(), 1u);
    EXPECT_EQ(state().conflicts.front()->path, project.path(u"lib/about.dart"_s));
    EXPECT_EQ(state().conflicts.front()->diskText, deletedMarker());
    EXPECT_EQ(lineTexts(console), QStringList{u"Recarregado do disco: lib/home.dart"_s});
}

TEST_F(DiskWatchTest, LostEventsMakeEveryFileBelowLibPending)
{
    // This file exists at load time and is deleted later without any report.
    project.write(u"lib/gone.dart"_s, widgetSource(u"Gone"_s, u"Text('g')"_s));
    open();
    const QString home2 = pageSource(u"Home"_s, u"Text('2')"_s);
    const QString fresh = widgetSource(u"Fresh"_s, u"Text('f')"_s);

    // Changes whose events the system dropped.
    project.write(u"lib/home.dart"_s, home2);
    project.remove(u"lib/gone.dart"_s);
    project.write(u"lib/more/fresh.dart"_s, fresh);
    // A Rescan report on lib stands for dropped events. The controller must compare every file
    // below lib with the disk and catch the changed, the removed and the new file.
    watcher.report(FolderEventKind::Rescan, project.path(u"lib"_s));
    settle();

    EXPECT_EQ(buffer(u"lib/home.dart"_s), home2);
    EXPECT_FALSE(buffer(u"lib/gone.dart"_s));
    EXPECT_EQ(buffer(u"lib/more/fresh.dart"_s), fresh);
    // About is unchanged on disk, so it is neither reloaded nor logged.
    EXPECT_EQ(buffer(u"lib/about.dart"_s), aboutText);
    QStringList lines = lineTexts(console);
    // The lines are sorted before comparing, because the test does not fix the order in which a
    // rescan logs its reloads.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{u"Recarregado do disco: lib/gone.dart"_s,
                                  u"Recarregado do disco: lib/home.dart"_s,
                                  u"Recarregado do disco: lib/more/fresh.dart"_s}));
}

TEST_F(DiskWatchTest, AFileThatCannotBeReadIsSkippedUntilItIsReportedAgain)
{
    open();
    const EditorState before = state();

    // Writes bytes the editor fails to read. The look then skips the file with no revision change,
    // no conflict and no log line.
    project.writeBytes(u"lib/home.dart"_s, QByteArray("class Home \xff\xfe {}"));
    report(FolderEventKind::Modified, u"lib/home.dart"_s);
    settle();
    EXPECT_EQ(state().revision, before.revision);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), homeText);
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_TRUE(console.lines().isEmpty());

    const QString fixed = pageSource(u"Home"_s, u"Text('fixed')"_s);
    // A later report of a readable text is taken, so the skip lasts only until the file is
    // reported again.
    changeOutside(u"lib/home.dart"_s, fixed);
    settle();
    EXPECT_EQ(buffer(u"lib/home.dart"_s), fixed);
}

TEST_F(DiskWatchTest, AReportedPathInAnotherSpellingReachesTheSameBuffer)
{
    open();
    const QString changed = pageSource(u"Home"_s, u"Text('c')"_s);
    project.write(u"lib/home.dart"_s, changed);

    // The reported path carries "." and ".." segments and must reach the same key. A buffer count
    // of two shows no third entry was made.
    watcher.report(FolderEventKind::Modified, project.root() + u"/lib/./pages/../home.dart"_s);
    settle();

    EXPECT_EQ(state().buffers.size(), 2);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), changed);
}

// A look that takes a long file in is read on the files' worker: the editor's own write of it
// is told apart there, an outside change reaches the state when the read ends, and a read that
// a newer reading of the editor overtook is looked at again instead of being taken.
TEST_F(DiskWatchTest, ALongFileIsReadOnTheWorker)
{
    // One comment line of inlineFormatLimit characters plus the About page. This makes the file
    // longer than inlineFormatLimit, which sends its read to the worker.
    const QString longText =
        u"// "_s + QString(int(EditorController::inlineFormatLimit), u'x') + u"\n"_s + aboutText;
    project.write(u"lib/long.dart"_s, longText);
    open();
    const int revision = state().revision;
    const QString about2 = pageSource(u"About"_s, u"Text('2')"_s);

    // The editor's own write beside an outside change of a short file, in one look.
    changeOutside(u"lib/long.dart"_s, longText);
    changeOutside(u"lib/about.dart"_s, about2);
    settle();
    // Right after the debounce, even the short file is still unchanged: the look's results reach
    // the state only once the worker's read ends.
    EXPECT_EQ(buffer(u"lib/about.dart"_s), aboutText) << "read before the worker ended";
    ASSERT_TRUE(spinUntil([&] { return buffer(u"lib/about.dart"_s) == about2; }));
    // Only About's change counts, so the revision rises by one and the long file is neither logged
    // nor turned into a conflict.
    EXPECT_EQ(state().revision, revision + 1);
    EXPECT_EQ(lineTexts(console), QStringList{u"Recarregado do disco: lib/about.dart"_s});
    EXPECT_TRUE(state().conflicts.empty());

    const QString long2 = longText + u"// outside\n"_s;
    changeOutside(u"lib/long.dart"_s, long2);
    settle();
    ASSERT_TRUE(spinUntil([&] { return buffer(u"lib/long.dart"_s) == long2; }));
    EXPECT_EQ(disk(u"lib/long.dart"_s), long2);

    // Home has a conflict; its look is read, then the user reloads Home before the look ends.
    const QString edited = pageSource(u"Home"_s, u"Text('editor')"_s);
    const QString outside1 = pageSource(u"Home"_s, u"Text('outside 1')"_s);
    const QString outside2 = pageSource(u"Home"_s, u"Text('outside 2')"_s);
    editInEditor(u"lib/home.dart"_s, edited);
    changeOutside(u"lib/home.dart"_s, outside1);
    settle();
    ASSERT_EQ(state().conflicts.size(), 1u);
    // readDone tells the test that the blocker has started on the files lane, and release holds
    // the blocker there.
    QSemaphore readDone;
    QSemaphore release;
    const QString about3 = pageSource(u"About"_s, u"Text('3')"_s);
    // Home is reported again with the conflicting text it already has, About changes and long.dart
    // is reported. All of them join one look whose read goes to the files lane.
    changeOutside(u"lib/home.dart"_s, outside1);
    changeOutside(u"lib/about.dart"_s, about3);
    report(FolderEventKind::Modified, u"lib/long.dart"_s);
    settle();
    // Queued behind the look's read on the one thread of the files' lane, and let go however
    // the test ends (a lane left blocked would hang the program's end).
    const QFuture<void> blocker =
        QtConcurrent::run(&workerPool(WorkerLane::Files), [&readDone, &release] {
            readDone.release();
            release.acquire();
        });
    // The destructor lets the blocker go and waits for it if an ASSERT leaves the test early.
    struct LetGo
    {
        QSemaphore &release;
        QFuture<void> blocker;
        ~LetGo()
        {
            if (!blocker.isFinished()) {
                release.release();
                blocker.waitForFinished();
            }
        }
    } letGo{release, blocker};
    // Once the blocker runs, the look's read has finished, and its result for Home still holds
    // outside1.
    readDone.acquire();
    project.write(u"lib/home.dart"_s, outside2);
    // The disk now holds outside2, and the reload takes it right away. This is newer than the read
    // that is waiting.
    controller.resolveConflict(state().conflicts.front(), true);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), outside2);
    // Frees the lane so the waiting result reaches the state. About takes about3, and Home's older
    // read must not replace outside2.
    release.release();
    ASSERT_TRUE(spinUntil([&] { return buffer(u"lib/about.dart"_s) == about3; }));
    // Home is looked at again after the delay, and found as the editor knows it.
    settle();
    EXPECT_EQ(buffer(u"lib/home.dart"_s), outside2) << "an older read was taken";
    EXPECT_EQ(disk(u"lib/home.dart"_s), outside2);
    EXPECT_TRUE(state().conflicts.empty());
}

TEST_F(DiskWatchTest, StoppingDropsWhatWasWaiting)
{
    // The watch must be active here, or the drop checked below would prove nothing.
    open();
    ASSERT_TRUE(controller.isWatching());
    const EditorState before = state();

    changeOutside(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('late')"_s));
    controller.stopWatcher();
    // 1000 ms is well past watchDelay, so any pending look would have run had stopping not dropped
    // it.
    timers.advance(milliseconds(1000));

    EXPECT_FALSE(controller.isWatching());
    EXPECT_TRUE(watcher.activeRoots().isEmpty());
    EXPECT_EQ(state().revision, before.revision);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), homeText);
    EXPECT_TRUE(console.lines().isEmpty());
    // After stopping, a report reaches no receiver.
    EXPECT_EQ(report(FolderEventKind::Modified, u"lib/home.dart"_s), 0);
}

// A controller destroyed during the debounce must remove its watch and leave no timer behind that
// could still log.
TEST_F(DiskWatchTest, AControllerGoneDuringTheDebounceLeavesNothingBehind)
{
    // The controller is built here instead of using the fixture's, so that it can be destroyed in
    // the middle of the test.
    auto owned = std::make_unique<EditorController>(
        EditorServices{.timers = timers, .console = console, .folderWatcher = &watcher});
    owned->installProject(project.load());
    owned->startWatcher(project.root());
    changeOutside(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('late')"_s));

    owned.reset();

    EXPECT_TRUE(watcher.activeRoots().isEmpty());
    timers.advance(milliseconds(1000));
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DiskWatchTest, NoWatchWithoutALibFolderOrWhenTheWatchIsRefused)
{
    // A project without a lib folder gets no watch call at all.
    TemporaryProject bare;
    controller.installProject(bare.load());
    controller.startWatcher(bare.root());
    EXPECT_FALSE(controller.isWatching());
    EXPECT_EQ(watcher.watchCalls(), 0);

    // With refusing set, open() makes one watch call, gets no watch and logs nothing.
    watcher.setRefusing(true);
    open();
    EXPECT_FALSE(controller.isWatching());
    EXPECT_EQ(watcher.watchCalls(), 1);
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(DiskWatchTest, StartingAgainReplacesTheWatch)
{
    open();
    // Starting a second time leaves lib listed once in activeRoots.
    controller.startWatcher(project.root());
    EXPECT_EQ(watcher.activeRoots(), QStringList{project.path(u"lib"_s)});
}

// The same rules with the machine's own watcher and real time.
class SystemDiskWatchTest : public ProcessTest
{
protected:
    // The constructor installs the project and starts the system watcher itself. Events arrive on
    // their own, so the tests poll with spinUntil for up to ten seconds.
    SystemDiskWatchTest()
    {
        project.write(u"lib/home.dart"_s, homeText);
        project.write(u"lib/pages/one.dart"_s, pageSource(u"One"_s, u"Text('1')"_s));
        controller.installProject(project.load());
        controller.startWatcher(project.root());
    }

    const EditorState &state() const { return controller.state(); }

    TemporaryProject project;
    // Real Qt timers run the debounce on wall-clock time while spinUntil waits.
    platform::QtTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{EditorServices{
        .timers = timers, .console = console, .folderWatcher = &platform::systemFolderWatcher()}};
};

TEST_F(SystemDiskWatchTest, AnOutsideWriteIsReloaded)
{
    ASSERT_TRUE(controller.isWatching());
    const QString path = project.path(u"lib/home.dart"_s);
    const QString changed = pageSource(u"Home"_s, u"Text('outside')"_s);

    // A plain write with no report, so the system watcher must notice the change by itself.
    project.write(u"lib/home.dart"_s, changed);

    ASSERT_TRUE(spinUntil([&] { return *state().buffers.find(path) == changed; },
                          std::chrono::seconds(10)));
    EXPECT_EQ(*state().disk.find(path), changed);
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_TRUE(lineTexts(console).contains(u"Recarregado do disco: lib/home.dart"_s));
}

TEST_F(SystemDiskWatchTest, ARenamedFolderMovesItsFiles)
{
    const QString oldPath = project.path(u"lib/pages/one.dart"_s);
    const QString newPath = project.path(u"lib/screens/one.dart"_s);

    // A rename with no reports. The final count of two buffers shows that the old path left, the
    // new one joined and home.dart stayed.
    project.rename(u"lib/pages"_s, u"lib/screens"_s);

    ASSERT_TRUE(spinUntil(
        [&] { return state().buffers.contains(newPath) && !state().buffers.contains(oldPath); },
        std::chrono::seconds(10)));
    EXPECT_FALSE(state().disk.contains(oldPath));
    EXPECT_FALSE(state().parsed.contains(oldPath));
    EXPECT_TRUE(state().parsed.contains(newPath));
    EXPECT_EQ(state().buffers.size(), 2);
}

} // namespace
