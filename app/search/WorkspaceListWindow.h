#pragma once

#include "app/model/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class App;
class WorkspaceController;
class WorkspaceListModel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

// The window the search window stands on until the search window is built: the active
// workspaces (neither archived nor templates) in store order, filtered by the text typed,
// started with Return or a double click; a running workspace can be finished. The list is a
// view on the store's workspace model, so it follows the store while the window is open.
class WorkspaceListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceListWindow(App &app, QWidget *parent = nullptr);
    ~WorkspaceListWindow() override;

    // The names listed, in order (tests).
    QStringList listedNames() const;
    // Starts the selected workspace; false when none is selected.
    bool startSelected();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter();
    void selectFirstWhenNone();
    void updateFinishButton();

    QPointer<App> m_app;
    QLineEdit *m_filter = nullptr;
    WorkspaceListModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_finish = nullptr;
    std::shared_ptr<WorkspaceController> m_controller;
};
