/*
 * Checks the kind that opens a folder in a terminal: which URLs it accepts, how it titles them,
 * which changes its delegate hears of, and where it finds the terminal. A shared fixture calls
 * isolate(), writes one terminal desktop entry and hands out paths below a temporary folder. The
 * tests drive the kind through its class object, through the KindClass wrapper, or through a
 * directly constructed object. The terminal setting lives in the shared user defaults and not in
 * the kind, so changing it affects a kind that already exists.
 */
#include "KindTestSupport.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support::desktop;

namespace {

class TerminalKindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        // The last test relies on the TerminalEmulator category: with no terminal setting stored,
        // it expects the kind to find this entry as the desktop's terminal.
        terminal = writeRecordingEntry(QStringLiteral("quillary-terminal.desktop"), QStringLiteral("Fake Terminal"),
            QString(), {}, {u"System"_s, u"TerminalEmulator"_s});
    }

    static void setTerminalSetting(const QString &value)
    {
        platform::UserDefaults::standard().setValue(QuillaryDefaultAppManager::terminalSettingKey(), value);
    }

    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }
    // Creates the folder together with its missing parents, so the returned path can be used at
    // once where a real directory is needed.
    QString folder(const QString &relative) const
    {
        QDir().mkpath(at(relative));
        return at(relative);
    }

    // Deleted with its contents when the fixture object is destroyed. GoogleTest builds a new
    // fixture object per test, so folders made by one test do not reach the next.
    QTemporaryDir root;
    QString terminal;
};

} // namespace

TEST_F(TerminalKindTest, WhichUrlsAndMimeDataMakeTerminalKinds)
{
    const QString projects = folder(QStringLiteral("Projects"));
    const QString bundle = makePackage(at(QStringLiteral("Editor.app")));
    const QString file = makeFile(at(QStringLiteral("notes.txt")));
    struct Case
    {
        const char *name;
        QUrl url;
        bool accepted;
    };
    // The last case puts the path of a real folder behind another scheme: a matching path is not
    // enough, the URL must also be a local one. The missing path shows that the disk is consulted
    // as well.
    const Case cases[] = {
        {"a plain folder", QUrl::fromLocalFile(projects), true},
        {"a plain folder with a trailing slash", QUrl::fromLocalFile(projects + QLatin1Char('/')), true},
        {"an application bundle", QUrl::fromLocalFile(bundle), false},
        {"a file", QUrl::fromLocalFile(file), false},
        {"nothing there", QUrl::fromLocalFile(at(QStringLiteral("gone"))), false},
        {"a web address", QUrl(QStringLiteral("https://example.org/")), false},
        {"a custom URL with a folder's path", QUrl(QStringLiteral("myapp://x") + projects), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The MIME data check and the URL builder must give the same answer, so one expected value
        // serves both.
        EXPECT_EQ(TerminalDirectoryActionType::actionTypeClass()->isCompatibleWith(*uriList({c.url})), c.accepted);
        EXPECT_EQ(bool(KindClass<TerminalDirectoryActionType>::fromURL(c.url)), c.accepted);
    }
    const auto built = KindClass<TerminalDirectoryActionType>::fromMimeData(
        *uriList({QUrl::fromLocalFile(projects)}), MimeDataUse::resourcePerKind);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->path(), projects);
    // Even with oneResource, empty MIME data builds no terminal kind, unlike the website kind,
    // which then comes back without an address.
    EXPECT_FALSE(KindClass<TerminalDirectoryActionType>::fromMimeData(QMimeData(), MimeDataUse::oneResource));
}

TEST_F(TerminalKindTest, TitlesNameTheFolderAndTheTerminalInEveryLanguage)
{
    // The test creates none of these folders, so the titles have to come from the URL text: the
    // last path component and a suffix. A trailing slash is ignored, so "/tmp/Projects/" still
    // gives "Projects".
    EXPECT_EQ(TerminalDirectoryActionType::title(QUrl::fromLocalFile(QStringLiteral("/tmp/Projects"))),
        QStringLiteral("Projects (Terminal)"));
    EXPECT_EQ(TerminalDirectoryActionType::actionTypeClass()->titleForURL(
                  QUrl::fromLocalFile(QStringLiteral("/tmp/Projects/"))),
        QStringLiteral("Projects (Terminal)"));
    EXPECT_EQ(TerminalDirectoryActionType::actionTypeClass()->titleFor(
                  *uriList({QUrl::fromLocalFile(QStringLiteral("/srv/www"))})),
        QStringLiteral("www (Terminal)"));
    EXPECT_EQ(TerminalDirectoryActionType::actionTypeClass()->titleFor(QMimeData()), QStringLiteral("Terminal"));
    EXPECT_EQ(TerminalDirectoryActionType::actionTypeClass()->name(), QStringLiteral("Terminal"));
}

TEST_F(TerminalKindTest, OnlyAChangedBookmarkIsReportedAndTheLastPathIsSilent)
{
    const QString projects = folder(QStringLiteral("Projects"));
    TerminalDirectoryActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    kind.setPath(projects);
    // setPath() turns the path into a bookmark, and it is the changed bookmark that counts as the
    // one notice.
    EXPECT_EQ(delegate.notices, 1);
    kind.setPathBookmark(kind.pathBookmark());
    EXPECT_EQ(delegate.notices, 1);
    kind.setPath(projects); // the same folder makes the same bookmark
    EXPECT_EQ(delegate.notices, 1);
    kind.setLastAvailablePath(QStringLiteral("/elsewhere"));
    EXPECT_EQ(delegate.notices, 1);
    kind.setPathBookmark(std::nullopt);
    EXPECT_EQ(delegate.notices, 2);
    // With the bookmark gone, path() falls back to the last available path, which had been stored
    // silently while the bookmark still decided.
    EXPECT_EQ(kind.path(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(kind.unavailableMessage(), QStringLiteral("Folder is not available.\n/elsewhere"));

    const auto copied = std::dynamic_pointer_cast<TerminalDirectoryActionType>(kind.copy());
    ASSERT_TRUE(copied);
    // At this point the source has a last path but no bookmark. The copy has neither, so the last
    // path is not carried over.
    EXPECT_FALSE(copied->lastAvailablePath());
    EXPECT_FALSE(copied->pathBookmark());
    EXPECT_EQ(copied->previewItemURL(), QUrl());
    EXPECT_EQ(kind.previewItemURL(), QUrl());
}

TEST_F(TerminalKindTest, TheTerminalComesFromTheSettingsAtEveryUse)
{
    const QString projects = folder(QStringLiteral("Projects"));
    TerminalDirectoryActionType kind;
    kind.setPath(projects);
    std::optional<QImage> fallback;
    // Clears the earlier result first, so an image left from the previous call cannot pass for a
    // new one. The checks directly after each use need the callback to run before
    // loadFallbackImage() returns.
    const auto loadFallback = [&] {
        fallback.reset();
        kind.loadFallbackImage(false, QSizeF(16, 16), [&](std::optional<QImage> image) { fallback = image; });
    };

    // No setting: the desktop's own terminal (its one TerminalEmulator entry here).
    ASSERT_TRUE(kind.openingApplication());
    EXPECT_EQ(kind.openingApplication()->path(), terminal);

    setTerminalSetting(terminal);
    ASSERT_TRUE(kind.openingApplication());
    EXPECT_EQ(kind.openingApplication()->path(), terminal);
    EXPECT_EQ(kind.previewURL(), QUrl::fromLocalFile(terminal));
    loadFallback();
    ASSERT_TRUE(fallback);
    EXPECT_FALSE(fallback->isNull());
    EXPECT_NE(*fallback, kind.image()); // the terminal's icon

    // Without a folder there is nothing to preview.
    TerminalDirectoryActionType empty;
    // The setting still names the existing terminal here, so the missing folder alone is what
    // leaves the preview empty.
    EXPECT_FALSE(empty.previewURL());

    // A terminal that is not there: none, and the kind's own picture stands in.
    setTerminalSetting(QStringLiteral("/Applications/iTerm.app"));
    // No setter was called on this kind since the checks above; the changed setting alone changes
    // the answer.
    EXPECT_FALSE(kind.openingApplication());
    EXPECT_FALSE(kind.previewURL());
    loadFallback();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(*fallback, kind.image());
}
