#pragma once

#include "app/editor/add/AddResourcesItem.h"
#include "app/model/Workspace.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class WorkspaceStore;

// One destination of the Add Resources window: an active workspace, or a new one.
struct AddResourcesWorkspaceOption
{
    QString id; // the workspace's identifier, or newWorkspaceOptionId()
    QString title;
    std::optional<QString> iconName; // the workspace's icon; none: the default icon
    WorkspacePointer workspace; // null for the new-workspace option
};

// The rows of the Add Resources window with their checkboxes. The items' checked state is
// the selection: Qt::CheckStateRole reads and writes it. Main thread.
class AddResourcesItemModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, DetailRole, KindNameRole, UrlStringRole };

    explicit AddResourcesItemModel(QList<AddResourcesItem *> items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AddResourcesItem *> &items() const { return m_items; }
    // Flips the row's checkbox (a click anywhere on the row).
    void toggle(int row);
    bool hasSelection() const;
    // The resources of the checked rows, in row order.
    QList<ActionPointer> selectedActions() const;
    // Unchecks every row when any is checked, else checks them all.
    void toggleAll();

Q_SIGNALS:
    void selectionChanged();

private:
    QList<AddResourcesItem *> m_items;
    int m_checkedCount = 0;
};

// The flow of the Add Resources window, without widgets: the rows, the destinations and the
// adding. New workspaces enter the store through its add operation. Main thread.
class AddResourcesController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        WorkspaceStore *store = nullptr;
        // The most recently opened active workspace (the application's); none when empty.
        std::function<WorkspacePointer()> lastOpenedWorkspace;
        ResourcePreviewLoader previewLoader;
    };

    AddResourcesController(Services services, QList<ActionPointer> resources,
        std::optional<QString> forcedWorkspaceIdentifier, QObject *parent = nullptr);

    static QString newWorkspaceOptionId() { return QStringLiteral("new-workspace"); }
    static QString newWorkspaceName();

    AddResourcesItemModel &itemModel() { return m_itemModel; }
    // The active workspace named by the forced identifier; none when it names none.
    WorkspacePointer forcedWorkspace() const;
    bool showsWorkspacePicker() const { return !forcedWorkspace(); }
    QString windowTitle() const;
    // New workspace first, then the active workspaces, most recently opened first.
    QList<AddResourcesWorkspaceOption> makeWorkspaceOptions() const;
    QString initialWorkspaceOptionIdentifier(const QList<AddResourcesWorkspaceOption> &options) const;

    // Appends the resources to the destination (the forced workspace, else the option with
    // the identifier; a new workspace is added to the store). Answers the destination; null,
    // with nothing changed, when the identifier names no option, and after a first adding.
    WorkspacePointer addCheckedResources(const QList<ActionPointer> &resources, const QString &optionId);

private:
    static QList<AddResourcesItem *> makeItems(const QList<ActionPointer> &resources,
        const ResourcePreviewLoader &loader, QObject *parent);

    Services m_services;
    std::optional<QString> m_forcedWorkspaceIdentifier;
    AddResourcesItemModel m_itemModel;
    bool m_didAdd = false;
};
