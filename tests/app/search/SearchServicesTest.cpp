/*
 * Checks the search window service on a real window, from an unattached service that shows nothing
 * to one that lists workspaces and commands. A service serves an App either through attach() or by
 * being moved into the AppServices the App is built from. Tests reach the window and its results
 * controller by casting the service to SearchWindowOwner. Results arrive through the event loop,
 * so model checks wait for them.
 */
#include "app/search/SearchServices.h"

#include "tests/support/CoreTestSupport.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowOwner.h"
#include "tests/support/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using SearchWindowServiceTest = FixtureAppTest;

// Reads column 0 in the default display role, so a model compares as plain strings in row order.
QStringList rowTexts(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

// Looks for the window among the widgets of the application, not through the service, so the two
// answers can be compared. A hidden window counts as none.
SearchWindow *shownSearchWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<SearchWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST_F(SearchWindowServiceTest, ShowsTheSearchWindowOfItsApplicationAndTogglesIt)
{
    const std::unique_ptr<SearchWindowService> search = makeSearchWindowService();
    search->show(); // before it serves an application object there is nothing to show
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(shownSearchWindow(), nullptr);

    search->attach(*app);
    auto *owner = dynamic_cast<SearchWindowOwner *>(search.get());
    ASSERT_TRUE(owner);
    // A fade of one millisecond lets the wait for the hidden window at the end finish quickly.
    owner->window()->setFadeDuration(std::chrono::milliseconds(1));
    search->toggle();
    ASSERT_TRUE(search->isVisible());
    SearchWindow *window = shownSearchWindow();
    ASSERT_EQ(window, owner->window());
    // The rows are filled in after the window is shown; the two expected ones are the active
    // workspaces of the fixture.
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner->resultsController()->model().rowCount() == 2; }));
    EXPECT_EQ(rowTexts(owner->resultsController()->model()),
        (QStringList {QStringLiteral("Writing"), QStringLiteral("Spaced")}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->isActiveWindow(); }));
    search->toggle();
    // The service reports the window as hidden at once, while the widget itself is given time to
    // disappear.
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(testing_support::waitUntil([&] { return shownSearchWindow() == nullptr; }));
}

TEST_F(SearchWindowServiceTest, SelectsAResourceOnlyOnThePageOfItsWorkspace)
{
    const std::unique_ptr<SearchWindowService> search = makeSearchWindowService();
    search->attach(*app);
    const WorkspacePointer writing = store->workspace(QStringLiteral("w-1"));
    const ActionPointer one = writing->action(QStringLiteral("a-1"));
    // "a-1" belongs to "w-1" and "a-3" to "w-2", so with "w-1" selected only the first can be
    // found on the page.
    const ActionPointer three = store->workspace(QStringLiteral("w-2"))->action(QStringLiteral("a-3"));
    ASSERT_TRUE(one && three);

    search->setSelectedWorkspace(writing);
    EXPECT_FALSE(search->selectResource(one)); // the results page is shown
    // Index 0 is the results page and index 1 the page of the selected workspace. Setting the
    // workspace alone does not switch pages.
    search->setSelectedIndex(1);
    EXPECT_TRUE(search->selectResource(one));
    EXPECT_FALSE(search->selectResource(three));
    search->navigateBack();
    EXPECT_EQ(search->selectedIndex(), 0);
    EXPECT_FALSE(search->selectResource(one));
}

TEST_F(SearchWindowServiceTest, KeepsOneCommandStoreForItsApplication)
{
    // The application of the fixture has a search window of the tests' own: no store.
    EXPECT_EQ(searchCommandStore(*app), nullptr);

    AppServices services = recordingServices(log);
    services.searchWindow = makeSearchWindowService();
    App served(*store, std::move(services));
    // The services were moved into the App, so the store is asked for through the App and not
    // through the service.
    const std::shared_ptr<SearchCommandStore> commands = searchCommandStore(served);
    ASSERT_TRUE(commands);
    EXPECT_EQ(searchCommandStore(served), commands);
    ASSERT_EQ(commands->commands().size(), 12);
    EXPECT_EQ(commands->commands().at(1)->command(), QStringLiteral("edit"));
    // Its commands act on the application's store.
    const auto *edit = dynamic_cast<SearchCommandWithConstant *>(commands->commands().at(1).get());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->availableConstants(), (QStringList {QStringLiteral("Writing"), QStringLiteral("Spaced")}));
}

TEST_F(SearchWindowServiceTest, ItsWindowListsTheColonCommandsOfItsStore)
{
    AppServices services = recordingServices(log);
    services.searchWindow = makeSearchWindowService();
    App served(*store, std::move(services));
    served.services().searchWindow->show();
    auto *owner = dynamic_cast<SearchWindowOwner *>(served.services().searchWindow.get());
    ASSERT_TRUE(owner);
    ASSERT_EQ(shownSearchWindow(), owner->window());
    SearchResultController &results = *owner->resultsController();
    // The delay runs between typing and the new rows; a short one keeps the wait below brief.
    results.setUpdateDelay(std::chrono::milliseconds(1));
    results.setSearchText(QStringLiteral(":"));
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return rowTexts(results.model()).contains(QStringLiteral("edit")); }));
    served.services().searchWindow->close();
}

} // namespace
