#pragma once

#include "app/core/AppServices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class StatusItemIcons;
class StatusItemMenuController;
struct StatusMenuEntry;

// The status item: a tray icon (StatusNotifierItem where the desktop watches for them,
// XEmbed on older X11 panels). A left click shows or hides the search window; the context
// menu reads the modifier keys when it is about to show and while it is open.
//
// The menu is made from StatusItemMenuController's rows when it is about to show and
// something changed since it was made, "All Workspaces" when that submenu is about to show:
// a change to the store only marks them out of date. Over a StatusNotifierItem host Qt
// exports every change to a menu item at once (DBusMenu), and the host asks with AboutToShow
// before it opens a menu or a submenu, which reaches the menus' aboutToShow; so nothing is
// exported while the menu is closed, however often workspaces change (every launch sets its
// workspace's last-open time). A host that reads the layout without asking AboutToShow
// first sees the menu as it was when it was last opened. A workspace's renaming or new icon
// changes only its own row of a submenu that was made.
//
// The tray protocols report neither a press held on the icon nor a drag over it: holding
// the button to re-centre the search window and dragging onto the icon to reach the editor
// do not exist here. Without a tray the program still works (the global shortcut, the
// program run again, the desktop's launcher show the search window); one line in the log
// says so. The icon is shown all the same, so that a tray that starts later takes it.
class StatusItem : public QObject, public StatusItemService
{
    Q_OBJECT

public:
    // Whether the session has a tray now; QSystemTrayIcon's answer unless given.
    using TrayAvailability = std::function<bool()>;

    explicit StatusItem(TrayAvailability trayAvailable = {});
    ~StatusItem() override;

    void attach(App &app) override;
    void setButtonHighlighted(bool highlighted) override { m_highlighted = highlighted; }
    bool isButtonHighlighted() const override { return m_highlighted; }
    QRect iconGeometry() const override;

    QSystemTrayIcon *trayIcon() const;
    QMenu *contextMenu() const;
    StatusItemMenuController *controller() const { return m_controller.get(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // How many times the menu and the "All Workspaces" submenu were made so far.
    int menuBuildCount() const { return m_menuBuilds; }
    int allWorkspacesBuildCount() const { return m_allWorkspacesBuilds; }
    const StatusItemIcons &icons() const { return *m_icons; }

private:
    void menuAboutToShow();
    void allWorkspacesAboutToShow();
    void rebuildMenu();
    void rebuildAllWorkspaces();
    void workspaceEntryChanged(const WorkspacePointer &workspace, const QString &key);
    void fill(QMenu &menu, const QList<StatusMenuEntry> &entries);
    static void hideRepeatedSeparators(QMenu &menu);
    QAction *addEntry(QMenu &menu, const StatusMenuEntry &entry, QAction *before = nullptr);
    void setEntryIcon(QAction &action, const StatusMenuEntry &entry);

    TrayAvailability m_trayAvailable;
    QPointer<App> m_app;
    std::unique_ptr<StatusItemMenuController> m_controller;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QMenu> m_allWorkspacesMenu;
    // The rows of "All Workspaces" by their workspace, while the submenu is current.
    QHash<const Workspace *, QPointer<QAction>> m_allWorkspacesRows;
    std::unique_ptr<StatusItemIcons> m_icons;
    bool m_menuStale = true;
    bool m_allWorkspacesStale = true;
    int m_menuBuilds = 0;
    int m_allWorkspacesBuilds = 0;
    QPointer<QAction> m_startSectionHeader;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_highlighted = false;
};
