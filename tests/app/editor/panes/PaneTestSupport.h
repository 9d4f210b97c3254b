#pragma once

#include "app/editor/panes/PaneEnvironment.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/AppPaths.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <deque>
#include <memory>

namespace pane_testing {

using namespace std::chrono_literals;

// What the panes asked of the program, with scripted answers: the preview controller answers
// at once with an image of the kind's own colour, file dialogs answer from a queue. With
// `holdAnswers` set, both answers wait in `heldAnswers` until the test gives them, as a slow
// preview or a dialog left open would.
struct Services
{
    struct PreviewRequest
    {
        QString kindIdentifier;
        QSizeF size;
        bool force;
    };
    QList<PreviewRequest> previewRequests;
    std::deque<std::optional<QString>> fileAnswers;
    QList<PaneEnvironment::FileChoice> fileChoices;
    QStringList alerts;
    QList<QUrl> revealed;
    QList<QUrl> opened;
    int focusRequests = 0;
    QStringList editedResources;
    QList<Application> plugins;
    QList<std::function<void()>> faviconObservers;
    bool shortcutsToolInstalled = true;
    QStringList shortcuts;
    QStringList knownShortcuts;
    bool holdAnswers = false;
    QList<std::function<void()>> heldAnswers;

    static QImage previewImage() { return imageOf(QColor(20, 120, 200)); }
    static QImage imageOf(const QColor &colour)
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    // Fills the panes' environment with this object's answers; it must outlive the panes.
    void install()
    {
        PaneEnvironment &environment = PaneEnvironment::shared();
        environment.fadeDuration = 0ms;
        environment.optionsAnimationDuration = 0ms;
        environment.loadPreview = [this](const ActionTypePointer &kind, QObject *, const QSizeF &size, bool force,
                                      PaneEnvironment::ImageCompletion completion) {
            previewRequests.append({kind->identifier(), size, force});
            if (holdAnswers)
                heldAnswers.append([completion] { completion(previewImage()); });
            else
                completion(previewImage());
        };
        // Answers at once, as a user who chose in an instant would.
        environment.chooseFile = [this](QWidget *, const PaneEnvironment::FileChoice &choice,
                                     const PaneEnvironment::ChosenPath &chosen) {
            fileChoices.append(choice);
            if (fileAnswers.empty())
                return;
            const std::optional<QString> answer = fileAnswers.front();
            fileAnswers.pop_front();
            if (answer && holdAnswers)
                heldAnswers.append([chosen, path = *answer] { chosen(path); });
            else if (answer)
                chosen(*answer);
        };
        environment.revealInFileManager = [this](const QList<QUrl> &urls) { revealed.append(urls); };
        environment.openURL = [this](const QUrl &url) { opened.append(url); };
        environment.showAlert = [this](QWidget *, const QString &message, const QString &informative) {
            alerts.append(informative.isEmpty() ? message : message + QLatin1Char('|') + informative);
        };
        environment.focusResourceList = [this] { ++focusRequests; };
        environment.editPluginConfiguration = [this](Action &resource) { editedResources.append(resource.id()); };
        environment.pluginApplications = [this] { return plugins; };
        environment.observeFaviconUpdates = [this](QObject *, std::function<void()> onUpdate) {
            faviconObservers.append(std::move(onUpdate));
        };
        // Called off the main thread: they get copies.
        const bool installed = shortcutsToolInstalled;
        const QStringList listed = shortcuts;
        environment.isShortcutsToolInstalled = [installed] { return installed; };
        environment.listShortcuts = [listed] { return listed; };
        environment.knownShortcutNames = [this] { return knownShortcuts; };
    }
};

// The shared store in the test's data folder, saving soon after each change, with one
// workspace to put resources in.
class Store
{
public:
    Store()
    {
        registerActionTypes();
        WorkspaceStore &store = WorkspaceStore::shared();
        store.setSaveInterval(20ms);
        store.load();
        m_workspace = Workspace::create(QStringLiteral("Panes"));
        store.add(m_workspace);
    }

    WorkspaceStore &store() const { return WorkspaceStore::shared(); }
    const WorkspacePointer &workspace() const { return m_workspace; }

    ActionPointer add(const ActionTypePointer &kind, const QString &name)
    {
        auto action = std::make_shared<Action>(QUuid::createUuid().toString(QUuid::WithoutBraces), name,
            Action::Launch::manually, false, true, kind, 0, std::nullopt);
        QList<WorkspaceElementPointer> elements = m_workspace->elements();
        elements.append(action);
        m_workspace->setElements(elements);
        return action;
    }

    // A new resource of the kind with the kind's default name.
    ActionPointer addNew(const QString &kindIdentifier)
    {
        const auto kindClass = ActionTypeStore().actionTypeClass(kindIdentifier);
        return add(kindClass->make(), kindClass->name());
    }

    template <typename Element>
    std::shared_ptr<Element> addElement(std::shared_ptr<Element> element)
    {
        QList<WorkspaceElementPointer> elements = m_workspace->elements();
        elements.append(element);
        m_workspace->setElements(elements);
        return element;
    }

    // The element with the id as workspaces.json holds it now; empty when it holds none.
    static QJsonObject stored(const QString &id)
    {
        QFile file(appPath(AppPath::workspacesJSON));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &workspace : QJsonDocument::fromJson(file.readAll()).array()) {
            for (const QJsonValue &element : workspace.toObject().value(QLatin1String("elements")).toArray()) {
                if (element.toObject().value(QLatin1String("id")).toString() == id)
                    return element.toObject();
            }
        }
        return {};
    }

    // Waits for the throttled save to write what the check looks for.
    static bool waitForStored(const QString &id, const std::function<bool(const QJsonObject &)> &check)
    {
        return testing_support::waitUntil([&] { return check(stored(id)); });
    }

    static QJsonObject storedType(const QString &id)
    {
        return stored(id).value(QLatin1String("type")).toObject();
    }

private:
    WorkspacePointer m_workspace;
};

// Drags the data onto the widget and drops it there, as the window system would: answers
// whether the widget took the drop.
inline bool dropOn(QWidget *widget, const QMimeData &data)
{
    const QPoint centre = widget->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

inline std::unique_ptr<QMimeData> urlData(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

template <typename T>
T *part(const QWidget *pane, const char *objectName)
{
    return pane->findChild<T *>(QString::fromLatin1(objectName));
}

} // namespace pane_testing
