/*
 * Checks that a KivTextView with line numbers on labels logical lines rather than wrapped visual
 * ones, and that the labels follow scrolling. Both tests show the view and wait until it is
 * exposed before they set the text. They then compare the ruler's visible labels with what the
 * view reports through cursor positions.
 */
#include "framework/text/KivTextView.h"
#include "framework/text/LineNumberRulerView.h"
#include "tests/support/QtPrinters.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<int> numbers(const LineNumberRulerView &ruler)
{
    QList<int> result;
    for (const LineNumberRulerView::Label &label : ruler.visibleLabels())
        result.append(label.number);
    return result;
}

TEST(LineNumbersTest, LogicalLinesAreNumbered)
{
    struct Case
    {
        const char *name;
        QString text;
        QList<int> expected;
    };
    // 300 characters in a view 300 pixels wide, so this line has to wrap while it still counts as
    // one block.
    const QString wrapping = u"word "_s.repeated(60);
    const Case cases[] = {
        {"empty text", QString(), {1}},
        {"a final line break numbers the empty last line", u"a\nb\n"_s, {1, 2, 3}},
        {"empty lines", u"\n\nx"_s, {1, 2, 3}},
        {"a wrapped line has one number", u"a\n"_s + wrapping + u"\nc"_s, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KivTextView view;
        view.resize(300, 400);
        view.setShowLineNumbers(true);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setText(c.text);
        const LineNumberRulerView &ruler = *view.lineNumberView();
        EXPECT_TRUE(ruler.isVisible());
        EXPECT_EQ(ruler.width(), LineNumberRulerView::ruleThickness);
        EXPECT_EQ(numbers(ruler), c.expected);
        // Each number stands at its line's first visual line.
        const QList<LineNumberRulerView::Label> labels = ruler.visibleLabels();
        for (int i = 0; i < labels.size(); ++i) {
            const QTextBlock block = view.document()->findBlockByNumber(i);
            const int lineTop = view.cursorRect(QTextCursor(block)).top();
            // cursorRect() is relative to the viewport, so adding the viewport's y and subtracting
            // the ruler's gives ruler coordinates, with 3 pixels of tolerance. The label index
            // serves as block number because the text is not scrolled.
            EXPECT_NEAR(labels.at(i).top, lineTop + view.viewport()->y() - ruler.y(), 3) << i;
        }
    }
}

TEST(LineNumbersTest, ScrolledTextStartsAtTheFirstVisibleLine)
{
    KivTextView view;
    view.resize(300, 200);
    view.setShowLineNumbers(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QString::number(i));
    view.setText(lines.join(u'\n'));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    // Block numbers count from zero and labels from one.
    const int firstVisible = view.cursorForPosition(QPoint(0, 0)).block().blockNumber() + 1;
    const QList<int> shown = numbers(*view.lineNumberView());
    ASSERT_FALSE(shown.isEmpty());
    // Proves that the view did scroll: half of 200 lines lies far beyond 50, and without this an
    // unscrolled view would pass too.
    EXPECT_GT(firstVisible, 50);
    EXPECT_EQ(shown.first(), firstVisible);
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), shown.at(i - 1) + 1);

    // Off again: the area stays, hidden, and the text takes the room back.
    view.setShowLineNumbers(false);
    EXPECT_FALSE(view.lineNumberView()->isVisible());
    EXPECT_EQ(view.viewport()->x(), view.contentsRect().x());
}

} // namespace
