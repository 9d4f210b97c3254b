#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <functional>
#include <optional>

class WorkspaceStore;

// Turns the workspaces file of version 1 into workspaces of today and adds them to the
// store in one change, once the whole file has converted (a file that fails adds nothing).
// A workspace whose identifier the store already holds is skipped and counted, so importing
// a file again adds nothing. The file's bytes are only read. The caller saves the store.
// Linear in the file and the store: identifiers are looked up in sets made once per run.
// parse() runs on any thread; the rest on the main thread, in one call (migrate()) or in
// steps between which the event loop runs (start(), convertSome(), finish()).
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
    // A file parse() read already (on a worker).
    DataMigrator1To2(QJsonArray workspaces, WorkspaceStore &store);

    // The file's list of workspace objects; unreadable JSON or a top level that is no list of
    // objects is an error. Any thread.
    static ::Result<QJsonArray> parse(const QByteArray &data);

    // Unreadable JSON, a top level that is no list of objects, a missing or mistyped
    // required key or an unknown kind end the run with that error, and nothing is added.
    ::Result<Outcome> migrate();

    // The same run in steps. start() parses (when made from bytes) and takes the store's
    // identifiers; convertSome() converts up to count more workspaces and answers whether all
    // are converted; finish() adds what was converted, in one change, and answers the outcome.
    // An error of either ends the run: nothing is added.
    ::Result<void> start();
    ::Result<bool> convertSome(qsizetype count);
    Outcome finish();
    qsizetype workspaceCount() const { return m_workspaces.size(); }
    const Result &result() const { return m_result; }

    // One workspace object, within a run (after start()): none when the store holds its
    // identifier already.
    ::Result<WorkspacePointer> migrateWorkspace(const QJsonObject &object);
    // One resource object: none when a workspace of the store has its identifier already.
    ::Result<ActionPointer> migrateAction(const QJsonObject &object);
    static ::Result<ActionTypePointer> migrateActionType(const QJsonObject &object);
    // The same with the applications' desktop entries found by display name through pathNamed.
    static ::Result<ActionTypePointer> migrateActionType(
        const QJsonObject &object, const std::function<std::optional<QString>(const QString &)> &pathNamed);

private:
    // The desktop entry's path of the application with the display name; the list of entries
    // is read once per run.
    std::optional<QString> applicationPathNamed(const QString &name);

    QByteArray m_data;
    std::optional<QJsonArray> m_parsed;
    WorkspaceStore *m_store;
    Result m_result;
    QJsonArray m_workspaces;
    qsizetype m_next = 0;
    QList<WorkspacePointer> m_converted;
    // The identifiers the store held when the run started.
    QSet<QString> m_storeWorkspaceIds;
    QSet<QString> m_storeResourceIds;
    std::optional<QHash<QString, QString>> m_applicationPaths;
    // The identifiers of what this run converted and has yet to add.
    QSet<QString> m_pendingWorkspaceIds;
    QSet<QString> m_pendingResourceIds;
};
