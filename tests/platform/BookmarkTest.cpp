#include "platform/Bookmark.h"

#include "platform/Error.h"
#include "platform/FileIdentity.h"
#include "tests/support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using platform::Bookmark;

namespace {

class BookmarkTest : public ::testing::Test
{
protected:
    QString makeFile(const QString &name, const QByteArray &content = "x")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
};

// Bookmark data as stored, written by hand: format 1 (no stamp) or 2 (with one), so that a
// record can name an inode that now belongs to another file.
QByteArray record(quint16 version, const QString &path, const platform::FileStatus &status)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << quint32(0x5159424D) << version << quint32(0) << path << status.identity.device << status.identity.inode;
    if (version >= 2)
        stream << status.stamp.birthTime << status.stamp.size << status.stamp.modificationTime;
    return data;
}

} // namespace

TEST_F(BookmarkTest, ResolvesToTheSameItemWithoutStaleness)
{
    const QString path = makeFile(u"report.txt"_s);
    const auto data = Bookmark::create(path, Bookmark::WithSecurityScope);
    ASSERT_TRUE(data);
    const auto resolved = Bookmark::resolve(*data, Bookmark::ResolveWithSecurityScope | Bookmark::WithoutMounting);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, path);
    EXPECT_FALSE(resolved->isStale);
    EXPECT_EQ(Bookmark::creationOptions(*data), Bookmark::CreationOptions(Bookmark::WithSecurityScope));

    const QString folder = dir.path();
    const auto folderData = Bookmark::create(folder + QStringLiteral("/"));
    ASSERT_TRUE(folderData);
    EXPECT_EQ(Bookmark::resolve(*folderData)->path, QDir::cleanPath(folder));
}

TEST_F(BookmarkTest, FollowsARenameInItsFolderAndReportsItStale)
{
    const QString path = makeFile(u"draft.txt"_s);
    const QByteArray data = *Bookmark::create(path, Bookmark::Minimal);
    const QString renamed = dir.filePath(u"final.txt"_s);
    ASSERT_TRUE(QFile::rename(path, renamed));

    const auto resolved = Bookmark::resolve(data);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, renamed);
    EXPECT_TRUE(resolved->isStale);
}

TEST_F(BookmarkTest, AnItemReplacedAtItsPathIsStaleAndAGoneOneFails)
{
    const QString path = makeFile(u"notes.txt"_s);
    const QByteArray data = *Bookmark::create(path);
    // An atomic save puts a new file (a new inode) at the same path.
    const QString replacement = makeFile(u"notes.txt.new"_s, "y");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    const auto replaced = Bookmark::resolve(data);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->path, path);
    EXPECT_TRUE(replaced->isStale);

    ASSERT_TRUE(QFile::remove(path));
    const auto gone = Bookmark::resolve(data);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), Bookmark::Error::FileNotFound);
}

// An editor's save renames the old file to "notes.txt~" and writes a new "notes.txt": the
// bookmark means the file at its path, not the old one kept aside.
TEST_F(BookmarkTest, TheItemAtTheRecordedPathWinsOverTheOldItemRenamedAside)
{
    const QString path = makeFile(u"notes.txt"_s);
    const QByteArray data = *Bookmark::create(path);
    ASSERT_TRUE(QFile::rename(path, dir.filePath(u"notes.txt~"_s)));
    makeFile(u"notes.txt"_s, "saved");

    const auto resolved = Bookmark::resolve(data);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, path);
    EXPECT_TRUE(resolved->isStale);
}

// After a delete the file system gives the freed inode to a new file: the new file is not
// the bookmarked item, whereas the item itself, renamed and untouched, still is.
TEST_F(BookmarkTest, AFileThatWasGivenTheFreedInodeIsNotTakenForTheItem)
{
    const QString absent = dir.filePath(u"notes.txt"_s);
    const QString other = makeFile(u"other.txt"_s, "some other text");
    const auto status = platform::fileStatus(other);
    ASSERT_TRUE(status);

    platform::FileStatus earlier = *status;
    earlier.stamp.size += 3;
    earlier.stamp.modificationTime -= 5'000'000'000;
    if (earlier.stamp.hasBirthTime())
        earlier.stamp.birthTime -= 5'000'000'000;
    const auto stranger = Bookmark::resolve(record(2, absent, earlier));
    ASSERT_FALSE(stranger);
    EXPECT_EQ(stranger.error(), Bookmark::Error::FileNotFound);

    // The same record with the item's own stamp: it is the item, renamed.
    const auto itself = Bookmark::resolve(record(2, dir.filePath(u"self.txt"_s), *status));
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->path, other);
    EXPECT_TRUE(itself->isStale);

    // Data stored before stamps were kept still reads; only the identity can tell.
    const auto older = Bookmark::resolve(record(1, dir.filePath(u"old.txt"_s), earlier));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->path, other);
}

// What a search of the folder found is remembered, and forgotten when the folder changes.
TEST_F(BookmarkTest, ASearchOfTheFolderIsRenewedWhenTheFolderChanges)
{
    const QString path = makeFile(u"plan.txt"_s);
    const QByteArray data = *Bookmark::create(path);
    QTemporaryDir elsewhere(dir.filePath(u"elsewhere-XXXXXX"_s));
    const QString away = elsewhere.filePath(u"plan.txt"_s);
    ASSERT_TRUE(QFile::rename(path, away));
    EXPECT_EQ(Bookmark::resolve(data).error(), Bookmark::Error::FileNotFound);

    // Back in its folder under another name: found once the change is told.
    const QString back = dir.filePath(u"plan (restored).txt"_s);
    ASSERT_TRUE(QFile::rename(away, back));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        const auto resolved = Bookmark::resolve(data);
        return resolved && resolved->path == back;
    }));

    // Renamed again: the remembered answer is checked before it is given.
    const QString again = dir.filePath(u"plan (final).txt"_s);
    ASSERT_TRUE(QFile::rename(back, again));
    const auto resolved = Bookmark::resolve(data);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, again);
}

TEST_F(BookmarkTest, CreatingFailsForMissingOrRelativePathsAndResolvingForForeignData)
{
    EXPECT_EQ(Bookmark::create(dir.filePath(u"absent"_s)).error(), Bookmark::Error::FileNotFound);
    EXPECT_EQ(Bookmark::create(QStringLiteral("relative/path")).error(), Bookmark::Error::InvalidPath);
    EXPECT_EQ(Bookmark::create(QString()).error(), Bookmark::Error::InvalidPath);
    EXPECT_EQ(Bookmark::resolve(QByteArray("book\0mark", 9)).error(), Bookmark::Error::InvalidData);
    EXPECT_EQ(Bookmark::resolve(QByteArray()).error(), Bookmark::Error::InvalidData);

    const Error error = Bookmark::Error::FileNotFound;
    EXPECT_TRUE(error.is(Bookmark::Error::FileNotFound));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(BookmarkTest, AccessIsCountedPerPath)
{
    const QString path = makeFile(u"a.txt"_s);
    EXPECT_EQ(Bookmark::accessCount(path), 0);
    EXPECT_TRUE(Bookmark::startAccessing(path));
    EXPECT_TRUE(Bookmark::startAccessing(path));
    EXPECT_EQ(Bookmark::accessCount(path), 2);
    Bookmark::stopAccessing(path);
    EXPECT_EQ(Bookmark::accessCount(path), 1);
    Bookmark::stopAccessing(path);
    Bookmark::stopAccessing(path); // one stop too many changes nothing
    EXPECT_EQ(Bookmark::accessCount(path), 0);
    EXPECT_TRUE(Bookmark::startAccessing(path));
    EXPECT_EQ(Bookmark::accessCount(path), 1);
}
