#pragma once

#include <QListView>

// The table of the editor's workspace list. Its keys: Return renames the selected workspace,
// Ctrl+D duplicates it, Delete asks before deleting it, Right moves to the resource list; a
// context click on a row asks for that row's menu. While receiveKeyCodes is false it ignores
// keys entirely (the editor clears it for a moment while moving the focus).
class WorkspaceListTableView : public QListView
{
    Q_OBJECT

public:
    explicit WorkspaceListTableView(QWidget *parent = nullptr);

    bool receiveKeyCodes() const { return m_receiveKeyCodes; }
    void setReceiveKeyCodes(bool receive) { m_receiveKeyCodes = receive; }
    // A name editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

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

private:
    bool m_receiveKeyCodes = true;
};
