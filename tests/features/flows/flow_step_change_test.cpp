// Changes one step of a flow through the flow editor's own widgets (a switch clicked, a field
// typed into) and saves it: the file may change only where that step stands, besides the lines a
// flow may need around it (imports, `async`, the redraw protocol). A small page shows it exactly;
// the FlutterFlow exports below $PAVLUNE_DART_CORPUS show it for one step of every flow that the
// action panels list.

#include "features/flows/action_panels.h"
#include "features/flows/flow_editor.h"

#include "core/actions/widget_events.h"
#include "core/editor/editor_state.h"
#include "core/editor/flow_commands.h"
#include "core/editor/view_commands.h"
#include "core/model/tesk_node.h"
#include "support/corpus.h"
#include "support/editor_widget_fixture.h"
#include "ui/widgets/synced_text_field.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace pavlune::flows::flow_step_change_test {
namespace {

using namespace Qt::StringLiterals;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

/// Every action block of `nodes`, through branches and timer bodies, in writing order.
void actionsOf(const core::FlowNodes &nodes, std::vector<core::FlowAction *> &out)
{
    for (const core::FlowNodePtr &node : nodes) {
        if (auto *action = node->as<core::FlowAction>()) {
            out.push_back(action);
        } else if (auto *condition = node->as<core::FlowCondition>()) {
            actionsOf(condition->thenNodes, out);
            actionsOf(condition->elseNodes, out);
        } else if (auto *periodic = node->as<core::FlowPeriodic>()) {
            actionsOf(periodic->body, out);
        }
    }
}

/// Changes the first step whose form has a switch or a text field, as a user does: clicks the
/// switch, or types at the end of the field (a statement on a new line in a code field).
/// Returns the places in its file where the step may stand; none when no step has such a form.
std::optional<QStringList> changeOneStep(FlowEditor &flowEditor)
{
    std::vector<core::FlowAction *> actions;
    actionsOf(flowEditor.entry()->flow->nodes, actions);
    for (core::FlowAction *action : actions) {
        if (!action->source) {
            continue;
        }
        flowEditor.selectBlock(action);
        settle();
        QWidget *form = flowEditor.properties();
        if (!form) {
            continue;
        }
        // The step's place: the statement as it stands in its file. An arrow callback's one
        // step is its whole body (a second statement makes it a block), and a callback given as
        // another expression (a method's name) reads as "() => " + it + "()", which the file
        // does not hold: there the place is that expression.
        QStringList places{action->source->raw};
        if (const std::optional<core::FlowSource> &closure = flowEditor.entry()->flow->source;
            closure && !closure->arrow.isEmpty()) {
            places << closure->text;
            const QString made = u"() => "_s;
            if (closure->text.startsWith(made) && closure->text.endsWith(u"()"_s)) {
                places << closure->text.mid(made.size(), closure->text.size() - made.size() - 2);
            }
        }
        if (auto *check = form->findChild<QCheckBox *>()) {
            check->click();
            settle();
            return places;
        }
        for (ui::SyncedTextField *field : form->findChildren<ui::SyncedTextField *>()) {
            if (auto *line = qobject_cast<QLineEdit *>(field->editor())) {
                line->setFocus();
                line->end(false);
                QTest::keyClicks(line, u"x"_s);
            } else if (auto *lines = qobject_cast<QPlainTextEdit *>(field->editor())) {
                lines->setFocus();
                lines->moveCursor(QTextCursor::End);
                QTest::keyClick(lines, Qt::Key_Return);
                QTest::keyClicks(lines, u"print('x');"_s);
            } else {
                continue;
            }
            settle();
            return places;
        }
    }
    return std::nullopt;
}

/// True when `after` differs from `before` only inside one place where `step` stands.
bool changedOnlyAt(const QString &before, const QString &after, const QString &step)
{
    if (step.isEmpty()) {
        return false;
    }
    for (qsizetype at = before.indexOf(step); at >= 0; at = before.indexOf(step, at + 1)) {
        const QString head = before.left(at);
        const QString tail = before.mid(at + step.size());
        if (after.size() >= head.size() + tail.size() && after.startsWith(head) &&
            after.endsWith(tail)) {
            return true;
        }
    }
    return false;
}

/// The text without what a changed flow may add or drop around its step: import lines, the
/// `async` of its closure and the lines of the redraw protocol.
QString withoutFlowFrame(QString text)
{
    static const QRegularExpression frameLines(
        u"^[ \\t]*(import .*|.*_shouldSetState.*|.*safeSetState.*)\\n"_s,
        QRegularExpression::MultilineOption);
    static const QRegularExpression async(u"\\basync\\s+"_s);
    return text.remove(frameLines).remove(async);
}

class FlowStepChangeTest : public testing::EditorWidgetTest
{
};

TEST_F(FlowStepChangeTest, OneChangedStepChangesOnlyItsOwnText)
{
    const QString flow =
        u"ElevatedButton(onPressed: () async {\n"
        "      // Vai aos detalhes.\n"
        "      context.pushNamed(DetalhesWidget.routeName);\n"
        "      ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Oi')));\n"
        "    }, child: Text('Ir'))"_s;
    struct Case
    {
        const char *name;
        int block;
        QString step;
        QString written;
    };
    for (const Case &c : {
             Case{"switch of a navigate step", 0, u"context.pushNamed(DetalhesWidget.routeName);"_s,
                  u"context.goNamed(DetalhesWidget.routeName);"_s},
             Case{"message of a snack bar", 1,
                  u"ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Oi')));"_s,
                  u"Oi!"_s},
         }) {
        SCOPED_TRACE(c.name);
        openPage(testing::pageClassSource(u"HomePage"_s, flow));
        const QString before = pageText();
        const QString id = u"HomePage"_s;
        editor.select(id);
        ActionsPanel panel(editor, id);
        std::vector<FlowEntryPtr> entries = panel.entries();
        ASSERT_EQ(entries.size(), 1u);
        FlowEditor flowEditor(editor, u"ElevatedButton"_s, entries, 0, {});
        flowEditor.resize(1400, 900);
        flowEditor.show();
        settle();
        std::vector<core::FlowAction *> actions;
        actionsOf(flowEditor.entry()->flow->nodes, actions);
        ASSERT_EQ(actions.size(), 2u);
        flowEditor.selectBlock(actions[size_t(c.block)]);
        settle();
        QWidget *form = flowEditor.properties();
        ASSERT_NE(form, nullptr);
        if (c.block == 0) {
            QCheckBox *allowBack = form->findChild<QCheckBox *>();
            ASSERT_NE(allowBack, nullptr);
            EXPECT_EQ(allowBack->text(), u"Permitir voltar"_s);
            allowBack->click();
        } else {
            auto *field = form->findChild<ui::SyncedTextField *>();
            ASSERT_NE(field, nullptr);
            auto *line = qobject_cast<QLineEdit *>(field->editor());
            ASSERT_NE(line, nullptr);
            line->setFocus();
            line->end(false);
            QTest::keyClicks(line, u"!"_s);
        }
        settle();
        flowEditor.save();
        EXPECT_EQ(flowEditor.error(), QString());
        const QString after = pageText();
        const qsizetype at = before.indexOf(c.step);
        ASSERT_GE(at, 0);
        EXPECT_TRUE(after.startsWith(before.left(at))) << after.toStdString();
        EXPECT_TRUE(after.endsWith(before.mid(at + c.step.size()))) << after.toStdString();
        EXPECT_TRUE(after.contains(c.written)) << after.toStdString();
        EXPECT_TRUE(changedOnlyAt(before, after, c.step));
    }
}

TEST_F(FlowStepChangeTest, OneStepChangedPerFlowOfTheExportsChangesOnlyThatStep)
{
    const QString root = corpus::root();
    if (root.isEmpty()) {
        GTEST_SKIP() << corpus::kVariable << " is not set";
    }
    corpus::Tally tally("FlutterFlow projects");
    int changed = 0;
    int unchangeable = 0;
    QStringList problems;
    const auto changeEach = [&](const std::vector<FlowEntryPtr> &entries, const QString &where) {
        for (const FlowEntryPtr &entry : entries) {
            std::map<QString, QString> before;
            for (const auto &[path, text] : editor.state().buffers) {
                before[path] = text;
            }
            const QString what = where + u": "_s + entry->title;
            {
                FlowEditor flowEditor(editor, where, {entry}, 0, {});
                flowEditor.resize(1400, 900);
                const std::optional<QStringList> step = changeOneStep(flowEditor);
                if (!step) {
                    ++unchangeable;
                    continue;
                }
                flowEditor.save();
                if (!flowEditor.error().isEmpty()) {
                    problems << what + u": "_s + flowEditor.error();
                }
                ++changed;
                int files = 0;
                for (const auto &[path, text] : editor.state().buffers) {
                    const auto old = before.find(path);
                    const QString oldText = old == before.end() ? QString() : old->second;
                    if (oldText == text) {
                        continue;
                    }
                    ++files;
                    const bool confined =
                        std::any_of(step->begin(), step->end(), [&](const QString &place) {
                            return changedOnlyAt(oldText, text, place) ||
                                   changedOnlyAt(withoutFlowFrame(oldText), withoutFlowFrame(text),
                                                 withoutFlowFrame(place));
                        });
                    if (!confined) {
                        problems << what + u" changed "_s + path + u" beyond its step"_s;
                    }
                }
                if (files != 1) {
                    problems << what + u" changed "_s + QString::number(files) + u" files"_s;
                }
            }
            // Back to the texts before, for the next flow.
            for (const auto &[path, text] : before) {
                if (const QString *now = editor.state().buffers.find(path); now && *now != text) {
                    editor.view().setFileText(path, text);
                }
            }
        }
    };
    for (const QString &project : corpus::projects(root)) {
        if (!QFileInfo::exists(project + u"/lib/flutter_flow/flutter_flow_theme.dart"_s)) {
            tally.skipped(project, "not a FlutterFlow export");
            continue;
        }
        if (!testing::runTask(editor.openProject(project))) {
            tally.skipped(project, "did not open");
            continue;
        }
        tally.checked();
        QStringList classes;
        for (const auto &[name, info] : editor.state().classes()) {
            classes << name;
        }
        for (const QString &name : classes) {
            editor.view().openClass(name);
            const core::WidgetClassInfo *info = editor.state().current();
            if (!info || !info->root) {
                continue;
            }
            QStringList ids;
            for (const core::TeskNode &node : info->root->descendants()) {
                ids << node.id();
            }
            for (const QString &id : ids) {
                const auto file = editor.state().currentFile();
                const core::TeskNode *node = file ? file->findNode(id) : nullptr;
                if (!node || core::WidgetEvents::isGestureWrapper(*node)) {
                    continue;
                }
                editor.select(id);
                ActionsPanel panel(editor, editor.state().selectedId.value_or(id));
                changeEach(panel.entries(), name + u" "_s + id);
            }
            const std::optional<core::PageLoad> load = editor.flows().pageLoad();
            if (load && load->stateClass() && load->callback()) {
                PageLoadPanel pageLoad(editor);
                changeEach({pageLoad.entry(false)}, name + u" page load"_s);
            }
            ShortcutsPanel shortcuts(editor);
            changeEach(shortcuts.entries(), name + u" shortcuts"_s);
        }
    }
    tally.print();
    std::cout << "[ corpus   ] flows with one step changed: " << changed
              << ", without a step to change: " << unchangeable << "\n";
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.mid(0, 20).join(u'\n').toStdString();
}

} // namespace
} // namespace pavlune::flows::flow_step_change_test
