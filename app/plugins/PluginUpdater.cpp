/*
 * Replaces an installed plug-in with a newer signed release. installUpdate() reads the feed and
 * downloads the archive, downloaded() hands the bytes to a worker, and the static installArchive()
 * verifies, unpacks, checks and swaps there. Each attempt unpacks into a work folder of its own
 * below the staging folder, so giving up before the swap only means deleting that folder. The
 * journal and the set-aside bundle in it are what recoverInterruptedUpdates() looks for at the
 * next start, so both functions must agree on their names.
 */
#include "app/plugins/PluginUpdater.h"

#include "app/model/AppPaths.h"
#include "app/plugins/Logging.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdateFeedReader.h"
#include "platform/Async.h"
#include "platform/DataFile.h"
#include "platform/FileSwap.h"
#include "platform/PropertyList.h"
#include "platform/RunningApplications.h"
#include "platform/SecureDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUuid>

#include <memory>

// The argument only selects the overload; all reasons share one domain and differ by code.
QString errorDomain(PluginUpdaterError)
{
    return QStringLiteral("PluginUpdaterError");
}

namespace {

// Gives the text with "%1" still in it; callers put in the plug-in's name or a general phrase. The
// switch has no default, so a compiler can warn when a new reason has no text.
QString errorText(PluginUpdaterError error)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("PluginUpdaterError", text); };
    switch (error) {
    case PluginUpdaterError::pluginIsRunning:
        return tr("Close %1 before installing its update.");
    case PluginUpdaterError::unsupportedLocation:
        return tr("Only plugins installed in the Quillary Plugins folder can be updated automatically. %1 is installed "
                  "elsewhere.");
    case PluginUpdaterError::missingFeed:
        return tr("%1 doesn’t provide an update feed.");
    case PluginUpdaterError::invalidFeed:
        return tr("Quillary couldn’t read update information for %1.");
    case PluginUpdaterError::noUpdateAvailable:
        return tr("%1 is already up to date.");
    case PluginUpdaterError::downloadFailed:
        return tr("Quillary couldn’t download the update for %1.");
    case PluginUpdaterError::unsupportedArchiveFormat:
        return tr("The update for %1 uses an unsupported archive format.");
    case PluginUpdaterError::invalidDownloadedPlugin:
        return tr("The downloaded update for %1 isn’t a valid Quillary plugin.");
    case PluginUpdaterError::bundleIdentifierMismatch:
        return tr("The downloaded update doesn’t match %1.");
    case PluginUpdaterError::installationFailed:
        return tr("Quillary couldn’t install the update for %1.");
    case PluginUpdaterError::missingPublicKey:
        return tr("%1 can’t be updated automatically: it doesn’t declare a key to check its updates with.");
    case PluginUpdaterError::missingSignature:
        return tr("The update for %1 isn’t signed.");
    case PluginUpdaterError::invalidSignature:
        return tr("The update for %1 isn’t signed with its developer’s key.");
    case PluginUpdaterError::lengthMismatch:
        return tr("The downloaded update for %1 doesn’t have the size its update feed states.");
    case PluginUpdaterError::unsafeArchive:
        return tr("The update for %1 holds files that can’t be unpacked safely.");
    case PluginUpdaterError::versionMismatch:
        return tr("The downloaded update for %1 isn’t the version its update feed announces.");
    }
    return {};
}

// Recovery looks for these names in folders left by an earlier run. If the journal's name changed,
// such a folder would seem to have none and would be deleted along with the bundle set aside in
// it.
const QString journalName = QStringLiteral("journal.json");
const QString previousName = QStringLiteral("previous");
// Unpacking goes one level below the work folder, so an archive entry called "journal.json" or
// "previous" cannot collide with the updater's own files.
const QString unpackName = QStringLiteral("unpacked");

// An empty text counts as missing here, so callers need no second test for it.
std::optional<QString> text(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A list that cannot be read, or whose root is no dictionary, becomes an empty map, which the
// later checks see as missing keys.
QVariantMap infoPlistAt(const QString &bundle)
{
    const auto list = platform::PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    return list && list->typeId() == QMetaType::QVariantMap ? list->toMap() : QVariantMap();
}

// The first "<name>.app" folder (exact case) met walking the unpacked tree, a folder before
// its contents; none when there is none.
std::optional<QString> findBundle(const QString &folder)
{
    QStringList queue {folder};
    while (!queue.isEmpty()) {
        const QDir dir(queue.takeFirst());
        // Links are left out so that the walk stays inside the unpacked tree and cannot loop;
        // sorting by name makes the choice repeatable when there are several bundles.
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        QStringList below;
        for (const QString &name : names) {
            const QString path = dir.filePath(name);
            // The length test rules out a folder called just ".app". All names of one level are
            // tested before any is entered: with "a" and "b.app" side by side, "b.app" is returned
            // even if "a" holds a bundle too.
            if (name.endsWith(QStringLiteral(".app")) && name.size() > 4)
                return path;
            below << path;
        }
        // Putting the new folders in front makes the walk go deep first: with "a" and "b" waiting
        // and "a/x" found in "a", the queue becomes "a/x", "b".
        queue = below + queue;
    }
    return std::nullopt;
}

// A target that already exists makes this fail instead of being replaced, so the place must be
// empty beforehand.
bool rename(const QString &from, const QString &to)
{
    return QDir().rename(from, to);
}

} // namespace

QString localizedDescription(PluginUpdaterError error)
{
    return errorText(error).arg(QCoreApplication::translate("PluginUpdaterError", "the plugin"));
}

Error pluginUpdaterError(PluginUpdaterError error, const QString &pluginName)
{
    // The code is the enumerator's position, so inserting a reason in the middle of the enum
    // shifts the codes after it.
    return Error(errorDomain(error), static_cast<int>(error), errorText(error).arg(pluginName));
}

PluginUpdater::Configuration &PluginUpdater::configuration()
{
    // One mutable object for the whole process. Limits are read when a step begins, so a change
    // made during an update affects its later steps.
    static Configuration configuration;
    return configuration;
}

PluginUpdater::Request PluginUpdater::requestFor(const Application &plugin)
{
    const QVariantMap info = plugin.infoPlist();
    Request request;
    request.bundlePath = plugin.path();
    request.name = plugin.name();
    request.bundleIdentifier = text(info, QStringLiteral("CFBundleIdentifier"));
    // A plug-in without a feed gets an empty URL here, which installUpdate() reports as
    // missingFeed.
    request.feedURL = plugin.updateFeedURL().value_or(QUrl());
    request.shortVersion = plugin.shortVersion();
    request.buildVersion = plugin.bundleVersion();
    // Base64 is plain ASCII, so Latin-1 keeps the key's characters unchanged. Without a key the
    // field stays unset, and installation is refused later.
    if (const auto key = text(info, publicKeyKey()))
        request.publicKey = key->toLatin1();
    return request;
}

// Only remembers the folder; it is created when a download is about to begin.
PluginUpdater::PluginUpdater(QString stagingFolder, QObject *parent)
    : QObject(parent)
    , m_stagingFolder(std::move(stagingFolder))
{ }

PluginUpdater::~PluginUpdater() = default;

QString PluginUpdater::defaultStagingFolder()
{
    return QDir(appPath(AppPath::dataFolder)).filePath(QStringLiteral("PluginUpdates"));
}

bool PluginUpdater::isPluginRunning(const Application &plugin)
{
    // Canonical paths resolve links, so a program started through a link still matches. The result
    // is empty for a file that does not exist, hence the test below: two missing files would
    // otherwise compare equal.
    const QString program = QFileInfo(plugin.executable()).canonicalFilePath();
    for (const auto &running : platform::RunningApplications::shared().applications()) {
        // A process whose program path is unknown cannot be matched and is passed over.
        if (running.executablePath.isEmpty())
            continue;
        if ((!program.isEmpty() && QFileInfo(running.executablePath).canonicalFilePath() == program)
            || PluginApplicationsStore::liesInside(running.executablePath, plugin.path()))
            return true;
    }
    return false;
}

void PluginUpdater::installUpdate(const Request &request, Handler handler)
{
    const QString name = request.name;
    // Captured by value because the lambda is copied into callbacks that run after this call has
    // returned.
    const auto fail = [handler, name](PluginUpdaterError error) { handler(failure(pluginUpdaterError(error, name))); };
    // This refusal calls the handler before installUpdate() returns, so a caller must be ready for
    // an answer during the call.
    if (!request.feedURL.isValid() || request.feedURL.isEmpty())
        return fail(PluginUpdaterError::missingFeed);

    // The updater is the context of both downloads: neither answers once it is gone.
    PluginUpdateFeedReader::latestRelease(request.feedURL, this,
        [this, request, handler, fail](const std::optional<PluginRelease> &release) {
            if (!release)
                return fail(PluginUpdaterError::invalidFeed);
            if (!PluginUpdateFeedReader::isNewer(*release, request.shortVersion, request.buildVersion))
                return fail(PluginUpdaterError::noUpdateAvailable);
            // The key, signature and length are required before the download, so an update that
            // could not be verified costs no transfer.
            if (!request.publicKey)
                return fail(PluginUpdaterError::missingPublicKey);
            if (!release->edSignature)
                return fail(PluginUpdaterError::missingSignature);
            // The length becomes the download's cap below, so zero or a negative number is refused
            // here.
            if (!release->length || *release->length <= 0)
                return fail(PluginUpdaterError::lengthMismatch);
            // The default limit is 512 * 1024 * 1024 = 536870912 bytes; an announced length of
            // exactly that passes, one byte more is refused.
            if (*release->length > configuration().maximumArchiveBytes)
                return fail(PluginUpdaterError::downloadFailed);

            // A fresh file of our own naming: the server's file name is never a path here.
            if (!QDir().mkpath(m_stagingFolder))
                return fail(PluginUpdaterError::downloadFailed);
            // Shared, because the download's callback must keep the file alive after this one
            // ends. The last owner to go deletes it from disk; the X's are replaced to make the
            // name unique.
            auto file
                = std::make_shared<QTemporaryFile>(QDir(m_stagingFolder).filePath(QStringLiteral("download-XXXXXX")));
            if (!file->open())
                return fail(PluginUpdaterError::downloadFailed);

            platform::SecureDownload::Options options;
            // The cap is the announced length itself: the first byte beyond it cuts the download
            // off (a length mismatch), and a shorter body fails the size check after it.
            options.maximumBytes = *release->length;
            options.timeout = configuration().timeout;
            options.deadline = configuration().deadline;
            // A bare pointer without ownership: it stays valid because the callback below holds
            // the shared file.
            options.sink = file.get();
            // A copy, since the callback needs the release's signature, length and versions after
            // the feed's answer has gone out of scope.
            const PluginRelease announced = *release;
            platform::SecureDownload::get(*release->downloadURL, options, this,
                [this, request, handler, fail, file, announced](const Result<QByteArray> &body) {
                    // The bytes went to the sink, so the result is consulted only for success or
                    // the kind of failure.
                    if (!body) {
                        // The temporary file goes with `file`, on every failure.
                        return fail(body.error().is(platform::SecureDownload::Failure::tooLarge)
                                ? PluginUpdaterError::lengthMismatch
                                : PluginUpdaterError::downloadFailed);
                    }
                    // Read back through the same open file: nothing can swap the file between
                    // the download and the check, and the bytes checked are the bytes unpacked.
                    if (!file->flush() || !file->seek(0))
                        return fail(PluginUpdaterError::downloadFailed);
                    // From here on the archive lives in memory, up to the configured maximum in
                    // size, and the file on disk is no longer needed.
                    const QByteArray archive = file->readAll();
                    file->close();
                    file->remove();
                    if (archive.size() != *announced.length)
                        return fail(PluginUpdaterError::lengthMismatch);
                    downloaded(request, announced, archive, handler);
                });
        });
}

namespace {

// A domain apart from the real errors lets downloaded() recognise an update halted by the step
// hook and stay silent.
const QString stoppedDomain = QStringLiteral("PluginUpdaterStopped");

} // namespace

// Uses no member, so it can run on any thread. The checks come strictly before the swap, and the
// installed bundle is first touched by the exchange or the first rename. Once the work folder
// exists, a new failure exit must call cleanUp() unless the folder holds the only copy of the old
// bundle.
Result<void> PluginUpdater::installArchive(const Request &request, const PluginRelease &release, const QByteArray &archive,
    const QString &stagingFolder, const StepHook &hook, const platform::SignedArchive::Limits &limits, Swap swap)
{
    const QByteArray signature = release.edSignature.value_or(QByteArray());
    if (!request.publicKey)
        return failure(pluginUpdaterError(PluginUpdaterError::missingPublicKey, request.name));
    const auto fail = [&](PluginUpdaterError error) { return failure(pluginUpdaterError(error, request.name)); };
    const auto stopped = [] { return failure(Error(stoppedDomain, 0, QString())); };
    // Without a hook each step counts as passed.
    const auto reached = [&](Step step) { return !hook || hook(step); };

    if (!reached(Step::downloaded))
        return stopped();
    // Must precede extraction, so that the unpacker is given only bytes signed with the installed
    // plug-in's key. A declared key that cannot be used is reported like a missing one, since the
    // plug-in and not the update is at fault.
    if (const auto verified = platform::SignedArchive::verify(archive, signature, *request.publicKey); !verified) {
        return fail(verified.error().is(platform::SignedArchive::Failure::badKey) ? PluginUpdaterError::missingPublicKey
                                                                                  : PluginUpdaterError::invalidSignature);
    }

    // A new random name for each attempt keeps it apart from leftovers and from another update
    // running at the same time.
    const QString work = QDir(stagingFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString unpacked = QDir(work).filePath(unpackName);
    // Deletes the whole work folder, including the journal and whatever bundle lies in it. The
    // stopped() exits leave it out on purpose, to look like a killed process.
    const auto cleanUp = [&] { QDir(work).removeRecursively(); };
    if (!QDir().mkpath(unpacked))
        return fail(PluginUpdaterError::installationFailed);
    if (const auto extracted = platform::SignedArchive::extract(archive, unpacked, limits); !extracted) {
        cleanUp();
        const Error &error = extracted.error();
        // An unreadable archive and a failed write have reasons of their own; the other extraction
        // failures, such as a broken limit, are reported as unsafeArchive.
        if (error.is(platform::SignedArchive::Failure::unreadable))
            return fail(PluginUpdaterError::unsupportedArchiveFormat);
        if (error.is(platform::SignedArchive::Failure::writeFailed))
            return fail(PluginUpdaterError::installationFailed);
        return fail(PluginUpdaterError::unsafeArchive);
    }
    const std::optional<QString> bundle = findBundle(unpacked);
    const QVariantMap info = bundle ? infoPlistAt(*bundle) : QVariantMap();
    // The missing bundle is tested first, because the checks after it dereference the optional.
    if (!bundle || !Application::isBundle(*bundle) || !PluginApplicationsStore::declaresPlugin(info)) {
        cleanUp();
        return fail(PluginUpdaterError::invalidDownloadedPlugin);
    }
    // Optionals are compared, so a new bundle without an identifier differs from an installed one
    // that has it and is refused.
    if (request.bundleIdentifier && text(info, QStringLiteral("CFBundleIdentifier")) != request.bundleIdentifier) {
        cleanUp();
        return fail(PluginUpdaterError::bundleIdentifierMismatch);
    }
    // Whether the update is newer is decided again by the signed bundle's own versions: the
    // feed's attributes are anyone's to write, so a genuine older release announced as newer
    // would otherwise roll the plug-in back.
    PluginRelease contained;
    contained.shortVersion = text(info, QStringLiteral("CFBundleShortVersionString"));
    contained.buildVersion = text(info, QStringLiteral("CFBundleVersion"));
    if (!PluginUpdateFeedReader::isNewer(contained, request.shortVersion, request.buildVersion)) {
        cleanUp();
        return fail(PluginUpdaterError::noUpdateAvailable);
    }
    const auto agrees = [](const std::optional<QString> &announced, const std::optional<QString> &own) {
        // What the feed leaves out is not checked. An announced "2.1" needs an own version that
        // compares equal, so a bundle that states none disagrees.
        return !announced || (own && PluginUpdateFeedReader::compareVersions(*announced, *own) == 0);
    };
    if (!agrees(release.shortVersion, contained.shortVersion) || !agrees(release.buildVersion, contained.buildVersion)) {
        cleanUp();
        return fail(PluginUpdaterError::versionMismatch);
    }
    if (!reached(Step::unpacked))
        return stopped();

    // The journal says where the installed bundle was and where it is set aside, so a start
    // after a crash between the two renames can put it back.
    const QString previous = QDir(work).filePath(previousName);
    const QJsonObject journal {{QStringLiteral("installed"), request.bundlePath}, {QStringLiteral("previous"), previous}};
    // Must be on disk before the first rename; otherwise a crash could leave the old bundle aside
    // with no record of where it belongs.
    if (!platform::writeDataFile(QDir(work).filePath(journalName), QJsonDocument(journal).toJson())) {
        cleanUp();
        return fail(PluginUpdaterError::installationFailed);
    }
    if (!reached(Step::journalWritten))
        return stopped();
    // One exchange where the file system has it: the installed path names the old bundle or
    // the new one at every moment, and the old one ends where the new one was, in the work
    // folder removed below.
    if (swap == Swap::exchangeWhereSupported) {
        const auto exchanged = platform::FileSwap::exchange(*bundle, request.bundlePath);
        if (exchanged) {
            if (!reached(Step::updateMovedIn))
                return stopped();
            // After the exchange the old bundle lies in the unpacked folder, so this removes it
            // too.
            cleanUp();
            return {};
        }
        // Only a file system without the operation goes on to the renames. Any other failure ends
        // the update with the installed bundle where it was.
        if (!exchanged.error().is(platform::FileSwap::Failure::unsupported)) {
            cleanUp();
            return fail(PluginUpdaterError::installationFailed);
        }
    }
    // Two renames with the journal between them for a start after a crash.
    if (!rename(request.bundlePath, previous)) {
        cleanUp();
        return fail(PluginUpdaterError::installationFailed);
    }
    if (!reached(Step::previousMovedAside))
        return stopped();
    if (!rename(*bundle, request.bundlePath)) {
        const bool restored = rename(previous, request.bundlePath);
        // If the old bundle could not be put back, its only copy is in the work folder. The folder
        // is then kept with its journal, so that recovery can try again at the next start.
        if (restored)
            cleanUp();
        else
            qCWarning(lcPlugins) << "Could not put back" << request.bundlePath << "from" << previous;
        return fail(PluginUpdaterError::installationFailed);
    }
    if (!reached(Step::updateMovedIn))
        return stopped();
    // Deletes the old bundle, which is why it waits until the new one is in place.
    cleanUp();
    return {};
}

void PluginUpdater::downloaded(const Request &request, const PluginRelease &release, const QByteArray &archive, Handler handler)
{
    // The members and configuration are copied into locals here, on the calling thread. Naming a
    // member inside the [=] lambda would capture the updater itself, which may be destroyed while
    // the worker is still running.
    const QString staging = m_stagingFolder;
    const StepHook hook = m_stepHook;
    const platform::SignedArchive::Limits limits = configuration().limits;
    const Swap swap = configuration().swap;
    platform::onFinished(
        platform::runAsync([=] { return installArchive(request, release, archive, staging, hook, limits, swap); }), this,
        [handler](const Result<void> &result) {
            if (!result && result.error().domain() == stoppedDomain)
                return;
            handler(result);
        });
}

// Must not run during an update, since it would take that update's work folder and download for
// leftovers and delete them.
void PluginUpdater::recoverInterruptedUpdates(const QString &stagingFolder)
{
    const QDir staging(stagingFolder);
    if (!staging.exists())
        return;
    // Hidden and system entries are included so that dot files and broken links are cleared away
    // as well.
    for (const QFileInfo &entry : staging.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // A link to a folder goes to the other branch, where the link itself is removed and its
        // target stays untouched.
        if (entry.isDir() && !entry.isSymLink()) {
            const auto bytes = platform::readDataFile(QDir(entry.filePath()).filePath(journalName));
            // Without a journal the swap had not begun, so the installed bundle is intact and the
            // folder can simply be deleted.
            if (bytes) {
                const QJsonObject journal = QJsonDocument::fromJson(*bytes).object();
                const QString installed = journal.value(QStringLiteral("installed")).toString();
                // Built from the folder's present place and not from the journal's "previous"
                // entry, so it still holds if the staging folder has moved.
                const QString previous = QDir(entry.filePath()).filePath(previousName);
                // The installed place empty and the previous bundle aside: the crash came
                // between the two renames.
                if (!installed.isEmpty() && !QFileInfo::exists(installed) && QFileInfo(previous).isDir()) {
                    if (rename(previous, installed))
                        qCInfo(lcPlugins) << "Put back" << installed << "after an interrupted update";
                    else
                        qCWarning(lcPlugins) << "Could not put back" << installed << "from" << previous;
                }
                // Asks the disk again instead of trusting the rename's answer. A damaged journal
                // yields no installed path and also ends here, so a set-aside bundle is kept in
                // that case too.
                if (!QFileInfo::exists(installed) && QFileInfo(previous).isDir())
                    continue; // keep what could not be put back
            }
            QDir(entry.filePath()).removeRecursively();
        } else {
            // Catches downloads whose process ended before the temporary file could be removed.
            QFile::remove(entry.filePath());
        }
    }
}
