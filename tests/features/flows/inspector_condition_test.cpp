/*
 * Drives the properties panel with the flow inspector sections installed and checks the condition
 * builder it hosts for conditional nodes, both ternaries and collection ifs. The fixture opens a
 * page from a given class body, builds a panel on the shared editor and timers, installs the
 * sections and pumps events so the panel can follow each selection. Tests find the hosted
 * ConditionBuilder among the panel's hosted widgets and compare its pointer across visual edits,
 * mode switches, undo and reselection. An equal pointer means the builder was not rebuilt, so its
 * mode and typed text were kept.
 */
#include "core/editor/editor_controller.h"
#include "core/model/tesk_node.h"
#include "features/flows/condition_editor.h"
#include "features/flows/inspector_sections.h"
#include "features/inspector/properties_panel.h"
#include "support/editor_widget_fixture.h"
#include "ui/widgets/synced_text_field.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;

class InspectorConditionTest : public testing::EditorWidgetTest
{
protected:
    void open(const QString &body)
    {
        // The body becomes the build expression of a HomePage class, and the panel is made
        // afterwards so it starts from the opened page.
        openPage(testing::pageClassSource(u"HomePage"_s, body));
        panel = std::make_unique<inspector::PropertiesPanel>(editor, timers);
        // Hosted sections come from installed factories, so without this call the panel would host
        // no ConditionBuilder and builder() would return null.
        installInspectorSections(*panel);
        // showsText only counts visible labels, so the panel needs a real size and must be shown.
        panel->resize(360, 900);
        panel->show();
        settle();
    }

    void settle()
    {
        // Three fixed passes let events posted by other events run too. This is a fixed count, not
        // a loop that waits for a condition.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    /// Selects the `index`-th conditional node of the page.
    void selectConditional(int index)
    {
        for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
            // The post-decrement counts only conditional nodes. For example, with index 1 the
            // first conditional tests 1 == 0, which fails and leaves index at 0, and the second
            // one then matches.
            if (node.kind() == core::TeskNodeKind::conditional && index-- == 0) {
                editor.select(node.id());
                settle();
                return;
            }
        }
        // Reached when the page has fewer than index + 1 conditionals; the earlier selection stays
        // in place.
        ADD_FAILURE() << "no conditional";
    }

    ConditionBuilder *builder() const
    {
        // Returns the first hosted widget that casts, and null when the selection shows no
        // builder.
        for (QWidget *widget : panel->hostedWidgets()) {
            if (auto *found = qobject_cast<ConditionBuilder *>(widget)) {
                return found;
            }
        }
        return nullptr;
    }

    bool showsText(const QString &text) const
    {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            // Needs an exact whole-text match on a visible label, so hidden help text elsewhere in
            // the panel does not count.
            if (label->isVisible() && label->text() == text) {
                return true;
            }
        }
        return false;
    }

    // Reset by each open(), which destroys any panel made before.
    std::unique_ptr<inspector::PropertiesPanel> panel;
};

TEST_F(InspectorConditionTest, TheBuilderKeepsItsStateWhileItsNodeStaysSelected)
{
    // The first child is a ternary and the second a collection if, so selectConditional(0) takes
    // the ternary.
    open(u"Column(children: [a > 1 ? Text('a') : Text('b'), if (ok) Text('c')])"_s);
    selectConditional(0);
    EXPECT_EQ(panel->sectionTitles(), (QStringList{u"Condição"_s, u"Código"_s}));
    EXPECT_TRUE(showsText(u"Verdadeira: mostra \"então\"; falsa: mostra \"senão\"."_s));
    // Kept as a raw pointer only to compare identity after later edits.
    ConditionBuilder *shown = builder();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->logic().codeMode());

    // A visual edit writes the condition; the same builder stays.
    QComboBox *comparison = shown->findChild<QComboBox *>();
    ASSERT_NE(comparison, nullptr);
    const int isSet = comparison->findText(u"Está definido (não nulo)"_s);
    ASSERT_GE(isSet, 0);
    comparison->setCurrentIndex(isSet);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand to reach the builder.
    Q_EMIT comparison->activated(isSet);
    settle();
    // The is-set comparison turns a > 1 into a != null and leaves the branches as they were.
    EXPECT_TRUE(pageText().contains(u"a != null ? Text('a')"_s)) << pageText().toStdString();
    EXPECT_EQ(builder(), shown);

    // In code mode, each valid text is written and the builder stays in code mode.
    shown->modeButton()->click();
    settle();
    ASSERT_TRUE(shown->logic().codeMode());
    auto *code = qobject_cast<QPlainTextEdit *>(shown->codeField()->editor());
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->selectAll();
    // selectAll makes the typing replace the whole condition. keyClicks sends one key per
    // character, so partial texts such as 'a >' come before 'a > 2'.
    QTest::keyClicks(code, u"a > 2"_s);
    settle();
    EXPECT_TRUE(pageText().contains(u"a > 2 ? Text('a')"_s)) << pageText().toStdString();
    EXPECT_EQ(builder(), shown);
    EXPECT_TRUE(shown->logic().codeMode());
    EXPECT_EQ(code->toPlainText(), u"a > 2"_s);
    // A condition of one line is as tall as a one-line field of the panel.
    ui::SyncedTextField line(u"x"_s, {});
    line.setParent(panel.get());
    line.show();
    settle();
    EXPECT_EQ(code->height(), line.editor()->sizeHint().height());

    // An undo from outside brings another text for the same node: the builder is not reloaded.
    editor.undo();
    settle();
    EXPECT_FALSE(pageText().contains(u"a > 2 ?"_s));
    EXPECT_EQ(builder(), shown);
    EXPECT_EQ(shown->logic().codeText(), u"a > 2"_s);
}

TEST_F(InspectorConditionTest, AnotherConditionalNodeLoadsItsConditionAfresh)
{
    // The first condition joins its parts with || and the second with &&, which sets the model's
    // any flag for one and not for the other.
    open(u"Column(children: [a > 1 || b ? Text('a') : Text('b'), if (ok && x > 2) Text('c')])"_s);
    selectConditional(0);
    ASSERT_NE(builder(), nullptr);
    ASSERT_TRUE(builder()->logic().model());
    EXPECT_TRUE(builder()->logic().model()->any);
    selectConditional(1);
    ConditionBuilder *second = builder();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(showsText(u"Mostra o widget de \"então\" só quando a condição é verdadeira."_s));
    ASSERT_TRUE(second->logic().model());
    EXPECT_FALSE(second->logic().model()->any);
    // ok and x > 2 give two clauses, and the second clause's left operand is x.
    ASSERT_EQ(second->logic().model()->clauses.size(), 2u);
    EXPECT_EQ(second->logic().model()->clauses[1].left, u"x"_s);
    // The generated label repeats the node's condition as source text.
    EXPECT_EQ(second->generatedLabel()->text(), u"ok && x > 2"_s);
}

} // namespace
} // namespace pavlune::flows
