#include "app/search/SearchServices.h"

#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"
#include "app/search/WorkspaceListWindow.h"
#include "app/search/commands/SearchCommandStore.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using SearchWindowServiceTest = FixtureAppTest;

WorkspaceListWindow *shownListWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WorkspaceListWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST_F(SearchWindowServiceTest, ShowsTheWorkspaceListOfItsApplicationAndTogglesIt)
{
    const std::unique_ptr<SearchWindowService> search = makeSearchWindowService();
    search->show(); // before it serves an application object there is nothing to list
    EXPECT_FALSE(search->isVisible());

    search->attach(*app);
    search->toggle();
    ASSERT_TRUE(search->isVisible());
    WorkspaceListWindow *window = shownListWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->listedNames(), (QStringList {QStringLiteral("Writing"), QStringLiteral("Spaced")}));
    search->toggle();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(shownListWindow(), nullptr);
}

TEST_F(SearchWindowServiceTest, SelectsAResourceOnlyOnThePageOfItsWorkspace)
{
    const std::unique_ptr<SearchWindowService> search = makeSearchWindowService();
    search->attach(*app);
    const WorkspacePointer writing = store->workspace(QStringLiteral("w-1"));
    const ActionPointer one = writing->action(QStringLiteral("a-1"));
    const ActionPointer three = store->workspace(QStringLiteral("w-2"))->action(QStringLiteral("a-3"));
    ASSERT_TRUE(one && three);

    search->setSelectedWorkspace(writing);
    EXPECT_FALSE(search->selectResource(one)); // the results page is shown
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
    WorkspaceListWindow *window = shownListWindow();
    ASSERT_TRUE(window);
    window->controller().setUpdateDelay(std::chrono::milliseconds(1));
    window->controller().setSearchText(QStringLiteral(":"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->listedNames().contains(QStringLiteral("edit")); }));
    served.services().searchWindow->close();
}

} // namespace
