/*
 * Follows the release notes from start-up to the screen. A start records the installed version
 * through the update detector and builds a controller; showIfNeeded opens the window after an
 * update, provided the latest release has exactly the running version and is not yet marked as
 * seen. Continue writes that mark into the settings, where the next start finds it. Other tests
 * cover the view's links and navigation, the menu item and button that open the notes on request,
 * and the loading of releases from a file. Opened addresses are collected in a list where a test
 * clicks on links.
 */
#include "modules/KivWhatsNew/WhatsNewController.h"

#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivWhatsNew;

namespace {

const QString firstRunKey = QStringLiteral("openStartUpWindow");

// The address ends in the version, so a test can tell from an opened link which release it belongs
// to.
Release release(const QString &version, const QString &changeId, std::optional<QString> link = {})
{
    return Release(version, QStringLiteral("Summary of ") + version, QStringLiteral("https://example.com/") + version,
        {Change {changeId, QStringLiteral("Change ") + changeId, QStringLiteral("Details"), std::move(link), {}}});
}

QList<Release> twoReleases()
{
    // Newest first, so the tests also depend on the store sorting the releases.
    return {release(QStringLiteral("2.3"), QStringLiteral("b")), release(QStringLiteral("2.2"), QStringLiteral("a"))};
}

// One installation whose settings outlive each start; a start at a version runs the update
// detector as start-up does and makes a fresh controller, as each run of the program does.
class WhatsNew : public testing::Test
{
protected:
    platform::UserDefaults settings {QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("settings.json"))};
    // The controller is given a reference to the detector, so it is kept here and not as a local
    // of start. The next start replaces it; a controller from an earlier start should be gone by
    // then.
    std::unique_ptr<KivUtilities::UpdateDetector> detector;
    QList<QUrl> opened;

    std::unique_ptr<WhatsNewController> start(const QString &version, bool earlierUser = false)
    {
        // Must be stored before initialize runs, since that is where the flag decides whether the
        // version gets recorded.
        if (earlierUser)
            settings.setValue(firstRunKey, false);
        detector = std::make_unique<KivUtilities::UpdateDetector>(
            QStringLiteral("FirstInstalledVersion"), &settings, [version] { return std::optional<QString>(version); });
        detector->initialize(firstRunKey, settings);
        WhatsNewView::Config config = WhatsNewView::Config::defaults();
        // Sets the version that Continue marks, in place of the one from the defaults. It has to
        // agree with the version the detector reports.
        config.runningVersion = version;
        config.appName = QStringLiteral("Quillary");
        config.newsletterURL = QUrl(QStringLiteral("https://example.com/newsletter"));
        config.openURL = [this](const QUrl &url) { opened.append(url); };
        // The name given to the settings store begins its keys, so the mark for 2.3 is found under
        // "WhatsNew-DidDisplay-2.3".
        return std::make_unique<WhatsNewController>(*detector, ReleaseStore(twoReleases()),
            std::make_unique<UserDefaultsSettingsStore>(QStringLiteral("WhatsNew"), &settings), config);
    }

    // What showIfNeeded() put on screen once the event loop turned (waiting for the window
    // where one is expected).
    WhatsNewWindow *shownAfterStart(WhatsNewController &controller, bool expected = false)
    {
        controller.showIfNeeded();
        // The result of the wait is not looked at: if no window comes in time, null is returned
        // and the caller's assertion fails.
        if (expected)
            testing_support::waitUntil([&] { return controller.window() != nullptr; });
        else
            testing_support::spinEventLoop(std::chrono::milliseconds(0));
        return controller.window();
    }
};

TEST_F(WhatsNew, ShowsOnceAfterAnUpdateAndNeverOnAFirstInstallation)
{
    {
        // First installation at 2.2: nothing shows, and 2.2's notes are marked seen.
        auto controller = start(QStringLiteral("2.2"));
        // The detector has just recorded 2.2 as the first version, so this is no update.
        EXPECT_FALSE(shownAfterStart(*controller));
        EXPECT_TRUE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.2")).toBool());
    }
    {
        // The same version again: nothing.
        auto controller = start(QStringLiteral("2.2"), true);
        EXPECT_FALSE(shownAfterStart(*controller));
    }
    {
        // Updated to 2.3: its notes show, centred and in front, until Continue.
        auto controller = start(QStringLiteral("2.3"), true);
        // The detector still has 2.2 recorded and the program is at 2.3, which is also the latest
        // release and has no mark yet.
        WhatsNewWindow *window = shownAfterStart(*controller, true);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(window->view()->release().version.string(), QStringLiteral("2.3"));
        // Being on screen is not enough to count as seen.
        EXPECT_FALSE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.3")).toBool());
        // Escape closes without marking: the notes come again next time.
        QTest::keyClick(window, Qt::Key_Escape);
        // The window goes away through the event loop, so the controller may still return it right
        // after the key press.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !controller->window(); }));
        EXPECT_FALSE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.3")).toBool());
    }
    {
        auto controller = start(QStringLiteral("2.3"), true);
        WhatsNewWindow *window = shownAfterStart(*controller, true);
        ASSERT_TRUE(window);
        window->view()->continueButton()->click();
        // The mark is there as soon as the click returns, before the window has gone.
        EXPECT_TRUE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.3")).toBool());
        EXPECT_TRUE(testing_support::waitUntil([&] { return !controller->window(); }));
    }
    {
        auto controller = start(QStringLiteral("2.3"), true);
        // The detector still sees an update from 2.2 to 2.3; it is the mark left by Continue that
        // keeps the window away.
        EXPECT_FALSE(shownAfterStart(*controller));
    }
}

TEST_F(WhatsNew, OnlyTheExactLatestVersionShowsByItselfButTheCommandAlwaysShowsTheLatest)
{
    // Records 2.2 as the first installed version, so that the starts below are updates. The
    // controller returned here is dropped at once.
    start(QStringLiteral("2.2"));
    // 2.3.0 has the same numbers as the latest release but another text, and 2.4 has no notes of
    // its own. Neither brings up the 2.3 notes by itself, and neither is marked as seen.
    for (const QString &version : {QStringLiteral("2.3.0"), QStringLiteral("2.4")}) {
        auto controller = start(version, true);
        EXPECT_FALSE(shownAfterStart(*controller)) << version.toStdString();
        EXPECT_FALSE(settings.value(QStringLiteral("WhatsNew-DidDisplay-") + version).toBool());
        controller->showLatest();
        // The command opens the window directly, without waiting for the event loop.
        ASSERT_TRUE(controller->window());
        EXPECT_EQ(controller->window()->view()->release().version.string(), QStringLiteral("2.3"));
        // A second display replaces the first window.
        QPointer<WhatsNewWindow> first = controller->window();
        controller->showLatest();
        // A QPointer turns null when its object is destroyed, so the old window has already been
        // deleted when showLatest returns, and two are not left side by side.
        EXPECT_FALSE(first);
    }
}

TEST_F(WhatsNew, TheWindowStepsBetweenReleasesAndContinueMarksTheRunningVersion)
{
    // A first installation, which would show nothing by itself; the command does not ask the
    // detector.
    auto controller = start(QStringLiteral("2.3"));
    controller->showLatest();
    WhatsNewView *view = controller->window()->view();
    EXPECT_EQ(view->width(), 500);
    EXPECT_TRUE(view->previousReleaseAction()->isEnabled());
    // 2.3 is the last release of the store, so there is no next one to step to.
    EXPECT_FALSE(view->nextReleaseAction()->isEnabled());
    view->previousReleaseAction()->trigger();
    EXPECT_EQ(view->release().version.string(), QStringLiteral("2.2"));
    EXPECT_FALSE(view->previousReleaseAction()->isEnabled());
    EXPECT_TRUE(view->nextReleaseAction()->isEnabled());
    // Stepping back replaces the rows with those of 2.2, whose one change is "a".
    ASSERT_EQ(view->changeViews().size(), 1);
    EXPECT_EQ(view->changeViews().first()->accessibleName(), QStringLiteral("Change a"));

    view->releaseNotesButton()->click();
    ASSERT_EQ(opened.size(), 1);
    // The path is compared alone because a query is added to the address when it is opened. It is
    // that of the release now shown, not of the one the window opened with.
    EXPECT_EQ(opened.first().path(), QStringLiteral("/2.2"));
    EXPECT_TRUE(opened.first().query().contains(QStringLiteral("utm_medium=app")));
    view->findChild<QPushButton *>(QStringLiteral("newsletterButton"))->click();
    EXPECT_EQ(opened.last().path(), QStringLiteral("/newsletter"));

    // Takes away any mark for 2.3 first, so that the one found below must come from the click.
    settings.setValue(QStringLiteral("WhatsNew-DidDisplay-2.3"), QVariant());
    view->continueButton()->click();
    // The running version's marker, not the shown release's.
    EXPECT_TRUE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.3")).toBool());
    EXPECT_FALSE(settings.value(QStringLiteral("WhatsNew-DidDisplay-2.2")).toBool());
}

TEST(WhatsNewView, ChangeRowsOpenOnlyValidLinksAndOneReleaseHasNoNavigation)
{
    UserDefaultsSettingsStore marks(QStringLiteral("Test"));
    QList<QUrl> opened;
    WhatsNewView::Config config = WhatsNewView::Config::defaults();
    config.openURL = [&](const QUrl &url) { opened.append(url); };
    config.isNewsletterInfoEnabled = false;
    // Both changes give a link, but the second text is no valid address, so its row must act as if
    // it had none.
    Release shown(QStringLiteral("1.0"), {}, {},
        {Change {QStringLiteral("linked"), QStringLiteral("Linked"), {}, QStringLiteral("https://example.com/a"), {}},
            Change {QStringLiteral("broken"), QStringLiteral("Broken"), {}, QStringLiteral("::not an address"), {}}});
    // The view is given a pointer to this store, so the store is declared first and outlives it.
    const ReleaseStore store({shown});
    WhatsNewView view(shown, config, &store, marks);
    const QList<ChangeView *> rows = view.changeViews();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.at(0)->hasLink());
    EXPECT_FALSE(rows.at(1)->hasLink());
    EXPECT_EQ(rows.at(1)->focusPolicy(), Qt::NoFocus);
    // Clicking the row without a link is harmless: no address is passed on.
    rows.at(1)->click();
    EXPECT_TRUE(opened.isEmpty());
    rows.at(0)->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().host(), QStringLiteral("example.com"));
    // Through assistive technologies: the row with a link is a button that opens it, the one
    // without is text that offers nothing to press.
    QAccessibleInterface *linked = QAccessible::queryAccessibleInterface(rows.at(0));
    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(rows.at(1));
    // The plain row is not required to offer an action interface, so the check on it below allows
    // for null.
    ASSERT_TRUE(linked && linked->actionInterface() && plain);
    EXPECT_EQ(linked->role(), QAccessible::Button);
    EXPECT_TRUE(linked->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the interface takes the same path as a click, so the address is opened a
    // second time.
    linked->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.size(), 2);
    EXPECT_NE(plain->role(), QAccessible::Button);
    EXPECT_FALSE(plain->actionInterface()
        && plain->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // No link for the release, no newsletter, no second release: none of their controls.
    EXPECT_TRUE(view.releaseNotesButton()->isHidden());
    EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("newsletterButton")));
    EXPECT_FALSE(view.previousReleaseAction()->isEnabled());
    EXPECT_FALSE(view.nextReleaseAction()->isEnabled());
}

TEST(WhatsNewView, TheTitleUsesANoBreakSpaceAndTheVersionShrinksToFit)
{
    // The no-break space keeps a line break from falling between "What's" and "New"; the
    // apostrophe is the curly one.
    EXPECT_EQ(WhatsNewView::titleText(QStringLiteral("Quillary")), QStringLiteral(u"What\u2019s\u00a0New in Quillary"));
    UserDefaultsSettingsStore marks(QStringLiteral("Test"));
    WhatsNewView::Config config = WhatsNewView::Config::defaults();
    // 200 digits are far too wide for the view at the usual size. The version is shown as its
    // text, so it does not matter that it is too big to be read as a number. A null store is
    // allowed and means there are no other releases.
    WhatsNewView view(Release(QString(200, QLatin1Char('9')), {}, {}, {}), config, nullptr, marks);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *version = view.findChild<QLabel *>(QStringLiteral("whatsNewVersion"));
    // The font must have shrunk below 36 pixels but may not go under 7, however long the text is.
    EXPECT_LT(version->font().pixelSize(), 36);
    EXPECT_GE(version->font().pixelSize(), 7);
}

TEST_F(WhatsNew, TheMenuItemAndButtonShowTheLatestNotesOfALiveController)
{
    auto controller = start(QStringLiteral("2.3"));
    WhatsNewMenuItem item;
    EXPECT_FALSE(item.isVisible());
    // Triggered from code while it has no controller, the item must do nothing.
    item.trigger();
    EXPECT_FALSE(controller->window());
    // Any other object leaves it hidden and doing nothing.
    QObject other;
    // The item accepts a plain QObject and has to find out for itself whether it is a controller.
    item.setController(&other);
    EXPECT_FALSE(item.isVisible());
    item.setController(controller.get());
    EXPECT_TRUE(item.isVisible());
    item.trigger();
    ASSERT_TRUE(controller->window());
    EXPECT_EQ(controller->window()->view()->release().version.string(), QStringLiteral("2.3"));

    auto button = std::make_unique<WhatsNewButton>(controller.get(), false);
    EXPECT_EQ(button->text(), QStringLiteral("What's New?"));
    EXPECT_TRUE(button->icon().isNull());
    QPointer<WhatsNewWindow> first = controller->window();
    button->click();
    // The button goes the same way as the menu item: the first window is destroyed and a new one
    // takes its place.
    EXPECT_FALSE(first);
    EXPECT_TRUE(controller->window());
    // The controller gone, both do nothing.
    controller.reset();
    button->click();
    item.trigger();
    // The item notices that the controller was destroyed and hides itself, without being told
    // through setController.
    EXPECT_FALSE(item.isVisible());
}

TEST(LatestWhatsNewView, ShowsTheLatestReleaseOrSaysThereIsNone)
{
    UserDefaultsSettingsStore marks(QStringLiteral("Test"));
    const ReleaseStore store(twoReleases());
    // Picks the release to show from the store by itself; 2.3 is found although the list begins
    // with it and not with the oldest.
    LatestWhatsNewView latest(marks, WhatsNewView::Config::defaults(), store);
    ASSERT_TRUE(latest.view());
    EXPECT_EQ(latest.view()->release().version.string(), QStringLiteral("2.3"));

    const ReleaseStore empty({});
    LatestWhatsNewView none(marks, WhatsNewView::Config::defaults(), empty);
    // With an empty store no view is made, and a label with a message takes its place.
    EXPECT_FALSE(none.view());
    auto *text = none.findChild<QLabel *>(QStringLiteral("noReleases"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("No Previous Releases Found"));
}

TEST(WhatsNewController, AReleaseListTheApplicationDoesNotShipStopsTheProgram)
{
    platform::UserDefaults settings(QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("s.json")));
    KivUtilities::UpdateDetector detector(
        QStringLiteral("FirstInstalledVersion"), &settings, [] { return std::optional<QString>(QStringLiteral("1.0")); });
    // The name is given without its ending; ".json" is added for the lookup and appears in the
    // message. The statement runs in a child process, so the test goes on after it stops.
    EXPECT_DEATH(WhatsNewController::fromReleasesFile(detector, QStringLiteral("NoSuchReleases"),
                     std::make_unique<UserDefaultsSettingsStore>(), WhatsNewView::Config::defaults()),
        "File NoSuchReleases.json could not be found!");

    // A list in the application's data folder is read, sorted and checked as one in code.
    const QString folder = QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("data/") + platform::Bundle::main().identifier);
    // The folder is named after the bundle's identifier and does not exist yet in the temporary
    // root.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Releases.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"version": "2.3", "changes": [{"id": "b", "title": "B"}]},
                   {"version": "2.2", "changes": [{"id": "a", "title": "A"}]}])");
    // Closing writes out what is still buffered, so that the controller reads the whole list.
    file.close();
    auto controller = WhatsNewController::fromReleasesFile(detector, QStringLiteral("Releases"),
        std::make_unique<UserDefaultsSettingsStore>(), WhatsNewView::Config::defaults());
    ASSERT_EQ(controller->releaseStore().releases().size(), 2);
    EXPECT_EQ(controller->releaseStore().latestRelease()->version.string(), QStringLiteral("2.3"));

    // Truncating drops the old list, which is longer than the new one and would otherwise leave
    // its tail behind.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(R"([{"version": "2.3"}])");
    file.close();
    // The entry has no "changes", so the file is found but refused. The expected text stops at
    // "Error: " because the rest comes from the decoder.
    EXPECT_DEATH(WhatsNewController::fromReleasesFile(detector, QStringLiteral("Releases"),
                     std::make_unique<UserDefaultsSettingsStore>(), WhatsNewView::Config::defaults()),
        "File Releases.json could not be decoded. Error: ");
}

TEST(WhatsNewView, TheNewsletterBarOfTheDefaultsLeadsToTheMakersPage)
{
    UserDefaultsSettingsStore marks(QStringLiteral("Test"));
    QList<QUrl> opened;
    WhatsNewView::Config config = WhatsNewView::Config::defaults();
    // Collects the address, so the test does not start a browser.
    config.openURL = [&](const QUrl &url) { opened.append(url); };
    WhatsNewView view(Release(QStringLiteral("1.0"), {}, {}, {}), config, nullptr, marks);
    auto *join = view.findChild<QPushButton *>(QStringLiteral("newsletterButton"));
    // The bar is part of the default configuration; nothing here switches it on.
    ASSERT_TRUE(join);
    join->click();
    ASSERT_EQ(opened.size(), 1);
    // The query is taken off before comparing, so the test does not depend on what is added to the
    // address on opening.
    EXPECT_EQ(opened.first().adjusted(QUrl::RemoveQuery), QUrl(QStringLiteral("https://www.kivora.com/newsletter")));
}

} // namespace
