#include "app/search/window/SearchWindow.h"

#include "app/core/AlertPresenter.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "app/core/WindowFrameManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/search/SearchServices.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "app/search/window/SearchResultHintDelegate.h"
#include "app/search/window/SearchPageController.h"
#include "app/search/window/SearchWindowController.h"
#include "app/search/window/SearchWindowOwner.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/Compositing.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/SearchWindowTestSupport.h"
#include "tests/support/MenuKinds.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable rectangles in failure messages (found by argument-dependent lookup).
void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

namespace {

// The fixture's application object (CoreTestSupport.h) served by the real search window, on
// the screens of two-screens.json: "Wide" at (0, 0) 1920 x 1080 and "Narrow" at (1920, 0)
// 1280 x 1024. The fades and the search's pause are shortened.
class SearchWindowTest : public SearchWindowAppTest
{
protected:
    void SetUp() override
    {
        SearchWindowAppTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test runs on two offscreen screens";
        for (QScreen *screen : QGuiApplication::screens())
            (screen->name() == u"Wide"_s ? wide : narrow) = screen;
        ASSERT_TRUE(wide && narrow);
        pointAt(QPoint(300, 300));

        serveSearchWindow();
    }

    SearchResultsPage &results() const { return *owner->pagesView()->resultsPage(); }
    WorkspacePage &workspacePage() const { return *owner->pagesView()->workspacePage(); }
    QListView *resourceList() const { return workspacePage().findChild<QListView *>(u"tableView"_s); }
    QLineEdit &field() const { return *results().searchField(); }

    void pointAt(const QPoint &point)
    {
        QCursor::setPos(point);
        ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == point; }));
    }
    void waitUntilClosed()
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return !window->isVisible(); }));
    }
    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
    }
    QString selectedName() const
    {
        const QModelIndexList rows = owner->resultsController()->selectionModel().selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }
    // The pointer's screen position is taken from where the target was at the press: the
    // window moves under it during a drag.
    void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
    {
        if (type == QEvent::MouseButtonPress)
            pressOrigin = target->mapToGlobal(QPoint(0, 0));
        const QPoint global = pressOrigin + local;
        QMouseEvent event(type, QPointF(local), QPointF(global),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses at the point, moves the pointer by the offset (none: no movement), releases.
    void drag(QWidget *target, const QPoint &from, const QPoint &offset)
    {
        sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
        if (!offset.isNull()) {
            sendMouse(target, QEvent::MouseMove, from + offset / 2, Qt::LeftButton);
            sendMouse(target, QEvent::MouseMove, from + offset, Qt::LeftButton);
        }
        sendMouse(target, QEvent::MouseButtonRelease, from + offset, Qt::NoButton);
    }
    bool highlighted() const { return served->services().statusItem->isButtonHighlighted(); }

    QPoint pressOrigin;

    QScreen *wide = nullptr;
    QScreen *narrow = nullptr;
};

TEST_F(SearchWindowTest, IsAFloatingFramelessPanelWithNamedParts)
{
    showAndWait();
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->testAttribute(Qt::WA_TranslucentBackground), platform::hasCompositor());
    EXPECT_FALSE(window->accessibleName().isEmpty());
    EXPECT_TRUE(field().hasFocus());
    EXPECT_FALSE(field().accessibleName().isEmpty());
    EXPECT_EQ(window->findChild<QLineEdit *>(u"searchField"_s), &field());
    EXPECT_EQ(results().findChild<QListView *>(u"tableView"_s), results().tableView());
    ASSERT_TRUE(resourceList());
    EXPECT_FALSE(resourceList()->accessibleName().isEmpty());
    // Without a frame, the grip in the corner resizes the window.
    auto *grip = window->findChild<QWidget *>(u"sizeGrip"_s);
    ASSERT_TRUE(grip);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_TRUE(window->rect().contains(grip->geometry()));
}

// Over a compositor the panel's corners are rounded and transparent outside; without one
// transparent pixels would show black, so the window is opaque and the panel square.
TEST_F(SearchWindowTest, ThePanelIsSquareAndOpaqueWithoutACompositor)
{
    struct Case {
        bool composited;
        bool cornerIsPanel;
    };
    for (const Case &c : {Case {false, true}, Case {true, false}}) {
        SCOPED_TRACE(c.composited ? "composited" : "not composited");
        window->setComposited(c.composited);
        EXPECT_EQ(window->isComposited(), c.composited);
        window->layout()->activate();
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Just inside the one-pixel outline: outside a rounded corner, inside a square one.
        const QColor corner = image.pixelColor(1, 1);
        const QColor panel = owner->pagesView()->palette().color(QPalette::Base);
        if (c.cornerIsPanel) {
            EXPECT_EQ(corner.rgba(), panel.rgba());
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
        } else {
            EXPECT_EQ(corner.alpha(), 0);
        }
        // The middle is the panel either way.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2).rgba(), panel.rgba());
    }
}

TEST_F(SearchWindowTest, TheToggleShowsClosesAndBringsForward)
{
    // The shortcut's toggle: hidden -> shown with the keyboard, highlighted.
    service().toggle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(service().isVisible());
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(field().hasFocus());

    // Shown with the keyboard -> closed after the fade.
    service().toggle();
    EXPECT_FALSE(highlighted());
    EXPECT_FALSE(service().isVisible());
    waitUntilClosed();

    // Shown without the keyboard: the shortcut brings it forward, a click on the icon closes it.
    service().toggle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    service().toggle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(service().isVisible());
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    owner->windowController()->toggle(SearchWindowController::Sender::statusItemButton);
    waitUntilClosed();
    EXPECT_FALSE(highlighted());
}

TEST_F(SearchWindowTest, AltAloneTurnsTheToggleIntoShowingTheResults)
{
    bool altHeld = false;
    owner->windowController()->setKeyboardModifiers(
        [&altHeld] { return altHeld ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::KeyboardModifiers(); });
    served->showWorkspaceInSearch(store->workspace(u"w-1"_s));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(service().selectedIndex(), 1);

    altHeld = true;
    service().toggle(); // stays open, back on the results
    EXPECT_TRUE(service().isVisible());
    EXPECT_EQ(service().selectedIndex(), 0);
    EXPECT_EQ(owner->pagesView()->currentPage(), &results());
    owner->windowController()->toggle(SearchWindowController::Sender::statusItemButton); // the icon's click ignores Alt
    waitUntilClosed();
}

TEST_F(SearchWindowTest, TypingSearchesOnceAfterThePauseAndArrowsMoveTheSelection)
{
    showAndWait();
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner->resultsController()->model().rowCount() == 2; }));
    QSignalSpy updated(owner->resultsController(), &SearchResultController::resultsUpdated);
    QTest::keyClicks(&field(), u"it"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return updated.count() > 0; }));
    testing_support::spinEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(updated.count(), 1) << "one update for the whole word";
    const SearchResultsModel &model = owner->resultsController()->model();
    ASSERT_GE(model.rowCount(), 2);
    EXPECT_EQ(owner->resultsController()->selectedRow(), 0);

    const QString first = selectedName();
    key(Qt::Key_Down);
    EXPECT_EQ(owner->resultsController()->selectedRow(), 1);
    EXPECT_TRUE(field().hasFocus());
    EXPECT_EQ(field().text(), u"it"_s);
    key(Qt::Key_Up);
    key(Qt::Key_Up); // from the first row to the last
    EXPECT_EQ(owner->resultsController()->selectedRow(), model.rowCount() - 1);
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(), first);
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(SearchWindowTest, ReturnOpensAWorkspacePageAndEscapeGoesBackThenCloses)
{
    showAndWait();
    QTest::keyClicks(&field(), u"Writ"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return selectedName() == u"Writing"_s; }));
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    const std::optional<AbsoluteTime> openedBefore = writing->lastOpen();

    key(Qt::Key_Return);
    EXPECT_EQ(service().selectedIndex(), 1);
    EXPECT_EQ(owner->pagesView()->currentPage(), &workspacePage());
    EXPECT_EQ(workspacePage().workspace(), writing);
    EXPECT_EQ(workspacePage().findChild<QLabel *>(u"workspaceNameLabel"_s)->text(), u"Writing"_s);
    EXPECT_TRUE(resourceList()->hasFocus());
    EXPECT_GT(resourceList()->model()->rowCount(), 0);
    EXPECT_NE(writing->lastOpen(), openedBefore);

    key(Qt::Key_Escape); // back to the results, the text kept
    EXPECT_EQ(service().selectedIndex(), 0);
    EXPECT_EQ(owner->pagesView()->currentPage(), &results());
    EXPECT_TRUE(field().hasFocus());
    EXPECT_EQ(field().text(), u"Writ"_s);
    key(Qt::Key_Escape); // clears the text
    EXPECT_EQ(field().text(), QString());
    EXPECT_TRUE(window->isVisible());
    key(Qt::Key_Escape); // closes
    EXPECT_FALSE(service().isVisible());
    waitUntilClosed();
    EXPECT_FALSE(highlighted());
}

TEST_F(SearchWindowTest, CtrlWClosesTheWindowOnlyWhileItIsActive)
{
    service().toggle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(highlighted());

    // Another window of the program has the keyboard: Ctrl+W is that window's.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(service().isVisible());
    other.close();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    key(Qt::Key_W, Qt::ControlModifier);
    waitUntilClosed();
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(field().text(), QString()) << "the key reaches no field";
}

TEST_F(SearchWindowTest, TheFrameIsRememberedPerScreenAndRestored)
{
    // Nothing remembered: centred on the screen under the pointer, a third of the way down.
    showAndWait();
    const QRect first = window->geometry();
    EXPECT_EQ(first, SearchWindowController::centredFrame(first.size(), wide));
    EXPECT_EQ(first.x() + first.width() / 2, 960);

    // The user moves it: remembered relative to its screen.
    window->move(1500, 600);
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    EXPECT_EQ(UserDefaultsConversion::rectFromDictionary(settings.value(u"searchWindowFrame"_s)),
        QRectF(1500, 600, first.width(), first.height()));
    EXPECT_EQ(UserDefaultsConversion::sizeFromDictionary(settings.value(u"searchWindowScreenSize"_s)),
        QSizeF(1920, 1080));
    service().close();
    waitUntilClosed();

    // Shown again on the same screen: where it was.
    showAndWait();
    EXPECT_EQ(window->geometry(), QRect(1500, 600, first.width(), first.height()));
    service().close();
    waitUntilClosed();

    // On the other screen: the same share of free space on each side.
    pointAt(QPoint(2500, 500));
    showAndWait();
    const double freeX = 1500 + (1920 - (1500 + first.width()));
    const double freeY = 600 + (1080 - (600 + first.height()));
    const QRectF expected(1920 + (1280 - first.width()) * 1500 / freeX, (1024 - first.height()) * 600 / freeY,
        first.width(), first.height());
    EXPECT_EQ(window->geometry(), expected.toRect());
    EXPECT_EQ(WindowFrameManager::screenContaining(QRectF(window->geometry())), narrow);
}

TEST_F(SearchWindowTest, OpensUnderTheStatusItemWhenTheTrayTellsWhereItIs)
{
    QRect icon(1700, 2, 24, 24);
    owner->windowController()->setStatusItemGeometry([&icon] { return icon; });
    // A frame of an earlier run does not count while the icon is known.
    platform::UserDefaults::standard().setValue(
        u"searchWindowFrame"_s, UserDefaultsConversion::dictionaryRepresentation(QRectF(10, 10, 440, 420)));
    showAndWait();
    EXPECT_EQ(window->geometry(),
        SearchWindowController::frameUnderStatusItem(icon, SearchWindowController::defaultSize(), wide));
    // Shown again while on screen: it stays where the user moved it.
    window->move(300, 300);
    service().show();
    EXPECT_EQ(window->pos(), QPoint(300, 300));
    window->move(SearchWindowController::frameUnderStatusItem(icon, window->size(), wide).topLeft());
    service().close();
    waitUntilClosed();

    icon = QRect(); // the tray stopped saying: the remembered frame
    showAndWait();
    EXPECT_EQ(window->geometry().topLeft(),
        SearchWindowController::frameUnderStatusItem(
            QRect(1700, 2, 24, 24), SearchWindowController::defaultSize(), wide)
            .topLeft());
}

TEST(SearchResultHint, FollowsTheModifierKeysHeld)
{
    const MenuKinds kinds;
    const auto resource = [](const std::shared_ptr<ActionType> &kind) {
        return std::make_shared<Action>(u"hinted"_s, u"Hinted"_s, Action::Launch::manually, false, true, kind, 0,
            std::nullopt);
    };
    const ActionPointer plain = resource(std::make_shared<TestActionType>());
    const ActionPointer editable = resource(kinds.editablePlugin);
    const ActionPointer notEditable = resource(kinds.plainPlugin);
    const QString kept = SearchResultHintDelegate::initialHint();
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        const Action *resource;
        QString kept;
        QString hint;
    };
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Case cases[] = {
        {"none", Qt::NoModifier, plain.get(), kept, QString()},
        {"Ctrl alone", Qt::ControlModifier, plain.get(), kept, u"Show in Workspace"_s},
        {"Alt alone", Qt::AltModifier, plain.get(), kept, u"Edit"_s},
        {"Ctrl on the keypad", Qt::ControlModifier | Qt::KeypadModifier, plain.get(), kept, u"Show in Workspace"_s},
        {"Ctrl and Alt over a plug-in that edits", ctrlAlt, editable.get(), kept, u"Edit action"_s},
        {"Ctrl and Alt over a plug-in that does not", ctrlAlt, notEditable.get(), kept, u"Edit"_s},
        {"Ctrl and Alt keep the hint shown", ctrlAlt, plain.get(), u"Show in Workspace"_s, u"Show in Workspace"_s},
        {"Ctrl and Alt at first", ctrlAlt, plain.get(), kept, u"Edit"_s},
        {"Ctrl, Alt and Shift", ctrlAlt | Qt::ShiftModifier, editable.get(), kept, QString()},
        {"Shift", Qt::ShiftModifier, plain.get(), kept, QString()},
        {"Ctrl and Shift", Qt::ControlModifier | Qt::ShiftModifier, plain.get(), kept, QString()},
        {"Meta", Qt::MetaModifier, plain.get(), kept, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchResultHintDelegate::hint(c.modifiers, c.resource, c.kept), c.hint) << c.name;
}

TEST_F(SearchWindowTest, AResourceRowShowsTheHintWhileCtrlIsHeld)
{
    showAndWait();
    QListView *list = results().tableView();
    const auto rowImage = [&](int row) {
        QApplication::processEvents();
        return list->viewport()->grab(list->visualRect(list->model()->index(row, 0))).toImage();
    };
    QTest::keyClicks(&field(), u"slas"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return selectedName() == u"Slashed"_s; }));
    const QImage plain = rowImage(0);

    QTest::keyPress(&field(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_NE(rowImage(0), plain) << "the hint is painted";
    QTest::keyRelease(&field(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(rowImage(0), plain);
    QTest::keyPress(&field(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(rowImage(0), plain) << "no hint for Shift";
    QTest::keyRelease(&field(), Qt::Key_Shift, Qt::NoModifier);
    // Keys released while the field has no keyboard are not reported: leaving drops the hint.
    QTest::keyPress(&field(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_NE(rowImage(0), plain);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&field(), &focusOut);
    EXPECT_EQ(rowImage(0), plain);

    // Escape still reaches the results: the hint's key watch takes no key.
    key(Qt::Key_Escape);
    EXPECT_EQ(field().text(), QString());
}

TEST(SearchWindowPlacement, UnderTheStatusItem)
{
    QScreen *wide = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == u"Wide"_s)
            wide = screen;
    ASSERT_TRUE(wide);
    const QSize size(400, 300);
    struct Case
    {
        const char *name;
        QRect icon;
        QRect expected;
    };
    const Case cases[] = {
        {"centred under an icon at the top", QRect(800, 0, 20, 24), QRect(610, 28, 400, 300)},
        {"kept on the screen at its right edge", QRect(1890, 0, 20, 24), QRect(1520, 28, 400, 300)},
        {"kept on the screen at its left edge", QRect(5, 0, 20, 24), QRect(0, 28, 400, 300)},
        {"above an icon in a panel at the bottom", QRect(800, 1056, 20, 24), QRect(610, 752, 400, 300)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchWindowController::frameUnderStatusItem(c.icon, size, wide), c.expected) << c.name;
}

TEST_F(SearchWindowTest, AFadeOutDoesNotCloseAWindowShownAgainDuringIt)
{
    showAndWait();
    window->setFadeDuration(std::chrono::milliseconds(40));
    service().close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(service().isVisible()) << "on its way out";
    service().show();
    EXPECT_TRUE(service().isVisible());
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->windowOpacity() == 1.0; }));
    // Well past the end of the fade-out that was under way.
    testing_support::spinEventLoop(std::chrono::milliseconds(120));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(service().isVisible());

    // Without a show in between, the fade ends in hiding.
    service().close();
    waitUntilClosed();
    EXPECT_EQ(window->windowOpacity(), 0.0);
    showAndWait(); // and comes back at full opacity
}

// A click outside the program closes the window, but only a window that has had the keyboard
// since it was shown: the desktop tells of the last window's leaving late, at times only after
// the window was asked for again, and that must not close the new one. A click still waiting to
// close the window is dropped when the window is asked for again.
TEST_F(SearchWindowTest, AClickOutsideClosesOnlyAWindowThatHadTheKeyboardSinceItWasShown)
{
    served->start();
    ClickOutsideAppEventObserver &observer = served->outsideAppEventObserver();
    platform::Event outside;
    outside.type = platform::EventType::LeftMouseDown;
    int closes = 0;
    const auto clickOutside = [&] { observer.handle(outside, QPointF(5, 5), [&] { ++closes; }); };

    clickOutside();
    EXPECT_FALSE(observer.hasPendingOutsideClick()) << "no window to close";

    service().show();
    ASSERT_FALSE(window->isActiveWindow()) << "the activation comes from the desktop, later";
    clickOutside();
    EXPECT_FALSE(observer.hasPendingOutsideClick()) << "the leaving of the window it had before";

    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    clickOutside();
    EXPECT_TRUE(observer.hasPendingOutsideClick());
    service().show();
    EXPECT_FALSE(observer.hasPendingOutsideClick()) << "asked for after the click";

    // Shown again while it fades out, the window is still the active one and gets no new
    // activation: a click outside still closes it.
    window->setFadeDuration(std::chrono::milliseconds(200));
    service().close();
    service().show();
    clickOutside();
    EXPECT_TRUE(observer.hasPendingOutsideClick());
    ASSERT_TRUE(testing_support::waitUntil([&] { return closes == 1; }));
}

TEST_F(SearchWindowTest, IsDraggedByItsBackgroundAndByTheRows)
{
    showAndWait();
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner->resultsController()->model().rowCount() == 2; }));
    const QPoint start = window->pos();

    drag(window, QPoint(2, window->height() / 2), QPoint(30, 20));
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));

    // A row: a press that moves drags the window, the release is no click.
    QListView *list = results().tableView();
    const QPoint row1 = list->visualRect(list->model()->index(1, 0)).center();
    QSignalSpy clicked(list, &QListView::clicked);
    drag(list->viewport(), row1, QPoint(-40, 0));
    EXPECT_EQ(window->pos(), start + QPoint(-10, 20));
    EXPECT_EQ(clicked.count(), 0);
    // A press without movement stays a click that selects the row.
    owner->resultsController()->selectRow(0);
    drag(list->viewport(), row1, QPoint());
    EXPECT_EQ(window->pos(), start + QPoint(-10, 20));
    EXPECT_EQ(owner->resultsController()->selectedRow(), 1);
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(SearchWindowTest, TheNoteWidensTheWindowAndTheResultsTakeBackTheirSize)
{
    showAndWait();
    window->resize(500, 460);
    ASSERT_EQ(owner->windowController()->preferredSize(), QSize(500, 460));
    owner->showWorkspace(store->workspace(u"w-1"_s));
    ASSERT_EQ(owner->pagesView()->currentPage(), &workspacePage());

    // The note opens: the window widens by its width; the size kept for the results does not.
    const int noteWidth = workspacePage().notePaneWidth();
    ASSERT_GT(noteWidth, 0);
    workspacePage().controller().setNoteVisible(true);
    EXPECT_EQ(window->size(), QSize(500 + noteWidth, 460));
    window->resize(560 + noteWidth, 480); // the user widens it with the note open
    EXPECT_EQ(owner->windowController()->preferredSize(), QSize(560, 480));

    // Back on the results: the note closes, the window has the results' size.
    service().navigateBack();
    EXPECT_FALSE(workspacePage().noteIsVisible());
    EXPECT_EQ(window->size(), QSize(560, 480));
    // A workspace's page opens without its note.
    owner->showWorkspace(store->workspace(u"w-1"_s));
    EXPECT_FALSE(workspacePage().noteIsVisible());
    EXPECT_EQ(window->size(), QSize(560, 480));
}

// The questions the window's pages ask concern the window: they stand over it, though it
// stays on top of the others.
TEST_F(SearchWindowTest, ItsQuestionsStandOverIt)
{
    showAndWait();
    ASSERT_TRUE(owner->alertPresenter());
    EXPECT_EQ(owner->alertPresenter()->window(), window);
    auto kind = std::make_shared<TestActionType>();
    kind->target = u"t"_s;
    const auto running = std::make_shared<Workspace>(u"running"_s, u"Running"_s,
        QList<WorkspaceElementPointer> {std::make_shared<Action>(
            u"end"_s, u"End"_s, Action::Launch::onFinish, false, true, kind, 0, std::nullopt)},
        false, false, std::nullopt, std::nullopt, 0, QString());
    store->add(running);
    served->setStartedWorkspace(running);
    ASSERT_TRUE(running->isFinishable());
    const WorkspacePointer writing = store->workspace(u"w-1"_s);

    // From the results, and from a workspace's page.
    const auto asked = [&](const std::function<void()> &start) {
        served->setStartedWorkspace(running);
        alerts.clear();
        start();
        const auto question = std::find_if(alerts.cbegin(), alerts.cend(),
            [](const Alert &alert) { return alert.buttons.value(0) == u"Finish"_s; });
        return question == alerts.cend() ? std::optional<Alert>() : std::optional<Alert>(*question);
    };
    const std::optional<Alert> fromResults = asked([&] { owner->resultsController()->startWorkspace(writing); });
    ASSERT_TRUE(fromResults);
    EXPECT_EQ(fromResults->window, window);
    owner->showWorkspace(writing);
    const std::optional<Alert> fromPage = asked([&] { workspacePage().controller().startShownWorkspace(); });
    ASSERT_TRUE(fromPage);
    EXPECT_EQ(fromPage->window, window);
}

// The window floats above other programs' windows only: another window of the program that
// takes the keyboard (the editor it opened) comes in front of it. Its own menus and alerts keep
// it floating, and so does the keyboard going to another program. The change never hides it.
TEST_F(SearchWindowTest, FloatsOverOtherProgramsButNotOverTheProgramsOwnWindows)
{
    showAndWait();
    const auto floats = [this] {
        const bool hint = window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        EXPECT_EQ(hint, window->isFloating());
        return hint;
    };
    EXPECT_TRUE(floats());
    QWidget editor;
    editor.setWindowTitle(u"Quillary Editor"_s);
    editor.resize(400, 300);
    QWidget ownDialog(window, Qt::Dialog);
    ownDialog.resize(200, 100);
    const struct
    {
        const char *name;
        QWidget *active;
        bool floating;
    } steps[] = {
        {"the editor", &editor, false},
        {"the window itself", window, true},
        {"the editor again", &editor, false},
        {"a dialog of the window", &ownDialog, true},
    };
    for (const auto &step : steps) {
        step.active->show();
        step.active->raise();
        step.active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(step.active)) << step.name;
        EXPECT_EQ(floats(), step.floating) << step.name;
        EXPECT_TRUE(window->isVisible()) << step.name;
        EXPECT_TRUE(owner->isVisible()) << step.name;
    }
    // Another program has the keyboard.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_FALSE(floats());
    window->followFocusWindow(nullptr);
    EXPECT_TRUE(floats());
    // Shown again by the user: floating at once.
    window->followFocusWindow(editor.windowHandle());
    EXPECT_FALSE(floats());
    service().close();
    waitUntilClosed();
    showAndWait();
    EXPECT_TRUE(floats());
}

} // namespace

// "Holder" lists a resource of a plug-in that edits its configurations ("plugged") and one of
// another kind ("plain"); the plug-in's program records how it was run.
TEST_F(SearchWindowTest, OnTheWorkspacePageAltEAndCtrlMetaELetAPluginEditTheSelectedResource)
{
    using namespace testing_support;
    desktop::isolate();
    const QString bundle = writePluginBundle(temporaryRoot(), u"Clipper"_s, u"clipper"_s,
        u"<key>IsQuillaryAction</key><true/><key>CanEdit</key><true/>"_s);
    auto plain = std::make_shared<TestActionType>();
    plain->target = u"t"_s;
    const auto holder = std::make_shared<Workspace>(
        u"holder"_s, u"Holder"_s, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
    store->add(holder);
    holder->setElements({std::make_shared<Action>(u"plugged"_s, u"Plugged"_s, Action::Launch::manually, false, true,
                             WorkspaceActionActionType::actionTypeClass()->fromURL(QUrl::fromLocalFile(bundle)), 0,
                             std::nullopt),
        std::make_shared<Action>(
            u"plain"_s, u"Plain"_s, Action::Launch::manually, false, true, plain, 0, std::nullopt)});
    served->setPluginRunnerTimeout(std::chrono::seconds(2));
    showAndWait();
    owner->showWorkspace(holder);
    QListView *list = resourceList();
    ASSERT_TRUE(list);
    list->setFocus();

    const struct
    {
        const char *name;
        int row;
        Qt::KeyboardModifiers modifiers;
        bool edits;
    } cases[] = {
        {"Alt+E on the plug-in's resource", 0, Qt::AltModifier, true},
        {"Ctrl+Meta+E on it", 0, Qt::ControlModifier | Qt::MetaModifier, true},
        {"Alt+Ctrl+E on it", 0, Qt::AltModifier | Qt::ControlModifier, true},
        {"Alt+E on another kind", 1, Qt::AltModifier, false},
        {"Ctrl+Meta+E on another kind", 1, Qt::ControlModifier | Qt::MetaModifier, false},
    };
    for (const auto &c : cases) {
        QFile::remove(desktop::recordPath(u"clipper"_s));
        list->setCurrentIndex(list->model()->index(c.row, 0));
        const size_t runners = served->pluginRunnerSet().size();
        log.entries.clear();
        QTest::keyClick(list, Qt::Key_E, c.modifiers);
        EXPECT_EQ(served->pluginRunnerSet().size(), runners + (c.edits ? 1 : 0)) << c.name;
        if (c.edits) {
            EXPECT_EQ(desktop::waitForRecord(u"clipper"_s).value(1), u"quillaryplugin://edit/plugged"_s) << c.name;
        }
        // Neither the editor nor another page.
        EXPECT_TRUE(log.entries.isEmpty()) << c.name;
        EXPECT_EQ(service().selectedIndex(), 1) << c.name;
    }
    EXPECT_TRUE(waitUntil([&] { return served->pluginRunnerSet().empty(); }));
}

namespace {

// The desktop's search hands over what was typed in its own field.
TEST_F(SearchWindowTest, TextFromTheDesktopsSearchIsTypedIntoTheFieldAndSearched)
{
    showAndWait();
    service().setSearchText(u"spaced"_s);
    EXPECT_EQ(field().text(), u"spaced"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner->resultsController()->model().rowCount() == 1; }));
    EXPECT_EQ(selectedName(), u"Spaced"_s);
}

} // namespace

namespace {

// START on a workspace's page closes the window; the workspace is the running one from then
// on, and its page says so when the window comes back: FINISH until it finished, then START
// again. Read as a screen reader reads the button, pressed as it presses it.
TEST_F(SearchWindowTest, TheStartedWorkspacesPageReadsFinishWhenTheWindowComesBack)
{
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    ASSERT_TRUE(writing);
    writing->actions().at(0)->setLaunch(Action::Launch::onStart);
    writing->actions().at(3)->setLaunch(Action::Launch::onFinish);
    ASSERT_TRUE(writing->isFinishable());
    auto *button = workspacePage().findChild<QAbstractButton *>(u"startFinishButton"_s);
    ASSERT_TRUE(button);

    showAndWait();
    QTest::keyClicks(&field(), u"Writ"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return owner->resultsController()->model().rowCount() == 1 && selectedName() == u"Writing"_s;
    }));
    key(Qt::Key_Return);
    ASSERT_EQ(owner->pagesView()->currentPage(), &workspacePage());
    ASSERT_EQ(button->accessibleName(), u"Start"_s);
    ASSERT_TRUE(testing_support::doAccessibleAction(*button, QAccessibleActionInterface::pressAction()));
    waitUntilClosed();
    ASSERT_TRUE(testing_support::waitUntil([&] { return served->startedWorkspace() == writing; }));

    // Opened again as the tray opens it: on the page it left from.
    served->presentSearchWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(owner->pagesView()->currentPage(), &workspacePage());
    EXPECT_EQ(button->accessibleName(), u"Finish"_s);
    EXPECT_EQ(button->text(), u"FINISH"_s);

    ASSERT_TRUE(testing_support::doAccessibleAction(*button, QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !served->startedWorkspace(); }));
    EXPECT_EQ(button->accessibleName(), u"Start"_s);
    EXPECT_EQ(button->text(), u"START"_s);
}

} // namespace
