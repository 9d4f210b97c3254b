/*
 * Checks the button's look in three layers: the style's colours, padding and shadow rule, the
 * function that turns a base colour into a gradient, and the widget that uses both. The widget
 * tests compare currentGradient() with the function's own result, so they follow if the shades are
 * tuned. Presses fade over time, so those checks wait for pressAmount() to reach its end value.
 * The last test renders into an image and reads single pixels.
 */
#include "modules/KivApp/KivButtonStyle.h"

#include "modules/KivApp/ModuleResources.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

TEST(KivButtonStyle, PresetsTakeTheirColoursAndOnlyTheSemiTransparentOneHasNoShadow)
{
    const QPalette palette = QGuiApplication::palette();
    const struct
    {
        KivButtonStyle::ColorStyle preset;
        QColor base;
        QColor text;
        bool shadow;
    } cases[] = {
        {KivButtonStyle::ColorStyle::regular, namedColor(QStringLiteral("Button Color Regular")),
            palette.color(QPalette::ButtonText), true},
        {KivButtonStyle::ColorStyle::accentColor, palette.color(QPalette::Highlight), Qt::white, true},
        {KivButtonStyle::ColorStyle::semiTransparent, namedColor(QStringLiteral("Button Color Semi Transparent")),
            palette.color(QPalette::ButtonText), false},
    };
    for (const auto &c : cases) {
        const KivButtonStyle style(c.preset);
        // A named colour that failed to load would be invalid on both sides and still compare
        // equal, so validity is checked first.
        EXPECT_TRUE(c.base.isValid()) << int(c.preset);
        EXPECT_EQ(style.baseColor, c.base) << int(c.preset);
        EXPECT_EQ(style.baseTextColor, c.text) << int(c.preset);
        EXPECT_EQ(style.drawsShadow(), c.shadow) << int(c.preset);
        EXPECT_FALSE(style.isForcePressed);
    }
    // The toolbar look keeps the flag and never draws a shadow.
    KivButtonStyle toolbar(Qt::gray, Qt::black, KivButtonStyle::Look::toolbar);
    EXPECT_TRUE(toolbar.allowShadow);
    EXPECT_FALSE(toolbar.drawsShadow());
    EXPECT_EQ(toolbar.padding(), QMargins(12, 6, 12, 6));
    EXPECT_EQ(toolbar.cornerRadius(), 13);
    EXPECT_EQ(KivButtonStyle(Qt::gray, Qt::black).padding(), QMargins(14, 8, 14, 8));
}

TEST(KivButtonStyle, TheGradientLightensTheTopAndDarkensWhenPressed)
{
    // The alpha of 200 shows that lightening the top changes the shade but keeps the transparency.
    const QColor base(100, 120, 140, 200);
    const auto [top, bottom] = buttonBackgroundGradient(false, base, false);
    EXPECT_EQ(bottom, base);
    EXPECT_GT(top.lightness(), base.lightness());
    EXPECT_EQ(top.alpha(), base.alpha());
    const auto pressed = buttonBackgroundGradient(true, base, false);
    EXPECT_LT(pressed.second.lightness(), base.lightness());
    EXPECT_LT(pressed.first.lightness(), top.lightness());
    // Force-pressed draws the pressed fill while released.
    EXPECT_EQ(buttonBackgroundGradient(false, base, true), pressed);
}

TEST(KivStyledButton, AForcePressedButtonKeepsItsTextColourAndAPressFadesIn)
{
    KivButtonStyle style(QColor(30, 90, 200), Qt::white);
    style.isForcePressed = true;
    KivStyledButton button(QStringLiteral("Accept"), style);
    button.show();
    // The forced button, never touched, must look like one that is really pressed. Its text colour
    // stays as given, though, while the pressed button below changes its own.
    EXPECT_EQ(button.currentGradient(), buttonBackgroundGradient(true, style.baseColor, false));
    EXPECT_EQ(button.currentTextColor(), QColor(Qt::white));

    KivStyledButton plain(QStringLiteral("Reject"), KivButtonStyle(QColor(200, 200, 200), Qt::black));
    plain.show();
    QTest::mousePress(&plain, Qt::LeftButton);
    // Colours on the way are blends, so the comparison waits until the fade has fully arrived at
    // 1.
    ASSERT_TRUE(testing_support::waitUntil([&] { return plain.pressAmount() == 1.0; }));
    EXPECT_EQ(plain.currentGradient(), buttonBackgroundGradient(true, QColor(200, 200, 200), false));
    EXPECT_NE(plain.currentTextColor(), QColor(Qt::black));
    QTest::mouseRelease(&plain, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return plain.pressAmount() == 0.0; }));
    EXPECT_EQ(plain.currentTextColor(), QColor(Qt::black));
}

TEST(KivStyledButton, PaintsItsFillInsideRoundedCornersAndLeavesRoomForTheShadow)
{
    KivStyledButton button(QStringLiteral("Continue"), KivButtonStyle(QColor(30, 90, 200), Qt::white));
    const QSize hint = button.sizeHint();
    // The text height plus the regular look's top and bottom padding of 8, and one more pixel for
    // the shadow: a font 17 pixels high gives 17 + 8 + 8 + 1 = 34.
    EXPECT_EQ(hint.height(), QFontMetrics(button.font()).height() + 8 + 8 + 1);
    button.resize(hint);
    QImage image(hint, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the corner's transparency can
    // be tested.
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the window colour from being painted behind the
    // button, which would make the corner opaque.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The corner stays clear; the middle of the left edge is filled with the base colour's
    // gradient.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, hint.height() / 2)), 255);
}

} // namespace
