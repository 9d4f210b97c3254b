#include "platform/DataFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::DamagedFile;
using platform::DataFileError;

namespace {

// A folder of the running test's own, so that the tests also pass when run in one process.
QString folder()
{
    const QString path = testing_support::temporaryRoot() + QStringLiteral("/datafile/")
        + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList keptCopies(const QString &path)
{
    const QFileInfo info(path);
    QStringList copies;
    for (const QString &name : info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")},
             QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        copies.append(info.dir().filePath(name));
    return copies;
}

// Something that a file is bigger than: copying it fails under a limit below its size, as on
// a nearly full disk, whoever runs the test (root included).
QByteArray damagedBytes()
{
    return QByteArray("[{\"name\": \"cut off") + QByteArray(64 * 1024, 'x');
}

} // namespace

// Odd things at a data path are refused at once, without a byte read from them: a pipe would
// wait for a writer for ever, a device would never end.
TEST(DataFile, OnlyRegularFilesAreRead)
{
    const QString pipe = folder() + QStringLiteral("/pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = folder() + QStringLiteral("/zero.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString regular = folder() + QStringLiteral("/regular.json");
    writeFile(regular, "[1]");
    const QString link = folder() + QStringLiteral("/link.json");
    ASSERT_TRUE(QFile::link(regular, link));

    struct Case
    {
        const char *name;
        QString path;
        std::optional<DataFileError> error;
    };
    const Case cases[] = {
        {"a pipe", pipe, DataFileError::notRegularFile},
        {"a link to /dev/zero", zero, DataFileError::notRegularFile},
        {"a folder", folder(), DataFileError::notRegularFile},
        {"nothing", folder() + QStringLiteral("/none.json"), DataFileError::notFound},
        {"a regular file", regular, std::nullopt},
        {"a link to a regular file", link, std::nullopt},
    };
    for (const Case &c : cases) {
        const Result<QByteArray> read = platform::readDataFile(c.path);
        if (c.error) {
            ASSERT_FALSE(read) << c.name;
            EXPECT_TRUE(read.error().is(*c.error)) << c.name << ": " << read.error().localizedDescription().toStdString();
        } else {
            ASSERT_TRUE(read) << c.name;
            EXPECT_EQ(*read, QByteArray("[1]")) << c.name;
        }
    }
}

TEST(DataFile, AFileAboveTheCapIsRefusedUnread)
{
    const QString path = folder() + QStringLiteral("/huge.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A sparse file: its size, not its blocks, is what counts.
        ASSERT_TRUE(file.resize(platform::maxDataFileSize + 1));
    }
    const Result<QByteArray> read = platform::readDataFile(path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is(DataFileError::tooLarge));
}

// The workspaces' file is kept in memory after reading (each workspace's text is written back
// from it): a buffer rounded up to a power of two would keep up to half as much again.
TEST(DataFile, ALargeFileIsReadIntoABufferOfItsOwnSize)
{
    const QString path = folder() + QStringLiteral("/large.json");
    const QByteArray content(5'000'000, 'x');
    writeFile(path, content);
    const Result<QByteArray> read = platform::readDataFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, content);
    EXPECT_LE(read->capacity(), content.size() + 64);
}

TEST(DataFile, ADamagedFileIsCopiedOnceAndThenWrittenOver)
{
    const QString path = folder() + QStringLiteral("/store.json");
    const QByteArray damaged = damagedBytes();
    writeFile(path, damaged);
    {
        DamagedFile kept(path);
        ASSERT_FALSE(kept.keptPath().isEmpty());
        EXPECT_EQ(readFile(kept.keptPath()), damaged);
        EXPECT_EQ(readFile(path), damaged) << "copying leaves the file in place";
    }
    // The same damage met again, at a later start: the copy there already keeps it.
    DamagedFile again(path);
    EXPECT_EQ(keptCopies(path).size(), 1);
    EXPECT_EQ(again.keptPath(), keptCopies(path).value(0));

    ASSERT_TRUE(platform::writeDataFile(path, "[]", &again));
    EXPECT_EQ(readFile(path), QByteArray("[]"));
    ASSERT_EQ(keptCopies(path).size(), 1);
    EXPECT_EQ(readFile(keptCopies(path).at(0)), damaged);

    // Other damage is kept beside the first.
    writeFile(path, "{");
    DamagedFile other(path);
    EXPECT_EQ(keptCopies(path).size(), 2);
}

// A nearly full disk: no room for a copy, but a rename needs none.
TEST(DataFile, WhenNoCopyCanBeMadeTheFileIsMovedAsideBeforeItIsWrittenOver)
{
    const QString path = folder() + QStringLiteral("/store.json");
    const QByteArray damaged = damagedBytes();
    writeFile(path, damaged);
    testing_support::FileSizeLimit nearlyFull(4096);
    ASSERT_TRUE(nearlyFull.isSet());
    DamagedFile kept(path);
    EXPECT_TRUE(kept.keptPath().isEmpty());
    EXPECT_TRUE(keptCopies(path).isEmpty()) << "a failed copy leaves nothing behind";
    EXPECT_EQ(readFile(path), damaged);

    ASSERT_TRUE(platform::writeDataFile(path, "[]", &kept));
    EXPECT_EQ(readFile(path), QByteArray("[]"));
    ASSERT_EQ(keptCopies(path).size(), 1);
    EXPECT_EQ(kept.keptPath(), keptCopies(path).at(0));
    EXPECT_EQ(readFile(kept.keptPath()), damaged);
}

// A name too long for one more suffix: neither a copy nor a rename can keep the bytes, for
// any user. The file is then never written over.
TEST(DataFile, AFileWhoseBytesCannotBeKeptIsNotWrittenOver)
{
    const QString path = folder() + QLatin1Char('/') + QString(240, QLatin1Char('s')) + QStringLiteral(".json");
    const QByteArray damaged = damagedBytes();
    writeFile(path, damaged);
    DamagedFile kept(path);
    EXPECT_TRUE(kept.keptPath().isEmpty());
    const Result<void> written = platform::writeDataFile(path, "[]", &kept);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().is(DataFileError::cannotKeepDamagedFile));
    EXPECT_EQ(readFile(path), damaged);
    // Another path is not guarded by it.
    EXPECT_TRUE(platform::writeDataFile(folder() + QStringLiteral("/other.json"), "[]", &kept));
}

// A pipe is kept as it is, by a rename: reading it for a copy would wait for ever.
TEST(DataFile, APipeInTheWayIsMovedAsideNotRead)
{
    const QString path = folder() + QStringLiteral("/store.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    DamagedFile kept(path);
    ASSERT_TRUE(platform::writeDataFile(path, "[]", &kept));
    EXPECT_EQ(readFile(path), QByteArray("[]"));
    ASSERT_EQ(keptCopies(path).size(), 1);
    EXPECT_TRUE(QFileInfo(keptCopies(path).at(0)).isFile() == false);
}

TEST(DataFile, AFailedWriteLeavesTheOldFile)
{
    const QString path = folder() + QStringLiteral("/store.json");
    writeFile(path, "old");
    {
        testing_support::FileSizeLimit full(2);
        ASSERT_TRUE(full.isSet());
        const Result<void> written = platform::writeDataFile(path, "new content");
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().is(DataFileError::cannotWrite));
        // The system's reason, as for a full disk, not the device's "Unknown error".
        const QString description = written.error().localizedDescription();
        EXPECT_TRUE(description.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << description.toStdString();
        EXPECT_FALSE(description.contains(QStringLiteral("Unknown error"))) << description.toStdString();
    }
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList {QStringLiteral("store.json")});
    EXPECT_FALSE(platform::writeDataFile(folder() + QStringLiteral("/missing/new.json"), "new"))
        << "a folder is made by the callers that want it";
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/missing")));
}

// A file made of parts whose maker cannot make one (a null part) is not written at all: the old
// file stays and no temporary file is left; parts given whole may be empty or null and are
// written as nothing.
TEST(DataFile, APartThatCannotBeMadeStopsTheWrite)
{
    const QString path = folder() + QStringLiteral("/parts.json");
    writeFile(path, "old");
    int asked = 0;
    const Result<void> written = platform::writeDataFile(path, 3, [&asked](qsizetype index) {
        ++asked;
        return index == 1 ? QByteArray() : QByteArray("part");
    });
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().is(DataFileError::cannotWrite));
    EXPECT_EQ(asked, 2) << "no part is asked for after the one that could not be made";
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList {QStringLiteral("parts.json")});

    ASSERT_TRUE(platform::writeDataFile(path, QList<QByteArray> {"a", QByteArray(), "", "b"}));
    EXPECT_EQ(readFile(path), QByteArray("ab"));
}
