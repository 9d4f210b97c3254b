#pragma once

#include "framework/foundation/RecentItem.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;

// Keeps a menu of recently opened items, the most recent first (see recentItemsInMenuOrder),
// each under its title, and reports the item the user picks. The menu is one object for the
// controller's whole life; rebuild() refills it. The listed items are held until the next
// rebuild.
class RecentItemsMenuController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool defineKeyboardShortcutForLastItem MEMBER defineKeyboardShortcutForLastItem)
    Q_PROPERTY(int limit MEMBER limit)

public:
    explicit RecentItemsMenuController(QObject *parent = nullptr);
    ~RecentItemsMenuController() override;

    QMenu *menu() const { return m_menu.get(); }

    // Told the item the user picked: the very object passed to rebuild().
    std::function<void(const std::shared_ptr<RecentItem> &item)> onOpenItem;
    // Called for each menu item once it is complete, before it joins the menu.
    std::function<void(QAction *action)> customizeMenuItem;
    // Gives the most recent item the shortcut Ctrl+Alt+O.
    bool defineKeyboardShortcutForLastItem = false;
    // At most this many items; a negative limit lists every item.
    int limit = 10;

    void rebuild(const QList<std::shared_ptr<RecentItem>> &items);

    // The item listed under the action, when the action is one of this menu's.
    std::shared_ptr<RecentItem> itemOf(const QAction *action) const;

public Q_SLOTS:
    void openFolder(QAction *action);

private:
    std::unique_ptr<QMenu> m_menu;
    QList<std::pair<QAction *, std::shared_ptr<RecentItem>>> m_listed;
};
