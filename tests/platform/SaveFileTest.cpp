#include "platform/SaveFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SaveFile, ACommitPutsTheWholeNewContentInPlace)
{
    const QString path = testing_support::temporaryRoot() + QStringLiteral("/saved.txt");
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new content\n");
    EXPECT_TRUE(platform::commitWhole(file));
    EXPECT_EQ(contentOf(path), QByteArray("new content\n"));
}

// Writing fails only when the buffer goes out, within the commit: QSaveFile's own commit
// would then report success and leave an empty file in the place of the old one.
TEST(SaveFile, AWriteThatFailsLeavesTheOldFileAndNoOther)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/full");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/saved.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        testing_support::FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        EXPECT_EQ(file.write("new content\n"), 12);
        EXPECT_FALSE(platform::commitWhole(file));
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_EQ(contentOf(path), QByteArray("old content\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {QStringLiteral("saved.txt")});
}
