/*
 * Drives EditorController against project snapshots built from in-memory Dart sources, with a
 * manual timer source and a console model. Each test opens files through installProject and
 * setTexts, then applies operations or commits texts. It checks the resulting EditorState, the
 * undo stack, the console lines and the reported signal. Timers fire only when a test advances
 * them, so coalescing windows and formatting delays can be checked to the millisecond. Formatting
 * jobs run on a worker pool lane, and the event loop is pumped until runningFormats drops to zero.
 */
#include "core/editor/editor_controller.h"

#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/project/project_snapshot.h"
#include "core/project/project_worker.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/manual_timer_source.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

namespace editor_controller_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Absolute paths under the project root "/p" that snapshotOf hands to ProjectSnapshot; several
// tests open both, with otherPath as the second file.
const QString homePath = u"/p/lib/home.dart"_s;
const QString otherPath = u"/p/lib/other.dart"_s;

// A widget class `name` whose build returns `expression`; a Scaffold makes it a page.
QString widgetClass(const QString &name, const QString &expression)
{
    // Plain concatenation; for example widgetClass("A", "Text('a')") gives a class A whose build
    // returns Text('a'). The trailing newline lets further classes be appended to the same text.
    return u"class "_s % name %
           u" extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) {\n    return "_s %
           expression % u";\n  }\n}\n"_s;
}

QString page(const QString &name, const QString &body)
{
    // The body argument of the Scaffold is what the tests address as "<name>/body", for example
    // Home/body.
    return widgetClass(name, u"Scaffold(body: "_s % body % u")"_s);
}

// One input file for snapshotOf; formatted is passed through to ProjectSnapshot, and the
// formatting tests set it for texts that CodeFormatter reports as formatted.
struct FileSpec
{
    QString path;
    QString text;
    bool formatted = false;
};

// A project read from `files`, as the loader would hand it over.
ProjectSnapshot snapshotOf(const std::vector<FileSpec> &files,
                           std::optional<QString> sdk = std::nullopt)
{
    // First pass over every file gathers widget class names in first-seen order without
    // duplicates, so each parse knows a class declared in any file of the snapshot, not only in
    // its own.
    QStringList names;
    for (const FileSpec &file : files) {
        for (const QString &name : collectWidgetClassNames(file.text)) {
            if (!names.contains(name)) {
                names.append(name);
            }
        }
    }
    // parseDartFile consults the set, while the ordered list goes to the snapshot itself.
    const QSet<QString> nameSet(names.cbegin(), names.cend());
    std::vector<std::shared_ptr<const ParsedFile>> parses;
    std::vector<bool> formatted;
    for (const FileSpec &file : files) {
        parses.push_back(parseDartFile(file.path, file.text, nameSet));
        formatted.push_back(file.formatted);
    }
    // Minimal pubspec; sdk stays unset unless a caller passes one.
    PubspecInfo pubspec;
    pubspec.name = u"demo"_s;
    pubspec.sdk = sdk;
    return ProjectSnapshot(u"/p"_s, pubspec, std::move(parses), std::move(formatted), names);
}

// Shared small valid page for tests where the exact body does not matter.
const QString validPage = page(u"Home"_s, u"Text('a')"_s);

EditorController::Operation setProp(const QString &id, const QString &key,
                                    const std::optional<QString> &value)
{
    // Captures by value so the operation stays usable after this function returns; a nullopt value
    // asks setProp to clear the property.
    return [=](const EditContext &ctx) {
        return WidgetOps::setProp(ctx, id, key, value);
    };
}

class EditorControllerTest : public ::testing::Test
{
protected:
    // Opens `files` with `currentClass` shown and nothing selected.
    void open(const std::vector<FileSpec> &files, const QString &currentClass = u"Home"_s)
    {
        controller.installProject(snapshotOf(files));
        controller.setTexts({}, std::nullopt, currentClass);
    }

    const QString &buffer(const QString &path) const
    {
        // Dereferences the lookup without a check, so the path must already have a buffer, as the
        // opened or committed paths do.
        return *controller.state().buffers.find(path);
    }

    // Runs the event loop until every formatting run has finished.
    void finishFormatting()
    {
        // Pumps events in slices of at most 50 ms for up to 20 s; if a run never ends, the
        // assertion below fails the test instead of letting it hang.
        QDeadlineTimer deadline(20000);
        while (controller.runningFormats() > 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_EQ(controller.runningFormats(), 0);
    }

    // The deferred formatting runs on the application's worker pool.
    int argc = 0;
    // Members are built in declaration order: argc must outlive the application object, which
    // keeps a reference to it, and the application exists before the controller that posts events
    // to it.
    QCoreApplication app{argc, nullptr};
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    // The console and the controller share the same manual timers, so one advance drives both.
    EditorController controller{timers, console};
    QStringList messages;
    // Connected when the fixture is built, so every report from open() onward lands in messages,
    // which the refusal tests expect to stay empty.
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

TEST_F(EditorControllerTest, AnEditIsRecordedAndUndoneAndRedone)
{
    open({{homePath, page(u"Home"_s, u"Text('a')"_s)}});
    controller.select(u"Home/body"_s);
    const EditorState before = controller.state();

    // The third argument is the coalesce key, stored on the history entry and used to merge later
    // edits.
    ASSERT_TRUE(controller.apply(u"Cor"_s, setProp(u"Home/body"_s, u"style"_s, u"null"_s),
                                 u"Home/body:style"_s));
    const QString edited = buffer(homePath);
    EXPECT_TRUE(edited.contains(u"style: null"_s)) << edited.toStdString();
    EXPECT_EQ(controller.state().revision, before.revision + 1);
    EXPECT_TRUE(controller.state().canUndo);
    EXPECT_TRUE(controller.state().lastEditMs.has_value());
    EXPECT_EQ((*controller.state().parsed.find(homePath))->source, edited);
    ASSERT_EQ(controller.undoStack().undoList().size(), 1u);
    const HistoryEntry &entry = controller.undoStack().undoList().front();
    // entry.before keeps the buffer text from before the edit, taken from the snapshot made before
    // apply.
    EXPECT_EQ(*entry.before.find(homePath), *before.buffers.find(homePath));
    EXPECT_EQ(entry.coalesceKey, u"Home/body:style"_s);
    EXPECT_EQ(entry.selectionBefore, u"Home/body"_s);

    // Moving the selection after the edit shows that undo restores the entry's selectionBefore
    // instead of keeping the current selection.
    controller.select(u"Home"_s);
    controller.undo();
    EXPECT_EQ(buffer(homePath), *before.buffers.find(homePath));
    EXPECT_EQ(controller.state().selectedId, u"Home/body"_s);
    EXPECT_FALSE(controller.state().canUndo);
    EXPECT_TRUE(controller.state().canRedo);
    // Undo is a change of its own, so revision has gone up twice: once for the edit and once for
    // the undo.
    EXPECT_EQ(controller.state().revision, before.revision + 2);

    controller.redo();
    EXPECT_EQ(buffer(homePath), edited);
    EXPECT_TRUE(controller.state().canUndo);
    EXPECT_FALSE(controller.state().canRedo);
}

// Edits with the same key merge while they come less than 1500 ms apart. The edit 1499 ms after
// the first still merges, leaving one entry. The edit 1500 ms after that opens a second entry.
TEST_F(EditorControllerTest, EditsWithTheSameKeyMergeOnTheInjectedClock)
{
    open({{homePath, validPage}});
    const QString original = buffer(homePath);
    const auto setStyle = [&](const QString &value) {
        return controller.apply(u"Cor"_s, setProp(u"Home/body"_s, u"style"_s, value),
                                u"Home/body:style"_s);
    };

    ASSERT_TRUE(setStyle(u"null"_s));
    timers.advance(std::chrono::milliseconds(1499));
    ASSERT_TRUE(setStyle(u"const TextStyle()"_s));
    EXPECT_EQ(controller.undoStack().undoList().size(), 1u);
    timers.advance(std::chrono::milliseconds(1500));
    ASSERT_TRUE(setStyle(u"null"_s));
    EXPECT_EQ(controller.undoStack().undoList().size(), 2u);

    // The merged entry undoes back to the text before its first edit, so two undos reach the
    // original.
    controller.undo();
    controller.undo();
    EXPECT_EQ(buffer(homePath), original);
    EXPECT_FALSE(controller.state().canUndo);
}

TEST_F(EditorControllerTest, SelectingTheSelectedNodeAnnouncesNothing)
{
    open({{homePath, validPage}});
    controller.select(u"Home/body"_s);
    int announced = 0;
    // Connected after the first select, so only later announcements are counted.
    QObject::connect(&controller, &NotifierBase::changed, [&announced] { ++announced; });

    // Reselecting the current id emits nothing; a different id emits changed exactly once.
    controller.select(u"Home/body"_s);
    EXPECT_EQ(announced, 0);
    controller.select(u"Home"_s);
    EXPECT_EQ(announced, 1);
}

// The operation returns the same text, so apply still reports success and selects the target node,
// but bumps no revision and records no history.
TEST_F(EditorControllerTest, AnEditThatChangesNothingOnlySelects)
{
    open({{homePath, page(u"Home"_s, u"Text('a')"_s)}});
    const int revision = controller.state().revision;

    // Clearing a property the node does not have leaves the text as it is.
    EXPECT_TRUE(controller.apply(u"Limpar"_s, setProp(u"Home/body"_s, u"style"_s, std::nullopt)));

    EXPECT_EQ(controller.state().selectedId, u"Home/body"_s);
    EXPECT_EQ(controller.state().revision, revision);
    EXPECT_FALSE(controller.state().canUndo);
    EXPECT_TRUE(controller.undoStack().undoList().empty());
}

// homeText is the home buffer, operation is what apply runs, and file is the target passed to
// apply, where nullopt leaves the choice to apply.
struct RefusalCase
{
    const char *name;
    QString homeText;
    EditorController::Operation operation;
    std::optional<QString> file;
    // The notice the user gets; none for a silent refusal.
    std::optional<QString> notice;
};

// gtest calls PrintTo to show a parameter in its output; printing only the case name avoids
// dumping the QString and lambda fields.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorControllerRefusals : public EditorControllerTest,
                                 public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(EditorControllerRefusals, LeaveEverythingAsItWas)
{
    const RefusalCase &c = GetParam();
    // otherPath holds the deleted marker, so the "deleted file" case targets a buffer that exists
    // but is marked deleted.
    open({{homePath, c.homeText}, {otherPath, deletedMarker()}});
    const EditorState before = controller.state();

    // Preset to true so that, for a silent refusal, the false check below proves apply really
    // returned false.
    bool applied = true;
    // A refusal the user is told of throws; a silent one gives false.
    EXPECT_EQ(refusalOf([&] {
                  applied = controller.apply(u"Editar"_s, c.operation, std::nullopt, c.file);
              }),
              c.notice);
    if (!c.notice) {
        EXPECT_FALSE(applied);
    }

    // On every refusal path the buffers, revision and history stay as they were, and nothing is
    // reported.
    EXPECT_EQ(controller.state().buffers, before.buffers);
    EXPECT_EQ(controller.state().revision, before.revision);
    EXPECT_TRUE(controller.undoStack().undoList().empty());
    EXPECT_TRUE(messages.isEmpty());
}

// Four cases: a target path with no buffer, a target marked deleted, a home file already holding
// syntax errors, and an operation refusing an unknown id.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorControllerRefusals,
    ::testing::Values(
        RefusalCase{"file without buffer", validPage, setProp(u"Home/body"_s, u"x"_s, u"1"_s),
                    u"/p/lib/missing.dart"_s, std::nullopt},
        RefusalCase{"deleted file", validPage, setProp(u"Home/body"_s, u"x"_s, u"1"_s), otherPath,
                    std::nullopt},
        RefusalCase{"file with syntax errors", validPage + u"class {"_s,
                    setProp(u"Home/body"_s, u"x"_s, u"1"_s), std::nullopt,
                    u"Este arquivo tem erros de sintaxe. A edição visual fica bloqueada até "
                    u"corrigir."_s},
        RefusalCase{"operation refuses", validPage,
                    [](const EditContext &ctx) { return WidgetOps::remove(ctx, u"Home/nada"_s); },
                    std::nullopt, u"Widget não encontrado (Home/nada)."_s}),
    [](const ::testing::TestParamInfo<RefusalCase> &param) {
        // Test names may not contain spaces, so "deleted file" becomes deleted_file.
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// An operation whose result does not parse is refused with a notice. Nothing is committed, and the
// console gets an error line.
TEST_F(EditorControllerTest, AResultThatDoesNotParseIsNeverCommitted)
{
    open({{homePath, validPage}});
    const EditorState before = controller.state();
    const QString broken = validPage + u"\nclass {\n"_s;

    EXPECT_EQ(refusalOf([&] {
                  controller.apply(u"Trocar texto"_s,
                                   [&](const EditContext &) { return EditResult(broken); });
              }),
              u"Edição cancelada: ela geraria código inválido"_s);

    EXPECT_EQ(controller.state().buffers, before.buffers);
    EXPECT_EQ(controller.state().revision, before.revision);
    EXPECT_TRUE(controller.undoStack().undoList().empty());
    // Parsing the broken text independently gives the first problem, which the console line is
    // expected to quote.
    const SyntaxProblem problem = parseDartFile(homePath, broken, {})->problems.front();
    ASSERT_FALSE(console.lines().isEmpty());
    // The expected line is built from the notice, the operation label, the bare file name, the
    // problem's line number and its message.
    EXPECT_EQ(console.lines().back().text(),
              u"Edição cancelada: ela geraria código inválido: Trocar texto — home.dart:"_s %
                  QString::number(problem.line) % u": "_s % problem.message);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Error);
}

// Other files are reparsed only when the set of known widget class names changes.
TEST_F(EditorControllerTest, ANewWidgetClassReparsesTheOtherFilesOnlyThen)
{
    open({{homePath, page(u"Home"_s, u"Card()"_s)}, {otherPath, page(u"Other"_s, u"Badge()"_s)}});
    // A shared pointer to the other file's parse, compared by identity below.
    const auto otherParse = *controller.state().parsed.find(otherPath);

    // Using only known widgets keeps the other file's parse.
    ASSERT_TRUE(controller.apply(u"Texto"_s, setProp(u"Home/body"_s, u"color"_s, u"null"_s)));
    // Same pointer: the edit declared no new class, so the other file kept its parse.
    EXPECT_EQ(*controller.state().parsed.find(otherPath), otherParse);
    // Badge is called but declared nowhere, so it is not among the widget names.
    EXPECT_FALSE(controller.state().widgetNames.contains(u"Badge"_s));

    // Declaring Badge makes the other file's Badge() a custom widget.
    const QString withBadge = buffer(homePath) + widgetClass(u"Badge"_s, u"Text('b')"_s);
    // The operation returns the whole new text: the old buffer with a Badge class appended.
    ASSERT_TRUE(
        controller.apply(u"Novo"_s, [&](const EditContext &) { return EditResult(withBadge); }));
    EXPECT_TRUE(controller.state().widgetNames.contains(u"Badge"_s));
    const auto reparsed = *controller.state().parsed.find(otherPath);
    // A new parse object with identical source text, made only because the name set grew.
    EXPECT_NE(reparsed, otherParse);
    EXPECT_EQ(reparsed->source, otherParse->source);
    // With Badge known, the same Badge() call is now a custom widget; the old parse still calls it
    // a plain widget.
    EXPECT_EQ(reparsed->findNode(u"Other/body"_s)->kind(), TeskNodeKind::customWidget);
    EXPECT_EQ(otherParse->findNode(u"Other/body"_s)->kind(), TeskNodeKind::widget);
}

// One change of several files: a file that uses a widget class declared by a file after it in
// the change knows it as well as a file outside the change does.
TEST_F(EditorControllerTest, AChangeOfSeveralFilesKnowsAllTheirNewWidgetClasses)
{
    const QString thirdPath = u"/p/lib/third.dart"_s;
    open({{homePath, page(u"Home"_s, u"Badge()"_s)},
          {otherPath, page(u"Other"_s, u"Text('o')"_s)},
          {thirdPath, page(u"Third"_s, u"Text('t')"_s)}});
    ASSERT_EQ((*controller.state().parsed.find(homePath))->findNode(u"Home/body"_s)->kind(),
              TeskNodeKind::widget);

    // The other file's new Badge() call and third's Badge declaration arrive in one commit. The
    // other file must therefore be parsed with names gathered from every changed file.
    controller.commit(
        {{otherPath, page(u"Other"_s, u"Badge()"_s)},
         {thirdPath, page(u"Third"_s, u"Text('t')"_s) + widgetClass(u"Badge"_s, u"Text('b')"_s)}});
    // home is not in the commit, yet it also calls Badge, so its parse must follow the new names
    // too.
    for (const auto &[path, id] :
         {std::pair{homePath, u"Home/body"_s}, std::pair{otherPath, u"Other/body"_s}}) {
        SCOPED_TRACE(path.toStdString());
        const auto parse = *controller.state().parsed.find(path);
        EXPECT_EQ(parse->source, buffer(path));
        EXPECT_EQ(parse->findNode(id)->kind(), TeskNodeKind::customWidget);
    }
    EXPECT_TRUE(controller.state().widgetNames.contains(u"Badge"_s));
}

TEST_F(EditorControllerTest, UndoingTheCreationOfAPageDeletesItAgain)
{
    open({{homePath, validPage}});
    const QString zetaPath = u"/p/lib/zeta.dart"_s;
    // The options switch the shown class and selection to the new page in the same commit.
    controller.commit({{zetaPath, page(u"Zeta"_s, u"Text('z')"_s)}},
                      {.currentClass = u"Zeta"_s, .selectId = u"Zeta/body"_s});
    ASSERT_EQ(controller.state().currentClass, u"Zeta"_s);
    // The new file created by commit is recorded as formatted.
    EXPECT_TRUE(controller.state().formatted.find(zetaPath) &&
                *controller.state().formatted.find(zetaPath));

    // Undoing a creation writes the deleted marker into the buffer instead of dropping it, removes
    // the parse, and returns to the previous class.
    controller.undo();

    EXPECT_TRUE(isDeletedMarker(buffer(zetaPath)));
    EXPECT_FALSE(controller.state().parsed.contains(zetaPath));
    EXPECT_EQ(controller.state().currentClass, u"Home"_s);
    // The selection lands on the class id Home rather than on the removed Zeta/body.
    EXPECT_EQ(controller.state().selectedId, u"Home"_s);
}

// selected is the id chosen before the commit, bodyAfter is the new body text, and expected is the
// selection after repair.
struct SelectionCase
{
    const char *name;
    QString selected;
    QString bodyAfter;
    QString expected;
};

void PrintTo(const SelectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorControllerSelectionRepair : public EditorControllerTest,
                                        public ::testing::WithParamInterface<SelectionCase>
{
};

// Repair walks back one path segment at a time. For example, ".../children.1/child/child" loses
// its last segment when Card() has no child, ending on the Card. It ends on Home/body when
// children.1 no longer exists.
TEST_P(EditorControllerSelectionRepair, FallsBackToTheLongestPrefixThatStillExists)
{
    const SelectionCase &c = GetParam();
    open({{homePath,
           page(u"Home"_s,
                u"Column(children: [Text('a'), Center(child: Card(child: Text('b')))])"_s)}});
    controller.select(c.selected);
    // Checks that the starting id existed, so a fallback cannot hide a mistyped id.
    ASSERT_NE(controller.state().selected(), nullptr);

    controller.commit({{homePath, page(u"Home"_s, c.bodyAfter)}});

    EXPECT_EQ(controller.state().selectedId, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorControllerSelectionRepair,
    ::testing::Values(SelectionCase{"node kept", u"Home/body/children.1/child"_s,
                                    u"Column(children: [Text('a'), Center(child: Card())])"_s,
                                    u"Home/body/children.1/child"_s},
                      SelectionCase{"child gone", u"Home/body/children.1/child/child"_s,
                                    u"Column(children: [Text('a'), Center(child: Card())])"_s,
                                    u"Home/body/children.1/child"_s},
                      SelectionCase{"list item gone", u"Home/body/children.1/child/child"_s,
                                    u"Column(children: [Text('a')])"_s, u"Home/body"_s},
                      SelectionCase{"list gone", u"Home/body/children.1"_s, u"Text('x')"_s,
                                    u"Home/body"_s}),
    [](const ::testing::TestParamInfo<SelectionCase> &param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(EditorControllerTest, ASelectionWithoutAnyNodeFallsBackToTheClass)
{
    open({{homePath, page(u"Home"_s, u"Text('a')"_s)}});
    controller.select(u"Home/body"_s);

    // The class stays, but its build no longer returns a widget tree.
    controller.commit({{homePath, u"class Home extends StatelessWidget {\n  @override\n  Widget "
                                  u"build(BuildContext context) {\n    throw 1;\n  }\n}\n"_s}});
    ASSERT_NE(controller.state().current(), nullptr);
    // With no node below the class left, the selection falls back to the class id itself.
    EXPECT_EQ(controller.state().selectedId, u"Home"_s);
}

TEST_F(EditorControllerTest, SelectingAGestureWrapperSelectsItsChildOnce)
{
    open({{homePath,
           page(u"Home"_s, u"Column(children: [InkWell(onTap: () {}, child: Text('a')), "
                           u"GestureDetector(onTap: () {}, child: InkWell(onTap: () {}, child: "
                           u"Text('b'))), InkWell(onTap: () {}, child: Text('c'), splashColor: "
                           u"null, margin: 3)])"_s)}});

    controller.select(u"Home/body/children.0"_s);
    // Selecting an InkWell moves the selection to its child.
    EXPECT_EQ(controller.state().selectedId, u"Home/body/children.0/child"_s);

    controller.select(u"Home/body/children.1"_s);
    // A GestureDetector around an InkWell unwraps one level only, ending on the InkWell and not on
    // its Text.
    EXPECT_EQ(controller.state().selectedId, u"Home/body/children.1/child"_s);

    // An argument outside the wrapper's own makes it a widget of its own.
    controller.select(u"Home/body/children.2"_s);
    EXPECT_EQ(controller.state().selectedId, u"Home/body/children.2"_s);

    controller.select(std::nullopt);
    EXPECT_FALSE(controller.state().selectedId.has_value());
}

// A formatter-clean page of exactly `length` characters, padded with a comment line.
QString cleanPageOfLength(qsizetype length)
{
    QString items;
    for (int i = 0; i < 480; ++i) {
        items += u"Text('item "_s % QString::number(i) % u"'), "_s;
    }
    QString text =
        *CodeFormatter().tryFormat(page(u"Home"_s, u"Column(children: ["_s % items % u"])"_s));
    const qsizetype missing = length - text.size() - 4;
    if (missing < 0) {
        return {};
    }
    return text % u"// "_s % QString(missing, u'x') % u"\n"_s;
}

EditorController::Operation replaceItem(int index, const QString &code)
{
    // replaceSource swaps the source of list item `index`; the spacing inside "Text( 'b' )" is
    // something the formatter rewrites, so the edited buffer is unformatted unless formatting
    // follows.
    return [=](const EditContext &ctx) {
        return WidgetOps::replaceSource(ctx, u"Home/body/children."_s % QString::number(index),
                                        code);
    };
}

class EditorControllerFormatting : public EditorControllerTest,
                                   public ::testing::WithParamInterface<qsizetype>
{
};

// Below inlineFormatLimit the edit is formatted inside apply. Otherwise formatting starts 400 ms
// later on a worker. Its result becomes one more revision and replaces the after text of the same
// history entry, so undo returns to the original and redo gives the formatted text.
TEST_P(EditorControllerFormatting, LargeCleanFilesAreFormattedLaterAndUndoneWithTheirEdit)
{
    const qsizetype length = GetParam();
    const QString original = cleanPageOfLength(length);
    ASSERT_EQ(original.size(), length);
    ASSERT_TRUE(CodeFormatter().isFormatted(original));
    open({{homePath, original, true}});

    ASSERT_TRUE(controller.apply(u"Trocar"_s, replaceItem(0, u"Text( 'b' )"_s)));
    const QString edited = buffer(homePath);
    const int revision = controller.state().revision;
    const QString formatted = *CodeFormatter().tryFormat(edited);

    if (length < EditorController::inlineFormatLimit) {
        EXPECT_EQ(edited, formatted);
        // Even after the full delay no run starts, since the inline pass left nothing to format.
        timers.advance(std::chrono::milliseconds(400));
        EXPECT_EQ(controller.runningFormats(), 0);
        return;
    }
    ASSERT_NE(edited, formatted);
    // At 399 ms nothing has started; the 400th millisecond starts exactly one run.
    timers.advance(std::chrono::milliseconds(399));
    EXPECT_EQ(controller.runningFormats(), 0);
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(controller.runningFormats(), 1);
    finishFormatting();

    EXPECT_EQ(buffer(homePath), formatted);
    // One more revision but no new history entry: the entry's after text now holds the formatted
    // buffer.
    EXPECT_EQ(controller.state().revision, revision + 1);
    ASSERT_EQ(controller.undoStack().undoList().size(), 1u);
    EXPECT_EQ(*controller.undoStack().undoList().back().after.find(homePath), formatted);

    controller.undo();
    EXPECT_EQ(buffer(homePath), original);
    controller.redo();
    EXPECT_EQ(buffer(homePath), formatted);
}

// Two lengths one character apart, for the two sides of inlineFormatLimit.
INSTANTIATE_TEST_SUITE_P(AroundTheLimit, EditorControllerFormatting,
                         ::testing::Values(qsizetype(15999), qsizetype(16000)));

// Each edit restarts the delay. Edits at 0, 100 and 200 ms start no run at 599 ms, and the one run
// starts at 600 ms, 400 ms after the last edit.
TEST_F(EditorControllerTest, QuickEditsFormatOnceAndAStaleResultIsDropped)
{
    open({{homePath, cleanPageOfLength(17000), true}});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(controller.apply(u"Trocar"_s, replaceItem(i, u"Text( 'b' )"_s)));
        timers.advance(std::chrono::milliseconds(100));
    }
    timers.advance(std::chrono::milliseconds(299));
    EXPECT_EQ(controller.runningFormats(), 0);
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(controller.runningFormats(), 1);

    // Edited again while the first run is on its worker: that run's result is stale.
    ASSERT_TRUE(controller.apply(u"Trocar"_s, replaceItem(3, u"Text( 'c' )"_s)));
    const QString latest = buffer(homePath);
    const int revision = controller.state().revision;
    finishFormatting();
    EXPECT_EQ(buffer(homePath), latest);
    EXPECT_EQ(controller.state().revision, revision);
    EXPECT_EQ(*controller.undoStack().undoList().back().after.find(homePath), latest);

    // The fourth edit rearmed the delay, so a fresh run formats the latest text and its result is
    // applied.
    timers.advance(std::chrono::milliseconds(400));
    finishFormatting();
    const QString formatted = *CodeFormatter().tryFormat(latest);
    EXPECT_EQ(buffer(homePath), formatted);
    EXPECT_EQ(*controller.undoStack().undoList().back().after.find(homePath), formatted);
    // Edits without a coalesce key never merge, so the four edits keep four entries.
    EXPECT_EQ(controller.undoStack().undoList().size(), 4u);
}

TEST_F(EditorControllerTest, AFormattingTimerDiesWithTheController)
{
    auto owned = std::make_unique<EditorController>(timers, console);
    owned->installProject(snapshotOf({{homePath, cleanPageOfLength(17000), true}}));
    owned->setTexts({}, std::nullopt, u"Home"_s);
    // The baseline includes any timers already pending, so only the formatting timer added by the
    // edit is measured.
    const int pending = timers.pendingCount();
    ASSERT_TRUE(owned->apply(u"Trocar"_s, replaceItem(0, u"Text( 'b' )"_s)));
    ASSERT_EQ(timers.pendingCount(), pending + 1);
    owned.reset();
    // Destroying the controller withdraws its pending formatting timer, bringing the count back to
    // the baseline.
    EXPECT_EQ(timers.pendingCount(), pending);
}

TEST_F(EditorControllerTest, AFormattingRunOutlivingTheControllerIsDropped)
{
    auto owned = std::make_unique<EditorController>(timers, console);
    owned->installProject(snapshotOf({{homePath, cleanPageOfLength(17000), true}}));
    owned->setTexts({}, std::nullopt, u"Home"_s);
    ASSERT_TRUE(owned->apply(u"Trocar"_s, replaceItem(0, u"Text( 'b' )"_s)));
    // The formatting lane's thread is busy until the controller is gone, so the formatting
    // cannot finish before (a fast worker would otherwise end it within the timer's callback);
    // the test then waits for that lane, so its job has ended when the next test starts.
    QThreadPool *const pool = &workerPool(WorkerLane::Formatting);
    const int threads = pool->maxThreadCount();
    // Waits for earlier jobs first, so the single thread is free to take the blocking task.
    ASSERT_TRUE(pool->waitForDone(20000));
    pool->setMaxThreadCount(1);
    QSemaphore gate;
    // Opens the gate and gives the pool back its threads however the test ends.
    struct Reopen
    {
        QSemaphore &gate;
        QThreadPool *pool;
        int threads;
        // Runs on every exit, including an early return from a failed ASSERT. Releasing first
        // frees the blocked thread, so waitForDone returns without using its full 20 s.
        ~Reopen()
        {
            gate.release(); // a spare permit harms nobody
            pool->waitForDone(20000);
            pool->setMaxThreadCount(threads);
        }
    } reopen{gate, pool, threads};
    pool->start([&gate] { gate.acquire(); });
    timers.advance(std::chrono::milliseconds(400));
    // The run counts as started although its job is still queued behind the gate.
    ASSERT_EQ(owned->runningFormats(), 1);
    QStringList heard;
    QObject::connect(owned.get(), &EditorController::reported,
                     [&heard](const QString &text) { heard.append(text); });
    owned.reset();
    gate.release();
    // The worker's result arrives with nobody to take it (a fault here shows as a crash or
    // under the address sanitizer).
    ASSERT_TRUE(pool->waitForDone(20000));
    // Several rounds deliver queued completion events, including any posted while earlier ones
    // were handled.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(heard.isEmpty());
}

// appStateText is the content of lib/app_state.dart, read is the expression set on the property,
// and wired tells whether the page must gain the watch call and the import.
struct WiringCase
{
    const char *name;
    QString appStateText;
    QString read;
    bool wired;
};

void PrintTo(const WiringCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorControllerAppStateWiring : public EditorControllerTest,
                                       public ::testing::WithParamInterface<WiringCase>
{
};

// The page sits in lib/pages, so the expected import of lib/app_state.dart is the relative
// '../app_state.dart'.
TEST_P(EditorControllerAppStateWiring, AnEditThatReadsTheAppStateWatchesAndImportsIt)
{
    const WiringCase &c = GetParam();
    const QString pagePath = u"/p/lib/pages/home.dart"_s;
    open({{u"/p/lib/app_state.dart"_s, c.appStateText}, {pagePath, validPage}});

    ASSERT_TRUE(
        controller.apply(u"Texto"_s, setProp(u"Home/body"_s, u"#0"_s, c.read), std::nullopt));

    const QString text = buffer(pagePath);
    EXPECT_TRUE(text.contains(c.read)) << text.toStdString();
    EXPECT_EQ(text.contains(u"AppState.watch(context);"_s), c.wired) << text.toStdString();
    EXPECT_EQ(text.contains(u"import '../app_state.dart';"_s), c.wired) << text.toStdString();
}

// A singleton AppState class with a static instance, a factory constructor and one String field.
const QString plainAppState =
    u"class AppState extends ChangeNotifier {\n  static AppState _instance = "
    u"AppState._internal();\n"
    u"\n  factory AppState() => _instance;\n\n  AppState._internal();\n\n  String nome = '';\n}\n"_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorControllerAppStateWiring,
    ::testing::Values(WiringCase{"plain app state", plainAppState, u"AppState().nome"_s, true},
                      WiringCase{"exported app state",
                                 QString(plainAppState).replace(u"AppState"_s, u"FFAppState"_s),
                                 u"FFAppState().nome"_s, false},
                      WiringCase{"no app state file", u"// nada\n"_s, u"AppState().nome"_s, false}),
    [](const ::testing::TestParamInfo<WiringCase> &param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace

} // namespace editor_controller_test
