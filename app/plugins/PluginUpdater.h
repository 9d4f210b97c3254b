#pragma once

#include "app/model/Application.h"
#include "app/resources/PluginUpdateFeedReader.h"
#include "platform/Error.h"
#include "platform/SignedArchive.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// Why an update of a plug-in was not installed. The texts name the plug-in (pluginUpdaterError
// puts its name in); nothing on disk has changed when one of them is reported.
enum class PluginUpdaterError {
    pluginIsRunning,
    unsupportedLocation,
    missingFeed,
    invalidFeed,
    noUpdateAvailable,
    downloadFailed,
    unsupportedArchiveFormat,
    invalidDownloadedPlugin,
    bundleIdentifierMismatch,
    installationFailed,
    // An update is installed only when it is authenticated by the key the installed plug-in
    // declares.
    missingPublicKey,
    missingSignature,
    invalidSignature,
    lengthMismatch,
    unsafeArchive,
    // The bundle in the archive is another version than the feed announced: the feed's
    // attributes are not signed, the archive is.
    versionMismatch,
};
QString errorDomain(PluginUpdaterError);
QString localizedDescription(PluginUpdaterError); // with "the plugin" for the name
// The error with the plug-in's name in its text.
Error pluginUpdaterError(PluginUpdaterError error, const QString &pluginName);

// Installs the newest release of one plug-in from its update feed, authenticated:
//
// 1. the feed's first item must be newer than the installed versions;
// 2. the installed bundle's Info.plist declares an Ed25519 public key ("QYPublicEDKey",
//    base64) and the feed item carries the archive's signature ("quillary:edSignature") and
//    its "length";
// 3. the archive is downloaded over https (no downgrade, capped at its length) into a fresh
//    temporary file in the staging folder, never under the server's file name, read back from
//    that same open file, and checked: length, then signature, before anything is unpacked;
// 4. the checked bytes are unpacked (regular files and folders only) into a folder of the
//    staging folder, where the first "<name>.app" bundle must declare a plug-in with the
//    installed bundle identifier, a version of its own newer than the installed one (the
//    feed's versions are not signed: a genuine older archive announced as newer is a
//    rollback), and the versions the feed announced;
// 5. the swap: a journal is written, then the new bundle and the installed one are exchanged
//    in one step (renameat2 with RENAME_EXCHANGE) where the file system has it; elsewhere the
//    installed bundle is renamed aside and the new one renamed into its place (put back when
//    that fails). The staging folder is removed.
//
// The staging folder lies beside the plug-ins folder (the renames stay on one file system). A
// process killed at any step leaves the old or the new bundle in place; only with the two
// renames can it leave the old one aside, with a journal that recoverInterruptedUpdates()
// reads at the next start to put it back.
//
// Main thread; the checking, unpacking and swapping run on the global pool.
class PluginUpdater : public QObject
{
    Q_OBJECT

public:
    // How the new bundle takes the installed one's place.
    enum class Swap { exchangeWhereSupported, twoRenames };

    struct Configuration
    {
        qint64 maximumArchiveBytes = qint64(512) * 1024 * 1024;
        // The longest pause in the archive's download, and the longest the whole download may
        // take (a server dripping a byte now and then never pauses long).
        std::chrono::milliseconds timeout {60000};
        std::chrono::milliseconds deadline {std::chrono::minutes(15)};
        platform::SignedArchive::Limits limits;
        // Tests: twoRenames exercises the path of the file systems without an exchange.
        Swap swap = Swap::exchangeWhereSupported;
    };
    static Configuration &configuration();

    // What the update needs of the installed plug-in.
    struct Request
    {
        QString bundlePath;
        QString name;
        std::optional<QString> bundleIdentifier;
        QUrl feedURL;
        std::optional<QString> shortVersion;
        std::optional<QString> buildVersion;
        std::optional<QByteArray> publicKey;
    };
    static Request requestFor(const Application &plugin);
    static QString publicKeyKey() { return QStringLiteral("QYPublicEDKey"); }

    // The steps of the swap, after each of which a process may die (previousMovedAside only
    // with two renames).
    enum class Step { downloaded, unpacked, journalWritten, previousMovedAside, updateMovedIn };
    // Tests: called after each step; false stops the update right there, leaving the disk as a
    // killed process would (no clean-up, no answer).
    using StepHook = std::function<bool(Step)>;

    explicit PluginUpdater(QString stagingFolder, QObject *parent = nullptr);
    ~PluginUpdater() override;

    // The default staging folder: "PluginUpdates" in the data folder.
    static QString defaultStagingFolder();
    const QString &stagingFolder() const { return m_stagingFolder; }
    void setStepHook(StepHook hook) { m_stepHook = std::move(hook); }

    using Handler = std::function<void(const Result<void> &result)>;
    void installUpdate(const Request &request, Handler handler);

    // The steps after the download, on the calling thread: checks the archive against the
    // release's signature, unpacks it into the staging folder, checks the bundle (against the
    // installed versions and the release's) and swaps it in. Answers the failure; a step hook
    // that answers false stops it where it is (the answer then is an error of the domain
    // "PluginUpdaterStopped").
    static Result<void> installArchive(const Request &request, const PluginRelease &release, const QByteArray &archive,
        const QString &stagingFolder, const StepHook &hook = {},
        const platform::SignedArchive::Limits &limits = configuration().limits, Swap swap = configuration().swap);

    // Whether a process runs the plug-in's program (or any program inside its bundle).
    static bool isPluginRunning(const Application &plugin);

    // Puts back a bundle that an interrupted swap left aside, and removes everything else in
    // the staging folder. Run at start, before the plug-ins are scanned.
    static void recoverInterruptedUpdates(const QString &stagingFolder);

private:
    void downloaded(const Request &request, const PluginRelease &release, const QByteArray &archive, Handler handler);

    QString m_stagingFolder;
    StepHook m_stepHook;
};
