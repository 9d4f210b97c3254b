/*
 * Runs PluginsManagementModel against plug-in bundles written to disk, with real stores, a real
 * updater and a local TLS server for feeds and archives. The fixture replaces the shared alert
 * presenter with a scripted one and passes the model its services as lambdas over fixture lists. A
 * test writes bundles, builds the model with makeModel and queues alert answers in script before
 * the call that asks. It then compares the alerts, the files on disk and the model's rows with
 * what is expected. Bundles changed on disk after the list was read show up once the store
 * reloads.
 */
#include "app/plugins/PluginsManagementModel.h"

#include "app/core/QuillaryDefaultsKey.h"

#include "app/model/AppPaths.h"
#include "app/plugins/PluginUpdater.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/app/plugins/PluginUpdateFixture.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QAbstractItemModelTester>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testing_support;
using namespace testing_support::archives;
using namespace plugin_updates;

namespace {

// Answers alerts from a script (the first button once the script is used up) and keeps them.
class ScriptedAlerts : public AlertPresenter
{
public:
    // The presenter keeps pointers, not copies, so a test can queue answers and clear alerts after
    // the presenter has been handed over. Both lists must outlive it.
    ScriptedAlerts(QList<Alert> &shown, QList<AlertOutcome> &script)
        : m_shown(&shown)
        , m_script(&script)
    { }
protected:
    // Answers before it returns, so whatever the answer sets off at once is done when the call
    // that raised the alert comes back. The alert is recorded first, so one raised from inside the
    // answer lands after it in the list.
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        answer(m_script->isEmpty() ? AlertOutcome {alertFirstButtonReturn, false} : m_script->takeFirst());
    }

private:
    QList<Alert> *m_shown;
    QList<AlertOutcome> *m_script;
};

class PluginsManagementModelTest : public ::testing::Test
{
protected:
    // The server has to listen before any bundle is written, since writePlugin puts the server's
    // address into the bundle's feed URL.
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<ScriptedAlerts>(alerts, script));
        const Certificate &certificate = trustedCertificate();
        // A failed assertion here ends SetUp, and googletest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(server.listenTls(certificate.certificate, certificate.key));
        folder = appPath(AppPath::pluginsFolder);
        QDir().mkpath(folder);
        store = std::make_unique<PluginApplicationsStore>(folder, system.path());
        updates = std::make_unique<PluginUpdatesStore>(*store);
        updater = std::make_unique<PluginUpdater>(QDir(appPath(AppPath::dataFolder)).filePath(QStringLiteral("PluginUpdates")));
    }
    // Runs before the fixture's members are destroyed, so the presenter that points at alerts and
    // script is let go while both lists still exist.
    void TearDown() override { AlertPresenter::setShared(nullptr); }

    // The services read the fixture's lists when they are called, so a name added to running after
    // the model is made still counts. The stores and the updater are passed by reference and must
    // outlive the model; a model local to the test body is gone before the fixture is.
    std::unique_ptr<PluginsManagementModel> makeModel()
    {
        PluginsManagementModel::Services services;
        // A plug-in counts as running by its name, not its path, so "Busy" matches a bundle of
        // that name in whichever folder it lies.
        services.isRunning = [this](const Application &plugin) { return running.contains(plugin.name()); };
        services.openURL = [this](const QUrl &url) { opened << url; };
        services.reveal = [](const QString &) { };
        return std::make_unique<PluginsManagementModel>(*store, *updates, *updater, services);
    }

    // A plug-in bundle "<name>.app" in `where`, version 1.0, with its own feed on the server.
    QString writePlugin(const QString &where, const QString &name, bool withFeed = true)
    {
        // The returned path is built by plain joining, the same text that tests compare with the
        // paths the stores and the model report.
        const QString bundle = where + QLatin1Char('/') + name + QStringLiteral(".app");
        QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        // Writing again under the same name starts the list afresh, so a second call restores
        // version 1.0 but leaves other files in the bundle alone.
        EXPECT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // For "A" this gives the identifier org.example.A and a feed at /A/feed.xml. The public
        // key belongs to the pair serveUpdate signs with, so the archives served later verify
        // against this bundle.
        QString text = plist(QStringLiteral("org.example.") + name, QStringLiteral("1.0"),
            server.url(QLatin1Char('/') + name + QStringLiteral("/feed.xml")).toString(), keys.publicKeyBase64);
        // The list text comes with a feed address, so the variant without one is made by cutting
        // out the key and its value. The pattern stops at the next "<", which keeps it from
        // swallowing the entries that follow.
        if (!withFeed)
            text.remove(QRegularExpression(QStringLiteral("<key>SUFeedURL</key><string>[^<]*</string>")));
        info.write(text.toUtf8());
        // A bundle is one only with the program its list names.
        QFile program(bundle + QStringLiteral("/Contents/Linux/run"));
        // Opening for writing is enough to create the file, which stays empty. Both files are
        // closed as the function returns, so the bundle is complete on disk when the caller gets
        // its path.
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        return bundle;
    }
    // Serves version 2.0 of the plug-in, signed (or an archive of another plug-in when told).
    void serveUpdate(const QString &name, bool valid = true)
    {
        // An archive that is not valid differs only in its identifier, org.example.other. It is
        // still signed with the right key and announced with the right size, so the update fails
        // on the mismatch and not on the signature.
        const QByteArray archive = make(bundle(name, valid ? QStringLiteral("org.example.") + name : QStringLiteral("org.example.other"),
            QStringLiteral("2.0")));
        const QString base = QLatin1Char('/') + name;
        // For "A" the archive is at /A/A.zip and the feed at /A/feed.xml. The size and the
        // signature in the feed are taken from the very bytes served here, so all three must come
        // from the same archive.
        server.route(base + QStringLiteral("/") + name + QStringLiteral(".zip"), HttpResponse {200, archive, "application/zip", {}, {}});
        server.route(base + QStringLiteral("/feed.xml"),
            HttpResponse {200,
                feedXml(server.url(base + QStringLiteral("/") + name + QStringLiteral(".zip")).toString(), QStringLiteral("2.0"),
                    archive.size(), sign(archive, keys)),
                "application/rss+xml", {}, {}});
    }
    // Keeps the order of the model's list, so comparing the result checks the sorting as well as
    // the content.
    QStringList names(const PluginsManagementModel &model) const
    {
        QStringList result;
        for (const Application &a : model.applications())
            result << a.name();
        return result;
    }
    // Joins each alert as "title: text" in the order shown, so one comparison covers the number,
    // the order and the wording of the alerts.
    QStringList messages() const
    {
        QStringList result;
        for (const Alert &a : alerts)
            result << a.messageText + QStringLiteral(": ") + a.informativeText;
        return result;
    }

    QList<Alert> alerts;
    QList<AlertOutcome> script;
    QStringList running;
    QList<QUrl> opened;
    TestHttpServer server;
    KeyPair keys = makeKeyPair();
    // Stands in for the second folder the store lists, outside the Plugins folder. Plug-ins in it
    // are listed, but they are neither deleted from disk nor updated by the model.
    QTemporaryDir system;
    QTemporaryDir downloads;
    QString folder;
    // The updates store refers to the applications store, so it is declared after it and destroyed
    // before it.
    std::unique_ptr<PluginApplicationsStore> store;
    std::unique_ptr<PluginUpdatesStore> updates;
    std::unique_ptr<PluginUpdater> updater;
};

} // namespace

// Takes one plug-in through a cancelled and a confirmed removal, then removes one that lies
// outside the Plugins folder.
TEST_F(PluginsManagementModelTest, ListsByNameKeepsTheSelectionWhileListedAndRemovesAfterAsking)
{
    for (const char *name : {"beta", "Alpha", "gamma"})
        writePlugin(folder, QString::fromLatin1(name));
    const QString shared = writePlugin(system.path(), QStringLiteral("Shared"));
    auto model = makeModel();
    // The order ignores case and mixes both folders. Sorted by character code, "Shared" would come
    // before "beta", since capitals precede small letters there.
    EXPECT_EQ(names(*model), (QStringList {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                 QStringLiteral("Shared")}));
    // Nothing has been selected yet, so the website address falls back to the general plug-ins
    // page.
    EXPECT_FALSE(model->selectedApplicationHasWebsite());
    EXPECT_EQ(model->selectedApplicationWebsiteURL(), PluginsManagementModel::pluginsPage());

    // Taken as a copy, because its path is still needed after the removal has changed the list.
    // Index 1 follows from the order checked above.
    const Application beta = model->applications().at(1);
    script = {{alertSecondButtonReturn, false}}; // Cancel
    model->remove(beta);
    // Asking to remove a plug-in selects it, and Cancel leaves that selection in place with the
    // bundle untouched.
    EXPECT_EQ(model->selectedApplicationPath(), beta.path());
    EXPECT_TRUE(QFileInfo(beta.path()).isDir());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().informativeText, QStringLiteral("Are you sure you want to delete “beta”?"));

    // The script is used up, so the presenter answers with the first button.
    model->remove(beta); // Remove
    EXPECT_FALSE(QFileInfo::exists(beta.path()));
    EXPECT_EQ(names(*model).size(), 3);
    // The selection is dropped together with the plug-in it named, instead of passing to a
    // neighbour.
    EXPECT_FALSE(model->selectedApplicationPath());

    model->remove(model->applications().last()); // outside the plug-ins folder: kept on disk
    EXPECT_TRUE(QFileInfo(shared).isDir());
    EXPECT_FALSE(names(*model).contains(QStringLiteral("Shared")));
}

// Covers the reasons an install is refused, then plain installs by drop and by file chooser.
TEST_F(PluginsManagementModelTest, InstallingChecksTheSourceAndMovesIt)
{
    const QString installed = writePlugin(folder, QStringLiteral("Tool"));
    QFile text(downloads.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    const QString busy = writePlugin(downloads.path(), QStringLiteral("Busy"));
    const QString fresh = writePlugin(downloads.path(), QStringLiteral("Fresh"));
    const QString other = writePlugin(downloads.path(), QStringLiteral("Other"));
    running << QStringLiteral("Busy");
    auto model = makeModel();

    // A web address is not a local file, so the drop is refused outright. It raises no alert
    // either: the message list compared below has no entry for it.
    EXPECT_FALSE(model->handleDrop({QUrl(QStringLiteral("https://example.org/x.app"))}));
    // The installed bundle itself, named through "..": the same bundle by canonical path.
    EXPECT_TRUE(model->handleDrop({QUrl::fromLocalFile(folder + QStringLiteral("/../Plugins/Tool.app")),
        QUrl::fromLocalFile(text.fileName()), QUrl::fromLocalFile(busy)}));
    // One drop handles its files one after the other and does not stop at a refusal: three files
    // give three alerts in the order dropped, and the drop still counts as handled.
    EXPECT_EQ(messages(),
        (QStringList {QStringLiteral("Plugin Already Installed: It looks like this plugin is already installed."),
            QStringLiteral("Warning: This file isn’t a Quillary plugin."),
            QStringLiteral("Plugin Can’t Be Added: This plugin is running. Close it first and try again.")}));
    EXPECT_TRUE(QFileInfo(busy).isDir());
    EXPECT_TRUE(QFileInfo(installed).isDir());

    alerts.clear();
    EXPECT_TRUE(model->handleDrop({QUrl::fromLocalFile(fresh), QUrl::fromLocalFile(other)}));
    EXPECT_TRUE(alerts.isEmpty());
    // Installing moves the bundle, so the source is gone from the downloads folder once its copy
    // stands in the Plugins folder.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Fresh.app/Contents/Info.plist")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Other.app/Contents/Info.plist")).isFile());

    // From the file chooser, a bundle beside listed plug-ins is taken for one of them.
    store->reload();
    // Written after the reload, so the store lists its neighbours but not this bundle. Since it
    // already lies in the Plugins folder, choosing it must raise neither a conflict nor an
    // "already installed" alert.
    const QString beside = writePlugin(folder, QStringLiteral("Beside"));
    model->addPluginFromChosenFile(beside);
    EXPECT_TRUE(alerts.isEmpty());
}

// A path that differs in text can still lead to the installed bundle. Taking it for another bundle
// of the same name and replacing would delete the source along with the target, so this must be
// found out before the replace question.
TEST_F(PluginsManagementModelTest, TheInstalledBundleDroppedThroughALinkIsAlreadyInstalledEvenAnsweredWithReplace)
{
    const QString installed = writePlugin(folder, QStringLiteral("Tool"));
    // Taken once before any install and compared after both cases, so a change made by the first
    // case would also show in the second.
    const auto before = snapshot(folder);
    QTemporaryDir links;
    // A link named like the bundle to the bundle, and a link to the Plugins folder itself.
    ASSERT_TRUE(QFile::link(installed, links.filePath(QStringLiteral("Tool.app"))));
    ASSERT_TRUE(QFile::link(folder, links.filePath(QStringLiteral("Plugins"))));
    const std::pair<const char *, QString> cases[] = {
        {"a link to the bundle", links.filePath(QStringLiteral("Tool.app"))},
        {"the bundle inside a link to the Plugins folder", links.filePath(QStringLiteral("Plugins/Tool.app"))},
    };
    auto model = makeModel();
    for (const auto &[name, dropped] : cases) {
        SCOPED_TRACE(name);
        // Alerts and script start afresh for each case, so the single expected message belongs to
        // that case alone.
        alerts.clear();
        script = {{alertFirstButtonReturn, false}}; // Replace, were it asked
        model->install(dropped);
        EXPECT_EQ(messages(), QStringList {QStringLiteral("Plugin Already Installed: It looks like this plugin is already installed.")});
        EXPECT_EQ(snapshot(folder), before);
    }
}

// A rename cannot cross file systems, so this install has to copy the bundle and then delete the
// source. The test checks a copy that succeeds and one that breaks off.
TEST_F(PluginsManagementModelTest, AnInstallFromAnotherFileSystemMovesTheBundleWholeOrLeavesNothing)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quillary-test-XXXXXX"));
    // Two folders are on the same file system when their device numbers match. The conditions are
    // tried from left to right, so a temporary folder that could not be made is never examined,
    // and the test is skipped where no second file system is at hand.
    struct stat here {}, there {};
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(folder).constData(), &here) != 0
        || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system than the data folder";
    auto model = makeModel();

    // A bundle with a relative link beside its program moves whole, the link as a link.
    const QString linked = writePlugin(elsewhere.path(), QStringLiteral("Linked"));
    // The target "run" is relative to the link's own folder, so after the move the link leads to
    // the program in the new place, not back to the source.
    ASSERT_TRUE(QFile::link(QStringLiteral("run"), linked + QStringLiteral("/Contents/Linux/run-link")));
    // Snapshots name a link by its resolved target, which moves with the bundle.
    const auto withoutLink = [](QMap<QString, QByteArray> tree) {
        // The map arrives by value, so the entry is removed from a copy. The link is checked on
        // its own further down.
        tree.remove(QStringLiteral("Contents/Linux/run-link"));
        return tree;
    };
    // Must be taken before the install, which leaves no source to compare with.
    const auto linkedBefore = withoutLink(snapshot(linked));
    model->install(linked);
    EXPECT_TRUE(alerts.isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(linked));
    const QString moved = folder + QStringLiteral("/Linked.app");
    EXPECT_EQ(withoutLink(snapshot(moved)), linkedBefore);
    EXPECT_TRUE(QFileInfo(moved + QStringLiteral("/Contents/Linux/run-link")).isSymLink());
    // Qt reports the target as an absolute path, so a link still leading to the old bundle would
    // show here even though its stored text is relative.
    EXPECT_EQ(QFileInfo(moved + QStringLiteral("/Contents/Linux/run-link")).symLinkTarget(),
        moved + QStringLiteral("/Contents/Linux/run"));
    const auto installedLinked = Application::fromPath(moved);
    ASSERT_TRUE(installedLinked);
    EXPECT_TRUE(installedLinked->isQuillaryPlugin());

    // A bundle holding a pipe fails half-way through its copy: nothing reaches the Plugins
    // folder (no part of a bundle, no staging folder) and the source stays as it was.
    const auto pluginsBefore = snapshot(folder);
    // The Plugins folder was recorded just before this and holds only Linked.app. Writing the
    // piped bundle to the other file system does not touch it.
    const QString piped = writePlugin(elsewhere.path(), QStringLiteral("Piped"));
    // The name sorts after "run", so a copy that goes by name has already written files when it
    // meets the pipe, and there is something to clear away.
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped + QStringLiteral("/Contents/Linux/zz-pipe")).constData(), 0644), 0);
    const auto pipedBefore = snapshot(piped);
    model->install(piped);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Warning"));
    EXPECT_EQ(snapshot(folder), pluginsBefore);
    // Hidden and system entries are included, so a staging folder with a leading dot or a leftover
    // special file would be found too.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        QStringList {QStringLiteral("Linked.app")});
    EXPECT_EQ(snapshot(piped), pipedBefore);
    store->reload();
    EXPECT_EQ(names(*model), QStringList {QStringLiteral("Linked")});
}

// Goes through the answers to the replace question in turn: Cancel once, Cancel remembered, then
// Replace remembered. The running count of alerts tells whether an install asked or used the
// remembered answer.
TEST_F(PluginsManagementModelTest, AFileOfTheSameNameIsReplacedOnlyAsAnsweredAndRemembered)
{
    const QString installed = writePlugin(folder, QStringLiteral("Tool"));
    auto model = makeModel();
    // A successful install moves the source away, so a later round needs a new bundle written at
    // the same path.
    const auto offer = [&] { return writePlugin(downloads.path(), QStringLiteral("Tool")); };
    // Both bundles have the same name and version, so an empty marker file in the offered one
    // tells which of them is installed.
    const auto isNew = [&] { return QFile(installed + QStringLiteral("/Contents/Linux/marker")).exists(); };
    const auto mark = [&](const QString &bundle) {
        QFile marker(bundle + QStringLiteral("/Contents/Linux/marker"));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    };

    QString source = offer();
    mark(source);
    script = {{alertSecondButtonReturn, false}}; // Cancel, not remembered
    model->install(source);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("A plugin with the same file name already exists."));
    EXPECT_TRUE(alerts.last().showsSuppressionButton);
    EXPECT_TRUE(QFileInfo(source).isDir());
    EXPECT_FALSE(isNew());

    script = {{alertSecondButtonReturn, true}}; // Cancel, remembered: later conflicts cancel
    model->install(source);
    model->install(source);
    // One alert from the first round plus one for these two installs makes 2: the second of them
    // cancels without asking.
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(QFileInfo(source).isDir());
    EXPECT_FALSE(isNew());

    // Turns the question on again. With the remembered Cancel still in force, the next install
    // would end without an alert.
    QuillaryDefaults::setValue(QuillaryDefaultsKey::showActionFileOverwritingAlert, true);
    script = {{alertFirstButtonReturn, true}}; // Replace, remembered
    model->install(source);
    EXPECT_EQ(alerts.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(isNew());

    // The new offer carries no marker while the installed bundle now does. The marker's absence
    // afterwards therefore proves a replacement, and the alert count staying at 3 proves that
    // nothing was asked.
    source = offer();
    model->install(source); // replaced without asking
    EXPECT_EQ(alerts.size(), 3);
    EXPECT_FALSE(isNew());
    EXPECT_FALSE(QFileInfo::exists(source));
}

// A fresh installation, its settings as the program registers them at start-up: installing a
// plug-in of an installed one's name asks before the installed one is deleted, and keeps it
// unless the answer is Replace.
TEST_F(PluginsManagementModelTest, AFreshInstallationAsksBeforeReplacingAnInstalledPlugin)
{
    platform::UserDefaults &settings = platform::UserDefaults::standard();
    // A remembered answer in the settings would skip the question, so they are emptied before the
    // start-up defaults are registered.
    settings.resetForTesting();
    QuillaryDefaults::registerDefaults(settings);
    const QString installed = writePlugin(folder, QStringLiteral("Tool"));
    // This file exists only in the installed bundle, so it would vanish if the offered one took
    // its place.
    QFile kept(installed + QStringLiteral("/Contents/Linux/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    auto model = makeModel();

    const QString source = writePlugin(downloads.path(), QStringLiteral("Tool"));
    // Replace is the first button, which is what the presenter presses when the script is empty,
    // so Cancel has to be queued explicitly.
    script = {{alertSecondButtonReturn, false}}; // Cancel
    model->install(source);
    ASSERT_EQ(alerts.size(), 1) << "asked first";
    EXPECT_EQ(alerts.last().buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(kept.exists()) << "the installed plug-in is still there";
    EXPECT_TRUE(QFileInfo(source).isDir());
}

// Follows updates from the checks that refuse one without any download, through a single update,
// to Update All with a failure in the middle.
TEST_F(PluginsManagementModelTest, UpdatingChecksFirstRunsOnceAndUpdateAllGoesOnAfterAFailure)
{
    // A, B and C get a served update below. Current and Busy name a feed in their lists, but
    // nothing is served there, so they never count as having a newer version.
    for (const char *name : {"A", "B", "C", "Current", "Busy"})
        writePlugin(folder, QString::fromLatin1(name));
    writePlugin(folder, QStringLiteral("NoFeed"), false);
    writePlugin(system.path(), QStringLiteral("Elsewhere"));
    serveUpdate(QStringLiteral("A"));
    serveUpdate(QStringLiteral("B"), false);
    serveUpdate(QStringLiteral("C"));
    running << QStringLiteral("Busy");
    auto model = makeModel();
    // Looks the plug-in up again at each call and returns a copy, since updates change the list.
    // An unknown name is recorded as a failure and the first plug-in is returned so that the test
    // can go on, which needs a list that is not empty.
    const auto plugin = [&](const QString &name) {
        for (const Application &a : model->applications()) {
            if (a.name() == name)
                return a;
        }
        ADD_FAILURE() << name.toStdString();
        return model->applications().first();
    };

    // The checks before anything is downloaded.
    model->update(plugin(QStringLiteral("Elsewhere")));
    model->update(plugin(QStringLiteral("Busy")));
    model->update(plugin(QStringLiteral("NoFeed")));
    EXPECT_EQ(messages(),
        (QStringList {QStringLiteral("Error: Only plugins installed in the Quillary Plugins folder can be updated "
                                     "automatically. Elsewhere is installed elsewhere."),
            QStringLiteral("Error: Close Busy before installing its update."),
            QStringLiteral("Error: NoFeed doesn’t provide an update feed.")}));
    // The refusals come before any network traffic, so the server has seen no request at all.
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    // A current version is given for a plug-in that can be updated and has no newer version known.
    // It is absent for one outside the folder or without a feed, and for A once its update has
    // been found.
    EXPECT_FALSE(model->currentVersion(plugin(QStringLiteral("Elsewhere"))));
    EXPECT_FALSE(model->currentVersion(plugin(QStringLiteral("NoFeed"))));
    EXPECT_EQ(model->currentVersion(plugin(QStringLiteral("Current"))), QStringLiteral("1.0"));

    // The checks find three newer versions.
    updates->refresh(true);
    // The three are A, B and C. B counts because its feed is in order; the wrong identifier is
    // only found in the downloaded archive.
    ASSERT_TRUE(waitUntil([&] { return model->availableUpdateVersions().size() == 3; }));
    EXPECT_FALSE(model->currentVersion(plugin(QStringLiteral("A"))));

    // Pressing Update twice starts one update.
    alerts.clear();
    const Application a = plugin(QStringLiteral("A"));
    // The call returns while the update is still running and has already marked the path as
    // updating. The second call finds that mark and starts nothing, so the archive is requested
    // once.
    model->update(a);
    EXPECT_TRUE(model->updatingApplicationPaths().contains(a.path()));
    model->update(a);
    ASSERT_TRUE(waitUntil([&] { return model->updatingApplicationPaths().isEmpty(); }));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/A/A.zip")), 1);
    EXPECT_FALSE(model->availableUpdateVersions().contains(a.path()));
    EXPECT_EQ(updates->availableUpdateCount(), 2);
    // Reads the bundle from disk again, since the copy held in a was made before the update.
    EXPECT_EQ(Application::fromPath(a.path())->shortVersion(), QStringLiteral("2.0"));

    // Update All: B fails (another plug-in's archive), its alert is shown, then C is updated.
    model->updateAll();
    // B and C are left. B keeps its entry after failing, so the number falls from 2 to 1 only when
    // C has been updated, which shows that the failure did not end the run.
    ASSERT_TRUE(waitUntil([&] { return model->availableUpdateVersions().size() == 1; }));
    EXPECT_EQ(messages(), QStringList {QStringLiteral("Error: The downloaded update doesn’t match B.")});
    EXPECT_EQ(Application::fromPath(plugin(QStringLiteral("C")).path())->shortVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(Application::fromPath(plugin(QStringLiteral("B")).path())->shortVersion(), QStringLiteral("1.0"));
    EXPECT_TRUE(model->availableUpdateVersions().contains(plugin(QStringLiteral("B")).path()));
}

// First shows which plug-ins a check asks about, then how a forced check takes the place of one
// that is still running.
TEST_F(PluginsManagementModelTest, UpdateChecksCoverOnlyUpdatablePluginsAndOnlyTheNewestCheckPublishes)
{
    writePlugin(folder, QStringLiteral("A"));
    writePlugin(folder, QStringLiteral("NoFeed"), false);
    writePlugin(system.path(), QStringLiteral("Elsewhere"));
    serveUpdate(QStringLiteral("A"));
    serveUpdate(QStringLiteral("Elsewhere"));
    // An empty value clears the date of the last check, which makes a new one due whatever was
    // stored before.
    platform::UserDefaults::standard().setValue(PluginUpdatesStore::lastRefreshDateKey(), QVariant());
    EXPECT_TRUE(updates->isRefreshDue());

    // Watching begins before the check, so a result published early is not missed.
    QSignalSpy changed(updates.get(), &PluginUpdatesStore::availableUpdateVersionsChanged);
    updates->start();
    EXPECT_FALSE(updates->isRefreshDue());
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 1 && !updates->isRefreshing(); }));
    // Versions are keyed by bundle path. NoFeed has nothing to ask, and Elsewhere is left out
    // before any request although an update is served for it.
    EXPECT_EQ(updates->availableUpdateVersions(),
        (QMap<QString, QString> {{folder + QStringLiteral("/A.app"), QStringLiteral("2.0")}}));
    EXPECT_FALSE(server.requestedPaths().contains(QStringLiteral("/Elsewhere/feed.xml")));

    // A forced check drops the one running; a check that is not forced leaves it alone.
    server.route(QStringLiteral("/A/feed.xml"), HttpResponse {200, {}, "text/xml", {}, HttpResponse::Behaviour::Hang});
    updates->refresh(true);
    EXPECT_TRUE(updates->isRefreshing());
    serveUpdate(QStringLiteral("A"));
    // With A gone, what remains is NoFeed and Elsewhere, neither of them a candidate. The forced
    // check therefore has nothing to wait for, and the hanging one must not publish A's version
    // afterwards.
    QDir(folder + QStringLiteral("/A.app")).removeRecursively();
    store->reload(); // the list changed: a forced check, without candidates, publishes at once
    EXPECT_FALSE(updates->isRefreshing());
    EXPECT_TRUE(updates->availableUpdateVersions().isEmpty());
}

// The list follows the plug-ins row by row: a plug-in that comes inserts its row in name order,
// one that goes removes its own, and a newer version known, an update running or a bundle
// rewritten changes only its row. The model is never reset, so a view keeps its selection,
// its scroll position and the controls standing over the other rows.
TEST_F(PluginsManagementModelTest, RowsChangeOneByOneAndTheModelIsNeverReset)
{
    const QString a = writePlugin(folder, QStringLiteral("A"));
    const QString c = writePlugin(folder, QStringLiteral("C"));
    auto model = makeModel();
    // Checks the model's structure and signals as rows change, and aborts at the first breach.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layout(model.get(), &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // The spies on resets and layout changes are left out, so the zero counts at the end cover the
    // whole test.
    const auto clear = [&] {
        for (QSignalSpy *spy : {&inserted, &removed, &changed})
            spy->clear();
    };
    ASSERT_EQ(names(*model), (QStringList {QStringLiteral("A"), QStringLiteral("C")}));
    model->setSelectedApplicationPath(c);

    const QString b = writePlugin(folder, QStringLiteral("B"));
    store->reload();
    EXPECT_EQ(names(*model), (QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries the parent, the first and the last row. B belongs between A at 0 and C at
    // 1, so its first row is 1.
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(changed.isEmpty()) << "rows that show the same are left alone";
    clear();

    QDir(a).removeRecursively();
    store->reload();
    EXPECT_EQ(names(*model), (QStringList {QStringLiteral("B"), QStringLiteral("C")}));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
    // The selection is held as a path, so C stays selected although its row went from 1 to 2 with
    // B's arrival and back to 1 when A left.
    EXPECT_EQ(model->selectedApplicationPath(), std::optional<QString>(c));
    clear();

    // A newer version of C becomes known: its row turns to the Update button, B's stays.
    const int rowC = model->rowOf(c);
    EXPECT_EQ(model->index(rowC).data(PluginsManagementModel::TrailingKindRole).value<PluginsManagementModel::Trailing>(),
        PluginsManagementModel::Trailing::version);
    // Set in the store directly, so the row's reaction is tested without a server or a wait.
    updates->setAvailableUpdateVersions({{c, QStringLiteral("2.0")}});
    ASSERT_EQ(changed.count(), 1);
    // The signal names the first and the last row changed. Both being C's row shows that the
    // change did not spread to B.
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), rowC);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), rowC);
    EXPECT_EQ(model->index(rowC).data(PluginsManagementModel::TrailingKindRole).value<PluginsManagementModel::Trailing>(),
        PluginsManagementModel::Trailing::update);
    EXPECT_EQ(model->index(rowC).data(PluginsManagementModel::AvailableVersionRole), QVariant(QStringLiteral("2.0")));
    clear();

    // B's bundle is rewritten in place with another version: its row changes, alone.
    QFile info(b + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    QByteArray text = info.readAll();
    info.close();
    text.replace("<string>1.0</string>", "<string>1.5</string>");
    // The new text goes to a temporary file that takes the old one's place on commit, so a reader
    // finds either the old list or the new one, never half of it.
    QSaveFile rewrite(b + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly));
    rewrite.write(text);
    ASSERT_TRUE(rewrite.commit());
    store->reload();
    // C still has its newer version known from the step before. It shows the same as then, so the
    // reload reports B's row alone.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), model->rowOf(b));
    EXPECT_EQ(model->index(model->rowOf(b)).data(PluginsManagementModel::TrailingRole), QVariant(QStringLiteral("1.5")));
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(removed.isEmpty());

    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(layout.count(), 0);
}

// Files dropped on the list are taken only when one of them is a local file.
TEST_F(PluginsManagementModelTest, TheListTakesDropsOfLocalFilesOnly)
{
    auto model = makeModel();
    QMimeData local, remote;
    // One local file among the addresses is enough for the drop to be taken, even when a web
    // address comes first.
    local.setUrls({QUrl(QStringLiteral("https://example.org/x.app")), QUrl::fromLocalFile(QStringLiteral("/tmp/Some.app"))});
    remote.setUrls({QUrl(QStringLiteral("https://example.org/x.app"))});
    // Row and column -1 with no parent mean a drop on the list as a whole, not at a place between
    // rows.
    EXPECT_TRUE(model->canDropMimeData(&local, Qt::CopyAction, -1, -1, {}));
    EXPECT_FALSE(model->canDropMimeData(&remote, Qt::CopyAction, -1, -1, {}));
    // The drop itself refuses too, rather than relying on a view to have asked first.
    EXPECT_FALSE(model->dropMimeData(&remote, Qt::CopyAction, -1, -1, {}));
    EXPECT_TRUE(alerts.isEmpty());
}

// A plug-in whose information list is 7.9 MB, under the 8 MB cap: the scan parses it on its
// worker, and the main thread's part of the listing (the references, the rows) parses nothing.
// A row keeps what it shows and reads no file when it is painted, so twenty repaints of every
// role cost no more than the values themselves: the list rewritten on disk behind the model's
// back leaves the rows as they were listed until the plug-in list is published again.
TEST_F(PluginsManagementModelTest, ALargeInformationListIsListedOnceAndRowsKeepOnlyWhatTheyShow)
{
    const QString bundle = writePlugin(folder, QStringLiteral("Large"));
    const QString infoPath = bundle + QStringLiteral("/Contents/Info.plist");
    QFile small(infoPath);
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const QByteArray original = small.readAll();
    small.close();
    // Starts from the original text at each call, so the second one does not pad an already padded
    // list. The assertions in here leave this lambda only; the test itself goes on after a
    // failure.
    const auto writeLarge = [&](const QByteArray &version) {
        QByteArray text = original;
        text.replace(QByteArray("<string>1.0</string>"), QByteArray("<string>" + version + "</string>"));
        // One padding entry is 40 bytes long, so 196000 of them make 7,840,000 bytes, above the
        // lower bound asserted below and still under the size limit.
        const QByteArray padding = QByteArray("<key>Padding</key><array>")
            + QByteArray("<string>padding padding padding</string>").repeated(196000) + QByteArray("</array>");
        // The padding goes in front of an existing key. Were that key missing, nothing would be
        // inserted and the size assertion below would fail.
        text.replace(QByteArray("<key>QuillaryPlugin</key>"), QByteArray(padding + QByteArray("<key>QuillaryPlugin</key>")));
        ASSERT_LT(text.size(), platform::PropertyList::maximumFileSize);
        ASSERT_GT(text.size(), 7800 * 1000);
        QSaveFile save(infoPath);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write(text);
        ASSERT_TRUE(save.commit());
    };
    writeLarge("1.0");

    // The counters run on for the whole process, so the test keeps their values at this point and
    // compares differences. Passing true counts parses on the main thread, false counts them all.
    const quint64 onMain = platform::PropertyList::filesParsed(true);
    const quint64 all = platform::PropertyList::filesParsed(false);
    QSignalSpy published(store.get(), &PluginApplicationsStore::applicationsChanged);
    store->reloadInBackground();
    // Parsing 7.9 MB takes seconds under a sanitizer or on a busy machine.
    ASSERT_TRUE(published.wait(int(std::chrono::milliseconds(patience).count())));
    auto model = makeModel();
    ASSERT_EQ(names(*model), QStringList {QStringLiteral("Large")});
    const QModelIndex row = model->index(0);
    // Reads 8 roles 20 times, 160 values in all. A value that does not convert to text adds an
    // empty string, but its role has been asked for all the same.
    const auto paint = [&] {
        QStringList seen;
        for (int repaint = 0; repaint < 20; ++repaint) {
            for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                     int(PluginsManagementModel::KindsRole), int(PluginsManagementModel::TrailingKindRole),
                     int(PluginsManagementModel::TrailingRole), int(PluginsManagementModel::CanEditGlobalConfigurationRole)})
                seen << row.data(role).toString();
        }
        return seen;
    };
    const QStringList painted = paint();
    EXPECT_EQ(row.data(PluginsManagementModel::TrailingRole), QVariant(QStringLiteral("1.0")));
    // One parse in total and none on the main thread: making the model and painting its row worked
    // from what the scan had kept.
    EXPECT_EQ(platform::PropertyList::filesParsed(false) - all, 1u);
    EXPECT_EQ(platform::PropertyList::filesParsed(true) - onMain, 0u);

    writeLarge("2.0");
    // Compared as a plain condition, so a failure prints this message and not two lists of 160
    // strings.
    EXPECT_TRUE(paint() == painted) << "a row read its plug-in again when painted";
    EXPECT_EQ(platform::PropertyList::filesParsed(false) - all, 1u) << "painting read the list again";

    // Published again, the row shows the new version, parsed once more off the main thread.
    published.clear();
    // Created after the first listing, so it counts the changes of the second publication alone.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    store->reloadInBackground();
    ASSERT_TRUE(published.wait(int(std::chrono::milliseconds(patience).count())));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->index(0).data(PluginsManagementModel::TrailingRole), QVariant(QStringLiteral("2.0")));
    // One parse for each of the two listings, with the 40 repaints adding none.
    EXPECT_EQ(platform::PropertyList::filesParsed(false) - all, 2u);
    EXPECT_EQ(platform::PropertyList::filesParsed(true) - onMain, 0u);
}
