#include "app/desktopsearch/DesktopSearchController.h"

#include "app/model/WorkspaceStore.h"
#include "framework/controls/LicenseWindowController.h"
#include "platform/UserDefaults.h"
#include "platform/DesktopSearchService.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

const QString provider = QStringLiteral("/com/kivora/Quillary/SearchProvider");
const QString runner = QStringLiteral("/runner");

// The running instance's side: the fixture's application object with recording services,
// its desktop search published under the program's bus name.
class DesktopSearchTest : public FixtureAppTest
{
protected:
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        // A user who accepted the licence agreement on an earlier run.
        platform::UserDefaults::standard().setValue(LicenseWindowController::didAcceptLicenseKey(), true);
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.kivora.Quillary")));
        search = std::make_unique<DesktopSearch>(*app);
        ASSERT_TRUE(search->publish());
    }
    void TearDown() override
    {
        search.reset();
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("com.kivora.Quillary"));
        FixtureAppTest::TearDown();
    }

    // What `gdbus call` prints for the method, as a shell asks it from its own process; this
    // process serves the call from its event loop meanwhile.
    QString call(const QString &path, const QString &method, const QStringList &arguments = {})
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
            QStringList {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                QStringLiteral("com.kivora.Quillary"), QStringLiteral("--object-path"), path,
                QStringLiteral("--method"), method}
                + arguments);
        EXPECT_TRUE(testing_support::waitUntil([&] { return gdbus.state() == QProcess::NotRunning; }, 30s));
        const QString error = QString::fromUtf8(gdbus.readAllStandardError());
        EXPECT_EQ(gdbus.exitCode(), 0) << error.toStdString();
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    }
    QString gnome(const QString &method, const QStringList &arguments = {})
    {
        return call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.") + method, arguments);
    }
    QString krunner(const QString &method, const QStringList &arguments = {})
    {
        return call(runner, QStringLiteral("org.kde.krunner1.") + method, arguments);
    }
    // The requests that open windows are carried out from the event loop after the answer.
    bool waitForLog(const QString &entry)
    {
        return testing_support::waitUntil([&] { return log.entries.contains(entry); }, 10s);
    }

    std::unique_ptr<DesktopSearch> search;
};

TEST_F(DesktopSearchTest, GnomeShellFindsActiveWorkspacesThenResourcesInTheMatchersOrder)
{
    const struct
    {
        const char *terms;
        const char *answer;
    } cases[] = {
        // The workspace, then its resources, as the search window lists them.
        {"['writing']", "(['w-1'],)"},
        {"['spaced']", "(['ab cd'],)"},
        {"['site']", "(['site'],)"},
        // The terms are one text, words in any order.
        {"['sp', 'aced']", "(['ab cd'],)"},
        // Neither the archived workspace, nor its resource, nor the template.
        {"['archive']", "(@as [],)"},
        {"['three']", "(@as [],)"},
        {"['template']", "(@as [],)"},
        {"['   ']", "(@as [],)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.terms);
        EXPECT_EQ(gnome(QStringLiteral("GetInitialResultSet"), {QString::fromUtf8(c.terms)}), QString::fromUtf8(c.answer));
    }
    // A narrower search keeps to what the shell has.
    EXPECT_EQ(gnome(QStringLiteral("GetSubsearchResultSet"), {QStringLiteral("['w-1', 'ab cd']"),
                  QStringLiteral("['spaced']")}),
        QStringLiteral("(['ab cd'],)"));
    EXPECT_EQ(gnome(QStringLiteral("GetSubsearchResultSet"), {QStringLiteral("['w-1']"), QStringLiteral("['spaced']")}),
        QStringLiteral("(@as [],)"));
}

TEST_F(DesktopSearchTest, ResultMetasNameAndDescribeEachHitInTheAskedOrder)
{
    store->workspace(QStringLiteral("ab cd"))->setNote(QStringLiteral("\n  First line <b>here</b>\nSecond"));
    EXPECT_EQ(gnome(QStringLiteral("GetResultMetas"), {QStringLiteral("['ab cd', 'a-1', 'w-2', 'w-1', 'none']")}),
        // gdbus lists a dictionary's keys in order.
        QStringLiteral("([{'description': <'First line <b>here</b>'>, 'gicon': <'com.kivora.Quillary'>, "
                       "'id': <'ab cd'>, 'name': <'Spaced'>}, "
                       "{'description': <'In Writing'>, 'gicon': <'com.kivora.Quillary'>, 'id': <'a-1'>, "
                       "'name': <'One'>}, "
                       "{'description': <'5 resources'>, 'gicon': <'com.kivora.Quillary'>, 'id': <'w-1'>, "
                       "'name': <'Writing'>}],)"));
}

TEST_F(DesktopSearchTest, ActivatingAResultShowsItsPageWithoutStartingIt)
{
    gnome(QStringLiteral("ActivateResult"), {QStringLiteral("w-1"), QStringLiteral("['writing']"), QStringLiteral("0")});
    ASSERT_TRUE(waitForLog(QStringLiteral("search:page 1")));
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:page 0"),
            QStringLiteral("search:workspace w-1"), QStringLiteral("search:page 1")}));

    // A resource shows its workspace's page with its row selected.
    log.entries.clear();
    gnome(QStringLiteral("ActivateResult"), {QStringLiteral("a-1"), QStringLiteral("['one']"), QStringLiteral("0")});
    ASSERT_TRUE(waitForLog(QStringLiteral("search:resource a-1")));
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:workspace w-1"),
            QStringLiteral("search:page 1"), QStringLiteral("search:resource a-1")}));

    // An archived workspace is not the shell's to show; then the search opens with the terms.
    log.entries.clear();
    gnome(QStringLiteral("ActivateResult"), {QStringLiteral("w-2"), QStringLiteral("['archive']"), QStringLiteral("0")});
    gnome(QStringLiteral("LaunchSearch"), {QStringLiteral("['wri', 'ting']"), QStringLiteral("0")});
    ASSERT_TRUE(waitForLog(QStringLiteral("search:text wri ting")));
    EXPECT_EQ(log.entries,
        QStringList({QStringLiteral("search:front"), QStringLiteral("highlight"), QStringLiteral("search:page 0"),
            QStringLiteral("search:text wri ting")}));
}

TEST_F(DesktopSearchTest, KRunnerMatchesWithRelevanceAndRunsEachAction)
{
    EXPECT_EQ(krunner(QStringLiteral("Actions")),
        QStringLiteral("([('start', 'Start', 'media-playback-start'), ('edit', 'Edit', 'document-edit')],)"));
    EXPECT_EQ(krunner(QStringLiteral("Match"), {QStringLiteral("writing")}),
        QStringLiteral("([('w-1', 'Writing', 'com.kivora.Quillary', 100, 1.0, {'subtext': <'5 resources'>})],)"));
    const QString partial = krunner(QStringLiteral("Match"), {QStringLiteral("writ")});
    EXPECT_TRUE(partial.startsWith(QStringLiteral("([('w-1', 'Writing', 'com.kivora.Quillary', 30, "))) << partial.toStdString();
    EXPECT_EQ(krunner(QStringLiteral("Match"), {QStringLiteral("three")}), QStringLiteral("(@a(sssida{sv}) [],)"));

    const struct
    {
        const char *match;
        const char *action;
        QStringList outcome;
    } runs[] = {
        {"w-1", "", {u"search:front"_s, u"highlight"_s, u"search:page 0"_s, u"search:workspace w-1"_s, u"search:page 1"_s}},
        {"w-1", "start", {u"start w-1"_s, u"alert Warning: This workspace has no resources set to be run when you click START button."_s}},
        {"a-1", "start", {u"run a-1"_s}},
        {"w-1", "edit", {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s}},
        // Nothing of the archived workspace, nothing for an action the runner does not offer.
        {"w-2", "start", {}},
        {"w-1", "delete", {}},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(std::string(run.match) + " " + run.action);
        log.entries.clear();
        alerts.clear();
        krunner(QStringLiteral("Run"), {QString::fromUtf8(run.match), QString::fromUtf8(run.action)});
        // The request is carried out from the event loop, before the next call is served.
        krunner(QStringLiteral("Actions"));
        QStringList outcome = log.entries;
        for (const Alert &alert : alerts)
            outcome.append(u"alert "_s + alert.messageText + u": "_s + alert.informativeText);
        EXPECT_EQ(outcome, run.outcome);
    }
}

TEST_F(DesktopSearchTest, TheIndexFollowsRenamesArchivingAndRemovals)
{
    DesktopSearchController &controller = search->controller();
    const auto found = [&](const QString &text) {
        QStringList identifiers;
        for (const platform::DesktopSearchMatch &match : controller.search(text, 10))
            identifiers.append(match.identifier);
        return identifiers;
    };
    const WorkspacePointer spaced = store->workspace(QStringLiteral("ab cd"));
    spaced->setName(QStringLiteral("Gardening"));
    EXPECT_EQ(found(QStringLiteral("gardening")), QStringList({QStringLiteral("ab cd")}));
    EXPECT_EQ(found(QStringLiteral("spaced")), QStringList());
    spaced->setIsArchived(true);
    EXPECT_EQ(found(QStringLiteral("gardening")), QStringList());
    spaced->setIsArchived(false);
    EXPECT_EQ(found(QStringLiteral("gardening")), QStringList({QStringLiteral("ab cd")}));
    store->remove(*spaced);
    EXPECT_EQ(found(QStringLiteral("gardening")), QStringList());
    // Over the bus as well.
    EXPECT_EQ(gnome(QStringLiteral("GetInitialResultSet"), {QStringLiteral("['gardening']")}), QStringLiteral("(@as [],)"));
}

// The shells name the hits of their last answer again; a workspace archived, made a template
// or deleted since, or a resource hidden since, is no longer the shell's to show or start.
TEST_F(DesktopSearchTest, AHitOfTheLastAnswerGoneFromTheIndexSinceDoesNothing)
{
    store->workspace(u"w-2"_s)->setIsArchived(false);
    const struct
    {
        const char *identifier;
        const char *terms;
        std::function<void(WorkspaceStore &)> change;
    } cases[] = {
        {"ab cd", "spaced", [](WorkspaceStore &s) { s.workspace(u"ab cd"_s)->setIsArchived(true); }},
        {"w-2", "archive", [](WorkspaceStore &s) { s.workspace(u"w-2"_s)->setIsTemplate(true); }},
        {"a-1", "one", [](WorkspaceStore &s) { s.workspace(u"w-1"_s)->action(u"a-1"_s)->setIsHidden(true); }},
        {"w-1", "writing", [](WorkspaceStore &s) { s.remove(*s.workspace(u"w-1"_s)); }},
    };
    for (const auto &change : cases) {
        SCOPED_TRACE(change.identifier);
        const QString identifier = QString::fromUtf8(change.identifier);
        const QString answer = krunner(QStringLiteral("Match"), {QString::fromUtf8(change.terms)});
        ASSERT_TRUE(answer.contains(u"('"_s + identifier + u"'"_s)) << answer.toStdString();
        change.change(*store);
        log.entries.clear();
        krunner(QStringLiteral("Run"), {identifier, QStringLiteral("start")});
        gnome(QStringLiteral("ActivateResult"), {identifier, QStringLiteral("['x']"), QStringLiteral("0")});
        EXPECT_EQ(gnome(QStringLiteral("GetResultMetas"), {u"['"_s + identifier + u"']"_s}), QStringLiteral("(@aa{sv} [],)"));
        EXPECT_EQ(log.entries, QStringList());
    }
}

// The start-up's rebuild of the integration service reaches the desktop's search while it is
// served, and nothing once it is gone.
TEST_F(DesktopSearchTest, TheStartUpsRebuildIsSafeWhetherOrNotTheDesktopsSearchIsServed)
{
    search->controller().search(QStringLiteral("writing"), 10);
    app->services().integration->rebuildSearchIndex();
    EXPECT_EQ(search->controller().describe({QStringLiteral("w-1")}).size(), 1);
    search.reset();
    app->services().integration->rebuildSearchIndex();
}

// The program keeps one search index, made when something first searches: publishing the
// desktop's search makes none, and the desktop's search reads the program's.
TEST_F(DesktopSearchTest, TheDesktopsSearchReadsTheProgramsOneIndexMadeOnFirstUse)
{
    EXPECT_FALSE(app->hasSearchIndex());
    DesktopSearchController &controller = search->controller();
    EXPECT_EQ(controller.search(QStringLiteral("gardening"), 10).size(), 0);
    ASSERT_TRUE(app->hasSearchIndex());
    EXPECT_EQ(&controller.index(), &app->searchIndex());
}

// Until the licence agreement is accepted the desktop's search learns nothing of the
// workspaces and opens no window.
TEST_F(DesktopSearchTest, BeforeTheLicenceIsAcceptedNothingIsFoundOrShown)
{
    platform::UserDefaults::standard().removeValue(LicenseWindowController::didAcceptLicenseKey());
    EXPECT_EQ(gnome(QStringLiteral("GetInitialResultSet"), {QStringLiteral("['writing']")}), QStringLiteral("(@as [],)"));
    EXPECT_EQ(gnome(QStringLiteral("GetResultMetas"), {QStringLiteral("['w-1']")}), QStringLiteral("(@aa{sv} [],)"));
    EXPECT_EQ(krunner(QStringLiteral("Match"), {QStringLiteral("writing")}), QStringLiteral("(@a(sssida{sv}) [],)"));
    log.entries.clear();
    gnome(QStringLiteral("ActivateResult"), {QStringLiteral("w-1"), QStringLiteral("['writing']"), QStringLiteral("0")});
    gnome(QStringLiteral("LaunchSearch"), {QStringLiteral("['writing']"), QStringLiteral("0")});
    krunner(QStringLiteral("Run"), {QStringLiteral("w-1"), QStringLiteral("start")});
    // Each request is carried out on the event loop's next turn; these turns have passed.
    testing_support::spinEventLoop(200ms);
    EXPECT_EQ(log.entries, QStringList()) << log.entries.join(u", "_s).toStdString();
}

// The requests that open windows are carried out after their caller has the answer: a shell
// waits for no window (and an alert that a request raises would hold its answer back).
class AnswerFirstSource : public platform::DesktopSearchSource
{
public:
    QList<platform::DesktopSearchMatch> search(const QString &, qsizetype) override { return {}; }
    QList<platform::DesktopSearchResult> describe(const QStringList &) override { return {}; }
    void show(const QString &) override { opened(); }
    void start(const QString &) override { opened(); }
    void edit(const QString &) override { opened(); }
    void showSearch(const QString &) override { opened(); }

    // The caller of the request that opens a window; whether it had its answer when the
    // window work began, told by the time it waited for it then.
    QProcess *caller = nullptr;
    QList<bool> answeredFirst;

private:
    void opened()
    {
        // The window work holds the main thread, as making a window does: an answer sent
        // only after it could not arrive meanwhile.
        answeredFirst.append(caller && caller->waitForFinished(10000));
    }
};

TEST(DesktopSearchService, TheAnswerGoesOutBeforeTheWindowWork)
{
    AnswerFirstSource source;
    platform::DesktopSearchService service(source);
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.kivora.Quillary")));
    ASSERT_TRUE(service.publish());
    struct Request
    {
        QString path;
        QString method;
        QStringList arguments;
    };
    const QList<Request> requests {
        {provider, u"org.gnome.Shell.SearchProvider2.ActivateResult"_s, {u"w-1"_s, u"['writing']"_s, u"0"_s}},
        {provider, u"org.gnome.Shell.SearchProvider2.LaunchSearch"_s, {u"['writing']"_s, u"0"_s}},
        {runner, u"org.kde.krunner1.Run"_s, {u"w-1"_s, u"''"_s}},
        {runner, u"org.kde.krunner1.Run"_s, {u"w-1"_s, u"start"_s}},
        {runner, u"org.kde.krunner1.Run"_s, {u"w-1"_s, u"edit"_s}},
    };
    for (const Request &request : requests) {
        SCOPED_TRACE(QString(request.method + u' ' + request.arguments.join(u' ')).toStdString());
        QProcess gdbus;
        source.caller = &gdbus;
        source.answeredFirst.clear();
        gdbus.start(u"gdbus"_s,
            QStringList {u"call"_s, u"--session"_s, u"--dest"_s, u"com.kivora.Quillary"_s, u"--object-path"_s,
                request.path, u"--method"_s, request.method}
                + request.arguments);
        ASSERT_TRUE(gdbus.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil([&] { return !source.answeredFirst.isEmpty(); }, 30s));
        EXPECT_EQ(source.answeredFirst, QList<bool> {true});
        gdbus.waitForFinished();
        EXPECT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
    }
    QDBusConnection::sessionBus().unregisterService(QStringLiteral("com.kivora.Quillary"));
}

} // namespace
