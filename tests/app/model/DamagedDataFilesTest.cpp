#include "tests/support/ModelTestSupport.h"
#include "app/model/GlobalActionStore.h"
#include "app/model/StatisticsStore.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::temporaryRoot;

namespace {

QString dataFile(const QString &name)
{
    return temporaryRoot() + QStringLiteral("/data/damaged/") + name;
}

QStringList keptCopies(const QString &path)
{
    const QFileInfo info(path);
    QStringList copies;
    for (const QString &name : info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files))
        copies.append(info.dir().filePath(name));
    return copies;
}

// Content that the store cannot read, larger than a copy may grow under the limit below.
QByteArray padded(const QByteArray &json)
{
    return json.left(json.size() - 1) + QByteArray(8 * 1024, ' ') + json.right(1);
}

struct StoreCase
{
    const char *name;
    QString file;
    QByteArray damaged;
    // Loads the store, then changes it as a user would; answers the bytes of the file after.
    std::function<void(const QString &path)> loadAndChange;
};

QList<StoreCase> storeCases()
{
    return {
        {"workspaces.json", QStringLiteral("workspaces.json"), padded(R"([{"name": "no identifier"}])"),
            [](const QString &path) {
                WorkspaceStore store(path);
                store.load();
                store.add(Workspace::create(QStringLiteral("New")));
                store.flush();
                testing_support::waitUntil([&] { return store.writeCount() >= 1; });
            }},
        {"statistics.json", QStringLiteral("statistics.json"), padded(R"({"workspace": 3, "resource": 1})"),
            [](const QString &path) {
                StatisticsStore store(path, QFileInfo(path).absolutePath());
                store.load();
                store.countWorkspaceRun();
            }},
        {"actions.json", QStringLiteral("actions.json"), padded(R"([{"configuration": "c"}])"),
            [](const QString &path) {
                GlobalActionStore store(path);
                store.load();
                (void)store.setConfiguration(QStringLiteral("com.example.New"), QStringLiteral("x"));
            }},
    };
}

} // namespace

// A nearly full disk: the copy of an unreadable file cannot be made, but the first change
// still never destroys it. The file is moved aside (a rename needs no space) and the change
// is written.
TEST(DamagedDataFiles, WithoutRoomForACopyTheFileIsMovedAsideBeforeTheFirstChange)
{
    for (const StoreCase &c : storeCases()) {
        const QString path = dataFile(c.file);
        writeFile(path, c.damaged);
        {
            testing_support::FileSizeLimit nearlyFull(4096);
            ASSERT_TRUE(nearlyFull.isSet());
            LogCapture log;
            c.loadAndChange(path);
            EXPECT_EQ(log.count(QStringLiteral("copying failed")), 1) << c.name;
        }
        const QStringList kept = keptCopies(path);
        ASSERT_EQ(kept.size(), 1) << c.name;
        EXPECT_EQ(readFile(kept.at(0)), c.damaged) << c.name;
        EXPECT_FALSE(QJsonDocument::fromJson(readFile(path)).isNull()) << c.name << ": the change is written";
        EXPECT_NE(readFile(path), c.damaged) << c.name;
    }
}

// The same damage met at every start is kept once, not once per start.
TEST(DamagedDataFiles, AFileThatStaysDamagedIsKeptOnce)
{
    for (const StoreCase &c : storeCases()) {
        const QString path = dataFile(c.file);
        writeFile(path, c.damaged);
        for (int start = 0; start < 3; ++start) {
            LogCapture log;
            if (c.file == QStringLiteral("workspaces.json")) {
                WorkspaceStore store(path);
                store.load();
            } else if (c.file == QStringLiteral("statistics.json")) {
                StatisticsStore store(path, QFileInfo(path).absolutePath());
                store.load();
            } else {
                GlobalActionStore store(path);
                store.load();
            }
        }
        ASSERT_EQ(keptCopies(path).size(), 1) << c.name;
        EXPECT_EQ(readFile(keptCopies(path).at(0)), c.damaged) << c.name;
        EXPECT_EQ(readFile(path), c.damaged) << c.name;
    }
}

// Something that is no file of ours at a data path: a pipe would hang the start for ever, a
// link to /dev/zero would be read until the memory runs out. Both read as unreadable at once.
TEST(DamagedDataFiles, APipeOrADeviceAtTheWorkspacesPathIsUnreadable)
{
    const QString pipe = dataFile(QStringLiteral("pipe/workspaces.json"));
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dataFile(QStringLiteral("zero/workspaces.json"));
    QDir().mkpath(QFileInfo(zero).absolutePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &path : {pipe, zero}) {
        LogCapture log;
        WorkspaceStore store(path);
        store.load();
        ASSERT_NE(store.jsonStore(), nullptr);
        EXPECT_EQ(store.jsonStore()->readStatus(), JsonFile::ReadStatus::failed) << path.toStdString();
        EXPECT_TRUE(store.workspaces().isEmpty());
    }
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), QStringLiteral("/dev/zero")) << "left alone while nothing changes";
}
