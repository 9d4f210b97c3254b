/*
 * Checks that an error becomes a single alert with a fixed title and the error's own description.
 */
#include "app/core/WorkspaceAlert.h"

#include "tests/support/CoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceAlert, AnErrorShowsItsDescriptionUnderError)
{
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
    WorkspaceAlert::showError(Error(QStringLiteral("Test"), 3, QStringLiteral("The file is locked.")));
    // Removed before the first ASSERT, whose early return would leave the shared presenter with a
    // list that no longer exists.
    AlertPresenter::setShared(nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("The file is locked."));
    EXPECT_TRUE(alerts.first().buttons.isEmpty());
}

} // namespace
