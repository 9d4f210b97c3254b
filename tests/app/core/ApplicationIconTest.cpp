#include "app/core/ApplicationIcon.h"

#include <QIcon>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Pixels an icon actually draws: a null or blank icon would leave a hole in the tray.
int drawnPixels(const QIcon &icon, int size)
{
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return drawn;
}

TEST(ApplicationIcon, WithoutAThemeTheCompiledInIconsDrawAtTheSizesTheDesktopAsks)
{
    // The test runs with no icon theme: what shows is the copy compiled into the program.
    QIcon::setThemeName(QStringLiteral("quillary-no-such-theme"));
    for (const int size : {16, 22, 48, 128}) {
        EXPECT_GT(drawnPixels(ApplicationIcon::application(), size), size * size / 3) << size;
        EXPECT_GT(drawnPixels(ApplicationIcon::statusItem(), size), size * size / 10) << size;
    }
    // The tray variant is one colour, as panels expect of symbolic pictures.
    const QImage tray = ApplicationIcon::statusItem().pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < tray.height(); ++y) {
        for (int x = 0; x < tray.width(); ++x) {
            if (qAlpha(tray.pixel(x, y)) == 255)
                colours.insert(tray.pixel(x, y) & 0xffffffu);
        }
    }
    EXPECT_EQ(colours.size(), 1);
}

} // namespace
