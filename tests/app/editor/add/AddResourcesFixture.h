/*
 * Gives the add-window tests a real workspace store backed by a JSON file, and helpers that read
 * back what was saved. makeStore() writes the file and loads a store from it, and a test may call
 * it again to start over with other data. The saved helpers wait until the file matches the store
 * in memory, so they can be called right after a change.
 */
#pragma once

#include "app/model/ActionTypeStore.h"
#include "app/model/Sortable.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "framework/foundation/DataPath.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// A real store on the data folder's workspaces.json holding, in store order:
//   w-1 "Writing" (one resource, opened at 100), w-2 "Archive" (archived), w-3 "Template"
//   (template), w-4 "Recent" (opened at 300), w-5 "Never" (never opened)
// saved through a throttle shortened for the tests; the program's resource kinds registered.
class AddResourcesFixture : public ::testing::Test
{
protected:
    // The archived workspace has the latest opening time on purpose of the ordering: code that
    // forgot to leave it out would rank it first. Store order also differs from opening order, so
    // the two cannot be confused.
    static QJsonArray fixtureJson()
    {
        QJsonObject writing = workspaceJson(QStringLiteral("w-1"), QStringLiteral("Writing"),
            QJsonArray {testActionJson(QStringLiteral("a-1"), QStringLiteral("One"))});
        writing.insert(QLatin1String("lastOpen"), 100.0);
        QJsonObject archived = workspaceJson(QStringLiteral("w-2"), QStringLiteral("Archive"));
        archived.insert(QLatin1String("isArchived"), true);
        archived.insert(QLatin1String("lastOpen"), 900.0);
        QJsonObject templateWorkspace = workspaceJson(QStringLiteral("w-3"), QStringLiteral("Template"));
        templateWorkspace.insert(QLatin1String("isTemplate"), true);
        QJsonObject recent = workspaceJson(QStringLiteral("w-4"), QStringLiteral("Recent"));
        recent.insert(QLatin1String("lastOpen"), 300.0);
        recent.insert(QLatin1String("iconName"), QStringLiteral("music.png"));
        return QJsonArray {writing, archived, templateWorkspace, recent, workspaceJson(QStringLiteral("w-5"), QStringLiteral("Never"))};
    }

    void SetUp() override { makeStore(fixtureJson()); }

    void makeStore(const QJsonArray &workspaces)
    {
        // The registry is shared by the whole process and this runs at least once per test, so it
        // is emptied before the kinds are registered again.
        ActionTypeStore::unregisterAllForTesting();
        registerActionTypes();
        registerTestActionType();
        // The old store goes before the file is rewritten, so that it cannot save over the new
        // contents.
        store.reset();
        path = DataPath::directory() + QStringLiteral("/workspaces.json");
        writeFile(path, QJsonDocument(workspaces).toJson());
        store = std::make_unique<WorkspaceStore>(path);
        // Set before loading; saved() waits for at least this throttle to pass after a change.
        store->setSaveInterval(std::chrono::milliseconds(20));
        store->load();
    }

    void TearDown() override
    {
        // Writes out pending changes while the store still exists.
        if (store)
            store->flush();
        store.reset();
    }

    // The application's rule: the most recently opened active workspace.
    std::function<WorkspacePointer()> lastOpened() const
    {
        // Captures the fixture and not the store, so the function follows a later makeStore(), but
        // it must not outlive the fixture. It gives Recent (300) ahead of Writing (100), and null
        // when no workspace is active.
        return [this] {
            QList<WorkspacePointer> active = store->activeWorkspaces();
            Sortable::sortStable(active, Sortable::lastOpenSortDescriptor());
            return active.isEmpty() ? nullptr : active.first();
        };
    }

    // workspaces.json once the throttled saves have written the store's current state.
    QJsonArray saved() const
    {
        // The state is taken once and the file is polled until it parses to the same JSON, so
        // formatting does not matter. The file is then read again and returned as it is: if the
        // wait ends without a match, the caller's comparison shows the difference.
        const QJsonArray expected = store->snapshot();
        testing_support::waitUntil([&] { return QJsonDocument::fromJson(readFile(path)).array() == expected; });
        return QJsonDocument::fromJson(readFile(path)).array();
    }
    // "<name>: <element names>" of each saved workspace.
    QStringList savedSummary() const
    {
        QStringList summary;
        for (const QJsonValue &value : saved()) {
            const QJsonObject workspace = value.toObject();
            QStringList names;
            for (const QJsonValue &element : workspace.value(QLatin1String("elements")).toArray())
                names.append(element.toObject().value(QLatin1String("name")).toString());
            // A workspace with one element gives "Writing: One", and one without elements keeps
            // the trailing space, as in "Archive: ".
            summary.append(workspace.value(QLatin1String("name")).toString() + QStringLiteral(": ")
                + names.join(QStringLiteral(", ")));
        }
        return summary;
    }
    // The saved kind identifiers of the workspace's elements.
    QStringList savedKinds(const QString &name) const
    {
        QStringList kinds;
        for (const QJsonValue &value : saved()) {
            // Matches by name, not by id, so workspaces sharing a name would have their kinds
            // joined. An unknown name and an empty workspace both give an empty list, which
            // callers must rule out before taking the last entry.
            if (value.toObject().value(QLatin1String("name")).toString() != name)
                continue;
            for (const QJsonValue &element : value.toObject().value(QLatin1String("elements")).toArray())
                kinds.append(element.toObject()
                                 .value(QLatin1String("type"))
                                 .toObject()
                                 .value(QLatin1String("identifier"))
                                 .toString());
        }
        return kinds;
    }

    QString path;
    std::unique_ptr<WorkspaceStore> store;
};
