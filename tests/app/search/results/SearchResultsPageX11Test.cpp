#include "app/search/results/SearchResultsPage.h"

#include "SearchResultsTestSupport.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The results page on a private X server, where Qt reads the keys of text fields as X11
// desktops have them.
class SearchResultsPageX11Test : public SearchResultsTest
{
protected:
    SearchResultsPage &openPage()
    {
        make();
        page = std::make_unique<SearchResultsPage>(*controller, app.get(), settings());
        page->resize(400, 400);
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return *page;
    }

    std::unique_ptr<SearchResultsPage> page;
};

// A text field of an X11 desktop takes Ctrl+E to go to the end of its line, and claims it before
// any shortcut; in the search field the command on the selected row goes first.
TEST_F(SearchResultsPageX11Test, TheFieldsOwnKeysDoNotTakeTheCommandsKeys)
{
    ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine).contains(QKeySequence(Qt::CTRL | Qt::Key_E)))
        << "the session's keys are not an X11 desktop's";
    SearchResultsPage &shown = openPage();
    QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
    QTest::keyClicks(shown.searchField(), u"one"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->searchText() == u"one"_s && !updated.isEmpty(); }));
    shown.searchField()->setCursorPosition(0);
    log.entries.clear();

    QTest::keyClick(shown.searchField(), Qt::Key_E, Qt::ControlModifier);

    EXPECT_TRUE(log.entries.contains(u"editor:element a-1"_s)) << log.entries.join(u", "_s).toStdString();
    EXPECT_EQ(shown.searchField()->cursorPosition(), 0) << "the field did not get the key";
}

} // namespace
