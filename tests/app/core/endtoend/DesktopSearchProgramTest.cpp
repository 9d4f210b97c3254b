#include "CompanionProgramTestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

// A session bus of its own whose service folder holds the program's D-Bus service file, as
// the installed one reads: the desktop's search starts the program when nothing owns the name.
class ActivatingBus
{
public:
    ActivatingBus()
    {
        const QString root = testing_support::temporaryRoot() + QStringLiteral("/activating-bus");
        const QString services = root + QStringLiteral("/services");
        QDir().mkpath(services);
        writeFile(services + QStringLiteral("/com.kivora.Quillary.service"),
            QStringLiteral("[D-BUS Service]\nName=com.kivora.Quillary\nExec=%1 --dbus-activated\n").arg(programPath()));
        const QString config = root + QStringLiteral("/session.conf");
        writeFile(config,
            QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                           "<servicedir>%1</servicedir></busconfig>\n")
                .arg(services));
        daemon.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&daemon, &QProcess::readyReadStandardError,
            [this] { errorOutput += QString::fromUtf8(daemon.readAllStandardError()); });
        daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted() || !testing_support::waitUntil([&] { return daemon.canReadLine(); }, testing_support::patience))
            return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~ActivatingBus()
    {
        // The program the bus started ends first, then the bus.
        const QString pid = call(QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), {QStringLiteral("com.kivora.Quillary")});
        // "(uint32 1234,)"
        const qsizetype at = pid.indexOf(QLatin1Char(' '));
        if (pid.startsWith(QStringLiteral("(uint32 ")) && at > 0) {
            const pid_t started = pid_t(pid.mid(at + 1, pid.indexOf(QLatin1Char(',')) - at - 1).toInt());
            ::kill(started, SIGTERM);
            testing_support::waitUntil([started] { return ::kill(started, 0) != 0; }, testing_support::patience);
        }
        daemon.terminate();
        daemon.waitForFinished();
    }

    // What `gdbus call` on this bus prints (empty when the call failed), as a shell calls.
    QString call(const QString &path, const QString &method, const QStringList &arguments,
        const QString &destination = QStringLiteral("org.freedesktop.DBus")) const
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
            QStringList {QStringLiteral("call"), QStringLiteral("--address"), address, QStringLiteral("--dest"),
                destination, QStringLiteral("--object-path"), path, QStringLiteral("--method"), method,
                QStringLiteral("--timeout"), QStringLiteral("60")}
                + arguments);
        if (!gdbus.waitForFinished(70000) || gdbus.exitCode() != 0)
            return QString::fromUtf8(gdbus.readAllStandardError());
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QProcess daemon;
    QString address;
    QString errorOutput;
};

TEST(DesktopSearchProgramTest, TheShellsSearchStartsQuillaryOverTheBusWithoutItsWindowAndIsAnswered)
{
    prepareDesktop();
    ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    // Past the first run, whose tutorial would come in place of the search window.
    platform::UserDefaults::standard().setValue(QStringLiteral("openStartUpWindow"), false);
    platform::UserDefaults::standard().synchronize();
    qputenv("QT_LOGGING_RULES", "quillary.core.debug=true");
    ActivatingBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << bus.errorOutput.toStdString();
    // Nothing owns the name: the bus starts the program for the call, which then answers it.
    const QString quillary = QStringLiteral("com.kivora.Quillary");
    // The workspace, then its resource "Morning link".
    const QString found = bus.call(QStringLiteral("/com/kivora/Quillary/SearchProvider"),
        QStringLiteral("org.gnome.Shell.SearchProvider2.GetInitialResultSet"), {QStringLiteral("['morning']")}, quillary);
    EXPECT_EQ(found, QStringLiteral("(['%1', '5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0101'],)").arg(morning))
        << found.toStdString();
    EXPECT_TRUE(bus.call(QStringLiteral("/runner"), QStringLiteral("org.kde.krunner1.Match"), {QStringLiteral("morning")},
                    quillary)
                    .startsWith(QStringLiteral("([('%1', 'Morning'").arg(morning)));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return bus.errorOutput.contains(QStringLiteral("Start-up opens no search window")); }, testing_support::patience))
        << bus.errorOutput.toStdString();
}

// A user who never accepted the licence: the search starts the program, which answers
// nothing and opens no window, the agreement included, until it is asked for a window.
TEST(DesktopSearchProgramTest, BeforeTheLicenceIsAcceptedTheSearchFindsNothingAndNoWindowOpens)
{
    prepareDesktop();
    ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    platform::UserDefaults::standard().removeValue(QStringLiteral("didAcceptLicense"));
    platform::UserDefaults::standard().synchronize();
    qputenv("QT_LOGGING_RULES", "quillary.core.debug=true");
    ActivatingBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << bus.errorOutput.toStdString();
    const QString quillary = QStringLiteral("com.kivora.Quillary");
    const QString provider = QStringLiteral("/com/kivora/Quillary/SearchProvider");
    EXPECT_EQ(bus.call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.GetInitialResultSet"),
                  {QStringLiteral("['morning']")}, quillary),
        QStringLiteral("(@as [],)"));
    EXPECT_EQ(bus.call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.GetResultMetas"),
                  {QStringLiteral("['%1']").arg(morning)}, quillary),
        QStringLiteral("(@aa{sv} [],)"));
    EXPECT_EQ(bus.call(QStringLiteral("/runner"), QStringLiteral("org.kde.krunner1.Match"), {QStringLiteral("morning")},
                  quillary),
        QStringLiteral("(@a(sssida{sv}) [],)"));
    // Asked to show a workspace and to open its search: nothing shows.
    bus.call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.ActivateResult"),
        {morning, QStringLiteral("['morning']"), QStringLiteral("0")}, quillary);
    bus.call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.LaunchSearch"),
        {QStringLiteral("['morning']"), QStringLiteral("0")}, quillary);
    // A later call is answered after the requests were carried out.
    bus.call(provider, QStringLiteral("org.gnome.Shell.SearchProvider2.GetInitialResultSet"),
        {QStringLiteral("['morning']")}, quillary);
    EXPECT_FALSE(bus.errorOutput.contains(QStringLiteral("Showing the licence agreement"))) << bus.errorOutput.toStdString();
    EXPECT_FALSE(bus.errorOutput.contains(QStringLiteral("Showing the search window"))) << bus.errorOutput.toStdString();

    // The user starts the program: now the agreement is asked.
    const QString activate = bus.call(QStringLiteral("/com/kivora/Quillary"),
        QStringLiteral("org.freedesktop.Application.Activate"), {QStringLiteral("{}")}, quillary);
    EXPECT_EQ(activate, QStringLiteral("()")) << activate.toStdString();
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return bus.errorOutput.contains(QStringLiteral("Showing the licence agreement")); }, testing_support::patience))
        << bus.errorOutput.toStdString();
}

} // namespace
