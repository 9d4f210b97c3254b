#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"
#include "app/resources/kinds/BookmarkedPath.h"

#include <QStringList>

#include <memory>

// The resource kind "file": one local file (a document of any type, or a document package)
// opened with the application the user chose, or with the desktop's default for it. The file
// is kept as a path bookmark, which follows it across renames, and as the last path at which
// it was found, the fall-back.
//
// Stored form: "identifier", "application" ({"path": ...} or null), "pathBookmark" and
// "lastAvailablePath" (text or null), all four always written. Reading is lenient: every key
// is optional, a value of the wrong type counts as absent, and reading never fails. The
// archived form leaves the last available path out.
class FileActionType final : public DescribedActionType<FileActionType>,
                             public ActionTypeWithPreview,
                             public URLContainingActionType,
                             public OpeningApplicationActionType,
                             public ApplicationOpenActionType,
                             public BrowserDraggableActionType,
                             public BookmarkAccessible
{
public:
    FileActionType();
    ~FileActionType() override;

    // The kind's class, identifier "file". MIME data makes the kind when its first URL is an
    // existing file (or document package) with an extension that the desktop has a default
    // application for; web addresses and plain folders are refused. As one resource per kind,
    // an application bundle (extension "app") makes no file kind: it is the application
    // kind's. A URL makes it when isOpenableFileURL() holds and it is no bundle; dropped files
    // the same without the bundle rule. Titles: the file name without its extension.
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();

    // A local file URL of an existing file (or document package) that the desktop has a
    // default application for; a web address or a plain folder is not.
    static bool isOpenableFileURL(const QUrl &url);
    // The kind with the bookmark of the URL's path, without any test.
    static std::shared_ptr<FileActionType> fromUrl(const QUrl &url);

    // ActionType
    QJsonObject jsonObject() const override;
    QJsonObject archiveObject() const override;
    ActionTypePointer copy() const override;
    // A path is known; a deleted file whose last path is known still counts.
    bool hasResource() const override { return !path().isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return firstPathURL(); }
    QString paneIdentifier() const override { return QStringLiteral("FileAction"); }
    // The file, while it exists.
    QUrl previewItemURL() const override;
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // The file's current path (see BookmarkedPath); reading never mounts a volume.
    QString path() const { return resolvePath(false); }
    // Keeps the path as the last available one and its bookmark, and tells the delegate.
    void setPath(const QString &path);
    QString resolvePath(bool mountingVolumes) const;
    std::optional<QString> pathBookmark() const { return m_target.pathBookmark; }
    // Tells the delegate, also when the value did not change.
    void setPathBookmark(std::optional<QString> pathBookmark);
    std::optional<QString> lastAvailablePath() const { return m_target.lastAvailablePath; }
    QStringList paths() const override;

    // The message of a file that is gone, with its last available path.
    QString unavailableMessage() const;

    // ApplicationOpenActionType, OpeningApplicationActionType
    bool usesDefaultApplication() const override { return !chosenApplication(); }
    std::optional<Application> application() const override
    {
        const Application *chosen = chosenApplication();
        return chosen ? std::optional<Application>(*chosen) : std::nullopt;
    }
    // Tells the delegate when another application (another path) or none is chosen.
    void setApplication(std::optional<Application> application) override;
    // The application the desktop opens the file with.
    std::optional<Application> defaultApplication() const;
    std::optional<Application> openingApplication() const override;

    // URLContainingActionType: the file URL of the path; writing sets the path.
    std::optional<QUrl> url() const override { return firstPathURL(); }
    void setUrl(std::optional<QUrl> url) override;

    // BrowserDraggableActionType: the file URL and the path as text.
    bool writeToMimeData(QMimeData &mimeData) const override;

    // ActionTypeWithPreview
    std::optional<QUrl> previewURL() const override;
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<FileActionType> read(const QJsonObject &dictionary, bool withLastAvailablePath);

    // Reading the path refreshes the last available path: a cache, hence mutable.
    mutable BookmarkedPath m_target;
    // What most of the tens of thousands of loaded file kinds never have, held apart: a chosen
    // application, and the runner made at the first run.
    struct Extras
    {
        std::optional<Application> application;
        AppRunner runner;
    };
    Extras &extras();
    const Application *chosenApplication() const
    {
        return m_extras && m_extras->application ? &*m_extras->application : nullptr;
    }
    std::unique_ptr<Extras> m_extras;
};
