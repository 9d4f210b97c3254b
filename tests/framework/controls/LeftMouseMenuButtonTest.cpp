/*
 * Checks a button that opens its menu on a left click, acts as a plain button when it has none,
 * and swallows right clicks. The fixture puts the button in a Parent that counts context menu
 * events, because Qt hands an ignored one on to the parent widget. Tests see the menu open through
 * aboutToShow and close it from a timer.
 */
#include "framework/controls/LeftMouseMenuButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A parent that counts the context menus its children leave to it.
class Parent : public QWidget
{
public:
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *) override { ++contextMenus; }
};

class LeftMouseMenuButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&parent);
        // The layout makes the button a child of parent, which deletes it; the fixture's pointer
        // does not own it.
        layout->addWidget(button = new LeftMouseMenuButton);
        button->setFixedSize(32, 32);
        menu.addAction(QStringLiteral("Open"));
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    Parent parent;
    LeftMouseMenuButton *button = nullptr;
    QMenu menu;
};

} // namespace

TEST_F(LeftMouseMenuButtonTest, ALeftClickOpensTheMenu)
{
    button->setMenu(&menu);
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        ++shown;
        // The menu runs until it is dismissed, as a context menu does.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(button->isDown()) << "the button is not left pressed by the click the menu took";
}

TEST_F(LeftMouseMenuButtonTest, WithoutAMenuItIsAPlainButton)
{
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(LeftMouseMenuButtonTest, ARightClickDoesNothing)
{
    button->setMenu(&menu);
    int shown = 0;
    // Closes the menu should it open after all, so a failure shows up in the count instead of as a
    // hanging test.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        ++shown;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(16, 16));
    // QTest's right click sends just the press and release, so the context menu request is sent by
    // hand.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(16, 16), button->mapToGlobal(QPoint(16, 16)));
    QCoreApplication::sendEvent(button, &request);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(parent.contextMenus, 0) << "nor does its parent show a menu for it";
}
