#include "app/search/window/SearchPageController.h"

#include "app/model/AbsoluteTime.h"
#include "tests/support/CoreTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pages without a window, over the fixture's store (CoreTestSupport.h).
class SearchPageControllerTest : public FixtureAppTest
{
protected:
    // The pages shown so far: "results", or the workspace page's workspace id ("none").
    QStringList shown;
    std::unique_ptr<SearchPageController> made;

    void SetUp() override
    {
        FixtureAppTest::SetUp();
        made = std::make_unique<SearchPageController>(store);
        SearchPageController &pages = *made;
        QObject::connect(&pages, &SearchPageController::resultsPageShown, &pages, [this] { shown << u"results"_s; });
        QObject::connect(&pages, &SearchPageController::workspacePageShown,
            &pages, [this](const WorkspacePointer &workspace) { shown << (workspace ? workspace->id() : u"none"_s); });
        QObject::connect(&pages, &SearchPageController::browserPageShown, &pages, [this] { shown << u"browser"_s; });
    }
};

TEST_F(SearchPageControllerTest, TurnsBetweenTheResultsAndAWorkspacesPage)
{
    SearchPageController &pages = *made;
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::resultsPage);
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    ASSERT_FALSE(writing->lastOpen());

    pages.showWorkspace(writing);
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::workspacePage);
    EXPECT_EQ(pages.selectedWorkspace(), writing);
    EXPECT_TRUE(writing->lastOpen()) << "opened once its page is there";

    pages.setSelectedIndex(2); // no such page
    pages.setSelectedIndex(-1);
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::workspacePage);
    pages.navigateBack();
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::resultsPage);
    EXPECT_EQ(shown, (QStringList {u"w-1"_s, u"results"_s}));
}

TEST_F(SearchPageControllerTest, BackFromAWorkspaceLeadsWhereItWasOpenedFrom)
{
    SearchPageController &pages = *made;
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    const WorkspacePointer spaced = store->workspace(u"ab cd"_s);
    // No browser page until one is installed.
    pages.setSelectedIndex(SearchPageController::browserPage);
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::resultsPage);

    pages.setHasBrowserPage(true);
    pages.setSelectedIndex(SearchPageController::browserPage);
    pages.showWorkspace(writing);
    // Another workspace shown from the workspace page keeps where Back leads.
    pages.showWorkspace(spaced);
    pages.navigateBack();
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::browserPage);
    pages.navigateBack();
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::resultsPage);
    pages.showWorkspace(writing);
    pages.navigateBack();
    EXPECT_EQ(pages.selectedIndex(), SearchPageController::resultsPage);
    EXPECT_EQ(shown, (QStringList {u"browser"_s, u"w-1"_s, u"ab cd"_s, u"browser"_s, u"results"_s, u"w-1"_s,
                         u"results"_s}));
}

TEST_F(SearchPageControllerTest, ADeletedWorkspaceLeavesThePageEmpty)
{
    SearchPageController &pages = *made;
    {
        const WorkspacePointer spaced = store->workspace(u"ab cd"_s);
        pages.setSelectedWorkspace(spaced);
        store->remove(*spaced);
    }
    EXPECT_EQ(pages.selectedWorkspace(), nullptr);
    pages.setSelectedIndex(SearchPageController::workspacePage);
    EXPECT_EQ(shown, (QStringList {u"none"_s}));
}

} // namespace
