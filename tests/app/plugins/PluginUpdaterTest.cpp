#include "app/plugins/PluginUpdater.h"

#include "app/model/AppPaths.h"
#include "app/resources/PluginUpdateFeedReader.h"
#include "tests/app/plugins/PluginUpdateFixture.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace testing_support;
using namespace testing_support::archives;

using namespace plugin_updates;

namespace {

class PluginUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Certificate &certificate = trustedCertificate();
        ASSERT_TRUE(server.listenTls(certificate.certificate, certificate.key));
        plugins = appPath(AppPath::pluginsFolder);
        staging = QDir(appPath(AppPath::dataFolder)).filePath(QStringLiteral("PluginUpdates"));
        installed = writeInstalled(keys.publicKeyBase64);
        before = snapshot(plugins);
    }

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
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        return bundle;
    }

    // Serves the archive and a feed announcing it (signed with the plug-in's key unless told).
    void serve(const QByteArray &archive, const QString &version = QStringLiteral("2.0"),
        std::optional<QByteArray> signature = std::nullopt, std::optional<qint64> length = std::nullopt,
        bool withSignature = true, bool withLength = true)
    {
        const QByteArray sig = signature.value_or(sign(archive, keys));
        server.route(QStringLiteral("/Tool.zip"), HttpResponse {200, archive, "application/zip", {}, {}});
        server.route(QStringLiteral("/feed.xml"),
            HttpResponse {200,
                feedXml(server.url(QStringLiteral("/Tool.zip")).toString(), version,
                    withLength ? std::optional(length.value_or(archive.size())) : std::nullopt,
                    withSignature ? std::optional(sig) : std::nullopt),
                "application/rss+xml", {}, {}});
    }

    Result<void> update(PluginUpdater &updater)
    {
        std::optional<Result<void>> answer;
        const auto plugin = Application::fromPath(installed);
        EXPECT_TRUE(plugin);
        updater.installUpdate(PluginUpdater::requestFor(*plugin), [&](const Result<void> &result) { answer = result; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(failure(Error()));
    }

    QByteArray newBundle(const QString &identifier = QStringLiteral("org.example.tool"))
    {
        QList<Entry> entries = bundle(QStringLiteral("Tool"), identifier, QStringLiteral("2.0"),
            QStringLiteral("<key>QYPublicEDKey</key><string>%1</string>").arg(QString::fromLatin1(keys.publicKeyBase64)));
        return make(entries);
    }

    bool stagingIsEmpty() const { return QDir(staging).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    TestHttpServer server;
    KeyPair keys = makeKeyPair();
    QString plugins;
    QString staging;
    QString installed;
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
    EXPECT_TRUE(QFileInfo(installed + QStringLiteral("/Contents/Linux/run")).isExecutable());
    EXPECT_EQ(QDir(plugins).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("Tool.app")});
    EXPECT_TRUE(stagingIsEmpty());
}

TEST_F(PluginUpdaterTest, EveryUnsafeOrUnauthenticatedUpdateIsRefusedAndChangesNothing)
{
    using Type = Entry::Type;
    const QByteArray good = newBundle();
    const KeyPair stranger = makeKeyPair();
    QList<Entry> slip = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    slip.append({QStringLiteral("Tool.app/../../../escaped"), "x"});
    QList<Entry> absolute = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    absolute.append({plugins + QStringLiteral("/Injected"), "x"});
    QList<Entry> link = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    link.append({QStringLiteral("Tool.app/Contents/out"), {}, Type::symlink, plugins});
    QList<Entry> device = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    device.append({QStringLiteral("Tool.app/Contents/tty"), {}, Type::characterDevice});
    QList<Entry> oversized = bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0"));
    oversized.append({QStringLiteral("Tool.app/Contents/big"), QByteArray(4096, 'x')});

    TestHttpServer plain;
    ASSERT_TRUE(plain.listen());
    plain.route(QStringLiteral("/Tool.zip"), HttpResponse {200, good, "application/zip", {}, {}});

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        PluginUpdaterError expected;
    };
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
        {"the same version", [&] { serve(good, QStringLiteral("1.0")); }, PluginUpdaterError::noUpdateAvailable},
        {"an archive over plain http",
            [&] {
                serve(good);
                server.route(QStringLiteral("/feed.xml"),
                    HttpResponse {200, feedXml(plain.url(QStringLiteral("/Tool.zip")).toString(), QStringLiteral("2.0"),
                                           good.size(), sign(good, keys)),
                        "application/rss+xml", {}, {}});
            },
            PluginUpdaterError::downloadFailed},
        {"a redirect to http",
            [&] {
                serve(good);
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
    PluginUpdater::configuration().limits.maximumUnpackedBytes = 2048;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        PluginUpdater updater(staging);
        const Result<void> result = update(updater);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(c.expected)) << result.error().localizedDescription().toStdString();
        EXPECT_TRUE(result.error().localizedDescription().contains(QStringLiteral("Tool")));
        EXPECT_EQ(snapshot(plugins), before);
        EXPECT_TRUE(stagingIsEmpty());
        EXPECT_FALSE(QFileInfo::exists(appPath(AppPath::dataFolder) + QStringLiteral("/escaped")));
    }
    PluginUpdater::configuration() = {};
}

TEST_F(PluginUpdaterTest, APluginWithoutAKeyIsNeverUpdated)
{
    installed = writeInstalled({});
    before = snapshot(plugins);
    serve(newBundle());
    PluginUpdater updater(staging);
    const Result<void> result = update(updater);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is(PluginUpdaterError::missingPublicKey));
    EXPECT_EQ(snapshot(plugins), before);
    EXPECT_TRUE(server.requestedPaths().contains(QStringLiteral("/feed.xml")));
    EXPECT_FALSE(server.requestedPaths().contains(QStringLiteral("/Tool.zip")));
}

TEST_F(PluginUpdaterTest, AnUpdateCutShortAtAnyStepLeavesTheOldOrTheNewPluginWholeAtTheNextStart)
{
    const QByteArray archive = newBundle();
    QMap<QString, QByteArray> after;
    {
        // The whole update once, to know what the new bundle looks like on disk.
        serve(archive);
        PluginUpdater updater(staging);
        ASSERT_TRUE(update(updater));
        after = snapshot(plugins);
        installed = writeInstalled(keys.publicKeyBase64);
        ASSERT_EQ(snapshot(plugins), before);
    }
    using Step = PluginUpdater::Step;
    const std::pair<Step, bool> steps[] = {
        {Step::downloaded, false},
        {Step::unpacked, false},
        {Step::journalWritten, false},
        {Step::previousMovedAside, false},
        {Step::updateMovedIn, true},
    };
    for (const auto &[step, isNew] : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        serve(archive);
        PluginUpdater updater(staging);
        std::atomic<bool> stopped = false;
        updater.setStepHook([&, stopAt = step](Step reached) {
            if (reached != stopAt)
                return true;
            stopped = true;
            return false;
        });
        const auto plugin = Application::fromPath(installed);
        ASSERT_TRUE(plugin);
        bool answered = false;
        updater.installUpdate(PluginUpdater::requestFor(*plugin), [&](const Result<void> &) { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return stopped.load(); }));
        QThreadPool::globalInstance()->waitForDone();

        // The next start.
        PluginUpdater::recoverInterruptedUpdates(staging);
        EXPECT_EQ(snapshot(plugins), isNew ? after : before);
        EXPECT_TRUE(stagingIsEmpty());
        EXPECT_FALSE(answered);
        installed = writeInstalled(keys.publicKeyBase64);
    }
}

TEST_F(PluginUpdaterTest, AKillDashNineAtAnyStepLeavesTheOldOrTheNewPluginWholeAtTheNextStart)
{
    const QByteArray archive = newBundle();
    QTemporaryDir downloads;
    const QString archivePath = downloads.filePath(QStringLiteral("Tool.zip"));
    QFile file(archivePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();
    const QString program = QStringLiteral(QUILLARY_BINARY_DIR "/tests/plugin-update-killed");
    const auto run = [&](int step) {
        QProcess child;
        child.start(program, {staging, installed, QString::fromLatin1(keys.publicKeyBase64),
                                 QString::fromLatin1(sign(archive, keys)), archivePath, QString::number(step)});
        EXPECT_TRUE(child.waitForFinished(-1));
        return child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
    };
    // Past the last step: the whole update, to know the new bundle on disk.
    ASSERT_EQ(run(99), 0);
    const QMap<QString, QByteArray> after = snapshot(plugins);
    ASSERT_NE(after, before);

    using Step = PluginUpdater::Step;
    const std::pair<Step, bool> steps[] = {{Step::downloaded, false}, {Step::unpacked, false},
        {Step::journalWritten, false}, {Step::previousMovedAside, false}, {Step::updateMovedIn, true}};
    for (const auto &[step, isNew] : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        installed = writeInstalled(keys.publicKeyBase64);
        ASSERT_EQ(snapshot(plugins), before);
        EXPECT_EQ(run(static_cast<int>(step)), -1); // killed
        PluginUpdater::recoverInterruptedUpdates(staging);
        EXPECT_EQ(snapshot(plugins), isNew ? after : before);
        EXPECT_TRUE(stagingIsEmpty());
    }
}
