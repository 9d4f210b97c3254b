#pragma once

#include "app/editor/workspaces/WorkspaceListController.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// Records what the list asks of its view; answers nothing by itself.
class RecordingPresenter : public WorkspaceListPresenter
{
public:
    struct Question
    {
        WorkspacePointer workspace;
        QString message;
        std::function<void(bool)> answer;
    };

    void confirmDeletion(const WorkspacePointer &workspace, const QString &message,
        std::function<void(bool remove)> answer) override
    {
        questions.append({workspace, message, std::move(answer)});
    }
    void showIconChooser(const WorkspacePointer &workspace) override { iconChoosers.append(workspace); }
    void beginRenaming(const WorkspacePointer &workspace) override { renamed.append(workspace); }

    QList<Question> questions;
    QList<WorkspacePointer> iconChoosers;
    QList<WorkspacePointer> renamed;
};

// A real store on a workspaces.json in a temporary folder, holding (in store order):
//   w-1 "Writing" (two resources), w-2 "Archive" (archived), w-3 "Template" (template, with a
//   note, an icon and one resource), w-4 "Spaced" (an icon), w-5 "Old" (archived)
// saved through a throttle shortened for the tests.
class WorkspaceListFixture : public ::testing::Test
{
protected:
    static QJsonArray fixtureJson()
    {
        QJsonObject archived = workspaceJson(QStringLiteral("w-2"), QStringLiteral("Archive"));
        archived.insert(QLatin1String("isArchived"), true);
        QJsonObject old = workspaceJson(QStringLiteral("w-5"), QStringLiteral("Old"));
        old.insert(QLatin1String("isArchived"), true);
        QJsonObject templateWorkspace = workspaceJson(QStringLiteral("w-3"), QStringLiteral("Template"),
            QJsonArray {testActionJson(QStringLiteral("t-1"), QStringLiteral("Template resource"))});
        templateWorkspace.insert(QLatin1String("isTemplate"), true);
        templateWorkspace.insert(QLatin1String("note"), QStringLiteral("Steps to follow"));
        templateWorkspace.insert(QLatin1String("iconName"), QStringLiteral("business.png"));
        QJsonObject writing = workspaceJson(QStringLiteral("w-1"), QStringLiteral("Writing"),
            QJsonArray {testActionJson(QStringLiteral("a-1"), QStringLiteral("One")),
                testActionJson(QStringLiteral("a-2"), QStringLiteral("Two"))});
        writing.insert(QLatin1String("note"), QStringLiteral("Draft first"));
        QJsonObject spaced = workspaceJson(QStringLiteral("w-4"), QStringLiteral("Spaced"));
        spaced.insert(QLatin1String("iconName"), QStringLiteral("music.png"));
        return QJsonArray {writing, archived, templateWorkspace, spaced, old};
    }

    void SetUp() override { makeStore(fixtureJson()); }

    void makeStore(const QJsonArray &workspaces)
    {
        registerTestActionType();
        controller.reset();
        store.reset();
        // A folder of its own: the program's shared store (which the editor window's tests
        // use) saves to the data folder's file on its own schedule.
        path = testing_support::temporaryRoot() + QStringLiteral("/list-data/workspaces.json");
        writeFile(path, QJsonDocument(workspaces).toJson());
        store = std::make_unique<WorkspaceStore>(path);
        store->setSaveInterval(std::chrono::milliseconds(20));
        store->load();
        controller = std::make_unique<WorkspaceListController>(*store, WorkspaceListServices {});
        controller->setPresenter(&presenter);
    }

    void TearDown() override
    {
        controller.reset();
        if (store)
            store->flush();
        store.reset();
    }

    // workspaces.json once the throttled saves have written the store's current state.
    QJsonArray saved() const
    {
        const QJsonArray expected = store->snapshot();
        testing_support::waitUntil(
            [&] { return QJsonDocument::fromJson(readFile(path)).array() == expected; });
        return QJsonDocument::fromJson(readFile(path)).array();
    }
    // The saved workspace with the identifier; empty when the file has none.
    QJsonObject savedWorkspace(const QString &id) const
    {
        for (const QJsonValue &value : saved()) {
            if (value.toObject().value(QLatin1String("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }
    QStringList savedNames() const
    {
        QStringList names;
        for (const QJsonValue &value : saved())
            names.append(value.toObject().value(QLatin1String("name")).toString());
        return names;
    }
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < controller->model()->rowCount(); ++row)
            names.append(controller->workspace(row)->name());
        return names;
    }
    WorkspacePointer workspace(const char *id) const { return store->workspace(QString::fromUtf8(id)); }
    QString selectedName() const
    {
        const WorkspacePointer selected = controller->selectedWorkspace();
        return selected ? selected->name() : QStringLiteral("(none)");
    }

    QString path;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<WorkspaceListController> controller;
    RecordingPresenter presenter;
};
