/*
 * Sends enter and leave events straight to a button and checks, by flag and by pixel, that its
 * arrow follows them. No real pointer is involved.
 */
#include "framework/controls/DelayedMenuButtonWithArrow.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QColor pixelInArrow(DelayedMenuButtonWithArrow &button)
{
    const QImage image = button.grab().toImage();
    const QPoint centre = button.arrowRect().center();
    // A grab may have more pixels than the button has units: at twice the scale, x = 33 is read at
    // 33 * 80 / 40 = 66.
    return image.pixelColor(centre.x() * image.width() / button.width(), centre.y() * image.height() / button.height());
}

} // namespace

TEST(DelayedMenuButtonWithArrow, TheArrowShowsOnlyWhileThePointerIsOverTheButton)
{
    QWidget window;
    auto *button = new DelayedMenuButtonWithArrow(&window);
    button->setGeometry(10, 10, 40, 30);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    button->setPalette(palette);
    window.show();
    // The rectangle ends at 31 + 5 = 36, which is 4 short of the button's width.
    EXPECT_EQ(button->arrowRect(), QRect(31, 3, 5, 5));
    const QColor before = pixelInArrow(*button);

    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isArrowShown());
    EXPECT_EQ(pixelInArrow(*button), QColor(Qt::red));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->isArrowShown());
    EXPECT_EQ(pixelInArrow(*button), before);

    QApplication::sendEvent(button, &enter);
    // No leave event is sent here, so hiding alone must clear the arrow.
    button->hide();
    EXPECT_FALSE(button->isArrowShown());
}
