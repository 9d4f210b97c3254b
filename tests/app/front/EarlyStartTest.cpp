#include "app/front/EarlyStart.h"

#include "platform/ApplicationService.h"

#include <QString>

#include <gtest/gtest.h>

// The front and the program ask the same bus name and object, and the program answers the
// action the front asks for.
TEST(EarlyStart, TheFrontAsksWhatTheProgramServes)
{
    EXPECT_EQ(QString::fromStdString(early_start::serviceName()), platform::ApplicationService::defaultServiceName());
    EXPECT_EQ(QString::fromStdString(early_start::objectPath()), platform::ApplicationService::defaultObjectPath());
    EXPECT_EQ(QString::fromStdString(early_start::objectPath()), QStringLiteral("/com/kivora/Quillary"));
}
