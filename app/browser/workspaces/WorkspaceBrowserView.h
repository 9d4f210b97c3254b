#pragma once

#include <QWidget>

class QListView;
class QStackedWidget;
class WorkspaceBrowserController;
class WorkspaceBrowserDelegate;

// The browser of all workspaces: a list and a grid (a list view in icon mode) over the
// controller's rows and one shared selection, one of them shown as the controller's form says.
// Clicks and the keys the controller uses go to it; the others (the arrows) move the selection
// in the shown form. Switching forms while shown keeps the selection.
class WorkspaceBrowserView : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceBrowserView(WorkspaceBrowserController &controller, QWidget *parent = nullptr);

    WorkspaceBrowserController &controller() const { return *m_controller; }
    QListView *listView() const { return m_list; }
    QListView *gridView() const { return m_grid; }
    // The form shown now.
    QListView *currentView() const;

protected:
    // The browser appearing selects the owner's initial row and takes the keyboard.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();
    void applyForm();
    void setUpView(QListView *view, WorkspaceBrowserDelegate *delegate);

    WorkspaceBrowserController *m_controller;
    QStackedWidget *m_stack;
    QListView *m_list;
    QListView *m_grid;
    WorkspaceBrowserDelegate *m_rowDelegate;
    WorkspaceBrowserDelegate *m_tileDelegate;
    Qt::KeyboardModifiers m_clickModifiers;
};
