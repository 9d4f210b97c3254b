/*
 * Kinds are opened for real through runAsHidden, and the programs they start record what they were
 * given. A test first writes the desktop entries it needs, then gives a kind its target, runs it
 * and reads the record, because an entry has to exist before the desktop is asked for it. A
 * successful start is reported twice, by the returned Result and later by the completion callback,
 * whereas a failed one gives an error and leaves the callback uncalled. The working directory and
 * the user defaults are state of the process, not of a single kind.
 */
#include "KindTestSupport.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support;
using namespace testing_support::desktop;

// Opening for real: the desktop entries of a private desktop record how they were started
// (working directory first, then each argument).
namespace {

// GoogleTest builds a new fixture object for each test, so each gets its own empty temporary
// folder, which QTemporaryDir removes when the fixture is destroyed.
class KindOpeningTest : public ::testing::Test
{
protected:
    // This runs before the test body, and so before any desktop entry is written or any setting is
    // changed.
    void SetUp() override { isolate(); }

    // Only joins the text: the file or folder still has to be made by the test. The relative part
    // must not start with a slash.
    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    // Runs the kind and waits for its completion.
    static void open(ActionType &kind, bool hidden = false)
    {
        bool ended = false;
        // An error in starting comes back at once in the Result, while the end is told through the
        // callback. The caller has to look at both.
        const Result<void> opened = kind.runAsHidden(hidden, [&ended] { ended = true; });
        ASSERT_TRUE(opened.has_value()) << opened.error().localizedDescription().toStdString();
        // The completion may come after runAsHidden has returned, so the flag is waited for
        // instead of being read once.
        EXPECT_TRUE(waitUntil([&ended] { return ended; }));
    }

    QTemporaryDir root;
};

// A local file reaches a program as its path or as its file URL, depending on its entry.
bool namesFile(const QString &argument, const QString &path)
{
    // For "shopping list.txt" the URL form ends in shopping%20list.txt. Without the full encoding
    // the space would stay and the comparison would miss.
    return argument == path || argument == QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

TEST_F(KindOpeningTest, AFileOpensWithTheDesktopsDefaultApplication)
{
    // The entry claims text/plain, the type of the .txt file made below, which is what makes it
    // the candidate for a file without a chosen application.
    DesktopEntryFixture viewer(QStringLiteral("quillary-viewer"), {QStringLiteral("text/plain")});
    const QString file = makeFile(at(QStringLiteral("shopping list.txt")));
    FileActionType kind;
    kind.setPath(file);
    open(kind);
    const QStringList arguments = viewer.waitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(namesFile(arguments.first(), file)) << arguments.first().toStdString();
}

TEST_F(KindOpeningTest, AFileOpensWithTheChosenApplication)
{
    DesktopEntryFixture viewer(QStringLiteral("quillary-viewer"), {QStringLiteral("text/plain")});
    // Both entries claim text/plain, so the type alone cannot decide between them. If the chosen
    // one runs and the viewer does not, the kind's own application has won.
    const QString chosen = writeRecordingEntry(
        QStringLiteral("quillary-chosen.desktop"), QStringLiteral("Chosen"), QStringLiteral("%F"), {u"text/plain"_s});
    const QString file = makeFile(at(QStringLiteral("notes.txt")));
    FileActionType kind;
    kind.setPath(file);
    kind.setApplication(Application::fromPath(chosen));
    open(kind, true);
    const QStringList record = waitForRecord(QStringLiteral("quillary-chosen"));
    // The record holds the working directory first and then the single argument, so the file is at
    // index 1. The entry uses %F, which stands for local paths, and so the plain path is compared
    // without namesFile.
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record.at(1), file);
    EXPECT_FALSE(viewer.hasRun());
}

TEST_F(KindOpeningTest, AMovedFileOpensWhereItIsNow)
{
    DesktopEntryFixture viewer(QStringLiteral("quillary-viewer"), {QStringLiteral("text/plain")});
    const QString file = makeFile(at(QStringLiteral("draft.txt")));
    FileActionType kind;
    kind.setPath(file);
    const QString renamed = at(QStringLiteral("final.txt"));
    // The rename has to come after setPath: the kind has seen the file under its old name, and at
    // opening time nothing is left at that path. Opening draft.txt by its stored path alone would
    // fail.
    ASSERT_TRUE(QFile::rename(file, renamed));
    open(kind);
    const QStringList arguments = viewer.waitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(namesFile(arguments.first(), renamed));
}

TEST_F(KindOpeningTest, ACustomUrlReachesTheHandlerOfItsScheme)
{
    // Desktops map a URL scheme to a program through the pseudo type x-scheme-handler/ followed by
    // the scheme.
    DesktopEntryFixture handler(QStringLiteral("quillary-handler"), {QStringLiteral("x-scheme-handler/quillarytest")});
    const auto kind
        = KindClass<CustomURLActionType>::fromJson(parseJson(R"({"url": "quillarytest://open?id=42&x=a%20b"})"));
    ASSERT_TRUE(kind.has_value());
    open(**kind);
    // The text must arrive as it was stored. Decoding %20 to a space on the way would change the
    // value of x for the handler.
    EXPECT_EQ(handler.waitForArguments(), QStringList {QStringLiteral("quillarytest://open?id=42&x=a%20b")});
}

TEST_F(KindOpeningTest, ATerminalStartsInTheFolder)
{
    // The empty third text gives the entry no field code, so this terminal takes no argument and
    // can learn the folder only from its working directory.
    const QString terminal = writeRecordingEntry(QStringLiteral("quillary-terminal.desktop"),
        QStringLiteral("Fake Terminal"), QString(), {}, {u"System"_s, u"TerminalEmulator"_s});
    // The setting holds the value returned by writeRecordingEntry here and the bare entry name in
    // the next test, so both spellings have to lead to the terminal.
    platform::UserDefaults::standard().setValue(QuillaryDefaultAppManager::terminalSettingKey(), terminal);
    QDir().mkpath(at(QStringLiteral("Projects/web site")));
    const QString folder = at(QStringLiteral("Projects/web site"));
    TerminalDirectoryActionType kind;
    kind.setPath(folder);
    open(kind);
    // The list has one element, the working directory. A folder passed as an argument as well
    // would make it two.
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-terminal")), QStringList {folder});
}

TEST_F(KindOpeningTest, ATerminalWhoseEntryTakesAFolderAlsoGetsItAsArgument)
{
    const QString terminal = writeRecordingEntry(QStringLiteral("quillary-terminal-f.desktop"),
        QStringLiteral("Fake Terminal"), QStringLiteral("%f"), {}, {u"System"_s, u"TerminalEmulator"_s});
    platform::UserDefaults::standard().setValue(
        QuillaryDefaultAppManager::terminalSettingKey(), QStringLiteral("quillary-terminal-f.desktop"));
    QDir().mkpath(at(QStringLiteral("src")));
    TerminalDirectoryActionType kind;
    kind.setPath(at(QStringLiteral("src")));
    open(kind);
    // The first element is the working directory and the second the argument put in for %f. The
    // folder is given in both ways, not in one instead of the other.
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-terminal-f")),
        QStringList({at(QStringLiteral("src")), at(QStringLiteral("src"))}));
}

TEST_F(KindOpeningTest, WithoutATerminalTheFolderGoesToTheFolderHandler)
{
    // No terminal entry is written and no terminal is set in this test, which leaves the entry for
    // inode/directory, the type of folders, to receive the target.
    DesktopEntryFixture files(QStringLiteral("quillary-files"), {QStringLiteral("inode/directory")});
    QDir().mkpath(at(QStringLiteral("Downloads")));
    TerminalDirectoryActionType kind;
    kind.setPath(at(QStringLiteral("Downloads")));
    open(kind);
    const QStringList arguments = files.waitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(namesFile(arguments.first(), at(QStringLiteral("Downloads"))));
}

TEST_F(KindOpeningTest, AKindWithoutATargetFailsAndOpensNothing)
{
    const ActionTypePointer kinds[] = {std::make_shared<FileActionType>(),
        std::make_shared<TerminalDirectoryActionType>(), std::make_shared<CustomURLActionType>()};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind->identifier().toStdString());
        bool ended = false;
        const Result<void> opened = kind->runAsHidden(false, [&ended] { ended = true; });
        ASSERT_FALSE(opened.has_value());
        EXPECT_TRUE(opened.error().is(OpenActionTypeError::couldNotRun));
        // The event loop runs for a while so that a completion queued by mistake has time to
        // arrive. Checking the flag straight away would pass even then.
        spinEventLoop(std::chrono::milliseconds(50));
        EXPECT_FALSE(ended);
    }
}

TEST_F(KindOpeningTest, ARelativeStoredPathIsAMissingTargetEvenWhenSuchAnItemIsAtHand)
{
    // The items exist relative to the working folder, which must not decide what opens.
    DesktopEntryFixture viewer(QStringLiteral("quillary-viewer"), {QStringLiteral("text/plain")});
    const QString working = QDir::currentPath();
    // From inside the temporary folder both "-rf.txt" and "docs" do resolve to existing items, so
    // a kind that tried the relative path would find something to open.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    makeFile(at(QStringLiteral("-rf.txt")));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("docs"))));
    // The rows cover a bare name, one with "./", a folder, and a folder with a trailing slash
    // whose bookmark is set too. The leading hyphen matters because a program could take such an
    // argument for an option.
    const char *const stored[] = {
        R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": "-rf.txt"})",
        R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": "./-rf.txt"})",
        R"({"identifier": "folder", "application": null, "pathBookmark": null, "lastAvailablePath": "docs"})",
        R"({"identifier": "folder", "application": null, "pathBookmark": "bm90IGFuIGFyY2hpdmU=", "lastAvailablePath": "docs/"})",
    };
    const ActionTypeStore store;
    for (const char *json : stored) {
        SCOPED_TRACE(json);
        const ActionTypePointer kind = store.actionType(parseJson(json));
        ASSERT_TRUE(kind);
        // What sends a resource to the missing-file alert rather than to opening.
        EXPECT_FALSE(kind->hasResource());
        const Result<void> opened = kind->runAsHidden(false, [] {});
        ASSERT_FALSE(opened.has_value());
        EXPECT_TRUE(opened.error().is(OpenActionTypeError::couldNotRun));
        // The stored text stays as written.
        EXPECT_EQ(kind->jsonObject(), parseJson(json));
    }
    // The working directory belongs to the whole process, and the temporary folder is about to be
    // removed, so later tests must not be left in it.
    QDir::setCurrent(working);

    // "~" stands for the home folder, and the stored text keeps it.
    const ActionTypePointer home = store.actionType(
        parseJson(R"({"identifier": "file", "application": null, "pathBookmark": null, "lastAvailablePath": "~/notes.txt"})"));
    ASSERT_TRUE(home);
    // The test does not create notes.txt, so having a resource depends on the path being absolute
    // once "~" is replaced, not on the file being there.
    EXPECT_TRUE(home->hasResource());
    EXPECT_EQ(std::static_pointer_cast<FileActionType>(home)->path(), QDir::homePath() + QStringLiteral("/notes.txt"));
    EXPECT_EQ(home->jsonObject().value(QLatin1String("lastAvailablePath")), QStringLiteral("~/notes.txt"));
}

TEST_F(KindOpeningTest, AStoredUrlTextThatDoesNotReadAsAUrlFailsToOpenWithItsText)
{
    for (const char *text : {"myapp://%E2%82%AC/x", "myapp://host:99999/x"}) {
        SCOPED_TRACE(text);
        const auto kind = KindClass<CustomURLActionType>::fromJson(
            QJsonObject {{QLatin1String("identifier"), QStringLiteral("custom_url")},
                {QLatin1String("url"), QString::fromLatin1(text)}});
        ASSERT_TRUE(kind.has_value());
        // The stored text counts as a target although url() is empty. That is why the error below
        // is cannotOpen and not couldNotRun, which is kept for kinds that have nothing to open.
        EXPECT_TRUE((*kind)->hasResource());
        EXPECT_FALSE((*kind)->url());
        bool ended = false;
        const Result<void> opened = (*kind)->runAsHidden(false, [&ended] { ended = true; });
        ASSERT_FALSE(opened.has_value());
        EXPECT_TRUE(opened.error().is(OpenActionTypeError::cannotOpen));
        // With no URL to show, the stored text in the message is what tells the user which value
        // is at fault.
        EXPECT_TRUE(opened.error().localizedDescription().contains(QString::fromLatin1(text)))
            << opened.error().localizedDescription().toStdString();
        spinEventLoop(std::chrono::milliseconds(50));
        EXPECT_FALSE(ended);
    }
}

TEST_F(KindOpeningTest, AUrlWithoutHandlerFailsWithTheDesktopsError)
{
    const auto kind = KindClass<CustomURLActionType>::fromURL(QUrl(QStringLiteral("nohandlerquillary://x")));
    const Result<void> opened = kind->runAsHidden(false, [] {});
    ASSERT_FALSE(opened.has_value());
    // The wording comes from the desktop and may vary, so only its presence is checked.
    EXPECT_FALSE(opened.error().localizedDescription().isEmpty());
}

TEST_F(KindOpeningTest, AResourceRunsThroughItsKind)
{
    DesktopEntryFixture handler(QStringLiteral("quillary-handler"), {QStringLiteral("x-scheme-handler/quillarytest")});
    auto action
        = std::make_shared<Action>(QStringLiteral("A-1"), QStringLiteral("Open"), Action::Launch::manually, false, true,
            KindClass<CustomURLActionType>::fromURL(QUrl(QStringLiteral("quillarytest://run"))), 0, std::nullopt);
    // The optional tells "not called yet" apart from "called with false", which a plain bool could
    // not do while waiting.
    std::optional<bool> succeeded;
    action->run(false, [&succeeded](bool ok) { succeeded = ok; });
    EXPECT_TRUE(waitUntil([&succeeded] { return succeeded.has_value(); }));
    EXPECT_EQ(succeeded, true);
    EXPECT_EQ(handler.waitForArguments(), QStringList {QStringLiteral("quillarytest://run")});
}
