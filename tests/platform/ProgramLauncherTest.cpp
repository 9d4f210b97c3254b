#include "platform/ProgramLauncher.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support::desktop;

TEST(ProgramLauncher, StartsTheProgramWithItsArgumentsInTheWorkingDirectory)
{
    isolate();
    const QString program = writeRecorder(QStringLiteral("started"));
    QTemporaryDir folder(root() + QStringLiteral("/folder with space XXXXXX"));
    const QStringList arguments {QStringLiteral("plain"), QStringLiteral("two words"),
        QStringLiteral("$(touch pwned); `id` | >x"), QStringLiteral("quillary://start/A%20B")};

    const auto pid = platform::startProgram(program, arguments, folder.path());
    ASSERT_TRUE(pid) << pid.error().localizedDescription().toStdString();
    EXPECT_GT(*pid, 0);
    const QStringList record = waitForRecord(QStringLiteral("started"));
    ASSERT_EQ(record.size(), 1 + arguments.size());
    EXPECT_EQ(QFileInfo(record.first()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(record.mid(1), arguments);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/x")));
}

TEST(ProgramLauncher, ReportsWhatCannotBeStarted)
{
    isolate();
    struct Case
    {
        const char *name;
        QString program;
        QString folder;
        int code;
    };
    const Case cases[] = {
        {"no program", QString(), QString(), platform::LaunchError::NotFound},
        {"missing program", root() + QStringLiteral("/missing-program"), QString(), platform::LaunchError::StartFailed},
        {"missing folder", writeRecorder(QStringLiteral("never")), root() + QStringLiteral("/missing"),
            platform::LaunchError::NotFound},
    };
    for (const Case &c : cases) {
        const auto result = platform::startProgram(c.program, {}, c.folder);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().domain(), platform::LaunchError::ownDomain()) << c.name;
        EXPECT_EQ(result.error().code(), c.code) << c.name;
    }
}
