/*
 * Fills a QMenu with one action per recent item and turns a triggered action back into its item.
 * rebuild() records each action beside its item in m_listed, and openFolder() looks the pair up
 * through itemOf() before it calls onOpenItem. A change to limit, customizeMenuItem or the
 * shortcut setting shows only after the next rebuild().
 */
#include "framework/controls/RecentItemsMenuController.h"

#include <QAction>
#include <QMenu>

RecentItemsMenuController::RecentItemsMenuController(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
}

RecentItemsMenuController::~RecentItemsMenuController() = default;

void RecentItemsMenuController::rebuild(const QList<std::shared_ptr<RecentItem>> &items)
{
    // The old actions belong to the menu and are deleted here, so the pairs that point at them are
    // dropped together with them.
    m_menu->clear();
    m_listed.clear();
    const QList<std::shared_ptr<RecentItem>> ordered = recentItemsInMenuOrder(items, limit);
    for (qsizetype position = 0; position < ordered.size(); ++position) {
        const std::shared_ptr<RecentItem> &item = ordered.at(position);
        // A title is text from the user's data: an ampersand in it is shown, not a mnemonic.
        QString title = item->recentItemTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(title, m_menu.get());
        if (position == 0 && defineKeyboardShortcutForLastItem)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
        connect(action, &QAction::triggered, this, [this, action] { openFolder(action); });
        m_listed.append({action, item});
        if (customizeMenuItem)
            customizeMenuItem(action);
        m_menu->addAction(action);
    }
}

std::shared_ptr<RecentItem> RecentItemsMenuController::itemOf(const QAction *action) const
{
    for (const auto &[listedAction, item] : m_listed) {
        if (listedAction == action)
            return item;
    }
    return nullptr;
}

void RecentItemsMenuController::openFolder(QAction *action)
{
    // This copy of the shared pointer keeps the item alive even if onOpenItem calls rebuild(),
    // which empties m_listed.
    const std::shared_ptr<RecentItem> item = itemOf(action);
    if (item && onOpenItem)
        onOpenItem(item);
}
