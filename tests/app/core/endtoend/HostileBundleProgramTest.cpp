#include "ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

// A bundle whose information list holds a NUL in a string and in a key reaches the program
// through each of its three doors: the plug-ins folder, a shared address, a stored resource. It
// is refused with a line in the log, and the program goes on and quits as usual.
class HostileBundleProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareDesktop();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    }
    void TearDown() override { stop(first); }

    // Evil.app in the folder: the bundle layout, a program that exists, the hostile list.
    static QString makeBundle(const QString &folder)
    {
        const QString bundle = folder + QStringLiteral("/Evil.app");
        EXPECT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Linux")));
        EXPECT_TRUE(QFile::copy(testing_support::fixturePath(QStringLiteral("fixtures/Evil.Info.plist")),
            bundle + QStringLiteral("/Contents/Info.plist")));
        QFile program(bundle + QStringLiteral("/Contents/Linux/evil"));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bundle;
    }

    void start()
    {
        first.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&first, &QProcess::readyReadStandardError, &first,
            [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s)) << errorOutput.toStdString();
    }

    // The refusal is logged, the program still runs and answers, and a quit ends it as usual.
    void expectRefusedAndStillRunning()
    {
        ASSERT_TRUE(testing_support::waitUntil(
            [this] { return errorOutput.contains(QStringLiteral("holds a NUL character")); }, testing_support::patience))
            << errorOutput.toStdString();
        EXPECT_TRUE(errorOutput.contains(QStringLiteral("Evil.app/Contents/Info.plist"))) << errorOutput.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        EXPECT_EQ(runLater({QStringLiteral("quillary://show/5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0002")}), 0);
        ::kill(pid_t(first.processId()), SIGTERM);
        ASSERT_TRUE(first.waitForFinished(20000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << errorOutput.toStdString();
        EXPECT_EQ(first.exitCode(), 0);
    }

    QProcess first;
    QString errorOutput;
};

TEST_F(HostileBundleProgramTest, ABundleInThePluginsFolderIsRefusedAtStart)
{
    makeBundle(dataFolder() + QStringLiteral("/Plugins"));
    start();
    expectRefusedAndStillRunning();
}

TEST_F(HostileBundleProgramTest, ABundleSharedWithTheRunningInstanceIsRefused)
{
    const QString bundle = makeBundle(testing_support::temporaryRoot() + QStringLiteral("/shared"));
    start();
    const QString address = QUrl::fromLocalFile(bundle).toString(QUrl::FullyEncoded);
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/") + QString::fromLatin1(QUrl::toPercentEncoding(address))}), 0);
    expectRefusedAndStillRunning();
}

TEST_F(HostileBundleProgramTest, AStoredResourceNamingTheBundleIsRefusedAtStart)
{
    const QString bundle = makeBundle(testing_support::temporaryRoot() + QStringLiteral("/stored"));
    // The morning link opens with the bundle as its application: reading the resource reads the
    // bundle's list.
    QJsonDocument document = readJson(QStringLiteral("workspaces.json"));
    QJsonArray workspaces = document.array();
    QJsonObject morning = workspaces.at(0).toObject();
    morning.insert(QStringLiteral("elements"), QJsonArray {QJsonObject {
        {QStringLiteral("identifier"), QStringLiteral("action")},
        {QStringLiteral("id"), QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0199")},
        {QStringLiteral("name"), QStringLiteral("Evil site")},
        {QStringLiteral("isHidden"), false},
        {QStringLiteral("isEnabled"), true},
        {QStringLiteral("numberOfRuns"), 0},
        {QStringLiteral("launchDelay"), QJsonValue::Null},
        {QStringLiteral("launch"), QStringLiteral("onStart")},
        {QStringLiteral("isAutomatic"), true},
        {QStringLiteral("type"), QJsonObject {
            {QStringLiteral("identifier"), QStringLiteral("website_address")},
            {QStringLiteral("url"), QStringLiteral("https://example.org/")},
            {QStringLiteral("application"), QJsonObject {{QStringLiteral("path"), bundle}}},
        }},
    }});
    workspaces.replace(0, morning);
    QFile file(dataFolder() + QStringLiteral("/workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(workspaces).toJson());
    file.close();
    start();
    expectRefusedAndStillRunning();
}

} // namespace
