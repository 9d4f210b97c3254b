#pragma once

#include "app/editor/add/AddResourcesController.h"

#include <QWidget>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListView;
class QPushButton;

// The content of the Add Resources window: the destination section ("Workspace" picker, shown
// unless the destination is fixed), the resources with their checkboxes (a click anywhere on a
// row flips it) and a Select All / Deselect All button, then Cancel (Escape) and Add (Return,
// disabled while nothing is checked). It changes nothing itself: Add hands the checked
// resources and the chosen destination to addRequested.
class AddResourcesView : public QWidget
{
    Q_OBJECT

public:
    AddResourcesView(AddResourcesController &controller, QWidget *parent = nullptr);

    QString selectedWorkspaceOptionIdentifier() const;
    void setSelectedWorkspaceOptionIdentifier(const QString &identifier);

    QComboBox *workspacePicker() const { return m_workspacePicker; }
    QListView *resourceList() const { return m_list; }
    QPushButton *selectAllButton() const { return m_selectAllButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    void cancelRequested();
    void addRequested(const QList<ActionPointer> &resources, const QString &workspaceOptionIdentifier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();

    AddResourcesController &m_controller;
    QList<AddResourcesWorkspaceOption> m_options;
    QComboBox *m_workspacePicker = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_addButton = nullptr;
};

// The workspace icon of a destination, at the side (the default icon for none).
QPixmap workspaceIconPixmap(const std::optional<QString> &iconName, int side);

// The button row of both add windows: Add (the default button) and Cancel, in the platform's
// order, given back through `cancel` and `add`.
QDialogButtonBox *makeAddWindowButtonBox(QWidget *parent, QPushButton *&cancel, QPushButton *&add);
