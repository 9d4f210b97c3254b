/*
 * Checks the folder kind against real folders, bundles and recording desktop entries, from its
 * stored JSON through to launching a file manager. As with files, path() follows a bookmark,
 * remembers what it finds and falls back on the last known path, so a read before a rename or
 * removal changes later results. The change notices and copies have rules of their own here: an
 * equal bookmark is silent and a copy keeps the last path. The closing test launches programs and
 * reads their records to show which application wins among the chosen one, the settings and the
 * desktop's handler.
 */
#include "app/resources/kinds/FolderActionType.h"

#include "ResourceKindTestSupport.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kind_testing;
using namespace testing_support::desktop;

namespace {

// value() throws when the JSON yields no kind, so a bad literal fails the test at once instead of
// handing back a null pointer.
std::shared_ptr<FolderActionType> folderKind(const char *json)
{
    return KindClass<FolderActionType>::fromJson(parseObject(json)).value();
}

} // namespace

TEST(FolderActionType, FixtureResourcesLoadAndWriteBackTheirFourKeys)
{
    // Each row pairs a fixture with the JSON expected back, or nullopt where no kind is expected.
    // Absent values are written as explicit nulls, which is why "folder-bare" and "folder-nulls"
    // give the same text. A bookmark that is not base64 is still written back as text, since it is
    // only decoded when the path is read.
    expectFixtureOutcomes({
        {"folder-full",
            R"({"identifier":"folder","application":{"path":"/opt/quillary-fixture/files.desktop"},
                "pathBookmark":"not base64!","lastAvailablePath":"/tmp/quillary-fixture-projects"})"},
        {"folder-nulls", R"({"identifier":"folder","application":null,"pathBookmark":null,"lastAvailablePath":null})"},
        {"folder-bare", R"({"identifier":"folder","application":null,"pathBookmark":null,"lastAvailablePath":null})"},
        {"folder-wrong-types",
            R"({"identifier":"folder","application":null,"pathBookmark":null,"lastAvailablePath":null})"},
        {"folder-mis-cased", std::nullopt},
    });
}

TEST(FolderActionType, ThePathFollowsTheBookmarkThenTheLastKnownPath)
{
    const QString projects = makeFolder(root() + QStringLiteral("/Projects"));
    const QString renamed = root() + QStringLiteral("/Projects 2024");

    auto kind = FolderActionType::fromUrl(QUrl::fromLocalFile(projects));
    // Nothing is known until the first read.
    EXPECT_EQ(kind->jsonObject().value(QLatin1String("lastAvailablePath")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(kind->path(), projects);
    // The JSON changed only because path() was read in between; writing it does not resolve the
    // bookmark.
    EXPECT_EQ(kind->jsonObject().value(QLatin1String("lastAvailablePath")).toString(), projects);

    // Renamed inside its folder: the bookmark finds it, and the new path is remembered.
    ASSERT_TRUE(QDir().rename(projects, renamed));
    // The old path no longer exists, so neither it nor the remembered path could give this answer.
    EXPECT_EQ(kind->path(), renamed);
    EXPECT_EQ(kind->lastAvailablePath(), renamed);

    // Deleted: the last path stands, still counting as a resource, but nothing is shown.
    QDir(renamed).removeRecursively();
    EXPECT_EQ(kind->path(), renamed);
    EXPECT_TRUE(kind->hasResource());
    EXPECT_TRUE(kind->previewItemURL().isEmpty());
    EXPECT_EQ(kind->previewURL(), QUrl::fromLocalFile(renamed));

    // A bookmark that does not decode falls back to the last path as well.
    const QString existing = makeFolder(root() + QStringLiteral("/Existing"));
    auto fallback
        = KindClass<FolderActionType>::fromJson(QJsonObject {{QStringLiteral("identifier"), QStringLiteral("folder")},
                                                    {QStringLiteral("pathBookmark"), QStringLiteral("not base64!")},
                                                    {QStringLiteral("lastAvailablePath"), existing}})
              .value();
    EXPECT_EQ(fallback->path(), existing);
    // Here the last path names an existing folder, so there is an item to preview, unlike the
    // deleted folder above, which gave the same kind of fallback path but no item.
    EXPECT_EQ(fallback->previewItemURL(), QUrl::fromLocalFile(existing));
}

TEST(FolderActionType, AKindWithoutAFolderHasNothingToShowOrOpen)
{
    // "Nothing" takes two forms: path() and previewItemURL() return empty values, while
    // fileManagerURL() and previewURL() return no value at all. Callers have to test them
    // differently.
    auto kind = folderKind(R"({"identifier":"folder"})");
    EXPECT_EQ(kind->path(), QString());
    EXPECT_FALSE(kind->hasResource());
    EXPECT_FALSE(kind->canShowInFileManager());
    EXPECT_FALSE(kind->fileManagerURL());
    EXPECT_TRUE(kind->previewItemURL().isEmpty());
    EXPECT_FALSE(kind->previewURL());
    QMimeData data;
    EXPECT_FALSE(kind->writeToMimeData(data));
    EXPECT_TRUE(data.formats().isEmpty());
    const auto run = kind->runAsHidden(false, {});
    // Has to stop the test on success, because error() is meaningful only for a failed run.
    ASSERT_FALSE(run);
    EXPECT_TRUE(run.error().is(OpenActionTypeError::couldNotRun));
}

TEST(FolderActionType, OnlyExistingPlainLocalFoldersAreFolderURLs)
{
    const QString folder = makeFolder(root() + QStringLiteral("/Plain"));
    const QString bundle = makeBundle(root() + QStringLiteral("/Tool.app"));
    const QString file = makeFile(root() + QStringLiteral("/notes.txt"));
    // One flag is enough, since the URL test, the builder and the MIME data test must agree for
    // folders; for files the MIME data test can differ.
    struct Case
    {
        const char *name;
        QUrl url;
        bool folder;
    };
    // The web and share rows reuse the path of the existing plain folder, so they can be refused
    // only for their scheme or host. A URL with no scheme is taken as a local path.
    const Case cases[] = {
        {"a plain folder", QUrl::fromLocalFile(folder), true},
        {"a path without a scheme", QUrl(folder), true},
        {"a bundle", QUrl::fromLocalFile(bundle), false},
        {"a file", QUrl::fromLocalFile(file), false},
        {"a folder that does not exist", QUrl::fromLocalFile(root() + QStringLiteral("/None")), false},
        {"a web address with a folder's path", QUrl(QStringLiteral("https://example.org") + folder), false},
        {"another computer's share", QUrl(QStringLiteral("smb://server") + folder), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderActionType::isFolderURL(c.url), c.folder);
        EXPECT_EQ(KindClass<FolderActionType>::fromURL(c.url) != nullptr, c.folder);
        std::unique_ptr<QMimeData> data(uriList({c.url.toEncoded()}));
        EXPECT_EQ(FolderActionType::actionTypeClass()->isCompatibleWith(*data), c.folder);
    }
    // The trailing slash leaves the last part of the path empty; the title must still be "Plain".
    EXPECT_EQ(FolderActionType::actionTypeClass()->titleForURL(QUrl::fromLocalFile(folder + QLatin1Char('/'))),
        QStringLiteral("Plain"));
    std::unique_ptr<QMimeData> data(uriList({QUrl::fromLocalFile(folder).toEncoded()}));
    EXPECT_EQ(FolderActionType::actionTypeClass()->titleFor(*data), QStringLiteral("Plain"));
    EXPECT_EQ(KindClass<FolderActionType>::fromMimeData(*data, MimeDataUse::oneResource)->path(), folder);
    QMimeData empty;
    EXPECT_EQ(FolderActionType::actionTypeClass()->titleFor(empty), QStringLiteral("Folder"));
}

TEST(FolderActionType, ChangeNoticesFollowReferenceIdentityAndTextEquality)
{
    const QString first = makeFolder(root() + QStringLiteral("/First"));
    // Kept so that the steps can pass this reference and a copy of it with the same path.
    const auto files = Application::fromPath(makeBundle(root() + QStringLiteral("/Files.app"))).value();

    FolderActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int notices;
    };
    // The steps share one kind and build on each other. Bookmarks are compared by text, so setting
    // "First" twice gives one notice and then none. Applications are compared by reference, so
    // files.copy() counts as a change although its path is the same.
    const Step steps[] = {
        {"a folder", [&] { kind.setPath(first); }, 1},
        {"the same folder", [&] { kind.setPath(first); }, 0},
        {"the same bookmark text", [&] { kind.setPathBookmark(kind.pathBookmark()); }, 0},
        {"reading the path", [&] { (void)kind.path(); }, 0},
        {"an application", [&] { kind.setApplication(files); }, 1},
        {"the same reference", [&] { kind.setApplication(kind.application()); }, 0},
        {"a fresh reference to the same path", [&] { kind.setApplication(files.copy()); }, 1},
        {"no application", [&] { kind.setApplication(std::nullopt); }, 1},
        {"no folder", [&] { kind.setUrl(std::nullopt); }, 1},
        {"no folder again", [&] { kind.setPath(QString()); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Reset for each step, so the expected number is that step's own and not a running total.
        delegate.updates = 0;
        step.change();
        EXPECT_EQ(delegate.updates, step.notices);
    }
    // Clearing leaves the two fields in different states: the last path holds an empty string,
    // while the bookmark has no value.
    EXPECT_EQ(kind.lastAvailablePath(), QString());
    EXPECT_FALSE(kind.pathBookmark());
    EXPECT_EQ(kind.path(), QString());
}

TEST(FolderActionType, ACopyKeepsTheBookmarkAndTheLastKnownPath)
{
    const QString gone = makeFolder(root() + QStringLiteral("/Gone"));
    auto kind = FolderActionType::fromUrl(QUrl::fromLocalFile(gone));
    kind->setApplication(Application::fromPath(makeBundle(root() + QStringLiteral("/Files.app"))));
    // This read stores the last path while the folder still exists. Without it, the bookmark would
    // lead nowhere after the removal and neither kind would have a path to fall back on.
    ASSERT_EQ(kind->path(), gone);
    QDir(gone).removeRecursively();

    auto copied = std::dynamic_pointer_cast<FolderActionType>(kind->copy());
    ASSERT_NE(copied, nullptr);
    // Equal JSON includes the last path, which a copied file kind would drop.
    EXPECT_EQ(copied->jsonObject(), kind->jsonObject());
    EXPECT_EQ(copied->path(), gone);
    // The application is copied as well, giving a new reference to the same path. By the notice
    // rules above, assigning one in place of the other would count as a change.
    EXPECT_FALSE(copied->application()->isSameReference(*kind->application()));

    // Drags carry no last path.
    EXPECT_FALSE(kind->archiveObject().contains(QLatin1String("lastAvailablePath")));
    // An archived kind starts with the bookmark alone, so its last path stays empty until path()
    // is read.
    EXPECT_FALSE(KindClass<FolderActionType>::fromArchive(kind->archiveObject())->lastAvailablePath());
}

TEST(FolderActionType, WritesTheFolderForADrag)
{
    const QString folder = makeFolder(root() + QStringLiteral("/Drag me"));
    auto kind = FolderActionType::fromUrl(QUrl::fromLocalFile(folder));
    QMimeData data;
    ASSERT_TRUE(kind->writeToMimeData(data));
    EXPECT_EQ(data.urls(), QList<QUrl> {QUrl::fromLocalFile(folder)});
    EXPECT_EQ(data.text(), folder);
}

TEST(FolderActionType, OpensWithTheChosenTheSetOrTheDesktopsFileManager)
{
    isolate();
    // This entry and "quillary-set" declare no MIME types; only "quillary-files" handles
    // inode/directory. A record from either of the first two therefore shows that it was picked
    // explicitly, not found as the desktop's handler.
    const QString chosen = writeRecordingEntry(
        QStringLiteral("quillary-chosen.desktop"), QStringLiteral("Chosen"), QStringLiteral("%F"));
    writeRecordingEntry(QStringLiteral("quillary-set.desktop"), QStringLiteral("Set"), QStringLiteral("%F"));
    writeRecordingEntry(QStringLiteral("quillary-files.desktop"), QStringLiteral("Files"), QStringLiteral("%U"),
        {QStringLiteral("inode/directory")});
    writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("quillary-files.desktop")}});
    const QString folder = makeFolder(root() + QStringLiteral("/Open me"));
    // A process reports its working directory with symbolic links resolved, while the argument
    // stays as it was passed. The two can differ when the temporary folder lies behind a link, so
    // each is compared with its own form.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    auto &settings = platform::UserDefaults::standard();

    struct Case
    {
        const char *name;
        std::optional<QString> application;
        std::optional<QString> setting;
        const char *recorder;
    };
    // A row without a setting does not clear one left by an earlier row, so the "no setting" row
    // has to come first. The last row has both a setting and a chosen application, and the chosen
    // one wins.
    const Case cases[] = {
        {"no setting: the desktop's handler of folders", std::nullopt, std::nullopt, "quillary-files"},
        {"the original file manager stands for the desktop's", std::nullopt,
            QuillaryDefaultAppManager::originalFileManagerIdentifier(), "quillary-files"},
        {"the file manager of the settings", std::nullopt, QStringLiteral("quillary-set.desktop"), "quillary-set"},
        {"the chosen application", chosen, QStringLiteral("quillary-set.desktop"), "quillary-chosen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            settings.setValue(QuillaryDefaultAppManager::fileManagerSettingKey(), *c.setting);
        auto kind = FolderActionType::fromUrl(QUrl::fromLocalFile(folder));
        kind->setApplication(c.application ? Application::fromPath(*c.application) : std::nullopt);
        EXPECT_EQ(kind->usesDefaultApplication(), !c.application);
        ASSERT_TRUE(kind->runAsHidden(false, {}));
        const QString recorder = QString::fromLatin1(c.recorder);
        // The folder is the one argument and the program starts in it.
        EXPECT_EQ(waitForRecord(recorder), (QStringList {canonical, folder}));
        // "quillary-files" is expected in the first two rows and again after the loop. A record
        // left behind would satisfy the next wait even if nothing had been launched.
        QFile::remove(recordPath(recorder));
    }

    // A setting that names no installed entry gives no opening application, yet the run still
    // succeeds by going to the desktop's handler of folders.
    settings.setValue(
        QuillaryDefaultAppManager::fileManagerSettingKey(), QStringLiteral("org.example.Missing.desktop"));
    auto kind = FolderActionType::fromUrl(QUrl::fromLocalFile(folder));
    EXPECT_FALSE(kind->openingApplication());
    ASSERT_TRUE(kind->runAsHidden(false, {}));
    // Index 1 is the folder argument. value() returns an empty string for a short list, so a
    // missing record fails the comparison instead of reading out of range.
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-files")).value(1), folder);
}
