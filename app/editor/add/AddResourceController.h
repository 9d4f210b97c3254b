#pragma once

#include "app/model/Action.h"
#include "app/model/ActionType.h"
#include "app/model/Workspace.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WorkspaceStore;

// The flow of the Add Resource window, without widgets: of the candidates that one shared URL
// can become (one per kind), the user picks a kind, edits the title and picks a destination,
// an active workspace or a new one, and adds exactly one resource. Main thread.
class AddResourceController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        WorkspaceStore *store = nullptr;
        std::function<WorkspacePointer()> lastOpenedWorkspace;
    };

    // One entry of the destination menu; the first is a new workspace, not in the store.
    struct WorkspaceEntry
    {
        QString title;
        WorkspacePointer workspace;
        bool isNew = false;
    };

    // One entry of the kind menu: the kinds a shared URL can become, in a fixed order.
    struct KindEntry
    {
        std::shared_ptr<const ActionTypeClass> kindClass;
        bool isEnabled = false; // a candidate is of this kind
    };

    AddResourceController(Services services, QList<ActionPointer> candidates, QObject *parent = nullptr);

    static QString newWorkspaceName();
    // The kinds offered, by identifier: file, folder, website, custom URL, terminal, application.
    static const QStringList &kindIdentifiers();

    const QList<ActionPointer> &candidates() const { return m_candidates; }

    const QList<WorkspaceEntry> &workspaceEntries() const { return m_workspaceEntries; }
    int selectedWorkspaceIndex() const { return m_selectedWorkspace; }
    void selectWorkspace(int index);
    // The new workspace's name field is for the first entry only.
    bool isNewWorkspaceNameEnabled() const;
    QString newWorkspaceNameText() const { return m_newWorkspaceNameText; }
    void setNewWorkspaceNameText(const QString &text) { m_newWorkspaceNameText = text; }

    const QList<KindEntry> &kindEntries() const { return m_kindEntries; }
    // -1 when no kind is selected (no candidate of an offered kind).
    int selectedKindIndex() const { return m_selectedKind; }
    // Selects the kind; its first candidate's name becomes the title, unless the kind was
    // already the one selected (a typed title stays).
    void selectKind(int index);
    // The candidate of the selected kind (the first of that kind); none without a kind.
    ActionPointer selectedCandidate() const;

    QString actionTitle() const { return m_actionTitle; }
    void setActionTitle(const QString &title);

    // Adds the selected candidate, named with the title, to the end of the selected
    // workspace; a new workspace (named from the field, else "New Workspace") enters the store
    // through its add operation. Answers the destination, or null when nothing could be added
    // (no kind selected, or added before).
    WorkspacePointer add();

Q_SIGNALS:
    void actionTitleChanged(const QString &title);
    void newWorkspaceNameEnabledChanged(bool enabled);

private:
    Services m_services;
    QList<ActionPointer> m_candidates;
    QList<WorkspaceEntry> m_workspaceEntries;
    QList<KindEntry> m_kindEntries;
    int m_selectedWorkspace = 0;
    int m_selectedKind = -1;
    int m_lastTitledKind = -1;
    QString m_actionTitle;
    QString m_newWorkspaceNameText;
    bool m_didAdd = false;
};
