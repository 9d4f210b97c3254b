#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSet>

class WorkspaceStore;

// Turns the workspaces file of version 1 into workspaces of today and adds them to the
// store through its add operation, once the whole file has converted (a file that fails
// adds nothing). A workspace whose identifier the store already holds is skipped and
// counted, so importing a file again adds nothing. The file's bytes are only read. The
// caller saves the store. Main thread.
class DataMigrator1To2
{
public:
    struct Result
    {
        // Workspaces converted and added.
        qint64 succeeded = 0;
        // Workspaces skipped because the store held their identifier already.
        qint64 failed = 0;
        bool operator==(const Result &) const = default;
    };

    enum class OutcomeKind { alreadyImported, allImported, noData, partiallyImported };
    struct Outcome
    {
        OutcomeKind kind = OutcomeKind::noData;
        // The counts, for partiallyImported.
        Result counts;
        bool operator==(const Outcome &) const = default;
    };

    DataMigrator1To2(QByteArray data, WorkspaceStore &store);

    // Unreadable JSON, a top level that is no list of objects, a missing or mistyped
    // required key or an unknown kind end the run with that error, and nothing is added.
    ::Result<Outcome> migrate();
    const Result &result() const { return m_result; }

    // One workspace object: none when the store holds its identifier already.
    ::Result<WorkspacePointer> migrateWorkspace(const QJsonObject &object);
    // One resource object: none when a workspace of the store has its identifier already.
    ::Result<ActionPointer> migrateAction(const QJsonObject &object);
    static ::Result<ActionTypePointer> migrateActionType(const QJsonObject &object);

private:
    QByteArray m_data;
    WorkspaceStore *m_store;
    Result m_result;
    // The identifiers of what this run converted and has yet to add.
    QSet<QString> m_pendingWorkspaceIds;
    QSet<QString> m_pendingResourceIds;
};
