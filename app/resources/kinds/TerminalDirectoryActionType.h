#pragma once

#include "app/model/Application.h"
#include "app/resources/AppRunner.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/DescribedActionType.h"
#include "app/resources/kinds/BookmarkedPath.h"

#include <QStringList>

// The resource kind "terminal-directory": a local folder opened in the user's terminal, so
// that a terminal window starts in it. The folder is kept as the file kind keeps its file
// (path bookmark, last available path). The terminal is never chosen per resource: it is the
// default terminal of the settings (QuillaryDefaultAppManager::defaultTerminal), looked up at
// every use; the terminal's desktop entry is started with the folder as its working directory
// (and as its argument where its Exec takes one). Without a terminal the folder goes to the
// desktop's default handler of folders.
//
// Stored form: "identifier", "pathBookmark" and "lastAvailablePath" (text or null), always
// written; reading is lenient and never fails. The archived form holds the bookmark only.
class TerminalDirectoryActionType final : public DescribedActionType<TerminalDirectoryActionType>,
                                          public ActionTypeWithPreview,
                                          public URLContainingActionType,
                                          public OpeningApplicationActionType,
                                          public BookmarkAccessible
{
public:
    TerminalDirectoryActionType();
    ~TerminalDirectoryActionType() override;

    // The kind's class, identifier "terminal-directory". MIME data's first URL and a URL
    // make the kind when they are an existing local folder that is not a file package.
    // Titles: title().
    static std::shared_ptr<const ActionTypeClass> actionTypeClass();
    // The folder's name followed by " (Terminal)", in every language.
    static QString title(const QUrl &url);

    // ActionType
    QJsonObject jsonObject() const override;
    QJsonObject archiveObject() const override;
    ActionTypePointer copy() const override;
    bool hasResource() const override { return !path().isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return firstPathURL(); }
    QString paneIdentifier() const override { return QStringLiteral("TerminalDirectoryAction"); }
    Result<void> runAsHidden(bool hidden, std::function<void()> onActionEndedLaunching) override;

    // The folder's current path (see BookmarkedPath); reading never mounts a volume.
    QString path() const { return resolvePath(false); }
    void setPath(const QString &path);
    QString resolvePath(bool mountingVolumes) const;
    std::optional<QString> pathBookmark() const { return m_target.pathBookmark; }
    // Tells the delegate only when the value changed.
    void setPathBookmark(std::optional<QString> pathBookmark);
    std::optional<QString> lastAvailablePath() const { return m_target.lastAvailablePath; }
    // No change notice: the last path is a cache of where the folder was found.
    void setLastAvailablePath(std::optional<QString> path) { m_target.lastAvailablePath = std::move(path); }
    QStringList paths() const override;

    // The message of a folder that is gone, with its last available path.
    QString unavailableMessage() const;

    // The default terminal of the settings.
    std::optional<Application> openingApplication() const override;

    std::optional<QUrl> url() const override { return firstPathURL(); }
    void setUrl(std::optional<QUrl> url) override;

    // The terminal application's own file, while a folder is known and there is a terminal.
    std::optional<QUrl> previewURL() const override;
    // The terminal's icon, else the kind's image.
    void loadFallbackImage(bool iconMode, const QSizeF &size, ImageCompletion completion) const override;

private:
    static std::shared_ptr<TerminalDirectoryActionType> read(const QJsonObject &dictionary, bool withLastAvailablePath);
    static std::shared_ptr<TerminalDirectoryActionType> withBookmarkOf(const QString &path);

    AppRunner m_appRunner;
    mutable BookmarkedPath m_target;
};
