/*
 * Checks the application resource kind: its JSON form, change notices, recognition of dropped
 * files, icons and previews, copying and launching. The kind combines an application with an
 * optional item, stored as a path bookmark, that the application opens. Most tests build real
 * bundles, folders or desktop entries under a temporary root, because many answers depend on what
 * exists on disk. The launch test starts a recording entry and reads back what it received.
 */
#include "app/resources/kinds/ApplicationActionType.h"

#include "ResourceKindTestSupport.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/BookmarkedPath.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kind_testing;
using namespace testing_support::desktop;

namespace {

QString bookmarkOf(const QString &path)
{
    return BookmarkedPath::bookmarkFor(path).value();
}

// All three keys are present in the result; without a bookmark the key holds an explicit null.
QJsonObject kindJson(const QString &applicationPath, const std::optional<QString> &bookmark)
{
    return QJsonObject {
        {QStringLiteral("identifier"), QStringLiteral("application")},
        {QStringLiteral("application"), QJsonObject {{QStringLiteral("path"), applicationPath}}},
        {QStringLiteral("pathBookmark"), bookmark ? QJsonValue(*bookmark) : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace

TEST(ApplicationActionType, FixtureResourcesLoadAndWriteBackTheirThreeKeys)
{
    // Each row pairs a fixture with the JSON it writes back, or with nullopt when no kind is made
    // from it. Missing keys and values of the wrong type both come back as null.
    expectFixtureOutcomes({
        {"application-full",
            R"({"identifier":"application","application":{"path":"/opt/quillary-fixture/editor.desktop"},"pathBookmark":null})"},
        {"application-nulls", R"({"identifier":"application","application":null,"pathBookmark":null})"},
        {"application-bare", R"({"identifier":"application","application":null,"pathBookmark":null})"},
        {"application-wrong-types", R"({"identifier":"application","application":null,"pathBookmark":null})"},
        // A bookmark that does not resolve is kept as it is.
        {"application-without-path",
            R"({"identifier":"application","application":null,"pathBookmark":"bm90IGEgYm9va21hcms="})"},
        // A key of a newer version is written back.
        {"application-extra-key",
            R"({"identifier":"application","application":null,"launchArguments":["-x"],"pathBookmark":null})"},
        {"application-mis-cased", std::nullopt},
        // Resources of no known kind stay out alike, and are kept as they were.
        {"unknown-kind", std::nullopt},
        {"number-identifier", std::nullopt},
        {"no-identifier", std::nullopt},
        {"null-type", std::nullopt},
    });
}

TEST(ApplicationActionType, ReadingDropsOnlyABookmarkOfTheApplicationItself)
{
    const QString root = testing_support::temporaryRoot();
    const QString bundle = makeBundle(root + QStringLiteral("/Editor.app"));
    const QString folder = makeFolder(root + QStringLiteral("/Projects"));
    const QString gone = makeFolder(root + QStringLiteral("/Gone"));
    // The bookmark is made while the folder exists; removing the folder afterwards leaves a
    // bookmark whose target is gone.
    const QString goneBookmark = bookmarkOf(gone);
    QDir(gone).removeRecursively();

    struct Case
    {
        const char *name;
        QString bookmark;
        bool kept;
    };
    // Only a bookmark that leads to the application itself is dropped. One whose folder has
    // vanished is kept, so the stored item is not lost.
    const Case cases[] = {
        {"the application itself", bookmarkOf(bundle), false},
        {"another folder", bookmarkOf(folder), true},
        {"a folder that is gone", goneBookmark, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto kind = KindClass<ApplicationActionType>::fromJson(kindJson(bundle, c.bookmark)).value();
        EXPECT_EQ(kind->pathBookmark().has_value(), c.kept);
    }
    // Without an application nothing is compared.
    QJsonObject withoutApplication = kindJson(bundle, bookmarkOf(bundle));
    withoutApplication.insert(QStringLiteral("application"), QJsonValue::Null);
    // This is the same bookmark that the first case drops. It survives here because the
    // application is null.
    EXPECT_TRUE(KindClass<ApplicationActionType>::fromJson(withoutApplication).value()->pathBookmark().has_value());
}

TEST(ApplicationActionType, ChangeNoticesFollowReferenceIdentityAndTextEquality)
{
    const QString root = testing_support::temporaryRoot();
    const auto editor = Application::fromPath(makeBundle(root + QStringLiteral("/Editor.app"))).value();
    const QString folder = makeFolder(root + QStringLiteral("/Projects"));

    ApplicationActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int notices;
    };
    // The steps run in order on one kind, each starting from the state the previous one left. For
    // the application the reference counts: a copy with an equal path still gives a notice. For
    // the item the bookmark text counts, so setting the same folder twice gives one notice.
    const Step steps[] = {
        {"none over none", [&] { kind.setApplication(std::nullopt); }, 0},
        {"an application", [&] { kind.setApplication(editor); }, 1},
        {"the same reference", [&] { kind.setApplication(kind.application()); }, 0},
        {"a fresh reference to the same path", [&] { kind.setApplication(editor.copy()); }, 1},
        {"none", [&] { kind.setApplication(std::nullopt); }, 1},
        {"an item", [&] { kind.setPath(folder); }, 1},
        {"the same item", [&] { kind.setPath(folder); }, 0},
        {"the same bookmark text", [&] { kind.setPathBookmark(kind.pathBookmark()); }, 0},
        {"no item", [&] { kind.setPath(QString()); }, 1},
        {"no item again", [&] { kind.setPath(QString()); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Set back to zero so that each step is judged by its own notices.
        delegate.updates = 0;
        step.change();
        EXPECT_EQ(delegate.updates, step.notices);
    }
    // Clearing the item removes the bookmark itself, and the path then reads as empty.
    EXPECT_FALSE(kind.pathBookmark().has_value());
    EXPECT_EQ(kind.path(), QString());
}

TEST(ApplicationActionType, ClassMembersTellApplicationsByTheirPath)
{
    isolate();
    const QString entry = writeRecordingEntry(
        QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Text Editor"), QStringLiteral("%F"));
    const QString root = testing_support::temporaryRoot();
    const QString bundle = makeBundle(root + QStringLiteral("/Tools.app"));
    // Has the extension of a bundle but is made as a plain folder, so the name check accepts it
    // and the check on disk does not.
    const QString plainFolder = makeFolder(root + QStringLiteral("/Plain.app"));

    struct Case
    {
        QString path;
        bool compatible; // with MIME data: the extension alone decides
        bool compatibleUrl; // with a dropped URL: something must qualify there
        QString title;
    };
    // The extension is compared with its letter case, so Missing.APP is not compatible, yet its
    // title still loses the extension. A desktop entry takes its title from the name inside it, as
    // in Text Editor, and not from its file name.
    const Case cases[] = {
        {bundle, true, true, QStringLiteral("Tools")},
        {entry, true, true, QStringLiteral("Text Editor")},
        {QStringLiteral("/nowhere/Missing.app"), true, false, QStringLiteral("Missing")},
        {QStringLiteral("/nowhere/Missing.APP"), false, false, QStringLiteral("Missing")},
        {plainFolder, true, false, QStringLiteral("Plain")},
        {QStringLiteral("/Applications/Utilities/Terminal.app"), true, false, QStringLiteral("Terminal")},
        {QStringLiteral("/usr/bin/tool"), false, false, QStringLiteral("tool")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QUrl url = QUrl::fromLocalFile(c.path);
        std::unique_ptr<QMimeData> data(uriList({url.toEncoded()}));
        EXPECT_EQ(ApplicationActionType::actionTypeClass()->isCompatibleWith(*data), c.compatible);
        EXPECT_EQ(ApplicationActionType::isApplicationURL(url), c.compatibleUrl);
        // KindClass::fromURL returns null when the URL does not qualify.
        // ApplicationActionType::fromUrl, checked below, returns a kind in every case and only
        // leaves its application empty.
        EXPECT_EQ(KindClass<ApplicationActionType>::fromURL(url) != nullptr, c.compatibleUrl);
        EXPECT_EQ(ApplicationActionType::actionTypeClass()->titleForURL(url), c.title);
        EXPECT_EQ(ApplicationActionType::actionTypeClass()->titleFor(*data), c.title);
        // A dropped URL always makes a kind, with an application only where one qualifies.
        EXPECT_EQ(ApplicationActionType::fromUrl(url)->application().has_value(), c.compatibleUrl);
    }
    // Without any URL there is nothing to judge: the data is not compatible, the title falls back
    // to the general one, and no kind is made.
    QMimeData empty;
    EXPECT_FALSE(ApplicationActionType::actionTypeClass()->isCompatibleWith(empty));
    EXPECT_EQ(ApplicationActionType::actionTypeClass()->titleFor(empty), QStringLiteral("Application"));
    EXPECT_EQ(KindClass<ApplicationActionType>::fromMimeData(empty, MimeDataUse::oneResource), nullptr);
}

TEST(ApplicationActionType, AMimeDataLinkIsFollowedOneLevelFromItsFolder)
{
    const QString root = testing_support::temporaryRoot();
    const QString applications = makeFolder(root + QStringLiteral("/Applications"));
    const QString other = makeBundle(applications + QStringLiteral("/Other.app"));
    const QString link = applications + QStringLiteral("/Link.app");
    // The link target is relative, so it can only be found by resolving it against the folder that
    // holds the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("Other.app"), link));

    std::unique_ptr<QMimeData> data(uriList({QUrl::fromLocalFile(link).toEncoded()}));
    EXPECT_EQ(
        KindClass<ApplicationActionType>::fromMimeData(*data, MimeDataUse::oneResource)->application()->path(),
        other);
    // The builder of several resources takes the link as it is.
    EXPECT_EQ(
        KindClass<ApplicationActionType>::fromMimeData(*data, MimeDataUse::resourcePerKind)->application()->path(),
        link);

    // A URL to a missing bundle still makes a kind, just without an application. That differs from
    // data with no URL at all, which gives null.
    std::unique_ptr<QMimeData> missing(uriList({QUrl::fromLocalFile(root + QStringLiteral("/No.app")).toEncoded()}));
    const auto withoutApplication
        = KindClass<ApplicationActionType>::fromMimeData(*missing, MimeDataUse::oneResource);
    ASSERT_NE(withoutApplication, nullptr);
    EXPECT_FALSE(withoutApplication->application());
}

TEST(ApplicationActionType, TheApplicationDecidesWhatExistsAndWhatIsShown)
{
    const QString root = testing_support::temporaryRoot();
    const QString bundle = makeBundle(root + QStringLiteral("/Editor.app"));

    // Starts without an application, so every question about a location has an empty answer and
    // the fallback is the general application icon.
    ApplicationActionType kind;
    EXPECT_FALSE(kind.hasResource());
    EXPECT_FALSE(kind.canShowInFileManager());
    EXPECT_FALSE(kind.previewURL());
    EXPECT_FALSE(kind.openingApplication());
    EXPECT_TRUE(kind.previewItemURL().isEmpty());
    std::optional<QImage> fallback;
    kind.loadFallbackImage(false, QSizeF(32, 32), [&](std::optional<QImage> image) { fallback = image; });
    // The image is compared right after the call, so the callback must have run before
    // loadFallbackImage() returned.
    EXPECT_EQ(fallback, ActionTypeImages::named(QStringLiteral("resource-icon-application")));

    kind.setApplication(Application::fromPath(bundle));
    EXPECT_TRUE(kind.hasResource());
    EXPECT_EQ(kind.fileManagerURL(), QUrl::fromLocalFile(bundle));
    EXPECT_EQ(kind.previewItemURL(), QUrl::fromLocalFile(bundle));
    EXPECT_EQ(kind.openingApplication()->path(), bundle);
    // Cleared so that the image from the first call cannot pass for the answer to the second.
    fallback.reset();
    kind.loadFallbackImage(false, QSizeF(32, 32), [&](std::optional<QImage> image) { fallback = image; });
    ASSERT_TRUE(fallback);
    EXPECT_FALSE(fallback->isNull());
    // With an application set, the fallback is no longer the kind's general image.
    EXPECT_NE(*fallback, kind.image());

    // Moved away: the reference stays, nothing is shown, the preview still names the path.
    QDir(bundle).removeRecursively();
    // The kind is not told about the removal, so this answer has to come from a fresh look at the
    // disk.
    EXPECT_FALSE(kind.hasResource());
    EXPECT_FALSE(kind.canShowInFileManager());
    EXPECT_TRUE(kind.previewItemURL().isEmpty());
    EXPECT_EQ(kind.previewURL(), QUrl::fromLocalFile(bundle));
}

TEST(ApplicationActionType, ACopyHasItsOwnReferenceAndTheSameItem)
{
    const QString root = testing_support::temporaryRoot();
    const QString bundle = makeBundle(root + QStringLiteral("/Editor.app"));
    ApplicationActionType kind;
    kind.setApplication(Application::fromPath(bundle));
    kind.setPath(makeFolder(root + QStringLiteral("/Projects")));
    RecordingKindDelegate delegate;
    // Attached after the setters, so any notice counted later would come from copying.
    kind.setDelegate(&delegate);

    auto copied = std::dynamic_pointer_cast<ApplicationActionType>(kind.copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->jsonObject(), kind.jsonObject());
    // The JSON is equal but the application reference is a separate one, so the two kinds do not
    // share it.
    EXPECT_FALSE(copied->application()->isSameReference(*kind.application()));
    // The delegate is not copied; the owner of the copy has to set its own.
    EXPECT_EQ(copied->delegate(), nullptr);
    EXPECT_EQ(delegate.updates, 0);

    // The archive must carry the application and the item as well, since the restored kind gives
    // the same JSON.
    auto archived = KindClass<ApplicationActionType>::fromArchive(kind.archiveObject());
    EXPECT_EQ(archived->jsonObject(), kind.jsonObject());
}

TEST(ApplicationActionType, OpensTheApplicationWithItsItemOrAlone)
{
    isolate();
    const QString entry = writeRecordingEntry(
        QStringLiteral("quillary-editor.desktop"), QStringLiteral("Editor"), QStringLiteral("%F"));
    // The space in the name shows that the path reaches the program as one argument and is not
    // split.
    const QString folder = makeFolder(testing_support::temporaryRoot() + QStringLiteral("/My Projects"));

    ApplicationActionType kind;
    // Running without an application returns an error, and the empty callback is accepted.
    const auto none = kind.runAsHidden(false, {});
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().is(ApplicationActionTypeError::noApplicationSpecified));

    kind.setApplication(Application::fromPath(entry));
    kind.setPath(folder);
    bool started = false;
    // The record checked next lists the working directory first and then the arguments. The
    // directory is compared in canonical form, with links resolved, while the argument keeps the
    // path as it was set.
    ASSERT_TRUE(kind.runAsHidden(false, [&] { started = true; }));
    // The item is the one argument, and a folder is where the program starts.
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-editor")),
        (QStringList {QFileInfo(folder).canonicalFilePath(), folder}));
    // The callback may arrive through the event loop after runAsHidden() has returned, so the test
    // waits for it.
    EXPECT_TRUE(testing_support::waitUntil([&] { return started; }));

    // The old record must go first, or the next wait would find it and return before the second
    // launch has written its own.
    QFile::remove(recordPath(QStringLiteral("quillary-editor")));
    kind.setPath(QString());
    ASSERT_TRUE(kind.runAsHidden(false, {}));
    // With no item there are no arguments, so the working directory is the only entry left.
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-editor")).size(), 1);
}
