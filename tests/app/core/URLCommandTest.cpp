#include "app/core/URLCommand.h"

#include "tests/support/CoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

class URLCommandTest : public FixtureAppTest
{
protected:
    // What one URL led to: the services' log, then the informative text of each alert.
    QStringList dispatch(const std::optional<QString> &url)
    {
        log.entries.clear();
        alerts.clear();
        URLCommandController::handle(url, *app);
        QStringList outcome = log.entries;
        for (const Alert &alert : alerts)
            outcome.append(QStringLiteral("alert %1: %2").arg(alert.messageText, alert.informativeText));
        return outcome;
    }
};

QString notFound(const QString &identifier)
{
    return QStringLiteral("alert Warning: Workspace or resource with \"%1\" identifier could not be found")
        .arg(identifier);
}

// None of the fixture's workspaces has a resource that runs on start.
const QString nothingToRun
    = QStringLiteral("alert Warning: This workspace has no resources set to be run when you click START button.");

TEST_F(URLCommandTest, DispatchesEachURLToTheFirstCommandWhosePrefixItBeginsWith)
{
    const QString showW1 = QStringLiteral("search:workspace w-1");
    const struct
    {
        const char *url;
        QStringList outcome;
    } cases[] = {
        {"quillary://start/w-1", {QStringLiteral("start w-1"), nothingToRun}},
        // The bare identifier of earlier versions.
        {"quillary://w-1", {QStringLiteral("start w-1"), nothingToRun}},
        // A resource runs by itself; its workspace does not start.
        {"quillary://start/a-1", {QStringLiteral("run a-1")}},
        {"quillary://show/w-1",
            {QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:page 0"), showW1,
                QStringLiteral("search:page 1")}},
        {"quillary://show/nothing", {notFound(QStringLiteral("nothing"))}},
        {"quillary://show/", {notFound(QString())}},
        // Without its slash "show" is no command: the bare identifier "show".
        {"quillary://show", {notFound(QStringLiteral("show"))}},
        // Escapes are removed once.
        {"quillary://start/ab%20cd", {QStringLiteral("start ab cd"), nothingToRun}},
        {"quillary://start/a%2520b", {notFound(QStringLiteral("a%20b"))}},
        // A malformed escape leaves the text as it came.
        {"quillary://start/ab%zz", {notFound(QStringLiteral("ab%zz"))}},
        {"quillary://start/ab%", {notFound(QStringLiteral("ab%"))}},
        // Only the leading prefix is the command's: the identifier keeps the rest.
        {"quillary://start/x/start/y", {QStringLiteral("run x/start/y")}},
        // The scheme in capitals is not removed: the whole text is a bare identifier.
        {"QUILLARY://start/w-1", {notFound(QStringLiteral("QUILLARY://start/w-1"))}},
        // A resource that is found but cannot run is reported by its runner (whose first
        // button shows it in the editor): no second alert.
        {"quillary://start/a-2",
            {QStringLiteral("editor:front"), QStringLiteral("editor:workspace w-1"),
                QStringLiteral("editor:element a-2"),
                QStringLiteral("alert File was not found.: You can edit or delete this resource.")}},
        {"quillary://run-from-helper", {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.url);
        EXPECT_EQ(dispatch(QString::fromUtf8(testCase.url)), testCase.outcome);
    }
}

TEST_F(URLCommandTest, TheLoginHelpersURLOnlyKeepsTheSearchWindowClosedAtStart)
{
    ASSERT_TRUE(app->shouldOpenSearchWindowOnStart());
    EXPECT_EQ(dispatch(QStringLiteral("quillary://run-from-helperANDMORE")), QStringList());
    EXPECT_FALSE(app->shouldOpenSearchWindowOnStart());
}

TEST_F(URLCommandTest, ARequestWithoutURLTextIsReported)
{
    EXPECT_EQ(dispatch(std::nullopt), QStringList({QStringLiteral("alert Warning: Quillary could not decode URL")}));
}

TEST_F(URLCommandTest, CommandsAreTriedInTheOrderOfTheFormat)
{
    const URLCommandStore commands(*app);
    QStringList prefixes;
    for (const auto &command : commands.commands())
        prefixes.append(command->prefix());
    EXPECT_EQ(prefixes,
        QStringList({QStringLiteral("show/"), QStringLiteral("add-resource/"), QStringLiteral("add-resources/"),
            QStringLiteral("run-from-helper"), QStringLiteral("start/"), QString()}));
    EXPECT_EQ(commands.command(QStringLiteral("add-resources/x"))->prefix(), QStringLiteral("add-resources/"));
    EXPECT_EQ(commands.command(QStringLiteral("Start/x"))->prefix(), QString());
}

TEST(PercentDecoding, IsStrictAboutEscapesAndUTF8)
{
    EXPECT_EQ(URLCommandController::percentDecoded(QStringLiteral("a%C3%A9b")), QStringLiteral("a\u00E9b"));
    EXPECT_EQ(URLCommandController::percentDecoded(QStringLiteral("\u00E9%41")), QStringLiteral("\u00E9A"));
    EXPECT_EQ(URLCommandController::percentDecoded(QStringLiteral("%4")), std::nullopt);
    EXPECT_EQ(URLCommandController::percentDecoded(QStringLiteral("%G1")), std::nullopt);
    // Bytes that are not UTF-8.
    EXPECT_EQ(URLCommandController::percentDecoded(QStringLiteral("%FF%FE")), std::nullopt);
    EXPECT_EQ(
        URLCommandController::commandText(QStringLiteral("quillary://quillary://x")), QStringLiteral("quillary://x"));
}

} // namespace
