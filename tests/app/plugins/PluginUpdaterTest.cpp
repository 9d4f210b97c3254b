/*
 * Runs PluginUpdater against a real HTTPS server on this machine and compares the plug-ins folder
 * before and after. Each test installs version 1.0 of Tool.app, serves an archive and a feed that
 * announces it, and asks for an update. The outcome has to be the whole new bundle or the
 * untouched old one, with an empty staging folder either way. Two tests interrupt the update at
 * each step it reports, first through a hook in this process and then by killing a child process,
 * and run the recovery afterwards. The configurations of the updater and the feed reader are
 * static, so tests that change them set them back at the end.
 */
#include "app/plugins/PluginUpdater.h"

#include "app/model/AppPaths.h"
#include "app/resources/PluginUpdateFeedReader.h"
#include "tests/app/plugins/PluginUpdateFixture.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>

using namespace testing_support;
using namespace testing_support::archives;

using namespace plugin_updates;

namespace {

// GoogleTest builds a new fixture for each test, so each one has its own server and signing keys.
// The keys exist before SetUp() runs, which writes the public one into the installed bundle.
class PluginUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the certificate is trusted before the server uses it, the server
        // listens before its address is written into the installed list, and the snapshot is taken
        // once the bundle is in place.
        const Certificate &certificate = trustedCertificate();
        ASSERT_TRUE(server.listenTls(certificate.certificate, certificate.key));
        plugins = appPath(AppPath::pluginsFolder);
        staging = QDir(appPath(AppPath::dataFolder)).filePath(QStringLiteral("PluginUpdates"));
        installed = writeInstalled(keys.publicKeyBase64);
        before = snapshot(plugins);
    }

    // Also serves to put the old version back after an update. The bundle is removed first and
    // written again from the same values, so with the same key the result equals the snapshot in
    // before.
    QString writeInstalled(const QByteArray &publicKey)
    {
        const QString bundle = plugins + QStringLiteral("/Tool.app");
        QDir(bundle).removeRecursively();
        QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(plist(QStringLiteral("org.example.tool"), QStringLiteral("1.0"),
            server.url(QStringLiteral("/feed.xml")).toString(), publicKey)
                       .toUtf8());
        info.close();
        QFile program(bundle + QStringLiteral("/Contents/Linux/run"));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\necho old\n");
        program.close();
        // The executable bit is part of the snapshot, so it has to be set in the same way each
        // time the bundle is written.
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        return bundle;
    }

    // Serves the archive and a feed announcing it (signed with the plug-in's key unless told).
    void serve(const QByteArray &archive, const QString &version = QStringLiteral("2.0"),
        std::optional<QByteArray> signature = std::nullopt, std::optional<qint64> length = std::nullopt,
        bool withSignature = true, bool withLength = true)
    {
        // Without a signature given, the archive's own bytes are signed with the plug-in's key. An
        // explicit one lets a test announce a signature that does not fit; withSignature set to
        // false leaves it out of the feed whatever was passed.
        const QByteArray sig = signature.value_or(sign(archive, keys));
        server.route(QStringLiteral("/Tool.zip"), HttpResponse {200, archive, "application/zip", {}, {}});
        // The length is the archive's real size unless another is given. Tests call serve() first
        // and then route one of the two paths again to alter a single part of a valid update.
        server.route(QStringLiteral("/feed.xml"),
            HttpResponse {200,
                feedXml(server.url(QStringLiteral("/Tool.zip")).toString(), version,
                    withLength ? std::optional(length.value_or(archive.size())) : std::nullopt,
                    withSignature ? std::optional(sig) : std::nullopt),
                "application/rss+xml", {}, {}});
    }

    // Reads the plug-in from disk again on each call, so the request carries the version that is
    // installed at that moment. The answer comes later through the callback, and waitUntil() holds
    // the test until then. If none comes, the expectation fails and a general failure is returned
    // in place of a result.
    Result<void> update(PluginUpdater &updater)
    {
        std::optional<Result<void>> answer;
        const auto plugin = Application::fromPath(installed);
        EXPECT_TRUE(plugin);
        updater.installUpdate(PluginUpdater::requestFor(*plugin), [&](const Result<void> &result) { answer = result; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(failure(Error()));
    }

    // With its defaults this is a valid successor: the same identifier and key as the installed
    // plug-in and a version above 1.0. Tests change one argument to break just that property.
    QByteArray newBundle(const QString &identifier = QStringLiteral("org.example.tool"),
        const QString &version = QStringLiteral("2.0"))
    {
        QList<Entry> entries = bundle(QStringLiteral("Tool"), identifier, version,
            QStringLiteral("<key>QYPublicEDKey</key><string>%1</string>").arg(QString::fromLatin1(keys.publicKeyBase64)));
        return make(entries);
    }

    // Whether two folders beside the plug-ins can be exchanged in one step on this file system.
    bool exchangeWorksHere() const
    {
        // The probe is made in the data folder because the answer depends on the file system, not
        // only on the kernel.
        QTemporaryDir probe(appPath(AppPath::dataFolder) + QStringLiteral("/probe-XXXXXX"));
        const QString first = probe.filePath(QStringLiteral("first"));
        const QString second = probe.filePath(QStringLiteral("second"));
        QDir().mkpath(first);
        QDir().mkpath(second);
        // RENAME_EXCHANGE swaps two paths atomically and needs both to exist, hence the two
        // folders made above. Any error, such as a file system without support, counts as no.
        return ::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD, QFile::encodeName(second).constData(),
                   RENAME_EXCHANGE)
            == 0;
    }

    // A staging folder that does not exist counts as empty too, as there is nothing to list.
    // Hidden entries are included, so a leftover dot folder is noticed.
    bool stagingIsEmpty() const { return QDir(staging).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    TestHttpServer server;
    KeyPair keys = makeKeyPair();
    QString plugins;
    QString staging;
    QString installed;
    // The plug-ins folder as SetUp() left it. A test that installs a different bundle has to take
    // this snapshot again, or its comparisons fail.
    QMap<QString, QByteArray> before;
};

} // namespace

TEST_F(PluginUpdaterTest, ASignedUpdateReplacesThePluginInOneStep)
{
    serve(newBundle());
    PluginUpdater updater(staging);
    const Result<void> result = update(updater);
    ASSERT_TRUE(result) << result.error().localizedDescription().toStdString();
    const auto updated = Application::fromPath(installed);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->shortVersion(), QStringLiteral("2.0"));
    // The mode has to survive the archive: a bundle with the right files but without this bit
    // could not be run.
    EXPECT_TRUE(QFileInfo(installed + QStringLiteral("/Contents/Linux/run")).isExecutable());
    // Nothing may be left beside the plug-in, such as the previous version under a hidden name.
    EXPECT_EQ(QDir(plugins).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("Tool.app")});
    EXPECT_TRUE(stagingIsEmpty());
}

TEST_F(PluginUpdaterTest, EveryUnsafeOrUnauthenticatedUpdateIsRefusedAndChangesNothing)
{
    using Type = Entry::Type;
    // The cases below change one thing about this valid archive or its feed, so a refusal can be
    // put down to that one change.
    const QByteArray good = newBundle();
    const KeyPair stranger = makeKeyPair();
    QList<Entry> slip = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    // The first ".." only cancels "Tool.app"; the other two climb two folders above the place of
    // unpacking. From a folder directly inside staging that is the data folder, where the loop
    // looks for "escaped".
    slip.append({QStringLiteral("Tool.app/../../../escaped"), "x"});
    QList<Entry> absolute = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    // Names a target inside the plug-ins folder, so a file written there would show in the
    // snapshot.
    absolute.append({plugins + QStringLiteral("/Injected"), "x"});
    QList<Entry> link = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    // The link leads out of the bundle to the plug-ins folder, through which later entries could
    // be written.
    link.append({QStringLiteral("Tool.app/Contents/out"), {}, Type::symlink, plugins});
    QList<Entry> device = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    device.append({QStringLiteral("Tool.app/Contents/tty"), {}, Type::characterDevice});
    QList<Entry> oversized = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    // 4096 equal bytes pack down to very little, so it is the unpacked size, above the 2048 set
    // below, that has to be noticed.
    oversized.append({QStringLiteral("Tool.app/Contents/big"), QByteArray(4096, 'x')});

    // A second server without TLS offers the very same archive. Its signature and length would
    // match, so only the plain http address can be the reason for a refusal.
    TestHttpServer plain;
    ASSERT_TRUE(plain.listen());
    plain.route(QStringLiteral("/Tool.zip"), HttpResponse {200, good, "application/zip", {}, {}});

    // One row: arrange sets the server's answers just before the update runs, and expected is the
    // error that must come back. The actions refer to this test's locals and can only run inside
    // it.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        PluginUpdaterError expected;
    };
    // Routes stay in place from one row to the next, so a row that needs an archive serves it
    // itself. The 404 row replaces the feed alone. The device file row uses a tar archive, the
    // other archives built here use the default format.
    const Case cases[] = {
        {"unsigned", [&] { serve(good, QStringLiteral("2.0"), std::nullopt, std::nullopt, false); },
            PluginUpdaterError::missingSignature},
        {"signed with another key", [&] { serve(good, QStringLiteral("2.0"), sign(good, stranger)); },
            PluginUpdaterError::invalidSignature},
        {"a longer length than served", [&] { serve(good, QStringLiteral("2.0"), std::nullopt, good.size() + 1); },
            PluginUpdaterError::lengthMismatch},
        {"a shorter length than served", [&] { serve(good, QStringLiteral("2.0"), std::nullopt, good.size() - 1); },
            PluginUpdaterError::lengthMismatch},
        {"no length", [&] { serve(good, QStringLiteral("2.0"), std::nullopt, std::nullopt, true, false); },
            PluginUpdaterError::lengthMismatch},
        {"a downgrade", [&] { serve(good, QStringLiteral("0.9")); }, PluginUpdaterError::noUpdateAvailable},
        {"the same version and build",
            [&] { serve(newBundle(QStringLiteral("org.example.tool"), QStringLiteral("1.0")), QStringLiteral("1.0")); },
            PluginUpdaterError::noUpdateAvailable},
        // The feed's attributes are not signed: an older genuine release announced as newer.
        {"a rollback to an older signed release announced as newer",
            [&] { serve(newBundle(QStringLiteral("org.example.tool"), QStringLiteral("0.9")), QStringLiteral("3.0")); },
            PluginUpdaterError::noUpdateAvailable},
        {"the installed release announced as newer",
            [&] { serve(newBundle(QStringLiteral("org.example.tool"), QStringLiteral("1.0")), QStringLiteral("3.0")); },
            PluginUpdaterError::noUpdateAvailable},
        {"a newer release than the feed announces",
            [&] { serve(newBundle(QStringLiteral("org.example.tool"), QStringLiteral("2.0")), QStringLiteral("3.0")); },
            PluginUpdaterError::versionMismatch},
        {"an archive over plain http",
            [&] {
                serve(good);
                // Replaces only the feed that serve() has just routed; the new one has the correct
                // length and signature and differs in the archive's address.
                server.route(QStringLiteral("/feed.xml"),
                    HttpResponse {200, feedXml(plain.url(QStringLiteral("/Tool.zip")).toString(), QStringLiteral("2.0"),
                                           good.size(), sign(good, keys)),
                        "application/rss+xml", {}, {}});
            },
            PluginUpdaterError::downloadFailed},
        {"a redirect to http",
            [&] {
                serve(good);
                // The feed still names an https address, and only the answer from it leads to
                // http, so the check has to cover redirects as well as the announced address.
                server.route(QStringLiteral("/Tool.zip"),
                    HttpResponse {302, {}, "text/plain", {{"Location", plain.url(QStringLiteral("/Tool.zip")).toEncoded()}}, {}});
            },
            PluginUpdaterError::downloadFailed},
        {"a feed that is not found",
            [&] { server.route(QStringLiteral("/feed.xml"), HttpResponse {404, "gone", "text/plain", {}, {}}); },
            PluginUpdaterError::invalidFeed},
        {"zip-slip", [&] { serve(make(slip)); }, PluginUpdaterError::unsafeArchive},
        {"an absolute path", [&] { serve(make(absolute)); }, PluginUpdaterError::unsafeArchive},
        {"a symbolic link", [&] { serve(make(link)); }, PluginUpdaterError::unsafeArchive},
        {"a device file", [&] { serve(make(device, Format::tarGzip)); }, PluginUpdaterError::unsafeArchive},
        {"an oversized archive", [&] { serve(make(oversized)); }, PluginUpdaterError::unsafeArchive},
        {"not an archive", [&] { serve(QByteArray("<html>error page</html>")); },
            PluginUpdaterError::unsupportedArchiveFormat},
        {"another plug-in", [&] { serve(newBundle(QStringLiteral("org.example.other"))); },
            PluginUpdaterError::bundleIdentifierMismatch},
        {"no bundle inside", [&] { serve(make({{QStringLiteral("readme.txt"), "hello"}})); },
            PluginUpdaterError::invalidDownloadedPlugin},
    };
    // Low enough to stop the 4096-byte entry. The normal bundle has to stay below it, because rows
    // such as the other identifier must get past unpacking to reach their own error.
    PluginUpdater::configuration().limits.maximumUnpackedBytes = 2048;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        PluginUpdater updater(staging);
        const Result<void> result = update(updater);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(c.expected)) << result.error().localizedDescription().toStdString();
        // The message shown to the user has to name the plug-in concerned, whatever the cause.
        EXPECT_TRUE(result.error().localizedDescription().contains(QStringLiteral("Tool")));
        // A refusal must leave content, modes and the set of files as they were, not just a
        // plug-in that still loads.
        EXPECT_EQ(snapshot(plugins), before);
        EXPECT_TRUE(stagingIsEmpty());
        EXPECT_FALSE(QFileInfo::exists(appPath(AppPath::dataFolder) + QStringLiteral("/escaped")));
    }
    // The configuration is shared by all tests in this process, so the low limit would otherwise
    // carry over to the next one.
    PluginUpdater::configuration() = {};
}

TEST_F(PluginUpdaterTest, APluginWithoutAKeyIsNeverUpdated)
{
    // An empty key writes a list without the key entry. That changes the bundle, so the snapshot
    // is taken again on the next line.
    installed = writeInstalled({});
    before = snapshot(plugins);
    serve(newBundle());
    PluginUpdater updater(staging);
    const Result<void> result = update(updater);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is(PluginUpdaterError::missingPublicKey));
    EXPECT_EQ(snapshot(plugins), before);
    // The feed is read but the archive is never asked for: the missing key ends the update before
    // the download, even though the feed carries a signature.
    EXPECT_TRUE(server.requestedPaths().contains(QStringLiteral("/feed.xml")));
    EXPECT_FALSE(server.requestedPaths().contains(QStringLiteral("/Tool.zip")));
}

TEST_F(PluginUpdaterTest, AnUpdateCutShortAtAnyStepLeavesTheOldOrTheNewPluginWholeAtTheNextStart)
{
    const QByteArray archive = newBundle();
    using Step = PluginUpdater::Step;
    using Swap = PluginUpdater::Swap;
    // Both ways of putting the new bundle in place are tested. The first falls back to two renames
    // where the file system cannot exchange folders.
    for (const Swap swap : {Swap::exchangeWhereSupported, Swap::twoRenames}) {
        SCOPED_TRACE(swap == Swap::twoRenames ? "two renames" : "one exchange");
        PluginUpdater::configuration().swap = swap;
        QMap<QString, QByteArray> after;
        QList<Step> steps;
        {
            // The whole update once, to know its steps and what the new bundle looks like.
            serve(archive);
            // This first run is not interrupted. It collects the steps to stop at later and the
            // snapshot of a finished update, so the test needs no list of its own.
            PluginUpdater updater(staging);
            // The hook runs on the worker; the answer comes after it.
            updater.setStepHook([&](Step reached) {
                steps << reached;
                return true;
            });
            ASSERT_TRUE(update(updater));
            after = snapshot(plugins);
            // Goes back to the old version and confirms that this gives the same snapshot as
            // before; the runs below all start from that state.
            installed = writeInstalled(keys.publicKeyBase64);
            ASSERT_EQ(snapshot(plugins), before);
        }
        // Without this step in the list, no run below would check that the new plug-in is kept.
        ASSERT_TRUE(steps.contains(Step::updateMovedIn));
        // Only two renames ever leave the installed place empty.
        if (swap == Swap::twoRenames || !exchangeWorksHere())
            EXPECT_TRUE(steps.contains(Step::previousMovedAside));
        else
            EXPECT_FALSE(steps.contains(Step::previousMovedAside));

        // The outcome is decided by one step. Stopped at updateMovedIn, the next start must find
        // the new plug-in; stopped at any other reported step, it must find the old one, even
        // after previousMovedAside, when its place is empty and recovery has to bring it back.
        for (const Step step : std::as_const(steps)) {
            SCOPED_TRACE(static_cast<int>(step));
            const bool isNew = step == Step::updateMovedIn;
            serve(archive);
            PluginUpdater updater(staging);
            // Atomic because the hook sets it on the worker thread while the test polls it on this
            // one.
            std::atomic<bool> stopped = false;
            // Returning false makes the updater stop at that step, which stands for a process that
            // ends there; all other steps go on.
            updater.setStepHook([&, stopAt = step](Step reached) {
                if (reached != stopAt)
                    return true;
                stopped = true;
                return false;
            });
            const auto plugin = Application::fromPath(installed);
            ASSERT_TRUE(plugin);
            bool answered = false;
            // Calls installUpdate() directly, since update() waits for an answer and a stopped
            // update gives none.
            updater.installUpdate(PluginUpdater::requestFor(*plugin), [&](const Result<void> &) { answered = true; });
            ASSERT_TRUE(waitUntil([&] { return stopped.load(); }));
            // The flag is set while the hook is still running. Waiting for the pool makes sure the
            // worker has returned, so that recovery does not work on the folders at the same time.
            QThreadPool::globalInstance()->waitForDone();

            // The next start.
            PluginUpdater::recoverInterruptedUpdates(staging);
            EXPECT_EQ(snapshot(plugins), isNew ? after : before);
            EXPECT_TRUE(stagingIsEmpty());
            // A stopped update must not report success or failure, just as a process that has
            // ended could not.
            EXPECT_FALSE(answered);
            // Starts the next step from the old version, as a run that reached updateMovedIn
            // leaves the new one installed.
            installed = writeInstalled(keys.publicKeyBase64);
        }
    }
    PluginUpdater::configuration() = {};
}

TEST_F(PluginUpdaterTest, AKillDashNineAtAnyStepLeavesTheOldOrTheNewPluginWholeAtTheNextStart)
{
    const QByteArray archive = newBundle();
    // Kept apart from the plug-ins and staging folders, so the archive appears in neither the
    // snapshots nor the check for an empty staging folder.
    QTemporaryDir downloads;
    const QString archivePath = downloads.filePath(QStringLiteral("Tool.zip"));
    QFile file(archivePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    // Closing writes out what is still buffered; the child processes read the file by its path.
    file.close();
    // A helper program in the build folder carries out the update in a process of its own, so it
    // can be killed without ending the tests.
    const QString program = QStringLiteral(QUILLARY_BINARY_DIR "/tests/plugin-update-killed");
    // What one child left behind: its exit code, or -1 if it was killed, and the steps it printed
    // before that.
    struct Run
    {
        int code;
        QList<int> steps;
    };
    for (const bool twoRenames : {false, true}) {
        SCOPED_TRACE(twoRenames ? "two renames" : "one exchange");
        // Passes the paths, the key, the signature and the number of the step to die at; the extra
        // argument selects two renames. The helper prints the number of each step on its own line.
        const auto run = [&](int step) {
            QProcess child;
            QStringList arguments {staging, installed, QString::fromLatin1(keys.publicKeyBase64),
                QString::fromLatin1(sign(archive, keys)), archivePath, QString::number(step)};
            if (twoRenames)
                arguments << QStringLiteral("two-renames");
            child.start(program, arguments);
            EXPECT_TRUE(child.waitForFinished(-1));
            // QProcess reports death by a signal as CrashExit. The value -1 keeps it apart from
            // the codes of a normal exit, which are not negative.
            Run result {child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode(), {}};
            // The text ends in a newline, so split() yields an empty last piece, which toInt()
            // would turn into a false step 0.
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                if (!line.isEmpty())
                    result.steps << line.toInt();
            }
            return result;
        };
        installed = writeInstalled(keys.publicKeyBase64);
        ASSERT_EQ(snapshot(plugins), before);
        // Past the last step: the whole update, to know its steps and the new bundle on disk.
        const Run whole = run(99);
        ASSERT_EQ(whole.code, 0);
        const QMap<QString, QByteArray> after = snapshot(plugins);
        // If both snapshots were equal, the comparisons below could not tell the old plug-in from
        // the new one.
        ASSERT_NE(after, before);
        using Step = PluginUpdater::Step;
        ASSERT_TRUE(whole.steps.contains(static_cast<int>(Step::updateMovedIn)));
        // The step that leaves the installed place empty must appear exactly when two renames are
        // used, by choice or because the file system cannot exchange folders.
        EXPECT_EQ(whole.steps.contains(static_cast<int>(Step::previousMovedAside)), twoRenames || !exchangeWorksHere());

        for (const int step : whole.steps) {
            SCOPED_TRACE(step);
            const bool isNew = step == static_cast<int>(Step::updateMovedIn);
            installed = writeInstalled(keys.publicKeyBase64);
            ASSERT_EQ(snapshot(plugins), before);
            EXPECT_EQ(run(step).code, -1); // killed
            // Recovery runs in this process, not in the one that died, so it can rely only on what
            // the child had left on disk.
            PluginUpdater::recoverInterruptedUpdates(staging);
            EXPECT_EQ(snapshot(plugins), isNew ? after : before);
            EXPECT_TRUE(stagingIsEmpty());
        }
    }
}

TEST_F(PluginUpdaterTest, AFeedOrArchiveThatDripsForEverIsGivenUpAtItsDeadline)
{
    using namespace std::chrono_literals;
    // A byte every 100 ms never trips the stall time-out of 5 s; the deadline of 1 s ends it.
    PluginUpdater::configuration().timeout = 5s;
    // The order 1 s < 4 s < 5 s carries the test: the deadline, the upper bound checked below, and
    // the stall time-out.
    PluginUpdater::configuration().deadline = 1s;
    // The feed reader has its own limits, separate from those of the updater, so both are set for
    // the two cases.
    PluginUpdateFeedReader::configuration().timeout = 5s;
    PluginUpdateFeedReader::configuration().deadline = 1s;
    const QByteArray archive = newBundle();
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        PluginUpdaterError expected;
    } cases[] = {
        {"the feed",
            [&] {
                serve(archive);
                const QByteArray feed = feedXml(server.url(QStringLiteral("/Tool.zip")).toString(), QStringLiteral("2.0"),
                    archive.size(), sign(archive, keys));
                // The spaces after the feed keep it well-formed and only make it long: at one byte
                // every 100 ms, 4096 bytes alone take over 400 seconds.
                server.route(QStringLiteral("/feed.xml"),
                    HttpResponse {200, feed + QByteArray(4096, ' '), "application/rss+xml", {}, HttpResponse::Behaviour::Drip, 100});
            },
            PluginUpdaterError::invalidFeed},
        {"the archive",
            [&] {
                serve(archive);
                // Only the archive drips here. The feed is answered at once, so the update gets as
                // far as the download and fails there.
                server.route(QStringLiteral("/Tool.zip"),
                    HttpResponse {200, archive, "application/zip", {}, HttpResponse::Behaviour::Drip, 100});
            },
            PluginUpdaterError::downloadFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        PluginUpdater updater(staging);
        QElapsedTimer clock;
        clock.start();
        const Result<void> result = update(updater);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(c.expected)) << result.error().localizedDescription().toStdString();
        // Less than the 5 s stall time-out, so a pass shows that the deadline ended the transfer.
        // It leaves room above 1 s for a slow machine.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(snapshot(plugins), before);
        EXPECT_TRUE(stagingIsEmpty());
    }
    // Both static configurations were shortened, so both are set back for the tests that follow.
    PluginUpdater::configuration() = {};
    PluginUpdateFeedReader::configuration() = {};
}
