#pragma once

#include <QWidget>

class ImporterController;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class WorkspaceStore;

// The importer window: the version-1 files found, newest first, with their edition, date,
// size and path; Import (or activating a row: Return, a double click) imports the selected
// one, Cancel closes. It stands above the other windows and blocks them while it is up,
// without a nested loop: it is shown, and deletes itself when its flow is done. Closing it through the window manager
// or a quit closes it, never asks: no window holds up the program's quit, and Cancel is the
// one way that asks first.
class ImporterWindow : public QWidget
{
    Q_OBJECT

public:
    ImporterWindow(WorkspaceStore &store, bool shouldShowCancelAlert, QWidget *parent = nullptr);

    // Opens a new importer window (from the settings without the cancel question), in front;
    // with a parent window, over it (transient for it) and centred on it.
    static ImporterWindow *open(WorkspaceStore &store, bool shouldShowCancelAlert, QWidget *parent = nullptr);

    ImporterController &controller() const { return *m_controller; }
    QTreeView *tableView() const { return m_table; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void fill();
    void importSelected();

    ImporterController *m_controller;
    QStandardItemModel *m_model;
    QTreeView *m_table;
    QPushButton *m_import;
    QPushButton *m_cancel;
};
