#include "platform/DataFile.h"

#ifdef QUILLARY_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QDir>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "framework/foundation/DataPath.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const char *const xdgFolders[] = {"config", "data", "cache", "state"};

// Empties the folder; the entries named in `keep` stay, and so do their contents.
void emptyFolder(const QString &path, const QStringList &keep = {})
{
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (keep.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Each test starts from the state a fresh process has: the private folders are empty, and the singletons of the framework
// and the platform (settings, data folder, main bundle) hold what they held at start-up.
// The folders keep their names: GIO and other caches hold on to the paths they first read.
// A test program resets its own layers' state through testing_support::resetBetweenTests.
class FreshStatePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        if (m_started) {
            // What tests made in the root goes; the XDG folders are emptied in place, and the
            // runtime folder keeps the sockets of services started for the whole process.
            const QString base = testing_support::temporaryRoot();
            QStringList kept {QStringLiteral("runtime")};
            for (const char *name : xdgFolders) {
                emptyFolder(base + QLatin1Char('/') + QLatin1String(name));
                kept.append(QLatin1String(name));
            }
            emptyFolder(base, kept);
            restoreEnvironment();
            platform::Bundle::setMainForTesting(*m_bundle);
            platform::UserDefaults::standard().resetForTesting();
            DataPath::resetForTesting();
            for (const auto &reset : testing_support::resetsBetweenTests())
                reset();
        } else {
            m_bundle = platform::Bundle::main();
            m_environment = QProcessEnvironment::systemEnvironment();
            m_started = true;
        }
    }

private:
    // Variables a test set, changed or removed (TEST, XDG_*, ...) are as the process began.
    void restoreEnvironment() const
    {
        const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
        for (const QString &name : now.keys()) {
            if (!m_environment.contains(name))
                qunsetenv(name.toLocal8Bit().constData());
        }
        for (const QString &name : m_environment.keys()) {
            const QString value = m_environment.value(name);
            if (!now.contains(name) || now.value(name) != value)
                qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
        }
    }

    QProcessEnvironment m_environment;
    std::optional<platform::Bundle> m_bundle;
    bool m_started = false;
};

// Connects to the private session bus and lets the connection deliver calls before the first
// test. Qt holds back the calls that a connection made on the main thread receives until that
// thread's event loop runs, and a call that arrives just as delivery resumes can overtake one
// held back: two calls a test sends in a row could be handled in the wrong order. The program
// runs its loop before any of its objects is on the bus; here the loop runs until a call from
// another connection to this one is answered, as only delivered calls are.
void connectToSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QString probeName = QStringLiteral("test-main-delivery-probe");
    {
        QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, probeName);
        if (probe.isConnected()) {
            // No object is at the root: the answer is an error, which comes once calls are delivered.
            QDBusPendingCallWatcher answer(probe.asyncCall(QDBusMessage::createMethodCall(bus.baseService(),
                QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
                QStringLiteral("Introspect"))));
            QEventLoop loop;
            QObject::connect(&answer, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            if (!answer.isFinished())
                loop.exec();
        }
    }
    QDBusConnection::disconnectFromBus(probeName);
}

} // namespace

// Every test process runs with private XDG folders, so that no test reads or writes the
// data, settings or caches of the person running the tests.
int main(int argc, char **argv)
{
    // As the program does: a write past a file-size limit fails instead of ending the process.
    platform::ignoreFileSizeLimitSignal();
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quillary-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char *name : {"config", "data", "cache", "state", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(name));
    qputenv("QUILLARY_TEST_ROOT", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (base + QStringLiteral("/state")).toUtf8());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toUtf8());
    }
    if (!qEnvironmentVariableIsSet("TEST"))
        qputenv("TEST", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the network: the favicons of the example addresses that tests add (and
    // of the programs they start, which inherit this) go to a proxy that refuses at once,
    // without asking a name server, while the tests' own servers on this machine are reached
    // directly.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    for (const char *name : {"no_proxy", "NO_PROXY"})
        qputenv(name, "localhost,127.0.0.1,::1");

    // Programs of the libraries below the windows (model, resources, framework without
    // widgets) run under a QGuiApplication: nothing there may need a widget.
#ifdef QUILLARY_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    // A program on a private session bus connects to it at its start, as the program does.
    // Qt's connection manager ends a connection with the process; one first asked for just
    // before a program ends could still be in the hands of the manager's thread then, and
    // showed as a leak of Qt's own objects.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        connectToSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);
    return RUN_ALL_TESTS();
}
