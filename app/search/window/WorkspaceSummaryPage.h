#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class ResourceListModel;
class WorkspaceStore;

// The least workspace page of the search window: the workspace's name, a back button and
// its resources in a list, which takes the keyboard; Escape goes back. The full page (start
// and finish, notes, the resource list of the workspace browser) takes its place when it
// lands.
class WorkspaceSummaryPage : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceSummaryPage(WorkspaceStore &store, QWidget *parent = nullptr);

    // Shows the workspace; none shows an empty page.
    void setWorkspace(const WorkspacePointer &workspace);
    WorkspacePointer workspace() const;
    QListView *resourceTableView() const { return m_list; }
    QLabel *workspaceNameLabel() const { return m_name; }
    // Selects the resource's row alone; false when the shown workspace does not hold it.
    bool selectResource(const ActionPointer &action);
    // The resource list takes the keyboard.
    void focusResourceList();

Q_SIGNALS:
    void backRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateName();

    ResourceListModel *m_model;
    QPushButton *m_back;
    QLabel *m_name;
    QListView *m_list;
};
