/*
 * Keeps a reference to a local folder and opens that folder in the default terminal. The class
 * description built by actionTypeClass() creates objects from JSON, archives, MIME data or URLs,
 * through read() or withBookmarkOf(). From then on, the folder's location is obtained through
 * resolvePath(), which may refresh the remembered last path and then reports that the stored form
 * changed. runAsHidden() resolves the folder, looks up the terminal and passes both to the app
 * runner. Changes of the bookmark and changes of the remembered path are announced by separate
 * notices.
 */
#include "app/resources/kinds/TerminalDirectoryActionType.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/LenientJson.h"
#include "app/resources/kinds/LocalItems.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "app/resources/kinds/MimeData.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

// A local folder that is no file package and exists.
bool isTerminalFolder(const QUrl &url)
{
    // isLocalFile() holds for file URLs alone, and toLocalFile() gives an empty path for others,
    // so the scheme is tested before the path is taken.
    if (MimeData::isWebAddress(url) || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    return pathExists(path) && LocalItems::isPlainDirectory(path);
}

} // namespace

TerminalDirectoryActionType::TerminalDirectoryActionType() = default;
TerminalDirectoryActionType::~TerminalDirectoryActionType() = default;

// Serves both stored forms. For an archive, the last available path is left unset even if the
// dictionary has one.
std::shared_ptr<TerminalDirectoryActionType> TerminalDirectoryActionType::read(
    const QJsonObject &dictionary, bool withLastAvailablePath)
{
    auto kind = std::make_shared<TerminalDirectoryActionType>();
    // The fields are set directly rather than through setPathBookmark(), so reading sends no
    // update notice.
    kind->m_target.pathBookmark = LenientJson::string(dictionary, QStringLiteral("pathBookmark"));
    if (withLastAvailablePath)
        kind->m_target.lastAvailablePath = LenientJson::string(dictionary, QStringLiteral("lastAvailablePath"));
    return kind;
}

// For example, the folder /srv/Projects gets the title "Projects (Terminal)".
QString TerminalDirectoryActionType::title(const QUrl &url)
{
    // Not translated: the suffix names the kind in every language.
    return LocalItems::lastPathComponent(LocalItems::pathOf(url)) + QStringLiteral(" (Terminal)");
}

std::shared_ptr<TerminalDirectoryActionType> TerminalDirectoryActionType::withBookmarkOf(const QString &path)
{
    auto kind = std::make_shared<TerminalDirectoryActionType>();
    // Just the bookmark is set; the last available path stays unset until it is set explicitly or
    // a resolve fills it in.
    kind->m_target.pathBookmark = BookmarkedPath::bookmarkFor(path);
    return kind;
}

std::shared_ptr<const ActionTypeClass> TerminalDirectoryActionType::actionTypeClass()
{
    // Built on the first call and shared by all later ones. The lambdas can use the private read()
    // and withBookmarkOf() because they are written inside a member function.
    static const auto instance = std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = ActionTypeIdentifier::terminalDirectory,
        .name = KindDescription::translatedName("TerminalDirectoryActionType", "Terminal", "Resource name"),
        .image = KindDescription::namedImage(QStringLiteral("resource-icon-terminal")),
        .make = [] { return std::make_shared<TerminalDirectoryActionType>(); },
        .fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> { return read(dictionary, true); },
        .readsOnAnyThread = true,
        .fromArchive = [](const QJsonObject &dictionary) -> ActionTypePointer { return read(dictionary, false); },
        .isCompatibleWith =
            [](const QMimeData &mimeData) {
                // This is where dropped or pasted data is tested for being an existing plain
                // folder; making the object and its title below ask just for a local item.
                const auto url = MimeData::url(mimeData);
                return url && isTerminalFolder(*url);
            },
        .fromMimeData = [](const QMimeData &mimeData, MimeDataUse) -> ActionTypePointer {
            const auto url = MimeData::localItemURL(mimeData);
            if (!url)
                return nullptr;
            return withBookmarkOf(LocalItems::pathOf(*url));
        },
        .titleFor =
            [](const QMimeData &mimeData) {
                const auto url = MimeData::localItemURL(mimeData);
                // Without a local item, the kind's own name serves as the title. Calling
                // actionTypeClass() is fine here because the lambda runs after the static has been
                // built; a call during its initialisation would re-enter it.
                if (!url)
                    return TerminalDirectoryActionType::actionTypeClass()->name();
                return title(*url);
            },
        .fromURL = [](const QUrl &url) -> ActionTypePointer {
            // Unlike fromMimeData, this makes the folder test itself, and a web address, a missing
            // path or a file gives a null pointer.
            return isTerminalFolder(url) ? withBookmarkOf(url.toLocalFile()) : nullptr;
        },
        .titleForURL = title,
    });
    return instance;
}

QJsonObject TerminalDirectoryActionType::jsonObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {QLatin1String("pathBookmark"), jsonValueOrNull(m_target.pathBookmark)},
        {QLatin1String("lastAvailablePath"), jsonValueOrNull(m_target.lastAvailablePath)},
    };
}

// What read() takes back when its second argument is false. As the last path is left out, a
// refresh of it by resolvePath() does not alter the archive.
QJsonObject TerminalDirectoryActionType::archiveObject() const
{
    return QJsonObject {
        {QLatin1String("identifier"), identifier()},
        {QLatin1String("pathBookmark"), jsonValueOrNull(m_target.pathBookmark)},
    };
}

ActionTypePointer TerminalDirectoryActionType::copy() const
{
    // The copy takes the bookmark alone and starts without a last available path, so it has to
    // find the folder for itself.
    auto copied = std::make_shared<TerminalDirectoryActionType>();
    copied->setPathBookmark(m_target.pathBookmark);
    return copied;
}

Result<void> TerminalDirectoryActionType::runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching)
{
    // Running may mount the volume the folder is on, which path() does not ask for. If the folder
    // still cannot be found, the run fails before the runner is involved and the callback is not
    // called.
    const QString current = resolvePath(true);
    if (current.isEmpty())
        return failure(OpenActionTypeError::couldNotRun);
    accessBookmarkedFolder(current, true);
    // Looked up at each run, so a changed default terminal takes effect at the next one. No
    // terminal is passed on as an empty optional, not as an empty path.
    const auto terminal = QuillaryDefaultAppManager::defaultTerminal();
    const std::optional<QString> terminalPath = terminal ? std::optional<QString>(terminal->path()) : std::nullopt;
    // The runner starts a desktop entry with a local folder as its working directory.
    return m_appRunner.run(terminalPath, QUrl::fromLocalFile(current), hidden, 0, std::move(onActionEndedLaunching));
}

void TerminalDirectoryActionType::setPath(const QString &path)
{
    // Compared before the assignment below, which would otherwise hide the difference. An unset
    // last path counts as different from any text, even an empty one.
    const bool changed = m_target.lastAvailablePath != path;
    m_target.lastAvailablePath = path;
    // The last path is already in place at this point, so whoever reacts to the bookmark's update
    // notice finds the new one. If both values changed, both notices go out.
    setPathBookmark(BookmarkedPath::bookmarkFor(path));
    // The same bookmark is no change to announce, but the stored form changed.
    if (changed)
        notifyStoredFormDidChange();
}

QString TerminalDirectoryActionType::resolvePath(bool mountingVolumes) const
{
    // Resolving can rewrite the last available path, which is why m_target is mutable, so the old
    // value is copied first for the comparison. A plain read such as path() or hasResource() can
    // therefore send a notice of a changed stored form.
    const std::optional<QString> before = m_target.lastAvailablePath;
    const QString resolved = m_target.resolvePath(mountingVolumes);
    if (m_target.lastAvailablePath != before)
        notifyStoredFormDidChange();
    return resolved;
}

void TerminalDirectoryActionType::setPathBookmark(std::optional<QString> pathBookmark)
{
    if (pathBookmark == m_target.pathBookmark)
        return;
    // Stored before the notice, so a listener that reads the bookmark back gets the new value.
    m_target.pathBookmark = std::move(pathBookmark);
    notifyDidUpdate();
}

QStringList TerminalDirectoryActionType::paths() const
{
    // Each call of path() resolves the bookmark again; keeping the result makes the test and the
    // returned list agree.
    const QString current = path();
    return current.isEmpty() ? QStringList() : QStringList {current};
}

QString TerminalDirectoryActionType::unavailableMessage() const
{
    // When no last path is known, %1 becomes empty and trimmed() removes the line break left at
    // the end, leaving "Folder is not available."
    return QCoreApplication::translate("TerminalDirectoryActionType", "Folder is not available.\n%1",
        "Info for removed folder, %1 is last available path")
        .arg(m_target.lastAvailablePath.value_or(QString()))
        .trimmed();
}

std::optional<Application> TerminalDirectoryActionType::openingApplication() const
{
    return QuillaryDefaultAppManager::defaultTerminal();
}

void TerminalDirectoryActionType::setUrl(std::optional<QUrl> url)
{
    // No URL is handled as an empty path, so the last available path becomes an empty text rather
    // than unset.
    setPath(url ? LocalItems::pathOf(*url) : QString());
}

std::optional<QUrl> TerminalDirectoryActionType::previewURL() const
{
    // path() resolves without mounting, so asking for a preview does not mount a volume.
    if (path().isEmpty())
        return std::nullopt;
    const auto terminal = QuillaryDefaultAppManager::defaultTerminal();
    if (!terminal)
        return std::nullopt;
    return QUrl::fromLocalFile(terminal->path());
}

void TerminalDirectoryActionType::loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const
{
    // The completion is called before this method returns. If there is no terminal or it has no
    // icon, the kind's own image is used; the requested mode and size play no part.
    completion(KindDescription::applicationIcon(QuillaryDefaultAppManager::defaultTerminal()).value_or(image()));
}

