#include "platform/DesktopApplication.h"
#include "platform/ProgramLauncher.h"

#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testing_support::desktop;

namespace {

// A program that writes the startup-notification id it was given (a line, empty for none).
QString writeIdRecorder(const QString &name)
{
    const QString path = binFolder() + QLatin1Char('/') + name;
    const QString out = recordPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$DESKTOP_STARTUP_ID\" > '%1.part' && mv '%1.part' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

bool isStartupId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^quillary-[0-9]+-[^ ]+-[0-9]+_TIME[1-9][0-9]*$"));
    return form.match(id).hasMatch();
}

} // namespace

// On X11 a started program gets a startup-notification id with the server's time of the
// launch, so that the window manager lets it take the focus; each launch gets its own.
TEST(StartupNotification, LaunchedProgramsGetAStartupIdWithTheLaunchTime)
{
    isolate();
    const QString program = writeIdRecorder(QStringLiteral("quillary-noticed"));
    writeEntry({QStringLiteral("quillary-noticed.desktop"), QStringLiteral("Noticed"), program, {}, {}, {},
        QStringLiteral("StartupNotify=true\n")});
    const auto entry = platform::DesktopApplication::fromId(QStringLiteral("quillary-noticed.desktop"));
    ASSERT_TRUE(entry);

    ASSERT_TRUE(entry->launch());
    const QStringList fromEntry = waitForRecord(QStringLiteral("quillary-noticed"));
    ASSERT_EQ(fromEntry.size(), 1);
    EXPECT_TRUE(isStartupId(fromEntry.first())) << fromEntry.first().toStdString();

    QFile::remove(recordPath(QStringLiteral("quillary-noticed")));
    ASSERT_TRUE(platform::startProgram(program, {}));
    const QStringList fromProgram = waitForRecord(QStringLiteral("quillary-noticed"));
    ASSERT_EQ(fromProgram.size(), 1);
    EXPECT_TRUE(isStartupId(fromProgram.first())) << fromProgram.first().toStdString();
    EXPECT_NE(fromProgram.first(), fromEntry.first());
}
