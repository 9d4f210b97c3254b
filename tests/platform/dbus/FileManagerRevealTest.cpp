#include "platform/FileManagerReveal.h"

#include "tests/support/FakeFileManager.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using platform::FileManagerReveal;

// Shows the items, recording the folders opened instead.
void reveal(const QList<QUrl> &urls, QList<QUrl> &openedFolders)
{
    FileManagerReveal::showItems(urls, [&openedFolders](const QUrl &folder) { openedFolders.append(folder); });
}

TEST(FileManagerReveal, AskTheFileManagerToShowTheLocalItemsOnly)
{
    FakeFileManager fake;
    ASSERT_TRUE(fake.registered);
    QList<QUrl> opened;
    reveal({QUrl::fromLocalFile(u"/tmp/notes and plans/Ä.txt"_s), QUrl(u"https://example.org/a"_s),
               QUrl::fromLocalFile(u"/srv/folder/"_s)},
        opened);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !fake.shown.isEmpty(); }));
    // Encoded URIs, so that spaces and other letters reach the file manager as they are.
    EXPECT_EQ(fake.shown.first(),
        (QStringList {u"file:///tmp/notes%20and%20plans/%C3%84.txt"_s, u"file:///srv/folder/"_s, QString()}));
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(opened.isEmpty());
}

TEST(FileManagerReveal, OpensTheContainingFolderWhereNoFileManagerAnswers)
{
    struct Case
    {
        const char *name;
        bool fileManagerFails; // false: no file manager on the bus at all
        QString item;
        QString folder;
    };
    const Case cases[] = {
        {"none on the bus", false, u"/tmp/a/b.txt"_s, u"/tmp/a"_s},
        {"an error answer", true, u"/tmp/a/b.txt"_s, u"/tmp/a"_s},
        {"a folder with a final slash", true, u"/srv/folder/"_s, u"/srv"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeFileManager> fake;
        if (c.fileManagerFails) {
            fake.emplace();
            fake->fails = true;
        }
        QList<QUrl> opened;
        reveal({QUrl::fromLocalFile(c.item)}, opened);
        ASSERT_TRUE(testing_support::waitUntil([&] { return !opened.isEmpty(); }));
        EXPECT_EQ(opened, (QList<QUrl> {QUrl::fromLocalFile(c.folder)}));
    }
}

TEST(FileManagerReveal, DoesNothingWithoutALocalItem)
{
    FakeFileManager fake;
    QList<QUrl> opened;
    reveal({QUrl(u"https://example.org/a"_s), QUrl()}, opened);
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
