#include "platform/SpawnedChildren.h"

#include "platform/DesktopApplication.h"
#include "platform/ProgramLauncher.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace testing_support::desktop;

namespace {

// A launched program is our own child (no intermediate process, which only a fork could
// make), gets none of our descriptors, and is reaped when it ends: no zombie stays behind.
TEST(SpawnedChildren, LaunchedProgramsAreOurChildrenWithoutOurDescriptorsAndAreReaped)
{
    isolate();
    // A descriptor opened without close-on-exec, as some libraries still do.
    int leaky[2];
    ASSERT_EQ(::pipe(leaky), 0);
    // Both ends of a pipe refer to the same "pipe:[inode]".
    char target[256] = {};
    const QByteArray link = QStringLiteral("/proc/self/fd/%1").arg(leaky[0]).toLatin1();
    ASSERT_GT(::readlink(link.constData(), target, sizeof target - 1), 0);
    const QString leakyTarget = QString::fromLatin1(target);
    ASSERT_TRUE(leakyTarget.startsWith(QLatin1String("pipe:"))) << qPrintable(leakyTarget);
    // The child records what each of its descriptors refers to, not their numbers: the shell
    // that runs a script keeps the script open on a descriptor of its own, whose number can be
    // one of ours, while what it refers to never is our pipe.
    const QString script = QStringLiteral(
        "echo $PPID > \"$1\"; pwd -P >> \"$1\"; for f in /proc/$$/fd/*; do readlink \"$f\"; done >> \"$1\"");
    const QString folder = root() + QStringLiteral("/a folder $with `quotes\" and 100%");
    ASSERT_TRUE(QDir().mkpath(folder));

    // A desktop entry whose program is the script, given the record as a file.
    const auto launchEntry = [&](const QString &record, const QString &workingDirectory) -> std::optional<qint64> {
        const QString program = root() + QStringLiteral("/list-fds");
        QFile file(program);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write(QStringLiteral("#!/bin/sh\n%1\n").arg(script).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString entryPath = root() + QStringLiteral("/list-fds.desktop");
        QFile entry(entryPath);
        if (!entry.open(QIODevice::WriteOnly))
            return std::nullopt;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=List\nExec=%1 %f\n").arg(program).toUtf8());
        entry.close();
        const auto application = platform::DesktopApplication::fromFile(entryPath);
        if (!application)
            return std::nullopt;
        const auto pid = application->launch({QUrl::fromLocalFile(record)}, workingDirectory);
        return pid ? std::optional(*pid) : std::nullopt;
    };

    struct Case
    {
        const char *name;
        std::function<std::optional<qint64>(const QString &record)> launch;
        QString workingDirectory; // empty: any
    };
    const QList<Case> cases {
        {"a program",
            [&](const QString &record) -> std::optional<qint64> {
                const auto pid = platform::startProgram(
                    QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), record});
                return pid ? std::optional(*pid) : std::nullopt;
            },
            QString()},
        {"a program in a folder",
            [&](const QString &record) -> std::optional<qint64> {
                const auto pid = platform::startProgram(
                    QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), record}, folder);
                return pid ? std::optional(*pid) : std::nullopt;
            },
            folder},
        {"a desktop entry",
            [&](const QString &record) -> std::optional<qint64> { return launchEntry(record, QString()); }, QString()},
        {"a desktop entry in a folder",
            [&](const QString &record) -> std::optional<qint64> { return launchEntry(record, folder); }, folder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString record = root() + QStringLiteral("/record-") + QString::fromLatin1(c.name).replace(u' ', u'-');
        const std::optional<qint64> pid = c.launch(record);
        ASSERT_TRUE(pid);
        ASSERT_GT(*pid, 0);
        const QString process = QStringLiteral("/proc/%1").arg(*pid);
        // Gone from the process table once it ended: it was reaped.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(process); }, std::chrono::seconds(20)));
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(0).toLongLong(), QCoreApplication::applicationPid());
        if (!c.workingDirectory.isEmpty()) {
            EXPECT_EQ(lines.at(1), QFileInfo(c.workingDirectory).canonicalFilePath());
        }
        const QStringList targets = lines.mid(2);
        ASSERT_FALSE(targets.isEmpty());
        EXPECT_FALSE(targets.contains(leakyTarget)) << qPrintable(targets.join(u' '));
    }
    EXPECT_TRUE(testing_support::waitUntil([] { return platform::SpawnedChildren::watchedCount() == 0; }));
    ::close(leaky[0]);
    ::close(leaky[1]);
}

} // namespace
