/*
 * Tests how folder locations are kept as bookmarks in the user defaults and how a controller on
 * top of a store decides what is already covered. A grant goes through the controller, which asks
 * whether the location is covered and, if not, has the store write the longer list; the store
 * reads the defaults again when asked for its locations. The tests look at both ends, the answers
 * of the two classes and the raw stored value. The folders exist on disk, since a location that is
 * absent cannot be bookmarked.
 */
#include "framework/foundation/FileBookmarkStore.h"

#include "framework/foundation/FileBookmarkController.h"
#include "platform/Bookmark.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder with a small tree in it. Projects and ProjectsOld share
// a beginning on purpose, so a plain comparison of prefixes would wrongly take one to be inside
// the other.
struct FileBookmarks : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"Projects", "Projects/x", "ProjectsOld", "Music"})
            ASSERT_TRUE(QDir().mkpath(path(name)));
    }

    QString path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    QUrl url(const char *relative) const { return QUrl::fromLocalFile(path(relative)); }
    // Reads the defaults directly, past the store, so a test sees what was really written,
    // including entries the store would skip.
    QVariant stored(const QString &key = QStringLiteral("bookmarks")) const
    {
        return platform::UserDefaults::standard().value(key);
    }

    // Deletes the whole tree from disk when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileBookmarks, NothingStoredMeansNoLocationsNoCoverAndNoAccess)
{
    FileBookmarkStore &store = FileBookmarkStore::standard();
    EXPECT_EQ(store.userDefaultsKey(), QStringLiteral("bookmarks"));
    EXPECT_TRUE(store.urls().isEmpty());
    FileBookmarkController controller(store);
    EXPECT_FALSE(controller.hasBookmark(url("Projects")));
    EXPECT_EQ(platform::Bookmark::accessCount(path("Projects")), 0);
}

TEST_F(FileBookmarks, AGrantRoundTripsThroughTheUserDefaultsAndOpensAccess)
{
    FileBookmarkStore store(QStringLiteral("bookmarks"));
    FileBookmarkController controller(store);
    controller.grantAccess(url("Projects"));
    controller.grantAccess(url("Music"));
    EXPECT_EQ(platform::Bookmark::accessCount(path("Projects")), 1);

    // The stored form: an archive of a list of data, one bookmark per location, in order.
    const QVariant value = stored();
    ASSERT_EQ(value.typeId(), QMetaType::QByteArray);
    const auto list = platform::KeyedArchiver::unarchivedDataList(value.toByteArray());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2);

    // A second store with the same key has only the defaults to read from, so equal lists, order
    // included, prove the round trip.
    FileBookmarkStore reread(QStringLiteral("bookmarks"));
    EXPECT_EQ(reread.urls(), (QList<QUrl> {url("Projects"), url("Music")}));
    // Constructing a controller is enough to open access: Music goes from 1, opened by the grant,
    // to 2.
    FileBookmarkController later(reread);
    EXPECT_EQ(platform::Bookmark::accessCount(path("Music")), 2) << "a new controller opens access to every location";
}

TEST_F(FileBookmarks, AGrantedFolderCoversItselfAndWhatIsInsideOnly)
{
    FileBookmarkStore store(QStringLiteral("bookmarks"));
    FileBookmarkController controller(store);
    controller.grantAccess(url("Projects"));
    struct Case
    {
        QString path;
        bool covered;
    };
    // Coverage is decided on whole path components after cleaning the path. Projects/../Music
    // begins with the granted path but resolves to its sibling, so it is not covered. x.txt and
    // deeper/file were never created, so a path need not exist to be covered. The parent folder is
    // not covered by a grant on its child.
    const std::vector<Case> cases {
        {path("Projects"), true},
        {path("Projects") + QStringLiteral("/"), true},
        {path("Projects/x.txt"), true},
        {path("Projects/x/deeper/file"), true},
        {path("ProjectsOld"), false},
        {path("ProjectsOld/y.txt"), false},
        {path("projects/x.txt"), false},
        {path("Projects/../Music"), false},
        {dir.path(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(controller.hasBookmark(QUrl::fromLocalFile(c.path)), c.covered) << c.path.toStdString();
}

TEST(FileBookmarkCoverage, PathBoundariesCaseAndCanonicalEquivalence)
{
    struct Case
    {
        const char *location;
        const char *path;
        bool covered;
    };
    // The same rule on bare strings, with nothing needed on disk. A trailing slash on the location
    // changes nothing, the root covers whatever lies below it, and an empty location covers
    // nothing. The two spellings of the accented letter, one composed character or a plain e with
    // a combining accent, count as the same name, while upper and lower case stay different.
    const std::vector<Case> cases {
        {"/a/Projects", "/a/Projects", true},
        {"/a/Projects", "/a/Projects/x.txt", true},
        {"/a/Projects", "/a/ProjectsOld", false},
        {"/a/Projects", "/a", false},
        {"/a/Projects", "/a/projects/x", false},
        {"/a/Projects/", "/a/Projects/x", true},
        {"/", "/anything/at/all", true},
        {"/a/Caf\u00e9", "/a/Cafe\u0301/menu", true},
        {"", "/a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            FileBookmarkController::locationCovers(QString::fromUtf8(c.location), QString::fromUtf8(c.path)), c.covered)
            << c.location << " / " << c.path;
}

TEST_F(FileBookmarks, AGrantAlreadyCoveredWritesNothing)
{
    FileBookmarkStore store(QStringLiteral("bookmarks"));
    FileBookmarkController controller(store);
    controller.grantAccess(url("Projects"));
    // The spy is set up after the first grant, so the write made by that grant is not counted.
    QSignalSpy changes(&platform::UserDefaults::standard(), &platform::UserDefaults::valueChanged);
    // One location lies inside the granted folder and the next is the folder itself; both are
    // covered, so the list stays at one entry and the defaults are not touched.
    controller.grantAccess(url("Projects/x"));
    controller.grantAccess(url("Projects"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store.urls().size(), 1);
}

TEST_F(FileBookmarks, AStaleBookmarkIsSkippedAndDroppedByTheNextGrant)
{
    FileBookmarkStore store(QStringLiteral("bookmarks"));
    FileBookmarkController controller(store);
    controller.grantAccess(url("Projects"));
    controller.grantAccess(url("Music"));
    // Renaming makes the Music bookmark stale. The bookmark does not follow the folder, so neither
    // the old nor the new name counts as covered afterwards.
    ASSERT_TRUE(QDir().rename(path("Music"), path("Songs")));

    EXPECT_EQ(store.urls(), QList<QUrl> {url("Projects")});
    EXPECT_FALSE(controller.hasBookmark(url("Songs")));
    EXPECT_FALSE(controller.hasBookmark(url("Music")));
    EXPECT_EQ(platform::KeyedArchiver::unarchivedDataList(stored().toByteArray())->size(), 2) << "kept until a write";

    controller.grantAccess(url("ProjectsOld"));
    // Still 2, but no longer the same two: the write began with the readable locations, Projects
    // alone, and added ProjectsOld. Had the stale entry been kept, there would be 3.
    EXPECT_EQ(platform::KeyedArchiver::unarchivedDataList(stored().toByteArray())->size(), 2);
    EXPECT_EQ(store.urls(), (QList<QUrl> {url("Projects"), url("ProjectsOld")}));
}

TEST_F(FileBookmarks, ForeignValuesReadAsEmptyAndAreReplacedByTheNextGrant)
{
    // A text where the store expects bytes. It has to read as an empty list, and the next grant
    // has to replace it, leaving exactly one bookmark.
    platform::UserDefaults::standard().setValue(QStringLiteral("bookmarks"), QStringLiteral("not data"));
    FileBookmarkStore store(QStringLiteral("bookmarks"));
    EXPECT_TRUE(store.urls().isEmpty());
    FileBookmarkController controller(store);
    controller.grantAccess(url("Music"));
    EXPECT_EQ(platform::KeyedArchiver::unarchivedDataList(stored().toByteArray())->size(), 1);

    // This time the outer form is right, an archived list, but its element is a text and not data,
    // so the check must reach into the elements.
    platform::UserDefaults::standard().setValue(
        QStringLiteral("bookmarks"), *platform::KeyedArchiver::archivedData(QVariantList {QStringLiteral("a")}));
    EXPECT_TRUE(store.urls().isEmpty()) << "an archived list of texts is no list of bookmarks";
}

TEST_F(FileBookmarks, StoresWithDifferentKeysAreIndependent)
{
    FileBookmarkStore first(QStringLiteral("bookmarks"));
    FileBookmarkStore second(QStringLiteral("otherBookmarks"));
    first.setUrls({url("Projects")});
    second.setUrls({url("Music"), url("ProjectsOld")});
    EXPECT_EQ(first.urls(), QList<QUrl> {url("Projects")});
    EXPECT_EQ(second.urls(), (QList<QUrl> {url("Music"), url("ProjectsOld")}));

    // A location that cannot be bookmarked is left out of what is written.
    second.setUrls({url("Music"), QUrl::fromLocalFile(path("absent")), url("Projects")});
    EXPECT_EQ(second.urls(), (QList<QUrl> {url("Music"), url("Projects")}));
}
