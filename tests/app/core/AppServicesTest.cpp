#include "app/core/AppServices.h"

#include "tests/support/CoreTestSupport.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(StartupService, TheShortcutsListLoadsInTheBackgroundAndFailedRunsAreShown)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Plan Day")});
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));

    StartupService startup;
    startup.loadShortcutsList();
    startup.loadShortcutsList(); // start-up runs once; a second call shows no alert twice
    ASSERT_TRUE(testing_support::waitUntil([] { return !ShortcutsManager::shortcutFolders().isEmpty(); }));
    const QList<ShortcutFolder> expected {{QStringLiteral("Other"), {QStringLiteral("Plan Day")}}};
    EXPECT_EQ(ShortcutsManager::shortcutFolders(), expected);

    Q_EMIT ShortcutRunReporter::shared().shortcutRunFailed(
        QStringLiteral("R-1"), QStringLiteral("Plan Day"), shortcutsCommandError(QStringLiteral("Shortcut not found")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Shortcuts Error"));
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("Shortcut not found"));

    Q_EMIT ShortcutRunReporter::shared().shortcutRunFailed(QStringLiteral("R-1"), QStringLiteral("Plan Day"),
        Error(QStringLiteral("quillary.launch"), 3, QStringLiteral("x")));
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Error"));
    AlertPresenter::setShared(nullptr);
}
