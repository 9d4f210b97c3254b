/*
 * Shows the workspace rows and turns keys and context clicks into signals, and drops into model or
 * handler calls. One function, dropTarget, decides where a drop would go: dragMoveEvent uses it
 * for feedback and dropEvent asks it again before acting, so what is shown and what is done follow
 * the same rules. The view knows nothing of the controller.
 */
#include "app/editor/workspaces/WorkspaceListTableView.h"

#include "app/editor/add/ResourceDrops.h"
#include "app/models/RowDrag.h"
#include "framework/controls/ActionCollection.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>

WorkspaceListTableView::WorkspaceListTableView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("Workspaces"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Renaming starts from Return, the menu or a new workspace, never from a click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all, which holds as long as the delegate gives rows one
    // fixed height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    addCommands();
}

void WorkspaceListTableView::startDrag(Qt::DropActions)
{
    // With nothing selected the current row is dragged instead.
    QModelIndexList rows = selectedIndexes();
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex());
    QMimeData *data = model() ? model()->mimeData(rows) : nullptr;
    if (!data)
        return;
    // The drop moves the workspaces in the store itself: nothing is removed here afterwards.
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data. The result of exec, which returns when the drag ends,
    // is deliberately not used.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Checks the kinds in order: workspace rows, resource rows, then external data. The first kind
// that matches settles it, so a refusal by the model does not fall through to the next one.
WorkspaceListTableView::DropTarget WorkspaceListTableView::dropTarget(
    const QMimeData *data, const QPoint &at, Qt::KeyboardModifiers modifiers) const
{
    if (!data || !model())
        return {};
    const Qt::DropAction action = modifiers.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    const QModelIndex over = indexAt(at);
    if (RowDrag::workspaceRows(*data)) {
        // Workspace rows land between rows: the upper half of a row means before it, the rest
        // after it, and empty space means the end. For row 2 at y 64 to 95 the centre is 79, so y
        // 70 gives row 2 and y 79 gives row 3.
        int row = model()->rowCount();
        if (over.isValid())
            row = at.y() < visualRect(over).center().y() ? over.row() : over.row() + 1;
        if (!model()->canDropMimeData(data, action, row, 0, {}))
            return {};
        return {action, row, {}, false};
    }
    if (!over.isValid())
        return {};
    if (RowDrag::elementRows(*data)) {
        // Row -1 with a valid parent is Qt's form for a drop onto an item, here into that
        // workspace, rather than between rows.
        if (!model()->canDropMimeData(data, action, -1, 0, over))
            return {};
        return {action, -1, over, false};
    }
    // External data is offered as a copy whether or not Ctrl is held.
    if (m_externalDropHandler && ResourceDrops::mayHoldResources(*data))
        return {Qt::CopyAction, -1, over, true};
    return {};
}

void WorkspaceListTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Where it may land is decided as the pointer moves.
    if (event->mimeData() && model()) {
        // Qt sends move events only to a widget that accepted the enter, so refusing here would
        // rule out every row at once.
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void WorkspaceListTableView::dragMoveEvent(QDragMoveEvent *event)
{
    const DropTarget target = dropTarget(event->mimeData(), event->position().toPoint(), event->modifiers());
    if (target.action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(target.action);
    event->accept();
}

void WorkspaceListTableView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Worked out afresh, since the target depends on the pointer and on Ctrl at the moment of
    // release.
    const DropTarget target = dropTarget(data, event->position().toPoint(), event->modifiers());
    // dropTarget marks a target external only when a handler is set, and returns an action only
    // when there is a model, so neither call meets a null.
    const bool done = target.action != Qt::IgnoreAction
        && (target.external ? m_externalDropHandler(target.parent, *data)
                            : model()->dropMimeData(data, target.action, target.row, 0, target.parent));
    if (!done) {
        event->ignore();
        return;
    }
    // The rows were moved or copied here; the source removes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base class's drop handling is bypassed, so its closing steps are done here: scrolling
    // stops, the dragging state ends and the drop indicator is painted away.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void WorkspaceListTableView::addCommands()
{
    // The list's shortcuts act only while the list itself has the keyboard: an open name
    // editor has its own keys. Return, Right and Delete act whatever else is held.
    m_actions = new ActionCollection(this);
    m_actions->addAction(QStringLiteral("duplicate"), tr("Duplicate"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, this,
        &WorkspaceListTableView::duplicateRequested);
    // Return and the keypad's Enter are different keys in Qt, so both are listed; Delete and
    // Backspace are paired below in the same way.
    QList<QKeySequence> renameKeys = ActionCollection::withAnyModifiers(Qt::Key_Return);
    renameKeys.append(ActionCollection::withAnyModifiers(Qt::Key_Enter));
    m_actions->addAction(QStringLiteral("rename"), tr("Rename"), renameKeys, this, &WorkspaceListTableView::renameRequested);
    m_actions->addAction(QStringLiteral("moveRight"), tr("Resource List"), ActionCollection::withAnyModifiers(Qt::Key_Right),
        this, &WorkspaceListTableView::moveRightRequested);
    QList<QKeySequence> deleteKeys = ActionCollection::withAnyModifiers(Qt::Key_Delete);
    deleteKeys.append(ActionCollection::withAnyModifiers(Qt::Key_Backspace));
    m_actions->addAction(QStringLiteral("delete"), tr("Delete"), deleteKeys, this, &WorkspaceListTableView::deleteRequested);
}

// Both switches are needed: shortcuts are handled before a key press is delivered, so the flag
// tested in keyPressEvent would not stop the commands.
void WorkspaceListTableView::setReceiveKeyCodes(bool receive)
{
    m_receiveKeyCodes = receive;
    m_actions->setEnabled(receive);
}

void WorkspaceListTableView::keyPressEvent(QKeyEvent *event)
{
    // Keys are off for a moment: the commands are off, and no other key reaches the list.
    if (!m_receiveKeyCodes) {
        // Accepted so that the swallowed key does not travel on to the parent widgets.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void WorkspaceListTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // The position is in screen coordinates, ready for opening a menu there.
    Q_EMIT contextMenuRequested(index.row(), event->globalPos());
    event->accept();
}
