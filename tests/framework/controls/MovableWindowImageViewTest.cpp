/*
 * Drags a MovableWindowImageView with the mouse and checks that the window around it follows by
 * the same distance, and that moving the pointer without a button held leaves the window alone.
 */
#include "framework/controls/MovableWindowImageView.h"

#include "tests/support/TestSupport.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(MovableWindowImageView, DraggingTheImageMovesTheWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *image = new MovableWindowImageView;
    image->setFixedSize(64, 64);
    layout->addWidget(image);
    window.move(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(image->mouseDownCanMoveWindow());
    const QPoint start = window.pos();

    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(image, QPoint(40, 30));
    // The pointer went from (10, 10) to (40, 30), so the window must move by (30, 20). It waits
    // because the new position may take effect later.
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.pos() == start + QPoint(30, 20); }))
        << "at " << window.pos().x() << ", " << window.pos().y();
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(40, 30));

    // Without the button held the pointer moves alone.
    const QPoint after = window.pos();
    QTest::mouseMove(image, QPoint(5, 5));
    // Gives a late move time to arrive; comparing at once could pass too early.
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(window.pos(), after);
}
