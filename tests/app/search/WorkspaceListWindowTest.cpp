/*
 * Drives the workspace list window with real key presses and compares the names it lists, the
 * calls in the shared log and the state of its finish button. Typed text goes from the search
 * field to the controller, which updates the rows after a delay, so typing is followed by a wait.
 * Changes made to the store, by contrast, are expected in the list without one. The fixture's App,
 * store and log are shared with the window.
 */
#include "app/search/WorkspaceListWindow.h"

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/search/results/SearchResultsPage.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WorkspaceListWindowTest : public FixtureAppTest
{
protected:
    // The window shown and active, its updates a millisecond after typing.
    void open(WorkspaceListWindow &window)
    {
        // Set before any typing, since typeInto() counts on updates that come well within its 20
        // milliseconds.
        window.controller().setUpdateDelay(std::chrono::milliseconds(1));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static void typeInto(WorkspaceListWindow &window, const QString &text)
    {
        QLineEdit *field = window.page().searchField();
        // Selecting everything makes the new text replace the old. An empty text has no keys to
        // click, so Backspace deletes the selection instead.
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // The controller first has to hold the text; the 20 milliseconds after that leave room for
        // the delayed update of the rows.
        ASSERT_TRUE(testing_support::waitUntil([&] { return window.controller().searchText() == text; }));
        testing_support::spinEventLoop(std::chrono::milliseconds(20));
    }
};

TEST_F(WorkspaceListWindowTest, TypingSearchesTheActiveWorkspacesAndTheirResources)
{
    WorkspaceListWindow window(*app);
    open(window);
    EXPECT_EQ(window.listedNames(), (QStringList {u"Writing"_s, u"Spaced"_s}));
    typeInto(window, u"spa"_s);
    // Only the best match is checked here. On an empty list value(0) gives an empty string, so the
    // test fails without reading out of range.
    EXPECT_EQ(window.listedNames().value(0), u"Spaced"_s);
    // Resources are found too; those of archived workspaces are not.
    typeInto(window, u"slashed"_s);
    EXPECT_EQ(window.listedNames(), QStringList {u"Slashed"_s});
    typeInto(window, u"three"_s);
    EXPECT_TRUE(window.listedNames().isEmpty());
    typeInto(window, QString());
    EXPECT_EQ(window.listedNames(), (QStringList {u"Writing"_s, u"Spaced"_s}));
}

TEST_F(WorkspaceListWindowTest, ReturnShowsTheWorkspaceThroughTheApplicationAndCommandRStartsIt)
{
    WorkspaceListWindow window(*app);
    open(window);
    QLineEdit *field = window.page().searchField();
    // No row was chosen beforehand, so Return acts on the first one, "Writing" with the id "w-1".
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(log.entries.contains(u"search:workspace w-1"_s));
    EXPECT_EQ(app->services().searchWindow->selectedIndex(), 1);

    // Emptied so that the entries found below come from the start and not from Return.
    log.entries.clear();
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(u"start w-1"_s); }));
    EXPECT_TRUE(log.entries.contains(u"search:close"_s));
    EXPECT_TRUE(app->launchedFromSearchWindow);
}

TEST_F(WorkspaceListWindowTest, FollowsTheStoreWhileOpenAndOffersToFinishTheRunningWorkspace)
{
    WorkspaceListWindow window(*app);
    open(window);
    auto *finish = window.findChild<QPushButton *>(u"finishButton"_s);
    ASSERT_TRUE(finish);
    EXPECT_FALSE(finish->isVisible());

    // Index 0 puts the new workspace ahead of the others, which is why "Added" is expected first.
    store->insert(Workspace::create(u"Added"_s), 0);
    store->workspace(u"w-1"_s)->setName(u"Renamed"_s);
    EXPECT_EQ(window.listedNames(), (QStringList {u"Added"_s, u"Renamed"_s, u"Spaced"_s}));
    store->workspace(u"w-1"_s)->setIsArchived(true);
    EXPECT_FALSE(window.listedNames().contains(u"Renamed"_s));

    app->setStartedWorkspace(store->workspace(u"ab cd"_s));
    // The button was hidden while nothing ran; it now appears and takes the name of the started
    // workspace.
    EXPECT_TRUE(finish->isVisible());
    EXPECT_EQ(finish->text(), u"Finish Spaced"_s);
}

} // namespace
