/*
 * Runs an App with its store and D-Bus service inside the test process, and talks to it over the
 * session bus as an outside caller would. SetUp builds the chain store, app, service, then opens a
 * second bus connection from which the requests are sent. The service answers on the thread that
 * runs the test, so call() and cli() wait by running the event loop; a blocking wait there would
 * keep the reply from ever being made. Results can be checked in the reply, the live store, the
 * saved JSON, the log and the alerts shown. TearDown takes the chain apart in the opposite
 * direction.
 */
#pragma once

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/model/AppPaths.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/scripting/ScriptingService.h"
#include "framework/foundation/DataPath.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestActionType.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace scripting_test {

using namespace std::chrono_literals;

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;
using ObjectPathList = QList<QDBusObjectPath>;
using StringMap = QMap<QString, QString>;
using StringMapList = QList<StringMap>;

// These names are written out here and not read from the service, so a name changed on one side
// alone makes the calls fail.
inline const QString root = QStringLiteral("/com/kivora/Quillary/Scripting");
inline const QString scripting = QStringLiteral("com.kivora.Quillary.Scripting1");
inline const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
inline const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");
inline const QString notFound = QStringLiteral("com.kivora.Quillary.Error.NotFound");
inline const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
inline const QString readOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
inline const QString accessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

// Goes through the service's own function because a D-Bus path element allows only letters, digits
// and underscores: an identifier such as "w 5/x" can't stand in a path as it is.
inline QString workspacePath(const QString &id)
{
    return ScriptingService::workspacePath(id);
}

inline QString resourcePath(const QString &id)
{
    return ScriptingService::resourcePath(id);
}

// Answers alerts as a user would, one response after another (the first button once they run
// out), keeping what it was asked. At once, or, with answerLater set, only when the test calls
// answerOpen(): meanwhile the alert is open and the event loop goes on.
class ScriptedAlertPresenter : public AlertPresenter
{
public:
    // The list is borrowed, not copied: it has to outlive the presenter, and the test reads the
    // alerts from it.
    explicit ScriptedAlertPresenter(QList<Alert> &shown)
        : m_shown(&shown)
    { }

    // Used up from the front, one for each alert answered.
    QList<int> responses;
    bool answerLater = false;

    qsizetype openCount() const { return m_open.size(); }
    // Answers the alerts that are open, the first first, with the next responses.
    void answerOpen()
    {
        // The list is emptied before any answer runs. An answer may present a further alert, which
        // would append to m_open during the loop; this way it stays open for the next
        // answerOpen().
        const QList<AlertAnswer> open = std::exchange(m_open, {});
        for (const AlertAnswer &answer : open)
            answer({nextResponse(), false});
    }

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        // Recorded before it is answered, so an alert presented from within the answer comes after
        // this one in the list.
        m_shown->append(alert);
        if (answerLater)
            m_open.append(std::move(answer));
        else
            answer({nextResponse(), false});
    }

private:
    // With two responses set and three alerts answered, the third gets the first button.
    int nextResponse() { return responses.isEmpty() ? int(alertFirstButtonReturn) : responses.takeFirst(); }

    QList<Alert> *m_shown;
    QList<AlertAnswer> m_open;
};

// A test kind resource.
inline ActionPointer testResource(const QString &id, const QString &name, const QString &target,
    Action::Launch launch = Action::Launch::manually)
{
    // A new type object for each resource, so changing one through testKind() leaves the others
    // alone.
    auto kind = std::make_shared<TestActionType>();
    kind->target = target;
    return std::make_shared<Action>(id, name, launch, false, true, kind, 0, std::nullopt);
}

// Builds the type from the URL through the class that ActionTypeStore has for the kind, so the
// kind must be one it knows. A URL the class makes nothing of ends the whole test program.
inline ActionPointer kindResource(const QString &id, const QString &name, const QString &kind, const QUrl &url)
{
    ActionTypePointer type = ActionTypeStore().actionTypeClass(kind)->fromURL(url);
    if (!type)
        qFatal("no %s for the URL", qPrintable(kind));
    return std::make_shared<Action>(id, name, Action::Launch::manually, false, true, type, 0, std::nullopt);
}

// Gives the type object held by the element itself, so changes through the reference reach it. For
// actions made by testResource(): another action type makes the reference cast throw
// std::bad_cast.
inline TestActionType &testKind(const WorkspaceElementPointer &element)
{
    return dynamic_cast<TestActionType &>(*std::dynamic_pointer_cast<Action>(element)->type());
}

// The store of the tests, in store order:
//   w-1 "Writing" (note "Drafts and essays"): a-1 "One" on start, a-2 "Two" without target,
//     a separator "Later", site "Docs" (https://example.org/docs), fin-1 "Close" on finish, and
//     plug "Plug", a plug-in resource of the plug-in "Plug.app" (its program a copy of
//     quillary-cli)
//   w-2 "Reading": r-1 "Reader notes" on start, fin-2 "Shelve" on finish
//   w-3 "Template", a template
//   w-4 "Old", archived: a-4 "Four"
//   "w 5/x" "Spaced"
class ScriptingFixture : public ::testing::Test
{
protected:
    static QString cliPath() { return QStringLiteral(QUILLARY_BINARY_DIR "/bin/quillary-cli"); }

    // The order matters: types before the workspaces that use them, the plug-in bundle before
    // workspaces() reads its path, and the store before the app and service built on it.
    void SetUp() override
    {
        registerActionTypes();
        registerTestActionType();
        AlertPresenter::setShared(std::make_unique<ScriptedAlertPresenter>(alerts));
        // Qt can only marshal and read these nested containers once they are registered.
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        qDBusRegisterMetaType<ObjectPathList>();
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<StringMapList>();

        pluginsFolder = appPath(AppPath::pluginsFolder);
        QDir().mkpath(pluginsFolder);
        pluginBundle = testing_support::writePluginBundle(
            pluginsFolder, QStringLiteral("Plug"), QStringLiteral("quillary-cli"), QString(), false);
        pluginProgram = pluginBundle + QStringLiteral("/Contents/Linux/quillary-cli");
        // QFile::copy does not overwrite, so a file already at this path would make the copy fail.
        QFile::remove(pluginProgram);
        ASSERT_TRUE(QFile::copy(cliPath(), pluginProgram));
        // The copy needs the execute permission to be started as a program.
        QFile(pluginProgram).setPermissions(QFile::permissions(cliPath()));
        PluginApplicationsStore::shared().reload();

        store = std::make_unique<WorkspaceStore>(DataPath::directory() + QStringLiteral("/workspaces.json"));
        store->setSaveInterval(10ms);
        store->load();
        // Comes after load(), so that the test's workspaces are set last, whatever the file held.
        store->setWorkspaces(workspaces());
        app = std::make_unique<App>(*store, recordingServices(log));
        service = std::make_unique<ScriptingService>(*app);
        QDBusConnection bus = QDBusConnection::sessionBus();
        // TearDown keeps the name, so from the second test in a process on, the owner is already
        // this process and registering is skipped. Without an owner the reply is an error, its
        // value is 0, and the name is registered.
        if (bus.interface()->servicePid(ScriptingService::serviceName()).value()
            != uint(QCoreApplication::applicationPid())) {
            ASSERT_TRUE(bus.registerService(ScriptingService::serviceName()));
        }
        ASSERT_TRUE(service->registerObjects());
        // A connection of its own has its own unique name, so calls pass through the bus; Qt would
        // deliver a call from the service's own connection locally.
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("scripting-test-client")));
        ASSERT_TRUE(client->isConnected());
        // Drops what building the app recorded, so a test finds only entries from its own actions.
        log.entries.clear();
    }

    // Users go before what they use: the service before the app, the app before the store.
    void TearDown() override
    {
        service.reset();
        app.reset();
        store.reset();
        client.reset();
        // Resetting the pointer does not close a named connection. Left open, it would be handed
        // out again by the next connectToBus() with this name.
        QDBusConnection::disconnectFromBus(QStringLiteral("scripting-test-client"));
        // The presenter points into this fixture's alerts, so it must not outlive the fixture.
        AlertPresenter::setShared(nullptr);
    }

    // Makes new objects at each call, and needs pluginBundle set, as SetUp does first.
    QList<WorkspacePointer> workspaces() const
    {
        auto plugin = std::make_shared<WorkspaceActionActionType>();
        plugin->setApplication(Application::fromPath(pluginBundle));
        const auto pluginResource
            = std::make_shared<Action>(QStringLiteral("plug"), QStringLiteral("Plug"), Action::Launch::manually,
                false, true, plugin, 0, std::nullopt);
        auto workspace = [](const QString &id, const QString &name, QList<WorkspaceElementPointer> elements) {
            auto made = std::make_shared<Workspace>(
                id, name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, 0, QString());
            // Linked as a read workspace's elements are.
            made->setElements(std::move(elements));
            return made;
        };
        auto writing = workspace(QStringLiteral("w-1"), QStringLiteral("Writing"),
            {testResource(QStringLiteral("a-1"), QStringLiteral("One"), QStringLiteral("t"), Action::Launch::onStart),
                testResource(QStringLiteral("a-2"), QStringLiteral("Two"), QString()),
                std::make_shared<Separator>(QStringLiteral("Later")),
                kindResource(QStringLiteral("site"), QStringLiteral("Docs"), QStringLiteral("website_address"),
                    QUrl(QStringLiteral("https://example.org/docs"))),
                testResource(
                    QStringLiteral("fin-1"), QStringLiteral("Close"), QStringLiteral("t"), Action::Launch::onFinish),
                pluginResource});
        writing->setNote(QStringLiteral("Drafts and essays"));
        auto reading = workspace(QStringLiteral("w-2"), QStringLiteral("Reading"),
            {testResource(
                 QStringLiteral("r-1"), QStringLiteral("Reader notes"), QStringLiteral("t"), Action::Launch::onStart),
                testResource(
                    QStringLiteral("fin-2"), QStringLiteral("Shelve"), QStringLiteral("t"), Action::Launch::onFinish)});
        auto templateWorkspace = workspace(QStringLiteral("w-3"), QStringLiteral("Template"), {});
        templateWorkspace->setIsTemplate(true);
        auto old = workspace(QStringLiteral("w-4"), QStringLiteral("Old"),
            {testResource(QStringLiteral("a-4"), QStringLiteral("Four"), QStringLiteral("t"))});
        old->setIsArchived(true);
        return {writing, reading, templateWorkspace, old, workspace(QStringLiteral("w 5/x"), QStringLiteral("Spaced"), {})};
    }

    // The reply of a call made from another connection, waited for while this process serves it.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments = {})
    {
        // Sent asynchronously and awaited with a spy, whose wait runs the event loop in which the
        // service handles the call. After 60 seconds without an answer, the reply returned is an
        // invalid message, not an error reply.
        QDBusPendingCall pending = send(path, interface, method, arguments);
        QDBusPendingCallWatcher watcher(pending);
        if (!watcher.isFinished()) {
            QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
            finished.wait(60000);
        }
        return pending.reply();
    }

    // Returns at once, for tests that act while the call is still unanswered, such as one held up
    // by an open alert. Its limit of 120 seconds is longer than the 60 that call() waits, so
    // call() gives up first.
    QDBusPendingCall send(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments = {})
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(ScriptingService::serviceName(), path, interface, method);
        message.setArguments(arguments);
        return client->asyncCall(message, 120000);
    }

    QDBusMessage command(const QString &method, const QVariantList &arguments = {})
    {
        return call(root, scripting, method, arguments);
    }

    // A failed Get carries no variant, so it comes back as an invalid QVariant; use call() to see
    // the error's name.
    QVariant property(const QString &path, const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(
            path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        // A list of objects as their paths, so that values compare.
        if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            // Qt hands over an array of object paths still packed, as a QDBusArgument. This branch
            // reads every packed value as such an array, so it suits no other container type.
            QStringList paths;
            for (const QDBusObjectPath &element : qdbus_cast<ObjectPathList>(value.value<QDBusArgument>()))
                paths.append(element.path());
            return paths;
        }
        return value;
    }

    // Set takes its value as a D-Bus variant; without the QDBusVariant wrapper the value would be
    // sent under its bare type and the signature would differ.
    QDBusMessage setProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        return call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }

    struct CliRun
    {
        // Stays -1 when the program did not start; a crash gives -1 too, so it can't be mistaken
        // for an exit code of 0.
        int status = -1;
        QString out;
        QString err;
    };

    // Runs quillary-cli as a program of its own, on this test's bus.
    CliRun cli(const QStringList &arguments, const QString &program = cliPath(),
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        // Made before the start, so that an early finish is not missed.
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(program, arguments);
        if (!process.waitForStarted())
            return {};
        // A short run may be over already, and then no further signal would come. Otherwise the
        // spy's wait lets the service answer the program's calls, which waitForFinished() would
        // block.
        if (process.state() != QProcess::NotRunning)
            finished.wait(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // The saved file's workspaces, after the pending save.
    QJsonArray saved()
    {
        store->flush();
        // Text that is not a JSON array gives an empty array, so the lookups below find nothing.
        return QJsonDocument::fromJson(readFile(store->path())).array();
    }

    static QJsonObject savedWorkspace(const QJsonArray &workspaces, const QString &id)
    {
        for (const QJsonValue &value : workspaces) {
            if (value.toObject().value(QLatin1String("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }

    // Searches the elements of all workspaces in file order; for an identifier used twice the
    // first wins, and an unknown one gives an empty object.
    static QJsonObject savedElement(const QJsonArray &workspaces, const QString &id)
    {
        for (const QJsonValue &workspace : workspaces) {
            for (const QJsonValue &element : workspace.toObject().value(QLatin1String("elements")).toArray()) {
                if (element.toObject().value(QLatin1String("id")).toString() == id)
                    return element.toObject();
            }
        }
        return {};
    }

    // Read from the live store, so it shows a new order before it is saved.
    QStringList storeOrder() const
    {
        QStringList ids;
        for (const WorkspacePointer &workspace : store->workspaces())
            ids.append(workspace->id());
        return ids;
    }

    WorkspaceElementPointer element(const QString &id) const { return store->element(id); }

    // The cast holds only between SetUp and TearDown, while the shared presenter is the one
    // installed there.
    ScriptedAlertPresenter &presenter() { return static_cast<ScriptedAlertPresenter &>(AlertPresenter::shared()); }

    // The log and alerts are declared before the objects that lead to entries in them, so they are
    // destroyed after them.
    RecordingLog log;
    QList<Alert> alerts;
    QString pluginsFolder;
    QString pluginBundle;
    QString pluginProgram;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    std::unique_ptr<ScriptingService> service;
    // Held by pointer because a QDBusConnection has no default constructor and is opened only in
    // SetUp.
    std::unique_ptr<QDBusConnection> client;
};

} // namespace scripting_test
