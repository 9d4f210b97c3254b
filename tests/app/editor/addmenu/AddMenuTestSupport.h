/*
 * Supplies the surroundings that the add menu needs in tests and records what the menu does with
 * them. Fixture owns a store, a plug-ins folder and a clipboard, and services() wires the
 * controller to them through pointers and lambdas that capture the fixture. The fixture must
 * therefore stay where it is and outlive the controller's use of those services. Choices arrive in
 * RecordingDelegate, while preview requests and plug-in runs collect in lists on the fixture.
 */
#pragma once

#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"
#include "app/editor/addmenu/AddWorkspaceElementMenuControllerDelegate.h"
#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QMimeData>
#include <QObject>

#include <memory>

namespace addmenu_test {

// What the resource list was handed, in order.
class RecordingDelegate : public QObject, public AddWorkspaceElementMenuControllerDelegate
{
public:
    // Here edit is the flag exactly as the menu passed it, so tests can tell rows that ask for
    // editing from rows that add at once.
    struct Appended
    {
        ActionPointer action;
        bool edit;
    };
    struct Inserted
    {
        std::shared_ptr<Separator> separator;
        bool edit;
    };
    QList<Appended> appended;
    QList<Inserted> inserted;

    void appendElement(const std::shared_ptr<Action> &action, bool edit) override { appended.append({action, edit}); }
    void insertSeparator(const std::shared_ptr<Separator> &separator, bool edit) override
    {
        inserted.append({separator, edit});
    }
};

// A private store, plug-ins folder and clipboard for the menu; preview requests are held until
// a test answers them.
struct Fixture
{
    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};
    // Must stay declared before the plug-ins store, which takes this path while the members are
    // initialised in order of declaration.
    QString pluginsFolder = testing_support::temporaryRoot() + QStringLiteral("/Plugins");
    PluginApplicationsStore plugins {pluginsFolder};
    // The clipboard service returns this object's address on each call, so a test can fill it
    // after the services are made.
    QMimeData mimeData;
    // The kind is kept beside the completion so that a test can compare a row's image with the
    // kind's own image.
    struct PreviewRequest
    {
        ActionTypePointer kind;
        std::function<void(std::optional<QImage>)> completion;
    };
    QList<PreviewRequest> previewRequests;
    QList<std::pair<QString, QUrl>> pluginRuns;
    RecordingDelegate delegate;

    // With realRunner set, runPlugin keeps its default value, and choosing a command then really
    // starts the plug-in; otherwise the run is just noted in pluginRuns.
    AddWorkspaceElementMenuController::Services services(bool realRunner = false)
    {
        AddWorkspaceElementMenuController::Services services;
        services.store = &store;
        services.plugins = &plugins;
        services.clipboard = [this]() -> const QMimeData * { return &mimeData; };
        services.loadPreview = [this](const ActionTypePointer &kind, QObject *, const QSizeF &,
                                   std::function<void(std::optional<QImage>)> completion) {
            previewRequests.append({kind, std::move(completion)});
        };
        if (!realRunner) {
            services.runPlugin = [this](const QString &path, const QUrl &url) { pluginRuns.append({path, url}); };
        }
        return services;
    }

    // Workspaces holding separators with these titles (one workspace per list).
    void addWorkspaceWithSeparators(const QStringList &titles, bool archived = false)
    {
        auto workspace = Workspace::create(QStringLiteral("With separators"));
        QList<WorkspaceElementPointer> elements;
        for (const QString &title : titles)
            elements.append(std::make_shared<Separator>(title));
        workspace->setElements(elements);
        workspace->setIsArchived(archived);
        store.add(workspace);
    }

    // The setting is shared by the whole process and not tied to one fixture, so a test whose
    // result depends on it sets it first.
    static void setAutomaticByDefault(bool on)
    {
        platform::UserDefaults::standard().setValue(MultiActionTypeBuilder::automaticByDefaultKey(), on);
    }
};

// Separator rows become "--", so a whole menu can be compared as one list of strings.
inline QStringList titles(const QList<PopoverMenuItemPointer> &items)
{
    QStringList result;
    for (const auto &item : items)
        result.append(item->kind() == PopoverMenuItem::Kind::separator ? QStringLiteral("--") : item->title());
    return result;
}

// A list of pointers to a derived row type does not convert to a list of base pointers, so each
// pointer is converted on its own. The rows are shared, not copied.
template<typename T>
QList<PopoverMenuItemPointer> asItems(const QList<std::shared_ptr<T>> &items)
{
    QList<PopoverMenuItemPointer> result;
    for (const auto &item : items)
        result.append(item);
    return result;
}

} // namespace addmenu_test
