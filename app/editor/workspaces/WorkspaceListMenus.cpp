#include "app/editor/workspaces/WorkspaceListMenus.h"

#include "app/editor/workspaces/WorkspaceListController.h"
#include "app/editor/workspaces/WorkspaceListDelegate.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace WorkspaceListMenus {

namespace {

QString text(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("WorkspaceListMenus", source, comment);
}

// An item that runs `run` on the list while the list exists.
template<typename Run>
QAction *addItem(QMenu &menu, const QString &objectName, const QString &title, WorkspaceListController &list, Run run)
{
    QAction *action = menu.addAction(title);
    action->setObjectName(objectName);
    QObject::connect(action, &QAction::triggered, &list, [list = QPointer<WorkspaceListController>(&list), run] {
        if (list)
            run(*list);
    });
    return action;
}

} // namespace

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
    addItem(*menu, QStringLiteral("archiveMenuItem"), text("Archive"), list,
        [id](WorkspaceListController &l) { l.setArchived(id, true); })
        ->setVisible(shown.archive);
    addItem(*menu, QStringLiteral("makeActiveMenuItem"), text("Make Active"), list,
        [id](WorkspaceListController &l) { l.setArchived(id, false); })
        ->setVisible(shown.makeActive);
    menu->addSeparator();
    addItem(*menu, QStringLiteral("deleteMenuItem"), text("Delete…"), list,
        [id](WorkspaceListController &l) { l.askToDeleteWorkspace(id); });
    return menu;
}

QMenu *makeListModeMenu(WorkspaceListController &list, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("workspaceListModeMenu"));
    auto *group = new QActionGroup(menu);
    for (const WorkspaceListMode mode : WorkspaceListModes::all) {
        QAction *action = addItem(*menu, QString(), WorkspaceListModes::menuTitle(mode), list,
            [mode](WorkspaceListController &l) { l.setMode(mode); });
        action->setCheckable(true);
        action->setChecked(mode == list.mode());
        // The hint only: the list's own key handling switches the modes.
        action->setShortcut(QKeySequence(WorkspaceListModes::shortcutHint(mode)));
        action->setShortcutContext(Qt::WidgetShortcut);
        group->addAction(action);
    }
    return menu;
}

QMenu *makeAddWorkspaceMenu(WorkspaceListController &list, QWidget *parent)
{
    using Kind = AddWorkspaceMenuEntry::Kind;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("addWorkspaceMenu"));
    WorkspaceListDelegate icons;
    for (const AddWorkspaceMenuEntry &entry : list.addMenuEntries()) {
        switch (entry.kind) {
        case Kind::newWorkspace:
            addItem(*menu, QStringLiteral("newWorkspaceMenuItem"), entry.title, list,
                [](WorkspaceListController &l) { l.addNewWorkspace(false); });
            break;
        case Kind::newTemplate:
            addItem(*menu, QStringLiteral("newTemplateMenuItem"), entry.title, list,
                [](WorkspaceListController &l) { l.addNewWorkspace(true); });
            break;
        case Kind::templatesHeader:
            menu->addSection(entry.title);
            break;
        case Kind::fromTemplate: {
            const QString id = entry.templateId;
            // A name is the user's text: an ampersand in it is no mnemonic.
            QString title = entry.title;
            title.replace(u'&', QStringLiteral("&&"));
            QAction *action = addItem(*menu, QStringLiteral("newFromTemplateMenuItem"), title, list,
                [id](WorkspaceListController &l) { l.addWorkspaceFromTemplate(id); });
            action->setData(id);
            action->setIcon(icons.icon(entry.iconName ? QVariant(*entry.iconName) : QVariant()));
            break;
        }
        }
    }
    return menu;
}

} // namespace WorkspaceListMenus
