// Plug-ins at a real user's size, each next to its floor measured in the same run:
//
//   DiscoveryFloor: a bare QDirIterator walk over 200 bundles reading each Info.plist.
//   Discovery: the plug-in store's scan of the same folder (both folders' rules, references
//     with their icons), as a change of the folder runs it.
//   UnpackFloor: `bsdtar -x` of a 50 MB zip archive into a fresh folder.
//   ListingSmallListFloor: the main thread's part of listing one plug-in on the Plugins tab once
//     the scan's worker has read its Info.plist: the references the store hands over and the
//     tab's rows, read for one repaint; with an Info.plist of a few hundred bytes.
//   ListingLargeList: the same with an Info.plist of 7.9 MB (under the 8 MB cap).
//   VerifyAndUnpack: the updater's work on the same archive: the Ed25519 check of all its
//     bytes, then the safe unpacking into a fresh folder.
//   Verify, Unpack: the two halves alone; VerifyOneCallFloor: libsodium's one-call check of
//     the same signature (crypto_sign_verify_detached), the way it was checked before.
//
// Compare the figures as ratios within one run (aims: Discovery <= 1.5 x DiscoveryFloor,
// VerifyAndUnpack <= 1.5 x UnpackFloor, ListingLargeList <= 1.5 x ListingSmallListFloor and
// under a frame, 16 ms).

#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/PropertyList.h"
#include "platform/SignedArchive.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

using namespace testing_support::archives;

namespace {

constexpr int bundleCount = 200;

const QTemporaryDir &pluginsFolder()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        for (int i = 0; i < bundleCount; ++i) {
            const QString bundle = folder.filePath(QStringLiteral("Plugin %1.app").arg(i));
            QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
            QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
            (void)info.open(QIODevice::WriteOnly);
            info.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                      "<key>CFBundleExecutable</key><string>run</string>"
                                      "<key>CFBundleIdentifier</key><string>org.example.p%1</string>"
                                      "<key>CFBundleShortVersionString</key><string>1.%1</string>"
                                      "<key>QuillaryPlugin</key><dict><key>IsCommand</key><true/>"
                                      "<key>CommandName</key><string>P %1</string></dict></dict></plist>\n")
                           .arg(i)
                           .toUtf8());
            // A folder is a bundle only with the program its list names.
            QFile program(bundle + QStringLiteral("/Contents/Linux/run"));
            (void)program.open(QIODevice::WriteOnly);
            program.write("#!/bin/sh\n");
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        return true;
    }();
    (void)made;
    return folder;
}

void BM_DiscoveryFloor(benchmark::State &state)
{
    const QString folder = pluginsFolder().path();
    for (auto _ : state) {
        int found = 0;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString bundle = it.next();
            if (platform::PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist")))
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * bundleCount);
}
BENCHMARK(BM_DiscoveryFloor)->Unit(benchmark::kMillisecond);

void BM_Discovery(benchmark::State &state)
{
    PluginApplicationsStore store(pluginsFolder().path());
    for (auto _ : state) {
        store.reload();
        if (store.applications().size() != bundleCount)
            state.SkipWithError("not every bundle was found");
    }
    state.SetItemsProcessed(state.iterations() * bundleCount);
}
BENCHMARK(BM_Discovery)->Unit(benchmark::kMillisecond);

// One plug-in in a folder of its own, its Info.plist padded to `paddingStrings` strings.
struct ListedPlugin
{
    explicit ListedPlugin(int paddingStrings)
    {
        bundle = folder.filePath(QStringLiteral("Listed.app"));
        QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        (void)info.open(QIODevice::WriteOnly);
        info.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleExecutable</key><string>run</string>"
                              "<key>CFBundleIdentifier</key><string>org.example.listed</string>"
                              "<key>CFBundleShortVersionString</key><string>1.0</string>"
                              "<key>SUFeedURL</key><string>https://example.org/feed.xml</string>"
                              "<key>Padding</key><array>")
            + QByteArray("<string>padding padding padding</string>").repeated(paddingStrings)
            + QByteArray("</array><key>QuillaryPlugin</key><dict><key>IsCommand</key><true/></dict></dict></plist>\n"));
        info.close();
        QFile program(bundle + QStringLiteral("/Contents/Linux/run"));
        (void)program.open(QIODevice::WriteOnly);
    }
    QTemporaryDir folder;
    QString bundle;
};

// What the main thread does when a scan publishes: the store's references to the bundles the
// worker found, then the tab's rows and one repaint of them. The worker's parse is done first
// and kept, as the scan leaves it.
void listing(benchmark::State &state, int paddingStrings)
{
    ListedPlugin plugin(paddingStrings);
    PluginApplicationsStore store(plugin.folder.path());
    PluginUpdatesStore updates(store);
    QTemporaryDir staging;
    PluginUpdater updater(staging.path());
    PluginsManagementModel::Services none;
    PluginsManagementModel model(store, updates, updater, none);
    const QStringList paths = PluginApplicationsStore::bundlePaths(plugin.folder.path());
    (void)platform::PropertyList::readFileKept(plugin.bundle + QStringLiteral("/Contents/Info.plist"));
    for (auto _ : state) {
        const QList<Application> references = PluginApplicationsStore::applicationsAt(paths);
        benchmark::DoNotOptimize(references.size());
        model.reloadApplications();
        for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::ToolTipRole),
                 int(PluginsManagementModel::KindsRole), int(PluginsManagementModel::TrailingRole)})
            benchmark::DoNotOptimize(model.index(0).data(role));
    }
    if (model.rowCount() != 1)
        state.SkipWithError("the plug-in was not listed");
}

void BM_ListingSmallListFloor(benchmark::State &state)
{
    listing(state, 1);
}
BENCHMARK(BM_ListingSmallListFloor)->Unit(benchmark::kMicrosecond);

void BM_ListingLargeList(benchmark::State &state)
{
    listing(state, 196000);
}
BENCHMARK(BM_ListingLargeList)->Unit(benchmark::kMicrosecond);

struct SignedUpdate
{
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;
    QByteArray signature;
    KeyPair keys = makeKeyPair();
};

const SignedUpdate &update()
{
    static SignedUpdate made;
    static const bool ready = [] {
        QList<Entry> entries = bundle(QStringLiteral("Big"), QStringLiteral("org.example.big"), QStringLiteral("2.0"));
        // 50 files of 1 MiB that do not compress, as a plug-in's libraries and pictures do not.
        QRandomGenerator random(7);
        for (int i = 0; i < 50; ++i) {
            QByteArray data(1024 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
            entries.append({QStringLiteral("Big.app/Contents/Resources/blob%1").arg(i), data});
        }
        made.bytes = make(entries);
        made.signature = sign(made.bytes, made.keys);
        made.path = made.folder.filePath(QStringLiteral("Big.zip"));
        QFile file(made.path);
        (void)file.open(QIODevice::WriteOnly);
        file.write(made.bytes);
        return true;
    }();
    (void)ready;
    return made;
}

void BM_UnpackFloor(benchmark::State &state)
{
    const SignedUpdate &archive = update();
    for (auto _ : state) {
        QTemporaryDir target;
        QProcess bsdtar;
        bsdtar.start(QStringLiteral("bsdtar"), {QStringLiteral("-x"), QStringLiteral("-f"), archive.path,
                                                    QStringLiteral("-C"), target.path()});
        if (!bsdtar.waitForFinished(-1) || bsdtar.exitCode() != 0)
            state.SkipWithError("bsdtar failed");
    }
    state.SetBytesProcessed(state.iterations() * archive.bytes.size());
}
BENCHMARK(BM_UnpackFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyAndUnpack(benchmark::State &state)
{
    const SignedUpdate &archive = update();
    for (auto _ : state) {
        QTemporaryDir target;
        if (!platform::SignedArchive::verify(archive.bytes, archive.signature, archive.keys.publicKeyBase64)
            || !platform::SignedArchive::extract(archive.bytes, target.path()))
            state.SkipWithError("the archive was refused");
    }
    state.SetBytesProcessed(state.iterations() * archive.bytes.size());
}
BENCHMARK(BM_VerifyAndUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Verify(benchmark::State &state)
{
    const SignedUpdate &archive = update();
    for (auto _ : state) {
        if (!platform::SignedArchive::verify(archive.bytes, archive.signature, archive.keys.publicKeyBase64))
            state.SkipWithError("the signature was refused");
    }
    state.SetBytesProcessed(state.iterations() * archive.bytes.size());
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyOneCallFloor(benchmark::State &state)
{
    const SignedUpdate &archive = update();
    const QByteArray signature = QByteArray::fromBase64(archive.signature);
    const QByteArray key = QByteArray::fromBase64(archive.keys.publicKeyBase64);
    for (auto _ : state) {
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                reinterpret_cast<const unsigned char *>(archive.bytes.constData()),
                static_cast<unsigned long long>(archive.bytes.size()), reinterpret_cast<const unsigned char *>(key.constData()))
            != 0)
            state.SkipWithError("the signature was refused");
    }
    state.SetBytesProcessed(state.iterations() * archive.bytes.size());
}
BENCHMARK(BM_VerifyOneCallFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unpack(benchmark::State &state)
{
    const SignedUpdate &archive = update();
    for (auto _ : state) {
        QTemporaryDir target;
        if (!platform::SignedArchive::extract(archive.bytes, target.path()))
            state.SkipWithError("the archive was refused");
    }
    state.SetBytesProcessed(state.iterations() * archive.bytes.size());
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
