#pragma once

#include "app/core/AppServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class StatusItemMenuController;
struct StatusMenuEntry;

// The status item: a tray icon (StatusNotifierItem where the desktop watches for them,
// XEmbed on older X11 panels). A left click shows or hides the search window; the context
// menu is made anew from StatusItemMenuController's rows each time it is about to show,
// reading the modifier keys then and while it is open.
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

private:
    void menuAboutToShow();
    void rebuildMenu();
    void fill(QMenu &menu, const QList<StatusMenuEntry> &entries);

    TrayAvailability m_trayAvailable;
    QPointer<App> m_app;
    std::unique_ptr<StatusItemMenuController> m_controller;
    std::unique_ptr<QMenu> m_menu;
    QList<QPointer<QMenu>> m_submenus;
    QPointer<QAction> m_startSectionHeader;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_highlighted = false;
};
