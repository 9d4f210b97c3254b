/*
 * Builds the same small world for each resource list test and gives it two views of the result.
 * rowNames and shownResource ask the controller what the list shows now; the helpers that start
 * with "stored" parse the saved JSON again on each call. A change reaches the file only after the
 * store's delayed save, so a check of the file belongs inside waitForFile. The store, the
 * application object and the controller each build on the one before, so a derived fixture runs
 * this SetUp before its own work and this TearDown after it.
 */
#pragma once

#include "app/core/App.h"
#include "app/editor/resources/ResourceListController.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "framework/foundation/DataPath.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A store of its own over the test's data folder (saves follow changes after a short pause),
// an application object with recording services, and the workspace "Desk" shown in a
// resource list:
//
//   Desk: one, two (runs on start), "Tools" (separator), three (disabled)
//   Plan, a template: draft
class ResourceListTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The shared presenter is global to the process and is given this fixture's alert list, so
        // TearDown has to take it away again before the list is destroyed.
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        registerActionTypes();
        registerTestActionType();
        path = DataPath::directory() + QStringLiteral("/workspaces.json");
        // The store loads an existing file with an empty array, so the two workspaces added below
        // are what a test starts from.
        writeFile(path, QByteArrayLiteral("[]"));
        store = std::make_unique<WorkspaceStore>(path);
        // A short pause keeps the tests that wait for the file quick.
        store->setSaveInterval(std::chrono::milliseconds(20));
        store->load();
        app = std::make_unique<App>(*store, recordingServices(log));
        desk = addWorkspace(QStringLiteral("desk"), QStringLiteral("Desk"),
            {resource(QStringLiteral("one")), resource(QStringLiteral("two"), Action::Launch::onStart),
                separator(QStringLiteral("Tools")),
                resource(QStringLiteral("three"), Action::Launch::manually, false)});
        plan = addWorkspace(QStringLiteral("plan"), QStringLiteral("Plan"), {resource(QStringLiteral("draft"))});
        plan->setIsTemplate(true);
        controller = std::make_unique<ResourceListController>(*app);
        controller->setWorkspace(desk);
        // Drops whatever the steps above recorded, so that a test finds in the log only what it
        // caused itself. It has to stay the last step.
        log.entries.clear();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the controller was made from the application object,
        // and that from the store, so neither may go before its user.
        controller.reset();
        app.reset();
        store.reset();
        AlertPresenter::setShared(nullptr);
    }

    WorkspacePointer addWorkspace(const QString &id, const QString &name, QList<WorkspaceElementPointer> elements)
    {
        auto added = std::make_shared<Workspace>(
            id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
        // The elements are set before the workspace is handed to the store, so the store gets it
        // complete. The caller keeps the same object, and a test can change it later, as with
        // desk->setElements.
        added->setElements(std::move(elements));
        store->add(added);
        return added;
    }
    // The identifier serves as the name too, so a test can look a resource up by the same text it
    // was made with.
    static ActionPointer resource(
        const QString &id, Action::Launch launch = Action::Launch::manually, bool enabled = true, bool withTarget = true)
    {
        auto kind = std::make_shared<TestActionType>();
        kind->target = withTarget ? QStringLiteral("t") : QString();
        return std::make_shared<Action>(id, id, launch, false, enabled, std::move(kind), 0, std::nullopt);
    }
    static std::shared_ptr<Separator> separator(const QString &title) { return std::make_shared<Separator>(title); }
    // A resource of the built-in kind with the identifier made for the URL.
    static ActionPointer builtIn(const QUrl &url, QLatin1String kindIdentifier, const QString &name)
    {
        // One URL can yield several proposals. The first whose kind matches is renamed and
        // returned; without a match the result is null, which callers have to check before using
        // it.
        for (const ActionPointer &made : MultiActionTypeBuilder::buildActions(url)) {
            if (made->type() && made->type()->identifier() == kindIdentifier) {
                made->setName(name);
                return made;
            }
        }
        return nullptr;
    }

    // The names (separators: their titles) of the shown rows, in order.
    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < controller->rowCount(); ++row)
            names.append(controller->model().index(row, 0).data().toString());
        return names;
    }
    // The workspace's elements as the file holds them.
    QJsonArray storedElements(const QString &workspaceId) const
    {
        // Reading the file anew lets a repeated call in waitForFile see a later save. An unknown
        // workspace or text that is not a JSON array gives an empty array.
        const QJsonArray workspaces = QJsonDocument::fromJson(readFile(path)).array();
        for (const QJsonValue &workspace : workspaces) {
            if (workspace.toObject().value(QLatin1String("id")).toString() == workspaceId)
                return workspace.toObject().value(QLatin1String("elements")).toArray();
        }
        return {};
    }
    QStringList storedNames(const QString &workspaceId) const
    {
        QStringList names;
        for (const QJsonValue &element : storedElements(workspaceId)) {
            const QJsonObject object = element.toObject();
            // An element without a "name" key is listed by its title, so "Desk" reads one, two,
            // Tools, three, just as rowNames lists it.
            names.append(object.contains(QLatin1String("name")) ? object.value(QLatin1String("name")).toString()
                                                                 : object.value(QLatin1String("title")).toString());
        }
        return names;
    }
    QJsonObject storedElement(const QString &workspaceId, const QString &name) const
    {
        // Compares the "name" key only, so an element that has just a title is not found by it.
        // Among equal names the first wins.
        for (const QJsonValue &element : storedElements(workspaceId)) {
            if (element.toObject().value(QLatin1String("name")).toString() == name)
                return element.toObject();
        }
        return {};
    }
    // Waits for the throttled save to write what the predicate wants.
    bool waitForFile(const std::function<bool()> &written) const { return testing_support::waitUntil(written); }

    ActionPointer shownResource(const QString &name) const
    {
        // A row without a resource gives null here and is skipped. Equal names yield the topmost
        // row.
        for (int row = 0; row < controller->rowCount(); ++row) {
            const ActionPointer candidate = controller->resource(row);
            if (candidate && candidate->name() == name)
                return candidate;
        }
        return nullptr;
    }

    RecordingLog log;
    QList<Alert> alerts;
    QString path;
    // Members are destroyed from the last to the first, so keeping the controller declared after
    // the application object and that after the store gives the right order even without TearDown.
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    std::unique_ptr<ResourceListController> controller;
    WorkspacePointer desk;
    WorkspacePointer plan;
};
