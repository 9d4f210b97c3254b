/*
 * Checks which desktop entries are chosen as terminal, file manager and browser on a Linux
 * desktop. The fixture writes desktop entries and MIME defaults into an isolated environment, and
 * the tests then change a setting or the x-terminal-emulator link and compare the path of the
 * chosen entry. Settings are read from the standard user defaults at the time of the question, so
 * one test can run through many values in turn. The last test uses no fixture and has no entries
 * at all.
 */
#include "app/resources/QuillaryDefaultAppManager.h"

#include "platform/UserDefaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testing_support::desktop;

namespace {

// Two terminals (the second is where x-terminal-emulator leads), a file manager, a second
// folder handler and a browser.
class QuillaryDefaultAppManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any writing, so that the entries, defaults and settings that follow belong
        // to this test alone.
        isolate();
        // Alpha comes before Beta both by file name and by order of writing. The tests rely on
        // Alpha being the first terminal.
        alpha = writeRecordingEntry(QStringLiteral("a-terminal.desktop"), QStringLiteral("Alpha Terminal"), QString(),
            {}, {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
        beta = writeRecordingEntry(QStringLiteral("b-terminal.desktop"), QStringLiteral("Beta Terminal"), QString(), {},
            {QStringLiteral("System"), QStringLiteral("TerminalEmulator")});
        files = writeRecordingEntry(QStringLiteral("quillary-files.desktop"), QStringLiteral("Files"),
            QStringLiteral("%U"), {QStringLiteral("inode/directory")});
        // Its path is not kept, because one test alone needs it and builds it from the
        // applications folder.
        writeRecordingEntry(QStringLiteral("quillary-folders.desktop"), QStringLiteral("Folders"), QStringLiteral("%U"),
            {QStringLiteral("inode/directory")});
        browser = writeRecordingEntry(QStringLiteral("quillary-browser.desktop"), QStringLiteral("Browser"),
            QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/https")});
        // Both file managers handle folders, so this default is what makes Files the desktop's
        // choice over Folders.
        writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("quillary-files.desktop")},
            {QStringLiteral("x-scheme-handler/https"), QStringLiteral("quillary-browser.desktop")}});
    }

    static void set(const QString &key, const QString &value)
    {
        platform::UserDefaults::standard().setValue(key, value);
    }

    // x-terminal-emulator, as Debian's alternatives make it: a link to a terminal's program.
    static void linkTerminalAlternative(const QString &program)
    {
        QFile::link(program, binFolder() + QStringLiteral("/x-terminal-emulator"));
    }

    // Turns a missing application into a visible text, so tables can expect it like a path and a
    // failure prints something readable.
    static QString pathOf(const std::optional<Application> &application)
    {
        return application ? application->path() : QStringLiteral("<none>");
    }

    // Full paths of the written entry files, which is what Application::path() is compared with.
    QString alpha;
    QString beta;
    QString files;
    QString browser;
};

} // namespace

TEST_F(QuillaryDefaultAppManagerTest, TheTerminalSettingNamesADesktopEntryOrAPath)
{
    // Leads to Beta and not to the first entry. A result of Beta therefore proves that the link
    // was followed, since the plain fallback would give Alpha.
    linkTerminalAlternative(binFolder() + QStringLiteral("/b-terminal"));
    struct Case
    {
        const char *name;
        QString setting;
        QString expected;
    };
    // Two known macOS paths count as no choice and give the desktop's terminal. Other values that
    // name no application give none instead of falling back, so a stale setting does not silently
    // start a different terminal.
    const Case cases[] = {
        {"no setting: the desktop's own", QString(), beta},
        {"desktop-file id", QStringLiteral("a-terminal.desktop"), alpha},
        {"path of an entry", beta, beta},
        {"the original platform's terminal", QStringLiteral("/Applications/Utilities/Terminal.app"), beta},
        {"the original platform's system terminal", QStringLiteral("/System/Applications/Utilities/Terminal.app"),
            beta},
        {"another missing path", QStringLiteral("/Applications/iTerm.app"), QStringLiteral("<none>")},
        {"unknown desktop-file id", QStringLiteral("gone-terminal.desktop"), QStringLiteral("<none>")},
        {"an existing path that is no application", root(), QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        set(QuillaryDefaultAppManager::terminalSettingKey(), c.setting);
        // The setting is read anew on each call; the value from the previous row is simply
        // overwritten.
        EXPECT_EQ(pathOf(QuillaryDefaultAppManager::defaultTerminal()), c.expected) << c.name;
    }
}

TEST_F(QuillaryDefaultAppManagerTest, WithoutTheAlternativeTheFirstTerminalEntryIsTheDesktopsTerminal)
{
    // x-terminal-emulator leads to a program that no entry starts.
    linkTerminalAlternative(writeRecorder(QStringLiteral("unlisted-terminal")));
    // The link exists but matches no entry, so the first terminal in the list is taken.
    EXPECT_EQ(pathOf(QuillaryDefaultAppManager::desktopTerminal()), alpha);
    // Files, Folders and Browser are left out, as they lack the TerminalEmulator category.
    EXPECT_EQ(QuillaryDefaultAppManager::terminalApplications().size(), 2);
    EXPECT_EQ(QuillaryDefaultAppManager::terminalApplications().value(0).path(), alpha);
    EXPECT_EQ(QuillaryDefaultAppManager::terminalApplications().value(1).path(), beta);
}

TEST_F(QuillaryDefaultAppManagerTest, TheFileManagerSettingNamesADesktopEntryOrTheFolderHandler)
{
    struct Case
    {
        const char *name;
        QString setting;
        QString expected;
    };
    // The Finder's identifier stands for the folder handler, here Files. Another identifier gives
    // none, in the same way as an unknown desktop-file id.
    const Case cases[] = {
        {"no setting: the desktop's own", QString(), files},
        {"the original platform's file manager", QStringLiteral("com.apple.finder"), files},
        {"desktop-file id", QStringLiteral("quillary-folders.desktop"),
            applicationsFolder() + QStringLiteral("/quillary-folders.desktop")},
        {"unknown desktop-file id", QStringLiteral("gone.desktop"), QStringLiteral("<none>")},
        {"another bundle identifier", QStringLiteral("com.example.Files"), QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        set(QuillaryDefaultAppManager::fileManagerSettingKey(), c.setting);
        EXPECT_EQ(pathOf(QuillaryDefaultAppManager::defaultFileManager()), c.expected) << c.name;
    }
    // Compares file names because the MIME default is a desktop-file id, not a path.
    EXPECT_EQ(QFileInfo(files).fileName(), xdgMimeDefault(QStringLiteral("inode/directory")));
}

TEST_F(QuillaryDefaultAppManagerTest, TheBrowserOpensSecureWebAddresses)
{
    EXPECT_EQ(pathOf(QuillaryDefaultAppManager::defaultBrowser()), browser);
    EXPECT_EQ(QFileInfo(browser).fileName(), xdgMimeDefault(QStringLiteral("x-scheme-handler/https")));
    // The browser is found through the handler for https, so the probe address must have that
    // scheme.
    EXPECT_EQ(QuillaryDefaultAppManager::browserProbeUrl().scheme(), QStringLiteral("https"));
}

TEST(QuillaryDefaultAppManagerWithoutApplications, AnswersNone)
{
    // Called directly because this test has no fixture, and so no entries are written.
    isolate();
    // With entries present, these two values mean the desktop's own choice. Here they must still
    // give none, as there is nothing to choose from.
    platform::UserDefaults::standard().setValue(
        QuillaryDefaultAppManager::terminalSettingKey(), QStringLiteral("/Applications/Utilities/Terminal.app"));
    platform::UserDefaults::standard().setValue(
        QuillaryDefaultAppManager::fileManagerSettingKey(), QStringLiteral("com.apple.finder"));
    // x-terminal-emulator may exist on the machine, but no desktop entry is there for it.
    EXPECT_FALSE(QuillaryDefaultAppManager::defaultTerminal());
    EXPECT_FALSE(QuillaryDefaultAppManager::defaultFileManager());
    EXPECT_FALSE(QuillaryDefaultAppManager::defaultBrowser());
    EXPECT_TRUE(QuillaryDefaultAppManager::terminalApplications().isEmpty());
}
