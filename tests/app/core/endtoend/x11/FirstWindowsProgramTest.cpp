#include "platform/UserDefaults.h"
#include "platform/WindowList.h"
#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkspaceNoticeListener.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>

#include <csignal>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace x11_desktop;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

// The program on a private X server under openbox, as a user meets it.
class FirstWindowsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = x11_desktop::missingDesktopTools(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        prepareDesktop();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("../fixtures/workspaces.json")));
        ASSERT_TRUE(startWindowManager(windowManager));
    }
    void TearDown() override
    {
        stop(program);
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
        program.setProcessEnvironment(environment);
        QObject::connect(&program, &QProcess::readyReadStandardError, &program,
            [this] { errorOutput += QString::fromUtf8(program.readAllStandardError()); });
        program.start(programPath(), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // The program's top-most window, when its title holds the text.
    bool inFront(const QString &title) const
    {
        const QList<platform::WindowList::Window> own = windowsOf(program.processId());
        return !own.isEmpty() && property(own.first().windowNumber, QStringLiteral("_NET_WM_NAME")).contains(title);
    }

    QProcess windowManager;
    QProcess program;
    QString errorOutput;
};

// The first start after an update: the search window opens as always, and the release notes
// come up in front of it, with the keyboard, a title bar without buttons and their symbols.
TEST_F(FirstWindowsProgramTest, AfterAnUpdateWhatsNewComesUpInFrontOfTheSearchWindow)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("FirstInstalledVersion"), QStringLiteral("2.2"));
    ASSERT_TRUE(defaults.synchronize());
    start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return windowsOf(program.processId()).size() >= 2; }, testing_support::patience))
        << errorOutput.toStdString();
    // The stacking settles once the window manager has handed the keyboard on, after the
    // search window was brought to the front: nothing comes over the release notes then.
    const auto whatsNewInFront = [&] {
        const QList<platform::WindowList::Window> own = windowsOf(program.processId());
        return inFront(QStringLiteral("New in")) && activeWindow() == own.first().windowNumber;
    };
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return errorOutput.contains(QLatin1String("Showing the search window")); }, testing_support::patience));
    EXPECT_TRUE(testing_support::waitUntil(whatsNewInFront, 10s));
    testing_support::spinEventLoop(500ms);
    const QList<platform::WindowList::Window> own = windowsOf(program.processId());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(whatsNewInFront()) << property(own.first().windowNumber, QStringLiteral("_NET_WM_NAME")).toStdString();

    if (const QByteArray folder = qgetenv("QUILLARY_SCREENSHOTS"); !folder.isEmpty()) {
        const QString path = QString::fromLocal8Bit(folder) + QStringLiteral("/whats-new-after-update.png");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path)) << path.toStdString();
    }

    // _MOTIF_WM_HINTS: flags, functions, decorations. The decorations and the functions are
    // given (flags 0x3); only moving is allowed and only a border drawn: no title bar, whose
    // buttons some window managers draw whatever the functions say.
    const QString hints = property(own.first().windowNumber, QStringLiteral("_MOTIF_WM_HINTS"));
    const QStringList values = hints.mid(hints.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(','));
    ASSERT_GE(values.size(), 3) << hints.toStdString();
    const auto value = [&](int i) { return values.at(i).trimmed().toUInt(nullptr, 16); };
    EXPECT_EQ(value(0) & 0x3u, 0x3u) << hints.toStdString();
    EXPECT_EQ(value(1) & (0x1u | 0x8u | 0x10u | 0x20u), 0u) << "no minimise, maximise or close: " << hints.toStdString();
    EXPECT_EQ(value(2) & (0x1u | 0x8u | 0x10u | 0x20u | 0x40u), 0u) << "no title bar, menu or buttons: "
                                                                     << hints.toStdString();

    // Escape closes it; the search window is left.
    ASSERT_TRUE(typeIntoFocusedWindow(QStringLiteral("Escape"), QStringLiteral("_NET_WM_NAME"), QStringLiteral("New in")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return windowsOf(program.processId()).size() == 1; }, testing_support::patience));
}

// A first start for a request: the workspace starts only once the licence is accepted.
TEST_F(FirstWindowsProgramTest, AFirstStartForAWorkspaceStartsItOnceTheLicenceIsAccepted)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.removeValue(QStringLiteral("didAcceptLicense"));
    ASSERT_TRUE(defaults.synchronize());
    StartListener listener;
    start({QStringLiteral("quillary://start/") + morning});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return errorOutput.contains(QLatin1String("Showing the licence agreement")); }, testing_support::patience))
        << errorOutput.toStdString();
    ASSERT_TRUE(testing_support::waitUntil([&] { return inFront(QStringLiteral("License Agreement")); }, testing_support::patience));
    testing_support::spinEventLoop(300ms);
    EXPECT_TRUE(listener.identifiers.isEmpty()) << "started before the licence was accepted";

    // Return takes the default button, Accept.
    ASSERT_TRUE(typeIntoFocusedWindow(QStringLiteral("Return"), QStringLiteral("_NET_WM_NAME"), QStringLiteral("License Agreement")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !listener.identifiers.isEmpty(); }, testing_support::patience)) << errorOutput.toStdString();
    EXPECT_EQ(listener.identifiers, QStringList {morning});
    EXPECT_TRUE(testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-morning"))
                    .contains(QStringLiteral("quillarytest-morning://start")));
}

// No window refuses the program's quit: SIGTERM ends it, with exit status 0, whichever window
// is up (the settings window, which the tray opens: TrayProgramTest). It takes 0.1 to 0.7 s on
// a quiet machine; the bound here only tells a quit that waits for something (a refusing window,
// a time-out) from one that is slow because the machine is busy with other tests.
TEST_F(FirstWindowsProgramTest, ATerminationEndsTheProgramWhateverWindowIsUp)
{
    struct Case
    {
        const char *name;
        // Prepares the settings of the run; answers the program's arguments.
        std::function<QStringList(platform::UserDefaults &)> prepare;
        // The title of the window (_NET_WM_NAME), or empty for an alert.
        QString title;
    };
    const std::vector<Case> cases {
        {"licence agreement",
            [](platform::UserDefaults &defaults) {
                defaults.removeValue(QStringLiteral("didAcceptLicense"));
                return QStringList();
            },
            QStringLiteral("License Agreement")},
        {"tutorial",
            [](platform::UserDefaults &defaults) {
                defaults.removeValue(QStringLiteral("openStartUpWindow"));
                return QStringList();
            },
            QStringLiteral("Welcome to")},
        {"What's New",
            [](platform::UserDefaults &defaults) {
                defaults.setValue(QStringLiteral("FirstInstalledVersion"), QStringLiteral("2.2"));
                return QStringList();
            },
            QStringLiteral("New in")},
        {"Add Resource",
            [](platform::UserDefaults &) {
                return QStringList {QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2F")};
            },
            QStringLiteral("Add Resource")},
        {"an alert",
            [](platform::UserDefaults &) { return QStringList {QStringLiteral("quillary://show/no-such-workspace")}; },
            QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prepareDesktop();
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        const QStringList arguments = c.prepare(defaults);
        ASSERT_TRUE(defaults.synchronize());
        errorOutput.clear();
        start(arguments);
        // Up, in front or not: a quit may not wait for any window.
        const bool shown = testing_support::waitUntil(
            [&] {
                for (const platform::WindowList::Window &window : windowsOf(program.processId())) {
                    if (c.title.isEmpty()
                            ? property(window.windowNumber, QStringLiteral("_NET_WM_WINDOW_TYPE"))
                                  .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"))
                            : property(window.windowNumber, QStringLiteral("_NET_WM_NAME")).contains(c.title))
                        return true;
                }
                return false;
            },
            30s);
        if (!shown && !qgetenv("QUILLARY_SCREENSHOTS").isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromLocal8Bit(qgetenv("QUILLARY_SCREENSHOTS")) + QStringLiteral("/not-shown.png"));
        ASSERT_TRUE(shown) << errorOutput.toStdString();
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!program.waitForFinished(10000)) {
            // How much longer, to tell a slow quit from one that never ends.
            program.waitForFinished(20000);
            ADD_FAILURE() << "still running 10 s after SIGTERM; "
                          << (program.state() == QProcess::NotRunning
                                     ? "ended after " + std::to_string(sinceSignal.elapsed()) + " ms"
                                     : std::string("running after 30 s"))
                          << errorOutput.right(2000).toStdString();
        }
        stop(program);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
