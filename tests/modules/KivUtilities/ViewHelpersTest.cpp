/*
 * Tests small helpers around widgets: selection repair, text cleaning, edge fading, badges, click
 * counting, animation control, bridges to surrounding Qt objects, and the observer of clicks
 * outside the program. The plain functions are checked with tables of inputs. The widget helpers
 * are given real widgets and simulated input, and since several of them act later, the tests wait
 * on the event loop for a condition. Where nothing should happen, they let the loop run briefly
 * before checking that nothing did.
 */
#include "modules/KivUtilities/ClickOutsideAppEventObserver.h"
#include "modules/KivUtilities/ViewBridges.h"
#include "modules/KivUtilities/ViewModifiers.h"

#include "platform/Event.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <QWindow>

using namespace KivUtilities;
using namespace std::chrono_literals;

namespace {

TEST(ViewModifiers, RepairsTheSelectionOfAClickedRow)
{
    const QSet<QString> ab {QStringLiteral("a"), QStringLiteral("b")};
    struct Case
    {
        const char *item;
        bool command;
        QSet<QString> expected;
    };
    // The selection starts as a and b. A plain click on a selected row clears everything, and on
    // another row selects that row alone. With command held the clicked row is toggled and the
    // others stay: b leaves a, and c gives a, b and c.
    const Case cases[] = {
        {"a", false, {}},
        {"c", false, {QStringLiteral("c")}},
        {"b", true, {QStringLiteral("a")}},
        {"c", true, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(repairedSelection(ab, QString::fromUtf8(c.item), c.command), c.expected) << c.item << c.command;
}

TEST(ViewModifiers, CleansSubmittedTextInOrder)
{
    const QString text = QStringLiteral(" a\nb\n");
    // This flag trims blanks at the ends but not line feeds, so the final "\n" survives. The next
    // flag trims both.
    EXPECT_EQ(cleanedText(text, TextCleaning::RemoveWhitespaces), QStringLiteral("a\nb\n"));
    EXPECT_EQ(cleanedText(text, TextCleaning::RemoveWhitespacesAndNewLines), QStringLiteral("a\nb"));
    EXPECT_EQ(cleanedText(text, TextCleaning::ReplaceNewLineCharacterBySpace), QStringLiteral(" a b "));
    // With all three flags the text goes from "a\nb\n" to "a\nb" and then to "a b": the ends are
    // trimmed, and the line feed left inside becomes a space.
    EXPECT_EQ(cleanedText(text,
                  TextCleaning::RemoveWhitespaces | TextCleaning::RemoveWhitespacesAndNewLines
                      | TextCleaning::ReplaceNewLineCharacterBySpace),
        QStringLiteral("a b"));
    EXPECT_EQ(cleanedText(text, {}), text);
    // Carriage returns are no line feeds.
    EXPECT_EQ(cleanedText(QStringLiteral("a\rb"), TextCleaning::ReplaceNewLineCharacterBySpace), QStringLiteral("a\rb"));

    QLineEdit field;
    cleanTextOnSubmit(&field);
    // Setting the text from code is no submission, so the padding stays until Return is pressed.
    field.setText(QStringLiteral("  padded  "));
    EXPECT_EQ(field.text(), QStringLiteral("  padded  "));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), QStringLiteral("padded"));
}

TEST(ViewModifiers, FadesAtMostHalfTheWidthAtEachEdge)
{
    struct Case
    {
        double width, edge, location;
    };
    // The location is the edge as a share of the width, at most one half: 20 of 100 gives 0.2,
    // while 20 of 30 would give 0.67 and is held at 0.5, where both fades meet in the middle. A
    // width of zero gives 0 and must not be divided by.
    const Case cases[] = {{100, 20, 0.2}, {30, 20, 0.5}, {0, 20, 0.0}, {200, 0, 0.0}};
    for (const Case &c : cases) {
        const QGradientStops stops = edgeFadeStops(c.width, c.edge);
        ASSERT_EQ(stops.size(), 4);
        EXPECT_DOUBLE_EQ(stops[1].first, c.location);
        EXPECT_DOUBLE_EQ(stops[2].first, 1.0 - c.location);
        // The outer stops are clear and the first inner one is opaque, so the content fades out
        // towards its edges.
        EXPECT_EQ(stops[0].second.alpha(), 0);
        EXPECT_EQ(stops[1].second.alpha(), 255);
        EXPECT_EQ(stops[3].second.alpha(), 0);
    }
}

TEST(ViewModifiers, BadgesShowPositiveCounts)
{
    QWidget content;
    content.resize(40, 40);
    content.show();
    NumericBadge badge(&content, 0);
    // isHidden reads the badge's own state, so these checks tell a badge hidden for its number
    // from one whose parent is not on screen.
    EXPECT_TRUE(badge.isHidden());
    badge.setNumber(-3);
    EXPECT_TRUE(badge.isHidden());
    badge.setNumber(7);
    EXPECT_FALSE(badge.isHidden());
    // One digit gets a circle, as wide as it is high; with two digits the badge grows sideways.
    EXPECT_TRUE(badge.isCircle());
    EXPECT_EQ(badge.width(), badge.height());
    badge.setNumber(12);
    EXPECT_FALSE(badge.isCircle());
    EXPECT_GT(badge.width(), badge.height());
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("12"));
}

TEST(ViewModifiers, SeparatesSingleFromDoubleClicks)
{
    QWidget row;
    row.resize(100, 20);
    row.show();
    int singles = 0;
    int doubles = 0;
    // The last argument is the interval in which clicks are counted together, kept short so that
    // the test runs fast.
    auto *handler = new SingleAndDoubleClickHandler(&row, [&] { ++singles; }, [&] { ++doubles; }, 30ms);

    QTest::mouseClick(&row, Qt::LeftButton);
    QTest::mouseClick(&row, Qt::LeftButton);
    // Both clicks have already run the single action, before the interval is over: a single click
    // is not held back to see whether a second one follows.
    EXPECT_EQ(singles, 2);
    // The count falls back to zero when the interval ends, and the double action is settled by
    // then. Without this wait the next click would be counted with these two.
    ASSERT_TRUE(testing_support::waitUntil([&] { return handler->clickCount() == 0; }));
    EXPECT_EQ(doubles, 1);

    QTest::mouseClick(&row, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return handler->clickCount() == 0; }));
    EXPECT_EQ(singles, 3);
    EXPECT_EQ(doubles, 1);

    // Three clicks within the interval are no double click.
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(&row, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return handler->clickCount() == 0; }));
    EXPECT_EQ(doubles, 1);
}

TEST(ViewModifiers, KeepsTreeAnimationsOffUntilAfterAppearing)
{
    QWidget content;
    auto *tree = new QTreeView(&content);
    tree->setAnimated(true);
    // The guard switches the animation off as soon as it is built, so the tree must already be
    // inside the content and have its animation set.
    auto *guard = new DisableAnimationOnFirstAppear(&content, 0ms);
    EXPECT_FALSE(tree->isAnimated());
    // Running the event loop is not enough to count as appearing, even with a delay of zero; the
    // content has to be shown first.
    testing_support::spinEventLoop(10ms);
    EXPECT_FALSE(guard->didAppear());
    content.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return guard->didAppear(); }));
    EXPECT_TRUE(tree->isAnimated());
}

TEST(ViewModifiers, ShowsRichTextReadOnly)
{
    QTextDocument text;
    text.setHtml(QStringLiteral("<p>What's <b>new</b></p>"));
    AttributedReadOnlyTextEditor editor(text);
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_EQ(editor.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("What's new"));
    // The editor works on a document of its own, so the caller's document is neither shared nor
    // changed through it.
    EXPECT_NE(editor.document(), &text);
    editor.show();
    QTest::keyClicks(&editor, QStringLiteral("typed"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("What's new"));
}

TEST(ViewBridges, ReachTheirObjectOncePerShowing)
{
    QWidget window;
    auto *content = new QWidget(&window);
    QList<QWindow *> windows;
    // Registered before the window is shown, when there may be no QWindow to hand over yet; the
    // callback waits for the first showing.
    modifyWindow(content, [&](QWindow *found) { windows.append(found); });
    testing_support::spinEventLoop(10ms);
    EXPECT_TRUE(windows.isEmpty()); // never shown

    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return windows.size() == 1; }));
    EXPECT_EQ(windows.first(), window.windowHandle());
    // Repainting and resizing are no new showing and must not run the callback again.
    content->update();
    content->resize(30, 30);
    testing_support::spinEventLoop(10ms);
    EXPECT_EQ(windows.size(), 1);

    // Hiding and showing the content alone, with its window still open, counts as a second
    // showing.
    content->hide();
    content->show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return windows.size() == 2; }));
}

TEST(ViewBridges, FindTheItemViewAndTheLineEdit)
{
    QListWidget list;
    list.addItem(QStringLiteral("row"));
    auto *cell = new QWidget;
    // The list takes ownership of the cell and places it inside its viewport, so the item view is
    // found by going up through the cell's parents.
    list.setItemWidget(list.item(0), cell);
    QAbstractItemView *foundView = nullptr;
    modifyItemView(cell, [&](QAbstractItemView *view) { foundView = view; });

    QWidget outside;
    bool calledOutside = false;
    modifyItemView(&outside, [&](QAbstractItemView *) { calledOutside = true; });

    QSpinBox spin;
    QLineEdit *foundField = nullptr;
    // Here the search goes down: a spin box holds its line edit as a child.
    modifyLineEdit(&spin, [&](QLineEdit *field) { foundField = field; });

    list.show();
    outside.show();
    spin.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return foundView && foundField; }));
    EXPECT_EQ(foundView, &list);
    EXPECT_EQ(foundField, spin.findChild<QLineEdit *>());
    // The wait above ends as soon as the other two are found, so a little more time is given for a
    // wrong call on the outside widget to turn up.
    testing_support::spinEventLoop(10ms);
    EXPECT_FALSE(calledOutside);
}

TEST(ClickOutsideAppEventObserver, IgnoresClicksOnListedProgramsAndOnOurs)
{
    struct Case
    {
        const char *name;
        // No owner means that the program under the click could not be told. Such a click still
        // counts as outside, unless it landed on a window of ours.
        std::optional<ClickOutsideAppEventObserver::Owner> owner;
        bool ownWindow;
        bool acts;
    };
    // The listed names match as parts and without regard to case: "org.Screenshot.Tool" contains
    // "screenshot", and "COLORPICKER" matches "ColorPicker".
    const Case cases[] = {
        {"OtherProgram", ClickOutsideAppEventObserver::Owner {QStringLiteral("Gedit"), 0}, false, true},
        {"IgnoredByPart", ClickOutsideAppEventObserver::Owner {QStringLiteral("org.Screenshot.Tool"), 0}, false, false},
        {"IgnoredInOtherCase", ClickOutsideAppEventObserver::Owner {QStringLiteral("COLORPICKER"), 0}, false, false},
        {"Unattributed", std::nullopt, false, true},
        {"OwnWindow", std::nullopt, true, false},
    };
    QWindow own;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The owner lookup is replaced by the answer of the case, whatever the point, so the
        // result does not depend on the windows open on the test machine.
        ClickOutsideAppEventObserver observer({QStringLiteral("Screenshot"), QStringLiteral("ColorPicker")},
            [&c](const QPointF &) { return c.owner; });
        // The names are put in lower case once, on construction, and keep their order.
        EXPECT_EQ(observer.ignoredAppIdentifiers(), QStringList({QStringLiteral("screenshot"), QStringLiteral("colorpicker")}));
        platform::Event click;
        click.type = platform::EventType::LeftMouseDown;
        if (c.ownWindow)
            click.window = &own;
        int actions = 0;
        // The event is handed over directly, so no real click outside the program is needed.
        observer.handle(click, QPointF(10, 10), [&] { ++actions; });
        EXPECT_EQ(actions, c.acts ? 1 : 0);
    }
}

} // namespace
