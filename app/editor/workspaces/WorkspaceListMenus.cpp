/*
 * Builds the row menu and the rows of two popovers, with actions that call back into the list
 * controller. The row menu's actions carry the workspace's identifier instead of the workspace,
 * and the controller finds it again when the action runs. The popover rows wrap their work in
 * platform::whileAlive on the controller, because they capture it by reference and can be
 * triggered long after this code has returned.
 */
#include "app/editor/workspaces/WorkspaceListMenus.h"

#include "app/editor/workspaces/WorkspaceListController.h"
#include "app/editor/workspaces/WorkspaceListDelegate.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QMenu>

namespace WorkspaceListMenus {

namespace {

// Free functions have no tr() of their own, so the translation context is named here and shared by
// the menu texts below.
QString text(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("WorkspaceListMenus", source, comment);
}

// An item that runs `run` on the list while the list exists (the list is the connection's context).
template<typename Run>
QAction *addItem(QMenu &menu, const QString &objectName, const QString &title, WorkspaceListController &list, Run run)
{
    QAction *action = menu.addAction(title);
    action->setObjectName(objectName);
    // The callable is copied into the connection, since the action outlives the call that builds
    // the menu.
    QObject::connect(action, &QAction::triggered, &list, [&list, run] { run(list); });
    return action;
}

} // namespace

// Items that do not apply are created and then hidden, so each object name is present in any menu
// built for a workspace; the icon item is disabled instead of hidden. A null workspace gives an
// empty menu. Nothing here deletes the menu on closing, so it lives until its parent or the caller
// deletes it.
QMenu *makeContextMenu(
    WorkspaceListController &list, const WorkspacePointer &workspace, bool canChooseIcon, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("workspaceMenu"));
    if (!workspace)
        return menu;
    const QString id = workspace->id();
    const WorkspaceMenuItems shown = WorkspaceMenuItems::forWorkspace(*workspace);

    addItem(*menu, QStringLiteral("renameMenuItem"), text("Rename"), list,
        [id](WorkspaceListController &l) { l.beginRenaming(id); });
    addItem(*menu, QStringLiteral("duplicateMenuItem"), text("Duplicate"), list,
        [id](WorkspaceListController &l) { l.duplicateWorkspace(id); })
        ->setVisible(shown.duplicate);
    addItem(*menu, QStringLiteral("saveAsTemplateMenuItem"), text("Save as Template"), list,
        [id](WorkspaceListController &l) { l.saveAsTemplate(id); })
        ->setVisible(shown.saveAsTemplate);
    QAction *chooseIcon = addItem(*menu, QStringLiteral("chooseIconMenuItem"), text("Choose Icon…"), list,
        [id](WorkspaceListController &l) { l.chooseIcon(id); });
    chooseIcon->setEnabled(canChooseIcon);
    menu->addSeparator();
    addItem(*menu, QStringLiteral("copyURLMenuItem"), text("Copy Start URL"), list,
        [id](WorkspaceListController &l) { l.copyStartAddress(id); })
        ->setVisible(shown.copyURL);
    // Archive and Make Active are the same operation with opposite flags.
    addItem(*menu, QStringLiteral("archiveMenuItem"), text("Archive"), list,
        [id](WorkspaceListController &l) { l.setArchived(id, true); })
        ->setVisible(shown.archive);
    addItem(*menu, QStringLiteral("makeActiveMenuItem"), text("Make Active"), list,
        [id](WorkspaceListController &l) { l.setArchived(id, false); })
        ->setVisible(shown.makeActive);
    // When the three items above are all hidden the two separators meet, and QMenu by default
    // folds adjacent ones into one.
    menu->addSeparator();
    addItem(*menu, QStringLiteral("deleteMenuItem"), text("Delete…"), list,
        [id](WorkspaceListController &l) { l.askToDeleteWorkspace(id); });
    return menu;
}

QList<PopoverMenuItemPointer> listModeMenuItems(WorkspaceListController &list)
{
    QList<PopoverMenuItemPointer> items;
    for (const WorkspaceListMode mode : WorkspaceListModes::all) {
        items.append(std::make_shared<WorkspaceListModePopoverMenuItem>(WorkspaceListModes::menuTitle(mode),
            WorkspaceListModes::shortcutHint(mode),
            platform::whileAlive(&list, [&list, mode] { list.setMode(mode); })));
    }
    return items;
}

// Turns the controller's entries into rows in the order given. Each action holds its own copy of
// `close` and calls it after the operation, so the workspace is already added by then.
QList<PopoverMenuItemPointer> addWorkspaceMenuItems(WorkspaceListController &list, std::function<void()> close)
{
    using Kind = AddWorkspaceMenuEntry::Kind;
    QList<PopoverMenuItemPointer> items;
    // Made only for its icon lookup. Its cache lasts for this one call, so templates that share an
    // icon load it once.
    WorkspaceListDelegate icons;
    for (const AddWorkspaceMenuEntry &entry : list.addMenuEntries()) {
        switch (entry.kind) {
        // The two kinds share one action because addDidClick decides by the mode at the time of
        // the click, not when the menu was built. If the list has moved to the archived mode by
        // then, nothing is added and `close` still runs.
        case Kind::newWorkspace:
        case Kind::newTemplate:
            // The add button's click: what the mode shows.
            items.append(std::make_shared<NewWorkspacePopoverMenuItem>(platform::whileAlive(
                &list, [&list, close] {
                    list.addDidClick();
                    close();
                },
                close)));
            // The same item class serves both kinds, so the title comes from the entry.
            items.last()->setTitle(entry.title);
            break;
        case Kind::templatesHeader:
            items.append(std::make_shared<TemplatesPopoverMenuItem>());
            break;
        case Kind::fromTemplate: {
            // Copied because the entry belongs to a temporary list that is gone once the loop
            // ends.
            const QString id = entry.templateId;
            const QImage image
                = icons.icon(entry.iconName ? QVariant(*entry.iconName) : QVariant()).toImage();
            items.append(std::make_shared<NewTemplatePopoverMenuItem>(entry.title, image, platform::whileAlive(
                &list, [&list, id, close] {
                    list.addWorkspaceFromTemplate(id);
                    close();
                },
                close)));
            break;
        }
        }
    }
    return items;
}

} // namespace WorkspaceListMenus
