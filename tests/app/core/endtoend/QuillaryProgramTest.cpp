#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

QString programPath()
{
    return QStringLiteral(QUILLARY_BINARY_DIR "/bin/quillary");
}

QString dataFolder()
{
    // The program runs with TEST set, as this test does.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/com.kivora.Quillary-tests");
}

bool busNameIsOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("com.kivora.Quillary"));
}

// What the program writes: the workspace with the identifier in the data folder's file.
QJsonObject storedWorkspace(const QString &id)
{
    QFile file(dataFolder() + QStringLiteral("/workspaces.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        if (value.toObject().value(QLatin1String("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

// The start notifications that any program of the session can listen to.
class StartListener : public QObject
{
    Q_OBJECT

public:
    StartListener()
    {
        QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/kivora/Quillary"),
            QStringLiteral("com.kivora.Quillary"), QStringLiteral("QYDidStartWorkspace"), this,
            SLOT(received(QDBusMessage)));
    }
    QStringList identifiers;

public Q_SLOTS:
    void received(const QDBusMessage &message) { identifiers.append(message.arguments().value(0).toString()); }
};

class QuillaryProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dataFolder());
        QFile::remove(dataFolder() + QStringLiteral("/workspaces.json"));
        ASSERT_TRUE(QFile::copy(testing_support::fixturePath(QStringLiteral("fixtures/workspaces.json")),
            dataFolder() + QStringLiteral("/workspaces.json")));
        QFile::setPermissions(dataFolder() + QStringLiteral("/workspaces.json"), QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }

    void startFirst(const QStringList &arguments = {})
    {
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(programPath(), arguments);
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, std::chrono::seconds(20)));
    }

    // A later start of the program; answers its exit code (-1 when it did not end).
    static int runLater(const QStringList &arguments)
    {
        QProcess later;
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(programPath(), arguments);
        // Its hand-over is answered from the first instance's event loop, which this
        // process does not run: waiting here blocks nothing of it.
        if (!later.waitForFinished(20000)) {
            later.kill();
            later.waitForFinished();
            return -1;
        }
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

    QProcess first;
};

TEST_F(QuillaryProgramTest, OneInstanceOwnsTheBusNameAndTakesTheURLsOfLaterStarts)
{
    startFirst();
    EXPECT_EQ(runLater({QStringLiteral("quillary://show/") + morning}), 0);
    // Without URLs a later start asks the first to show itself.
    EXPECT_EQ(runLater({}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(busNameIsOwned());
}

TEST_F(QuillaryProgramTest, ATerminationRightAfterAChangeLeavesTheChangeOnDisk)
{
    StartListener listener;
    startFirst();
    // Two starts in a row: the second change falls inside the pause between two writes.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    ASSERT_EQ(runLater({QStringLiteral("quillary://") + morning}), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.identifiers.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(listener.identifiers, QStringList({morning, morning}));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("numberOfRuns")).toInt(), 2);
    // The other workspace is written back as it was.
    EXPECT_EQ(storedWorkspace(QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0002")).value(QLatin1String("note")),
        QJsonValue(QStringLiteral("Wind down")));
}

TEST_F(QuillaryProgramTest, ARequestToQuitEndsAnAlertThatIsOpen)
{
    // The launching URL names nothing: its alert is open when the request comes.
    startFirst({QStringLiteral("quillary://start/nothing-has-this")});
    testing_support::spinEventLoop(std::chrono::milliseconds(200));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

} // namespace

#include "QuillaryProgramTest.moc"
