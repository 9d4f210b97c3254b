#pragma once

#include "app/core/AppServices.h"
#include "app/core/ModalWindowController.h"
#include "app/editor/add/AddResourceController.h"
#include "app/editor/add/AddResourcesController.h"

#include <QWidget>

#include <functional>
#include <memory>

class AddResourcesView;
class QDialog;
class ElidedLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The content of the Add Resource window: the destination ("New Workspace" with its name field,
// then the active workspaces), the kind, the title and, read-only, the target of the chosen
// kind's candidate, so that what another program proposes is seen before it is added. Long
// workspace names and targets are shown elided in the middle (whole in their tool tip and
// accessible text): the window keeps its width whatever another program sends.
class AddResourceView : public QWidget
{
    Q_OBJECT

public:
    AddResourceView(AddResourceController &controller, QWidget *parent = nullptr);

    QComboBox *workspacePopUpButton() const { return m_workspacePopUpButton; }
    QLineEdit *newWorkspaceTextField() const { return m_newWorkspaceTextField; }
    QComboBox *kindPopUpButton() const { return m_kindPopUpButton; }
    QLineEdit *titleTextField() const { return m_titleTextField; }
    ElidedLabel *targetLabel() const { return m_targetLabel; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    void cancelRequested();
    void addRequested();

private:
    void updateTarget();

    AddResourceController &m_controller;
    QComboBox *m_workspacePopUpButton = nullptr;
    QLineEdit *m_newWorkspaceTextField = nullptr;
    QComboBox *m_kindPopUpButton = nullptr;
    QLineEdit *m_titleTextField = nullptr;
    ElidedLabel *m_targetLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_addButton = nullptr;
};

// A modal, floating dialog over one controller and its view, opened without an event loop of
// its own; closing it in any way (Add, Cancel, Escape, its close button) emits finished(). The
// window and everything in it belong to this object.
class AddResourceWindowController : public ModalWindowController
{
    Q_OBJECT

public:
    AddResourceWindowController(AddResourceController::Services services, QList<ActionPointer> candidates,
        QObject *parent = nullptr);
    ~AddResourceWindowController() override;

    AddResourceController &controller() { return *m_controller; }
    AddResourceView &view() { return *m_view; }
    // Called with the destination after an adding, once the window has closed.
    std::function<void(const WorkspacePointer &)> onAdded;

private:
    std::unique_ptr<QDialog> m_window;
    AddResourceController *m_controller;
    AddResourceView *m_view;
};

class AddResourcesWindowController : public ModalWindowController
{
    Q_OBJECT

public:
    AddResourcesWindowController(AddResourcesController::Services services, QList<ActionPointer> resources,
        std::optional<QString> forcedWorkspaceIdentifier, QObject *parent = nullptr);
    ~AddResourcesWindowController() override;

    static QSize windowSize() { return {460, 560}; }

    AddResourcesController &controller() { return *m_controller; }
    AddResourcesView &view() { return *m_view; }
    // Called with the destination after an adding, once the window has closed.
    std::function<void(const WorkspacePointer &)> onAdded;

private:
    std::unique_ptr<QDialog> m_window;
    AddResourcesController *m_controller;
    AddResourcesView *m_view;
};

// The service that the application core calls for the two URL commands: each window opens
// application-modal with the application's store and goes once closed; after adding to several resources' destination the
// editor shows that workspace.
std::unique_ptr<AddResourceWindowService> makeAddResourceWindowService();
