#include "app/search/page/WorkspacePage.h"

#include "app/search/page/QuickLook.h"
#include "app/search/page/WorkspaceNoteEditor.h"

#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/search/page/ElementListTabs.h"
#include "app/search/page/ResourceGridDelegate.h"
#include "app/search/page/ResourceRowStyle.h"
#include "app/core/SettingsMenuController.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/DelayedMenuButtonWithArrow.h"
#include "framework/controls/RecentItemsMenuController.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "platform/FilePreviewer.h"
#include "tests/app/search/page/WorkspacePageTestSupport.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/FakeFilePreviewer.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>

#include <functional>
#include <QGuiApplication>
#include <QMenu>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A double click as the window system delivers it: press, release, then a second press that
// arrives with the double-click event, and its release.
void doubleClick(QWidget *widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

class PageViewTest : public WorkspacePageTest
{
protected:
    WorkspacePage &show(const WorkspacePointer &shown)
    {
        page = std::make_unique<WorkspacePage>(*app, pageAlerts, settings());
        page->setWorkspace(shown);
        page->resize(page->sizeHint());
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // The list lays its rows out on the event loop.
        QCoreApplication::processEvents();
        return *page;
    }
    template<typename T>
    T &child(const QString &name) const
    {
        T *found = page->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    QListView &list() const { return child<QListView>(u"tableView"_s); }
    QString selectedText() const
    {
        const QModelIndexList selected = list().selectionModel()->selectedIndexes();
        return selected.isEmpty() ? QString() : selected.first().data().toString();
    }

    std::unique_ptr<WorkspacePage> page;
};

TEST_F(PageViewTest, EveryControlHasItsNameAndAnAccessibleName)
{
    show(desk);
    for (const QString &name : {u"backButton"_s, u"editButton"_s, u"startFinishButton"_s, u"toggleNoteButton"_s}) {
        const auto &button = child<QAbstractButton>(name);
        EXPECT_FALSE(button.accessibleName().isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(child<QLabel>(u"workspaceNameLabel"_s).text(), u"Desk"_s);
    EXPECT_FALSE(list().accessibleName().isEmpty());
    EXPECT_FALSE(child<QPlainTextEdit>(u"textView"_s).accessibleName().isEmpty());
    child<QWidget>(u"splitView"_s);
    child<QWidget>(u"noteView"_s);
    // Every control a user can reach, and every row, in both looks of the page.
    EXPECT_EQ(testing_support::unnamedControls(*page), QStringList());
    QTest::mouseClick(&child<QAbstractButton>(u"toggleNoteButton"_s), Qt::LeftButton);
    ASSERT_TRUE(page->noteIsVisible());
    EXPECT_EQ(testing_support::unnamedControls(*page), QStringList());
}

// A screen reader toggles the notes button through its accessible action, without a click;
// the note follows all the same.
TEST_F(PageViewTest, TheNotesToggleWorksThroughAccessibility)
{
    WorkspacePage &shown = show(desk);
    auto &toggle = child<QAbstractButton>(u"toggleNoteButton"_s);
    ASSERT_TRUE(testing_support::doAccessibleAction(toggle, QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(shown.noteIsVisible());
    EXPECT_TRUE(toggle.isChecked());
    ASSERT_TRUE(testing_support::doAccessibleAction(toggle, QAccessibleActionInterface::toggleAction()));
    EXPECT_FALSE(shown.noteIsVisible());
    EXPECT_FALSE(toggle.isChecked());
    // Through the keyboard, as a screen reader's user presses it: Space.
    toggle.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(shown.noteIsVisible());
    EXPECT_TRUE(toggle.isChecked());
}

// The gear offers the settings and What's New; the back button shows its arrow while the
// pointer is over it, as it holds the recent workspaces.
TEST_F(PageViewTest, TheGearOpensItsMenuAndTheBackButtonShowsItsArrow)
{
    show(desk);
    auto *menu = page->findChild<SettingsMenuController *>();
    ASSERT_NE(menu, nullptr);
    auto &gear = child<QAbstractButton>(u"preferencesButton"_s);
    EXPECT_EQ(menu->button(), &gear);
    QTest::mouseClick(&gear, Qt::LeftButton);
    EXPECT_TRUE(menu->menu()->isVisible());
    menu->menu()->close();
    log.entries.clear();
    menu->settingsAction()->trigger();
    EXPECT_EQ(log.entries, QStringList {u"settings -"_s});

    auto &back = child<DelayedMenuButtonWithArrow>(u"backButton"_s);
    EXPECT_FALSE(back.isArrowShown());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), back.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&back, &enter);
    EXPECT_TRUE(back.isArrowShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&back, &leave);
    EXPECT_FALSE(back.isArrowShown());
}

TEST_F(PageViewTest, RowsExposeTheirTextToAssistiveTechnology)
{
    show(desk);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(table, nullptr);
    QStringList texts;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *row = table->child(i);
        if (row && row->role() != QAccessible::ScrollBar)
            texts.append(row->text(QAccessible::Name));
    }
    EXPECT_EQ(texts, (QStringList {u"Tools"_s, u"one"_s, u"two"_s, u"bye"_s}));
}

TEST_F(PageViewTest, ShowsTheFirstResourceSelectedWithTheListFocused)
{
    show(desk);

    EXPECT_EQ(selectedText(), u"one"_s) << "the leading separator is skipped";
    EXPECT_TRUE(list().hasFocus());
}

TEST_F(PageViewTest, ReturnRunsTheSelectedResource)
{
    show(desk);

    QTest::keyClick(&list(), Qt::Key_Down);
    ASSERT_EQ(selectedText(), u"two"_s);
    QTest::keyClick(&list(), Qt::Key_Return);

    EXPECT_EQ(log.entries, QStringList {u"run two"_s});
    EXPECT_TRUE(testing_support::waitUntil([&] { return kind(element(u"two"_s)).openCount == 1; }));
    EXPECT_EQ(kind(element(u"one"_s)).openCount, 0);
}

TEST_F(PageViewTest, ADoubleClickRunsTheResourceOfItsRow)
{
    show(desk);
    const QRect rect = list().visualRect(list().model()->index(3, 0));
    ASSERT_TRUE(rect.isValid());

    doubleClick(list().viewport(), rect.center());

    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
}

TEST_F(PageViewTest, ARenamedResourceKeepsItsSelectedRow)
{
    show(desk);
    QTest::keyClick(&list(), Qt::Key_Down);

    element(u"two"_s)->setName(u"Two renamed"_s);

    EXPECT_EQ(selectedText(), u"Two renamed"_s);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_EQ(log.entries, QStringList {u"run two"_s});
}

TEST_F(PageViewTest, TheStartButtonStartsAndThenReadsFinish)
{
    WorkspacePage &shown = show(desk);
    QSignalSpy close(&shown, &WorkspacePage::closeRequested);
    auto &button = child<QAbstractButton>(u"startFinishButton"_s);
    ASSERT_EQ(button.text(), u"START"_s);

    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(log.entries.value(0), u"start desk"_s);
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return button.text() == u"FINISH"_s; }));
    log.entries.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
    EXPECT_EQ(button.text(), u"START"_s);
}

TEST_F(PageViewTest, HoldingAltInTheListOrWithTheClickFinishesTheShownWorkspace)
{
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other"_s, {resource(u"end"_s, Action::Launch::onFinish)});
    app->setStartedWorkspace(other);
    show(desk);
    auto &button = child<QAbstractButton>(u"startFinishButton"_s);
    ASSERT_EQ(button.text(), u"START"_s);

    QTest::keyPress(&list(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(button.text(), u"FINISH"_s);
    QTest::keyRelease(&list(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(button.text(), u"START"_s);

    // The click takes the focus from the list; Alt held with it still finishes.
    log.entries.clear();
    QTest::mouseClick(&button, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
    EXPECT_EQ(app->startedWorkspace(), other);

    // Without Alt the same button starts the shown workspace (after asking about the other).
    pageAlerts.answers = {alertSecondButtonReturn};
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.text(), u"START"_s);
    EXPECT_EQ(pageAlerts.shown.size(), 1);
}

TEST_F(PageViewTest, HidingThePageTurnsTheAltViewOff)
{
    show(desk);
    QTest::keyPress(&list(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(page->controller().alternativeViewIsShown());

    page->hide();

    EXPECT_FALSE(page->controller().alternativeViewIsShown());
    EXPECT_EQ(child<QAbstractButton>(u"startFinishButton"_s).text(), u"START"_s);
}

// The start button shows a ring while it has the keyboard focus, and loses it with the focus.
TEST_F(PageViewTest, TheStartButtonShowsWhereTheKeyboardFocusIs)
{
    show(desk);
    auto &button = child<QAbstractButton>(u"startFinishButton"_s);
    const auto edge = [&] { return button.grab().toImage().pixelColor(button.width() / 2, 0).rgba(); };
    const auto middle = [&] { return button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2).rgba(); };
    // The button's colours fade in when it first shows.
    const auto color = [&](const char *name) { return button.property(name).value<QColor>().rgba(); };
    ASSERT_TRUE(testing_support::waitUntil([&] { return color("layerBackgroundColor") == color("buttonColor"); }));
    const QRgb unfocusedEdge = edge();
    const QRgb unfocusedMiddle = middle();

    button.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button.hasFocus());
    EXPECT_TRUE(testing_support::waitUntil([&] { return edge() != unfocusedEdge; }));
    EXPECT_EQ(middle(), unfocusedMiddle);

    list().setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(testing_support::waitUntil([&] { return edge() == unfocusedEdge; }));
}

TEST_F(PageViewTest, EscapeClosesTheNoteThenGoesBack)
{
    WorkspacePage &shown = show(desk);
    QSignalSpy back(&shown, &WorkspacePage::backRequested);
    QSignalSpy noteShown(&shown, &WorkspacePage::noteVisibilityChanged);
    const int narrow = shown.sizeHint().width();
    auto &note = child<QPlainTextEdit>(u"textView"_s);

    QTest::mouseClick(&child<QAbstractButton>(u"toggleNoteButton"_s), Qt::LeftButton);
    ASSERT_TRUE(shown.noteIsVisible());
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(note.hasFocus());
    EXPECT_EQ(shown.sizeHint().width(), narrow + shown.notePaneWidth());
    EXPECT_EQ(noteShown.count(), 1);

    QTest::keyClick(&note, Qt::Key_Escape);
    EXPECT_FALSE(note.isVisible());
    EXPECT_TRUE(list().hasFocus());
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(shown.sizeHint().width(), narrow);

    QTest::keyClick(&list(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
}

// The toggle reads as on (also to assistive technology, through its checked state) exactly
// while the note is shown, however the note was opened or closed.
TEST_F(PageViewTest, TheNotesToggleIsOnWhileTheNoteIsShown)
{
    WorkspacePage &shown = show(desk);
    auto &toggle = child<QAbstractButton>(u"toggleNoteButton"_s);
    EXPECT_TRUE(toggle.isCheckable());
    EXPECT_FALSE(toggle.isChecked());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_TRUE(shown.noteIsVisible());
    EXPECT_TRUE(toggle.isChecked());
    QTest::keyClick(&child<QPlainTextEdit>(u"textView"_s), Qt::Key_Escape);
    ASSERT_FALSE(shown.noteIsVisible());
    EXPECT_FALSE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(shown.noteIsVisible());
    EXPECT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(shown.noteIsVisible());
    EXPECT_FALSE(toggle.isChecked());
}

TEST_F(PageViewTest, TheBackButtonGoesBackWithTheNoteClosed)
{
    WorkspacePage &shown = show(desk);
    QSignalSpy back(&shown, &WorkspacePage::backRequested);
    QTest::mouseClick(&child<QAbstractButton>(u"toggleNoteButton"_s), Qt::LeftButton);

    QTest::mouseClick(&child<QAbstractButton>(u"backButton"_s), Qt::LeftButton);

    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(shown.noteIsVisible());
}

TEST_F(PageViewTest, TheNoteAndTheNameShowTheirCharactersAsWritten)
{
    desk->setNote(u"<b>x</b> & <i>y</i>\nline two"_s);
    desk->setName(u"<b>Desk</b>"_s);
    show(desk);
    QTest::mouseClick(&child<QAbstractButton>(u"toggleNoteButton"_s), Qt::LeftButton);

    EXPECT_EQ(child<QPlainTextEdit>(u"textView"_s).toPlainText(), u"<b>x</b> & <i>y</i>\nline two"_s);
    const auto &name = child<QLabel>(u"workspaceNameLabel"_s);
    EXPECT_EQ(name.text(), u"<b>Desk</b>"_s);
    EXPECT_EQ(name.textFormat(), Qt::PlainText);

    desk->setNote(u"<h1>changed</h1>"_s);
    EXPECT_EQ(child<QPlainTextEdit>(u"textView"_s).toPlainText(), u"<h1>changed</h1>"_s);
}

// A note pane that records which workspaces it was given.
class RecordingNoteEditor : public WorkspaceNoteEditor
{
public:
    void setWorkspace(const WorkspacePointer &workspace) override
    {
        given.append(workspace ? workspace->name() : u"-"_s);
    }
    QStringList given;
};

// A note is loaded when it shows, never while it is hidden: paging through workspaces with
// the note closed reads none of their notes.
TEST_F(PageViewTest, AHiddenNoteIsNotLoaded)
{
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other"_s, {});
    desk->setNote(u"desk note"_s);
    other->setNote(u"other note"_s);
    WorkspacePage &shown = show(desk);
    auto &toggle = child<QAbstractButton>(u"toggleNoteButton"_s);

    // The read-only view.
    EXPECT_EQ(child<QPlainTextEdit>(u"textView"_s).toPlainText(), QString());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(child<QPlainTextEdit>(u"textView"_s).toPlainText(), u"desk note"_s);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    shown.setWorkspace(other);
    EXPECT_EQ(child<QPlainTextEdit>(u"textView"_s).toPlainText(), QString());

    // A note pane.
    auto *editor = new RecordingNoteEditor;
    shown.setNoteEditor(editor);
    shown.setWorkspace(desk);
    shown.setWorkspace(other);
    EXPECT_EQ(editor->given.count(u"-"_s), editor->given.size());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(editor->given.last(), u"Other"_s);
    // While it shows it follows the page.
    shown.setWorkspace(desk);
    EXPECT_EQ(editor->given.last(), u"Desk"_s);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    shown.setWorkspace(other);
    EXPECT_EQ(editor->given.last(), u"-"_s);
    EXPECT_EQ(editor->given.count(u"Other"_s), 1);
}

// Ctrl and a digit run the n-th enabled resource in the workspace's order: the separator and
// the disabled resource before them do not count.
TEST_F(PageViewTest, CtrlAndADigitRunTheNthEnabledResource)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString opened; // empty: nothing runs
    } cases[] = {
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, u"one"_s},
        {"Ctrl+3", Qt::Key_3, Qt::ControlModifier, u"bye"_s},
        {"Ctrl+keypad 2", Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, u"two"_s},
        {"Ctrl+4, past the end", Qt::Key_4, Qt::ControlModifier, {}},
        {"Ctrl+Alt+1", Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, {}},
        {"1 alone", Qt::Key_1, Qt::NoModifier, {}},
    };
    show(desk);
    for (const auto &c : cases) {
        log.entries.clear();
        QTest::keyClick(&list(), c.key, c.modifiers);
        const QStringList expected = c.opened.isEmpty() ? QStringList() : QStringList {u"run "_s + c.opened};
        EXPECT_EQ(log.entries, expected) << c.name;
    }
    for (const QString &id : {u"one"_s, u"two"_s, u"bye"_s})
        EXPECT_TRUE(testing_support::waitUntil([&] { return kind(element(id)).openCount == 1; })) << id.toStdString();
    EXPECT_EQ(kind(element(u"off"_s)).openCount, 0);
}

// The list's own key commands, with "one" selected (or nothing, where a case says so).
TEST_F(PageViewTest, TheListsKeysGoBackRunStartOrEdit)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool nothingSelected;
        int backs;
        QString logged; // the first entry logged; empty: none
    } cases[] = {
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, false, 1, {}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, false, 1, {}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false, 1, {}},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, 1, {}},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, 0, {}},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, false, 0, u"start desk"_s},
        {"R", Qt::Key_R, Qt::NoModifier, false, 0, {}},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, false, 0, u"run one"_s},
        {"Ctrl+Shift+Down", Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, false, 0, u"run one"_s},
        {"Ctrl+Down, nothing selected", Qt::Key_Down, Qt::ControlModifier, true, 0, {}},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, 0, u"run one"_s},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false, 0, u"run one"_s},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 0, u"run one"_s},
        {"Ctrl+Shift+Return, nothing selected", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, true, 0,
            u"start desk"_s},
        {"Ctrl+Return, nothing selected", Qt::Key_Return, Qt::ControlModifier, true, 0, u"start desk"_s},
        {"Return, nothing selected", Qt::Key_Return, Qt::NoModifier, true, 0, {}},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false, 0, u"editor:front"_s},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, false, 0, u"editor:front"_s},
        {"Ctrl+Alt+Down", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, false, 0, u"editor:front"_s},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, false, 0, u"editor:front"_s},
    };
    for (const auto &c : cases) {
        app->setStartedWorkspace(nullptr);
        WorkspacePage &shown = show(desk);
        QSignalSpy back(&shown, &WorkspacePage::backRequested);
        if (c.nothingSelected)
            list().selectionModel()->clear();
        log.entries.clear();

        QTest::keyClick(&list(), c.key, c.modifiers);

        EXPECT_EQ(back.count(), c.backs) << c.name;
        EXPECT_EQ(log.entries.value(0), c.logged) << c.name << ": " << log.entries.join(u", "_s).toStdString();
        if (c.logged == u"editor:front"_s) {
            EXPECT_TRUE(log.entries.contains(u"editor:element one"_s)) << c.name;
        }
    }
}

// The commands on the selected row are on while there is one; off, their keys go on to the list.
// Ctrl+Return starts or finishes exactly while nothing is selected to run.
TEST_F(PageViewTest, TheSelectionsCommandsFollowTheSelection)
{
    show(desk);
    const auto on = [&] {
        QStringList names;
        for (const char *name : {"runSelected", "editResource", "editPluginConfiguration", "startOrFinishWithoutSelection"}) {
            if (page->actions().action(QString::fromLatin1(name))->isEnabled())
                names.append(QString::fromLatin1(name));
        }
        return names;
    };
    ASSERT_EQ(selectedText(), u"one"_s);
    EXPECT_EQ(on(), (QStringList {u"runSelected"_s, u"editResource"_s, u"editPluginConfiguration"_s}));
    list().selectionModel()->clear();
    EXPECT_EQ(on(), QStringList {u"startOrFinishWithoutSelection"_s});
    // Down goes to the separator, which takes no selection, then to "one".
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(on(), QStringList {u"startOrFinishWithoutSelection"_s});
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(selectedText(), u"one"_s);
    EXPECT_EQ(on(), (QStringList {u"runSelected"_s, u"editResource"_s, u"editPluginConfiguration"_s}));
    page->setWorkspace(nullptr);
    EXPECT_EQ(on(), QStringList {u"startOrFinishWithoutSelection"_s});

    // Without a resource, Alt+Down brings the editor forward and still moves the list.
    show(desk);
    list().selectionModel()->clear();
    log.entries.clear();
    QTest::keyClick(&list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(log.entries.value(0), u"editor:front"_s);
    EXPECT_FALSE(log.entries.contains(u"editor:element one"_s));
    EXPECT_EQ(list().currentIndex().row(), 0) << "the list moved to its first row";
}

// Each command of the page is one named action with its keys; its button triggers it and
// follows its enabled state, and the start action's name follows the button's.
TEST_F(PageViewTest, TheCommandsAreNamedActionsThatTheirButtonsShare)
{
    show(desk);
    ASSERT_FALSE(page->actions().actions().isEmpty());
    for (const QAction *action : page->actions().actions()) {
        EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
        EXPECT_FALSE(action->shortcuts().isEmpty()) << action->objectName().toStdString();
    }
    const struct
    {
        const char *button;
        const char *action;
    } cases[] = {{"backButton", "back"}, {"startFinishButton", "startOrFinish"}, {"editButton", "edit"}};
    for (const auto &c : cases) {
        app->setStartedWorkspace(nullptr);
        show(desk);
        QAction *action = page->actions().action(QString::fromLatin1(c.action));
        ASSERT_TRUE(action) << c.action;
        auto &button = child<QAbstractButton>(QString::fromLatin1(c.button));
        QSignalSpy triggered(action, &QAction::triggered);
        ASSERT_TRUE(testing_support::doAccessibleAction(button, QAccessibleActionInterface::pressAction())) << c.button;
        EXPECT_TRUE(testing_support::waitUntil([&] { return triggered.count() == 1; })) << c.button;
        action->setEnabled(false);
        EXPECT_FALSE(button.isEnabled()) << c.button;
        action->setEnabled(true);
        EXPECT_TRUE(button.isEnabled()) << c.button;
    }

    app->setStartedWorkspace(nullptr);
    show(desk);
    EXPECT_EQ(page->actions().action(u"startOrFinish"_s)->text(), u"Start"_s);
    app->setStartedWorkspace(desk);
    EXPECT_EQ(page->actions().action(u"startOrFinish"_s)->text(), u"Finish"_s);
    // Past the workspace's enabled resources the digit's action is off: the key goes on.
    EXPECT_TRUE(page->actions().action(u"runResource3"_s)->isEnabled());
    EXPECT_FALSE(page->actions().action(u"runResource4"_s)->isEnabled());
}

// A right click's menu: the separator's own, or the resource's with exactly its launch mode
// marked; below the last row there is none.
TEST_F(PageViewTest, EachRowKindHasItsMenuWithItsLaunchModeMarked)
{
    WorkspacePage &shown = show(desk);
    const struct
    {
        int row;
        const char *menu; // none: no menu
        const char *marked;
    } cases[] = {
        {0, "separatorMenu", nullptr},
        {1, "actionMenu", "launchManuallyItem"},
        {2, "actionMenu", "launchOnStartItem"},
        {3, "actionMenu", "launchOnFinishItem"},
        {4, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        QMenu *menu = shown.menuForRow(c.row);
        if (!c.menu) {
            EXPECT_EQ(menu, nullptr) << c.row;
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.row;
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(c.menu)) << c.row;
        if (!c.marked)
            continue;
        QStringList marked;
        for (const QAction *item : menu->actions())
            if (item->isChecked())
                marked.append(item->objectName());
        EXPECT_EQ(marked, QStringList {QString::fromLatin1(c.marked)}) << c.row;
        const auto visible = [&](const QString &name) { return menu->findChild<QAction *>(name) && menu->findChild<QAction *>(name)->isVisible(); };
        EXPECT_TRUE(visible(u"startMenuItem"_s)) << c.row;
        EXPECT_TRUE(visible(u"copyURLMenuItem"_s)) << c.row;
        EXPECT_FALSE(visible(u"editActionMenuItem"_s)) << "not a plug-in resource";
        EXPECT_FALSE(visible(u"editShortcutMenuItem"_s)) << "not a shortcut";
    }
}

// Each item of a resource's menu acts on the row that was right-clicked, not the selected one.
TEST_F(PageViewTest, TheRowMenusItemsActOnTheClickedRow)
{
    WorkspacePage &shown = show(desk);
    ASSERT_EQ(selectedText(), u"one"_s);
    const auto trigger = [&](int row, const QString &item) {
        QMenu *menu = shown.menuForRow(row);
        ASSERT_NE(menu, nullptr);
        QAction *action = nullptr;
        for (QAction *candidate : menu->actions())
            if (candidate->objectName() == item)
                action = candidate;
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
    };

    trigger(3, u"startMenuItem"_s);
    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});

    trigger(1, u"launchOnFinishItem"_s);
    EXPECT_EQ(element(u"one"_s)->launch(), Action::Launch::onFinish);
    trigger(2, u"launchManuallyItem"_s);
    EXPECT_EQ(element(u"two"_s)->launch(), Action::Launch::manually);
    trigger(3, u"launchOnStartItem"_s);
    EXPECT_EQ(element(u"bye"_s)->launch(), Action::Launch::onStart);
    // Its finish resources are read when it finishes: "one" is now the one.
    app->setStartedWorkspace(desk);
    log.entries.clear();
    QTest::mouseClick(&child<QAbstractButton>(u"startFinishButton"_s), Qt::LeftButton);
    EXPECT_EQ(log.entries, QStringList {u"run one"_s});

    trigger(2, u"copyURLMenuItem"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"quillary://start/two"_s);

    log.entries.clear();
    trigger(0, u"editSeparatorMenuItem"_s);
    EXPECT_TRUE(log.entries.contains(u"editor:element "_s + desk->elements().first()->id()))
        << log.entries.join(u", "_s).toStdString();
    log.entries.clear();
    trigger(2, u"editElementMenuItem"_s);
    EXPECT_TRUE(log.entries.contains(u"editor:element two"_s)) << log.entries.join(u", "_s).toStdString();
}

// The resource's program really starts, through the desktop's default for its address: by
// Ctrl and a digit, by Return on the selected row and by a double click.
TEST_F(PageViewTest, EveryWayOfLaunchingStartsTheResourcesProgram)
{
    using namespace testing_support::desktop;
    isolate();
    writeRecordingEntry(u"quillary-page-browser.desktop"_s, u"Browser"_s, u"%u"_s, {u"x-scheme-handler/https"_s});
    writeDefaults({{u"x-scheme-handler/https"_s, u"quillary-page-browser.desktop"_s}});
    const auto website = [](const QString &id) {
        auto kind = std::make_shared<WebsiteAddressActionType>();
        kind->setUrl(QUrl(u"https://example.org/"_s + id));
        return std::make_shared<Action>(id, id, Action::Launch::manually, false, true, kind, 0, std::nullopt);
    };
    const WorkspacePointer web = addWorkspace(u"web"_s, u"Web"_s, {website(u"first"_s), website(u"second"_s)});
    show(web);
    const QString record = recordPath(u"quillary-page-browser"_s);

    const struct
    {
        const char *name;
        std::function<void()> launch;
        QString expected;
    } cases[] = {
        {"Ctrl+2", [&] { QTest::keyClick(&list(), Qt::Key_2, Qt::ControlModifier); }, u"https://example.org/second"_s},
        {"Return", [&] { QTest::keyClick(&list(), Qt::Key_Return); }, u"https://example.org/first"_s},
        {"double click",
            [&] { doubleClick(list().viewport(), list().visualRect(list().model()->index(1, 0)).center()); },
            u"https://example.org/second"_s},
    };
    for (const auto &c : cases) {
        QFile::remove(record);
        c.launch();
        EXPECT_EQ(QUrl(waitForRecord(u"quillary-page-browser"_s).value(1)), QUrl(c.expected)) << c.name;
    }
}

} // namespace

TEST_F(PageViewTest, SpaceShowsTheSelectedResourceInQuickLookWhichFollowsTheSelection)
{
    show(desk);
    auto &quickLook = child<QuickLook>(u"quickLook"_s);
    const auto shownName = [&] { return quickLook.findChild<QLabel *>(u"quickLookName"_s)->text(); };
    ASSERT_FALSE(quickLook.isVisible());

    QTest::keyClick(&list(), Qt::Key_Space);
    ASSERT_TRUE(quickLook.isVisible());
    EXPECT_EQ(quickLook.resource(), element(u"one"_s));
    EXPECT_EQ(shownName(), u"one"_s);
    EXPECT_TRUE(list().hasFocus()) << "the list keeps its keys";

    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(quickLook.resource(), element(u"two"_s));
    EXPECT_EQ(shownName(), u"two"_s);

    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_FALSE(quickLook.isVisible());
    // Hidden, it no longer follows.
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(quickLook.resource(), nullptr);
    EXPECT_EQ(log.entries, QStringList()) << "Space runs nothing";
}

// Whichever way the page is left, or the window goes away, the Quick Look goes with it; an
// open Quick Look takes the first Escape for itself.
TEST_F(PageViewTest, QuickLookClosesWithEscapeAndWithThePage)
{
    struct Way
    {
        const char *what;
        std::function<void()> leave;
        bool isEscape = false;
    };
    const Way ways[] = {
        {"Escape", [this] { QTest::keyClick(&list(), Qt::Key_Escape); }, true},
        {"Delete goes back", [this] { QTest::keyClick(&list(), Qt::Key_Delete); }, false},
        {"the back button", [this] { QTest::mouseClick(&child<QAbstractButton>(u"backButton"_s), Qt::LeftButton); }, false},
        {"the page hidden", [this] { page->hide(); }, false},
        {"another workspace", [this] { page->setWorkspace(nullptr); }, false},
    };
    for (const auto &[what, leave, isEscape] : ways) {
        WorkspacePage &shown = show(desk);
        QSignalSpy back(&shown, &WorkspacePage::backRequested);
        auto &quickLook = child<QuickLook>(u"quickLook"_s);
        QTest::keyClick(&list(), Qt::Key_Space);
        ASSERT_TRUE(quickLook.isVisible()) << what;

        leave();
        EXPECT_FALSE(quickLook.isVisible()) << what;
        if (isEscape) {
            EXPECT_EQ(back.count(), 0) << "the first Escape closes only the Quick Look";
            QTest::keyClick(&list(), Qt::Key_Escape);
            EXPECT_EQ(back.count(), 1);
        }
    }
}

// Beside the window when there is room, on its other side when not, and never off the screen.
TEST_F(PageViewTest, QuickLookStaysOnTheScreen)
{
    show(desk);
    const QRect room = page->screen()->availableGeometry();
    auto &quickLook = child<QuickLook>(u"quickLook"_s);
    const struct
    {
        const char *what;
        bool atRightEdge;
    } cases[] = {{"room on the right", false}, {"window at the right edge", true}};
    for (const auto &c : cases) {
        const QRect frame = page->frameGeometry();
        page->move(c.atRightEdge ? room.right() + 1 - frame.width() : room.left(), room.top());
        QTest::keyClick(&list(), Qt::Key_Space);
        ASSERT_TRUE(quickLook.isVisible()) << c.what;
        EXPECT_TRUE(room.contains(quickLook.frameGeometry())) << c.what;
        if (!c.atRightEdge) {
            EXPECT_GT(quickLook.frameGeometry().left(), page->frameGeometry().right()) << c.what;
        }
        QTest::keyClick(&list(), Qt::Key_Space);
    }
}

namespace {

using namespace std::chrono_literals;

// A workspace of two files and a web address, for the previews of files.
class PageFilePreviewTest : public PageViewTest
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        const auto file = [this](const QString &id) {
            QFile written(folder.filePath(id + u".txt"_s));
            EXPECT_TRUE(written.open(QIODevice::WriteOnly));
            written.write("text");
            return std::make_shared<Action>(id, id, Action::Launch::manually, false, true,
                FileActionType::fromUrl(QUrl::fromLocalFile(written.fileName())), 0, std::nullopt);
        };
        auto address = std::make_shared<WebsiteAddressActionType>();
        address->setUrl(QUrl(u"https://example.org/"_s));
        files = addWorkspace(u"files"_s, u"Files"_s,
            {file(u"a"_s), file(u"b"_s),
                std::make_shared<Action>(u"web"_s, u"web"_s, Action::Launch::manually, false, true, address, 0,
                    std::nullopt)});
    }
    // How the previewer hears the file: its encoded address, the window (none offscreen) and
    // whether it should close.
    QString call(const QString &id, bool close) const
    {
        return QString::fromUtf8(QUrl::fromLocalFile(folder.filePath(id + u".txt"_s)).toEncoded()) + u"|0|"_s
            + (close ? u"close"_s : u"keep"_s);
    }

    QTemporaryDir folder;
    WorkspacePointer files;
};

TEST_F(PageFilePreviewTest, FilesGoToTheDesktopsPreviewerWhichFollowsTheSelection)
{
    FakeFilePreviewer previewer;
    ASSERT_TRUE(previewer.registered);
    show(files);
    auto &quickLook = child<QuickLook>(u"quickLook"_s);

    QTest::keyClick(&list(), Qt::Key_Space);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->desktopPreviewIsShown(); }));
    EXPECT_FALSE(quickLook.isVisible()) << "the desktop shows the file, not our window";
    EXPECT_EQ(previewer.shown, QStringList {call(u"a"_s, false)});
    EXPECT_TRUE(list().hasFocus());

    QTest::keyClick(&list(), Qt::Key_Down);
    ASSERT_TRUE(testing_support::waitUntil([&] { return previewer.shown.size() == 2; }));
    EXPECT_EQ(previewer.shown.last(), call(u"b"_s, false));

    // A web address is no file: the desktop's preview closes and our window shows it.
    QTest::keyClick(&list(), Qt::Key_Down);
    ASSERT_TRUE(testing_support::waitUntil([&] { return previewer.shown.size() == 3; }));
    EXPECT_EQ(previewer.shown.last(), call(u"b"_s, true));
    EXPECT_TRUE(quickLook.isVisible());
    EXPECT_EQ(quickLook.resource(), element(u"web"_s));
    EXPECT_FALSE(page->desktopPreviewIsShown());

    // Back on a file, the desktop takes over from our window.
    QTest::keyClick(&list(), Qt::Key_Up);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->desktopPreviewIsShown(); }));
    EXPECT_FALSE(quickLook.isVisible());
    EXPECT_EQ(previewer.shown.last(), call(u"b"_s, false));

    // Space again closes it.
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_FALSE(page->desktopPreviewIsShown());
    ASSERT_TRUE(testing_support::waitUntil([&] { return previewer.shown.size() == 5; }));
    EXPECT_EQ(previewer.shown.last(), call(u"b"_s, true));
    EXPECT_FALSE(quickLook.isVisible());
    EXPECT_EQ(log.entries, QStringList()) << "previews run nothing";
}

// However the page is left, the desktop's preview is closed with it; Escape closes only it.
TEST_F(PageFilePreviewTest, TheDesktopsPreviewClosesWithEscapeAndWithThePage)
{
    FakeFilePreviewer previewer;
    const struct
    {
        const char *what;
        std::function<void()> leave;
        bool isEscape;
    } ways[] = {
        {"Escape", [this] { QTest::keyClick(&list(), Qt::Key_Escape); }, true},
        {"Delete goes back", [this] { QTest::keyClick(&list(), Qt::Key_Delete); }, false},
        {"the page hidden", [this] { page->hide(); }, false},
        {"another workspace", [this] { page->setWorkspace(nullptr); }, false},
        {"the page deleted", [this] { page.reset(); }, false},
    };
    for (const auto &way : ways) {
        previewer.shown.clear();
        WorkspacePage &shown = show(files);
        QSignalSpy back(&shown, &WorkspacePage::backRequested);
        QTest::keyClick(&list(), Qt::Key_Space);
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->desktopPreviewIsShown(); })) << way.what;

        way.leave();
        EXPECT_FALSE(page && page->desktopPreviewIsShown()) << way.what;
        ASSERT_TRUE(testing_support::waitUntil([&] { return previewer.shown.size() == 2; })) << way.what;
        EXPECT_EQ(previewer.shown.last(), call(u"a"_s, true)) << way.what;
        if (way.isEscape) {
            EXPECT_EQ(back.count(), 0) << "the first Escape closes only the preview";
        }
    }
}

// Where the desktop has no previewer, or its previewer does not answer in time, files show in
// our own window.
TEST_F(PageFilePreviewTest, WithoutAnAnsweringPreviewerFilesShowInTheOwnWindow)
{
    const struct
    {
        const char *what;
        bool previewerOnTheBus;
    } cases[] = {{"no previewer", false}, {"a previewer that never answers", true}};
    for (const auto &c : cases) {
        std::optional<FakeFilePreviewer> previewer;
        if (c.previewerOnTheBus) {
            previewer.emplace();
            previewer->answering = false;
        }
        show(files);
        page->filePreviewer().setShowTimeout(200ms);
        auto &quickLook = child<QuickLook>(u"quickLook"_s);
        QTest::keyClick(&list(), Qt::Key_Space);
        ASSERT_TRUE(testing_support::waitUntil([&] { return quickLook.isVisible(); })) << c.what;
        EXPECT_EQ(quickLook.resource(), element(u"a"_s)) << c.what;
        EXPECT_FALSE(page->desktopPreviewIsShown()) << c.what;
    }
}

} // namespace

namespace {

using namespace std::chrono_literals;

// Held, the back button offers the store's workspaces; picking one marks it as opened now
// (which the store keeps) and shows it. A click still goes back.
TEST_F(PageViewTest, TheHeldBackButtonOffersTheRecentWorkspaces)
{
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other & more"_s, {resource(u"o1"_s)});
    show(desk);
    QMenu *menu = page->recentItems().menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(child<DelayedMenuButton>(u"backButton"_s).delayedMenu(), menu);
    // Made when it is about to show, as the button shows it.
    const auto titles = [&] {
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (const QAction *item : menu->actions())
            texts.append(item->text());
        return texts;
    };
    EXPECT_TRUE(titles().contains(u"Desk"_s));
    // The user's text shows as written: no mnemonic.
    EXPECT_TRUE(titles().contains(u"Other && more"_s));
    // Changes while it is closed make nothing; the next showing is current.
    const QList<QAction *> made = menu->actions();
    desk->setLastOpen(AbsoluteTime::now());
    EXPECT_EQ(menu->actions(), made);
    for (const QAction *item : menu->actions())
        EXPECT_FALSE(item->icon().isNull()) << "a workspace without icon shows the default one";

    // A workspace added elsewhere joins the menu.
    addWorkspace(u"late"_s, u"Late"_s, {});
    EXPECT_TRUE(titles().contains(u"Late"_s));

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QAction *pick = nullptr;
    for (QAction *item : menu->actions())
        if (item->text() == u"Other && more"_s)
            pick = item;
    ASSERT_NE(pick, nullptr);
    pick->trigger();
    EXPECT_EQ(page->workspace(), other);
    ASSERT_TRUE(other->recentItemDate().has_value());
    EXPECT_GE(*other->recentItemDate(), before);
    EXPECT_EQ(child<QLabel>(u"workspaceNameLabel"_s).text(), u"Other & more"_s);
}

// The setting "browserStyle" sets the rows' look while the page shows; the default browser
// setting repaints the rows.
TEST_F(PageViewTest, RowsFollowTheStyleAndDefaultBrowserSettings)
{
    show(desk);
    const auto resourceRowHeight = [&] { return list().visualRect(list().model()->index(1, 0)).height(); };
    EXPECT_EQ(resourceRowHeight(), ResourceRowStyle::compact().rowHeight) << "compact unless told otherwise";
    settings().setValue(rawValue(QuillaryDefaultsKey::browserStyle), u"standard"_s);
    EXPECT_EQ(resourceRowHeight(), ResourceRowStyle::standard().rowHeight);
    settings().setValue(rawValue(QuillaryDefaultsKey::browserStyle), u"large"_s);
    EXPECT_EQ(resourceRowHeight(), ResourceRowStyle::compact().rowHeight);

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QCoreApplication::processEvents();
    list().viewport()->installEventFilter(&counter);
    settings().setValue(rawValue(QuillaryDefaultsKey::defaultBrowserAppPath), u"/usr/bin/other-browser"_s);
    EXPECT_TRUE(testing_support::waitUntil([&] { return counter.paints > 0; }));
}

// "showCompactBrowser": on hides the bottom bar and the edit, start and settings buttons; the
// settings button shows while the mouse moves and fades after a pause; off shows all again.
TEST_F(PageViewTest, TheCompactBrowserHidesTheButtonsUntilTheMouseMoves)
{
    settings().setValue(rawValue(QuillaryDefaultsKey::showCompactBrowser), true);
    show(desk);
    page->setPreferencesButtonHideDelay(40ms);
    page->setPreferencesButtonFadeDuration(40ms);
    auto &preferences = child<QWidget>(u"preferencesButton"_s);
    const auto shown = [&](const QString &name) { return child<QWidget>(name).isVisible(); };
    for (const QString &name : {u"bottomBox"_s, u"editButton"_s, u"startFinishButton"_s, u"preferencesButton"_s})
        EXPECT_FALSE(shown(name)) << name.toStdString();
    EXPECT_TRUE(list().isVisible());

    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), list().viewport()->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &move);
    EXPECT_TRUE(preferences.isVisible());
    EXPECT_FALSE(shown(u"bottomBox"_s));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !preferences.isVisible(); }));

    // Turned off while the button waits to fade: everything shows, and stays.
    QApplication::sendEvent(list().viewport(), &move);
    settings().setValue(rawValue(QuillaryDefaultsKey::showCompactBrowser), false);
    testing_support::spinEventLoop(150ms);
    for (const QString &name : {u"bottomBox"_s, u"editButton"_s, u"startFinishButton"_s, u"preferencesButton"_s})
        EXPECT_TRUE(shown(name)) << name.toStdString();
    // Moves change nothing in the full look.
    QApplication::sendEvent(list().viewport(), &move);
    testing_support::spinEventLoop(150ms);
    EXPECT_TRUE(preferences.isVisible());
}

// A single click: with "openActionWithClick" it runs the resource and clears the selection;
// otherwise Alt+click brings the editor forward with it, and a plain click only selects.
TEST_F(PageViewTest, ASingleClickRunsOrEditsAsTheSettingsSay)
{
    const struct
    {
        const char *what;
        bool openWithClick;
        Qt::KeyboardModifiers modifiers;
        bool runs;
        bool edits;
    } cases[] = {
        {"plain click", false, Qt::NoModifier, false, false},
        {"Alt+click", false, Qt::AltModifier, false, true},
        {"click with the setting", true, Qt::NoModifier, true, false},
    };
    for (const auto &c : cases) {
        settings().setValue(rawValue(QuillaryDefaultsKey::openActionWithClick), c.openWithClick);
        kind(element(u"two"_s)).openCount = 0;
        log.entries.clear();
        show(desk);
        const QRect two = list().visualRect(list().model()->index(2, 0));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, c.modifiers, two.center());
        if (c.runs) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return kind(element(u"two"_s)).openCount > 0; })) << c.what;
            EXPECT_FALSE(list().selectionModel()->hasSelection()) << c.what;
        } else {
            testing_support::spinEventLoop(50ms);
            EXPECT_EQ(kind(element(u"two"_s)).openCount, 0) << c.what;
            EXPECT_EQ(selectedText(), u"two"_s) << c.what;
        }
        EXPECT_EQ(log.entries.contains(u"editor:element two"_s), c.edits)
            << c.what << ": " << log.entries.join(u", "_s).toStdString();
    }
}

} // namespace

namespace {

// With the browsers in their grid form the page shows its resources as tiles: the same rows,
// the same selection and the same keys.
TEST_F(PageViewTest, TheGridFormShowsTheSameRowsWithTheSameKeys)
{
    show(desk);
    auto &tabs = child<ElementListTabs>(u"elementListTabs"_s);
    auto &grid = child<QListView>(u"gridView"_s);
    EXPECT_EQ(tabs.currentWidget(), &list());
    EXPECT_EQ(selectedText(), u"one"_s);
    // A click on a separator selects nothing and keeps the selection.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualRect(list().model()->index(0, 0)).center());
    EXPECT_EQ(selectedText(), u"one"_s);

    settings().setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), 1);
    EXPECT_EQ(tabs.currentWidget(), &grid);
    EXPECT_EQ(grid.viewMode(), QListView::IconMode);
    EXPECT_TRUE(grid.hasFocus()) << "the keys go to the form that shows";
    EXPECT_EQ(grid.selectionModel(), list().selectionModel());
    EXPECT_FALSE(grid.accessibleName().isEmpty());
    // The tiles lie side by side.
    const QRect one = grid.visualRect(grid.model()->index(1, 0));
    const QRect two = grid.visualRect(grid.model()->index(2, 0));
    EXPECT_EQ(one.top(), two.top());
    EXPECT_LT(one.right(), two.left());

    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(selectedText(), u"two"_s);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(testing_support::waitUntil([&] { return kind(element(u"two"_s)).openCount == 1; }));
    QTest::keyClick(&grid, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(testing_support::waitUntil([&] { return kind(element(u"one"_s)).openCount == 1; }));
    // The separator's tile cannot be selected.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
    EXPECT_EQ(selectedText(), u"two"_s);

    settings().setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), 0);
    EXPECT_EQ(tabs.currentWidget(), &list());
    EXPECT_TRUE(list().hasFocus());
    EXPECT_EQ(selectedText(), u"two"_s);
}

// The grid's tiles show what the list's rows show while keys are held there (the hint under
// the name, the marks of what the button runs next), and Alt held in the grid turns the
// button to FINISH for the shown workspace as it does in the list.
TEST_F(PageViewTest, InTheGridFormAltTurnsTheButtonAndTheTilesShowTheHints)
{
    show(desk);
    settings().setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), 1);
    auto &grid = child<QListView>(u"gridView"_s);
    auto &button = child<QAbstractButton>(u"startFinishButton"_s);
    ASSERT_TRUE(grid.hasFocus());
    ASSERT_EQ(button.text(), u"START"_s);
    const auto indexOf = [&](const QString &name) {
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            if (grid.model()->index(row, 0).data().toString() == name)
                return grid.model()->index(row, 0);
        }
        return QModelIndex();
    };
    const auto tileOf = [&](const QString &name) {
        return grid.viewport()->grab(grid.visualRect(indexOf(name))).toImage();
    };
    // The band of a tile under its picture and name, where its hint goes: nothing else there
    // changes (a preview that arrives changes the picture).
    const auto hintOf = [&](const QString &name) {
        const QImage tile = tileOf(name);
        const int top = 2 + 8 + ResourceGridDelegate::imageSide + 4 + QFontMetrics(grid.font()).height() + 1;
        return tile.copy(0, top, tile.width(), tile.height() - top);
    };
    // The colour in the middle of the tile's mark.
    const auto markOf = [&](const QString &name) {
        const QRect tile = grid.visualRect(indexOf(name));
        const QPointF middle = ResourceGridDelegate::markRect(QRect(QPoint(0, 0), tile.size())).center();
        return tileOf(name).pixelColor(middle.toPoint());
    };
    const QColor accent = grid.palette().color(QPalette::Highlight);
    const QImage restingHint = hintOf(u"one"_s);
    ASSERT_FALSE(restingHint.isNull());
    EXPECT_EQ(markOf(u"two"_s), accent) << "START runs it next";
    EXPECT_NE(markOf(u"bye"_s), accent);

    QTest::keyPress(&grid, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(button.text(), u"FINISH"_s);
    EXPECT_EQ(button.accessibleName(), u"Finish"_s);
    EXPECT_NE(hintOf(u"one"_s), restingHint) << "the tile shows the hint";
    EXPECT_NE(markOf(u"two"_s), accent);
    EXPECT_EQ(markOf(u"bye"_s), accent) << "FINISH runs it next";

    QTest::keyRelease(&grid, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(button.text(), u"START"_s);
    EXPECT_EQ(hintOf(u"one"_s), restingHint);
    EXPECT_EQ(markOf(u"two"_s), accent);

    // Alt held in the grid while the button is pressed finishes the shown workspace by hand.
    log.entries.clear();
    QTest::keyPress(&grid, Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(testing_support::doAccessibleAction(button, QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.entries == QStringList {u"run bye"_s}; })) << log.entries.join(u' ').toStdString();
}

} // namespace

namespace {

// The page in each of its looks with a workspace of several kinds, two groups and a note; with
// QUILLARY_SCREENSHOT_DIR set the pictures are written there as workspace-page-<look>.png.
TEST_F(PageViewTest, EachLookShowsTheWholePage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile draft(folder.filePath(u"Draft chapter.txt"_s));
    ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
    draft.write("The first lines of the chapter.\n");
    draft.close();
    const auto with = [](const QString &name, ActionTypePointer kind, Action::Launch launch = Action::Launch::manually) {
        return std::make_shared<Action>(name, name, launch, false, true, std::move(kind), 0, std::nullopt);
    };
    auto website = std::make_shared<WebsiteAddressActionType>();
    website->setUrl(QUrl(u"https://example.org/calendar"_s));
    auto mail = std::make_shared<EmailActionType>();
    mail->setUrl(QUrl(u"mailto:editor@example.org"_s));
    auto projects = std::make_shared<FolderActionType>();
    projects->setPath(folder.path());
    auto terminal = std::make_shared<TerminalDirectoryActionType>();
    terminal->setPath(folder.path());
    const WorkspacePointer morning = addWorkspace(u"morning"_s, u"Morning Review"_s,
        {std::make_shared<Separator>(u"Planning"_s), with(u"Calendar"_s, website, Action::Launch::onStart),
            with(u"Mail to the editor"_s, mail), with(u"Projects"_s, projects, Action::Launch::onStart),
            std::make_shared<Separator>(u"Writing"_s),
            with(u"Draft chapter"_s, FileActionType::fromUrl(QUrl::fromLocalFile(draft.fileName())),
                Action::Launch::onStart),
            with(u"Build shell"_s, terminal), with(u"Close the day"_s, website->copy(), Action::Launch::onFinish)});
    morning->setNote(u"Check the calendar first.\n<b>Then</b> write for an hour."_s);

    const QString shots = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    const struct
    {
        const char *look;
        QString style;
        bool compact;
        int form;
        bool note;
    } looks[] = {
        {"standard", u"standard"_s, false, 0, true},
        {"compact", u"compact"_s, true, 0, false},
        {"grid", u"standard"_s, false, 1, false},
    };
    for (const auto &look : looks) {
        settings().setValue(rawValue(QuillaryDefaultsKey::browserStyle), look.style);
        settings().setValue(rawValue(QuillaryDefaultsKey::showCompactBrowser), look.compact);
        settings().setValue(rawValue(QuillaryDefaultsKey::browserViewStyle), look.form);
        show(morning);
        if (look.note)
            page->controller().setNoteVisible(true);
        page->resize(page->sizeHint());
        // The previews come from the preview controller's own queues.
        testing_support::spinEventLoop(std::chrono::milliseconds(shots.isEmpty() ? 0 : 1500));
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        EXPECT_EQ(shot.size(), page->size() * page->devicePixelRatio()) << look.look;
        EXPECT_EQ(child<QWidget>(u"bottomBox"_s).isVisible(), !look.compact) << look.look;
        if (!shots.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(shots).filePath(u"workspace-page-"_s + QString::fromLatin1(look.look) + u".png"_s)))
                << look.look;
        }
    }
}

} // namespace
