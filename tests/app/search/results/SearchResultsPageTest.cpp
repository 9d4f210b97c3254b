#include "app/search/results/SearchResultsPage.h"

#include "SearchResultsTestSupport.h"
#include "app/core/SettingsMenuController.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/controls/ActionCollection.h"
#include "tests/support/AccessibilityProbe.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QAbstractButton>
#include <QInputMethodEvent>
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

    // What the page did: the texts it put into the field, then the program's log (without the
    // searches), then what it asked of the window.
    QStringList done(const QStringList &texts = {}) const
    {
        QStringList all = texts;
        for (const QString &entry : std::as_const(log.entries)) {
            if (!entry.startsWith(u"search:"_s))
                all.append(entry);
        }
        all.append(host.log);
        return all;
    }
    // An input method shows text it has not committed yet (empty: it committed).
    void compose(const QString &preedit)
    {
        QInputMethodEvent event(preedit, {});
        if (preedit.isEmpty())
            event.setCommitString(QString());
        QCoreApplication::sendEvent(page->searchField(), &event);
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

// The keys of the results, typed into the field of the shown page: what each does to the row
// selected, and whether the field gets the key (a key that does nothing here is typed there).
TEST_F(SearchResultsPageTest, TheKeysActOnTheSelectedRowOrGoOnToTheField)
{
    enum Field { focused, composing, unfocused };
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row; // 0 Writing, 1 Spaced; after "o": 0 One (a-1), 1 Two, 2 Shadow; -1 no row selected
        const char *typed;
        QStringList done;
        int selectedAfter;
        const char *fieldAfter; // the field's text afterwards
        Field field = focused;
    } cases[] = {
        {"Escape while composing", Qt::Key_Escape, {}, 0, "w", {}, 0, "w", composing},
        {"Escape without the keyboard", Qt::Key_Escape, {}, 0, "w", {}, 0, "w", unfocused},
        {"Escape with text clears it", Qt::Key_Escape, {}, 0, "w", {u"text "_s}, 0, ""},
        {"Escape without text closes", Qt::Key_Escape, {}, 0, "", {u"close"_s}, 0, ""},
        {"Shift+Escape is Escape", Qt::Key_Escape, Qt::ShiftModifier, 0, "", {u"close"_s}, 0, ""},
        {"Up wraps to the last", Qt::Key_Up, {}, 0, "", {}, 1, ""},
        {"Down wraps to the first", Qt::Key_Down, {}, 1, "", {}, 0, ""},
        {"Down without selection", Qt::Key_Down, {}, -1, "", {}, 0, ""},
        {"Up without selection", Qt::Key_Up, {}, -1, "", {}, 0, ""},
        {"Shift+Down moves", Qt::Key_Down, Qt::ShiftModifier, 0, "", {}, 1, ""},
        {"Ctrl+Alt+Down starts", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, 1, "", {u"start ab cd"_s, u"close"_s},
            1, ""},
        {"Ctrl+Alt+Down on a resource moves", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, 0, "o", {}, 1, "o"},
        {"Alt+Down edits", Qt::Key_Down, Qt::AltModifier, 0, "",
            {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s}, 0, ""},
        {"Ctrl+Down opens", Qt::Key_Down, Qt::ControlModifier, 1, "", {u"show Spaced"_s}, 1, ""},
        {"Return shows the workspace", Qt::Key_Return, {}, 0, "", {u"show Writing"_s}, 0, ""},
        {"Ctrl+Alt+Return starts", Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, 0, "",
            {u"start w-1"_s, u"close"_s}, 0, ""},
        {"Ctrl+Alt+Return on a resource", Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, 0, "o", {}, 0, "o"},
        {"Alt+Return edits", Qt::Key_Return, Qt::AltModifier, 1, "",
            {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace ab cd"_s}, 1, ""},
        {"Ctrl+Return on a workspace", Qt::Key_Return, Qt::ControlModifier, 0, "", {}, 0, ""},
        {"Ctrl+Return on a resource", Qt::Key_Return, Qt::ControlModifier, 0, "o", {u"show Writing"_s}, 0, "o"},
        {"Ctrl+Shift+Return is no command", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 0, "",
            {u"show Writing"_s}, 0, ""},
        {"Ctrl with the keypad's Enter opens", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0, "o",
            {u"run a-1"_s}, 0, "o"},
        {"Return runs a resource", Qt::Key_Return, {}, 0, "o", {u"run a-1"_s}, 0, "o"},
        {"Shift+Tab is Return", Qt::Key_Backtab, Qt::ShiftModifier, 1, "", {u"show Spaced"_s}, 1, ""},
        {"Ctrl+R starts", Qt::Key_R, Qt::ControlModifier, 0, "", {u"start w-1"_s, u"close"_s}, 0, ""},
        {"Ctrl+R on a resource", Qt::Key_R, Qt::ControlModifier, 0, "o", {}, 0, "o"},
        {"Ctrl+Shift+R is no command", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, 0, "", {}, 0, ""},
        {"R alone types", Qt::Key_R, {}, 0, "", {}, 0, "r"},
        {"Alt+E on a plain resource types", Qt::Key_E, Qt::AltModifier, 0, "o", {}, -1, "oe"},
        {"Ctrl+E edits", Qt::Key_E, Qt::ControlModifier, 0, "o",
            {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s, u"editor:element a-1"_s}, 0, "o"},
        {"Ctrl+Meta+E on a plain resource", Qt::Key_E, Qt::ControlModifier | Qt::MetaModifier, 0, "o", {}, 0, "o"},
        {"E alone types", Qt::Key_E, {}, 0, "", {}, 0, "e"},
        {"Space in a search types", Qt::Key_Space, {}, 0, "w", {}, 0, "w "},
        {"another key goes on", Qt::Key_N, Qt::ControlModifier, 0, "", {}, 0, ""},
    };
    for (const auto &c : cases) {
        page.reset();
        SearchResultsPage &shown = openPage();
        if (*c.typed)
            typeKeys(QString::fromUtf8(c.typed));
        if (c.row >= 0)
            controller->selectRow(c.row);
        else
            controller->selectionModel().clearSelection();
        if (c.field == composing)
            compose(u"k"_s);
        if (c.field == unfocused)
            shown.searchField()->clearFocus();
        QStringList texts;
        QObject::connect(controller.get(), &SearchResultController::searchTextChanged, controller.get(),
            [&texts](const QString &text) { texts.append(u"text "_s + text); });
        log.entries.clear();
        host.log.clear();
        QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);

        key(c.key, c.modifiers);
        // What is posted runs; what is logged later is awaited.
        QCoreApplication::processEvents();
        testing_support::waitUntil([&] { return done(texts).size() >= c.done.size(); });
        EXPECT_EQ(done(texts), c.done) << c.name;
        if (c.field == composing)
            compose(QString());
        const QString fieldAfter = QString::fromUtf8(c.fieldAfter);
        EXPECT_EQ(shown.searchField()->text(), fieldAfter) << c.name;
        // A key typed into the field searches: the selection is the search's.
        if (fieldAfter != QString::fromUtf8(c.typed)) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return !updated.isEmpty(); })) << c.name;
        }
        EXPECT_EQ(controller->selectedRow(), c.selectedAfter) << c.name;
    }
}

// What the selected row allows turns its commands on and off; a command that is off leaves its
// key to the field. An input method that composes takes Escape.
TEST_F(SearchResultsPageTest, TheCommandsFollowTheSelection)
{
    const WorkspacePointer holder = addWorkspace(u"Holder"_s, {});
    auto named = std::make_shared<ShortcutActionType>();
    named->setShortcutName(u"Morning"_s);
    holder->setElements({std::make_shared<Action>(u"gadget"_s, u"Gadget"_s, Action::Launch::manually, false, true,
                             std::make_shared<WorkspaceActionActionType>(), 0, std::nullopt),
        std::make_shared<Action>(u"routine"_s, u"Routine"_s, Action::Launch::manually, false, true, named, 0,
            std::nullopt)});
    SearchResultsPage &shown = openPage();
    const auto enabled = [&] {
        QStringList names;
        for (const QAction *action : shown.actions().actions()) {
            if (action->isEnabled())
                names.append(action->objectName());
        }
        return names;
    };
    const QStringList always {u"open"_s, u"edit"_s, u"cancelSearch"_s};
    const struct
    {
        const char *name;
        const char *typed;
        int row; // -1: none selected
        QStringList alsoOn;
    } cases[] = {
        {"a workspace", "", 0, {u"startWorkspace"_s}},
        {"no row", "", -1, {}},
        {"a plain resource", "one", 0, {u"showWorkspace"_s, u"editPluginConfiguration"_s}},
        {"a plug-in's resource", "gadget", 0, {u"showWorkspace"_s, u"editInOwnEditor"_s, u"editPluginConfiguration"_s}},
        {"a named shortcut", "routine", 0, {u"showWorkspace"_s, u"editInOwnEditor"_s, u"editPluginConfiguration"_s}},
        {"nothing found", "xqzv", -1, {}},
    };
    for (const auto &c : cases) {
        if (shown.searchField()->text() != QString::fromUtf8(c.typed)) {
            QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
            shown.searchField()->setText(QString::fromUtf8(c.typed));
            ASSERT_TRUE(testing_support::waitUntil([&] { return !updated.isEmpty(); })) << c.name;
        }
        if (c.row < 0)
            controller->selectionModel().clearSelection();
        else
            controller->selectRow(c.row);
        QStringList expected = always + c.alsoOn;
        expected.sort();
        QStringList on = enabled();
        on.sort();
        EXPECT_EQ(on, expected) << c.name;
    }

    // The keys of a command that is off go on to the field: Ctrl+R starts nothing on a resource.
    typeKeys(u"one"_s);
    log.entries.clear();
    key(Qt::Key_R, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(done(), QStringList());

    compose(u"k"_s);
    EXPECT_FALSE(shown.actions().action(u"cancelSearch"_s)->isEnabled());
    compose(QString());
    EXPECT_TRUE(shown.actions().action(u"cancelSearch"_s)->isEnabled());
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
