/*
 * Exercises the editor's view commands on a two-file project: lib/main.dart declares App and
 * lib/home.dart declares Home, and the fixture's constructor writes both files, installs the
 * loaded project and opens Home before each test. View changes (the view, the code panel, the code
 * file, preview visibility) must leave buffers, revision and undo list as they were, while file
 * texts and node sources go through the undo stack. Whether typed text merges into one undo step
 * depends on the gaps between edits, which the tests set by advancing the manual timer source
 * instead of waiting. The path helpers and the Dart file listing come last, including on a
 * controller with no project.
 */
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "platform/manual_timer_source.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "temporary_project.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace editor_view_commands_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

using std::chrono::milliseconds;

// Two Text children give the ids Home/body/children.0 and .1 that the selection and replacement
// tests use; the same text is the expected buffer once every edit is undone.
const QString homeText = pageSource(u"Home"_s, u"Column(children: [Text('a'), Text('b')])"_s);

class ViewCommandsTest : public ::testing::Test
{
protected:
    ViewCommandsTest()
    {
        project.write(u"lib/main.dart"_s, widgetSource(u"App"_s, u"MaterialApp(home: Home())"_s));
        project.write(u"lib/home.dart"_s, homeText);
        controller.installProject(project.load());
        controller.view().openClass(u"Home"_s);
    }

    const EditorState &state() const { return controller.state(); }
    QString path(const QString &relative) const { return project.path(relative); }

    // Members are built in declaration order, so timers must stay above console and controller,
    // which take it, and messages above the connection that appends to it.
    TemporaryProject project;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    QStringList messages;
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

TEST_F(ViewCommandsTest, ViewChangesLeaveTextsRevisionAndHistoryAlone)
{
    const EditorState before = state();
    // Called only at the end, after every view command has run, so any one of them touching texts,
    // revision or history fails it.
    const auto unchangedTexts = [&] {
        EXPECT_EQ(state().revision, before.revision);
        EXPECT_EQ(state().buffers, before.buffers);
        EXPECT_TRUE(controller.undoStack().undoList().empty());
    };

    controller.view().setView(EditorView::theme);
    EXPECT_EQ(state().view, EditorView::theme);

    controller.view().toggleCode();
    EXPECT_TRUE(state().showCode);
    // An explicit argument sets the panel state instead of flipping it.
    controller.view().toggleCode(true);
    EXPECT_TRUE(state().showCode) << "an explicit true leaves the open panel open";
    controller.view().toggleCode();
    EXPECT_FALSE(state().showCode) << "two flips return to the start";
    controller.view().toggleCode(false);
    EXPECT_FALSE(state().showCode);

    controller.view().openCodeFile(path(u"lib/main.dart"_s));
    EXPECT_EQ(state().view, EditorView::code);
    EXPECT_EQ(state().codeFile, path(u"lib/main.dart"_s));
    controller.view().setView(EditorView::build);
    // With no path the view still switches back to code, showing the file opened last.
    controller.view().openCodeFile(std::nullopt);
    EXPECT_EQ(state().view, EditorView::code);
    EXPECT_EQ(state().codeFile, path(u"lib/main.dart"_s)) << "no path keeps the file";

    controller.view().setPreviewVisibility(u"Home/body"_s, false);
    controller.view().setPreviewVisibility(u"Home/body/children.0"_s, true);
    controller.view().setPreviewVisibility(u"Home/body"_s, true);
    // The second call for Home/body replaces its false instead of adding a third entry.
    EXPECT_EQ(state().previewVisibility,
              (OrderedMap<bool>{{u"Home/body"_s, true}, {u"Home/body/children.0"_s, true}}));

    unchangedTexts();
}

TEST_F(ViewCommandsTest, OpeningAClassSelectsItsRoot)
{
    controller.select(u"Home/body"_s);
    controller.view().openClass(u"App"_s);
    EXPECT_EQ(state().currentClass, u"App"_s);
    EXPECT_EQ(state().selectedId, u"App"_s);

    controller.view().openClass(u"Nowhere"_s);
    EXPECT_EQ(state().currentClass, u"App"_s);
    EXPECT_EQ(state().selectedId, u"App"_s);
}

TEST_F(ViewCommandsTest, TypedFileTextsMergeWhileThePausesAreShort)
{
    const QString home = path(u"lib/home.dart"_s);
    controller.view().setFileText(home, homeText);
    EXPECT_TRUE(controller.undoStack().undoList().empty()) << "the same text records nothing";

    // Three seconds of typing, never pausing 1.5 s: one undo step.
    QString typed = homeText;
    // Six edits 600 ms apart: each gap is under the 1.5 s pause, so all six fold into the step
    // opened by the first.
    for (int i = 0; i < 6; ++i) {
        typed += u"//"_s;
        controller.view().setFileText(home, typed);
        timers.advance(milliseconds(600));
    }
    ASSERT_EQ(controller.undoStack().undoList().size(), 1u);
    // The key is "file:" plus the absolute path, which is why edits to two different files never
    // share a step.
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, u"file:"_s + home);
    EXPECT_EQ((*state().parsed.find(home))->source, typed);

    // A pause of 1.5 s starts a new step.
    timers.advance(milliseconds(900));
    // The loop's last advance of 600 ms plus these 900 ms make a gap of exactly 1500 ms since the
    // previous edit, enough to close that step.
    controller.view().setFileText(home, typed + u"\n"_s);
    EXPECT_EQ(controller.undoStack().undoList().size(), 2u);

    // Typing into another file never merges with this one.
    controller.view().setFileText(path(u"lib/main.dart"_s), u"// main\n"_s);
    EXPECT_EQ(controller.undoStack().undoList().size(), 3u);

    // The first two undos take back the edit of main.dart and the added newline; the third takes
    // back all six typed edits at once.
    controller.undo();
    controller.undo();
    EXPECT_EQ(*state().buffers.find(home), typed);
    controller.undo();
    EXPECT_EQ(*state().buffers.find(home), homeText);
}

TEST_F(ViewCommandsTest, TextThatDoesNotParseIsInstalledAnyway)
{
    const QString home = path(u"lib/home.dart"_s);
    const QString broken = homeText + u"class {"_s;

    controller.view().setFileText(home, broken);

    EXPECT_EQ(*state().buffers.find(home), broken);
    // The buffer holds the broken text and the parse entry is still there, carrying its problems,
    // instead of the edit being refused.
    EXPECT_FALSE((*state().parsed.find(home))->problems.empty());
    EXPECT_TRUE(state().canUndo);
}

TEST_F(ViewCommandsTest, ReplacingANodesSource)
{
    controller.select(u"Home/body/children.1"_s);

    ASSERT_TRUE(controller.view().replaceSource(u"Home/body/children.1"_s, u"  Text('c')\n"_s));
    EXPECT_TRUE(state().buffers.find(path(u"lib/home.dart"_s))->contains(u"Text('c')"_s));
    EXPECT_EQ(state().selectedId, u"Home/body/children.1"_s);
    ASSERT_EQ(controller.undoStack().undoList().size(), 1u);
    // No coalesce key: a replacement never merges with the step before it, whatever the timing.
    EXPECT_FALSE(controller.undoStack().undoList().back().coalesceKey.has_value());

    // Every replacement is a step of its own.
    ASSERT_TRUE(controller.view().replaceSource(u"Home/body/children.1"_s, u"Text('d')"_s));
    EXPECT_EQ(controller.undoStack().undoList().size(), 2u);

    const EditorState before = state();
    // The unclosed call is refused before anything is written, so buffers and revision equal the
    // snapshot taken just above.
    EXPECT_EQ(refusalOf([&] {
                  controller.view().replaceSource(u"Home/body/children.1"_s, u"Text('e'"_s);
              }),
              u"O código não é uma expressão Dart válida."_s);
    EXPECT_EQ(state().buffers, before.buffers);
    EXPECT_EQ(state().revision, before.revision);
}

TEST_F(ViewCommandsTest, PathHelpers)
{
    const QString main = path(u"lib/main.dart"_s);
    EXPECT_EQ(controller.libDir(), path(u"lib"_s));
    EXPECT_EQ(controller.mainPath(), main);

    // Deleted in the editor: no live buffer, but still the main file's key.
    controller.commit(FileTexts{{main, deletedMarker()}});
    EXPECT_EQ(controller.mainPath(), main);
    EXPECT_EQ(controller.liveBuffers().keys(), QStringList{path(u"lib/home.dart"_s)});
    EXPECT_EQ(*controller.liveBuffers().find(path(u"lib/home.dart"_s)), homeText);

    // A controller with no project installed: every helper gives nothing rather than failing.
    EditorController empty{timers, console};
    EXPECT_FALSE(empty.mainPath());
    EXPECT_FALSE(empty.libDir());
    EXPECT_TRUE(empty.liveBuffers().isEmpty());
    EXPECT_TRUE(empty.projectDartFiles().isEmpty());
}

TEST_F(ViewCommandsTest, ProjectDartFilesListTheSourceFoldersInTheirOrder)
{
    project.write(u"bin/tool.dart"_s, u"void main() {}\n"_s);
    project.write(u"integration_test/app_test.dart"_s, u"void main() {}\n"_s);
    project.write(u"integration_test/readme.md"_s, u"x"_s);
    project.write(u"lib/pages/deep/page.dart"_s, u"// page\n"_s);
    project.write(u"tool/other.dart"_s, u"void main() {}\n"_s);
    // A linked folder is followed.
    ASSERT_TRUE(QDir().mkpath(path(u"shared"_s)));
    project.write(u"shared/linked.dart"_s, u"// linked\n"_s);
    // The expected list has test_driver/linked.dart and no shared/ entry: the file is reached
    // through the link's name.
    ASSERT_TRUE(QFile::link(path(u"shared"_s), path(u"test_driver"_s)));

    const QStringList files = controller.projectDartFiles();

    // No test folder; the listing's own order within each folder.
    QStringList lib;
    QStringList rest;
    for (const QString &file : files) {
        (file.startsWith(u"lib/"_s) ? lib : rest).append(file);
    }
    EXPECT_EQ(files, lib + rest) << "lib comes first";
    lib.sort();
    EXPECT_EQ(lib,
              (QStringList{u"lib/home.dart"_s, u"lib/main.dart"_s, u"lib/pages/deep/page.dart"_s}));
    // Absent from both lists: tool/other.dart and the Markdown file under integration_test. Only
    // lib is sorted before comparing; the other folders are compared in the order the listing
    // gives.
    EXPECT_EQ(rest, (QStringList{u"integration_test/app_test.dart"_s, u"test_driver/linked.dart"_s,
                                 u"bin/tool.dart"_s}));
}

} // namespace

} // namespace editor_view_commands_test
