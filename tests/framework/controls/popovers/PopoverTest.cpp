/*
 * Checks where a popover stands and how it closes and reports its result. The placement tests pass
 * rectangles to `Popover::placement` without showing a window; the others open a popover from the
 * button of an `AnchorWindow` and read its real geometry or send it input. A result travels from
 * the pane's `didFinish` signal through `PopoverController`, which closes the popover and then
 * calls `onFinish`. Panes are created through `SceneIdentifier` by name and group. One test needs
 * a platform set up with two screens that match the rectangles below.
 */
#include "framework/controls/DeletePopoverController.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// With the 40 by 20 anchor at (500, 300), centring below gives x = 500 + 20 - 100 = 420; centring
// beside it gives y = 300 + 10 - 50 = 260.
const QSize popoverSize(200, 100);
const QRect leftScreen(0, 0, 1024, 768);
// Starts at the x where the left screen ends, so a popover pushed past that border would land on
// the other screen instead of out of sight.
const QRect rightScreen(1024, 0, 800, 600);

// The anchor of every case is 40 by 20; `at` is its top-left corner.
QRect anchorAt(int x, int y)
{
    return {x, y, 40, 20};
}

// A window holding one button, the anchor, at a global position.
struct AnchorWindow
{
    QWidget window;
    // A child of the window, which deletes it. The window is declared first because this
    // initializer needs its address.
    QPushButton *button = new QPushButton(QStringLiteral("Anchor"), &window);

    explicit AnchorWindow(QPoint globalTopLeftOfWindow, QSize size = QSize(300, 200), QPoint buttonAt = {10, 10})
    {
        window.setGeometry(QRect(globalTopLeftOfWindow, size));
        button->setGeometry(QRect(buttonAt, QSize(80, 30)));
        window.show();
    }
};

// Finds a button of the pane by object name; the result is null if the name matches none.
QPushButton *button(PopoverController &controller, const char *name)
{
    return controller.pane()->findChild<QPushButton *>(QString::fromUtf8(name));
}

} // namespace

// The preferred edge is used if the popover fits there, otherwise the opposite one; along the edge
// it is centred on the anchor and shifted as far as the screen requires.
TEST(PopoverPlacement, StandsBesideTheAnchorAndStaysOnTheScreenAtEveryEdge)
{
    struct Case
    {
        const char *name;
        QRect anchor;
        Qt::Edge edge;
        QRect available;
        QPoint expected;
    };
    const int gap = Popover::gap;
    // Below at the right edge: the anchor's centre is 984 + 20 = 1004, so centring gives 904 to
    // 1104, past 1024, and x becomes 1024 - 200 = 824. Left at the bottom edge: centring gives y =
    // 748 + 10 - 50 = 708, which becomes 768 - 100 = 668. In the last case the anchor is as high
    // as the screen, so neither side has room and the popover overlaps it at y = 668.
    const QList<Case> cases {
        {"below, room", anchorAt(500, 300), Qt::BottomEdge, leftScreen, {420, 320 + gap}},
        {"above, room", anchorAt(500, 300), Qt::TopEdge, leftScreen, {420, 300 - gap - 100}},
        {"right, room", anchorAt(500, 300), Qt::RightEdge, leftScreen, {540 + gap, 260}},
        {"left, room", anchorAt(500, 300), Qt::LeftEdge, leftScreen, {500 - gap - 200, 260}},
        {"below at the bottom edge: above", anchorAt(500, 740), Qt::BottomEdge, leftScreen, {420, 740 - gap - 100}},
        {"above at the top edge: below", anchorAt(500, 10), Qt::TopEdge, leftScreen, {420, 30 + gap}},
        {"right at the right edge: left", anchorAt(980, 300), Qt::RightEdge, leftScreen, {980 - gap - 200, 260}},
        {"left at the left edge: right", anchorAt(5, 300), Qt::LeftEdge, leftScreen, {45 + gap, 260}},
        {"below at the left edge: moved right", anchorAt(0, 300), Qt::BottomEdge, leftScreen, {0, 320 + gap}},
        {"below at the right edge: moved left", anchorAt(984, 300), Qt::BottomEdge, leftScreen, {824, 320 + gap}},
        {"right at the top edge: moved down", anchorAt(500, 0), Qt::RightEdge, leftScreen, {540 + gap, 0}},
        {"left at the bottom edge: moved up", anchorAt(500, 748), Qt::LeftEdge, leftScreen, {500 - gap - 200, 668}},
        {"bottom-right corner of the second screen", anchorAt(1784, 580), Qt::BottomEdge, rightScreen,
            {1624, 580 - gap - 100}},
        {"left at the second screen's left edge: right, not onto the first", anchorAt(1030, 300), Qt::LeftEdge,
            rightScreen, {1070 + gap, 260}},
        {"no room either side: kept on the screen", QRect(500, 0, 40, 768), Qt::BottomEdge, leftScreen, {420, 668}},
    };
    for (const Case &c : cases) {
        const QRect placed = Popover::placement(c.anchor, popoverSize, c.edge, c.available);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.name;
        EXPECT_EQ(placed.size(), popoverSize) << c.name;
        EXPECT_TRUE(c.available.contains(placed)) << c.name;
    }
}

TEST(PopoverPlacement, ALargerPopoverThanTheScreenShowsItsTopLeft)
{
    // At 2000 by 900 it exceeds the 1024 by 768 screen in both directions, so it cannot be
    // contained; its top-left corner has to win over its far edges.
    const QRect placed = Popover::placement(anchorAt(500, 300), QSize(2000, 900), Qt::BottomEdge, leftScreen);
    EXPECT_EQ(placed.topLeft(), leftScreen.topLeft());
}

TEST(Popover, AShownPopoverStaysOnItsAnchorsScreen)
{
    // The cases below use fixed coordinates on both screens and would mean nothing on another
    // number of them, so the test stops here.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    struct Case
    {
        const char *name;
        QPoint window;
        QPoint buttonAt;
        Qt::Edge edge;
        QRect screen;
    };
    // The anchor buttons sit at the screens' edges: the popover must neither leave the screen
    // nor cross onto the other one.
    const QList<Case> cases {
        {"right edge of the left screen", {1024 - 300, 300}, {300 - 80, 80}, Qt::RightEdge, leftScreen},
        {"bottom-right corner of the right screen", {1824 - 300, 600 - 200}, {300 - 80, 200 - 30}, Qt::BottomEdge,
            rightScreen},
        {"left edge of the right screen", {1024, 200}, {0, 80}, Qt::LeftEdge, rightScreen},
        {"top edge of the left screen", {300, 0}, {100, 0}, Qt::TopEdge, leftScreen},
    };
    for (const Case &c : cases) {
        AnchorWindow anchor(c.window, QSize(300, 200), c.buttonAt);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window)) << c.name;
        DeletePopoverController controller(QStringLiteral("Delete it?"));
        controller.show(anchor.button, c.edge);
        Popover *popover = controller.controller()->popover();
        ASSERT_TRUE(popover->isVisible()) << c.name;
        const QRect placed = popover->geometry();
        // The button's rectangle in global coordinates, the same ones a top-level window's
        // geometry uses, so that the two can be intersected.
        const QRect button(anchor.button->mapToGlobal(QPoint(0, 0)), anchor.button->size());
        EXPECT_TRUE(c.screen.contains(placed)) << c.name << " at " << placed.x() << "," << placed.y();
        EXPECT_FALSE(placed.intersects(button)) << c.name << ": the popover covers its anchor";
        controller.controller()->close();
    }
}

// One controller serves both clicks, which also shows that it can be opened again after closing.
TEST(DeletePopoverController, DeleteCallsOnDeleteOnceAndCancelNothingBothClosingThePopover)
{
    AnchorWindow anchor({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window));
    int deletions = 0;
    DeletePopoverController controller(QStringLiteral("Delete \u201cNotes\u201d?"), [&] { ++deletions; });
    PopoverController *popover = controller.controller();
    struct Case
    {
        const char *button;
        int deletions;
    };
    // The counter is not reset between the cases: Cancel comes first and must leave 0, then Delete
    // brings it to 1.
    for (const Case c : {Case {"cancelButton", 0}, Case {"deleteButton", 1}}) {
        controller.show(anchor.button, Qt::BottomEdge);
        ASSERT_TRUE(popover->isShown()) << c.button;
        QTest::mouseClick(button(*popover, c.button), Qt::LeftButton);
        EXPECT_FALSE(popover->isShown()) << c.button;
        EXPECT_EQ(deletions, c.deletions) << c.button;
    }
}

TEST(DeletePopoverController, EscapeOrAPressOutsideClosesItWithoutDeleting)
{
    AnchorWindow anchor({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window));
    int deletions = 0;
    DeletePopoverController controller(QStringLiteral("Delete?"), [&] { ++deletions; });
    PopoverController *popover = controller.controller();
    QSignalSpy dismissed(popover, &PopoverController::dismissed);
    // Three ways out, each called with the popover open. Escape is sent both to the popover and to
    // a button inside it, since the key goes to whichever widget has the focus.
    const QList<std::pair<const char *, std::function<void()>>> closings {
        {"Escape", [&] { QTest::keyClick(popover->popover(), Qt::Key_Escape); }},
        {"Escape on a button",
            [&] { QTest::keyClick(button(*popover, "deleteButton"), Qt::Key_Escape); }},
        {"a press outside",
            [&] {
                // Lies 30 pixels beyond the popover's corner, yet the click is sent to the popover
                // itself, the way Qt hands an open popup the presses made outside it.
                const QPoint outside = popover->popover()->rect().bottomRight() + QPoint(30, 30);
                QTest::mouseClick(popover->popover(), Qt::LeftButton, {}, outside);
            }},
    };
    for (const auto &[name, close] : closings) {
        // The spy is shared by the three cases, so it is emptied to count one dismissal for each.
        dismissed.clear();
        controller.show(anchor.button, Qt::BottomEdge);
        ASSERT_TRUE(popover->isShown()) << name;
        close();
        EXPECT_FALSE(popover->isShown()) << name;
        EXPECT_EQ(dismissed.size(), 1) << name;
        EXPECT_EQ(deletions, 0) << name;
    }
}

TEST(DeletePopoverController, ShowsTheQuestionOfEachShowAsPlainText)
{
    AnchorWindow anchor({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window));
    DeletePopoverController controller(QStringLiteral("Delete <b>first</b>?"));
    controller.show(anchor.button, Qt::BottomEdge);
    // Kept across both shows. That works because the pane is reused, which the last check
    // confirms.
    auto *label = controller.controller()->pane()->findChild<QLabel *>(QStringLiteral("questionLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Delete <b>first</b>?"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    controller.controller()->close();

    // Changed while the popover is closed; the next `show` must present the new text in the
    // existing label.
    controller.setQuestion(QStringLiteral("Delete second?"));
    controller.show(anchor.button, Qt::BottomEdge);
    EXPECT_EQ(label->text(), QStringLiteral("Delete second?"));
    EXPECT_EQ(controller.controller()->pane(), label->parentWidget()) << "the content is made once";
}

TEST(PopoverController, HandsAnyResultToOnFinishAfterClosingAndAnUnknownSceneShowsNothing)
{
    // A pane that finishes with an int, to show that a result need not be a bool. It adds no
    // signal of its own and emits the inherited one.
    class Chooser : public PopoverPane
    {
    public:
        void choose(int value) { Q_EMIT didFinish(value); }
    };
    const SceneIdentifier scene {QStringLiteral("Chooser"), QStringLiteral("Tests")};
    SceneIdentifier::registerScene(scene, [] { return std::make_unique<Chooser>(); });
    AnchorWindow anchor({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window));

    PopoverController controller(scene);
    std::optional<int> received;
    // Starts as true, so the check below also fails if `onFinish` never runs.
    bool shownWhenTold = true;
    controller.onFinish = [&](const std::any &result) {
        shownWhenTold = controller.isShown();
        // The pointer form of `any_cast` gives null for another type instead of throwing, so a
        // wrong result leaves `received` empty.
        if (const int *value = std::any_cast<int>(&result))
            received = *value;
    };
    controller.show(anchor.button, Qt::RightEdge);
    ASSERT_TRUE(controller.isShown());
    // `Chooser` has no `Q_OBJECT`, so `qobject_cast` is not available for it; the static cast
    // relies on the factory registered above.
    static_cast<Chooser *>(controller.pane())->choose(42);
    EXPECT_EQ(received, 42);
    EXPECT_FALSE(shownWhenTold) << "the popover closes before the result is handed on";

    // This name is not registered, so there is no pane, and `show` must cope with that by leaving
    // the popover closed.
    PopoverController unknown({QStringLiteral("Missing"), QStringLiteral("Tests")});
    EXPECT_EQ(unknown.pane(), nullptr);
    unknown.show(anchor.button, Qt::RightEdge);
    EXPECT_FALSE(unknown.isShown());
}

TEST(SceneIdentifier, MakesTheFrameworksDeleteSceneAndNothingForAnUnknownName)
{
    const auto made = SceneIdentifier {DeletePopoverController::sceneIdentifier,
        DeletePopoverController::sceneGroup}
                          .instantiate();
    EXPECT_NE(qobject_cast<DeletePopoverPane *>(made.get()), nullptr);
    // The name is a registered one but the group is not its own: both parts must match for a scene
    // to be made.
    EXPECT_EQ((SceneIdentifier {DeletePopoverController::sceneIdentifier, QStringLiteral("Other")})
                  .instantiate(),
        nullptr);
}

TEST(Popover, BelongsToItsAnchorsWindow)
{
    AnchorWindow anchor({100, 100});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor.window));
    DeletePopoverController controller(QStringLiteral("Delete?"));
    controller.show(anchor.button, Qt::BottomEdge);
    // A widget has a window handle only once its native window exists, so this is read after
    // `show`.
    QWindow *popup = controller.controller()->popover()->windowHandle();
    ASSERT_NE(popup, nullptr);
    // The transient parent ties the popover to the anchor's window for the window system, which
    // can then keep it above that window.
    EXPECT_EQ(popup->transientParent(), anchor.window.windowHandle());
}
