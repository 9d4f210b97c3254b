#include "app/core/AppearanceController.h"

#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class AppearanceControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        systemWindowColor = QApplication::palette().color(QPalette::Window);
        store = std::make_unique<platform::UserDefaults>(testing_support::temporaryRoot() + u"/appearance.json"_s);
        controller = std::make_unique<AppearanceController>(*store);
        label.show();
    }
    void TearDown() override { QApplication::setPalette(QPalette()); }

    static QColor windowColor() { return QApplication::palette().color(QPalette::Window); }
    // Widgets take a new application palette from a posted event.
    bool labelFollows(const QColor &color)
    {
        return testing_support::waitUntil([&] { return label.palette().color(QPalette::Window) == color; });
    }
    // A palette no appearance gives: whether an application happened shows in its loss.
    static void markPalette()
    {
        QPalette marker;
        marker.setColor(QPalette::Window, QColor(1, 2, 3));
        QApplication::setPalette(marker);
        ASSERT_EQ(windowColor(), QColor(1, 2, 3));
    }

    QColor systemWindowColor;
    std::unique_ptr<platform::UserDefaults> store;
    std::unique_ptr<AppearanceController> controller;
    QLabel label {QStringLiteral("appearance")};
};

} // namespace

TEST_F(AppearanceControllerTest, AppliesTheSettingToTheWholeApplication)
{
    const QColor dark = AppearanceController::darkPalette().color(QPalette::Window);
    const QColor light = AppearanceController::lightPalette().color(QPalette::Window);
    ASSERT_TRUE(AppearanceController::isDark(AppearanceController::darkPalette()));
    ASSERT_FALSE(AppearanceController::isDark(AppearanceController::lightPalette()));

    store->setValue(u"appearance"_s, QStringLiteral("dark"));
    controller->applyAppearance();
    EXPECT_EQ(windowColor(), dark);
    EXPECT_EQ(controller->applicationAppearance(), Appearance::Dark);
    EXPECT_TRUE(AppearanceController::isDarkAppearance());
    EXPECT_TRUE(labelFollows(dark)) << "windows already shown switch too";

    store->setValue(u"appearance"_s, QStringLiteral("light"));
    controller->applyAppearance();
    EXPECT_EQ(windowColor(), light);
    EXPECT_EQ(controller->applicationAppearance(), Appearance::Light);
    EXPECT_FALSE(AppearanceController::isDarkAppearance());

    store->setValue(u"appearance"_s, QStringLiteral("system"));
    controller->applyAppearance();
    EXPECT_EQ(windowColor(), systemWindowColor) << "the system's palette shows through again";
    EXPECT_EQ(controller->applicationAppearance(), std::nullopt);
    EXPECT_TRUE(labelFollows(systemWindowColor));
}

TEST_F(AppearanceControllerTest, AnythingButLightOrDarkFollowsTheSystem)
{
    struct Case
    {
        const char *name;
        QVariant stored;
    };
    const std::vector<Case> cases {
        {"no value", QVariant()},
        {"system", QStringLiteral("system")},
        {"another text", QStringLiteral("purple")},
        {"different case", QStringLiteral("Dark")},
        {"a number", QVariant(qint64(1))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppearanceController::appearanceFromSetting(c.stored), Appearance::System) << c.name;
        store->setValue(u"appearance"_s, c.stored);
        markPalette();
        controller->applyAppearance();
        EXPECT_EQ(windowColor(), systemWindowColor) << c.name;
    }
}

TEST_F(AppearanceControllerTest, ObservedChangesApplyTheSetting)
{
    store->registerDefaults({{u"appearance"_s, QStringLiteral("system")}});
    controller->observeAppearance();
    controller->observeAppearance();
    EXPECT_TRUE(controller->isObserving());

    store->setValue(u"appearance"_s, QStringLiteral("dark"));
    EXPECT_EQ(windowColor(), AppearanceController::darkPalette().color(QPalette::Window));
    store->removeValue(u"appearance"_s);
    EXPECT_EQ(windowColor(), systemWindowColor) << "removing the value shows the registered default";

    controller.reset();
    store->setValue(u"appearance"_s, QStringLiteral("dark"));
    EXPECT_EQ(windowColor(), systemWindowColor) << "a destroyed controller no longer observes";
}

TEST_F(AppearanceControllerTest, ChangesWithoutAnOldValueOrToTheSameValueDoNothing)
{
    controller->observeAppearance();
    store->setValue(u"appearance"_s, QStringLiteral("dark"));
    markPalette();

    // What the store reports is checked again by the controller.
    Q_EMIT store->valueChanged(QStringLiteral("appearance"), QVariant(), QStringLiteral("light"));
    EXPECT_EQ(windowColor(), QColor(1, 2, 3)) << "the first value of the setting";
    Q_EMIT store->valueChanged(QStringLiteral("appearance"), QStringLiteral("dark"), QStringLiteral("dark"));
    EXPECT_EQ(windowColor(), QColor(1, 2, 3)) << "the same value";
    Q_EMIT store->valueChanged(QStringLiteral("enableSounds"), true, false);
    EXPECT_EQ(windowColor(), QColor(1, 2, 3)) << "another setting";
    Q_EMIT store->valueChanged(QStringLiteral("appearance"), QStringLiteral("light"), QStringLiteral("dark"));
    EXPECT_EQ(windowColor(), AppearanceController::darkPalette().color(QPalette::Window));

    controller->stopObserving();
    markPalette();
    store->setValue(u"appearance"_s, QStringLiteral("light"));
    EXPECT_EQ(windowColor(), QColor(1, 2, 3));
}
