#include "app/resources/PluginAppRunner.h"

#include "tests/support/PluginBundleFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

TEST(WorkspaceActionMode, PluginUrlsCarryTheIdentifierPercentEncoded)
{
    struct Case
    {
        WorkspaceActionMode mode;
        const char *url;
        QString lastSegment; // what the plug-in reads back
    };
    const QString uuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const QString odd = QStringLiteral("a/b?c#d e%\u00e9");
    const Case cases[] = {
        {WorkspaceActionMode::run(uuid), "quillaryplugin://run/6F9619FF-8B86-D011-B42D-00C04FC964FF", uuid},
        {WorkspaceActionMode::edit(uuid), "quillaryplugin://edit/6F9619FF-8B86-D011-B42D-00C04FC964FF", uuid},
        {WorkspaceActionMode::run(odd), "quillaryplugin://run/a%2Fb%3Fc%23d%20e%25%C3%A9", odd},
        {WorkspaceActionMode::configure(), "quillaryplugin://configure", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = c.mode.url();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toEncoded(), QByteArray(c.url));
        EXPECT_EQ(QUrl::fromPercentEncoding(url->toEncoded().mid(url->toEncoded().lastIndexOf('/') + 1)),
            c.mode.kind() == WorkspaceActionMode::Kind::configure ? QStringLiteral("configure") : c.lastSegment);
    }
}

TEST(PluginAppRunner, OnlyTheBooleanTrueAsksForANewInstance)
{
    struct Case
    {
        const char *entries;
        bool newInstance;
    };
    const Case cases[] = {
        {"<key>RunInNewInstance</key><true/>", true},
        {"<key>RunInNewInstance</key><false/>", false},
        {"<key>RunInNewInstance</key><string>YES</string>", false},
        {"<key>RunInNewInstance</key><integer>1</integer>", false},
        {"", false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        const QString bundle = writePluginBundle(temporaryRoot(), QStringLiteral("Plugin%1").arg(index++),
            QStringLiteral("plugin"), QString::fromUtf8(c.entries), false);
        const auto plugin = Application::fromPath(bundle);
        ASSERT_TRUE(plugin);
        EXPECT_EQ(pluginRunsInNewInstance(*plugin), c.newInstance);
    }
}

TEST(PluginAppRunner, TheModesUrlReachesThePluginsProgram)
{
    desktop::isolate();
    const QString bundle = writePluginBundle(temporaryRoot(), QStringLiteral("Clipper"), QStringLiteral("clipper"),
        QStringLiteral("<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"));
    int finished = 0;
    PluginAppRunner runner(*Application::fromPath(bundle), WorkspaceActionMode::edit(QStringLiteral("R 1")),
        [&](PluginAppRunner &, const std::optional<Error> &error) {
            EXPECT_FALSE(error);
            ++finished;
        });
    runner.run();
    const QStringList record = desktop::waitForRecord(QStringLiteral("clipper"));
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record.at(1), QStringLiteral("quillaryplugin://edit/R%201"));
    EXPECT_GT(runner.processIdentifier(), 0);
    EXPECT_EQ(finished, 0) << "it waits for the plug-in to come forward";
}

TEST(PluginAppRunner, APluginThatCannotBeOpenedReportsBeforeRunReturns)
{
    const QString bundle
        = writePluginBundle(temporaryRoot(), QStringLiteral("Gone"), QStringLiteral("gone"), QStringLiteral(""), false);
    const auto plugin = Application::fromPath(bundle);
    ASSERT_TRUE(plugin);
    std::optional<Error> reported;
    int finished = 0;
    PluginAppRunner runner(*plugin, WorkspaceActionMode::configure(),
        [&](PluginAppRunner &finishedRunner, const std::optional<Error> &error) {
            EXPECT_EQ(&finishedRunner, &runner);
            reported = error;
            ++finished;
        });
    runner.run();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(reported);
    spinEventLoop(100ms);
    EXPECT_EQ(finished, 1);
}

namespace {

QStringList launchLog;

void keepLaunchLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "quillary.launch")
        launchLog.append(message);
}

} // namespace

// Without a window manager that lets one program activate another's window, the runner says
// so once, however many times it would have brought the plug-in forward, and waits its time.
TEST(PluginAppRunner, WhereWindowsCannotBeBroughtForwardOneLineSaysSo)
{
    desktop::isolate();
    const QString bundle = writePluginBundle(temporaryRoot(), QStringLiteral("Waiter"), QStringLiteral("waiter"),
        QStringLiteral("<key>CanShowPreferences</key><true/>"));
    launchLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLaunchLines);
    int finished = 0;
    std::optional<Error> reported;
    PluginAppRunner runner(*Application::fromPath(bundle), WorkspaceActionMode::configure(),
        [&](PluginAppRunner &, const std::optional<Error> &error) {
            reported = error;
            ++finished;
        });
    runner.setTimeout(500ms);
    runner.run();
    const bool ended = waitUntil([&] { return finished > 0; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ended);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(reported);
    EXPECT_EQ(launchLog.filter(QStringLiteral("bring the plug-in's window forward")).size(), 1) << launchLog.join(u'|').toStdString();
    desktop::waitForRecord(QStringLiteral("waiter"));
}

TEST(WorkspaceActionMode, CommandUrlsCarryParametersAndIdentifiersPercentEncoded)
{
    // The command's name is the URL's host (kept in lower case by URLs); what follows it is
    // what the plug-in decodes.
    const struct
    {
        std::optional<QUrl> url;
        const char *host;
        const char *rest;
    } cases[] = {
        {WorkspaceActionMode::runCommandURL(), "runcommand", ""},
        {WorkspaceActionMode::runCommandURL(QStringLiteral("copy")), "runcommand", "/copy"},
        {WorkspaceActionMode::runCommandURL(QStringLiteral("a b/c?d")), "runcommand", "/a%20b%2Fc%3Fd"},
        {WorkspaceActionMode::addResourceCommandURL(QStringLiteral("import")), "addresourcecommand", "/import"},
        {WorkspaceActionMode::addResourceCommandURL(QStringLiteral("x#y"), QStringLiteral("W&1=2")), "addresourcecommand",
            "/x%23y?workspaceID=W%261%3D2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rest);
        ASSERT_TRUE(c.url);
        EXPECT_EQ(c.url->scheme(), QStringLiteral("quillaryplugin"));
        EXPECT_EQ(c.url->host(), QString::fromLatin1(c.host));
        EXPECT_EQ(c.url->toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority), QByteArray(c.rest));
    }
}
