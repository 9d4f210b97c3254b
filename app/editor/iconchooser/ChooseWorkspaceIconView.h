#pragma once

#include "app/model/Workspace.h"

#include <QWidget>

class ChooseWorkspaceIconController;
class Popover;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QRect;

// The icon chooser: the catalogue's icons as a grid (collectionView), built-in ones first,
// and under it a box with the selected custom icon's name (shown only for a custom icon).
// A double click on a selected icon, or Return in the grid, chooses it for the workspace and
// closes the chooser; a single click only selects. While the name field is being edited,
// clicks in the grid leave the focus in the field and a double click does nothing; Return in
// the field gives the focus back to the grid.
class ChooseWorkspaceIconView : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseWorkspaceIconView(ChooseWorkspaceIconController &controller, QWidget *parent = nullptr);

    ChooseWorkspaceIconController &controller() const { return *m_controller; }
    QListView *collectionView() const { return m_collection; }
    QFrame *box() const { return m_box; }
    QLineEdit *iconNameTextField() const { return m_nameField; }
    QLabel *filenameExistWarningLabel() const { return m_warningLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateIconDetails();
    void itemDoubleClicked(const QModelIndex &index);

    ChooseWorkspaceIconController *m_controller;
    QListView *m_collection = nullptr;
    QFrame *m_box = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_warningLabel = nullptr;
    QLabel *m_warningImage = nullptr;
};

// Opens the icon chooser for the workspace in a popover beside `rect` of `anchor` (the
// workspace list's row); it closes itself once an icon is chosen, and goes away when closed.
Popover *showWorkspaceIconChooser(QWidget *anchor, const QRect &rect, const WorkspacePointer &workspace);
