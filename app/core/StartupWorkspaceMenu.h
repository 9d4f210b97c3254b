#pragma once

#include <QMenu>

class QAction;

// The menu of a pop-up that chooses the workspace started at start-up. Its items are filled
// by the settings; an item's data is a workspace identifier, or nothing for "no workspace".
class StartupWorkspaceMenu : public QMenu
{
    Q_OBJECT

public:
    explicit StartupWorkspaceMenu(QWidget *parent = nullptr);

    // Stores the chosen item's identifier in "startupWorkspace", or removes the setting
    // when the item holds none.
    void itemDidSelect(QAction *item);
};
