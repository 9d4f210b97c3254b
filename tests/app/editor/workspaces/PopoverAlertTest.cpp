/*
 * Checks what a confirmation popover reports to the completion passed to show(): one answer for
 * each way of closing it, and none when the alert is destroyed while open. The first test runs a
 * table of closing actions, each on a fresh alert; the second puts a new alert in the place of a
 * shown one. Both wait until the anchor widget is exposed before they show an alert, and both turn
 * the event loop before reading the answers, so that a late one is counted too.
 */
#include "app/editor/workspaces/PopoverAlert.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QPushButton *button(PopoverAlert &alert, const char *name)
{
    return alert.controller()->pane()->findChild<QPushButton *>(QString::fromUtf8(name));
}

TEST(PopoverAlert, EachWayOfClosingAnswersOnceAndOnlyDeleteAnswersRemove)
{
    struct Case
    {
        const char *name;
        std::function<void(PopoverAlert &)> close;
        PopoverAlertResponse response;
    };
    const Case cases[] {
        {"Delete", [](PopoverAlert &alert) { QTest::mouseClick(button(alert, "deleteButton"), Qt::LeftButton); },
            PopoverAlertResponse::remove},
        {"Cancel", [](PopoverAlert &alert) { QTest::mouseClick(button(alert, "cancelButton"), Qt::LeftButton); },
            PopoverAlertResponse::cancel},
        {"Escape", [](PopoverAlert &alert) { QTest::keyClick(alert.controller()->popover(), Qt::Key_Escape); },
            PopoverAlertResponse::cancel},
        {"closed from outside", [](PopoverAlert &alert) { alert.controller()->close(); },
            PopoverAlertResponse::cancel},
    };
    QWidget anchor;
    anchor.resize(300, 200);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PopoverAlert alert(u"Are you sure you want to delete <b>this</b>?"_s);
        // A list rather than a single value: if one closing answered twice, the list would be
        // longer than the one entry expected below.
        QList<PopoverAlertResponse> answers;
        alert.show(&anchor, QRect(0, 0, 300, 32), Qt::RightEdge,
            [&](PopoverAlertResponse response) { answers.append(response); });
        ASSERT_TRUE(alert.isShown());
        // The message is text, never markup.
        const auto *label = alert.controller()->pane()->findChild<QLabel *>(u"questionLabel"_s);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), alert.message());
        // text() returns the tags unchanged in either format, so the comparison above would not
        // notice rich text; the format has to be checked by itself.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        c.close(alert);
        QCoreApplication::processEvents();
        EXPECT_FALSE(alert.isShown());
        EXPECT_EQ(answers, QList<PopoverAlertResponse> {c.response});
    }
}

TEST(PopoverAlert, AnAlertReplacedWhileShownAnswersNothing)
{
    QWidget anchor;
    anchor.resize(300, 200);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    int answers = 0;
    auto alert = std::make_unique<PopoverAlert>(u"First?"_s);
    alert->show(&anchor, {}, Qt::RightEdge, [&](PopoverAlertResponse) { ++answers; });
    Popover *first = alert->controller()->popover();
    ASSERT_TRUE(first->isVisible());
    // The second alert is built first, then the assignment destroys the first one with its popover
    // still open. That destruction must not pass for a cancel.
    alert = std::make_unique<PopoverAlert>(u"Second?"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    // An alert closed before it was given a completion calls nothing either.
    alert->controller()->close();
    EXPECT_EQ(answers, 0);
}

} // namespace
