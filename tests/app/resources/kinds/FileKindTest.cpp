/*
 * Puts the file kind through real files in a temporary folder, with one recording desktop entry
 * set as the default for four MIME types. A kind keeps two ways to its target, a bookmark and a
 * last known path: reading path() tries the bookmark, may refresh the last path, and falls back on
 * it when the bookmark leads nowhere. Because reading changes that stored state, the order of
 * reads, renames and assertions matters in these tests. A recording delegate counts change
 * notices, which separates reported changes from silent refreshes. The later tests cover which
 * URLs and MIME data make a kind, the titles, and what a drag carries.
 */
#include "KindTestSupport.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Workspace.h"
#include "app/resources/kinds/FileActionType.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support::desktop;

namespace {

// A private desktop whose viewer opens text, photos and PDF documents.
class FileKindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        // The entry has to claim the same four types that the defaults below assign to it. A file
        // named Makefile has a type of its own, text/x-makefile, so text/plain alone would not
        // name a default for it.
        viewer = writeRecordingEntry(QStringLiteral("quillary-viewer.desktop"), QStringLiteral("Viewer"),
            QStringLiteral("%U"), {u"text/plain"_s, u"text/x-makefile"_s, u"image/jpeg"_s, u"application/pdf"_s});
        writeDefaults(
            {{u"text/plain"_s, u"quillary-viewer.desktop"_s}, {u"text/x-makefile"_s, u"quillary-viewer.desktop"_s},
                {u"image/jpeg"_s, u"quillary-viewer.desktop"_s}, {u"application/pdf"_s, u"quillary-viewer.desktop"_s}});
    }

    // Joins text only and creates nothing, so at("gone.pdf") can stand for a file that does not
    // exist.
    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    // Deleted with its contents when the fixture object goes. GoogleTest builds a new fixture for
    // each test, so tests can reuse file names.
    QTemporaryDir root;
    // Path of the viewer's entry file. Tests compare it with an application's path(), and one
    // removes the file to make the application disappear.
    QString viewer;
};

} // namespace

TEST_F(FileKindTest, APathIsKeptAsABookmarkThatFollowsTheFile)
{
    const QString original = makeFile(at(QStringLiteral("Notes.md")));
    FileActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);

    kind.setPath(original);
    // Setting the path fills both the bookmark and the last path, yet the delegate hears of it
    // once.
    EXPECT_EQ(delegate.notices, 1);
    EXPECT_TRUE(kind.pathBookmark());
    EXPECT_EQ(kind.lastAvailablePath(), original);
    EXPECT_EQ(kind.path(), original);
    EXPECT_EQ(kind.url(), QUrl::fromLocalFile(original));
    EXPECT_EQ(kind.paths(), QStringList {original});
    EXPECT_EQ(kind.fileManagerURL(), QUrl::fromLocalFile(original));
    EXPECT_TRUE(kind.canShowInFileManager());

    // Renamed: the next reading finds it and remembers the new path, which is then stored.
    const QString renamed = at(QStringLiteral("Notes (old).md"));
    // Nothing is left at the old path after this, so only the bookmark can lead to the new name.
    ASSERT_TRUE(QFile::rename(original, renamed));
    EXPECT_EQ(kind.path(), renamed);
    EXPECT_EQ(kind.jsonObject().value(QLatin1String("lastAvailablePath")).toString(), renamed);
    EXPECT_EQ(delegate.notices, 1); // refreshing the last path is silent

    // Deleted: the last path stands in; it still counts, but there is nothing to preview.
    QFile::remove(renamed);
    EXPECT_EQ(kind.path(), renamed);
    EXPECT_TRUE(kind.hasResource());
    EXPECT_EQ(kind.previewItemURL(), QUrl());
    // previewURL() is built from the remembered path whether or not the file exists, while
    // previewItemURL() is empty for a missing file.
    EXPECT_EQ(kind.previewURL(), QUrl::fromLocalFile(renamed));
    EXPECT_EQ(kind.unavailableMessage(), QStringLiteral("File is not available.\n") + renamed);

    // The empty path clears the target.
    kind.setPath(QString());
    // The count runs from the start of the test: one for the first setPath(), one for clearing.
    // The reads in between, including the one that found the renamed file, added none.
    EXPECT_EQ(delegate.notices, 2);
    EXPECT_FALSE(kind.pathBookmark());
    EXPECT_FALSE(kind.hasResource());
    EXPECT_FALSE(kind.url());
    EXPECT_FALSE(kind.fileManagerURL());
    EXPECT_FALSE(kind.canShowInFileManager());
    EXPECT_TRUE(kind.paths().isEmpty());
    // With no path the message is the bare sentence; the line break and the path are added only
    // when there is a path to name.
    EXPECT_EQ(kind.unavailableMessage(), QStringLiteral("File is not available."));
}

// An editor's save keeps the old file as "notes.txt~" and writes a new "notes.txt": the
// resource goes on naming "notes.txt".
TEST_F(FileKindTest, AnEditorsSaveLeavesTheResourceOnTheSavedFile)
{
    const QString path = makeFile(at(QStringLiteral("notes.txt")));
    FileActionType kind;
    kind.setPath(path);
    ASSERT_TRUE(QFile::rename(path, at(QStringLiteral("notes.txt~"))));
    makeFile(path);

    // The file first bookmarked is now "notes.txt~", so following the file's identity alone would
    // lead to the backup. A file present at the old path has to win over the moved one, whereas in
    // a plain rename the old path is vacant.
    EXPECT_EQ(kind.path(), path);
    EXPECT_EQ(kind.url(), QUrl::fromLocalFile(path));
    EXPECT_EQ(kind.jsonObject().value(QLatin1String("lastAvailablePath")).toString(), path);
}

TEST_F(FileKindTest, APathFoundAgainReachesTheKeptFormOfItsWorkspace)
{
    const QString original = makeFile(at(QStringLiteral("Plan.txt")));
    auto kind = std::make_shared<FileActionType>();
    kind->setPath(original);
    auto resource = std::make_shared<Action>(
        QStringLiteral("A-1"), QStringLiteral("Plan"), Action::Launch::manually, false, true, kind, 0, std::nullopt);
    auto workspace = Workspace::create(QStringLiteral("Work"));
    workspace->setElements({resource});
    // Asks for the JSON before the rename so that the workspace already has a form to keep.
    // Without this call the later jsonObject() could be built for the first time and would pass
    // even if the kind's change never reached the workspace.
    const QJsonObject before = workspace->jsonObject();

    const QString renamed = at(QStringLiteral("Plan (final).txt"));
    ASSERT_TRUE(QFile::rename(original, renamed));
    // This read is the only thing that touches the kind after the rename; no setter is called, yet
    // the new path must reach the workspace.
    EXPECT_EQ(kind->path(), renamed);
    const QJsonObject stored = workspace->jsonObject();
    EXPECT_NE(stored, before);
    // buildJsonObject() serves as the reference: the kept form must equal one built now.
    EXPECT_EQ(stored, workspace->buildJsonObject());
    EXPECT_EQ(stored.value(QLatin1String("elements"))[0][QLatin1String("type")][QLatin1String("lastAvailablePath")],
        renamed);
}

TEST_F(FileKindTest, ABookmarkThatDoesNotResolveFallsBackToTheLastPath)
{
    // The bookmark leads to no file, so path() returns the stored "/srv/x.txt" as it is, although
    // the test never creates that file.
    const auto kind = KindClass<FileActionType>::fromJson(parseJson(
        R"({"identifier": "file", "pathBookmark": "bm90IGFuIGFyY2hpdmU=", "lastAvailablePath": "/srv/x.txt"})"));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ((*kind)->path(), QStringLiteral("/srv/x.txt"));
    const auto neither
        = KindClass<FileActionType>::fromJson(parseJson(R"({"identifier": "file", "pathBookmark": "AAAA"})"));
    // An unusable bookmark does not make loading fail. With no last path either, the kind exists
    // but has an empty path and counts as having no resource.
    ASSERT_TRUE(neither.has_value());
    EXPECT_EQ((*neither)->path(), QString());
    EXPECT_FALSE((*neither)->hasResource());
}

TEST_F(FileKindTest, ChangesOfTheBookmarkAndTheApplicationAreReported)
{
    FileActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    // Held in a variable so that two steps below can pass the very same reference.
    const auto editor = Application::fromPath(viewer);
    ASSERT_TRUE(editor);

    kind.setPathBookmark(QStringLiteral("AAAA"));
    kind.setPathBookmark(QStringLiteral("AAAA")); // the file kind reports an unchanged value too
    EXPECT_EQ(delegate.notices, 2);

    // Each step starts from the application the previous one left, so the rows cannot be reordered
    // freely.
    struct Step
    {
        const char *name;
        std::optional<Application> application;
        bool reported;
    };
    // Applications are compared by reference, not by path: passing editor twice is silent, but a
    // second fromPath() on the same entry file is reported.
    const Step steps[] = {
        {"none to none", std::nullopt, false},
        {"none to the viewer", editor, true},
        {"the very same reference again", editor, false},
        {"the viewer again, another reference", Application::fromPath(viewer), true},
        {"the viewer to none", std::nullopt, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The bookmark calls have already brought the count to 2, so each step is measured as a
        // difference.
        const int before = delegate.notices;
        kind.setApplication(step.application);
        EXPECT_EQ(delegate.notices - before, step.reported ? 1 : 0);
        EXPECT_EQ(kind.usesDefaultApplication(), !step.application);
    }
}

TEST_F(FileKindTest, TheOpeningApplicationIsTheChosenOneElseTheDesktopsDefault)
{
    const QString file = makeFile(at(QStringLiteral("Report.pdf")));
    FileActionType kind;
    // Without a file there is no type to look up a default for, so both are empty.
    EXPECT_FALSE(kind.defaultApplication());
    EXPECT_FALSE(kind.openingApplication());
    kind.setPath(file);
    ASSERT_TRUE(kind.defaultApplication());
    EXPECT_EQ(kind.defaultApplication()->path(), viewer);
    EXPECT_EQ(kind.openingApplication()->path(), viewer);

    // This entry also opens PDF documents but is not made the default, so the viewer stays the
    // desktop's choice and only setApplication() can bring this one up.
    const QString other = writeRecordingEntry(QStringLiteral("quillary-other.desktop"), QStringLiteral("Other"),
        QStringLiteral("%F"), {u"application/pdf"_s});
    kind.setApplication(Application::fromPath(other));
    EXPECT_EQ(kind.openingApplication()->path(), other);
    EXPECT_EQ(kind.jsonObject().value(QLatin1String("application")).toObject(),
        QJsonObject({{QStringLiteral("path"), other}}));

    // The callback has to run before loadFallbackImage() returns: the next line reads the result
    // without waiting, and the lambda writes to a local variable.
    std::optional<QImage> fallback;
    kind.loadFallbackImage(true, QSizeF(32, 32), [&](std::optional<QImage> image) { fallback = image; });
    ASSERT_TRUE(fallback);
    EXPECT_EQ(*fallback, kind.image());
    EXPECT_FALSE(kind.image().isNull());
}

TEST_F(FileKindTest, ACopyKeepsTheBookmarkAndACopyOfTheApplicationButNotTheLastPath)
{
    const QString file = makeFile(at(QStringLiteral("a.txt")));
    FileActionType kind;
    kind.setPath(file);
    kind.setApplication(Application::fromPath(viewer));
    // Attached after the setters, so the count starts at zero and covers only the copying and the
    // reads that follow.
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);

    const auto copied = std::dynamic_pointer_cast<FileActionType>(kind.copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->pathBookmark(), kind.pathBookmark());
    // Must be checked before copied->path() is called, since that read can fill in the last path.
    EXPECT_FALSE(copied->lastAvailablePath());
    ASSERT_TRUE(copied->application());
    EXPECT_EQ(copied->application()->path(), viewer);
    EXPECT_FALSE(copied->delegate());
    EXPECT_FALSE(copied->action());
    EXPECT_EQ(copied->path(), file); // found through the bookmark
    EXPECT_EQ(delegate.notices, 0);

    // The copy of an application that is gone is none.
    QFile::remove(viewer);
    const auto orphan = std::dynamic_pointer_cast<FileActionType>(kind.copy());
    EXPECT_FALSE(orphan->application());
}

TEST_F(FileKindTest, WhichUrlsAndMimeDataMakeFileKinds)
{
    // The upper-case extension still has to be recognised as image/jpeg, the type the viewer is
    // the default for.
    const QString photo = makeFile(at(QStringLiteral("Photo.JPG")));
    const QString makefile = makeFile(at(QStringLiteral("Makefile")));
    // Binary data of no known type: nothing opens it.
    const QString unknown = at(QStringLiteral("data.quillaryunknown"));
    {
        QFile binary(unknown);
        binary.open(QIODevice::WriteOnly);
        // The length 5 is passed because the data begins with a zero byte, at which a plain C
        // string would end. Repeated 64 times it gives 320 bytes; readable text here could be
        // taken for text/plain, which the viewer opens.
        binary.write(QByteArray("\x00\x01\x02\xff\xfe", 5).repeated(64));
    }
    const QString package = makePackage(at(QStringLiteral("Slides.bundle")));
    const QString folder = at(QStringLiteral("Plain folder"));
    QDir().mkpath(folder);
    // The two flags differ because the MIME data test is stricter: the Makefile row is openable as
    // a URL, yet a drag of the same URL is not compatible.
    struct Case
    {
        const char *name;
        QUrl url;
        bool asUrl;
        bool fromMimeData;
    };
    const Case cases[] = {
        {"a photo with a default application", QUrl::fromLocalFile(photo), true, true},
        {"a file without an extension", QUrl::fromLocalFile(makefile), true, false},
        {"a file no application opens", QUrl::fromLocalFile(unknown), false, false},
        {"a document package", QUrl::fromLocalFile(package), true, true},
        {"a plain folder", QUrl::fromLocalFile(folder), false, false},
        {"nothing there", QUrl::fromLocalFile(at(QStringLiteral("gone.pdf"))), false, false},
        {"a web address", QUrl(QStringLiteral("https://example.org/Photo.JPG")), false, false},
        {"a custom URL", QUrl(QStringLiteral("myapp:") + photo), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileActionType::isOpenableFileURL(c.url), c.asUrl);
        EXPECT_EQ(FileActionType::actionTypeClass()->acceptsDroppedFile(c.url), c.asUrl);
        EXPECT_EQ(FileActionType::actionTypeClass()->isCompatibleWith(*uriList({c.url})), c.fromMimeData);
        EXPECT_EQ(bool(KindClass<FileActionType>::fromURL(c.url)), c.asUrl);
    }
    // The photo's path as plain text is refused, although its file URL is accepted above.
    EXPECT_FALSE(FileActionType::actionTypeClass()->isCompatibleWith(*plainText(photo)));
}

TEST_F(FileKindTest, ApplicationBundlesAreRefusedByTheBuildersOfSeveralCandidates)
{
    const QString bundle = makePackage(at(QStringLiteral("Editor.app")));
    const auto mimeData = uriList({QUrl::fromLocalFile(bundle)});
    EXPECT_TRUE(FileActionType::actionTypeClass()->isCompatibleWith(*mimeData));
    EXPECT_FALSE(KindClass<FileActionType>::fromMimeData(*mimeData, MimeDataUse::resourcePerKind));
    // A package alone is no reason for refusal: "Slides.bundle" passes this builder in the test
    // above, "Editor.app" does not. Note that fromURL() tests its URL, while fromUrl(), used at
    // the end, does not.
    EXPECT_FALSE(KindClass<FileActionType>::fromURL(QUrl::fromLocalFile(bundle)));
    const auto single = KindClass<FileActionType>::fromMimeData(*mimeData, MimeDataUse::oneResource);
    ASSERT_TRUE(single);
    // Built with a bookmark only; the first reading of the path fills in the last path.
    EXPECT_FALSE(single->lastAvailablePath());
    EXPECT_EQ(single->path(), bundle);
    EXPECT_EQ(single->lastAvailablePath(), bundle);
    EXPECT_FALSE(KindClass<FileActionType>::fromMimeData(QMimeData(), MimeDataUse::oneResource));
    // Dropped several at a time, a URL makes a kind without any test.
    EXPECT_TRUE(FileActionType::fromUrl(QUrl::fromLocalFile(at(QStringLiteral("whatever.txt")))));
}

TEST_F(FileKindTest, TitlesAreTheFileNameWithoutItsExtension)
{
    // Only the last extension is dropped, so "Notes.final.md" becomes "Notes.final".
    const QString notes = makeFile(at(QStringLiteral("Notes.final.md")));
    EXPECT_EQ(
        FileActionType::actionTypeClass()->titleForURL(QUrl::fromLocalFile(notes)), QStringLiteral("Notes.final"));
    EXPECT_EQ(
        FileActionType::actionTypeClass()->titleForURL(QUrl::fromLocalFile(QStringLiteral("/tmp/Report.final.pdf"))),
        QStringLiteral("Report.final"));
    EXPECT_EQ(FileActionType::actionTypeClass()->titleFor(*uriList({QUrl::fromLocalFile(notes)})),
        QStringLiteral("Notes.final"));
    // Without a URL there is no name to take, so the kind's own title is used.
    EXPECT_EQ(FileActionType::actionTypeClass()->titleFor(QMimeData()), QStringLiteral("File"));
}

TEST_F(FileKindTest, DraggingOutWritesTheFileUrlAndThePath)
{
    const QString file = makeFile(at(QStringLiteral("a b.txt")));
    FileActionType kind;
    // A kind without a target returns false and must leave the data untouched.
    QMimeData nothing;
    EXPECT_FALSE(kind.writeToMimeData(nothing));
    EXPECT_TRUE(nothing.formats().isEmpty());

    kind.setPath(file);
    QMimeData drag;
    // A format set beforehand shows that writing adds to the data instead of clearing it.
    drag.setData(QStringLiteral("application/x-other"), "kept");
    ASSERT_TRUE(kind.writeToMimeData(drag));
    EXPECT_EQ(drag.urls(), QList<QUrl> {QUrl::fromLocalFile(file)});
    EXPECT_EQ(drag.text(), file);
    EXPECT_EQ(drag.data(QStringLiteral("application/x-other")), QByteArray("kept"));
}
