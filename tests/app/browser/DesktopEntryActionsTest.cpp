/*
 * Checks the desktop entry's actions from three sides: the shipped text and what the install
 * script makes of it, the built program started with an action's arguments while a service in the
 * test owns the bus name, and the app delegate called with action names directly. The first two
 * read the shipped entry through the same small parser, so a changed Exec line there also changes
 * what the second test runs.
 */
#include "app/core/AppDelegate.h"
#include "platform/ApplicationService.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace testing_support;

using namespace Qt::StringLiterals;

namespace {

QString sourcePath(const QString &relative)
{
    // The source root is three levels above the test data folder; cleanPath resolves the .. parts.
    return QDir::cleanPath(QStringLiteral(QUILLARY_TEST_DATA_DIR "/../../../") + relative);
}

// The groups of a desktop entry, each a map of its keys.
QMap<QString, QMap<QString, QString>> readEntry(const QString &path)
{
    QMap<QString, QMap<QString, QString>> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
        } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0 && !line.startsWith(u'#')) {
            // Only the first = divides, so a value may hold more of them. A repeated key keeps its
            // last value, and keys above the first header land in the group with the empty name.
            groups[group].insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return groups;
}

const QString shippedEntry = u"data/com.kivora.Quillary.desktop"_s;

TEST(DesktopEntryActions, TheEntryOffersSearchAndEditWorkspacesAndInstallingKeepsTheirArguments)
{
    const auto shipped = readEntry(sourcePath(shippedEntry));
    EXPECT_EQ(shipped.value(u"Desktop Entry"_s).value(u"Actions"_s), u"search;edit-workspaces;"_s);
    EXPECT_EQ(shipped.value(u"Desktop Action search"_s).value(u"Name"_s), u"Search"_s);
    EXPECT_EQ(shipped.value(u"Desktop Action search"_s).value(u"Exec"_s), u"quillary"_s);
    EXPECT_EQ(shipped.value(u"Desktop Action edit-workspaces"_s).value(u"Name"_s), u"Edit Workspaces"_s);
    EXPECT_EQ(shipped.value(u"Desktop Action edit-workspaces"_s).value(u"Exec"_s), u"quillary --edit-workspaces"_s);

    desktop::isolate();
    const QString program = desktop::binFolder() + u"/quillary"_s;
    {
        // The block closes the file, so the script is fully written before it is made executable
        // and its path goes to the installer.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(sourcePath(u"scripts/install-desktop-entry"_s), {program});
    ASSERT_TRUE(install.waitForFinished(30000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const auto installed = readEntry(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/applications/com.kivora.Quillary.desktop"_s);
    // The bare program name has to become the full path given to the installer. The main entry
    // gains %u for a URL, while the actions keep just their own arguments.
    EXPECT_EQ(installed.value(u"Desktop Entry"_s).value(u"Exec"_s), program + u" %u"_s);
    EXPECT_EQ(installed.value(u"Desktop Action search"_s).value(u"Exec"_s), program);
    EXPECT_EQ(installed.value(u"Desktop Action edit-workspaces"_s).value(u"Exec"_s), program + u" --edit-workspaces"_s);
}

// The built program, started as a desktop entry's action starts it while an instance runs
// (here the test's own service, which owns the program's bus name).
TEST(DesktopEntryActions, EachActionRunAgainReachesTheRunningInstance)
{
    platform::ApplicationService running;
    // The test has to own the bus name first: with another owner, the processes started below
    // would reach that one and the spies would stay empty.
    ASSERT_EQ(running.registerInstance(), platform::ApplicationService::Role::primary);
    running.startDelivering();
    QSignalSpy activated(&running, &platform::ApplicationService::activateRequested);
    QSignalSpy actions(&running, &platform::ApplicationService::actionRequested);
    QSignalSpy opened(&running, &platform::ApplicationService::openRequested);

    const auto shipped = readEntry(sourcePath(shippedEntry));
    struct Case
    {
        QString action;
        int activations;
        QStringList actions;
    };
    // Search has no arguments, so it is a plain start and asks only for activation;
    // edit-workspaces arrives as a named action and must not activate as well.
    const QList<Case> cases {
        {u"search"_s, 1, {}},
        {u"edit-workspaces"_s, 0, {u"edit-workspaces"_s}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.action.toStdString());
        // The spies collect across cases, so these two are emptied each time; opened is left to
        // add up and is checked once after both runs.
        activated.clear();
        actions.clear();
        // The program name is checked and dropped, and the built program takes its place:
        // "quillary --edit-workspaces" leaves one argument, "quillary" none.
        QStringList arguments = shipped.value(u"Desktop Action "_s + testCase.action).value(u"Exec"_s).split(u' ');
        ASSERT_EQ(arguments.value(0), u"quillary"_s);
        arguments.removeFirst();
        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(QUILLARY_BINARY_DIR "/bin/quillary"), arguments);
        // The call is answered while the process waits: the event loop has to run.
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(activated.count(), testCase.activations);
        QStringList names;
        for (const QList<QVariant> &signal : std::as_const(actions))
            names.append(signal.value(0).toString());
        EXPECT_EQ(names, testCase.actions);
    }
    EXPECT_EQ(opened.count(), 0);
}

using DesktopActionsTest = FixtureAppTest;

TEST_F(DesktopActionsTest, TheActionsShowTheirWindows)
{
    AppDelegate delegate(*app);
    struct Case
    {
        QString action;
        bool known;
        QStringList log;
    };
    // The log is compared in order: search comes to the front before the highlight. The capital in
    // Search tests that names are case-sensitive; it has to return false and log nothing.
    const QList<Case> cases {
        {u"search"_s, true, {u"search:front"_s, u"highlight"_s}},
        {u"edit-workspaces"_s, true, {u"editor:front"_s}},
        {u"Search"_s, false, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.action.toStdString());
        log.entries.clear();
        EXPECT_EQ(delegate.activateAction(testCase.action), testCase.known);
        QCoreApplication::processEvents();
        EXPECT_EQ(log.entries, testCase.log);
    }
}

} // namespace
