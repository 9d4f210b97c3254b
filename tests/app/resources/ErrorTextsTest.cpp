#include "app/resources/AppRunner.h"
#include "app/resources/ApplicationController.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ErrorTexts, EachErrorHasItsDomainCaseAndText)
{
    struct Case
    {
        Error error;
        QString domain;
        int code;
        QString text;
    };
    const Case cases[] = {
        {AppRunnerError::cannotRun, QStringLiteral("AppRunnerError"), 0, QStringLiteral("There is nothing to open.")},
        {ApplicationControllerError::noApplication, QStringLiteral("ApplicationControllerError"), 0,
            QStringLiteral("There is no application to open this item.")},
        {ApplicationControllerError::emptyUrl, QStringLiteral("ApplicationControllerError"), 1,
            QStringLiteral("There is no item to open.")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error.domain(), c.domain);
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.localizedDescription(), c.text);
    }
    EXPECT_TRUE(Error(AppRunnerError::cannotRun).is(AppRunnerError::cannotRun));
    EXPECT_FALSE(Error(ApplicationControllerError::noApplication).is(ApplicationControllerError::emptyUrl));
}
