#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"
#include "app/resources/kinds/BookmarkedPath.h"

#include <QStringList>

#include <memory>

// The resource kind "folder": one local folder, opened with the application the user chose,
// else with the file manager of the settings ("defaultFileManagerAppBundle"), else with the
// desktop's handler of folders. The folder is kept as a path bookmark, which follows it
// across renames, and as the last path at which it was found, the fall-back.
//
// Stored form: "identifier", "application" ({"path": ...} or null), "pathBookmark" and
// "lastAvailablePath" (text or null), all four always written. Reading is lenient and never
// fails. The archived form leaves the last available path out.
//
// The preview controller reads the path on its own queues, and every read may refresh the
// last available path: the stored fields sit behind one lock, are handed out as copies, and
// the bookmark is resolved outside it.
class FolderActionType final : public DescribedActionType<FolderActionType>,
                               public ActionTypeWithPreview,
                               public URLContainingActionType,
                               public OpeningApplicationActionType,
                               public ApplicationOpenActionType,
                               public BrowserDraggableActionType,
                               public BookmarkAccessible
{
public:
    FolderActionType();
    ~FolderActionType() override;

    // The kind's class, identifier "folder". MIME data makes the kind when its first URL is
    // a folder URL (isFolderURL()), as do a URL and a dropped file. Titles: the folder's own
    // name, the last path component.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // An existing plain folder (not a bundle or another package) at a local file URL or at
    // the path of a URL without a scheme; never a web address.
    static bool isFolderURL(const QUrl &url);
    // Never none: the kind with the bookmark of the URL's path, whatever it is.
    static std::shared_ptr<FolderActionType> fromUrl(const QUrl &url);

    // ActionType
    QJsonObject jsonObject() const override;
    QJsonObject archiveObject() const override;
    ActionTypePointer copy() const override;
    // A path is known; a deleted folder whose last path is known still counts.
    bool hasResource() const override { return !path().isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return firstPathURL(); }
    QString paneIdentifier() const override { return QStringLiteral("FolderAction"); }
    // The folder, while something exists at its path.
    QUrl previewItemURL() const override;
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // The folder's current path (see BookmarkedPath); reading never mounts a volume.
    QString path() const { return resolvePath(false); }
    // Keeps the path as the last available one and its bookmark (none for the empty text).
    void setPath(const QString &path);
    QString resolvePath(bool mountingVolumes) const;
    std::optional<QString> pathBookmark() const;
    // Tells the delegate when the text changed.
    void setPathBookmark(std::optional<QString> pathBookmark);
    std::optional<QString> lastAvailablePath() const;
    QStringList paths() const override;

    // ApplicationOpenActionType, OpeningApplicationActionType
    bool usesDefaultApplication() const override { return !application(); }
    std::optional<Application> application() const override;
    // Tells the delegate when another reference (Application::isSameReference) or none is set.
    void setApplication(std::optional<Application> application) override;
    // The file manager of the settings; none when it names no installed application.
    static std::optional<Application> defaultApplication();
    std::optional<Application> openingApplication() const override;

    // URLContainingActionType: the file URL of the path; writing sets the path.
    std::optional<QUrl> url() const override { return firstPathURL(); }
    void setUrl(std::optional<QUrl> url) override;

    // BrowserDraggableActionType: the file URL and the path as text; nothing without a path.
    bool writeToMimeData(QMimeData &mimeData) const override;

    // ActionTypeWithPreview
    std::optional<QUrl> previewURL() const override;
    // At once: the kind's image.
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<FolderActionType> read(const QJsonObject &dictionary, bool withLastAvailablePath);

    // Reading the path refreshes the last available path: a cache, hence mutable.
    mutable BookmarkedPath m_target;
    OptionalApplication m_application;
    // Made at the first run: most of the tens of thousands of loaded kind objects never run.
    AppRunner &appRunner();
    std::unique_ptr<AppRunner> m_appRunner;
};
