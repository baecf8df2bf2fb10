/*
 * Checks that a SwitchBox toggles on a left click anywhere on its track or its label, that it
 * sizes to exactly its track when it has no text, and that it ignores clicks while disabled.
 */
#include "ui/widgets/switch_box.h"

#include "support/widget_application.h"
#include "ui/look/editor_look.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pavlune::ui {
namespace {

using namespace Qt::StringLiterals;

class SwitchBoxTest : public pavlune::testing::WidgetApplicationTest
{
};

TEST_F(SwitchBoxTest, AClickOnTheTrackOrTheLabelTogglesIt)
{
    EditorLook::apply(true);
    SwitchBox labelled(u"Salvar uma versão automática por dia"_s);
    labelled.adjustSize();
    labelled.show();
    SwitchBox bare;
    bare.adjustSize();
    bare.show();
    // Without text the box has nothing beside the track, so both of its dimensions equal the track
    // constants.
    EXPECT_EQ(bare.size(), QSize(SwitchBox::trackWidth, SwitchBox::trackHeight));
    EXPECT_GT(labelled.width(), SwitchBox::trackWidth + SwitchBox::labelGap);

    QSignalSpy toggled(&labelled, &QCheckBox::toggled);
    const int middle = labelled.height() / 2;
    // The track's thumb side, the track's other side, the label's end.
    for (const int x : {4, SwitchBox::trackWidth - 4, labelled.width() - 2}) {
        SCOPED_TRACE(x);
        const bool before = labelled.isChecked();
        // Clicks on the vertical middle. That row lies inside the track for both track positions,
        // and the third position is two pixels inside the label's far end.
        QTest::mouseClick(&labelled, Qt::LeftButton, {}, QPoint(x, middle));
        EXPECT_NE(labelled.isChecked(), before);
    }
    // Three clicks must give three toggled signals, with none lost or doubled.
    EXPECT_EQ(toggled.count(), 3);

    QTest::mouseClick(&bare, Qt::LeftButton, {}, QPoint(SwitchBox::trackWidth / 2, 10));
    EXPECT_TRUE(bare.isChecked());
    bare.setEnabled(false);
    // A disabled box swallows the click, so it stays checked from the previous click.
    QTest::mouseClick(&bare, Qt::LeftButton, {}, QPoint(SwitchBox::trackWidth / 2, 10));
    EXPECT_TRUE(bare.isChecked());
}

} // namespace
} // namespace pavlune::ui
