#include "app/editor/workspaces/WorkspaceListTableView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

WorkspaceListTableView::WorkspaceListTableView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("Workspaces"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Renaming starts from Return, the menu or a new workspace, never from a click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
}

void WorkspaceListTableView::keyPressEvent(QKeyEvent *event)
{
    if (!m_receiveKeyCodes) {
        event->accept();
        return;
    }
    // An open name editor has its own keys.
    if (state() == QAbstractItemView::EditingState) {
        QListView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_D:
        if (modifiers == Qt::ControlModifier) {
            Q_EMIT duplicateRequested();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT renameRequested();
        event->accept();
        return;
    case Qt::Key_Right:
        Q_EMIT moveRightRequested();
        event->accept();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        Q_EMIT deleteRequested();
        event->accept();
        return;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void WorkspaceListTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    Q_EMIT contextMenuRequested(index.row(), event->globalPos());
    event->accept();
}
