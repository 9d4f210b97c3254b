#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace x11_desktop;

using namespace program_test;
using namespace std::chrono_literals;

// A returning user of version 1 on a first start: the tutorial, then (after "I Got It") the
// importer, which the program offers because version-1 data is there. Whatever the importer is
// doing, a request to quit ends the program at once and leaves the data file whole.
class ImporterProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "xdotool and xprop are needed to type into the program";
        prepareDesktop();
        // The tutorial has not been seen.
        platform::UserDefaults::standard().setValue(QStringLiteral("openStartUpWindow"), true);
        platform::UserDefaults::standard().synchronize();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("../fixtures/workspaces.json")));
    }
    void TearDown() override { stop(first); }

    // Version 1's file of the first edition, made of count workspaces of twenty resources each.
    static void placeVersionOneData(int count)
    {
        const QString folder
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/com.kivora.Quillary1");
        ASSERT_TRUE(QDir().mkpath(folder));
        QJsonArray workspaces;
        for (int i = 0; i < count; ++i) {
            QJsonArray actions;
            for (int j = 0; j < 20; ++j) {
                actions.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("V1-R-%1-%2").arg(i).arg(j)},
                    {QStringLiteral("name"), QStringLiteral("Reference page %1 of the project %2").arg(j).arg(i)},
                    {QStringLiteral("isAutomatic"), j % 2 == 0},
                    {QStringLiteral("type"),
                        QJsonObject {{QStringLiteral("identifier"), QStringLiteral("website_address")},
                            {QStringLiteral("url"),
                                QStringLiteral("https://example.org/projects/%1/pages/%2?from=version-one-import&ref=%3")
                                    .arg(i)
                                    .arg(j)
                                    .arg(QString(120, QLatin1Char('x')))}}}});
            }
            workspaces.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("V1-WS-%1").arg(i)},
                {QStringLiteral("name"), QStringLiteral("Project %1").arg(i)}, {QStringLiteral("isArchived"), false},
                {QStringLiteral("actions"), actions}});
        }
        QFile file(folder + QStringLiteral("/workspaces.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(workspaces).toJson());
    }

    void start()
    {
        first.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&first, &QProcess::readyReadStandardError, &first,
            [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
        // "I Got It" is the tutorial's default button.
        ASSERT_TRUE(typeIntoFocusedWindow(QStringLiteral("Return"), QStringLiteral("WM_NAME"), QStringLiteral("Welcome to")));
        ASSERT_TRUE(waitForLog(QStringLiteral("opening the importer")));
    }

    bool waitForLog(const QString &text)
    {
        return testing_support::waitUntil([&] { return errorOutput.contains(text); }, testing_support::patience);
    }

    // Sends SIGTERM and answers how long the program took to end (-1: it did not, in 20 s).
    qint64 terminate()
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(first.processId()), SIGTERM);
        if (!first.waitForFinished(20000))
            return -1;
        return clock.elapsed();
    }

    // workspaces.json parses whole, and holds the two workspaces it had, plus the imported ones
    // when the import was done before the quit.
    static void expectDataFileWhole()
    {
        QFile file(dataFolder() + QStringLiteral("/workspaces.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        ASSERT_TRUE(document.isArray());
        const qsizetype size = document.array().size();
        EXPECT_TRUE(size == 2 || size == 3002) << size;
    }

    QProcess first;
    QString errorOutput;
};

TEST_F(ImporterProgramTest, AQuitEndsTheProgramWhileTheImporterIsOpen)
{
    placeVersionOneData(3);
    start();
    const qint64 took = terminate();
    ASSERT_GE(took, 0) << "the importer held up the quit\n" << errorOutput.toStdString();
    EXPECT_LT(took, 10000) << "a quit that waits for nothing ends in well under a second";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << errorOutput.toStdString();
    expectDataFileWhole();
}

TEST_F(ImporterProgramTest, AQuitDuringALargeImportEndsTheProgramAtOnceWithTheDataFileWhole)
{
    placeVersionOneData(3000);
    start();
    // Import is the default button, the newest file chosen.
    ASSERT_TRUE(typeIntoFocusedWindow(QStringLiteral("Return"), QStringLiteral("WM_NAME"), QStringLiteral("Import from Quillary 1.5")));
    ASSERT_TRUE(waitForLog(QStringLiteral("Importing"))) << errorOutput.toStdString();
    const qint64 took = terminate();
    ASSERT_GE(took, 0) << "the import held up the quit\n" << errorOutput.toStdString();
    EXPECT_LT(took, 10000) << "a quit that waits for nothing ends in well under a second";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    expectDataFileWhole();
}

} // namespace
