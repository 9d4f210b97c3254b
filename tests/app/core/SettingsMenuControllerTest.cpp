#include "app/core/SettingsMenuController.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(SettingsMenuController, TheMenuOpensSettingsAndWhatsNew)
{
    QStringList opened;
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
    QTest::mouseClick(gear, Qt::LeftButton);
    ASSERT_TRUE(controller.menu()->isVisible());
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

    controller.setAvailableUpdateCount(0);
    EXPECT_EQ(controller.settingsAction()->text(), QStringLiteral("Settings…"));
    EXPECT_FALSE(gear.property("badge").isValid());
    EXPECT_EQ(gear.toolTip(), QStringLiteral("Settings"));
}
