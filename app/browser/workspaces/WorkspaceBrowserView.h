#pragma once

#include <QWidget>

class QAction;
class QListView;
class QMenu;
class QStackedWidget;
class WorkspaceBrowserController;
class WorkspaceBrowserDelegate;

// The browser of all workspaces: a list and a grid (a list view in icon mode) over the
// controller's rows and one shared selection, one of them shown as the controller's form says.
// Clicks and the keys the controller uses go to it; the others (the arrows) move the selection
// in the shown form. Switching forms while shown keeps the selection.
//
// While Alt is held in either form, the list's rows show what a click or Return does then
// ("Edit", with Ctrl too "Start"); the hint goes when the keys are released, the browser loses
// the keyboard or the application is left. A right click on a row opens its menu (Open,
// Start, Edit), acting on the clicked row.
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

    // The hint the rows show now; empty while none is.
    QString shownHint() const;
    // The menu of a row; prepareRowMenu makes it act on the row, false (no menu) for no row.
    QMenu *rowMenu() const { return m_rowMenu; }
    bool prepareRowMenu(int row);
    // The row the menu acts on; -1 while none.
    int menuRow() const { return m_menuRow; }

protected:
    // The browser appearing selects the owner's initial row and takes the keyboard.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();
    void applyForm();
    void setUpView(QListView *view, WorkspaceBrowserDelegate *delegate);
    void setHeldModifiers(Qt::KeyboardModifiers modifiers);
    void openRowMenu(QListView *view, const QPoint &position);

    WorkspaceBrowserController *m_controller;
    QStackedWidget *m_stack;
    QListView *m_list;
    QListView *m_grid;
    WorkspaceBrowserDelegate *m_rowDelegate;
    WorkspaceBrowserDelegate *m_tileDelegate;
    Qt::KeyboardModifiers m_clickModifiers;
    QMenu *m_rowMenu;
    int m_menuRow = -1;
};
