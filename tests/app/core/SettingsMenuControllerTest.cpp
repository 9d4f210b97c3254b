/*
 * Drives a menu controller directly through its callbacks, its menu entries and the button
 * attached to it. A count of available plug-in updates reaches it either by a direct call or
 * through the process-wide PluginUpdatesStore. From there it goes on to the text of the settings
 * entry and to the button's tool tip, badge property and dot. The tests that raise the count bring
 * it back to zero and check that the plain state returns.
 */
#include "app/core/SettingsMenuController.h"

#include "app/core/PluginUpdatesBadgeView.h"
#include "app/resources/PluginUpdatesStore.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(SettingsMenuController, TheMenuOpensSettingsAndWhatsNew)
{
    QStringList opened;
    // The settings callback comes first, then the one for what's new. Each appends its own word,
    // so the list shows both which callback ran and in what order.
    SettingsMenuController controller({[&] { opened << QStringLiteral("settings"); },
        [&] { opened << QStringLiteral("whats new"); }});
    QStringList titles;
    for (QAction *action : controller.menu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList {QStringLiteral("Settings…"), QStringLiteral("What's New")}));
    controller.whatsNewAction()->trigger();
    controller.settingsAction()->trigger();
    EXPECT_EQ(opened, (QStringList {QStringLiteral("whats new"), QStringLiteral("settings")}));
}

TEST(SettingsMenuController, AClickOnTheGearPopsTheMenuUpUnderIt)
{
    SettingsMenuController controller(SettingsMenuController::Actions {});
    QWidget window;
    window.setGeometry(300, 200, 200, 120);
    auto *gear = new QPushButton(&window);
    gear->setGeometry(20, 30, 28, 24);
    window.show();
    controller.setButton(gear);
    EXPECT_EQ(gear->accessibleName(), QStringLiteral("Settings"));
    // The click has to return while the menu is still open: a menu run in a blocking loop would
    // hold the test here until somebody closed it.
    QTest::mouseClick(gear, Qt::LeftButton);
    ASSERT_TRUE(controller.menu()->isVisible());
    // The gear is 24 high, so (0, 24) in its own coordinates is the point right under its left
    // edge, which is (20, 54) in the window.
    EXPECT_EQ(SettingsMenuController::menuPosition(*gear), gear->mapToGlobal(QPoint(0, 24)));
    controller.menu()->close();
}

TEST(SettingsMenuController, AvailablePluginUpdatesShowOnTheSettingsEntryAndTheButton)
{
    SettingsMenuController controller(SettingsMenuController::Actions {});
    QPushButton gear;
    gear.setToolTip(QStringLiteral("Settings"));
    controller.setAvailableUpdateCount(3);
    controller.setButton(&gear); // a button set later shows the count too
    EXPECT_TRUE(controller.settingsAction()->text().startsWith(QStringLiteral("Settings")));
    EXPECT_TRUE(controller.settingsAction()->text().contains(QStringLiteral("3")));
    EXPECT_EQ(gear.property("badge").toInt(), 3);
    EXPECT_TRUE(gear.toolTip().contains(QStringLiteral("3")));

    EXPECT_EQ(gear.toolTip(), QStringLiteral("3 plug-in updates available"));
    controller.setAvailableUpdateCount(1);
    EXPECT_EQ(controller.settingsAction()->text(), QStringLiteral("Settings…  (1 plug-in update)"));
    EXPECT_EQ(gear.toolTip(), QStringLiteral("1 plug-in update available"));

    controller.setAvailableUpdateCount(0);
    EXPECT_EQ(controller.settingsAction()->text(), QStringLiteral("Settings…"));
    // Invalid means that the property is gone. Reading it with toInt() would give 0 for a missing
    // property as well as for a stored zero.
    EXPECT_FALSE(gear.property("badge").isValid());
    EXPECT_EQ(gear.toolTip(), QStringLiteral("Settings"));
}

TEST(SettingsMenuController, TheButtonsDotFollowsThePluginUpdateChecks)
{
    PluginUpdatesStore &updates = PluginUpdatesStore::shared();
    SettingsMenuController controller(SettingsMenuController::Actions {});
    QPushButton gear;
    gear.resize(40, 30);
    controller.setButton(&gear);
    controller.setButton(&gear); // the same button again: still one dot
    ASSERT_EQ(gear.findChildren<PluginUpdatesBadgeView *>().size(), 1);
    PluginUpdatesBadgeView *dot = gear.findChild<PluginUpdatesBadgeView *>();
    // The gear is never shown in this test, so isVisible() would be false throughout; isHidden()
    // tells the dot's own state.
    EXPECT_TRUE(dot->isHidden());

    // The count goes by application path, not by version: two paths with the same version 2.0 make
    // 2.
    updates.setAvailableUpdateVersions({{QStringLiteral("/p/A.app"), QStringLiteral("2.0")},
        {QStringLiteral("/p/B.app"), QStringLiteral("2.0")}});
    EXPECT_EQ(controller.availableUpdateCount(), 2);
    EXPECT_FALSE(dot->isHidden());
    EXPECT_EQ(dot->count(), 2);
    // With the button 40 wide, the 8 pixel dot and 1 pixel of margin put the left edge at 31.
    EXPECT_EQ(dot->geometry(), QRect(40 - 8 - 1, 2, 8, 8));
    EXPECT_TRUE(dot->accessibleName().contains(QStringLiteral("2")));
    EXPECT_TRUE(controller.settingsAction()->text().contains(QStringLiteral("2")));

    // The store outlives this test, so emptying it also keeps the two updates from showing up in
    // later tests.
    updates.setAvailableUpdateVersions({});
    EXPECT_TRUE(dot->isHidden());
    EXPECT_EQ(controller.settingsAction()->text(), QStringLiteral("Settings…"));
}
