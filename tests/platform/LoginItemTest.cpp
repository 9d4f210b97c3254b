#include "platform/LoginItem.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString readEntry()
{
    QFile file(platform::LoginItem::autostartFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginItem, AnAutostartEntryStartsTheProgramByItsPath)
{
    EXPECT_TRUE(
        platform::LoginItem::autostartFilePath().endsWith(QLatin1String("/autostart/com.kivora.Quillary.desktop")));
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::notRegistered);

    ASSERT_TRUE(platform::LoginItem::registerItem(QStringLiteral("/opt/My Apps/quillary"), {QStringLiteral("100%")}));
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::enabled);
    EXPECT_TRUE(readEntry().contains(QLatin1String("\nExec=\"/opt/My Apps/quillary\" 100%%\n")))
        << readEntry().toStdString();

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {platform::LoginItem::autostartFilePath()});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }

    ASSERT_TRUE(platform::LoginItem::unregisterItem());
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::notRegistered);
    EXPECT_TRUE(platform::LoginItem::unregisterItem());
    EXPECT_FALSE(platform::LoginItem::registerItem(QStringLiteral("quillary")));
}

TEST(LoginItem, QuotesExecArgumentsByTheDesktopEntryRules)
{
    const struct
    {
        const char *argument;
        const char *quoted;
    } cases[] = {
        {"/usr/bin/quillary", "/usr/bin/quillary"},
        {"quillary://run-from-helper", "quillary://run-from-helper"},
        {"a b", "\"a b\""},
        {"$HOME", "\"\\$HOME\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.argument);
        EXPECT_EQ(platform::LoginItem::quotedExecArgument(QString::fromUtf8(testCase.argument)).toStdString(),
            std::string(testCase.quoted));
    }
}

TEST(LoginItem, AnEntryTheUserSwitchedOffDoesNotCount)
{
    ASSERT_TRUE(platform::LoginItem::registerItem(QStringLiteral("/usr/bin/quillary")));
    QFile file(platform::LoginItem::autostartFilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_EQ(platform::LoginItem::status(), platform::LoginItem::Status::notRegistered);
}

} // namespace
