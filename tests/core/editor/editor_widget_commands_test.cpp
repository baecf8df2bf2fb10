/*
 * Tests the widget editing commands, from the DropTarget value type and
 * WidgetCommands::acceptsChild on parsed expressions to the commands run through an
 * EditorController on a temporary project. The fixture writes pubspec.yaml and lib/home.dart,
 * installs the loaded project and opens Home; each test then selects ids such as
 * Home/body/children.0 and checks the tree by `shape`, the selection and the count of undo
 * entries. A refused command must report its message through refusalOf and leave text and history
 * unchanged. Merging of quick edits is timed by advancing the manual timer source, and copy and
 * paste go through an in-memory clipboard.
 */
#include "core/console/console_model.h"
#include "core/editor/drop_target.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/clipboard.h"
#include "platform/manual_timer_source.h"
#include "support/parse_description.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "support/run_task.h"
#include "temporary_project.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace pavlune::core {
// Declared in DropTarget's own namespace so that GoogleTest finds it by argument-dependent lookup
// when a failed comparison prints a target; an absent index prints as "append".
void PrintTo(const DropTarget &target, std::ostream *os)
{
    *os << target.parentId.toStdString() << " " << target.slot.toStdString() << " "
        << (target.index ? std::to_string(*target.index) : std::string("append"));
}
} // namespace pavlune::core

namespace {

using std::chrono::milliseconds;

// Expected refusal texts, compared exactly with what the commands report.
const QString nowhereText = u"Selecione um widget que aceite filhos (ou uma lista)."_s;
const QString pasteText = u"A área de transferência não contém um widget Dart válido."_s;
const QString rootText = u"A raiz da página não pode ser removida."_s;
const QString faImport = u"import 'package:font_awesome_flutter/font_awesome_flutter.dart';"_s;

// The tree below `node` by types and slots: "Column(children: [Text, Padding(child: Text)])".
// Independent of formatting, so the formatter-clean files may be formatted by the edits.
QString shape(const TeskNode &node)
{
    // Example: Column(children: [Text('a'), Padding(padding: EdgeInsets.zero, child: Text('b'))])
    // gives "Column(children: [Text, Padding(child: Text)])", since only slots are walked and
    // properties such as padding never appear; a list slot is bracketed, a single slot is not, and
    // a node without slots is its type alone.
    QStringList slots;
    for (const TeskSlot &slot : node.slots()) {
        QStringList items;
        for (const auto &child : slot.nodes) {
            items.append(shape(*child));
        }
        slots.append(slot.name + u": "_s +
                     (slot.isList ? u'[' + items.join(u", "_s) + u']' : items.join(u", "_s)));
    }
    return slots.isEmpty() ? node.type() : node.type() + u'(' + slots.join(u", "_s) + u')';
}

// ------------------------------------------------------------------------------------------
// Drop targets

TEST(DropTarget, EqualFieldsAreEqualAndHashAlike)
{
    // Equality and qHash must agree, or the QSet below would keep equal targets apart.
    const DropTarget target{u"Home/body"_s, u"children"_s, 2};
    const DropTarget same{u"Home/body"_s, u"children"_s, 2};
    EXPECT_EQ(target, same);
    EXPECT_EQ(qHash(target), qHash(same));

    const DropTarget appends{u"Home/body"_s, u"children"_s, std::nullopt};
    const DropTarget first{u"Home/body"_s, u"children"_s, 0};
    EXPECT_NE(appends, first) << "no index is not index 0";
    EXPECT_NE(qHash(appends), qHash(first));

    EXPECT_NE(target, (DropTarget{u"Home"_s, u"children"_s, 2}));
    EXPECT_NE(target, (DropTarget{u"Home/body"_s, u"actions"_s, 2}));
    EXPECT_NE(target, (DropTarget{u"Home/body"_s, u"children"_s, 3}));

    // target and same fold into one entry, while appends and first stay two because an absent
    // index differs from index 0: three in all.
    const QSet<DropTarget> set{target, same, appends, first};
    EXPECT_EQ(set.size(), 3);
}

// ------------------------------------------------------------------------------------------
// Which node takes a new child

struct AcceptCase
{
    // Also the suffix of the instantiated test's name, so it must be a unique identifier.
    const char *name;
    /// The build expression of class W; the node looked at is W's root.
    QString expression;
    /// The slot that takes the child (appended), or empty for none.
    QString slot;
};

void PrintTo(const AcceptCase &c, std::ostream *os)
{
    *os << c.name;
}

class AcceptsChild : public ::testing::TestWithParam<AcceptCase>
{
};

TEST_P(AcceptsChild, GivesTheFirstOpenSlot)
{
    const AcceptCase &c = GetParam();
    // MyCard is passed as a project widget name; by the cases below such a widget takes a child
    // only through a children list, never through child.
    const auto parsed =
        parseDartFile(u"/p/lib/w.dart"_s, widgetSource(u"W"_s, c.expression), {u"MyCard"_s});
    ASSERT_TRUE(parsed->problems.empty());
    const TeskNode *root = parsed->findNode(u"W"_s);
    ASSERT_NE(root, nullptr);
    // Whatever slot is chosen, the target is always W's root and always appends, with no index.
    const std::optional<DropTarget> target = WidgetCommands::acceptsChild(*root);
    if (c.slot.isEmpty()) {
        EXPECT_EQ(target, std::nullopt);
    } else {
        EXPECT_EQ(target, (DropTarget{u"W"_s, c.slot, std::nullopt}));
    }
}

// Worked pairs: AppBar() opens title; once title is set, actions takes the child; actions given by
// a call such as buildActions() closes it, as does a children slot given by a variable or a
// Container child holding one. A conditional root and a builder-only ListView take nothing.
const AcceptCase acceptCases[] = {
    {"EmptyContainer", u"Container(width: 10)"_s, u"child"_s},
    {"FullContainer", u"Container(child: Text('a'))"_s, {}},
    {"ContainerOfAVariable", u"Container(child: content)"_s, {}},
    {"Padding", u"Padding(padding: EdgeInsets.zero)"_s, u"child"_s},
    {"Card", u"Card()"_s, u"child"_s},
    {"ColumnWithList", u"Column(children: [Text('a')])"_s, u"children"_s},
    {"RowWithoutChildren", u"Row()"_s, u"children"_s},
    {"ListViewOfAnExpression", u"ListView(children: items)"_s, {}},
    {"AppBarWithoutTitle", u"AppBar()"_s, u"title"_s},
    {"AppBarWithTitle", u"AppBar(title: Text('a'))"_s, u"actions"_s},
    {"AppBarWithComputedActions", u"AppBar(title: Text('a'), actions: buildActions())"_s, {}},
    {"EmptyScaffold", u"Scaffold()"_s, u"body"_s},
    {"ScaffoldWithBody", u"Scaffold(body: Text('a'))"_s, {}},
    {"ListTileWithTitle", u"ListTile(title: Text('a'))"_s, {}},
    {"BuilderOnly", u"ListView.builder(itemBuilder: (c, i) => Text('a'))"_s, {}},
    {"Leaf", u"Text('a')"_s, {}},
    {"ProjectWidgetWithList", u"MyCard(children: [Text('a')])"_s, u"children"_s},
    {"ProjectWidgetWithChild", u"MyCard(child: Text('a'))"_s, {}},
    {"ProjectWidgetWithoutChildren", u"MyCard()"_s, {}},
    {"Conditional", u"ok ? Column(children: []) : Text('b')"_s, {}},
};
// The name function turns each case's name into the test's suffix, giving for instance
// Catalogue/AcceptsChild.GivesTheFirstOpenSlot/EmptyContainer.
INSTANTIATE_TEST_SUITE_P(Catalogue, AcceptsChild, ::testing::ValuesIn(acceptCases),
                         [](const auto &test) { return std::string(test.param.name); });

// ------------------------------------------------------------------------------------------
// The commands on a real project

class WidgetCommandsTest : public ::testing::Test
{
protected:
    // Opens the project with lib/home.dart declaring Home, whose build returns `expression`.
    void load(const QString &expression, const QString &pubspec = u"name: demo\n"_s)
    {
        loadText(widgetSource(u"Home"_s, expression), pubspec);
    }
    // Every call writes both files and installs a freshly loaded project, replacing whatever was
    // installed before.
    void loadText(const QString &homeText, const QString &pubspec = u"name: demo\n"_s)
    {
        project.write(u"pubspec.yaml"_s, pubspec);
        project.write(u"lib/home.dart"_s, homeText);
        // Opening Home is what gives tree() a current class to read.
        controller.installProject(project.load());
        controller.view().openClass(u"Home"_s);
    }

    const EditorState &state() const { return controller.state(); }
    QString home() const { return project.path(u"lib/home.dart"_s); }
    // Dereferences the lookup, so it is only valid once home.dart has been loaded.
    QString text() const { return *state().buffers.find(home()); }
    // Needs a current class: current() is dereferenced without a check.
    QString tree() const { return shape(*state().current()->root); }
    // Each recorded step is one entry; edits merged into a step count once.
    size_t entries() const { return controller.undoStack().undoList().size(); }

    TemporaryProject project;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    // Declared above controller, which is given its address, so the clipboard is built first and
    // destroyed last.
    platform::MemoryClipboard clipboard;
    // Services are given by name; those not listed keep EditorServices' defaults.
    EditorController controller{
        EditorServices{.timers = timers, .console = console, .clipboard = &clipboard}};
    QStringList messages;
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

struct TapCase
{
    const char *name;
    QString expression;
    /// The selected node; none selects nothing.
    std::optional<QString> selected;
    /// The tree after the tap inserts Icon(Icons.add), or empty when refused.
    QString tree;
    /// The node selected afterwards.
    QString selects;
};

void PrintTo(const TapCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaletteTap : public WidgetCommandsTest, public ::testing::WithParamInterface<TapCase>
{
};

TEST_P(PaletteTap, InsertsWhereATapShould)
{
    const TapCase &c = GetParam();
    load(c.expression);
    // A nullopt clears the selection, which is how IntoTheRootWithNothingSelected and
    // NowhereUnderAFullScaffold start.
    controller.select(c.selected);
    const QString before = text();

    const std::optional<QString> refusal =
        refusalOf([&] { controller.widgets().insertSmart(u"Icon(Icons.add)"_s); });

    // An empty expected tree marks a refusal: the refusal text, the unchanged text and the empty
    // history are checked instead of the tree.
    if (c.tree.isEmpty()) {
        EXPECT_EQ(refusal, nowhereText);
        EXPECT_EQ(text(), before);
        EXPECT_EQ(entries(), 0u);
        return;
    }
    EXPECT_EQ(tree(), c.tree);
    EXPECT_EQ(state().selectedId, c.selects);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(refusal, std::nullopt);
}

// Worked: with Text('a') of a Column selected, the icon goes after it at index 1 and becomes the
// selection; with the Text inside a Padding selected, it goes after the list item holding it, not
// into Padding; with nothing selected the root's open body slot takes it; a full Scaffold, or a
// Text that is a Center's child, leaves nowhere to insert.
const TapCase tapCases[] = {
    {"IntoTheSelectedColumn", u"Scaffold(body: Column(children: [Text('a')]))"_s, u"Home/body"_s,
     u"Scaffold(body: Column(children: [Text, Icon]))"_s, u"Home/body/children.1"_s},
    {"AfterTheSelectedText", u"Scaffold(body: Column(children: [Text('a'), Text('b')]))"_s,
     u"Home/body/children.0"_s, u"Scaffold(body: Column(children: [Text, Icon, Text]))"_s,
     u"Home/body/children.1"_s},
    {"AfterTheListItemAboveTheText",
     u"Scaffold(body: Column(children: [Padding(padding: EdgeInsets.zero, child: Text('a')), "
     u"Text('b')]))"_s,
     u"Home/body/children.0/child"_s,
     u"Scaffold(body: Column(children: [Padding(child: Text), Icon, Text]))"_s,
     u"Home/body/children.1"_s},
    {"IntoTheRootWithNothingSelected", u"Scaffold()"_s, std::nullopt, u"Scaffold(body: Icon)"_s,
     u"Home/body"_s},
    {"NowhereUnderAFullScaffold", u"Scaffold(body: Text('a'))"_s, std::nullopt, {}, {}},
    {"NowhereInALeafOutsideLists",
     u"Scaffold(body: Center(child: Text('a')))"_s,
     u"Home/body/child"_s,
     {},
     {}},
};
INSTANTIATE_TEST_SUITE_P(Smart, PaletteTap, ::testing::ValuesIn(tapCases),
                         [](const auto &test) { return std::string(test.param.name); });

struct SiblingCase
{
    const char *name;
    QString selected;
    int delta;
    /// The labels of the texts after the move.
    QString order;
};

void PrintTo(const SiblingCase &c, std::ostream *os)
{
    *os << c.name;
}

class MoveSibling : public WidgetCommandsTest, public ::testing::WithParamInterface<SiblingCase>
{
};

TEST_P(MoveSibling, MovesOnePlaceWithinTheList)
{
    const SiblingCase &c = GetParam();
    load(u"Scaffold(body: Column(children: [Text('a'), Text('b'), Text('c')]))"_s);
    controller.select(c.selected);

    controller.widgets().moveSibling(c.delta);

    QString order;
    // Each child is Text('x'); its first positional argument's source is "'x'", and mid(1, 1)
    // takes the letter between the quotes, so the three children give a string such as "abc".
    for (const TeskNode &child : state().current()->root->find(u"Home/body")->children()) {
        order += child.prop(u"#0")->source().mid(1, 1);
    }
    EXPECT_EQ(order, c.order);
    // An order left as "abc" must also leave no undo entry.
    EXPECT_EQ(entries(), c.order == u"abc"_s ? 0u : 1u) << "a move that changes nothing";
}

// Worked: children.1 with delta 1 swaps with children.2, giving "acb"; the first cannot go up, the
// last cannot go down, and Home/body is in no list, so those leave "abc".
const SiblingCase siblingCases[] = {
    {"FirstDoesNotMoveUp", u"Home/body/children.0"_s, -1, u"abc"_s},
    {"LastDoesNotMoveDown", u"Home/body/children.2"_s, 1, u"abc"_s},
    {"SecondToLastBecomesLast", u"Home/body/children.1"_s, 1, u"acb"_s},
    {"MiddleMovesUp", u"Home/body/children.1"_s, -1, u"bac"_s},
    {"FirstMovesDown", u"Home/body/children.0"_s, 1, u"bac"_s},
    {"NotInAList", u"Home/body"_s, 1, u"abc"_s},
};
INSTANTIATE_TEST_SUITE_P(Commands, MoveSibling, ::testing::ValuesIn(siblingCases),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(WidgetCommandsTest, InsertAndMoveAtATarget)
{
    load(u"Scaffold(body: Column(children: [Text('a'), Center()]))"_s);

    // Index 0 puts Divider before Text('a'), and the new node becomes the selection under its own
    // id.
    EXPECT_TRUE(controller.widgets().insertAt({u"Home/body"_s, u"children"_s, 0}, u"Divider()"_s));
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Divider, Text, Center]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body/children.0"_s);

    // The Text at children.1 moves into Center's empty child slot; once it leaves the list Center
    // shifts from children.2 to children.1, so the moved node's id becomes children.1/child.
    EXPECT_TRUE(controller.widgets().moveTo(u"Home/body/children.1"_s,
                                            {u"Home/body/children.2"_s, u"child"_s, std::nullopt}));
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Divider, Center(child: Text)]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body/children.1/child"_s);
    EXPECT_EQ(entries(), 2u);

    // Onto its own place: nothing changes, the node is selected, no history entry.
    controller.select(u"Home/body"_s);
    // Index 1 in its own list is the gap just after children.0, so the order would stay the same.
    EXPECT_TRUE(
        controller.widgets().moveTo(u"Home/body/children.0"_s, {u"Home/body"_s, u"children"_s, 1}));
    EXPECT_EQ(state().selectedId, u"Home/body/children.0"_s);
    EXPECT_EQ(entries(), 2u);

    // Refusals keep the project as it was and say why.
    const QString before = text();
    EXPECT_EQ(refusalOf([&] {
                  // The target, Home/body/children.1, lies inside Home/body itself.
                  controller.widgets().moveTo(u"Home/body"_s,
                                              {u"Home/body/children.1"_s, u"child"_s, {}});
              }),
              u"Não é possível mover um widget para dentro dele mesmo."_s);
    EXPECT_EQ(refusalOf([&] {
                  // Center now holds the Text moved above, so its child slot is full.
                  controller.widgets().insertAt({u"Home/body/children.1"_s, u"child"_s, {}},
                                                u"Text('x')"_s);
              }),
              u"O slot \"child\" de Center já está ocupado."_s);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(WidgetCommandsTest, AnInsertThatBreaksTheCodeIsCancelledAndNamed)
{
    load(u"Scaffold(body: Column(children: [Text('a')]))"_s);
    const QString before = text();

    EXPECT_EQ(
        refusalOf([&] {
            // The trailing "(" makes the text invalid once written in; this refusal comes after
            // the edit is tried, unlike the unwrap refusals below, and leaves a console line
            // naming the action and the file.
            controller.widgets().insertAt({u"Home/body"_s, u"children"_s, {}}, u"Text('b', )("_s);
        }),
        u"Edição cancelada: ela geraria código inválido"_s);

    EXPECT_EQ(text(), before);
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().back().text().contains(u": Inserir widget — home.dart:"_s))
        << console.lines().back().text().toStdString();
}

TEST_F(WidgetCommandsTest, CopyCutAndPaste)
{
    load(u"Scaffold(body: Column(children: [Text('a'), Icon(Icons.star)]))"_s);

    // Nothing copied yet and an empty clipboard: nothing to paste.
    runTask(controller.widgets().paste());
    // Both the copied source and the clipboard are empty here, so paste inserts nothing and
    // reports nothing.
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(messages.isEmpty());

    controller.select(u"Home/body/children.1"_s);
    // Copy writes the node's source both to the commands' own store and to the system clipboard.
    controller.widgets().copySelected();
    EXPECT_EQ(controller.widgets().clipboardSource(), u"Icon(Icons.star)"_s);
    EXPECT_EQ(clipboard.text(), u"Icon(Icons.star)"_s);
    EXPECT_EQ(entries(), 0u) << "a copy changes nothing";

    // The system clipboard's text wins over the copied source.
    clipboard.setText(u"  Divider()\n"_s);
    controller.select(u"Home/body/children.0"_s);
    // The surrounding blanks are tolerated: Divider() goes in after the selected Text, at index 1,
    // and is selected.
    runTask(controller.widgets().paste());
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Divider, Icon]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body/children.1"_s);

    // An emptied clipboard, or one of blanks, falls back to the copied source.
    for (const QString &empty : {QString(), u" \n\t"_s}) {
        // Worked: after the Divider paste the selection is children.1, so the first fallback Icon
        // lands at 2 and the second at 3; with the Divider that makes three entries.
        clipboard.setText(empty);
        runTask(controller.widgets().paste());
    }
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Divider, Icon, Icon, Icon]))"_s);
    EXPECT_EQ(entries(), 3u);

    // Text that is not an expression.
    clipboard.setText(u"Text('unclosed'"_s);
    // The unclosed call leaves the text and the three entries as they were.
    const QString before = text();
    EXPECT_EQ(refusalOf([&] { runTask(controller.widgets().paste()); }), pasteText);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(entries(), 3u);

    // Cut keeps the source and removes the node.
    controller.select(u"Home/body/children.0"_s);
    // Cutting children.0 removes the Text and selects the parent Column; one more entry makes
    // four.
    controller.widgets().copySelected(true);
    EXPECT_EQ(controller.widgets().clipboardSource(), u"Text('a')"_s);
    EXPECT_EQ(clipboard.text(), u"Text('a')"_s);
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Divider, Icon, Icon, Icon]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body"_s);
    EXPECT_EQ(entries(), 4u);

    // The copied source outlives the project.
    controller.installProject(project.load());
    EXPECT_EQ(controller.widgets().clipboardSource(), u"Text('a')"_s);
}

TEST_F(WidgetCommandsTest, RemovingTakesTheGestureWrapperAlong)
{
    load(u"Scaffold(body: Column(children: [InkWell(onTap: () {}, child: Text('a')), "
         u"Text('b')]))"_s);

    controller.select(u"Home/body/children.0"_s);
    // The InkWell wrapper is not itself selected: selecting its id lands on its child, and
    // removing that child takes the InkWell with it.
    ASSERT_EQ(state().selectedId, u"Home/body/children.0/child"_s)
        << "selecting the wrapper selects its child";
    controller.widgets().removeSelected();

    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body"_s);
    EXPECT_EQ(entries(), 1u);

    // The root stays.
    controller.select(u"Home"_s);
    // The page root is refused with rootText, and no entry is added.
    EXPECT_EQ(refusalOf([&] { controller.widgets().removeSelected(); }), rootText);
    EXPECT_EQ(entries(), 1u);

    // Nothing selected: nothing happens.
    controller.select(std::nullopt);
    // With no selection each of these five returns with neither a refusal nor an entry.
    controller.widgets().removeSelected();
    controller.widgets().duplicateSelected();
    controller.widgets().wrapSelected(u"Padding"_s);
    controller.widgets().unwrapSelected();
    controller.widgets().copySelected(true);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WidgetCommandsTest, DuplicateWrapAndUnwrap)
{
    load(u"Scaffold(body: Column(children: [Text('a')]))"_s);

    controller.select(u"Home/body/children.0"_s);
    // The duplicate is placed right after the original, at index 1, and becomes the selection.
    controller.widgets().duplicateSelected();
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Text]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body/children.1"_s);

    // The wrapper takes the Text's place, so the selected id stays children.1 and now names the
    // Padding.
    controller.widgets().wrapSelected(u"Padding"_s);
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Padding(child: Text)]))"_s);
    EXPECT_EQ(state().selectedId, u"Home/body/children.1"_s);
    const TeskNode *wrapper = state().selected();
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(wrapper->prop(u"padding"), nullptr) << "the wrapper's default arguments apply";
    EXPECT_TRUE(wrapper->prop(u"padding")->source().endsWith(u"EdgeInsets.all(8)"_s));

    // Unwrapping the Padding brings back the duplicated Text; duplicate, wrap and unwrap make
    // three entries.
    controller.widgets().unwrapSelected();
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Text]))"_s);
    EXPECT_EQ(entries(), 3u);

    // Refusals of the operations reach the user unchanged.
    controller.select(u"Home/body"_s);
    // Home/body is the Column, which sits in the Scaffold's body slot, not in a list.
    EXPECT_EQ(refusalOf([&] { controller.widgets().duplicateSelected(); }),
              u"Só é possível duplicar widgets que estão numa lista (children)."_s);
    controller.select(u"Home/body/children.0"_s);
    EXPECT_EQ(refusalOf([&] { controller.widgets().unwrapSelected(); }),
              u"Text não tem filhos para desembrulhar."_s);
    EXPECT_EQ(entries(), 3u);

    // Undo takes the three steps back one by one.
    controller.undo();
    // One undo reverses only the unwrap, bringing back the Padding.
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [Text, Padding(child: Text)]))"_s);
}

struct UnwrapCase
{
    const char *name;
    QString body;
    QString message;
};

void PrintTo(const UnwrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnwrapListElement : public WidgetCommandsTest,
                          public ::testing::WithParamInterface<UnwrapCase>
{
};

// The only child of the unwrapped node is an if, a for or a spread: outside a list it would
// not parse, so the command refuses before it edits, and says why.
TEST_P(UnwrapListElement, IsRefusedOutsideAList)
{
    const UnwrapCase &c = GetParam();
    load(u"Scaffold(body: "_s + c.body + u')');
    const QString before = text();
    // Each body is a Column or ListView whose only child is a list element, and it sits in the
    // body slot, where that element could not stand alone.
    controller.select(u"Home/body"_s);

    EXPECT_EQ(refusalOf([&] { controller.widgets().unwrapSelected(); }), c.message);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(console.lines().isEmpty()) << "refused before the edit, not cancelled after";
}

// Every message names the unwrapped type and the kind of element, "if", "for" or "..."; a spread
// of a mapped list counts as a spread.
const UnwrapCase unwrapCases[] = {
    {"If", u"Column(children: [if (ok) Text('a')])"_s,
     u"Não é possível desembrulhar Column: seu único filho é um \"if\" de lista, que só pode "
     u"ficar dentro de uma lista (children)."_s},
    {"For", u"ListView(children: [for (final s in items) Text(s)])"_s,
     u"Não é possível desembrulhar ListView: seu único filho é um \"for\" de lista, que só "
     u"pode ficar dentro de uma lista (children)."_s},
    {"Spread", u"Column(children: [...tiles])"_s,
     u"Não é possível desembrulhar Column: seu único filho é um \"...\" de lista, que só pode "
     u"ficar dentro de uma lista (children)."_s},
    {"SpreadOfAMap", u"Column(children: [...items.map((s) => Text(s))])"_s,
     u"Não é possível desembrulhar Column: seu único filho é um \"...\" de lista, que só pode "
     u"ficar dentro de uma lista (children)."_s},
};
INSTANTIATE_TEST_SUITE_P(Commands, UnwrapListElement, ::testing::ValuesIn(unwrapCases),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(WidgetCommandsTest, UnwrappingAListElementIntoAListWorks)
{
    load(u"Scaffold(body: Column(children: [Column(children: [if (ok) Text('a')]), "
         u"Divider()]))"_s);
    // The inner Column is itself a list item, so its if element can take its place in the outer
    // list.
    controller.select(u"Home/body/children.0"_s);

    controller.widgets().unwrapSelected();

    // The if element appears as a node named if, with its then slot holding the Text.
    EXPECT_EQ(tree(), u"Scaffold(body: Column(children: [if(then: Text), Divider]))"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WidgetCommandsTest, SelectParentClimbsToTheRootAndThenClears)
{
    load(u"Scaffold(body: Column(children: [GestureDetector(onTap: () {}, "
         u"child: Text('a'))]))"_s);
    controller.select(u"Home/body/children.0/child"_s);

    // From the Text inside GestureDetector the parent reached is the Column, not the detector at
    // children.0; from Home the next step clears the selection, and with none a further call keeps
    // none and adds no entry.
    controller.widgets().selectParent();
    EXPECT_EQ(state().selectedId, u"Home/body"_s) << "the event wrapper is climbed over";
    controller.widgets().selectParent();
    EXPECT_EQ(state().selectedId, u"Home"_s);
    controller.widgets().selectParent();
    EXPECT_EQ(state().selectedId, std::nullopt);
    controller.widgets().selectParent();
    EXPECT_EQ(state().selectedId, std::nullopt);
    EXPECT_EQ(entries(), 0u);
}

TEST_F(WidgetCommandsTest, PropertiesMergeAndColoursImportTheirFile)
{
    load(u"Scaffold(body: Container(width: 10))"_s);

    // Worked: 20 then 30 on the width of one node, 500 ms apart, merge into one entry.
    controller.widgets().setProp(u"Home/body"_s, u"width"_s, u"20"_s);
    timers.advance(milliseconds(500));
    controller.widgets().setProp(u"Home/body"_s, u"width"_s, u"30"_s);
    EXPECT_EQ(entries(), 1u) << "one property of one node, quickly: one step";
    EXPECT_EQ(state().selected()->prop(u"width")->source(), u"30"_s);

    controller.widgets().setProp(u"Home/body"_s, u"height"_s, u"5"_s);
    EXPECT_EQ(entries(), 2u) << "another property is another step";

    // Removing a property never imports, even a colour; it merges with the quick change of
    // the same property before it.
    controller.widgets().setProp(u"Home/body"_s, u"height"_s, std::nullopt);
    timers.advance(milliseconds(2000));
    controller.widgets().setProp(u"Home/body"_s, u"color"_s, std::nullopt);
    EXPECT_EQ(state().selected()->prop(u"height"), nullptr);
    EXPECT_FALSE(text().contains(u"app_colors"_s));
    EXPECT_EQ(entries(), 2u) << "clearing a property the node lacks records nothing";

    timers.advance(milliseconds(2000));
    // Worked: the colour value gives entry 3 and the import of theme/app_colors.dart entry 4, so
    // one undo removes only the import and leaves the colour in place.
    controller.widgets().setProp(u"Home/body"_s, u"color"_s, u"AppColors.primary"_s);
    EXPECT_EQ(text().count(u"import 'theme/app_colors.dart';"_s), 1);
    EXPECT_EQ(entries(), 4u) << "the import is a step of its own";
    controller.undo();
    EXPECT_FALSE(text().contains(u"app_colors"_s));
    EXPECT_EQ(state().selected()->prop(u"color")->source(), u"AppColors.primary"_s);
    controller.redo();

    timers.advance(milliseconds(2000));
    // Another AppColors value finds the import already there: only the value change is recorded,
    // making 5 entries.
    controller.widgets().setProp(u"Home/body"_s, u"color"_s, u"AppColors.accent"_s);
    EXPECT_EQ(text().count(u"app_colors.dart"_s), 1);
    EXPECT_EQ(entries(), 5u) << "an import already there adds no step";

    // The same value again changes nothing and records nothing.
    timers.advance(milliseconds(2000));
    controller.widgets().setProp(u"Home/body"_s, u"color"_s, u"AppColors.accent"_s);
    EXPECT_EQ(entries(), 5u);
}

TEST_F(WidgetCommandsTest, IconsSwapTheirKindWithTheFamily)
{
    // This pubspec lists font_awesome_flutter as a dependency, which is what hasFontAwesome
    // reports as true.
    const QString pubspec =
        u"name: demo\ndependencies:\n  flutter:\n    sdk: flutter\n  font_awesome_flutter: any\n"_s;
    load(u"Scaffold(body: const Icon(Icons.star, size: 20))"_s, pubspec);
    EXPECT_TRUE(controller.widgets().hasFontAwesome());
    const QString id = u"Home/body"_s;

    // A FontAwesomeIcons name turns the Icon into FaIcon, keeps its other arguments such as size,
    // and adds the package import.
    controller.widgets().setIcon(id, u"FontAwesomeIcons.house"_s);
    const TeskNode *icon = state().currentFile()->findNode(id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->type(), u"FaIcon"_s);
    EXPECT_EQ(icon->prop(u"#0")->source(), u"FontAwesomeIcons.house"_s);
    EXPECT_EQ(icon->prop(u"size")->source(), u"20"_s);
    EXPECT_EQ(text().count(faImport), 1);

    controller.widgets().setIcon(id, u"FontAwesomeIcons.star"_s);
    icon = state().currentFile()->findNode(id);
    EXPECT_EQ(icon->type(), u"FaIcon"_s);
    EXPECT_EQ(icon->prop(u"#0")->source(), u"FontAwesomeIcons.star"_s);
    EXPECT_EQ(text().count(faImport), 1) << "the import is added once";

    // Back to an Icons name the type returns to Icon; the import stays in the file.
    controller.widgets().setIcon(id, u"Icons.home"_s);
    icon = state().currentFile()->findNode(id);
    EXPECT_EQ(icon->type(), u"Icon"_s);
    EXPECT_EQ(icon->prop(u"#0")->source(), u"Icons.home"_s);
    EXPECT_EQ(icon->prop(u"size")->source(), u"20"_s);
    EXPECT_EQ(text().count(faImport), 1) << "switching back leaves the import";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    const size_t before = entries();
    // An id with no node changes nothing and records nothing.
    controller.widgets().setIcon(u"Home/nothing"_s, u"Icons.add"_s);
    EXPECT_EQ(entries(), before);
}

TEST_F(WidgetCommandsTest, FontAwesomeNeedsTheDependency)
{
    load(u"Scaffold(body: Text('a'))"_s);
    EXPECT_FALSE(controller.widgets().hasFontAwesome());
    // A fresh temporary project, to which this test writes nothing, also reports no dependency.
    controller.installProject(TemporaryProject().load());
    EXPECT_FALSE(controller.widgets().hasFontAwesome());
}

TEST_F(WidgetCommandsTest, ConditionsAreRewrittenAsTyped)
{
    load(u"Scaffold(body: Column(children: [if (ok) Text('a'), done ? Text('b') : Text('c')]))"_s);
    const QString ifId = u"Home/body/children.0"_s;
    const QString choiceId = u"Home/body/children.1"_s;

    // A blank condition is written as true; the surrounding spaces of a typed one are trimmed.
    controller.widgets().setNodeCondition(ifId, u"  "_s);
    EXPECT_TRUE(text().contains(u"if (true)"_s));
    EXPECT_EQ(state().selectedId, ifId);
    timers.advance(milliseconds(500));
    controller.widgets().setNodeCondition(ifId, u" items.isEmpty "_s);
    EXPECT_TRUE(text().contains(u"if (items.isEmpty)"_s));
    EXPECT_EQ(entries(), 1u) << "two quick changes of one condition are one step";

    controller.widgets().setNodeCondition(ifId, u"items.isEmpty"_s);
    EXPECT_EQ(entries(), 1u) << "the condition already there records nothing";

    timers.advance(milliseconds(2000));
    // The ternary's condition is rewritten in place: "done ?" becomes "!done ?".
    controller.widgets().setNodeCondition(choiceId, u"!done"_s);
    EXPECT_TRUE(text().contains(u"!done ? "_s));
    EXPECT_EQ(entries(), 2u);

    // A node without a condition, or none at all: nothing.
    controller.widgets().setNodeCondition(u"Home/body"_s, u"x"_s);
    controller.widgets().setNodeCondition(u"Home/nowhere"_s, u"x"_s);
    EXPECT_EQ(entries(), 2u);

    // The two undos take back the choice and the merged if step, back to "if (ok)".
    controller.undo();
    controller.undo();
    EXPECT_TRUE(text().contains(u"if (ok)"_s));
}

// One animation entry with two effects; effect 1, MoveEffect, has only a duration argument,
// 300.0.ms, which the test changes.
const QString animatedPage = uR"(import 'package:flutter/material.dart';

class Home extends StatefulWidget {
  const Home({super.key});

  @override
  State<Home> createState() => _HomeState();
}

class _HomeState extends State<Home> {
  final animationsMap = <String, AnimationInfo>{
    'textOnPageLoadAnimation': AnimationInfo(
      trigger: AnimationTrigger.onPageLoad,
      effectsBuilder: () => [
        FadeEffect(duration: 600.0.ms, begin: 0.0),
        MoveEffect(duration: 300.0.ms),
      ],
    ),
  };

  @override
  Widget build(BuildContext context) {
    return Scaffold(body: Text('a'));
  }
}
)"_s;

TEST_F(WidgetCommandsTest, AnimationArgumentsChangeInPlace)
{
    loadText(animatedPage);
    controller.select(u"Home/body"_s);
    const AnimationMap animations = controller.widgets().currentAnimations();
    ASSERT_EQ(animations.entries.size(), 1u);
    EXPECT_EQ(animations.entries[0].key, u"textOnPageLoadAnimation"_s);
    ASSERT_EQ(animations.entries[0].effects.size(), 2u);

    const QString key = u"textOnPageLoadAnimation"_s;
    // Two changes of the same argument 300 ms apart merge under the key "anim:" plus entry key,
    // effect index and argument name.
    controller.widgets().setAnimationArg(key, 1, u"duration"_s, u"450.0.ms"_s);
    timers.advance(milliseconds(300));
    controller.widgets().setAnimationArg(key, 1, u"duration"_s, u"500.0.ms"_s);
    EXPECT_EQ(
        controller.widgets().currentAnimations().entries[0].effects[1].arg(u"duration")->source,
        u"500.0.ms"_s);
    EXPECT_EQ(
        controller.widgets().currentAnimations().entries[0].effects[0].arg(u"duration")->source,
        u"600.0.ms"_s);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey,
              u"anim:textOnPageLoadAnimation:1:duration"_s);
    EXPECT_EQ(state().selectedId, u"Home/body"_s) << "the selection stays";

    // An entry, effect or argument that does not exist changes nothing.
    controller.widgets().setAnimationArg(u"other"_s, 0, u"duration"_s, u"1.0.ms"_s);
    // Effect index 2 is past the two effects, and MoveEffect has no begin argument to change.
    controller.widgets().setAnimationArg(key, 2, u"duration"_s, u"1.0.ms"_s);
    controller.widgets().setAnimationArg(key, 1, u"begin"_s, u"0.5"_s);
    EXPECT_EQ(entries(), 1u);

    // The merged step undoes to the value before both changes, 300.0.ms.
    controller.undo();
    EXPECT_EQ(
        controller.widgets().currentAnimations().entries[0].effects[1].arg(u"duration")->source,
        u"300.0.ms"_s);
}

TEST_F(WidgetCommandsTest, AnEditInOneClassOfAFileReadsAsTheWholeFile)
{
    // An edit reads again only the declarations it changed; the parse it gives, and those that
    // undo and redo give, are those of the whole text.
    const auto stateless = [](const QString &name, const QString &expression) -> QString {
        return u"\nclass "_s + name + u" extends StatelessWidget {\n  const "_s + name +
               u"({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"
               u"    return "_s +
               expression + u";\n  }\n}\n"_s;
    };
    // Three classes in one file: Home uses Middle, whose state builds a Text, and Tail follows;
    // the edit below touches only Middle's declaration.
    loadText(u"import 'package:flutter/material.dart';\n"_s +
             stateless(u"Home"_s, u"Scaffold(body: Middle())"_s) +
             u"\nclass Middle extends StatefulWidget {\n  const Middle({super.key});\n\n"
             u"  @override\n  State<Middle> createState() => _MiddleState();\n}\n\n"
             u"class _MiddleState extends State<Middle> {\n  @override\n"
             u"  Widget build(BuildContext context) {\n    return Text('Meio');\n  }\n}\n"_s +
             stateless(u"Tail"_s, u"Column(children: [Text('Fim')])"_s));
    const QString original = text();
    const auto homeTree = state().classes().find(u"Home"_s);
    ASSERT_TRUE(homeTree);
    // The raw pointer to Home's root is compared after the edit to show that Home's tree was kept
    // and not parsed again.
    const TeskNode *homeRoot = (*homeTree)->root.get();
    controller.view().openClass(u"Middle"_s);
    // asRead is the parse the editor keeps; asWhole parses the current text from scratch with the
    // same widget names, and the two must describe alike after the edit, the undo and the redo.
    const auto asRead = [this] {
        return describeParse(**state().parsed.find(home()));
    };
    const auto asWhole = [this] {
        return describeParse(*parseDartFile(home(), text(), state().widgetNames));
    };

    // #0 is the Text's first positional argument.
    controller.widgets().setProp(u"Middle"_s, u"#0"_s, u"'No meio de tudo'"_s);
    EXPECT_TRUE(text().contains(u"return Text('No meio de tudo');"_s));
    EXPECT_EQ(asRead(), asWhole());
    EXPECT_EQ((*state().classes().find(u"Home"_s))->root.get(), homeRoot)
        << "the class before the edit keeps its tree";
    EXPECT_EQ(state().current()->name, u"Middle"_s);
    EXPECT_EQ(state().current()->root->source(), u"Text('No meio de tudo')"_s);
    EXPECT_EQ((*state().classes().find(u"Tail"_s))->root->source(),
              u"Column(children: [Text('Fim')])"_s);

    controller.undo();
    EXPECT_EQ(text(), original);
    EXPECT_EQ(asRead(), asWhole());
    EXPECT_EQ(state().current()->root->source(), u"Text('Meio')"_s);

    controller.redo();
    EXPECT_TRUE(text().contains(u"return Text('No meio de tudo');"_s));
    EXPECT_EQ(asRead(), asWhole());
    EXPECT_EQ((*state().classes().find(u"Tail"_s))->root->source(),
              u"Column(children: [Text('Fim')])"_s);
}

TEST_F(WidgetCommandsTest, WithoutAClassNothingHappens)
{
    // No project is installed, so there is no class: every query is empty and every command does
    // nothing, except insertSmart, which refuses.
    EXPECT_TRUE(controller.widgets().currentAnimations().empty());
    EXPECT_EQ(controller.widgets().smartTarget(), std::nullopt);
    EXPECT_EQ(refusalOf([&] { controller.widgets().insertSmart(u"Text('a')"_s); }), nowhereText);
    controller.widgets().setAnimationArg(u"k"_s, 0, u"duration"_s, u"1.0.ms"_s);
    controller.widgets().setNodeCondition(u"Home/body"_s, u"x"_s);
    controller.widgets().setIcon(u"Home/body"_s, u"FontAwesomeIcons.house"_s);
    controller.widgets().selectParent();
    controller.widgets().moveSibling(1);
    EXPECT_EQ(entries(), 0u);
}

} // namespace
