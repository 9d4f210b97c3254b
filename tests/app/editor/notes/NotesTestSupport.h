#pragma once

#include "app/model/WorkspaceStore.h"
#include "framework/foundation/DataPath.h"
#include "framework/foundation/PendingEdits.h"
#include "tests/support/ModelTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

// A store of its own over the test's data folder with two workspaces, "Desk" and "Plan", each
// with a note. Saves are throttled to one write, then at most one more after a pause that
// outlasts any test: what a test reads from the file it has flushed first.
class NotesStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = DataPath::directory() + QStringLiteral("/workspaces.json");
        writeFile(path, QByteArrayLiteral("[]"));
        store = std::make_unique<WorkspaceStore>(path);
        store->setSaveInterval(std::chrono::hours(1));
        store->load();
        desk = addWorkspace(QStringLiteral("desk"), QStringLiteral("Desk"), QStringLiteral("first line\nsecond"));
        plan = addWorkspace(QStringLiteral("plan"), QStringLiteral("Plan"), QStringLiteral("plan note"));
        store->flush();
    }
    void TearDown() override { store.reset(); }

    WorkspacePointer addWorkspace(const QString &id, const QString &name, const QString &note)
    {
        auto added = std::make_shared<Workspace>(
            id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, note);
        store->add(added);
        return added;
    }

    // The workspace's note once typing a pane holds back was handed over, as before a save.
    static QString noteOf(const WorkspacePointer &workspace)
    {
        PendingEdits::shared().commitAll();
        return workspace->note();
    }

    // The note of the workspace as the file holds it after pending saves were written (and,
    // as when the program quits, typing held back was handed over first).
    QString storedNote(const QString &id) const
    {
        PendingEdits::shared().commitAll();
        store->flush();
        const QJsonArray all = QJsonDocument::fromJson(readFile(path)).array();
        for (const QJsonValue &value : all) {
            if (value.toObject().value(QLatin1String("id")).toString() == id)
                return value.toObject().value(QLatin1String("note")).toString();
        }
        ADD_FAILURE() << "no stored workspace " << id.toStdString();
        return {};
    }

    QString path;
    std::unique_ptr<WorkspaceStore> store;
    WorkspacePointer desk;
    WorkspacePointer plan;
};
