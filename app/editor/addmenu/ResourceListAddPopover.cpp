#include "app/editor/addmenu/ResourceListAddPopover.h"

#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverMenuView.h"
#include "platform/Async.h"

namespace {

// Binds a callback of a menu's rows to the popover and to the menu: a closed popover's menu goes
// on a later pass, and the popover may go before it.
template <typename Callback>
auto whileBothAlive(QObject *popover, QObject *menu, Callback callback)
{
    return platform::whileAlive(popover, platform::whileAlive(menu, std::move(callback)));
}

} // namespace

ResourceListAddPopover::ResourceListAddPopover(
    AddWorkspaceElementMenuController *source, QWidget *addButton, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_addButton(addButton)
{
    isShortcutsAppInstalled = [] { return ShortcutsManager().isShortcutsAppInstalled(); };
    if (source) {
        // The source is the resource list's and may outlive this popover.
        source->onWillRunAddResourceCommand = platform::whileAlive(this, [this] { close(); });
        source->onDidAddElement = platform::whileAlive(this, [this] { close(); });
    }
}

ResourceListAddPopover::~ResourceListAddPopover()
{
    delete m_popover;
}

bool ResourceListAddPopover::isShown() const
{
    return m_popover && m_popover->isVisible();
}

void ResourceListAddPopover::toggle()
{
    if (isShown())
        close();
    else
        show();
}

void ResourceListAddPopover::close()
{
    if (m_popover)
        m_popover->close();
}

void ResourceListAddPopover::show()
{
    if (!m_addButton || !m_source)
        return;
    if (!m_popover) {
        auto *popover = new Popover(m_addButton);
        popover->setObjectName(QStringLiteral("addActionMenuPopover"));
        // The press outside that closes the popover must not reopen it on the add button.
        popover->setAttribute(Qt::WA_NoMouseReplay);
        auto *menu = new PopoverMenuController(popover);
        auto *view = new PopoverMenuView(menu);
        view->setAccessibleName(tr("Add to Workspace"));
        popover->setContent(view);
        // A closed popover is made anew on the next opening, with the state of that moment.
        // It is forgotten at once: an opening before the deletion makes a new one.
        connect(popover, &Popover::closed, this, [this, popover] {
            if (m_popover == popover) {
                m_popover = nullptr;
                m_menu = nullptr;
                m_view = nullptr;
            }
            popover->deleteLater();
        });
        m_popover = popover;
        m_menu = menu;
        m_view = view;
    }
    configureAddMenu(*m_menu);
    m_popover->show(m_addButton, {}, Qt::BottomEdge);
    m_view->focusSearchField();
}

void ResourceListAddPopover::configureAddMenu(PopoverMenuController &menu)
{
    menu.setDelegate(this);
    QPointer<AddWorkspaceElementMenuController> source = m_source;
    // One search list per opening, made at the first search: typing does not make new
    // resources and new preview requests at every key.
    auto searchList = std::make_shared<std::optional<QList<TextPopoverMenuItemPointer>>>();
    menu.searchItemsProvider = [source, searchList] {
        if (!source)
            return QList<TextPopoverMenuItemPointer>();
        if (!*searchList)
            *searchList = source->searchItems();
        return **searchList;
    };
    if (!source) {
        menu.setMenuItems({});
        return;
    }
    auto shortcuts = std::make_shared<SubMenuMenuItem>(tr("Shortcuts"), std::function<void()>());
    shortcuts->setImage(ShortcutActionType().image());
    std::weak_ptr<SubMenuMenuItem> weakShortcuts = shortcuts;
    shortcuts->setOnClick(
        whileBothAlive(this, &menu, [this, &menu, weakShortcuts] { showShortcuts(menu, weakShortcuts.lock()); }));

    auto actions = std::make_shared<SubMenuMenuItem>(tr("Actions"), std::function<void()>());
    actions->setImage(WorkspaceActionActionType().image());
    std::weak_ptr<SubMenuMenuItem> weakActions = actions;
    actions->setOnClick(whileBothAlive(this, &menu, [this, &menu, weakActions] {
        if (!m_source)
            return;
        m_clickedSubMenu = weakActions.lock();
        QList<PopoverMenuItemPointer> rows;
        for (const auto &row : m_source->pluginActionItems())
            rows.append(row);
        if (rows.isEmpty())
            rows.append(std::make_shared<LabelMenuItem>(tr("To install actions go to Settings.")));
        menu.setMenuItems(rows, actionsBackTitle());
    }));

    QList<PopoverMenuItemPointer> top = source->menuItems({actions, shortcuts});

    if (!source->existingSeparatorItems().isEmpty()) {
        auto existing = std::make_shared<SubMenuMenuItem>(tr("Existing Separator"), std::function<void()>());
        std::weak_ptr<SubMenuMenuItem> weakExisting = existing;
        existing->setOnClick(whileBothAlive(this, &menu, [this, &menu, weakExisting] {
            if (!m_source)
                return;
            m_clickedSubMenu = weakExisting.lock();
            QList<PopoverMenuItemPointer> rows;
            for (const auto &row : m_source->existingSeparatorItems())
                rows.append(row);
            menu.setMenuItems(rows, existingSeparatorBackTitle());
        }));
        top.append(existing);
    }
    m_clickedSubMenu.reset();
    menu.setMenuItems(top, std::nullopt);
}

void ResourceListAddPopover::showShortcuts(PopoverMenuController &menu, const PopoverMenuItemPointer &entry)
{
    if (!m_source)
        return;
    m_clickedSubMenu = entry;
    std::weak_ptr<PopoverMenuItem> weakEntry = entry;
    // The rows come from a worker, perhaps after the popover closed (its menu is gone then).
    QList<PopoverMenuItemPointer> now = m_source->shortcutItems(
        whileBothAlive(this, &menu, [this, &menu, weakEntry](QList<PopoverMenuItemPointer> rows) {
            // Fresh rows replace the Shortcuts level only while that level is still the one
            // shown: a user who went back or into another level stays where they are.
            const auto shownEntry = weakEntry.lock();
            if (!shownEntry || m_clickedSubMenu != shownEntry
                || menu.currentBackButtonTitle() != std::optional<QString>(shortcutsBackTitle()))
                return;
            showShortcutRows(menu, std::move(rows));
        }));
    showShortcutRows(menu, std::move(now));
}

void ResourceListAddPopover::showShortcutRows(PopoverMenuController &menu, QList<PopoverMenuItemPointer> rows)
{
    if (rows.isEmpty()) {
        const bool installed = isShortcutsAppInstalled && isShortcutsAppInstalled();
        rows.append(std::make_shared<LabelMenuItem>(
            installed ? tr("No shortcuts found") : tr("Shortcuts are not available on this system.")));
    }
    const std::optional<int> selected = menu.selectedRow();
    const bool refreshing = menu.currentBackButtonTitle() == std::optional<QString>(shortcutsBackTitle());
    menu.setMenuItems(std::move(rows), shortcutsBackTitle());
    // A refresh keeps the row the user had moved to, where it still exists.
    if (refreshing && selected && *selected < int(menu.items().size()) && menu.items().at(*selected)->canBeSelected())
        menu.selectRow(selected);
}

void ResourceListAddPopover::popoverMenuControllerDidRequestBack(PopoverMenuController &menu)
{
    const QString cameFrom = m_clickedSubMenu ? m_clickedSubMenu->title() : QString();
    configureAddMenu(menu);
    // Back on the top level, the selection rests on the row whose level was left, as a
    // keyboard user expects: the level above is made anew, so the row is found by its title.
    if (cameFrom.isEmpty())
        return;
    for (int row = 0; row < menu.items().size(); ++row) {
        const PopoverMenuItemPointer &item = menu.items().at(row);
        if (item->canBeSelected() && item->kind() == PopoverMenuItem::Kind::subMenu && item->title() == cameFrom) {
            menu.selectRow(row);
            return;
        }
    }
}
