/*
 * Draws the What's New window for the program's latest release and the tray icon at panel size,
 * and checks what can be measured: that the rows fit into the window and that the icon is neither
 * empty nor a filled square. When an environment variable names a folder, the pictures are also
 * saved there to be looked at. Without it the checks still run and nothing is written.
 */
#include "app/core/ApplicationIcon.h"
#include "app/core/WhatsNewWrapper.h"
#include "modules/KivWhatsNew/WhatsNewController.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivWhatsNew;

namespace {

QString screenshotFolder()
{
    // Empty when the variable is not set, which the tests take as "save nothing".
    return qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
}

TEST(Screenshots, WhatsNewWindowOfTheProgramsLatestRelease)
{
    QApplication::setWindowIcon(ApplicationIcon::application());
    UserDefaultsSettingsStore marks(QStringLiteral("Screenshot"));
    const ReleaseStore store(WhatsNewWrapper::releases());
    WhatsNewWindow window(*store.latestRelease(), store, marks, WhatsNewView::Config::defaults());
    window.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.width(), 500);
    // The release's rows and Continue fit inside the window.
    const QRect inside = window.rect();
    for (QWidget *part : window.view()->changeViews()) {
        // Each row has its own coordinates, so its corner is mapped to the window before the two
        // rectangles are compared.
        EXPECT_TRUE(inside.contains(QRect(part->mapTo(&window, QPoint()), part->size())));
    }
    if (!screenshotFolder().isEmpty()) {
        ASSERT_TRUE(window.grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("whatsnew.png"))));
    }
}

// The tray's icon as a panel draws it, 22 pixels high, on a dark and a light panel (shown
// enlarged four times beside the real size).
TEST(Screenshots, TrayIconAt22Pixels)
{
    const QPixmap icon = ApplicationIcon::statusItem().pixmap(QSize(22, 22));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(22, 22));
    // Each half is 126 wide: a margin of 8, the icon at 22, a gap of 8 and the enlarged icon at
    // 88. The height of 104 leaves 8 above and below the enlarged one.
    QImage picture(2 * (22 + 8 + 88 + 8), 88 + 16, QImage::Format_ARGB32);
    picture.fill(QColor(0x2b, 0x2b, 0x2e));
    QPainter painter(&picture);
    painter.fillRect(QRect(picture.width() / 2, 0, picture.width() / 2, picture.height()), QColor(0xf2, 0xf2, 0xf2));
    for (const int panel : {0, picture.width() / 2}) {
        painter.drawPixmap(panel + 8, (picture.height() - 22) / 2, icon);
        painter.drawPixmap(QRect(panel + 8 + 22 + 8, 8, 88, 88), icon);
    }
    // Painting has to end before the picture is saved below.
    painter.end();
    // A one-colour picture: some of it drawn, the rest clear.
    const QImage pixels = icon.toImage();
    int drawn = 0;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x)
            drawn += qAlpha(pixels.pixel(x, y)) > 0 ? 1 : 0;
    }
    // Of the 484 pixels more than 48 must be at least partly opaque, and at least one must be
    // fully clear.
    EXPECT_GT(drawn, 22 * 22 / 10);
    EXPECT_LT(drawn, 22 * 22);
    if (!screenshotFolder().isEmpty()) {
        ASSERT_TRUE(picture.save(QDir(screenshotFolder()).filePath(QStringLiteral("tray-icon-22px.png"))));
    }
}

} // namespace
