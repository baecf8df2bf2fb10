// One user action reaches the listeners as one change: every command publishes its final state
// once, and no published state selects a node that does not exist.

#include "core/actions/flow_reader.h"
#include "core/actions/shortcuts.h"
#include "core/actions/widget_events.h"
#include "core/console/console_model.h"
#include "core/editor/app_state_commands.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/page_commands.h"
#include "core/editor/theme_commands.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "platform/manual_timer_source.h"
#include "support/qt_print.h"
#include "temporary_project.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace editor_publication_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// The entry file imports the home page and shows HomePage; every occurrence of the material import
// with its blank line is removed from widgetSource's text, so the import written at the top is not
// repeated.
const QString mainText = u"import 'package:flutter/material.dart';\n"
                         u"import 'pages/home_page.dart';\n\n"
                         u"void main() {\n  runApp(const App());\n}\n\n"_s +
                         widgetSource(u"App"_s, u"MaterialApp(home: HomePage())"_s)
                             .remove(u"import 'package:flutter/material.dart';\n\n"_s);
// Holds one node of each type the cases pick: the Column for insertion, the Padding for
// unwrapping, the Icon for removal, wrapping and duplication, and Text('a') as the first Text
// found depth first, ahead of the Text('b') inside the Padding.
const QString homeBody =
    u"Column(children: [Text('a'), Padding(padding: EdgeInsets.all(8), child: Text('b')), "
    u"Icon(Icons.add)])"_s;

// The first node of `type` in `node`'s tree, depth first.
const TeskNode *firstOfType(const TeskNode &node, const QString &type)
{
    // The node is tested before its children, so a search for the root's own type returns the
    // root.
    if (node.type() == type) {
        return &node;
    }
    // Slots and their nodes are walked in the order the node gives them, so the match is the first
    // one met in that order.
    for (const TeskSlot &slot : node.slots()) {
        for (const auto &child : slot.nodes) {
            if (const TeskNode *found = firstOfType(*child, type)) {
                return found;
            }
        }
    }
    // No match in this subtree; idOf turns a null from the root into an empty id.
    return nullptr;
}

// Declared ahead because the fixture's base class names Case, while Case's functions take the
// fixture by reference.
struct Case;

class Publications : public ::testing::TestWithParam<Case>
{
public:
    Publications()
    {
        // A fresh project for each case, so no command's edits reach another case.
        project.write(u"lib/main.dart"_s, mainText);
        project.write(u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, homeBody));
        project.write(u"lib/pages/about_page.dart"_s, pageSource(u"AboutPage"_s, u"Text('x')"_s));
        editor.installProject(project.load());
        // The class is opened before the listener is connected, so the opening is neither counted
        // nor checked for a stray selection.
        editor.view().openClass(u"HomePage"_s);
        // Runs on every published change, including those made by a case's setup: it counts the
        // publication and records a selected id that is neither a node nor a class of the current
        // file.
        QObject::connect(&editor, &NotifierBase::changed, [this] {
            ++publications;
            const EditorState &now = editor.state();
            const std::shared_ptr<const ParsedFile> file = now.currentFile();
            // No selection passes; a selected id passes only when the current file exists and
            // finds it as a node or, through findClass, as a class.
            const bool named =
                !now.selectedId ||
                (file && (file->findNode(*now.selectedId) || file->findClass(*now.selectedId)));
            if (!named) {
                strays.append(*now.selectedId);
            }
        });
    }

    // The id of the first node of `type` in the current class.
    QString idOf(const QString &type) const
    {
        // current() can be null, for example after the shown page is deleted, and a class can lack
        // a root; both give an empty id.
        const WidgetClassInfo *current = editor.state().current();
        const TeskNode *node =
            current && current->root ? firstOfType(*current->root, type) : nullptr;
        return node ? node->id() : QString();
    }
    void selectFirst(const QString &type) { editor.select(idOf(type)); }
    QString path(const QString &relative) const { return project.path(relative); }

    // Members are built in declaration order, so timers and console exist before the controller
    // that is given them.
    TemporaryProject project;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController editor{timers, console};
    // Reset to zero by the test after setup, so only the command's publications count.
    int publications = 0;
    // Not reset: a stray left by setup fails the test before the command runs.
    QStringList strays;
};

struct Case
{
    // Also names the test instance once the generator has replaced its other characters.
    const char *label;
    // Run before counting: the selection or state the command starts from.
    std::function<void(Publications &)> setup;
    // The one action whose publications are counted and checked.
    std::function<void(Publications &)> command;
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.label;
}

// A flow of one snackbar step; the text carries its own quotes, as a Dart string literal.
ActionFlow snackbarFlow()
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::snackbar, .text = u"'olá'"_s}));
    return flow;
}

auto selecting(const QString &type)
{
    // The type is captured by value, since the setup runs after selecting has returned.
    return [type](Publications &t) {
        t.selectFirst(type);
    };
}

// A setup that leaves the state as the fixture made it, with HomePage open.
const auto nothing = [](Publications &) {
};

const Case cases[] = {
    // The core.
    {"apply through setProp", nothing,
     [](Publications &t) {
         t.editor.widgets().setProp(t.idOf(u"Text"_s), u"textAlign"_s, u"TextAlign.center"_s);
     }},
    {"undo",
     [](Publications &t) { t.editor.widgets().setProp(t.idOf(u"Text"_s), u"maxLines"_s, u"2"_s); },
     [](Publications &t) {
         t.editor.undo();
     }},
    {"redo of a removal of the selected node",
     [](Publications &t) {
         // Removing, undoing and selecting the Icon again leaves a redo that removes the node
         // selected now; the state published by redo may not keep that node selected.
         t.selectFirst(u"Icon"_s);
         t.editor.widgets().removeSelected();
         t.editor.undo();
         t.selectFirst(u"Icon"_s);
     },
     [](Publications &t) {
         t.editor.redo();
     }},
    // Widgets.
    {"insertSmart", selecting(u"Column"_s),
     [](Publications &t) {
         t.editor.widgets().insertSmart(u"Text('novo')"_s);
     }},
    {"moveSibling", selecting(u"Text"_s),
     [](Publications &t) {
         t.editor.widgets().moveSibling(1);
     }},
    {"duplicateSelected", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.widgets().duplicateSelected();
     }},
    {"removeSelected", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.widgets().removeSelected();
     }},
    {"wrapSelected", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.widgets().wrapSelected(u"Center"_s);
     }},
    {"unwrapSelected", selecting(u"Padding"_s),
     [](Publications &t) {
         t.editor.widgets().unwrapSelected();
     }},
    {"cut", selecting(u"Icon"_s),
     [](Publications &t) {
         // Labelled cut: copySelected with true is the action this case counts.
         t.editor.widgets().copySelected(true);
     }},
    {"selectParent", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.widgets().selectParent();
     }},
    {"setIcon", nothing,
     [](Publications &t) {
         t.editor.widgets().setIcon(t.idOf(u"Icon"_s), u"Icons.home"_s);
     }},
    // Flows: a tap on a Text puts it in a gesture wrapper.
    {"setActionFlow", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.flows().setActionFlow(t.idOf(u"Icon"_s), ActionTrigger::tap, snackbarFlow());
     }},
    {"setShortcutFlow", nothing,
     [](Publications &t) {
         t.editor.flows().setShortcutFlow(KeyCombo(u"keyS"_s, true, false, false, false),
                                          snackbarFlow());
     }},
    // Pages.
    {"createPage", nothing,
     [](Publications &t) {
         t.editor.pages().createPage(u"Contato"_s);
     }},
    {"renamePage of the shown page", selecting(u"Icon"_s),
     [](Publications &t) {
         // The page on show is renamed while one of its nodes is selected; the published state
         // must still name only an existing node or none.
         t.editor.pages().renamePage(u"HomePage"_s, u"Inicio"_s);
     }},
    {"deletePage of the shown page", selecting(u"Icon"_s),
     [](Publications &t) {
         // Deleting the page on show leaves no current file, so the published state may keep no
         // selection at all.
         t.editor.pages().deletePage(u"HomePage"_s);
     }},
    {"setHomePage", nothing,
     [](Publications &t) {
         t.editor.pages().setHomePage(u"AboutPage"_s);
     }},
    // Theme and app state: a first colour and the app state create their files.
    {"themeAddColor", nothing,
     [](Publications &t) {
         t.editor.theme().themeAddColor(u"primaria"_s, 0xFF112233);
     }},
    {"enableAppState", nothing,
     [](Publications &t) {
         t.editor.appState().enableAppState();
     }},
    {"appStateAdd", [](Publications &t) { t.editor.appState().enableAppState(); },
     [](Publications &t) {
         // The setup enables app state first, so only the addition is counted.
         t.editor.appState().appStateAdd(u"contador"_s, u"int"_s, u"0"_s, false);
     }},
    // The view and the code.
    {"openClass", selecting(u"Icon"_s),
     [](Publications &t) {
         t.editor.view().openClass(u"AboutPage"_s);
     }},
    {"setView", nothing,
     [](Publications &t) {
         t.editor.view().setView(EditorView::code);
     }},
    {"setFileText that removes the selected node", selecting(u"Icon"_s),
     [](Publications &t) {
         // The new text has no Icon, so the selected node vanishes with this one change.
         t.editor.view().setFileText(t.path(u"lib/pages/home_page.dart"_s),
                                     pageSource(u"HomePage"_s, u"Column(children: [Text('a')])"_s));
     }},
    {"replaceSource of the selected node", selecting(u"Padding"_s),
     [](Publications &t) {
         t.editor.view().replaceSource(t.idOf(u"Padding"_s), u"Text('c')"_s);
     }},
};

TEST_P(Publications, EveryCommandPublishesOnceAndSelectsOnlyExistingNodes)
{
    const Case &c = GetParam();
    // Setup may publish any number of times, but a stray selection in it stops the case before the
    // command is judged.
    c.setup(*this);
    ASSERT_TRUE(strays.isEmpty()) << strays.join(u", "_s).toStdString();
    // The revision and selection before the command only feed the failure message.
    const int revision = editor.state().revision;
    const QString selected = editor.state().selectedId.value_or(QString());
    publications = 0;

    c.command(*this);

    // Zero means the command published nothing; two or more means an intermediate state reached
    // the listeners.
    EXPECT_EQ(publications, 1) << "revision " << revision << " -> " << editor.state().revision
                               << ", selection " << selected.toStdString() << " -> "
                               << editor.state().selectedId.value_or(QString()).toStdString();
    EXPECT_TRUE(strays.isEmpty()) << strays.join(u", "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, Publications, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             QString name = QString::fromUtf8(info.param.label);
                             // Every character that is not an ASCII letter or digit becomes an
                             // underscore, as gtest names require: "redo of a removal of the
                             // selected node" becomes redo_of_a_removal_of_the_selected_node.
                             name.replace(QRegularExpression(u"[^A-Za-z0-9]"_s), u"_"_s);
                             return name.toStdString();
                         });

} // namespace

} // namespace editor_publication_test
