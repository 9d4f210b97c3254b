#pragma once

#include "app/core/AppServices.h"

#include <QObject>
#include <QString>

#include <memory>

class App;
class CommandQueue;
class IntentDataSources;
class ScriptingCommands;
class QThreadPool;

// Scripting over D-Bus: on the application's bus name, the object /com/kivora/Quillary/Scripting
// serves org.freedesktop.DBus.ObjectManager and com.kivora.Quillary.Scripting1 (the commands),
// every workspace of the store is an object .../Scripting/workspace/<id> with
// com.kivora.Quillary.Workspace1 and every element of one an object .../Scripting/resource/<id>
// with com.kivora.Quillary.Resource1 (identifiers escaped as ObjectPathLabel does). Properties go
// through org.freedesktop.DBus.Properties; PropertiesChanged, InterfacesAdded and
// InterfacesRemoved follow the store's row-level signals.
//
// Every request waits its turn in one queue (CommandQueue) and is answered when it is done: a
// command that may ask the user (a start, a launch, the plug-in guide, a window to show) waits
// behind a modal window and answers once its alert was answered; reads and writes that ask
// nothing are answered at once, callers in turn, each caller with a bounded number waiting
// (org.freedesktop.DBus.Error.LimitsExceeded past it). A caller that leaves the bus before its
// answer takes its calls along: those still waiting never run, and the one running (its alert
// still open) lets the queue go on and answers nobody. The large answers (the tree, the lists,
// the searches) are paced (AnswerPacer): a caller with a few of them unread gets the next once
// it reads one. GetManagedObjects answers the store as it stands when its answer is made (at
// the call, unless the caller's earlier large answers are unread), from one copy shared until
// the store changes; the answer is written on a worker while later calls go on. Main thread
// only.
class ScriptingService : public QObject
{
    Q_OBJECT

public:
    static QString serviceName();
    static QString rootPath();
    static QString workspacePath(const QString &identifier);
    static QString resourcePath(const QString &identifier);

    // Serves the application's store on the session bus, or on the named connection.
    explicit ScriptingService(App &app, const QString &connectionName = {}, QObject *parent = nullptr);
    ~ScriptingService() override;

    // Registers the object tree on the connection; false (one line in the log) without a bus or
    // when the path is taken. The bus name itself belongs to the application's instance service.
    bool registerObjects();

    IntentDataSources &sources();
    ScriptingCommands &commands();
    // The name of the bus connection it serves on.
    QString connectionName() const;
    // The one queue of requests from other programs (the intents wait in it too).
    CommandQueue &queue();
    // Requests waiting for their turn, the one running not counted.
    qsizetype pendingRequestCount() const;
    // The thread that writes and sends the answers of GetManagedObjects, one at a time, while
    // the main thread goes on (tests hold it to catch an answer between its call and its
    // sending). Signals wait until those answers are sent.
    QThreadPool &treeWriter();
    // Whether it holds a copy of the store for answers of the whole tree: only while one is
    // being made or sent.
    bool holdsTreeCopy() const;

private:
    friend class ScriptingRoot;
    class Private;
    std::unique_ptr<Private> d;
};

// The integration service of the program: binds scripting on start.
std::unique_ptr<IntegrationService> makeIntegrationService();
