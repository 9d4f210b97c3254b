/*
 * Checks two ways to open a menu at the press of a button: a MenuButton with its own menu, and a
 * MenuButtonController attached to an ordinary push button. In both, the menu takes the press and
 * no click is sent; without a menu the button clicks as usual. The tests press and release
 * separately, to look at the menu in between.
 */
#include "framework/controls/MenuButton.h"

#include "framework/controls/MenuButtonController.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct MenuButtonTest : ::testing::Test
{
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(button = new MenuButton(QStringLiteral("Notes")));
        layout->addWidget(plain = new QPushButton(QStringLiteral("Settings")));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    MenuButton *button = nullptr;
    QPushButton *plain = nullptr;
};

// Returns a menu without a parent, so the caller has to hand it to an owner.
QMenu *oneItemMenu()
{
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("Item"));
    return menu;
}

} // namespace

TEST_F(MenuButtonTest, APressOpensTheMenuAndSendsNoClick)
{
    QMenu *menu = oneItemMenu();
    button->setPopupMenu(menu);
    EXPECT_EQ(menu->parent(), button) << "the button owns it";
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible()) << "at the press";
    // The menu opens at the pressed point itself, not at a corner of the button.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(5, 5)));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    menu->close();
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(MenuButtonTest, WithoutAMenuOrLeaveToShowItItIsAPlainButton)
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1) << "no menu";

    QMenu *menu = oneItemMenu();
    button->setPopupMenu(menu);
    // The menu stays set but may not open, so the click goes through and the count rises from 1 to
    // 2.
    button->setCanShowMenu(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(clicked.count(), 2) << "may not show the menu";
}

TEST_F(MenuButtonTest, AControllerOpensItsMenuAtTheButtonsPress)
{
    MenuButtonController controller;
    controller.setMenu(std::unique_ptr<QMenu>(oneItemMenu()));
    controller.setButton(plain);
    QSignalSpy clicked(plain, &QAbstractButton::clicked);
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(controller.menu()->isVisible());
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(5, 5));
    controller.menu()->close();
    EXPECT_EQ(clicked.count(), 0) << "the menu took the press";

    // Detaches the controller while it still has its menu. The spy has counted nothing so far, so
    // the 1 below is this click alone.
    controller.setButton(nullptr);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(controller.menu()->isVisible()) << "an unset button is let go";
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(MenuButtonTest, AControllerWithoutAMenuLeavesTheButtonAlone)
{
    MenuButtonController controller;
    controller.setButton(plain);
    QSignalSpy clicked(plain, &QAbstractButton::clicked);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}
