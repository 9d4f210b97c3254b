#include "platform/Bookmark.h"

#include "framework/foundation/Error.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace

TEST_F(BookmarkTest, ResolvesToTheSameItemWithoutStaleness)
{
    const QString path = makeFile("report.txt");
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
    const QString path = makeFile("draft.txt");
    const QByteArray data = *Bookmark::create(path, Bookmark::Minimal);
    const QString renamed = dir.filePath("final.txt");
    ASSERT_TRUE(QFile::rename(path, renamed));

    const auto resolved = Bookmark::resolve(data);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, renamed);
    EXPECT_TRUE(resolved->isStale);
}

TEST_F(BookmarkTest, AnItemReplacedAtItsPathIsStaleAndAGoneOneFails)
{
    const QString path = makeFile("notes.txt");
    const QByteArray data = *Bookmark::create(path);
    // An atomic save puts a new file (a new inode) at the same path.
    const QString replacement = makeFile("notes.txt.new", "y");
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

TEST_F(BookmarkTest, CreatingFailsForMissingOrRelativePathsAndResolvingForForeignData)
{
    EXPECT_EQ(Bookmark::create(dir.filePath("absent")).error(), Bookmark::Error::FileNotFound);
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
    const QString path = makeFile("a.txt");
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
