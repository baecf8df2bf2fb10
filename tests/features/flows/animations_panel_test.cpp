/*
 * Tests the animations panel built for one text widget of a page whose animation entries live in a
 * map field. The test first checks the labels shown for each effect, curve and trigger. It then
 * types into the panel's fields and checks that the page source changes only when the typed value
 * parses. panel() builds a panel from the node as it is in the editor's current file, and type()
 * swaps a field's whole text in a single edit.
 */
#include "features/flows/animations_panel.h"

#include "core/editor/editor_state.h"
#include "core/model/tesk_node.h"
#include "support/editor_widget_fixture.h"
#include "support/qt_print.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/synced_text_field.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;

// The page has one entry with three effects, and it also refers to an entry that the map lacks.
// The Fade effect has no delay, and the Move effect writes its duration as a Duration constructor
// instead of a millisecond literal; the read-only checks below rely on both.
const QString kPage = uR"(import 'package:flutter/material.dart';

class HomePage extends StatelessWidget {
  HomePage({super.key});

  final animationsMap = {
    'boxOnPageLoad': AnimationInfo(
      trigger: AnimationTrigger.onPageLoad,
      effectsBuilder: () => [
        FadeEffect(curve: Curves.easeInOut, duration: 600.ms, begin: 0.0, end: 1.0),
        MoveEffect(curve: Curves.fastOutSlowIn, delay: 100.ms, duration: Duration(milliseconds: 600), begin: Offset(0.0, 30.0), end: Offset(0.0, 0.0)),
        CustomEffect(duration: 300.ms),
      ],
    ),
  };

  @override
  Widget build(BuildContext context) {
    return Center(child: Text('Olá').animateOnPageLoad(animationsMap['boxOnPageLoad']!).animateOnActionTrigger(animationsMap['missing']!));
  }
}
)"_s;

class AnimationsPanelTest : public testing::EditorWidgetTest
{
protected:
    // Records a failure and returns null when the node id is not in the current file. Each call
    // builds a new panel from the current file, so a test that has edited the page calls it again
    // to get fields for the rewritten text.
    std::unique_ptr<AnimationsPanel> panel()
    {
        const auto file = editor.state().currentFile();
        const core::TeskNode *node = file ? file->findNode(u"HomePage/child"_s) : nullptr;
        EXPECT_NE(node, nullptr);
        return node ? std::make_unique<AnimationsPanel>(editor, *node) : nullptr;
    }
    /// Replaces the field's text by `text` in one edit of the user (as a paste does).
    static void type(QLineEdit *line, const QString &text)
    {
        line->setFocus();
        line->selectAll();
        // A key press with Qt::Key_unknown that carries text puts that text over the selection.
        // The field therefore sees the new value as one change and not as one change per
        // character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(line, &press);
    }
};

TEST_F(AnimationsPanelTest, ShowsEffectsAndWritesOnlyWhatParses)
{
    openPage(kPage);
    auto shown = panel();
    ASSERT_TRUE(shown);
    QStringList labels;
    // Only labels named effectLabel are gathered here, in child order, which gives the effect
    // names one per effect.
    for (QLabel *label : shown->findChildren<QLabel *>(u"effectLabel"_s)) {
        labels << label->text();
    }
    EXPECT_EQ(labels, (QStringList{u"Fade (opacidade)"_s, u"Mover"_s, u"Custom"_s}));
    QStringList texts;
    // This second pass gathers every label, so the curve and trigger names can be found wherever
    // the panel places them.
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(u"Ease In Out"_s));
    EXPECT_TRUE(texts.contains(u"Fast Out Slow In"_s));
    // The trigger of animateOnActionTrigger is still listed though 'missing' has no entry in the
    // map.
    EXPECT_TRUE(texts.contains(u"Por gatilho de ação"_s)) << "an entry the file does not define";
    // A duration that is no millisecond literal is shown as it is; a missing delay as "—".
    EXPECT_EQ(shown->findChildren<QLabel *>(u"readOnly:duration"_s).at(0)->text(),
              u"Duration(milliseconds: 600)"_s);
    EXPECT_EQ(shown->findChildren<QLabel *>(u"readOnly:delay"_s).at(0)->text(), u"—"_s);

    // Field names follow entry:effectIndex:property, so index 0 is the Fade effect of
    // boxOnPageLoad.
    auto *duration = shown->findChild<ui::NumberField *>(u"boxOnPageLoad:0:duration"_s);
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->text(), u"600"_s);
    const QString before = pageText();
    // Infinity and negative numbers write nothing.
    type(duration->editor(), u"∞"_s);
    type(duration->editor(), u"-5"_s);
    EXPECT_EQ(pageText(), before);
    type(duration->editor(), u"750"_s);
    // The field writes 750 back as 750.0.ms, and the begin argument that follows is left as it
    // was.
    EXPECT_TRUE(pageText().contains(u"duration: 750.0.ms, begin: 0.0"_s));

    // A half-typed begin value writes nothing and says why; a whole one is written.
    shown = panel();
    // Index 1 is the Move effect; its begin is a Dart expression edited as text.
    auto *begin = shown->findChild<ui::SyncedTextField *>(u"boxOnPageLoad:1:begin"_s);
    ASSERT_NE(begin, nullptr);
    const QString typed = pageText();
    auto *line = qobject_cast<QLineEdit *>(begin->editor());
    // The unbalanced parenthesis makes the text invalid Dart, so the page is left alone and the
    // error label shows the reason.
    type(line, u"Offset(0, "_s);
    EXPECT_EQ(pageText(), typed);
    EXPECT_EQ(begin->errorLabel()->text(), u"Código Dart inválido"_s);
    type(line, u"   "_s);
    EXPECT_EQ(pageText(), typed);
    type(line, u"Offset(0, 20)"_s);
    // Once the expression parses it is written in place and the error text is cleared.
    EXPECT_TRUE(pageText().contains(u"begin: Offset(0, 20), end: Offset(0.0, 0.0)"_s));
    EXPECT_EQ(begin->errorLabel()->text(), QString());
}

} // namespace
} // namespace pavlune::flows
