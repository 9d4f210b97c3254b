/*
 * Checks which local paths a stored grant covers, how grants are saved and read back, and how a
 * bookmark kept as text finds its file again. The fixture makes real folders and files in a
 * temporary directory, grants them through the shared bookmarks object and compares what that
 * object then answers with what it holds in the user defaults under "bookmarks". Since that object
 * outlives a single test, the counts below rely on each test starting with no stored grants. The
 * last two tests need no fixture: one balances started and stopped accesses, the other compares
 * response and request values.
 */
#include "app/model/LocalPathsAccessBookmarks.h"

#include "platform/Bookmark.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LocalPathsAccessBookmarksTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own directory,
    // removed with its contents when the object goes.
    QTemporaryDir root;
    LocalPathsAccessBookmarks &bookmarks = LocalPathsAccessBookmarks::shared();

    // Returns an absolute path; missing parents are made too, so "ann/Doc" needs no earlier call
    // for "ann".
    QString folder(const QString &relative)
    {
        const QString path = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }
    // The parent folders are made first, because opening a file for writing does not create them.
    QString file(const QString &relative)
    {
        const QString path = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return path;
    }
    // Returns the location that covers the path, which may be a folder granted earlier rather than
    // the path itself. A refused grant is recorded as a failure and gives an empty URL, so the
    // test runs on.
    QUrl grant(const QString &path)
    {
        const auto granted = bookmarks.addBookmark(QUrl::fromLocalFile(path));
        EXPECT_TRUE(granted.has_value());
        return granted.value_or(QUrl());
    }
};

} // namespace

TEST_F(LocalPathsAccessBookmarksTest, AGrantedLocationCoversItselfAndWhatLiesInsideAtAPathBoundary)
{
    const QString doc = folder(QStringLiteral("ann/Doc"));
    // "Documents" begins with the letters of "Doc", so a plain prefix comparison would wrongly
    // cover it; a match has to end at a slash or at the end of the path.
    folder(QStringLiteral("ann/Documents"));
    grant(doc);

    struct Case
    {
        const char *name;
        QString path;
        bool covered;
    };
    const Case cases[] = {
        {"the location itself", doc, true},
        {"the location with a trailing slash", doc + QStringLiteral("/"), true},
        {"a file inside", doc + QStringLiteral("/report.txt"), true},
        {"deeper inside", doc + QStringLiteral("/a/b/c"), true},
        {"a sibling sharing the prefix", root.path() + QStringLiteral("/ann/Documents/report.txt"), false},
        {"the same name in other letters", root.path() + QStringLiteral("/ann/DOC/x"), false},
        {"the folder above", root.path() + QStringLiteral("/ann"), false},
        {"elsewhere", QStringLiteral("/usr/share"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookmarks.hasBookmark(c.path), c.covered);
        // Both queries must agree on every row, whether one asks only if a grant exists or for its
        // URL.
        EXPECT_EQ(bookmarks.bookmarkedURL(c.path, false).has_value(), c.covered);
    }
    // The answer is the granted folder, not the path that was asked about.
    EXPECT_EQ(bookmarks.bookmarkedURL(doc + QStringLiteral("/x"), true), QUrl::fromLocalFile(doc));
}

TEST_F(LocalPathsAccessBookmarksTest, GrantingWhatIsCoveredStoresNothingAndAnswersTheCoveringLocation)
{
    const QString projects = folder(QStringLiteral("Projects"));
    const QString inside = file(QStringLiteral("Projects/plan.txt"));
    EXPECT_EQ(grant(projects), QUrl::fromLocalFile(projects));
    ASSERT_EQ(bookmarks.storedBookmarks().size(), 1);

    // The file lies inside the granted folder, so the answer is the folder and the count stays at
    // one.
    EXPECT_EQ(grant(inside), QUrl::fromLocalFile(projects));
    EXPECT_EQ(bookmarks.storedBookmarks().size(), 1);
    // The same bytes appended again are not stored twice.
    bookmarks.addBookmarkData(bookmarks.storedBookmarks().first());
    EXPECT_EQ(bookmarks.storedBookmarks().size(), 1);

    const QString other = folder(QStringLiteral("Other"));
    EXPECT_EQ(grant(other), QUrl::fromLocalFile(other));
    // Grants are listed in the order they were made.
    EXPECT_EQ(bookmarks.resolvedBookmarkURLs(false),
        QList<QUrl>({QUrl::fromLocalFile(projects), QUrl::fromLocalFile(other)}));
    // The grant is written at once, read-only and security-scoped.
    EXPECT_TRUE(platform::UserDefaults::standard().hasUserValue(QStringLiteral("bookmarks")));
    EXPECT_EQ(platform::Bookmark::creationOptions(bookmarks.storedBookmarks().last()),
        platform::Bookmark::CreationOptions(platform::Bookmark::SecurityScopeAllowOnlyReadAccess));
}

// The root already ends in a slash. Adding another to test the boundary would give "//", which
// "/etc/hostname" does not start with, so this path needs its own check.
TEST_F(LocalPathsAccessBookmarksTest, TheRootCoversEveryPath)
{
    EXPECT_FALSE(bookmarks.hasBookmark(QStringLiteral("/etc/hostname")));
    grant(QStringLiteral("/"));
    EXPECT_TRUE(bookmarks.hasBookmark(QStringLiteral("/etc/hostname")));
    EXPECT_TRUE(bookmarks.hasBookmark(root.path()));
    EXPECT_EQ(grant(folder(QStringLiteral("anything"))), QUrl::fromLocalFile(QStringLiteral("/")));
    EXPECT_EQ(bookmarks.storedBookmarks().size(), 1);
}

TEST_F(LocalPathsAccessBookmarksTest, AMissingItemCannotBeGrantedAndAGoneOneIsSkippedButKept)
{
    EXPECT_FALSE(bookmarks.addBookmark(QUrl::fromLocalFile(root.path() + QStringLiteral("/nothing"))));
    EXPECT_TRUE(bookmarks.storedBookmarks().isEmpty());

    const QString gone = folder(QStringLiteral("gone"));
    const QString kept = folder(QStringLiteral("kept"));
    grant(gone);
    grant(kept);
    // Removed only after the grant, since a location that does not exist cannot be granted.
    QDir(gone).removeRecursively();
    EXPECT_EQ(bookmarks.resolvedBookmarkURLs(true), QList<QUrl>({QUrl::fromLocalFile(kept)}));
    EXPECT_FALSE(bookmarks.hasBookmark(gone + QStringLiteral("/x")));
    // Resolving skips the missing folder but does not prune it: one URL comes back while two
    // bookmarks stay stored.
    EXPECT_EQ(bookmarks.storedBookmarks().size(), 2);
}

TEST_F(LocalPathsAccessBookmarksTest, AStoredValueOfAnotherShapeReadsAsNoGrants)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString granted = folder(QStringLiteral("granted"));
    // Three wrong shapes: no bytes at all, bytes that are no archive, and a readable archive whose
    // list holds strings instead of bookmark data.
    const QVariant shapes[] = {
        QVariant(QStringLiteral("text")),
        QVariant(QByteArray("not an archive")),
        QVariant(
            platform::KeyedArchiver::archivedData(QVariantList {QStringLiteral("a"), QStringLiteral("b")}).value()),
    };
    for (const QVariant &shape : shapes) {
        defaults.setValue(QStringLiteral("bookmarks"), shape);
        EXPECT_TRUE(bookmarks.storedBookmarks().isEmpty());
        EXPECT_FALSE(bookmarks.hasBookmark(granted));
    }
    // The next grant replaces the value by an archive of the new bookmark alone.
    grant(granted);
    EXPECT_EQ(bookmarks.storedBookmarks().size(), 1);
    EXPECT_TRUE(bookmarks.hasBookmark(granted));
}

TEST_F(LocalPathsAccessBookmarksTest, APathBookmarkFindsItsItemAgainAfterARename)
{
    // An empty path, a missing file and a relative path each give no bookmark.
    EXPECT_FALSE(bookmarks.pathBookmark(QString()));
    EXPECT_FALSE(bookmarks.pathBookmark(root.path() + QStringLiteral("/missing.txt")));
    EXPECT_FALSE(bookmarks.pathBookmark(QStringLiteral("relative/path.txt")));

    const QString original = file(QStringLiteral("notes.txt"));
    const auto text = bookmarks.pathBookmark(original);
    ASSERT_TRUE(text);
    // Base64 without line breaks, of a keyed archive whose root is the bookmark data.
    EXPECT_FALSE(text->contains(QLatin1Char('\n')));
    // With this option one invalid character fails the whole decoding; by default Qt skips such
    // characters and would hide them.
    const auto archive = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(archive);
    const auto rootObject = platform::KeyedArchiver::unarchivedObject(*archive);
    ASSERT_TRUE(rootObject);
    EXPECT_EQ(platform::Bookmark::creationOptions(rootObject->toByteArray()),
        platform::Bookmark::CreationOptions(platform::Bookmark::Minimal));

    EXPECT_EQ(bookmarks.resolvePathBookmark(*text, false), original);
    const QString renamed = root.path() + QStringLiteral("/renamed.txt");
    ASSERT_TRUE(QFile::rename(original, renamed));
    // The text was made before the rename, yet it resolves to the new name, so the old path alone
    // cannot be what finds the file.
    EXPECT_EQ(bookmarks.resolvePathBookmark(*text, false), renamed);
    QFile::remove(renamed);
    EXPECT_FALSE(bookmarks.resolvePathBookmark(*text, true));

    // The first text fails as Base64; the second decodes well, but to bytes that are no archive.
    EXPECT_FALSE(bookmarks.resolvePathBookmark(QStringLiteral("not base64 !"), false));
    EXPECT_FALSE(bookmarks.resolvePathBookmark(QString::fromLatin1(QByteArray("plain").toBase64()), false));
}

TEST(LocalPathsAccess, StopsEveryRecordedAccessOnceAtTermination)
{
    LocalPathsAccess access;
    access.stopAccessing();
    // Stopping with nothing recorded leaves the list unset, unlike the empty list left after a
    // real stop below.
    EXPECT_FALSE(access.urls());

    const QString a = QStringLiteral("/tmp/quillary-access-a");
    const QString b = QStringLiteral("/tmp/quillary-access-b");
    // "a" is started twice and "b" once, but each is recorded once. One stop per recorded URL
    // leaves 2 - 1 = 1 for "a" and 1 - 1 = 0 for "b".
    platform::Bookmark::startAccessing(a);
    platform::Bookmark::startAccessing(a);
    platform::Bookmark::startAccessing(b);
    access.setUrls(QList<QUrl>({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
    access.stopAccessing();
    EXPECT_EQ(platform::Bookmark::accessCount(a), 1);
    EXPECT_EQ(platform::Bookmark::accessCount(b), 0);
    ASSERT_TRUE(access.urls());
    EXPECT_TRUE(access.urls()->isEmpty());
}

TEST(GrantAccessResponse, ComparesByCaseAndPath)
{
    EXPECT_EQ(GrantAccessResponse::access(QStringLiteral("/a")), GrantAccessResponse::access(QStringLiteral("/a")));
    EXPECT_FALSE(
        GrantAccessResponse::access(QStringLiteral("/a")) == GrantAccessResponse::access(QStringLiteral("/b")));
    // Access to the path "/" and full disk access are different answers, even though both reach
    // everything.
    EXPECT_FALSE(GrantAccessResponse::access(QStringLiteral("/")) == GrantAccessResponse::fullDiskAccess());
    EXPECT_EQ(GrantAccessResponse::fullDiskAccess(), GrantAccessResponse::fullDiskAccess());
    GrantAccessRequest request(QStringLiteral("/a/b"), QStringLiteral("run resource"));
    // Read by name through Qt's property system, so renaming either property breaks this even
    // where the C++ still compiles.
    EXPECT_EQ(request.property("path").toString(), QStringLiteral("/a/b"));
    EXPECT_EQ(request.property("reason").toString(), QStringLiteral("run resource"));
}
