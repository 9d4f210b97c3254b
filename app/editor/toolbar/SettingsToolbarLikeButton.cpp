/*
 * Sets up the settings button with the toolbar item's gear.
 */
#include "app/editor/toolbar/SettingsToolbarLikeButton.h"

#include "app/editor/toolbar/RunWorkspaceToolbarItem.h"

SettingsToolbarLikeButton::SettingsToolbarLikeButton(QWidget *parent)
    : ToolbarLikeButton(parent)
{
    setObjectName(QStringLiteral("settingsButton"));
    setIcon(SettingsToolbarItem::gearIcon());
    setAccessibleName(tr("Settings"));
    // Reads the accessible name back, so that name must be set first.
    setToolTip(accessibleName());
}
