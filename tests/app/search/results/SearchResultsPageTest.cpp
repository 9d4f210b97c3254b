#include "app/search/results/SearchResultsPage.h"

#include "SearchResultsTestSupport.h"
#include "app/core/SettingsMenuController.h"
#include "tests/support/AccessibilityProbe.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SearchResultsPageTest : public SearchResultsTest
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
    void typeKeys(const QString &text)
    {
        // The keys arrive without the event loop running, so the debounced update that follows
        // them is the one that shows what they typed: wait for it rather than for a pause.
        QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
        QTest::keyClicks(page->searchField(), text);
        const QString expected = page->searchField()->text();
        ASSERT_TRUE(testing_support::waitUntil([&] { return controller->searchText() == expected && !updated.isEmpty(); }));
    }
    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(page->searchField(), pressed, modifiers);
    }
    QString selectedName() const
    {
        const QModelIndexList rows = controller->selectionModel().selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }
    QStringList visibleMenuItems() const
    {
        QStringList names;
        for (QAction *action : page->resourceEditMenu()->actions()) {
            if (action->isVisible() && !action->isSeparator())
                names.append(action->objectName() + (action->isEnabled() ? QString() : u" (off)"_s));
        }
        return names;
    }

    std::unique_ptr<SearchResultsPage> page;
};

TEST_F(SearchResultsPageTest, KeysMoveThroughTheResultsWhileTheFieldKeepsTheFocus)
{
    SearchResultsPage &shown = openPage();
    EXPECT_TRUE(shown.searchField()->hasFocus());
    EXPECT_EQ(shown.tableView()->focusPolicy(), Qt::NoFocus);

    // The list always has a selection while it has rows.
    EXPECT_EQ(selectedName(), u"Writing"_s);
    key(Qt::Key_Up); // the first: wraps to the last
    EXPECT_EQ(selectedName(), u"Spaced"_s);
    key(Qt::Key_Down); // the last: wraps to the first
    EXPECT_EQ(selectedName(), u"Writing"_s);
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(), u"Spaced"_s);

    // Typing goes into the field and searches; the first row is selected after the update.
    typeKeys(u"slas"_s);
    EXPECT_EQ(shown.searchField()->text(), u"slas"_s);
    EXPECT_EQ(selectedName(), u"Slashed"_s);
    EXPECT_TRUE(shown.searchField()->hasFocus());

    // Return runs the resource; Escape clears the text, then closes the window.
    key(Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(u"run x/start/y"_s); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(shown.searchField()->text(), QString());
    EXPECT_TRUE(host.log.isEmpty());
    key(Qt::Key_Escape);
    EXPECT_EQ(host.log, QStringList {u"close"_s});

    // Return on a workspace shows its page.
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->model().rowCount() == 2; }));
    controller->selectRow(1);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(host.log.last(), u"show Spaced"_s);
}

TEST_F(SearchResultsPageTest, KeysGoToTheFieldWhileTheWindowIsNotActive)
{
    SearchResultsPage &shown = openPage();
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    QTest::keyClick(shown.searchField(), Qt::Key_Down);
    EXPECT_EQ(selectedName(), u"Writing"_s);
    delete other;
}

TEST_F(SearchResultsPageTest, TheMessageTakesThePlaceOfAnEmptyList)
{
    SearchResultsPage &shown = openPage();
    EXPECT_TRUE(shown.tableView()->isVisible());
    EXPECT_FALSE(shown.messageLabel()->isVisible());
    typeKeys(u"xqzv"_s);
    EXPECT_TRUE(shown.messageLabel()->isVisible());
    EXPECT_FALSE(shown.tableView()->isVisible());
    EXPECT_EQ(shown.messageLabel()->text(), u"Nothing Found"_s);
    EXPECT_EQ(shown.messageLabel()->textFormat(), Qt::PlainText);
}

TEST_F(SearchResultsPageTest, TheContextMenuShowsTheItemsOfTheClickedRow)
{
    SearchResultsPage &shown = openPage();
    ASSERT_TRUE(shown.prepareMenu(0)); // Writing
    EXPECT_EQ(visibleMenuItems(), QStringList {u"editMenuItem"_s});
    typeKeys(u"one"_s);
    ASSERT_TRUE(shown.prepareMenu(0)); // One
    EXPECT_EQ(visibleMenuItems(), (QStringList {u"startMenuItem"_s, u"editMenuItem"_s, u"copyURLMenuItem"_s}));
    EXPECT_FALSE(shown.prepareMenu(5));
    // The menu's items act on the row it was prepared for.
    log.entries.clear();
    shown.resourceEditMenu()->findChild<QAction *>(u"startMenuItem"_s)->trigger();
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(u"run a-1"_s); }));
}

TEST_F(SearchResultsPageTest, TheCompactStyleHidesTheButtonsAndShowsSettingsWhileTheMouseMoves)
{
    SearchResultsPage &shown = openPage();
    shown.setPreferencesButtonHideDelay(std::chrono::milliseconds(10));
    shown.setPreferencesButtonFadeDuration(std::chrono::milliseconds(10));
    auto *edit = shown.findChild<QAbstractButton *>(u"editButton"_s);
    auto *preferences = shown.findChild<QAbstractButton *>(u"preferencesButton"_s);
    ASSERT_TRUE(edit && preferences);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(preferences->isVisible());

    settings().setValue(u"showCompactBrowser"_s, true);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(preferences->isVisible());
    QTest::mouseMove(shown.tableView()->viewport(), QPoint(20, 20));
    QTest::mouseMove(shown.tableView()->viewport(), QPoint(30, 30));
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_FALSE(edit->isVisible());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !preferences->isVisible(); }));

    settings().setValue(u"showCompactBrowser"_s, false);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(preferences->isVisible());
}

TEST_F(SearchResultsPageTest, EveryControlAndRowHasAnAccessibleName)
{
    SearchResultsPage &shown = openPage();
    EXPECT_EQ(testing_support::unnamedControls(shown), QStringList());
    EXPECT_EQ(controller->model().index(1).data(Qt::AccessibleTextRole).toString(), u"Workspace Spaced"_s);
    // The field's clear button shows once there is text to clear; the results are resources.
    typeKeys(u"o"_s);
    EXPECT_EQ(testing_support::unnamedControls(shown), QStringList());

    // What the walk reports: a button with nothing to read, then a text gives it a name.
    auto *stray = new QToolButton(&shown);
    stray->setObjectName(u"stray"_s);
    stray->show();
    EXPECT_EQ(testing_support::unnamedControls(shown).size(), 1);
    EXPECT_TRUE(testing_support::unnamedControls(shown).value(0).contains(u"stray"_s));
    stray->setText(u"Stray"_s);
    EXPECT_EQ(testing_support::unnamedControls(shown), QStringList());
}

// The settings button is the gear of the settings menu: "Settings…" goes to the settings,
// "What's New" to its window.
TEST_F(SearchResultsPageTest, TheSettingsButtonOpensTheSettingsMenu)
{
    SearchResultsPage &shown = openPage();
    SettingsMenuController *menu = shown.settingsMenu();
    ASSERT_NE(menu, nullptr);
    auto *gear = shown.findChild<QAbstractButton *>(u"preferencesButton"_s);
    ASSERT_EQ(menu->button(), gear);
    QTest::mouseClick(gear, Qt::LeftButton);
    EXPECT_TRUE(menu->menu()->isVisible());
    menu->menu()->close();
    log.entries.clear();
    menu->settingsAction()->trigger();
    EXPECT_EQ(log.entries, QStringList {u"settings -"_s});
}

// A screen reader (or any tool writing through AT-SPI's editable text) sets the field's text
// without typing it; the results follow all the same, and so does the field's clear button.
TEST_F(SearchResultsPageTest, TextWrittenThroughAccessibilitySearches)
{
    SearchResultsPage &shown = openPage();
    QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
    ASSERT_TRUE(testing_support::replaceAccessibleText(*shown.searchField(), u"one"_s));
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->searchText() == u"one"_s && !updated.isEmpty(); }));
    EXPECT_EQ(selectedName(), u"One"_s);

    updated.clear();
    ASSERT_TRUE(testing_support::replaceAccessibleText(*shown.searchField(), QString()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->isSearchTextEmpty() && !updated.isEmpty(); }));
    EXPECT_EQ(selectedName(), u"Writing"_s);
}

} // namespace
