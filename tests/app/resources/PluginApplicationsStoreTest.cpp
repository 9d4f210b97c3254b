/*
 * Writes small application bundles into temporary folders and checks which of them the store
 * lists, in what order, and when the list changes. A list is published in one of three ways: by a
 * direct reload, by a background reload that a signal announces, or by a folder watch that rescans
 * after a short throttle. Scans carry generation numbers, which two tests use to tell a scan
 * started before a change from one started after it. The tests write to disk first and then read
 * the list, waiting in between where the result comes from another thread.
 */
#include "app/resources/PluginApplicationsStore.h"

#include "tests/support/PluginBundleFixture.h"
#include "app/model/AppPaths.h"
#include "platform/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace {

// Keeps the order and any duplicates, so a comparison with an expected list also checks sorting
// and double entries.
QStringList names(const QList<Application> &applications)
{
    QStringList names;
    for (const Application &application : applications)
        names << application.name();
    return names;
}

} // namespace

TEST(PluginApplicationsStore, EveryBundleDirectlyInThePluginsFolderIsAPlugin)
{
    // The shared store is expected to use this same folder. The bundles are written before the
    // store is asked for, because the first list is read without a reload.
    const QString folder = appPath(AppPath::pluginsFolder);
    // The same declaration goes into Clipper, .Hidden and Inner, so when the last two are absent
    // the cause is where they lie, not what they declare.
    const QString action = QStringLiteral("<key>IsQuillaryAction</key><true/>");
    writePluginBundle(folder, QStringLiteral("Clipper"), QStringLiteral("clipper"), action, false);
    writePluginBundle(folder, QStringLiteral("Commander"), QStringLiteral("commander"),
        QStringLiteral("<key>IsQuillaryCommand</key><true/>"), false);
    // Declares nothing and is still expected in the list: in the plugins folder a bundle needs no
    // plugin key.
    writePluginBundle(folder, QStringLiteral("Plain"), QStringLiteral("plain"), QString(), false);
    writePluginBundle(folder, QStringLiteral(".Hidden"), QStringLiteral("hidden"), action, false);
    // One level down, in Sub. The plugins folder is not searched in depth, unlike the system
    // folder in a later test.
    writePluginBundle(folder + QStringLiteral("/Sub"), QStringLiteral("Inner"), QStringLiteral("inner"), action, false);
    QDir().mkpath(folder + QStringLiteral("/Empty.app")); // no Info.plist: no bundle
    // Scanning has two stages, paths first and applications from them second. The check is on the
    // outcome of both, so it holds whichever stage drops the folder without an Info.plist.
    EXPECT_FALSE(names(PluginApplicationsStore::applicationsAt(PluginApplicationsStore::bundlePaths(folder)))
                     .contains(QStringLiteral("Empty")));

    auto &store = PluginApplicationsStore::shared();
    EXPECT_EQ(store.pluginsFolder(), folder);
    EXPECT_EQ(names(store.applications()),
        (QStringList {QStringLiteral("Clipper"), QStringLiteral("Commander"), QStringLiteral("Plain")}));
    // Filters by the action key: Commander declares a command and Plain nothing, which leaves
    // Clipper.
    EXPECT_EQ(names(store.workspaceActionApplications()), QStringList {QStringLiteral("Clipper")});

    // The spy has to exist before the reload starts, or the one signal that the wait counts could
    // be missed.
    QSignalSpy changed(&store, &PluginApplicationsStore::applicationsChanged);
    writePluginBundle(folder, QStringLiteral("Another"), QStringLiteral("another"), action, false);
    store.reloadInBackground();
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    // Another was written last but comes before Clipper, so the list is ordered by name and not by
    // time of arrival.
    EXPECT_EQ(names(store.workspaceActionApplications()),
        (QStringList {QStringLiteral("Another"), QStringLiteral("Clipper")}));
}

TEST(PluginApplicationsStore, WithoutAPluginsFolderThereAreNoPlugins)
{
    // A folder that was never created gives an empty list rather than an error. No system folder
    // is passed here.
    PluginApplicationsStore store(temporaryRoot() + QStringLiteral("/no such folder"));
    EXPECT_TRUE(store.applications().isEmpty());
}

TEST(PluginApplicationsStore, TheSystemFolderGivesDeclaredPluginsAtAnyDepthAfterThePluginsFolder)
{
    const QString own = temporaryRoot() + QStringLiteral("/own");
    const QString system = temporaryRoot() + QStringLiteral("/system");
    const QString command = QStringLiteral("<key>IsCommand</key><true/>");
    writePluginBundle(own, QStringLiteral("Plain"), QStringLiteral("plain"), QString(), false);
    // Has the same name as the bundle in the own folder but declares nothing, so the system folder
    // adds no second Plain to the expected list.
    writePluginBundle(system, QStringLiteral("Plain"), QStringLiteral("plain"), QString(), false);
    writePluginBundle(system, QStringLiteral("Top"), QStringLiteral("top"), command, false);
    writePluginBundle(system + QStringLiteral("/a/b"), QStringLiteral("Deep"), QStringLiteral("deep"), command, false);
    // A hidden folder in the system tree is entered, whereas a hidden bundle in the plugins folder
    // is skipped.
    writePluginBundle(system + QStringLiteral("/.hidden"), QStringLiteral("Hid"), QStringLiteral("hid"), command, false);
    // An application inside another application's bundle is never entered.
    writePluginBundle(system + QStringLiteral("/Top.app/Contents"), QStringLiteral("Inner"), QStringLiteral("inner"),
        command, false);

    PluginApplicationsStore store(own, system);
    // The own folder comes first, then the system folder from shallow to deep: Top lies one level
    // down, Hid two, Deep three. Sorting by name would have given Deep, Hid, Top.
    EXPECT_EQ(names(store.applications()),
        (QStringList {QStringLiteral("Plain"), QStringLiteral("Top"), QStringLiteral("Hid"), QStringLiteral("Deep")}));
}

TEST(PluginApplicationsStore, WatchingFollowsBundlesAddedAndRemovedWhileItScans)
{
    const QString own = temporaryRoot() + QStringLiteral("/own");
    const QString system = temporaryRoot() + QStringLiteral("/system");
    // Both folders exist, empty, when the watch begins, so what the test sees later is bundles
    // arriving and not the folders themselves.
    QDir().mkpath(own);
    QDir().mkpath(system);
    PluginApplicationsStore store(own, system);
    // A throttle of 10 ms makes rescans follow the changes closely. It is set before watching
    // starts so that the first scan already uses it.
    store.setThrottleInterval(std::chrono::milliseconds(10));
    store.startWatching();
    EXPECT_TRUE(store.applications().isEmpty());

    // A burst of bundles, one in each folder, while scans run: the list settles on all of them.
    for (int i = 0; i < 5; ++i)
        writePluginBundle(own, QStringLiteral("P%1").arg(i), QStringLiteral("p%1").arg(i), QString(), false);
    writePluginBundle(system, QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("<key>IsQuillaryAction</key><true/>"),
        false);
    // Five from the own folder and one from the system folder make six. The wait looks at the size
    // and not at signals, because the number of scans a burst causes is not fixed.
    ASSERT_TRUE(waitUntil([&] { return store.applications().size() == 6; }));
    EXPECT_EQ(names(store.workspaceActionApplications()), QStringList {QStringLiteral("S")});

    // Deletes the bundle's files one after another, so scans may run while it is half gone. The
    // wait is for the settled size, 6 - 1 = 5.
    QDir(own + QStringLiteral("/P3.app")).removeRecursively();
    ASSERT_TRUE(waitUntil([&] { return store.applications().size() == 5; }));
    EXPECT_FALSE(names(store.applications()).contains(QStringLiteral("P3")));
}

TEST(PluginApplicationsStore, ABundleCopiedSlowlyIsListedOnceItIsComplete)
{
    const QString own = temporaryRoot() + QStringLiteral("/slow");
    QDir().mkpath(own);
    PluginApplicationsStore store(own);
    store.setThrottleInterval(std::chrono::milliseconds(10));
    store.startWatching();
    // Nothing is there yet. The same check is repeated after each piece below until the program
    // file arrives.
    EXPECT_TRUE(store.applications().isEmpty());

    // Each piece of the bundle arrives after the scan that the one before it caused, as a slow
    // `cp -r` (or an archive unpacked in place) delivers them: the folder first, its files later.
    const QString bundle = own + QStringLiteral("/Slow.app");
    // Names its executable, run, which does not exist until the last step. That missing file is
    // what keeps the otherwise readable bundle off the list at the end of the loop.
    const QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>CFBundleExecutable</key><string>run</string>"
                             "<key>CFBundleIdentifier</key><string>org.example.slow</string>"
                             "<key>QuillaryPlugin</key><dict><key>IsCommand</key><true/></dict></dict></plist>\n";
    // Declared outside the steps because two of them share it: the file stays open, half written,
    // between the scans.
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    // The steps return void because ASSERT_TRUE needs that. A failed assertion leaves its own step
    // and not the test, and the wait in the loop then reports the missing scan.
    const std::pair<const char *, std::function<void()>> pieces[] = {
        {"the bundle's folder", [&] { ASSERT_TRUE(QDir().mkdir(bundle)); }},
        {"Contents", [&] { ASSERT_TRUE(QDir().mkdir(bundle + QStringLiteral("/Contents"))); }},
        {"half of Info.plist",
            [&] {
                // Unbuffered, so the first half reaches the disk at once. With a buffer the scan
                // could find an empty file instead of a truncated list.
                ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                info.write(plist.left(plist.size() / 2));
            }},
        {"the rest of Info.plist",
            [&] {
                info.write(plist.mid(plist.size() / 2));
                // Closing ends the writing. From here on the list is complete and can be parsed,
                // but the bundle still lacks its program.
                info.close();
            }},
        {"Contents/Linux", [&] { ASSERT_TRUE(QDir().mkdir(bundle + QStringLiteral("/Contents/Linux"))); }},
    };
    for (const auto &[name, arrive] : pieces) {
        SCOPED_TRACE(name);
        // Taken before the piece arrives. If scan 3 was the last one started, a published
        // generation of 4 or more must have begun afterwards and so had the piece to see; a late
        // result of scan 3 does not end the wait.
        const quint64 scanned = store.startedGeneration();
        arrive();
        // The piece is noticed: a scan begins after it and publishes.
        ASSERT_TRUE(waitUntil([&] { return store.publishedGeneration() > scanned; }));
        // A partial bundle must stay unlisted after a scan that has really looked at it, which the
        // wait above ensures.
        EXPECT_TRUE(store.applications().isEmpty());
    }
    // The program named by CFBundleExecutable. An empty file is enough to complete the bundle.
    QFile program(bundle + QStringLiteral("/Contents/Linux/run"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    ASSERT_TRUE(waitUntil([&] { return store.applications().size() == 1; }));
    // The property list has no name key, and the expected name is that of the folder, Slow.app.
    EXPECT_EQ(names(store.applications()), QStringList {QStringLiteral("Slow")});
}

TEST(PluginApplicationsStore, ALargeListIsParsedOncePerVersionAndOffTheMainThread)
{
    const QString own = temporaryRoot() + QStringLiteral("/large");
    const QString bundle = writePluginBundle(own, QStringLiteral("Large"), QStringLiteral("large"),
        QStringLiteral("<key>IsCommand</key><true/><key>CommandName</key><string>Large</string>"), false);
    const QString infoPath = bundle + QStringLiteral("/Contents/Info.plist");
    // The list padded to just under the cap of 8 MB with an array of strings.
    QFile small(infoPath);
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    // Kept apart so that each version is built from the small list. Padding an already padded text
    // would double its size and pass the cap.
    const QByteArray original = small.readAll();
    small.close();
    const auto writeLarge = [&](const QByteArray &version) {
        QByteArray text = original;
        // One string element is 40 bytes, so 196000 of them make 7,840,000 bytes: above the lower
        // bound asserted below and still under the cap.
        const QByteArray padding = QByteArray("<key>CFBundleShortVersionString</key><string>") + QByteArray(version)
            + QByteArray("</string><key>Padding</key><array>")
            + QByteArray("<string>padding padding padding</string>").repeated(196000) + QByteArray("</array>");
        // The padding goes in front of the plugin key and thus stays inside the top dictionary. If
        // the key were not found the text would remain small, and the lower bound would fail.
        text.replace(QByteArray("<key>QuillaryPlugin</key>"), QByteArray(padding + QByteArray("<key>QuillaryPlugin</key>")));
        ASSERT_LT(text.size(), platform::PropertyList::maximumFileSize);
        ASSERT_GT(text.size(), 7800 * 1000);
        // Writes to a temporary file and renames it on commit, so a reader finds the old list or
        // the complete new one, never a part.
        QSaveFile save(infoPath);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write(text);
        ASSERT_TRUE(save.commit());
    };
    writeLarge("1.0");

    PluginApplicationsStore store(own);
    QSignalSpy changed(&store, &PluginApplicationsStore::applicationsChanged);
    // What the Plugins list and the update checks read of each row, many times over.
    const auto readRows = [&] {
        QStringList seen;
        // Asks the store again on each round instead of keeping the list, as repainting would.
        // With one plugin this gives 20 rows.
        for (int repaint = 0; repaint < 20; ++repaint) {
            for (const Application &plugin : store.applications())
                seen << plugin.name() + plugin.shortVersion().value_or(QString()) + plugin.commandName()
                        + plugin.identifier() + (plugin.isQuillaryPlugin() ? QStringLiteral("+") : QString());
        }
        return seen;
    };
    for (const QByteArray &version : {QByteArray("1.0"), QByteArray("2.0")}) {
        SCOPED_TRACE(version.constData());
        // Version 1.0 is already on disk from before the store was made. The second round replaces
        // the file under the same store, which must then parse it anew.
        if (version != "1.0")
            writeLarge(version);
        // The counters run on for the whole process, so the checks compare differences from here.
        // True counts the parses on the main thread, false those on all threads.
        const quint64 onMain = platform::PropertyList::filesParsed(true);
        const quint64 all = platform::PropertyList::filesParsed(false);
        changed.clear();
        store.reloadInBackground();
        // Parsing 7.8 MB takes seconds under a sanitizer or a busy machine.
        ASSERT_TRUE(changed.wait(int(std::chrono::milliseconds(testing_support::patience).count())));
        // Read before the counters are compared, so a parse caused by reading the rows would be
        // counted too.
        const QStringList rows = readRows();
        ASSERT_EQ(rows.size(), 20);
        // For version 1.0 the row is Large, 1.0, the command name Large, org.example.Large and the
        // plus sign, joined: Large1.0Largeorg.example.Large+.
        EXPECT_EQ(rows.first(), QStringLiteral("Large") + QString::fromLatin1(version) + QStringLiteral("Largeorg.example.Large+"));
        // The one parse of this version, made by the scan's worker.
        EXPECT_EQ(platform::PropertyList::filesParsed(false) - all, 1u);
        EXPECT_EQ(platform::PropertyList::filesParsed(true) - onMain, 0u);
    }
}

TEST(PluginApplicationsStore, AScanThatStartedEarlierNeverReplacesANewerList)
{
    const QString own = temporaryRoot() + QStringLiteral("/own");
    writePluginBundle(own, QStringLiteral("Old"), QStringLiteral("old"), QString(), false);
    PluginApplicationsStore store(own);
    QSignalSpy changed(&store, &PluginApplicationsStore::applicationsChanged);
    // The earlier scan reads the folder while it still holds "Old"...
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThreadPool::globalInstance()->maxThreadCount()));
    store.reloadInBackground();
    // Waits for the worker without running the event loop. The scan has finished with Old in its
    // result, but its hand-over is still queued for this thread.
    QThreadPool::globalInstance()->waitForDone();
    // ...then the bundle goes and a later scan publishes first.
    QDir(own + QStringLiteral("/Old.app")).removeRecursively();
    // Scans and publishes before it returns, so the signal count is 1 without any wait.
    store.reload();
    ASSERT_EQ(changed.count(), 1);
    // The earlier scan's hand-over arrives now, and is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store.applications().isEmpty());
    // The last scan started is the one published. The dropped scan has a lower generation, and
    // publishing it would have brought Old back.
    EXPECT_EQ(store.publishedGeneration(), store.startedGeneration());
}

TEST(PluginApplicationsStore, PathsLieInsideAFolderByWholeComponents)
{
    const QString root = temporaryRoot();
    QDir().mkpath(root + QStringLiteral("/Plugins/A.app"));
    QDir().mkpath(root + QStringLiteral("/Plugins2/B.app"));
    // The link lies in Plugins by name but leads to Plugins2, so the answer depends on resolving
    // links before comparing.
    QFile::link(root + QStringLiteral("/Plugins2/B.app"), root + QStringLiteral("/Plugins/Link.app"));
    const struct
    {
        const char *name;
        QString path;
        bool inside;
    } cases[] = {
        {"a bundle in the folder", root + QStringLiteral("/Plugins/A.app"), true},
        {"the same through ..", root + QStringLiteral("/Plugins2/../Plugins/A.app"), true},
        {"a sibling folder sharing the prefix", root + QStringLiteral("/Plugins2/B.app"), false},
        {"a link leading out", root + QStringLiteral("/Plugins/Link.app"), false},
        {"the folder itself", root + QStringLiteral("/Plugins"), false},
        {"a path that does not exist", root + QStringLiteral("/Plugins/Gone.app"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Plugins2/B.app begins with the text of the folder's path, yet its component Plugins2 is
        // not Plugins. The folder itself counts as outside, which keeps a removal from taking the
        // whole folder.
        EXPECT_EQ(PluginApplicationsStore::liesInside(c.path, root + QStringLiteral("/Plugins")), c.inside);
    }
}

TEST(PluginApplicationsStore, RemovingDeletesOnlyBundlesInsideThePluginsFolder)
{
    const QString own = temporaryRoot() + QStringLiteral("/own");
    const QString system = temporaryRoot() + QStringLiteral("/system");
    const QString mine = writePluginBundle(own, QStringLiteral("Mine"), QStringLiteral("mine"), QString(), false);
    const QString shared = writePluginBundle(system, QStringLiteral("Shared"), QStringLiteral("shared"),
        QStringLiteral("<key>IsCommand</key><true/>"), false);
    PluginApplicationsStore store(own, system);
    // A copy taken before anything is removed, since positions in the store's own list shift. The
    // own folder comes first: index 0 is Mine, index 1 is Shared.
    const QList<Application> listed = store.applications();
    ASSERT_EQ(listed.size(), 2);

    // Succeeds although nothing is deleted: the bundle leaves the list and stays on disk.
    EXPECT_TRUE(store.remove(listed.at(1)));
    EXPECT_TRUE(QFileInfo(shared).isDir()); // outside: kept on disk, back with the next scan
    EXPECT_EQ(names(store.applications()), QStringList {QStringLiteral("Mine")});
    EXPECT_TRUE(store.remove(listed.at(0)));
    EXPECT_FALSE(QFileInfo::exists(mine));
    // A second removal of the same application reports failure, as it is neither listed nor on
    // disk any more.
    EXPECT_FALSE(store.remove(listed.at(0)));
    // A fresh scan rebuilds the list from the disk, which forgets that Shared was taken off.
    store.reload();
    EXPECT_EQ(names(store.applications()), QStringList {QStringLiteral("Shared")});
}
