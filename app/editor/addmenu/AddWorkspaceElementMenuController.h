#pragma once

#include "app/editor/addmenu/AddWorkspaceElementMenuControllerDelegate.h"
#include "app/model/Action.h"
#include "app/model/WeakDelegate.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "framework/foundation/PopoverMenuItem.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppRunner;
class Application;
class PluginApplicationsStore;
class QMimeData;
class Separator;
class Workspace;
class WorkspaceStore;
struct PluginAddResourceCommand;

// Makes the rows of the editor's add menu and carries out what the user picks: a resource
// built from the clipboard, a new resource of one of the basic kinds, a plug-in resource, a
// shortcut, a plug-in's add-resource command, a new separator or one with a title already in
// use. A chosen element goes to the delegate (the resource list), which inserts it into the
// shown workspace; the menu itself never writes to the store.
//
// Every list is built anew when asked for, each resource row with a new resource of its own;
// the chosen row's own resource is the one handed over. Main thread.
class AddWorkspaceElementMenuController : public QObject
{
    Q_OBJECT

public:
    // Asks for the image of a kind at a size, for a requester; the completion runs on the main
    // thread, with none when no image could be made.
    using PreviewLoader = std::function<void(const ActionTypePointer &kind, QObject *requester, const QSizeF &size,
        std::function<void(std::optional<QImage>)> completion)>;

    struct Services
    {
        // Where the separators in use come from.
        const WorkspaceStore *store = nullptr;
        // The installed plug-ins.
        PluginApplicationsStore *plugins = nullptr;
        // The clipboard's data now (may answer null).
        std::function<const QMimeData *()> clipboard;
        // The images of clipboard resources; the application's preview controller by default.
        PreviewLoader loadPreview;
        // Opens a plug-in with a command's URL; the controller's own runner by default.
        std::function<void(const QString &pluginPath, const QUrl &url)> runPlugin;
    };
    // The shared store, the shared plug-in store, the application clipboard and preview
    // controller, and the controller's runner.
    static Services defaultServices();

    explicit AddWorkspaceElementMenuController(Services services = defaultServices(), QObject *parent = nullptr);
    ~AddWorkspaceElementMenuController() override;

    AddWorkspaceElementMenuControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AddWorkspaceElementMenuControllerDelegate *delegate) { m_delegate.set(delegate); }
    // The workspace the menu adds to; only its identifier is read (for plug-in commands).
    std::shared_ptr<Workspace> workspace() const { return m_workspace.lock(); }
    void setWorkspace(const std::shared_ptr<Workspace> &workspace) { m_workspace = workspace; }

    // Called just before a plug-in's add-resource command runs (the owner closes its menu).
    std::function<void()> onWillRunAddResourceCommand;
    // Called after an element went to the delegate (the owner closes its menu when shown).
    std::function<void()> onDidAddElement;

    // The top level: the clipboard rows and a divider, the basic kinds, the given level rows,
    // the plug-ins' commands after a divider, a divider and the separator row.
    QList<PopoverMenuItemPointer> menuItems(const QList<PopoverMenuItemPointer> &subMenuItems);
    // What the search field searches: the rows of every level, made anew (those of the levels
    // below badged with their level's title; clipboard rows keep their key hints and load their
    // own previews). The shortcut list is not reloaded for it.
    QList<TextPopoverMenuItemPointer> searchItems();

    // One row per resource the clipboard yields; the first shows the key hint Ctrl+V, with
    // exactly two rows the second Alt+Ctrl+V. Their images arrive later.
    QList<TextPopoverMenuItemPointer> clipboardItems();
    // One row per basic kind, in menu order: a new, empty resource named after the kind,
    // whose name opens for editing when it is chosen.
    QList<TextPopoverMenuItemPointer> actionTypeItems();
    // The untitled separator, opened for editing when chosen.
    TextPopoverMenuItemPointer separatorItem();
    // One row per separator title in use in the active workspaces, the most used first.
    QList<TextPopoverMenuItemPointer> existingSeparatorItems();
    // A row for the resource: its name, the image given or else its kind's.
    TextPopoverMenuItemPointer makeItem(const ActionPointer &action, const QImage &image, bool editsName);

    // One row per plug-in that provides a resource kind.
    QList<TextPopoverMenuItemPointer> pluginActionItems();
    // One row per add-resource command of every plug-in, in store and declaration order.
    QList<TextPopoverMenuItemPointer> addResourceCommandItems();
    // "quillaryplugin://addResourceCommand/<identifier>" (percent-encoded), with the query workspaceID=<id>
    // while a workspace is set; none when that is no valid URL.
    std::optional<QUrl> addResourceCommandURL(const QString &identifier) const;

    // For each folder a label row, then one row per shortcut (a new shortcut resource each).
    QList<PopoverMenuItemPointer> shortcutItems(const QList<ShortcutFolder> &folders);
    // The rows to show now (those of the last loaded list, or a loading label before the first
    // load) and, once, later: `onUpdate` on the main thread with the rows of a fresh load (none
    // without the shortcuts tool). The load runs off the main thread.
    QList<PopoverMenuItemPointer> shortcutItems(std::function<void(QList<PopoverMenuItemPointer>)> onUpdate);

    // A new resource with a new identifier: enabled, not hidden, no runs, no delay, launched
    // on start when the setting "resourcesAreAutomaticallyByDefault" is on (or as `launch`
    // says), made the kind's delegate and action.
    static ActionPointer newAction(const QString &name, ActionTypePointer kind, std::optional<Action::Launch> launch = {});

    // The picture of separator rows.
    static QImage separatorImage();
    // The size previews of clipboard rows are asked at.
    static constexpr QSizeF previewSize {32, 32};

    AppRunner &appRunner() const { return *m_appRunner; }

private:
    void addAction(const ActionPointer &action, bool editsName);
    void addSeparator(const QString &title);
    void runAddResourceCommand(const PluginAddResourceCommand &command, const Application &plugin);
    TextPopoverMenuItemPointer makeSeparatorTitleItem(const QString &title);

    Services m_services;
    std::unique_ptr<AppRunner> m_appRunner;
    WeakDelegate<AddWorkspaceElementMenuControllerDelegate> m_delegate;
    std::weak_ptr<Workspace> m_workspace;
};
