#include "app/core/ApplicationIcon.h"

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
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

// The program's icon is set for every window at start, before any window is made: the icon
// theme is read only once a window draws it, and then it draws what the look-up made.
TEST(ApplicationIcon, ADeferredIconIsMadeWhenFirstAskedAboutAndAnswersAsTheIconMade)
{
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon = ApplicationIcon::deferred([&] {
        ++made;
        return QIcon(red);
    });
    const QIcon before = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(icon);
    const QIcon copy = icon;
    EXPECT_EQ(made, 0);

    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16)}));
    EXPECT_EQ(made, 1);
    QGuiApplication::setWindowIcon(before);

    EXPECT_TRUE(ApplicationIcon::deferred([] { return QIcon(); }).isNull());
}

} // namespace
