/*
 * Checks how desktop entries are read, looked up and launched, using entries that the tests write
 * themselves. A test writes an entry, fetches it back through DesktopApplication by id, file,
 * content type or URL, then compares its parts or launches it. Launches are judged from outside:
 * the program of a recording entry leaves a record whose first line is its working directory and
 * whose further lines are its arguments. Isolation comes before any writing: the fixture does it
 * for its own tests, and the content type test at the end, which does not use the fixture, does it
 * itself.
 */
#include "platform/DesktopApplication.h"

#include "platform/ContentTypes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support::desktop;
using platform::DesktopApplication;

namespace {

// Isolation runs before each test body, so root(), dataHome() and applicationsFolder() are first
// used after it.
class DesktopApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { isolate(); }
};

// Keeps the order of the list, which the check for the default coming first relies on.
QStringList ids(const QList<DesktopApplication> &applications)
{
    QStringList result;
    for (const auto &application : applications)
        result << application.id();
    return result;
}

} // namespace

TEST_F(DesktopApplicationTest, ReadsAnEntryByIdAndByFile)
{
    // The Exec line holds a program, an option and a field code, so the check of executable()
    // shows that only the first word is returned. Types and categories have two items each, to
    // show that the lists are split and keep their order.
    const QString path = writeEntry({QStringLiteral("quillary-test-viewer.desktop"), QStringLiteral("Test Viewer"),
        QStringLiteral("true --open %F"), {QStringLiteral("image/png"), QStringLiteral("text/plain")},
        {QStringLiteral("Graphics"), QStringLiteral("Viewer")}, QStringLiteral("viewer-icon"), {}});

    const auto byId = DesktopApplication::fromId(QStringLiteral("quillary-test-viewer.desktop"));
    // The lookup may give nothing, so this has to stop the test before the result is dereferenced.
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->id(), QStringLiteral("quillary-test-viewer.desktop"));
    EXPECT_EQ(byId->filePath(), path);
    EXPECT_EQ(byId->name(), QStringLiteral("Test Viewer"));
    EXPECT_EQ(byId->iconName(), QStringLiteral("viewer-icon"));
    EXPECT_EQ(byId->executable(), QStringLiteral("true"));
    EXPECT_EQ(byId->supportedTypes(), (QStringList {QStringLiteral("image/png"), QStringLiteral("text/plain")}));
    EXPECT_EQ(byId->categories(), (QStringList {QStringLiteral("Graphics"), QStringLiteral("Viewer")}));
    // The %F in the Exec line is what declares that the program takes files.
    EXPECT_TRUE(byId->supportsFiles());

    // Reading by path must lead to the same id, because the file lies directly in the applications
    // folder.
    const auto byFile = DesktopApplication::fromFile(path);
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->id(), QStringLiteral("quillary-test-viewer.desktop"));
    EXPECT_EQ(byFile->name(), QStringLiteral("Test Viewer"));
}

TEST_F(DesktopApplicationTest, AnEntryInASubfolderHasTheFreedesktopIdAndOneOutsideHasNone)
{
    // Opening a file for writing does not create its folder, so the subfolder has to exist first.
    QDir().mkpath(applicationsFolder() + QStringLiteral("/kde"));
    QFile nested(applicationsFolder() + QStringLiteral("/kde/quillary-nested.desktop"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.write("[Desktop Entry]\nType=Application\nName=Nested\nExec=true\n");
    // Closing writes out what QFile still buffers; the entry is read from disk right after.
    nested.close();
    const auto inside = DesktopApplication::fromFile(nested.fileName());
    ASSERT_TRUE(inside);
    // The path below the applications folder becomes the id with each slash turned into a dash:
    // kde/quillary-nested.desktop gives kde-quillary-nested.desktop.
    EXPECT_EQ(inside->id(), QStringLiteral("kde-quillary-nested.desktop"));

    // A folder whose name merely begins like the applications folder does not hold it.
    const QString lookalike = dataHome() + QStringLiteral("/applications-other");
    QDir().mkpath(lookalike);
    // The same bytes in another place, so the location alone can account for the different id.
    QFile::copy(nested.fileName(), lookalike + QStringLiteral("/outside.desktop"));
    const auto outside = DesktopApplication::fromFile(lookalike + QStringLiteral("/outside.desktop"));
    ASSERT_TRUE(outside);
    // Having no id does not make an entry unreadable: it still loads and has its name, and the id
    // is empty.
    EXPECT_TRUE(outside->id().isEmpty());
    EXPECT_EQ(outside->name(), QStringLiteral("Nested"));
}

TEST_F(DesktopApplicationTest, WhatIsNoEntryGivesNone)
{
    QFile notAnEntry(root() + QStringLiteral("/broken.desktop"));
    ASSERT_TRUE(notAnEntry.open(QIODevice::WriteOnly));
    // A key file needs a group header before anything else, so this line alone cannot be parsed.
    notAnEntry.write("this is no key file\n");
    notAnEntry.close();

    EXPECT_FALSE(DesktopApplication::fromFile(notAnEntry.fileName()));
    EXPECT_FALSE(DesktopApplication::fromFile(root() + QStringLiteral("/missing.desktop")));
    // A folder exists but cannot be read as an entry, which is a different case from the missing
    // file above.
    EXPECT_FALSE(DesktopApplication::fromFile(root()));
    EXPECT_FALSE(DesktopApplication::fromId(QStringLiteral("quillary-missing.desktop")));
    EXPECT_FALSE(DesktopApplication::fromId(QString()));
    EXPECT_FALSE(DesktopApplication::defaultForUriScheme(QStringLiteral("quillary-unhandled")));
    EXPECT_FALSE(DesktopApplication::defaultForContentType(QStringLiteral("application/x-quillary-unhandled")));
    // The lookup of all applications reports "none" as an empty list, unlike the single lookups,
    // which give no value.
    EXPECT_TRUE(DesktopApplication::allForContentType(QStringLiteral("application/x-quillary-unhandled")).isEmpty());
}

// The defaults come from mimeapps.list as the freedesktop rules read it, so they agree with
// the desktop's own command-line tool.
TEST_F(DesktopApplicationTest, DefaultsAgreeWithXdgMime)
{
    // Two applications claim text/plain, so the type alone does not settle which is the default;
    // the list written below has to.
    writeRecordingEntry(QStringLiteral("quillary-test-editor.desktop"), QStringLiteral("Editor"), QStringLiteral("%F"),
        {QStringLiteral("text/plain")});
    writeRecordingEntry(QStringLiteral("quillary-test-notes.desktop"), QStringLiteral("Notes"), QStringLiteral("%F"),
        {QStringLiteral("text/plain")});
    writeRecordingEntry(QStringLiteral("quillary-test-files.desktop"), QStringLiteral("Files"), QStringLiteral("%U"),
        {QStringLiteral("inode/directory")});
    // A URL scheme is handled as a content type of its own, x-scheme-handler/ followed by the
    // scheme.
    writeRecordingEntry(QStringLiteral("quillary-test-handler.desktop"), QStringLiteral("Handler"),
        QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/quillarytest")});
    writeDefaults({{QStringLiteral("text/plain"), QStringLiteral("quillary-test-notes.desktop")},
        {QStringLiteral("inode/directory"), QStringLiteral("quillary-test-files.desktop")},
        {QStringLiteral("x-scheme-handler/quillarytest"), QStringLiteral("quillary-test-handler.desktop")}});

    for (const QString &type : {QStringLiteral("text/plain"), QStringLiteral("inode/directory"),
             QStringLiteral("x-scheme-handler/quillarytest"), QStringLiteral("application/x-quillary-unhandled")}) {
        SCOPED_TRACE(type.toStdString());
        const auto ours = DesktopApplication::defaultForContentType(type);
        // The last type has no handler. A missing default is turned into an empty id here, so it
        // can be compared with the tool's answer like the others.
        EXPECT_EQ(ours ? ours->id() : QString(), xdgMimeDefault(type));
    }
    // Schemes ignore case: QuillaryTest must find the entry registered for quillarytest.
    const auto scheme = DesktopApplication::defaultForUriScheme(QStringLiteral("QuillaryTest"));
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->id(), QStringLiteral("quillary-test-handler.desktop"));

    const auto forUrl = DesktopApplication::defaultForUrl(QUrl(QStringLiteral("quillarytest://open/item")));
    ASSERT_TRUE(forUrl);
    EXPECT_EQ(forUrl->id(), QStringLiteral("quillary-test-handler.desktop"));
    // For a local file the type of what it points to decides, not the file scheme: root() is a
    // folder, so the inode/directory default is found.
    const auto forFolder = DesktopApplication::defaultForUrl(QUrl::fromLocalFile(root()));
    ASSERT_TRUE(forFolder);
    EXPECT_EQ(forFolder->id(), QStringLiteral("quillary-test-files.desktop"));

    // Every application for the type, the default first.
    const QStringList all = ids(DesktopApplication::allForContentType(QStringLiteral("text/plain")));
    // Stops the test on a wrong count, so that first() below is not called on an empty list.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.first(), QStringLiteral("quillary-test-notes.desktop"));
    EXPECT_TRUE(all.contains(QStringLiteral("quillary-test-editor.desktop")));
}

TEST_F(DesktopApplicationTest, LaunchPassesFilesAndUrlsAsSingleArguments)
{
    // The two field codes differ in what the program receives: %F passes local paths, %U passes
    // URLs. No content types are needed, as both entries are fetched by id.
    writeRecordingEntry(QStringLiteral("quillary-files.desktop"), QStringLiteral("Files"), QStringLiteral("%F"));
    writeRecordingEntry(QStringLiteral("quillary-urls.desktop"), QStringLiteral("Urls"), QStringLiteral("%U"));
    // Names a shell would act on reach the program untouched.
    const QString awkward = root() + QStringLiteral("/a file; $(touch pwned) 'q'.txt");
    // Only creates the file, empty; the temporary QFile closes it at the end of the statement.
    QFile(awkward).open(QIODevice::WriteOnly);
    const QUrl custom(QStringLiteral("quillarytest://x/?q=a b&r=`id`"));

    const auto files = DesktopApplication::fromId(QStringLiteral("quillary-files.desktop"));
    ASSERT_TRUE(files);
    const auto filesPid = files->launch({QUrl::fromLocalFile(awkward)});
    ASSERT_TRUE(filesPid) << filesPid.error().localizedDescription().toStdString();
    EXPECT_GT(*filesPid, 0);
    // A launch returns once the program is started, not when it is done, so the record has to be
    // waited for.
    const QStringList fileRecord = waitForRecord(QStringLiteral("quillary-files"));
    // The working directory and one argument. A name split at its spaces would give more lines.
    ASSERT_EQ(fileRecord.size(), 2);
    EXPECT_EQ(fileRecord.at(1), awkward);

    const auto urls = DesktopApplication::fromId(QStringLiteral("quillary-urls.desktop"));
    ASSERT_TRUE(urls);
    ASSERT_TRUE(urls->launch({custom}));
    const QStringList urlRecord = waitForRecord(QStringLiteral("quillary-urls"));
    ASSERT_EQ(urlRecord.size(), 2);
    // Compared as URLs, not as text, because the space in the query may arrive percent-encoded.
    EXPECT_EQ(QUrl(urlRecord.at(1)), custom);
    // This is the file that touch would have created here if a shell had expanded the name.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned")));
}

TEST_F(DesktopApplicationTest, LaunchStartsTheProgramInTheGivenWorkingDirectory)
{
    // Without a field code the program gets no arguments, so its record is the working directory
    // alone.
    writeRecordingEntry(QStringLiteral("quillary-terminal.desktop"), QStringLiteral("Terminal"), QString(), {},
        {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
    // The folder name has spaces in it, and QTemporaryDir replaces the XXXXXX with a unique
    // ending.
    QTemporaryDir folder(root() + QStringLiteral("/work folder XXXXXX"));
    const auto terminal = DesktopApplication::fromId(QStringLiteral("quillary-terminal.desktop"));
    ASSERT_TRUE(terminal);
    ASSERT_TRUE(terminal->launch({}, folder.path()));
    const QStringList record = waitForRecord(QStringLiteral("quillary-terminal"));
    ASSERT_EQ(record.size(), 1);
    // Both sides are made canonical, since the program may report the folder with symbolic links
    // resolved.
    EXPECT_EQ(QFileInfo(record.first()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());

    // The same application that just started must now fail, so the folder is the only cause.
    const auto missing = terminal->launch({}, root() + QStringLiteral("/no such folder"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), platform::LaunchError::NotFound);
}

TEST_F(DesktopApplicationTest, AFailedLaunchReportsGiosError)
{
    // The entry's own working directory does not exist, so GIO cannot start it.
    writeEntry({QStringLiteral("quillary-gone.desktop"), QStringLiteral("Gone"), writeRecorder(QStringLiteral("gone")),
        {}, {}, {}, QStringLiteral("Path=/nonexistent-quillary-folder\n")});
    // A bad Path does not stop the entry from loading; it only matters when the program is
    // started.
    const auto gone = DesktopApplication::fromId(QStringLiteral("quillary-gone.desktop"));
    ASSERT_TRUE(gone);
    const auto result = gone->launch();
    ASSERT_FALSE(result);
    // The domain and text are only required to be present, so the test does not depend on GIO's
    // wording.
    EXPECT_FALSE(result.error().domain().isEmpty());
    EXPECT_FALSE(result.error().localizedDescription().isEmpty());
}

TEST(ContentTypes, NamesAsTheDesktopDoes)
{
    testing_support::desktop::isolate();
    QFile text(root() + QStringLiteral("/note.txt"));
    text.open(QIODevice::WriteOnly);
    text.write("hello\n");
    text.close();

    struct Case
    {
        const char *name;
        QString type;
        QString expected;
    };
    // The types are worked out while this array is built, so note.txt has to be written and closed
    // before. The absent gone.png can only be judged by its name, and the upper-case HTTPS must
    // come out in lower case.
    const Case cases[] = {
        {"text file", platform::ContentTypes::forFile(text.fileName()), QStringLiteral("text/plain")},
        {"folder", platform::ContentTypes::forFile(root()), QStringLiteral("inode/directory")},
        {"absent file by its name", platform::ContentTypes::forFile(root() + QStringLiteral("/gone.png")),
            QStringLiteral("image/png")},
        {"web address", platform::ContentTypes::forUrl(QUrl(QStringLiteral("HTTPS://example.com"))),
            QStringLiteral("x-scheme-handler/https")},
        {"file URL", platform::ContentTypes::forUrl(QUrl::fromLocalFile(text.fileName())),
            QStringLiteral("text/plain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.type, c.expected) << c.name;
    // Inheritance goes from the special to the general: C source is also plain text, while a PNG
    // image is not.
    EXPECT_TRUE(platform::ContentTypes::inherits(QStringLiteral("text/x-csrc"), QStringLiteral("text/plain")));
    EXPECT_FALSE(platform::ContentTypes::inherits(QStringLiteral("image/png"), QStringLiteral("text/plain")));
}
