#include "app/resources/AppIcons.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const QColor ink(20, 120, 200);

// What the symbol looks like drawn straight from its source at that side, in the colour.
QImage drawnAt(const QString &name, int side)
{
    QImage expected = AppIcons::image(name, side);
    QPainter painter(&expected);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(expected.rect(), ink);
    painter.end();
    return expected;
}

} // namespace

// A symbol is drawn from its source at each size asked for, not scaled from pictures drawn
// ahead at a fixed set of sizes (which every symbol held from start-up on).
TEST(AppIcons, ASymbolIsDrawnAtTheSizeAskedForInItsColour)
{
    const QString name = QStringLiteral("button-add");
    ASSERT_TRUE(AppIcons::has(name));
    const QIcon icon = AppIcons::symbol(name, ink);
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 20, 24, 30, 48, 100, 128}) {
        const QImage shown = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown.size(), QSize(side, side)) << side;
        EXPECT_EQ(shown, drawnAt(name, side)) << side;
    }
    // Never larger than the largest size offered, as before.
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(128, 128));
    EXPECT_EQ(icon.pixmap(QSize(512, 512)).size(), QSize(128, 128));
    // The other modes are made from the normal picture as an icon of pixmaps makes them.
    const QIcon ofPixmaps(QPixmap::fromImage(drawnAt(name, 24)));
    for (const QIcon::Mode mode : {QIcon::Disabled, QIcon::Selected, QIcon::Active})
        EXPECT_EQ(icon.pixmap(QSize(24, 24), mode).toImage(), ofPixmaps.pixmap(QSize(24, 24), mode).toImage()) << mode;
    // A name without a picture gives no icon.
    EXPECT_TRUE(AppIcons::symbol(QStringLiteral("no-such-symbol"), ink).isNull());
}
