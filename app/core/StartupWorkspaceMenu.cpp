/*
 * Turns a choice in the menu into a stored or removed setting, through the menu's own triggered
 * signal.
 */
#include "app/core/StartupWorkspaceMenu.h"

#include "app/core/QuillaryDefaultsKey.h"

#include <QAction>

StartupWorkspaceMenu::StartupWorkspaceMenu(QWidget *parent)
    : QMenu(parent)
{
    connect(this, &QMenu::triggered, this, &StartupWorkspaceMenu::itemDidSelect);
}

void StartupWorkspaceMenu::itemDidSelect(QAction *item)
{
    const QVariant identifier = item ? item->data() : QVariant();
    // An item without data gives an invalid QVariant, so it removes the setting, as a null item
    // does.
    if (identifier.typeId() == QMetaType::QString)
        QuillaryDefaults::setValue(QuillaryDefaultsKey::startupWorkspace, identifier.toString());
    else
        QuillaryDefaults::removeValue(QuillaryDefaultsKey::startupWorkspace);
}
