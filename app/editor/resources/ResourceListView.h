#pragma once

#include "app/editor/resources/ResourceListRowDelegate.h"
#include "app/model/Action.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ActionCollection;
class PopoverController;
class QMenu;
class QToolButton;
class QMimeData;
class QuickLook;
class ResourceListController;

// The table of the resource list: a list of painted rows whose keys, context menu and drags go
// to the list's controller.
//
// Its commands (actions()) act on the selected row: Ctrl+D duplicates, Space shows or hides
// Quick Look, Delete (or Backspace) deletes after a question, Ctrl+Alt+E or Ctrl+Meta+E edits a
// plug-in resource's configuration, Left moves the focus to the workspace list; the rest of
// the keys (arrows, type-select) is the list's own. While the controller's keys are off (a
// delete question is open) the commands are off and every key is ignored.
//
// A right click opens the clicked row's menu without changing the selection.
//
// Dragging rows out offers copy and link only: no receiver can move, and so delete, what the
// row stands for. Rows dropped back on this list are moved there (Ctrl held: copied) by the
// model; the drag's own answer stays a copy, so the source removes nothing.
class ResourceListTableView : public QListView
{
    Q_OBJECT

public:
    // Carries out a drag of the data with the actions offered (tests record it).
    using DragRunner = std::function<void(std::unique_ptr<QMimeData> data, Qt::DropActions offered)>;

    explicit ResourceListTableView(ResourceListController &controller, QWidget *parent = nullptr);

    // The context menu of the row, its items carrying the names of their roles; none outside
    // the list. The caller owns it.
    QMenu *makeRowMenu(int row, QWidget *parent = nullptr);

    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    // The list's commands with their keys: duplicate, editPluginConfiguration, quickLook,
    // delete, focusWorkspaceList.
    ActionCollection *actions() const { return m_actions; }

Q_SIGNALS:
    // Left: the workspace list takes the focus.
    void focusWorkspaceListRequested();
    // Space: Quick Look shows for the selection, or hides while it shows.
    void quickLookToggleRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether a drag of the data may end here: the program's rows, or data from outside that
    // may make resources while a workspace is shown.
    bool mayTake(const QMimeData *data) const;
    // The row before which a drop at the point inserts (the row count: at the end).
    int dropRow(const QPoint &at) const;
    void addCommands();

    // Held weakly: the column that owns both may let the controller go first.
    QPointer<ResourceListController> m_controller;
    DragRunner m_dragRunner;
    ActionCollection *m_actions = nullptr;
};

// The editor's middle column: the selected workspace's resources and separators in their
// order (ResourceListTableView with ResourceListRowDelegate), the add button under them
// (usable while a workspace is shown; it acts on press), the delete question beside the row
// it asks about, and the Quick Look window, which follows the selection while it shows. The
// view builds widgets and forwards intent; the flow is the controller's.
class ResourceListView : public QWidget
{
    Q_OBJECT

public:
    ResourceListView(ResourceListController &controller, ResourceListRowDelegate::PreviewLoader loader,
        QWidget *parent = nullptr);
    ~ResourceListView() override;

    ResourceListTableView *tableView() const { return m_table; }
    QToolButton *addButton() const { return m_addButton; }
    ResourceListRowDelegate *rowDelegate() const { return m_delegate; }
    QuickLook *quickLook() const { return m_quickLook; }
    // The open delete question (made on the first one).
    PopoverController *deletePopover() const { return m_deletePopover.get(); }

Q_SIGNALS:
    // The workspace list takes the focus (Left, or the last row deleted while the list had
    // it); blockKeys asks it to ignore keys for a moment, so that a held Delete stops here.
    void focusWorkspaceListRequested(bool blockKeys);
    // The add button was pressed: the add menu opens, or closes while it shows.
    void addMenuRequested();

private:
    void editName(const QPersistentModelIndex &index);
    void askToDelete(const QString &question, int row, std::function<void(bool)> answer);
    void showQuickLook(const ActionPointer &resource);
    void followSelection(const ActionPointer &resource);

    // Held weakly: the column that owns both may let the controller go first.
    QPointer<ResourceListController> m_controller;
    ResourceListTableView *m_table;
    QToolButton *m_addButton;
    ResourceListRowDelegate *m_delegate;
    QuickLook *m_quickLook;
    std::unique_ptr<PopoverController> m_deletePopover;
    std::function<void(bool)> m_pendingAnswer;
};
