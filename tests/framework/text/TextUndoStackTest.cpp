#include "framework/text/TextUndoStack.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Applies a step's edits to a text, forwards or backwards, as the view does.
QString applied(QString text, const QList<TextEdit> &edits, bool undoing)
{
    if (undoing) {
        for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
            text.replace(edit->position, edit->inserted.size(), edit->removed);
    } else {
        for (const TextEdit &edit : edits)
            text.replace(edit.position, edit.removed.size(), edit.inserted);
    }
    return text;
}

struct Recorder
{
    TextUndoStack stack;
    QString text;
    qint64 now = 0;
    Recorder()
    {
        stack.setClock([this] { return now; });
        stack.setPauseInterval(1000);
    }
    void type(const QString &typed)
    {
        for (const QChar c : typed) {
            stack.record(TextEdit {text.size(), {}, QString(c)});
            text += c;
        }
    }
    void backspace(int count)
    {
        for (int i = 0; i < count; ++i) {
            stack.record(TextEdit {text.size() - 1, text.right(1), {}});
            text.chop(1);
        }
    }
    // The texts that undoing step by step goes through, down to the empty text.
    QStringList undoAll()
    {
        QStringList texts;
        while (const std::optional<QList<TextEdit>> edits = stack.undo()) {
            text = applied(text, *edits, true);
            texts.append(text);
        }
        return texts;
    }
};

TEST(TextUndoStackTest, TypingAndDeletingMakeOneStepPerWord)
{
    struct Case
    {
        const char *name;
        std::function<void(Recorder &)> edit;
        QStringList undone;
    };
    const Case cases[] = {
        {"one word", [](Recorder &r) { r.type(u"hello"_s); }, {u""_s}},
        {"words with their spaces",
            [](Recorder &r) { r.type(u"hello big world"_s); }, {u"hello big "_s, u"hello "_s, u""_s}},
        {"backspaces join like typing",
            [](Recorder &r) {
                r.type(u"hello world"_s);
                r.backspace(3);
            },
            {u"hello world"_s, u"hello "_s, u""_s}},
        {"backspacing stops at the start of a word",
            [](Recorder &r) {
                r.type(u"ab cd"_s);
                r.backspace(4);
            },
            {u"ab "_s, u"ab cd"_s, u"ab "_s, u""_s}},
        {"a pause starts a new step",
            [](Recorder &r) {
                r.type(u"abc"_s);
                r.now += 1000;
                r.type(u"def"_s);
            },
            {u"abc"_s, u""_s}},
        {"a line break is a step of its own",
            [](Recorder &r) {
                r.type(u"ab"_s);
                r.stack.record(TextEdit {2, {}, u"\n"_s});
                r.text += u"\n"_s;
                r.type(u"cd"_s);
            },
            {u"ab\n"_s, u"ab"_s, u""_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        c.edit(recorder);
        const QString edited = recorder.text;
        EXPECT_EQ(recorder.undoAll(), c.undone);
        // Redoing every step gives the edited text back exactly.
        while (const std::optional<QList<TextEdit>> edits = recorder.stack.redo())
            recorder.text = applied(recorder.text, *edits, false);
        EXPECT_EQ(recorder.text, edited);
    }
}

TEST(TextUndoStackTest, GroupsAreOneStepAndEmptyGroupsNone)
{
    Recorder recorder;
    recorder.type(u"a"_s);
    recorder.stack.beginGroup();
    recorder.stack.beginGroup();
    recorder.stack.endGroup();
    recorder.stack.endGroup();
    recorder.stack.beginGroup();
    recorder.type(u"bc"_s);
    recorder.stack.record(TextEdit {0, u"a"_s, u"A"_s});
    recorder.text.replace(0, 1, u"A"_s);
    recorder.stack.endGroup();
    // Typing after a group starts a step of its own.
    recorder.type(u"d"_s);
    EXPECT_EQ(recorder.text, u"Abcd"_s);
    EXPECT_EQ(recorder.undoAll(), (QStringList {u"Abc"_s, u"a"_s, u""_s}));
}

} // namespace
