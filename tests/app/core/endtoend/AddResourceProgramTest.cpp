/*
 * Runs the real program, sends it add-resource URLs from a second process and reads from its debug
 * log which window it opened. The log gathers in errorOutput through a signal, and shownWindows
 * picks the relevant lines out of it. The log gives resource targets as digests, so the tests
 * build the expected lines with the same digest function.
 */
#include "CompanionProgramTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

// The running instance, telling on its error output which add-resource window it shows.
class AddResourceProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareDesktop();
        ASSERT_TRUE(program_test::useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests see the windows only through this category's debug lines. The insert replaces
        // any logging rules inherited from the surrounding environment.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.add.debug=true"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&first, &QProcess::readyReadStandardError,
            &first, [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        // A started process does not yet own the bus name. A URL sent before that would find no
        // running instance to take it.
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    }
    void TearDown() override { stop(first); }

    QStringList shownWindows() const
    {
        QStringList shown;
        const QString marker = QStringLiteral("Showing the Add Resource");
        for (const QString &line : errorOutput.split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(marker);
            // Cutting at the marker drops whatever the logging puts in front of the message.
            if (at >= 0)
                shown.append(line.mid(at));
        }
        return shown;
    }

    QProcess first;
    QString errorOutput;
};

TEST_F(AddResourceProgramTest, ASharedURLFromASecondProcessOpensTheWindowInTheRunningInstance)
{
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2Fnews%3Fa%3D1")}), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shownWindows().isEmpty(); }, testing_support::patience)) << errorOutput.toStdString();
    EXPECT_EQ(shownWindows(),
        QStringList({QStringLiteral("Showing the Add Resource window: website_address ")
            + digest(QStringLiteral("https://example.org/news?a=1"))}));

    // The window is modal: quitting ends it, and nothing was added.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001"))
                  .value(QLatin1String("elements"))
                  .toArray()
                  .size(),
        1);
}

TEST_F(AddResourceProgramTest, AListOfResourcesOpensTheSeveralResourcesWindow)
{
    // The JSON is encoded for the same reason. Its types are logged under other names: "website"
    // appears as website_address and "url" as custom_url, in list order and separated by a bar.
    const QString list = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral(
        R"([{"url":"https://example.org/","name":"Site","type":"website"},{"url":"myapp://x","name":"X","type":"url"}])")));
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resources/") + list}), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !shownWindows().isEmpty(); }, testing_support::patience)) << errorOutput.toStdString();
    EXPECT_EQ(shownWindows(),
        QStringList({QStringLiteral("Showing the Add Resources window: website_address ")
            + digest(QStringLiteral("https://example.org/")) + QStringLiteral(" | custom_url ")
            + digest(QStringLiteral("myapp://x"))}));
}

} // namespace
