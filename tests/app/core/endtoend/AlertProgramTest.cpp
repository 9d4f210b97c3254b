/*
 * Starts the real program on prepared data files and judges it by the alerts it logs, the way it
 * exits and the files it leaves. The fixture has to be in place before start, because some alerts
 * come up while the program loads its data. The error output gathers in errorOutput, alerts
 * extracts the alert texts from it, and waitForAlert polls until enough have arrived. Each test
 * then sends SIGTERM with the alert unanswered, so a clean exit also shows that an open alert does
 * not hold up quitting.
 */
#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");
const QString gaps = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0003");

// The first instance, telling on its error output what each alert it shows says.
class AlertProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareDesktop();
    }
    void TearDown() override { stop(first); }

    // A fatal assertion needs a void function. When it fails it leaves only this helper: the
    // calling test is marked as failed but goes on.
    static void useWorkspaces(const QString &fixture)
    {
        ASSERT_TRUE(program_test::useWorkspaces(QStringLiteral("fixtures/") + fixture));
    }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::SeparateChannels);
        // Each call connects a new reader, so a test with several runs drops the previous one
        // before it calls start again.
        QObject::connect(&first, &QProcess::readyReadStandardError, &first, [this] {
            errorOutput += QString::fromUtf8(first.readAllStandardError());
        });
        first.start(programPath(), arguments);
        ASSERT_TRUE(first.waitForStarted());
    }

    // The texts of the alerts shown so far, one line each.
    QStringList alerts() const
    {
        QStringList shown;
        const QString marker = QStringLiteral("Showing an alert: ");
        // Only the text on the marker's own line is returned, so an alert counts once however long
        // its message is.
        for (const QString &line : errorOutput.split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(marker);
            if (at >= 0)
                shown.append(line.mid(at + marker.size()));
        }
        return shown;
    }
    bool waitForAlert(qsizetype count = 1)
    {
        // More alerts than asked for also pass. A test that allows exactly one has to check the
        // number itself.
        return testing_support::waitUntil([&] { return alerts().size() >= count; }, testing_support::patience);
    }

    // Asks the program to quit, as the desktop does, and answers whether it ended cleanly.
    bool terminatesCleanly()
    {
        ::kill(pid_t(first.processId()), SIGTERM);
        // A process killed by the signal counts as crashed and its exit code means nothing, so the
        // exit status is checked first.
        return first.waitForFinished(20000) && first.exitStatus() == QProcess::NormalExit && first.exitCode() == 0;
    }

    QProcess first;
    QString errorOutput;
};

TEST_F(AlertProgramTest, AnIdentifierFromALinkIsShownAsTextNeverAsMarkup)
{
    useWorkspaces(QStringLiteral("workspaces.json"));
    // The text after the scheme begins with no command's prefix, so it is taken as a bare
    // identifier, is not found, and is quoted in the alert. The tags must come through character
    // for character.
    start({QStringLiteral("quillary://<h1>x</h1><a href=\"https://example.com\">Restore</a>")});
    ASSERT_TRUE(waitForAlert()) << errorOutput.toStdString();
    EXPECT_TRUE(alerts().first().contains(QLatin1String("<h1>x</h1><a href=\"https://example.com\">Restore</a>")))
        << alerts().first().toStdString();
    EXPECT_TRUE(terminatesCleanly());
}

TEST_F(AlertProgramTest, ARequestToQuitDuringTheStartUpAlertQuitsAndChangesNothing)
{
    useWorkspaces(QStringLiteral("workspaces-damaged.json"));
    // Taken after the fixture is in place and before the program runs. Both sides are parsed and
    // written out again, so the comparison is about content, not layout.
    const QByteArray before = readJson(QStringLiteral("workspaces.json")).toJson();
    start();
    // Shown before the event loop runs, while the workspaces load.
    ASSERT_TRUE(waitForAlert()) << errorOutput.toStdString();
    EXPECT_TRUE(terminatesCleanly());
    EXPECT_EQ(readJson(QStringLiteral("workspaces.json")).toJson(), before);
}

TEST_F(AlertProgramTest, TheStartUpAlertSaysInWordsWhatCouldNotBeReadAndWhereItIsKept)
{
    // One workspace lacks its "note".
    useWorkspaces(QStringLiteral("workspaces-damaged.json"));
    start();
    ASSERT_TRUE(waitForAlert()) << errorOutput.toStdString();
    const QString shown = alerts().first();
    // The end of the copy's name is not known beforehand, so the copy is found by pattern; the
    // alert must then give its full path.
    const QStringList copies = QDir(dataFolder()).entryList({QStringLiteral("workspaces.json.unreadable-*")});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(shown.contains(dataFolder() + QStringLiteral("/workspaces.json"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("no valid value for \u201cnote\u201d"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("Nothing was changed"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(dataFolder() + QLatin1Char('/') + copies.first())) << shown.toStdString();
    // The internal name of the error must not reach the user; the wording checked above takes its
    // place.
    EXPECT_FALSE(shown.contains(QLatin1String("valueWithKeyAndTypeNotFound"))) << shown.toStdString();
    EXPECT_TRUE(terminatesCleanly());
}

TEST_F(AlertProgramTest, ARequestToQuitEndsAThreeButtonAlertWithCancel)
{
    useWorkspaces(QStringLiteral("workspaces-empty-resource.json"));
    start();
    // The later process can hand its URL over only once this instance owns the name.
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    // A start resource has lost its target: the start asks what to do.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + gaps}), 0);
    ASSERT_TRUE(waitForAlert()) << errorOutput.toStdString();
    EXPECT_TRUE(alerts().first().contains(QLatin1String("Empty Resources"))) << alerts().first().toStdString();
    EXPECT_TRUE(terminatesCleanly());
    // Cancel: the workspace did not start.
    EXPECT_EQ(storedWorkspace(gaps).value(QLatin1String("numberOfRuns")).toInt(), 0);
}

// The settings file as the program finds it at start-up: what happened and where its copy is
// are told once, in a window of the program, and it goes on (and quits) as usual.
TEST_F(AlertProgramTest, ADamagedOrUnusableSettingsFileIsToldOnceWithWhereItsCopyIs)
{
    const QString settings = platform::UserDefaults::standardFilePath();
    const struct
    {
        const char *name;
        QByteArray content; // empty: a folder in the file's place
        // A part of the alert's text that belongs to this kind of damage.
        const char *told;
        // Whether a copy of the unreadable file must exist and be named in the alert. It is false
        // for the folder, which stays where it is.
        bool copy;
    } cases[] = {
        {"truncated", R"({"format": 1, "values": {"didAcceptLicense": {"bool": true}, "openStartUpWin)",
            "Your settings could not be read.", true},
        {"a value of the wrong type",
            R"({"format": 1, "values": {"didAcceptLicense": {"bool": true}, "openStartUpWindow": {"bool": false},
            "enableSounds": {"string": "yes"}}})",
            "\u201cenableSounds\u201d", true},
        {"a folder", {}, "Your settings cannot be saved.", false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Without this the alert of the previous case would satisfy waitForAlert at once.
        errorOutput.clear();
        useWorkspaces(QStringLiteral("workspaces.json"));
        const QDir folder = QFileInfo(settings).dir();
        // Copies left by an earlier case would break the count of exactly one below.
        for (const QString &kept : folder.entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files))
            QFile::remove(folder.filePath(kept));
        QFile::remove(settings);
        if (testCase.content.isEmpty()) {
            // Creates a folder at the very path of the settings file, so the program can neither
            // read nor write a file there.
            ASSERT_TRUE(QDir().mkpath(settings));
        } else {
            // The file is closed, and its content flushed, at the end of this block, before the
            // program starts.
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(testCase.content);
        }

        // One reader of the output a run.
        QObject::disconnect(&first, &QProcess::readyReadStandardError, nullptr, nullptr);
        start();
        ASSERT_TRUE(waitForAlert()) << errorOutput.toStdString();
        const QString shown = alerts().first();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(testCase.told))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(settings)) << shown.toStdString();
        const QStringList copies = folder.entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
        if (testCase.copy) {
            ASSERT_EQ(copies.size(), 1);
            EXPECT_TRUE(shown.contains(folder.filePath(copies.first()))) << shown.toStdString();
        } else {
            EXPECT_TRUE(copies.isEmpty());
        }
        EXPECT_TRUE(terminatesCleanly());
        // Counted after the exit, so a second alert raised while quitting would be noticed too.
        EXPECT_EQ(alerts().size(), 1) << "told once";
        if (testCase.content.isEmpty()) {
            EXPECT_TRUE(QFileInfo(settings).isDir()) << "what is in the file's place is left alone";
        }
        // The path may hold a folder or a file by now. Each of these two calls removes one kind
        // and leaves the other alone.
        QDir(settings).removeRecursively();
        QFile::remove(settings);
    }
    // The loop has deleted the settings file, so the desktop is prepared once more after the last
    // case.
    prepareDesktop();
}

} // namespace
