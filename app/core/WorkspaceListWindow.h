#pragma once

#include "app/model/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class App;
class WorkspaceController;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The window the search window stands on until the search window is built: the active
// workspaces (neither archived nor templates) in store order, filtered by the text typed,
// started with Return or a double click; a running workspace can be finished.
class WorkspaceListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceListWindow(App &app, QWidget *parent = nullptr);

    // Lists the store's workspaces anew (called whenever the window is shown).
    void reload();
    // The names listed, in order (tests).
    QStringList listedNames() const;
    // Starts the selected workspace; false when none is selected.
    bool startSelected();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter();
    void updateFinishButton();

    QPointer<App> m_app;
    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_finish = nullptr;
    std::shared_ptr<WorkspaceController> m_controller;
};
