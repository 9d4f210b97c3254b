/*
 * Checks completions on two levels: first how a single Completion matches the text before the
 * caret, then the list that KivTextView shows during typing. In the second test the keys go to the
 * view, which keeps the focus and lets the open list react to them. Its steps build on each other,
 * so a changed key press shifts the text and list expected further down.
 */
#include "framework/text/Completion.h"
#include "framework/text/KivTextView.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditingTestSupport;

namespace {

TEST(CompletionsTest, WhichCompletionsFit)
{
    struct Case
    {
        const char *name;
        QString prefix;
        QString completion;
        QString before;
        bool fits;
        QString insertion;
    };
    // The prefix is a regular expression for what must stand before the completion, here white
    // space or the start of the line. So "she" does not fit "hello" although it ends in "he". The
    // completion itself is matched literally.
    const QString standard = u"(\\s|^)"_s;
    const Case cases[] = {
        {"empty line", standard, u"hello"_s, QString(), true, u"hello"_s},
        {"begun", standard, u"hello"_s, u"he"_s, true, u"llo"_s},
        {"inside a word", standard, u"hello"_s, u"she"_s, false, QString()},
        {"after a space", standard, u"hello"_s, u"x he"_s, true, u"llo"_s},
        {"whole", standard, u"hello"_s, u"hello"_s, true, QString()},
        {"diverging", standard, u"hello"_s, u"help"_s, false, QString()},
        {"after white space", standard, u"hello"_s, u"x "_s, true, u"hello"_s},
        {"characters of expressions are literal", standard, u"- [ ] "_s, u"- ["_s, true, u" ] "_s},
        {"a dot is no wildcard", standard, u"a.b"_s, u"ax"_s, false, QString()},
        {"own prefix", u"#"_s, u"tag"_s, u"x #t"_s, true, u"ag"_s},
        {"own prefix missing", u"#"_s, u"tag"_s, u"x t"_s, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Completion completion(c.completion, c.prefix);
        EXPECT_EQ(completion.fits(c.before), c.fits);
        // An empty insertion does not mean a misfit: "hello" typed in full still fits and has
        // nothing left to insert.
        if (c.fits) {
            EXPECT_EQ(completion.insertion(c.before), c.insertion);
        }
    }
}

TEST(CompletionsTest, TheListFiltersAndIsTakenWithTheKeyboard)
{
    KivTextView view;
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    type(view, u"x"_s);
    EXPECT_FALSE(view.completionWindow()) << "off: no list";

    view.setEnableCompletions(true);
    view.completionController().registerCompletion(std::make_shared<Completion>(u"hello"_s));
    view.completionController().registerCompletion(std::make_shared<Completion>(u"help me"_s));
    view.completionController().registerCompletion(std::make_shared<Completion>(u"world"_s));
    type(view, u" he"_s);
    // The same window is watched to the end, hidden and shown again.
    CompletionWindow *list = view.completionWindow();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(view.hasFocus()) << "the list never takes the keyboard";
    ASSERT_EQ(list->completions().size(), 2);
    EXPECT_EQ(list->completions().at(0)->completion(), u"hello"_s);
    EXPECT_EQ(list->completions().at(1)->completion(), u"help me"_s);
    type(view, u"lp"_s);
    ASSERT_EQ(list->completions().size(), 1);

    // Down selects the first row, stays on the last; Up stays on the first.
    QTest::keyClick(&view, Qt::Key_Backspace);
    // Back at "hel", which both "hello" and "help me" continue.
    ASSERT_EQ(list->completions().size(), 2);
    EXPECT_EQ(list->selectedRow(), -1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(list->selectedRow(), 0);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(list->selectedRow(), 1);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(list->selectedRow(), 0);
    EXPECT_EQ(view.text(), u"x hel"_s) << "the arrows move in the list, not in the text";
    // Takes the selected "hello" by adding the "lo" that is absent, and one undo removes it again.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.text(), u"x hello"_s);
    EXPECT_FALSE(list->isVisible());
    view.undo();
    EXPECT_EQ(view.text(), u"x hel"_s);

    // Escape closes the list and leaves the text; typing on opens it again.
    view.moveCursor(QTextCursor::End);
    // After white space nothing has been begun yet, so the completions fit and the list opens.
    type(view, u" "_s);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(view.text(), u"x hel "_s);
    type(view, u"w"_s);
    EXPECT_TRUE(list->isVisible());
    // Return with nothing selected closes the list and inserts nothing.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(view.text(), u"x hel w"_s);
    // No completion begins with "wq", so typing on does not reopen the list.
    type(view, u"q"_s);
    EXPECT_FALSE(list->isVisible());
}

} // namespace
