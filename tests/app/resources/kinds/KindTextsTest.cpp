#include "KindTestSupport.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/OpenActionTypeError.h"

#include <gtest/gtest.h>

TEST(KindTexts, ErrorsHaveTheirDomainCaseAndText)
{
    struct Case
    {
        Error error;
        const char *domain;
        int code;
        QString text;
    };
    const Case cases[] = {
        {ActionBuilderError::incorrectUrlForAction, "ActionBuilderError", 0,
            QStringLiteral("Could not create resource for the given URL and type")},
        {ActionBuilderError::pathDoesNotExist, "ActionBuilderError", 1, QStringLiteral("Given path does not exist")},
        {ActionBuilderError::incorrectResourceType, "ActionBuilderError", 2,
            QStringLiteral("Resource type is incorrect")},
        {OpenActionTypeError::cannotOpen, "OpenActionTypeError", 0, QStringLiteral("The resource cannot be opened.")},
        {OpenActionTypeError::couldNotRun, "OpenActionTypeError", 1,
            QStringLiteral("The resource has nothing to open.")},
        {cannotOpenError(QStringLiteral("-x")), "OpenActionTypeError", 0,
            QStringLiteral("The resource cannot be opened with \u201c-x\u201d.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.error.domain(), QString::fromLatin1(c.domain));
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.localizedDescription(), c.text);
    }
    EXPECT_TRUE(cannotOpenError(QString()).is(OpenActionTypeError::cannotOpen));
}
