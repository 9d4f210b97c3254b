#pragma once

#include <QListView>

#include <functional>

class ActionCollection;

// The table of the editor's workspace list. Its commands (actions()): Return renames the
// selected workspace, Ctrl+D duplicates it, Delete asks before deleting it, Right moves to the
// resource list; a context click on a row asks for that row's menu. While receiveKeyCodes is
// false the commands are off and it ignores keys entirely (the editor clears it for a moment
// while moving the focus).
class WorkspaceListTableView : public QListView
{
    Q_OBJECT

public:
    explicit WorkspaceListTableView(QWidget *parent = nullptr);

    bool receiveKeyCodes() const { return m_receiveKeyCodes; }
    void setReceiveKeyCodes(bool receive);
    // The list's commands with their keys: duplicate, rename, moveRight, delete.
    ActionCollection *actions() const { return m_actions; }
    // A name editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Drag and drop: workspace rows move (copy with Ctrl) between rows; the resource list's
    // rows dropped on a workspace row move (copy) into it; anything else dropped on a row goes
    // to the handler with that row, which answers whether it took the data.
    using ExternalDropHandler = std::function<bool(const QModelIndex &row, const QMimeData &data)>;
    void setExternalDropHandler(ExternalDropHandler handler) { m_externalDropHandler = std::move(handler); }

Q_SIGNALS:
    void renameRequested();
    void duplicateRequested();
    void deleteRequested();
    void moveRightRequested();
    // A context click on a row (never below the last one).
    void contextMenuRequested(int row, const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What a drop at the point would do (Qt::IgnoreAction: nothing), with the row and parent
    // it goes to.
    struct DropTarget
    {
        Qt::DropAction action = Qt::IgnoreAction;
        int row = -1;
        QModelIndex parent;
        bool external = false;
    };
    DropTarget dropTarget(const QMimeData *data, const QPoint &at, Qt::KeyboardModifiers modifiers) const;

    void addCommands();

    bool m_receiveKeyCodes = true;
    ActionCollection *m_actions = nullptr;
    ExternalDropHandler m_externalDropHandler;
};
