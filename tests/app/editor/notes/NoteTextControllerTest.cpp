/*
 * Checks what a note's controller and its view do together: tidying pastes, setting fonts and link
 * colours, and loading long notes in pieces. resetText opens a note afresh, optionally with a
 * caret, while setText changes the one already open. What is edited in the view has to come out
 * the same from the controller, and caret positions count a box as one character.
 */
#include "app/editor/notes/NoteTextController.h"

#include "app/editor/notes/NoteTextView.h"
#include "framework/text/TextAttributes.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The view is declared first: members are destroyed in reverse order, so the controller linked to
// it goes while the view still exists.
struct NoteEditor
{
    NoteTextView view;
    NoteTextController controller;
    NoteEditor() { controller.setTextView(&view); }
};

TEST(NoteTextControllerTest, PastesGoThroughTheNotesReceivers)
{
    struct Case
    {
        const char *name;
        QString note;
        // A factory rather than an object, because the clipboard takes ownership of the data it is
        // given.
        std::function<QMimeData *()> data;
        QString expected;
    };
    const auto text = [](const QString &pasted) {
        return [pasted] {
            auto *data = new QMimeData;
            data->setText(pasted);
            return data;
        };
    };
    const auto files = [](const QList<QUrl> &urls, const QString &alongside = {}) {
        return [urls, alongside] {
            auto *data = new QMimeData;
            data->setUrls(urls);
            // A file manager puts the paths beside the addresses as text.
            data->setText(alongside);
            return data;
        };
    };
    // The space or line break between old and new text comes from the paste handling, not from the
    // clipboard. In the file name a space becomes %20, and # becomes %23 because it would
    // otherwise start a fragment.
    const Case cases[] = {
        {"a list item after a list item goes on a line of its own", u"- abc"_s, text(u"- x"_s), u"- abc\n- x"_s},
        {"a list item on an empty item replaces its marker", u"  - "_s, text(u"- y"_s), u"  - y"_s},
        {"plain text after a word is set apart", u"- abc"_s, text(u"x"_s), u"- abc x"_s},
        {"a box item after a box item", u"[ ] one"_s, text(u"[ ] two"_s), u"[ ] one\n[ ] two"_s},
        {"a file is its encoded address, set apart", u"see"_s,
            files({QUrl::fromLocalFile(u"/tmp/a b#1.txt"_s)}, u"/tmp/a b#1.txt"_s),
            u"see file:///tmp/a%20b%231.txt"_s},
        {"a web address with text beside it is the address", u"at"_s,
            files({QUrl(u"https://example.com/p?q=a b"_s)}, u"Example"_s), u"at https://example.com/p?q=a%20b"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoteEditor editor;
        editor.controller.resetText(c.note);
        // Pasted after what the note holds (a note opens with the caret at its beginning).
        editor.view.moveCursor(QTextCursor::End);
        QApplication::clipboard()->setMimeData(c.data());
        editor.view.paste();
        EXPECT_EQ(editor.view.text(), c.expected);
        EXPECT_EQ(editor.controller.text(), c.expected);
        // The paste, its spacing and its clean-up are one step.
        editor.view.undo();
        EXPECT_EQ(editor.view.text(), c.note);
    }
}

TEST(NoteTextControllerTest, CodeIsSetAtTheSizeOfTheText)
{
    NoteEditor editor;
    editor.controller.resetText(u"text `code` text\n```\nblock\n```\n"_s);
    const QFont body = editor.view.basicFont();
    EXPECT_DOUBLE_EQ(editor.view.basicMonospacedFont().pointSizeF(), body.pointSizeF());
    // The note has no boxes, so positions found in this text also fit the laid-out text.
    const QString text = editor.view.text();
    const QTextCharFormat code = editor.view.attributesAt(text.indexOf(u"code"_s)).character;
    const QTextCharFormat block = editor.view.attributesAt(text.indexOf(u"block"_s)).character;
    EXPECT_EQ(code.font().family(), editor.view.basicMonospacedFont().family());
    EXPECT_DOUBLE_EQ(code.fontPointSize(), body.pointSizeF());
    EXPECT_DOUBLE_EQ(block.fontPointSize(), body.pointSizeF());
}

// A long note goes into the view in pieces: a remembered caret past what went in is placed once
// its text is there, and a change from outside meanwhile finds the whole note to change.
TEST(NoteTextControllerTest, ALongNoteInPiecesKeepsItsCaretAndTakesChanges)
{
    QString note;
    for (int i = 0; note.size() < 600000; ++i)
        note += u"line %1 with *words* and a box - [ ] here\n"_s.arg(i);
    // In the text as laid out, where each box before it is one character.
    const int caret = int(note.indexOf(u"line 9000 "_s)) - 2 * 9000;
    {
        NoteEditor editor;
        editor.view.show();
        editor.controller.resetText(note, caret);
        ASSERT_TRUE(editor.view.hasPendingSlices());
        // The remaining pieces go in while events are processed, which this wait keeps doing.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.view.hasPendingSlices(), 120000);
        ASSERT_EQ(editor.view.layoutText().indexOf(u"line 9000 "_s), caret);
        EXPECT_EQ(editor.view.textCursor().position(), caret);
    }
    NoteEditor editor;
    editor.controller.resetText(note);
    ASSERT_TRUE(editor.view.hasPendingSlices());
    QString changed = note;
    changed.replace(u"line 9000 "_s, u"line nine thousand "_s);
    // No events are processed between the reset and this call, so the change meets a note that is
    // still partly loaded.
    editor.controller.setText(changed);
    EXPECT_EQ(editor.controller.text(), changed);
    // After the change no slice is left that could still bring in old text.
    EXPECT_FALSE(editor.view.hasPendingSlices());
}

TEST(NoteTextControllerTest, AddressesInNotesAreLinks)
{
    NoteEditor editor;
    editor.controller.resetText(u"go to https://example.com now"_s);
    const QTextCharFormat drawn = editor.view.drawnFormatAt(editor.view.text().indexOf(u"example"_s));
    EXPECT_TRUE(drawn.fontUnderline());
    // The expected colour comes from the view's own palette, so the check does not depend on the
    // theme.
    EXPECT_EQ(drawn.foreground().color(), editor.view.palette().color(QPalette::Link));
}

} // namespace
