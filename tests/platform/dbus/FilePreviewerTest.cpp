#include "platform/FilePreviewer.h"

#include "tests/support/FakeFilePreviewer.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using platform::FilePreviewer;

// Waits for the one answer of a call.
template<typename Call>
std::optional<bool> answerOf(Call call)
{
    std::optional<bool> answer;
    int answers = 0;
    call([&](bool value) {
        answer = value;
        ++answers;
    });
    if (!testing_support::waitUntil([&] { return answers > 0; }))
        return std::nullopt;
    // Exactly one answer, also after the events that came later.
    testing_support::spinEventLoop(50ms);
    EXPECT_EQ(answers, 1);
    return answer;
}

TEST(FilePreviewer, APreviewerOnTheBusGetsTheFileItsWindowAndTheClosingWish)
{
    FakeFilePreviewer fake;
    ASSERT_TRUE(fake.registered);
    FilePreviewer previewer;
    EXPECT_EQ(answerOf([&](auto done) { previewer.checkAvailable(done); }), true);

    const QUrl file = QUrl::fromLocalFile(u"/tmp/a report <b>1</b>.pdf"_s);
    EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(file, 4711, false, done); }), true);
    EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(file, 0, true, done); }), true);
    // Closing is sent at once and awaits nothing: it arrives even when the previewer object
    // goes right after.
    {
        FilePreviewer leaving;
        leaving.closeFile(file, 7);
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return fake.shown.size() == 3; }));
    // The address goes encoded, so spaces and marks arrive as the file's own URI.
    EXPECT_EQ(fake.shown,
        (QStringList {u"file:///tmp/a%20report%20%3Cb%3E1%3C/b%3E.pdf|4711|keep"_s,
            u"file:///tmp/a%20report%20%3Cb%3E1%3C/b%3E.pdf|0|close"_s,
            u"file:///tmp/a%20report%20%3Cb%3E1%3C/b%3E.pdf|7|close"_s}));
}

TEST(FilePreviewer, WithoutAPreviewerNothingIsShown)
{
    FilePreviewer previewer;
    EXPECT_EQ(answerOf([&](auto done) { previewer.checkAvailable(done); }), false);
    EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(QUrl::fromLocalFile(u"/tmp/x.txt"_s), 1, false, done); }),
        false);
}

TEST(FilePreviewer, APreviewerUnderAnotherNameIsNotTaken)
{
    FakeFilePreviewer fake(u"org.example.OtherPreviewer"_s);
    ASSERT_TRUE(fake.registered);
    FilePreviewer previewer;
    EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(QUrl::fromLocalFile(u"/tmp/x.txt"_s), 1, false, done); }),
        false);
    EXPECT_TRUE(fake.shown.isEmpty());
    // The one asked for by name is.
    FilePreviewer named(u"org.example.OtherPreviewer"_s);
    EXPECT_EQ(answerOf([&](auto done) { named.showFile(QUrl::fromLocalFile(u"/tmp/x.txt"_s), 1, false, done); }), true);
    EXPECT_EQ(fake.shown.size(), 1);
}

TEST(FilePreviewer, OnlyLocalFilesAreSent)
{
    FakeFilePreviewer fake;
    FilePreviewer previewer;
    for (const QUrl &address : {QUrl(u"https://example.com/a.pdf"_s), QUrl(u"mailto:a@example.com"_s), QUrl()})
        EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(address, 1, false, done); }), false) << address.toString().toStdString();
    EXPECT_TRUE(fake.shown.isEmpty());
}

TEST(FilePreviewer, APreviewerThatNeverAnswersCountsAsNotShowingAfterTheTimeOut)
{
    FakeFilePreviewer fake;
    fake.answering = false;
    FilePreviewer previewer;
    previewer.setShowTimeout(200ms);
    EXPECT_EQ(answerOf([&](auto done) { previewer.showFile(QUrl::fromLocalFile(u"/tmp/x.txt"_s), 1, false, done); }),
        false);
    EXPECT_EQ(fake.shown.size(), 1);
}

TEST(FilePreviewer, AnAnswerAfterThePreviewerWentIsDropped)
{
    FakeFilePreviewer fake;
    bool answered = false;
    {
        FilePreviewer previewer;
        previewer.showFile(QUrl::fromLocalFile(u"/tmp/x.txt"_s), 1, false, [&](bool) { answered = true; });
    }
    testing_support::spinEventLoop(200ms);
    EXPECT_FALSE(answered);
}

} // namespace
