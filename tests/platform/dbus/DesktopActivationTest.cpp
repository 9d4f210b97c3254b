#include "platform/DesktopApplication.h"

#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support::desktop;
using platform::DesktopApplication;

namespace {

// The org.freedesktop.Application side of an activatable application, in this process.
class ActivatedApplication : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    int activations = 0;
    QStringList opened;

public Q_SLOTS:
    void Activate(const QVariantMap &) { ++activations; }
    void Open(const QStringList &uris, const QVariantMap &)
    {
        ++activations;
        opened << uris;
    }
};

// Entries marked DBusActivatable whose programs record how they were started; the bus is a
// private one, on which no service of theirs exists unless a test provides it.
class DesktopActivationTest : public ::testing::Test
{
protected:
    void SetUp() override { isolate(); }

    static QString activatableEntry(const QString &name, bool withExec = true)
    {
        const QString id = QStringLiteral("org.quillary.") + name + QStringLiteral(".desktop");
        const QString recorder = writeRecorder(name);
        QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nDBusActivatable=true\n").arg(name);
        if (withExec)
            text += QStringLiteral("Exec=%1\n").arg(recorder);
        QFile file(applicationsFolder() + QLatin1Char('/') + id);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        waitUntilTheRegistryHasTheWrites();
        return id;
    }
};

} // namespace

// A terminal that is activated over D-Bus would open in its own folder and tell no process:
// where either matters, the entry's Exec line starts it.
TEST_F(DesktopActivationTest, AWorkingDirectoryOrTheNeedOfTheProcessStartsTheExecLine)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QString workingDirectory;
        bool needsProcess;
    };
    const Case cases[] = {
        {"InFolder", folder.path(), false},
        {"Hidden", QString(), true},
    };
    QStringList ids;
    for (const Case &c : cases)
        ids << activatableEntry(QString::fromLatin1(c.name));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Case &c = cases[i];
        const QString name = QString::fromLatin1(c.name);
        const auto entry = DesktopApplication::fromId(ids.at(i));
        ASSERT_TRUE(entry) << c.name;
        ASSERT_TRUE(entry->isDBusActivatable());
        const auto pid = entry->launch({}, c.workingDirectory, c.needsProcess);
        ASSERT_TRUE(pid) << c.name << ": " << pid.error().localizedDescription().toStdString();
        EXPECT_GT(*pid, 0) << c.name;
        const QStringList record = waitForRecord(name);
        ASSERT_FALSE(record.isEmpty()) << c.name << " did not run";
        if (!c.workingDirectory.isEmpty()) {
            EXPECT_EQ(record.first(), QDir(c.workingDirectory).canonicalPath());
        }
    }
}

// No service answers to the entry's name: activating would open nothing. The Exec line
// opens it instead, and an entry without one fails.
TEST_F(DesktopActivationTest, AnActivationThatWouldReachNobodyIsNotReportedAsDone)
{
    const QString served = activatableEntry(QStringLiteral("Unserved"));
    const QString serviceOnly = activatableEntry(QStringLiteral("ServiceOnly"), false);
    const auto withExec = DesktopApplication::fromId(served);
    ASSERT_TRUE(withExec);
    ASSERT_TRUE(withExec->launch());
    EXPECT_FALSE(waitForRecord(QStringLiteral("Unserved")).isEmpty());

    const auto withoutExec = DesktopApplication::fromId(serviceOnly);
    ASSERT_TRUE(withoutExec);
    const auto launched = withoutExec->launch();
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error().code(), platform::LaunchError::StartFailed);
}

// Where the service is there and nothing needs the process, the application is activated.
TEST_F(DesktopActivationTest, AServedEntryIsActivatedOverTheBus)
{
    ActivatedApplication application;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.quillary.Served")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/quillary/Served"), &application, QDBusConnection::ExportAllSlots));

    const auto entry = DesktopApplication::fromId(activatableEntry(QStringLiteral("Served")));
    ASSERT_TRUE(entry);
    const auto pid = entry->launch();
    ASSERT_TRUE(pid);
    EXPECT_EQ(*pid, 0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return application.activations == 1; }));
    EXPECT_FALSE(QFile::exists(recordPath(QStringLiteral("Served"))));
}

#include "DesktopActivationTest.moc"
