/*
 * The fixed texts and identities of errors and kinds are pinned here: error domains, codes and
 * descriptions, the names, panes and icons of kinds, and the messages for items that are gone.
 * Each test fills a table and compares it row by row, with no desktop involved. The domains, codes
 * and identifiers are compared literally, so renaming a type or reordering an error's cases shows
 * up as a failure.
 */
#include "KindTestSupport.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"

#include <gtest/gtest.h>

TEST(KindTexts, ErrorsHaveTheirDomainCaseAndText)
{
    struct Case
    {
        // Plain enumerators and the result of cannotOpenError both convert to Error, so one table
        // can hold the two sorts.
        Error error;
        const char *domain;
        int code;
        QString text;
    };
    // The codes follow the order of the cases and start at 0 in each domain. Naming a program
    // changes only the text: cannotOpenError("-x") keeps code 0 and adds the name in curly quotes.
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
    // An empty name must still give the same error case, so callers may pass whatever name they
    // have.
    EXPECT_TRUE(cannotOpenError(QString()).is(OpenActionTypeError::cannotOpen));
}

TEST(KindTexts, EachKindHasItsNamePaneAndIcon)
{
    struct Case
    {
        ActionTypePointer kind;
        QString identifier;
        QString name;
        QString pane;
    };
    const Case cases[] = {
        {std::make_shared<FileActionType>(), QStringLiteral("file"), QStringLiteral("File"),
            QStringLiteral("FileAction")},
        {std::make_shared<TerminalDirectoryActionType>(), QStringLiteral("terminal-directory"),
            QStringLiteral("Terminal"), QStringLiteral("TerminalDirectoryAction")},
        {std::make_shared<CustomURLActionType>(), QStringLiteral("custom_url"), QStringLiteral("URL"),
            QStringLiteral("CustomURLAction")},
    };
    // Collects the icons seen so far, so that each new one can be checked against all earlier rows
    // and two kinds cannot share a picture unnoticed.
    QList<QImage> images;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        const auto actionTypeClass = ActionTypeStore().actionTypeClass(c.identifier);
        ASSERT_TRUE(actionTypeClass);
        EXPECT_EQ(c.kind->identifier(), c.identifier);
        EXPECT_EQ(actionTypeClass->name(), c.name);
        EXPECT_EQ(c.kind->paneIdentifier(), c.pane);
        EXPECT_FALSE(c.kind->image().isNull());
        // The picture has to be the same whether it is asked of a kind or of its class.
        EXPECT_EQ(c.kind->image(), actionTypeClass->image());
        EXPECT_FALSE(images.contains(c.kind->image()));
        images.append(c.kind->image());
        // A kind made empty has no target and nobody to tell.
        EXPECT_FALSE(actionTypeClass->make()->hasResource());
        EXPECT_FALSE(c.kind->delegate());
    }
}

TEST(KindTexts, MissingItemMessagesNameTheLastPath)
{
    const auto file = KindClass<FileActionType>::fromJson(parseJson(R"({"lastAvailablePath": "  /srv/Report.pdf\n"})"));
    const auto folder
        = KindClass<TerminalDirectoryActionType>::fromJson(parseJson(R"({"lastAvailablePath": "/srv/www"})"));
    const auto neither = KindClass<FileActionType>::fromJson(parseJson(R"({})"));
    struct Case
    {
        const char *name;
        QString message;
        QString expected;
    };
    // The path goes on a second line with its leading spaces kept and its final line break cut: "
    // /srv/Report.pdf\n" becomes "\n  /srv/Report.pdf". Without a stored path the line break goes
    // too, and the message ends after the first sentence.
    const Case cases[] = {
        {"file", (*file)->unavailableMessage(), QStringLiteral("File is not available.\n  /srv/Report.pdf")},
        {"folder", (*folder)->unavailableMessage(), QStringLiteral("Folder is not available.\n/srv/www")},
        {"no last path", (*neither)->unavailableMessage(), QStringLiteral("File is not available.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, c.expected);
    }
}
