#pragma once

#include "app/model/Workspace.h"
#include "app/model/WorkspaceIconStore.h"

#include <QObject>

#include <memory>
#include <optional>

class QItemSelectionModel;
class WorkspaceIconListModel;

// The icon chooser's flow, without widgets: the catalogue's icons (WorkspaceIconListModel),
// their selection, the details shown for a selected custom icon, and choosing: the chosen
// icon becomes the workspace's icon (its identifier as the icon name; the custom-icon mark
// the opposite of the icon's built-in mark; the store saves both), after which the chooser
// asks to be closed, whether or not there was a workspace to change. The workspace is the
// one the chooser was opened for, held weakly.
class ChooseWorkspaceIconController : public QObject
{
    Q_OBJECT

public:
    ChooseWorkspaceIconController(
        WorkspaceIconStore &catalogue, const WorkspacePointer &workspace, QObject *parent = nullptr);
    ~ChooseWorkspaceIconController() override;

    WorkspaceIconListModel &model() const { return *m_model; }
    QItemSelectionModel &selectionModel() const { return *m_selection; }
    WorkspacePointer workspace() const { return m_workspace.lock(); }

    // The icon of the first selected row; none without a selection.
    std::optional<WorkspaceIcon> selectedIcon() const;
    // Whether the details of a selected custom icon are shown (never for a built-in icon or
    // without a selection), and the name they show.
    bool areIconDetailsShown() const { return m_detailsShown; }
    const QString &iconDetailsName() const { return m_detailsName; }

    void choose(const WorkspaceIcon &icon);
    // Return: the selected icon; nothing without a selection.
    void chooseSelectedIcon();

Q_SIGNALS:
    void iconDetailsChanged();
    // The chooser's work is done: its view closes.
    void dismissRequested();

private:
    void selectionDidChange();

    WorkspaceIconListModel *m_model;
    QItemSelectionModel *m_selection;
    std::weak_ptr<Workspace> m_workspace;
    bool m_detailsShown = false;
    QString m_detailsName;
};
