#include "app/search/SearchServices.h"

#include "tests/support/CoreTestSupport.h"
#include "app/search/WorkspaceListWindow.h"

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

} // namespace
