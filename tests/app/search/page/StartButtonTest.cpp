#include "app/search/page/StartButton.h"

#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StartButton, titleToolTipAndColoursFollowTheKindAtTheNextUpdate)
{
    StartButton button;
    QPalette palette = button.palette();
    palette.setColor(QPalette::Highlight, QColor(40, 120, 200));
    button.setPalette(palette);
    button.updateAppearance();
    EXPECT_EQ(button.text(), u"START"_s);
    EXPECT_EQ(button.toolTip(), u"Start all resources with dot"_s);

    button.setKind(StartButton::Kind::finish);
    EXPECT_EQ(button.text(), u"START"_s) << "the kind alone redrew the button";
    button.updateAppearance();
    EXPECT_EQ(button.text(), u"FINISH"_s);
    EXPECT_EQ(button.toolTip(), u"Start all resources with red dot"_s);

    // Pressed: the accent itself; at rest: three tenths darker. Both follow a new accent.
    for (const QColor accent : {QColor(40, 120, 200), QColor(200, 100, 0)}) {
        palette.setColor(QPalette::Highlight, accent);
        button.setPalette(palette);
        button.updateAppearance();
        EXPECT_EQ(button.activeButtonColor(), accent);
        const QColor resting = button.buttonColor().toRgb();
        EXPECT_NEAR(resting.redF(), accent.redF() * 0.7, 0.01);
        EXPECT_NEAR(resting.greenF(), accent.greenF() * 0.7, 0.01);
        EXPECT_NEAR(resting.blueF(), accent.blueF() * 0.7, 0.01);
        EXPECT_EQ(button.text(), u"FINISH"_s);
    }
}

} // namespace
