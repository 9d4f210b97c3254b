/*
 * Operates the workspace browser inside the real search window, by keys, clicks and accessible
 * actions as well as direct calls. The browser's controller holds the selection, the order and the
 * form, and its view shows a list or a grid of the same workspaces. The window's page controller
 * says which page is current, while starts and edits pass through the application object into a
 * log that the tests read. Keys go to whichever widget has the focus, so the window is shown
 * first, and a test that turns pages relies on the focus following the page.
 */
#include "app/browser/BrowserServices.h"
#include "app/browser/workspaces/WorkspaceBrowserController.h"
#include "app/browser/workspaces/WorkspaceBrowserPage.h"
#include "app/browser/workspaces/WorkspaceBrowserView.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/search/SearchServices.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "app/search/window/SearchPageController.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowOwner.h"
#include "framework/controls/ActionCollection.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/SearchWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixture's application object (CoreTestSupport.h) served by the real search window with
// the browser installed; the store's active workspaces are "Writing" (w-1), "Spaced" (ab cd)
// and the two added here, "alpha" and "Beta". Edits and starts reach the recording services'
// log.
class WorkspaceBrowserPageTest : public SearchWindowAppTest
{
protected:
    void SetUp() override
    {
        SearchWindowAppTest::SetUp();
        // Standard defaults outlast a test, and these keys change the order, the form and what a
        // click does. They are removed before the browser is installed, so that it starts from the
        // default values.
        for (QuillaryDefaultsKey key : {QuillaryDefaultsKey::sorting, QuillaryDefaultsKey::browserViewStyle,
                 QuillaryDefaultsKey::openWorkspaceWithClick, QuillaryDefaultsKey::hideSearchAfterOpeningEditor})
            platform::UserDefaults::standard().removeValue(rawValue(key));
        // The run counts 3 and 9 are what the sort by usage goes by. The two follow the fixture's
        // workspaces in the store's own order.
        add(u"alpha"_s, u"alpha"_s, 3);
        add(u"beta"_s, u"Beta"_s, 9);

        serveSearchWindow([](App &made) { return installWorkspaceBrowser(made); });
    }

    // The id fills both of the first two arguments, and it is also what the log shows when the
    // action runs, as in "run begin".
    static ActionPointer resource(const QString &id, Action::Launch launch)
    {
        auto kind = std::make_shared<TestActionType>();
        kind->target = u"t"_s;
        return std::make_shared<Action>(id, id, launch, false, true, std::move(kind), 0, std::nullopt);
    }
    WorkspacePointer add(const QString &id, const QString &name, qint64 runs,
        QList<WorkspaceElementPointer> elements = {})
    {
        auto workspace = std::make_shared<Workspace>(
            id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, runs, QString());
        store->add(workspace);
        // Set once in the store, so that their runs reach it.
        workspace->setElements(elements);
        return workspace;
    }
    WorkspaceBrowserPage &page() const
    {
        // The cast gives null for another kind of page and is not checked, so this may be called
        // only after SetUp has installed the browser.
        return *qobject_cast<WorkspaceBrowserPage *>(owner->pagesView()->browserPage());
    }
    WorkspaceBrowserController &browser() const { return page().controller(); }
    QWidget *currentPage() const { return owner->pagesView()->currentPage(); }
    int index() const { return service().selectedIndex(); }
    QString selectedName() const
    {
        const WorkspacePointer selected = browser().selectedWorkspace();
        // An empty string means that nothing is selected.
        return selected ? selected->name() : QString();
    }

    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up for every key, because a page turn moves the focus. The assertion below leaves
        // this helper only, so the calling test goes on after a failure.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, pressed, modifiers);
    }
    // The browser shown with Ctrl+B from the results, its workspace selected.
    void showBrowserOn(const QString &name)
    {
        showAndWait();
        // Ctrl+B is a toggle: called while the browser is already on screen, this would turn to
        // the results and fail at the next check.
        key(Qt::Key_B, Qt::ControlModifier);
        ASSERT_EQ(index(), SearchPageController::browserPage);
        // Names are turned into ids and ids into rows, since a row number depends on the current
        // order.
        browser().selectRow(browser().row(store->workspace(idOf(name))));
        ASSERT_EQ(selectedName(), name);
    }
    QString idOf(const QString &name) const
    {
        // Takes the first workspace with exactly this name, case included, and gives an empty id
        // when there is none.
        for (const WorkspacePointer &workspace : store->workspaces()) {
            if (workspace->name() == name)
                return workspace->id();
        }
        return {};
    }
};

} // namespace

TEST_F(WorkspaceBrowserPageTest, CtrlBTurnsToTheBrowserAndEscapeOrBackReturnsToTheResults)
{
    showAndWait();
    ASSERT_EQ(index(), SearchPageController::resultsPage);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(index(), SearchPageController::browserPage);
    EXPECT_EQ(currentPage(), &page());
    // The browser has the keyboard, on the first workspace (nothing was shown before).
    EXPECT_EQ(QApplication::focusWidget(), page().view()->listView());
    // With no stored sorting the rows are in the store's order, in which Writing comes first.
    EXPECT_EQ(selectedName(), u"Writing"_s);

    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(index(), SearchPageController::resultsPage);
    EXPECT_EQ(currentPage(), static_cast<QWidget *>(owner->pagesView()->resultsPage()));

    // The browser is opened again before each way back, because the previous one has just left it.
    key(Qt::Key_B, Qt::ControlModifier);
    key(Qt::Key_Escape);
    EXPECT_EQ(index(), SearchPageController::resultsPage);

    key(Qt::Key_B, Qt::ControlModifier);
    auto *back = page().findChild<QAbstractButton *>(u"backButton"_s);
    ASSERT_TRUE(back);
    back->click();
    EXPECT_EQ(index(), SearchPageController::resultsPage);
}

// Back and Edit are the page's actions: named, with their keys, and triggered by their buttons
// as a screen reader presses them.
TEST_F(WorkspaceBrowserPageTest, BackAndEditAreActionsThatTheirButtonsTrigger)
{
    showBrowserOn(u"Spaced"_s);
    const struct
    {
        const char *button;
        const char *action;
        QKeySequence key;
    } cases[] = {{"editButton", "edit", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"backButton", "back", QKeySequence(Qt::Key_Escape)}};
    // Edit has to be tried before Back: it stays on the page, while Back leaves it, which the last
    // check of the test confirms.
    for (const auto &c : cases) {
        QAction *action = page().commands().action(QString::fromLatin1(c.action));
        ASSERT_TRUE(action) << c.action;
        EXPECT_FALSE(action->text().isEmpty()) << c.action;
        EXPECT_TRUE(action->shortcuts().contains(c.key)) << c.action;
        auto *button = page().findChild<QAbstractButton *>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button) << c.button;
        // The spy listens before the press, and the result is waited for, because an accessible
        // press in Qt animates the click and the action can trigger a moment later.
        QSignalSpy triggered(action, &QAction::triggered);
        ASSERT_TRUE(testing_support::doAccessibleAction(*button, QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(testing_support::waitUntil([&] { return triggered.count() == 1; })) << c.button;
    }
    EXPECT_EQ(index(), SearchPageController::resultsPage);
}

TEST_F(WorkspaceBrowserPageTest, OpeningShowsTheWorkspacesPageWhoseBackReturnsToTheBrowser)
{
    showBrowserOn(u"Spaced"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(index(), SearchPageController::workspacePage);
    EXPECT_EQ(service().selectedWorkspace(), store->workspace(u"ab cd"_s));
    WorkspacePage *workspacePage = owner->pagesView()->workspacePage();
    EXPECT_EQ(currentPage(), workspacePage);
    EXPECT_EQ(workspacePage->controller().workspace(), store->workspace(u"ab cd"_s));

    // Back on the workspace page leads to the browser, on the workspace that was open.
    key(Qt::Key_Escape);
    // The selection and the focus are both restored, so the arrow keys and Return work on at once
    // from the same place.
    EXPECT_EQ(index(), SearchPageController::browserPage);
    EXPECT_EQ(selectedName(), u"Spaced"_s);
    EXPECT_EQ(QApplication::focusWidget(), page().view()->listView());

    // The grid opens with Return too; a workspace opened from the results goes back there.
    browser().setForm(WorkspaceBrowserController::Form::grid);
    browser().selectRow(browser().row(store->workspace(u"beta"_s)));
    key(Qt::Key_Return);
    EXPECT_EQ(service().selectedWorkspace(), store->workspace(u"beta"_s));
    key(Qt::Key_Escape);
    EXPECT_EQ(index(), SearchPageController::browserPage);
    // The focus returns to the form in use, now the grid, and not to the list that had it before.
    EXPECT_EQ(QApplication::focusWidget(), page().view()->gridView());
    // Leaves the browser before the next workspace is shown. The page to return to is remembered
    // from where the workspace was opened, so the same Escape now has to lead to the results.
    key(Qt::Key_Escape);
    owner->showWorkspace(store->workspace(u"w-1"_s));
    key(Qt::Key_Escape);
    EXPECT_EQ(index(), SearchPageController::resultsPage);
}

// Every page of the search window, as a screen reader walks it: each control a user can reach
// and each row has a name. With QUILLARY_ACCESSIBILITY_DUMP_DIR set, the accessible tree of
// each page is written there as a screen reader lists it.
TEST_F(WorkspaceBrowserPageTest, EveryPageOfTheSearchWindowNamesItsControls)
{
    // Empty when the variable is not set, and then no file is written.
    const QString dumps = qEnvironmentVariable("QUILLARY_ACCESSIBILITY_DUMP_DIR");
    const auto check = [&](const QString &name) {
        EXPECT_EQ(testing_support::unnamedControls(*window), QStringList()) << name.toStdString();
        if (dumps.isEmpty())
            return;
        // The folder must exist already, since opening a file does not create it. A failure to
        // open ends this lambda only, and the remaining pages are still checked.
        QFile file(QDir(dumps).filePath(u"search-window-"_s + name + u".txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(testing_support::accessibleTree(*window).toUtf8());
    };
    showAndWait();
    check(u"results"_s);
    // Connected before the typing. The text alone could match before the results have arrived, so
    // the wait asks for both the text and the signal.
    QSignalSpy updated(owner->resultsController(), &SearchResultController::resultsUpdated);
    QTest::keyClicks(QApplication::focusWidget(), u"a"_s);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return owner->resultsController()->searchText() == u"a"_s && !updated.isEmpty(); }));
    check(u"results-searching"_s);
    key(Qt::Key_Escape);
    showBrowserOn(u"Spaced"_s);
    check(u"browser-list"_s);
    // Only the form changes here; the selected workspace stays, so that Return has something to
    // open two lines below.
    browser().setForm(WorkspaceBrowserController::Form::grid);
    check(u"browser-grid"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(index(), SearchPageController::workspacePage);
    check(u"workspace-page"_s);
}

// What a screen reader is told is on screen is what the window paints, in every state: no row
// of a hidden page, of the results list hidden behind "Nothing Found", or of the form (list or
// grid) that is not shown.
TEST_F(WorkspaceBrowserPageTest, TheAccessibleTreeShowsOnlyTheRowsOnScreen)
{
    const auto check = [&](const char *state, bool rowsPainted) {
        SCOPED_TRACE(state);
        const QStringList painted = testing_support::paintedRows(*window);
        // Without this the comparison below would also pass when both lists are empty, for
        // instance if nothing had been painted at all.
        EXPECT_EQ(!painted.isEmpty(), rowsPainted) << painted.join(u", "_s).toStdString();
        EXPECT_EQ(testing_support::showingRows(*window), painted);
    };
    const auto search = [&](const QString &text) {
        // A new spy for each search, so that an update from the one before does not end the wait
        // too early.
        QSignalSpy updated(owner->resultsController(), &SearchResultController::resultsUpdated);
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return owner->resultsController()->searchText() == text && !updated.isEmpty(); }));
    };
    showAndWait();
    search(u"a"_s);
    check("results", true);
    // Clears the text of the first search. Otherwise the field would hold "aqqqqzz" and the wait
    // for "qqqqzz" would run out.
    key(Qt::Key_Escape);
    search(u"qqqqzz"_s);
    check("nothing found", false);
    key(Qt::Key_Escape);
    showBrowserOn(u"Spaced"_s);
    check("browser list", true);
    browser().setForm(WorkspaceBrowserController::Form::grid);
    check("browser grid", true);
    // Back to the list before opening, so that the last check covers the list as the form returned
    // to.
    browser().setForm(WorkspaceBrowserController::Form::list);
    key(Qt::Key_Return);
    ASSERT_EQ(index(), SearchPageController::workspacePage);
    // Whether rows are expected depends on the workspace having elements, so this is taken from
    // the store and not fixed here.
    check("workspace page", !store->workspace(u"ab cd"_s)->elements().isEmpty());
    key(Qt::Key_Escape);
    ASSERT_EQ(index(), SearchPageController::browserPage);
    check("back on the browser", true);
}

// A screen reader's action on a row (AT-SPI selects the list item) chooses that workspace as
// a click or the keys do: Return then opens it.
TEST_F(WorkspaceBrowserPageTest, TheAccessibleActionOnARowSelectsItsWorkspace)
{
    // The row's name as Qt's accessible rows read it.
    const auto rowName = [&](const QString &id) {
        const QModelIndex row = browser().model()->index(browser().row(store->workspace(id)), 0);
        const QString text = row.data(Qt::AccessibleTextRole).toString();
        return text.isEmpty() ? row.data().toString() : text;
    };
    const auto act = [&](const QString &id) {
        // The view is asked for at the time of the action, because the loop below changes the form
        // between calls.
        return testing_support::doRowAction(
            *page().view()->currentView(), rowName(id), QAccessibleActionInterface::toggleAction());
    };
    showBrowserOn(u"Spaced"_s);
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        browser().setForm(form);
        ASSERT_TRUE(act(u"alpha"_s));
        EXPECT_EQ(selectedName(), u"alpha"_s);
        // Moves the selection away from alpha again; in the second form the action would otherwise
        // have nothing to change and the check would prove nothing.
        browser().selectRow(browser().row(store->workspace(u"ab cd"_s)));
    }
    // The loop ended in the grid, so this action and the Return after it also cover opening from a
    // tile.
    ASSERT_TRUE(act(u"beta"_s));
    key(Qt::Key_Return);
    EXPECT_EQ(index(), SearchPageController::workspacePage);
    EXPECT_EQ(owner->pagesView()->workspacePage()->controller().workspace(), store->workspace(u"beta"_s));
}

// "Starter" runs "begin" on start and "end" on finish.
TEST_F(WorkspaceBrowserPageTest, StartingStartsThroughTheCoreAndClosesTheWindow)
{
    // The finish action is there to show that it stays out of the log: a start may run "begin" but
    // not "end".
    add(u"starter"_s, u"Starter"_s, 0,
        {resource(u"begin"_s, Action::Launch::onStart), resource(u"end"_s, Action::Launch::onFinish)});
    showBrowserOn(u"Starter"_s);
    key(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testing_support::waitUntil([&] { return served->startedWorkspace() != nullptr; }));
    EXPECT_EQ(served->startedWorkspace(), store->workspace(u"starter"_s));
    // Started once, and the window closed through the application object (its status button
    // no longer highlighted).
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.size() >= 3; }));
    QStringList entries = log.entries;
    // The three entries come from separate steps whose order is not part of the check, so a sorted
    // copy is compared.
    entries.sort();
    EXPECT_EQ(entries, (QStringList {u"run begin"_s, u"start starter"_s, u"unhighlight"_s}));
    EXPECT_TRUE(served->launchedFromSearchWindow);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0).messageText.toStdString();
    // Hiding is waited for, since it may happen later than the entry in the log.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window->isVisible(); }));
}

TEST_F(WorkspaceBrowserPageTest, StartingWhileAnotherRunsAsksToFinishThatOneFirst)
{
    // The alert's first button, "Finish", finishes the running workspace and starts nothing.
    const WorkspacePointer running
        = add(u"running"_s, u"running"_s, 0, {resource(u"running-end"_s, Action::Launch::onFinish)});
    // Set directly and not through the browser, so no start of this workspace has to be expected
    // in the log.
    served->setStartedWorkspace(running);
    showBrowserOn(u"alpha"_s);
    // Drops what the preparation may have logged, so that the entries below come from the key
    // alone.
    log.entries.clear();

    key(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons, (QStringList {u"Finish"_s, u"Cancel"_s, u"Finish immediately"_s}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !log.entries.isEmpty(); }));
    EXPECT_EQ(log.entries, QStringList {u"run running-end"_s});
    // Alpha was not started in its place: after finishing, the window stays open and the user has
    // to ask for the start again.
    EXPECT_EQ(served->startedWorkspace(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(served->launchedFromSearchWindow);
}

TEST_F(WorkspaceBrowserPageTest, EditingBringsTheEditorForwardOnTheWorkspace)
{
    const QStringList onBeta {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace beta"_s};
    // Finds the button again at each call, so the table of cases below can be built before the
    // browser is on screen.
    auto editButton = [this] { return page().findChild<QAbstractButton *>(u"editButton"_s); };
    const struct
    {
        const char *name;
        std::function<void()> edit;
        QStringList log;
    } cases[] = {
        {"Alt+Return", [this] { key(Qt::Key_Return, Qt::AltModifier); }, onBeta},
        {"Alt+Down", [this] { key(Qt::Key_Down, Qt::AltModifier); }, onBeta},
        {"Ctrl+E", [this] { key(Qt::Key_E, Qt::ControlModifier); }, onBeta},
        {"the Edit button", [editButton] { editButton()->click(); }, onBeta},
        {"the Edit button with nothing selected",
            [this, editButton] {
                // Row -1 clears the selection. There is then no workspace to go to, so the editor
                // is only brought forward.
                browser().selectRow(-1);
                editButton()->click();
            },
            {u"editor:front"_s}},
    };
    showBrowserOn(u"Beta"_s);
    for (const auto &c : cases) {
        // Each case starts from the same state: a case may clear the selection, and a click on the
        // button may move the focus, to which the keys are sent.
        browser().selectRow(browser().row(store->workspace(u"beta"_s)));
        page().view()->currentView()->setFocus();
        log.entries.clear();
        c.edit();
        // Compared at once, without a wait: an edit has to reach the services within the key press
        // or click itself.
        EXPECT_EQ(log.entries, c.log) << c.name;
        EXPECT_EQ(index(), SearchPageController::browserPage) << c.name;
    }
}

TEST_F(WorkspaceBrowserPageTest, TheBarSwitchesFormsAndSortsThisBrowser)
{
    showBrowserOn(u"Spaced"_s);
    auto *grid = page().findChild<QAbstractButton *>(u"gridButton"_s);
    auto *list = page().findChild<QAbstractButton *>(u"listButton"_s);
    ASSERT_TRUE(grid && list);
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(grid->isChecked());

    grid->click();
    EXPECT_EQ(browser().form(), WorkspaceBrowserController::Form::grid);
    // The form is stored as a number, 1 for the grid; further down 0 is written to get the list.
    EXPECT_EQ(platform::UserDefaults::standard().value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(), 1);
    EXPECT_TRUE(grid->isChecked());
    EXPECT_FALSE(list->isChecked());
    EXPECT_TRUE(page().view()->gridView()->isVisible());
    EXPECT_EQ(selectedName(), u"Spaced"_s);

    // Assistive technology toggles instead of clicking; the one on stays on.
    ASSERT_TRUE(testing_support::doAccessibleAction(*list, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(browser().form(), WorkspaceBrowserController::Form::list);
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(grid->isChecked());
    // A second toggle of the button that is already on. A plain checkable button would go off here
    // and leave neither form marked.
    ASSERT_TRUE(testing_support::doAccessibleAction(*list, QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(list->isChecked());
    EXPECT_EQ(browser().form(), WorkspaceBrowserController::Form::list);
    ASSERT_TRUE(testing_support::doAccessibleAction(*grid, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(browser().form(), WorkspaceBrowserController::Form::grid);
    EXPECT_FALSE(list->isChecked());

    // The stored form switches the bar too.
    platform::UserDefaults::standard().setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), 0);
    // Only the stored value was written, with no call to the browser, so bar and view must both be
    // listening to the defaults.
    EXPECT_TRUE(list->isChecked());
    EXPECT_TRUE(page().view()->listView()->isVisible());

    const struct
    {
        const char *item;
        QStringList names;
    } sorts[] = {
        {"sortByNameMenuItem", {u"alpha"_s, u"Beta"_s, u"Spaced"_s, u"Writing"_s}},
        {"sortByUsageMenuItem", {u"Beta"_s, u"alpha"_s, u"Writing"_s, u"Spaced"_s}},
        {"clearSortingMenuItem", {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s}},
    };
    QMenu *menu = page().sortMenu();
    // By name, case is ignored, which puts alpha before Beta. By usage, 9 runs come before 3 and
    // the fixture's two follow. Without sorting, the store's order returns, with the two added
    // workspaces last.
    for (const auto &sort : sorts) {
        auto *item = menu->findChild<QAction *>(QString::fromLatin1(sort.item));
        ASSERT_TRUE(item) << sort.item;
        item->trigger();
        QStringList names;
        for (int row = 0; row < browser().model()->rowCount(); ++row)
            names.append(browser().workspace(row)->name());
        EXPECT_EQ(names, sort.names) << sort.item;
        // The menu marks the order shown, and only that one.
        Q_EMIT menu->aboutToShow();
        // The marks are read after aboutToShow, when the menu brings them up to date. Going
        // through all the actions also catches a mark left on the order chosen before.
        for (QAction *other : menu->actions())
            EXPECT_EQ(other->isChecked(), other == item) << sort.item << " " << other->objectName().toStdString();
        // The selection follows the workspace and not its row: Spaced moves from row 2 to 3 and
        // then to 1 over the three orders.
        EXPECT_EQ(selectedName(), u"Spaced"_s) << sort.item;
    }
    // Not stored: the search results keep their order.
    EXPECT_FALSE(platform::UserDefaults::standard().value(rawValue(QuillaryDefaultsKey::sorting)).isValid());
}

TEST_F(WorkspaceBrowserPageTest, TheRowMenuActsOnTheClickedWorkspace)
{
    showBrowserOn(u"Writing"_s);
    WorkspaceBrowserView &view = *page().view();
    // Writing is selected while the click goes to Beta, so an action that used the selection
    // instead of the clicked row would show in the log.
    const int beta = browser().row(store->workspace(u"beta"_s));
    const QRect rect = view.listView()->visualRect(browser().model()->index(beta, 0));
    // The position is given in the viewport's coordinates, which visualRect uses as well, and the
    // event goes to the viewport because that is the widget under the pointer.
    QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(), view.listView()->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view.listView()->viewport(), &click);
    ASSERT_TRUE(testing_support::waitUntil([&] { return view.rowMenu()->isVisible(); }));
    EXPECT_EQ(view.menuRow(), beta);
    view.rowMenu()->findChild<QAction *>(u"editMenuItem"_s)->trigger();
    // Triggering an action from code does not close the menu as a click would, so it is hidden by
    // hand.
    view.rowMenu()->hide();
    EXPECT_EQ(log.entries, (QStringList {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace beta"_s}));

    // Used after the menu has been hidden, so the clicked row must still be known then.
    view.rowMenu()->findChild<QAction *>(u"openMenuItem"_s)->trigger();
    EXPECT_EQ(service().selectedWorkspace(), store->workspace(u"beta"_s));
    EXPECT_EQ(index(), SearchPageController::workspacePage);
}

// The part of the image that is not the background colour at its top left corner.
static int paintedPixels(const QImage &image, const QRect &area)
{
    // The corner must lie outside the drawn icon, or the count would be turned round. The area has
    // to be inside the image, since QImage has no pixel to give beyond its edge.
    const QRgb background = image.pixel(area.topLeft());
    int painted = 0;
    // The bottom and right of a QRect are its last row and column, not one past them, so both
    // loops include them.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            painted += image.pixel(x, y) != background ? 1 : 0;
    }
    return painted;
}

TEST_F(WorkspaceBrowserPageTest, EveryWorkspaceShowsAnIconItsOwnOrTheBuiltInOne)
{
    // Two workspaces get a built-in icon, one below gets an unknown name, and Writing keeps what
    // the fixture gave it, so the loop meets own and default icons.
    store->workspace(u"alpha"_s)->setIconName(u"house.png"_s);
    store->workspace(u"beta"_s)->setIconName(u"music.png"_s);
    // Not one of the built-in icons: the default one shows.
    store->workspace(u"ab cd"_s)->setIconName(u"no-such-icon.png"_s);
    window->resize(440, 420);
    showBrowserOn(u"alpha"_s);
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        browser().setForm(form);
        QListView *view = page().view()->currentView();
        // Lets the new form be laid out and painted before the picture is taken; otherwise the
        // item rectangles and the image might not match.
        QCoreApplication::processEvents();
        const QImage shot = view->viewport()->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        for (int row = 0; row < browser().model()->rowCount(); ++row) {
            const QRect item = view->visualRect(browser().model()->index(row, 0));
            // The icon's place: left of the name in a row, over it in a tile.
            const QRect icon = form == WorkspaceBrowserController::Form::list
                ? QRect(item.left() + 12, item.top() + 2, 22, item.height() - 4)
                : QRect(item.center().x() - 20, item.top() + 8, 40, 40);
            // Item rectangles are in logical pixels, the grabbed image in device pixels. At a
            // ratio of 2 an icon 12 from the left and 22 wide is looked for at 24 with a width of
            // 44.
            const QRect scaled(icon.topLeft() * scale, icon.size() * scale);
            // More than 20 pixels must differ, so that a stray line or a few edge pixels do not
            // pass for an icon. A tile's area has 1600 of them at a ratio of 1.
            EXPECT_GT(paintedPixels(shot, scaled), 20) << browser().workspace(row)->name().toStdString() << " "
                                                       << int(form);
        }
        if (!folder.isEmpty()) {
            const QString name = form == WorkspaceBrowserController::Form::list ? u"list"_s : u"grid"_s;
            EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"browserwin-"_s + name + u".png"_s)));
            if (form == WorkspaceBrowserController::Form::list) {
                // With Alt held, the rows' hint.
                QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
                QApplication::sendEvent(view, &alt);
                EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"browserwin-list-alt.png"_s)));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
                // Alt is let go again, so that the hint does not stay on for the pictures and
                // checks that follow.
                QApplication::sendEvent(view, &release);
            }
        }
    }
    // The standard style's taller rows.
    platform::UserDefaults::standard().setValue(rawValue(QuillaryDefaultsKey::browserStyle), u"standard"_s);
    // The loop ended in the grid, and the row height is a matter of the list.
    browser().setForm(WorkspaceBrowserController::Form::list);
    QListView *list = page().view()->listView();
    EXPECT_EQ(list->visualRect(browser().model()->index(0, 0)).height(), 32);
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"browserwin-list-standard.png"_s)));
    }
    // SetUp does not remove this key, so the style has to be taken back here or later tests would
    // get the taller rows.
    platform::UserDefaults::standard().removeValue(rawValue(QuillaryDefaultsKey::browserStyle));
}

TEST_F(WorkspaceBrowserPageTest, ItsListsMoveTheWindowWhenAPressMoves)
{
    showBrowserOn(u"Writing"_s);
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        browser().setForm(form);
        QWidget *viewport = page().view()->currentView()->viewport();
        const QPoint row = page().view()->currentView()->visualRect(browser().model()->index(1, 0)).center();
        // Read again for each form, because the first pass leaves the window where it was dragged.
        const QPoint start = window->pos();
        // Read once, before the drag. If it were mapped again after the first move, the window's
        // own shift of 20, 10 would be added to the second, which would then report 60, 30 instead
        // of 40, 20.
        const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
        // The pointer's screen position is taken from where the list was at the press.
        auto send = [&](QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons) {
            // As in Qt's own events, a move names no button of its own but lists the left one as
            // held, and the release names the left one with none held any more.
            QMouseEvent event(type, QPointF(local), QPointF(origin + local),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, row, Qt::LeftButton);
        send(QEvent::MouseMove, row + QPoint(20, 10), Qt::LeftButton);
        send(QEvent::MouseMove, row + QPoint(40, 20), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, row + QPoint(40, 20), Qt::NoButton);
        // Two moves of 20, 10 each have to add up to the pointer's whole way, with nothing lost at
        // the start of the drag.
        EXPECT_EQ(window->pos(), start + QPoint(40, 20)) << int(form);
        // The release was no click: nothing opened.
        EXPECT_EQ(index(), SearchPageController::browserPage) << int(form);
    }
}
