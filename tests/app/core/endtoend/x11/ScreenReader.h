#pragma once

#include "tests/support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The program as a screen reader meets it: its accessibility tree read over AT-SPI, on the
// accessibility bus that the desktop's bus launcher serves, found through the session bus as
// every assistive tool finds it. Nothing of the program's own code is asked: what is read here
// is what Qt's bridge serves from the running binary.
namespace screen_reader {

inline const QString launcherPath = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// One object of the tree: the connection that serves it on the accessibility bus and its path.
struct Accessible
{
    QString service;
    QString path;

    bool isNull() const { return service.isEmpty() || path.isEmpty(); }
    bool operator==(const Accessible &) const = default;
};

// A few of AT-SPI's states (AtspiStateType), bits of GetState's two words.
enum class State : int { enabled = 8, focused = 12, sensitive = 24, showing = 25, visible = 30 };

// What a program needs to serve its tree to this reader: Qt's bridge registers on the
// accessibility bus only when the bus says a screen reader is on, or when told to always.
inline QProcessEnvironment programEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

class ScreenReader
{
public:
    ScreenReader() = default;
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;
    ~ScreenReader()
    {
        using namespace std::chrono_literals;
        if (m_connected)
            QDBusConnection::disconnectFromBus(connectionName);
        // Only the launcher this reader started; it takes its accessibility bus with it.
        if (m_launcher.state() != QProcess::NotRunning) {
            m_launcher.terminate();
            if (!m_launcher.waitForFinished(5000)) {
                m_launcher.kill();
                m_launcher.waitForFinished();
            }
            // The bus lets the name go once it has seen the launcher's connection close: a
            // reader that comes next in this session starts a launcher of its own.
            if (QDBusConnectionInterface *session = QDBusConnection::sessionBus().interface())
                testing_support::waitUntil([&] { return !session->isServiceRegistered(busService).value(); }, 10s);
        }
    }

    static bool launcherIsInstalled() { return QFileInfo(launcherPath).isExecutable(); }

    // Brings up the accessibility bus (the launcher on the session bus, as a desktop session
    // starts it; one that is there already is used), asks the launcher for the bus's address
    // and connects to it. An empty answer when it worked, else what went wrong.
    QString start()
    {
        QDBusConnectionInterface *session = QDBusConnection::sessionBus().interface();
        if (!session)
            return QStringLiteral("no session bus");
        if (!session->isServiceRegistered(busService)) {
            // Part of the desktop session, not of the private desktop a test makes: it reads its
            // settings' schemas from the system's folders, and keeps what it reads in memory.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
            environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
            m_launcher.setProcessEnvironment(environment);
            m_launcher.setProcessChannelMode(QProcess::ForwardedChannels);
            m_launcher.start(launcherPath, {});
            if (!m_launcher.waitForStarted())
                return QStringLiteral("the bus launcher did not start: ") + m_launcher.errorString();
        }
        // A launcher of its own that has ended will not come.
        const auto ownerOrEnd = [&] {
            return session->isServiceRegistered(busService).value()
                || (m_launcher.state() == QProcess::NotRunning && m_launcher.exitCode() != 0);
        };
        testing_support::waitUntil(ownerOrEnd, testing_support::patience);
        if (!session->isServiceRegistered(busService).value())
            return QStringLiteral("nothing owns org.a11y.Bus on the session bus; the launcher ")
                + (m_launcher.state() == QProcess::NotRunning
                        ? QStringLiteral("ended with status %1").arg(m_launcher.exitCode())
                        : QStringLiteral("runs"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(busService, QStringLiteral("/org/a11y/bus"), busService,
                QStringLiteral("GetAddress")),
            QDBus::Block, callTimeout);
        const QString address = reply.arguments().value(0).toString();
        if (reply.type() != QDBusMessage::ReplyMessage || address.isEmpty())
            return QStringLiteral("GetAddress: ") + reply.errorMessage();
        const QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        m_connected = true;
        if (!bus.isConnected())
            return QStringLiteral("cannot connect to the accessibility bus at ") + address + QStringLiteral(": ")
                + bus.lastError().message();
        return {};
    }

    // The registry's root, whose children are the programs that registered.
    static Accessible registryRoot()
    {
        return {QStringLiteral("org.a11y.atspi.Registry"), rootPath};
    }

    // The application object of the program that registered under the name (Qt gives its
    // application name), or a null one while none did.
    Accessible application(const QString &name) const
    {
        for (const Accessible &candidate : children(registryRoot())) {
            if (roleName(candidate) == QLatin1String("application") && this->name(candidate) == name)
                return candidate;
        }
        return {};
    }

    QList<Accessible> children(const Accessible &object) const
    {
        QList<Accessible> found;
        const QDBusMessage reply = call(object, accessibleInterface, QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return found;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Accessible child;
            QDBusObjectPath path;
            list.beginStructure();
            list >> child.service >> path;
            list.endStructure();
            child.path = path.path();
            found.append(child);
        }
        list.endArray();
        return found;
    }

    QString roleName(const Accessible &object) const
    {
        return call(object, accessibleInterface, QStringLiteral("GetRoleName")).arguments().value(0).toString();
    }

    QString name(const Accessible &object) const
    {
        const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {accessibleInterface, QStringLiteral("Name")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    bool has(const Accessible &object, State state) const
    {
        const QDBusMessage reply = call(object, accessibleInterface, QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().at(0));
        const int bit = int(state);
        return words.size() > bit / 32 && (words.at(bit / 32) & (1u << (bit % 32))) != 0;
    }

    // The first object on screen below the root (the root included), depth first, with the
    // role (as GetRoleName says it: "push button", "list item", "text", ...; empty for any)
    // and the name; null when there is none. What is not showing is not read, nor what lies below it: a screen
    // reader does not read a window that is closed, whatever Qt keeps of it.
    Accessible find(const Accessible &root, const QString &role, const QString &name) const
    {
        Accessible found;
        walk(root, 0, [&](const Accessible &object, int) {
            if (this->name(object) == name && (role.isEmpty() || roleName(object) == role))
                found = object;
            return found.isNull();
        });
        return found;
    }

    // Every object on screen below the root, one a line, indented by depth: role, then name in
    // quotes. What a failure shows.
    QString tree(const Accessible &root) const
    {
        QString text;
        walk(root, 0, [&](const Accessible &object, int depth) {
            text += QString(depth * 2, QLatin1Char(' ')) + roleName(object) + QStringLiteral(" \"") + name(object)
                + QStringLiteral("\"\n");
            return true;
        });
        return text;
    }

    // The names of the object's actions, in their order (the index DoAction takes).
    QStringList actionNames(const Accessible &object) const
    {
        QStringList names;
        const QDBusMessage reply = call(object, actionInterface, QStringLiteral("GetActions"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return names;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString actionName, description, keyBinding;
            list.beginStructure();
            list >> actionName >> description >> keyBinding;
            list.endStructure();
            names.append(actionName);
        }
        list.endArray();
        return names;
    }

    // Does the object's action (the first one, a button's Press, by default), as a screen
    // reader's command does; what the object answered.
    bool doAction(const Accessible &object, int index = 0) const
    {
        return call(object, actionInterface, QStringLiteral("DoAction"), {index}).arguments().value(0).toBool();
    }

    // Writes the text of an editable text object, as assistive tools write into a field.
    bool setText(const Accessible &object, const QString &text) const
    {
        return call(object, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), {text})
            .arguments()
            .value(0)
            .toBool();
    }

private:
    static inline const QString busService = QStringLiteral("org.a11y.Bus");
    static inline const QString connectionName = QStringLiteral("quillary-test-screen-reader");
    static inline const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
    static inline const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
    static inline const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
    // A program that is busy answers late, but answers.
    static constexpr int callTimeout = 20000;
    // Deeper than any window of the program; a bound against a tree that loops.
    static constexpr int maxDepth = 40;

    QDBusMessage call(const Accessible &object, const QString &interface, const QString &method,
        const QVariantList &arguments = {}) const
    {
        if (object.isNull())
            return {};
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection(connectionName).call(message, QDBus::Block, callTimeout);
    }

    // Visits the showing objects below the root (the registry's root and an application are
    // always visited: they have no place on screen); stops when the visitor answers false.
    bool walk(const Accessible &object, int depth, const std::function<bool(const Accessible &, int)> &visit) const
    {
        if (depth > maxDepth)
            return true;
        const bool placeless = object.path == rootPath;
        if (!placeless && !has(object, State::showing))
            return true;
        if (!visit(object, depth))
            return false;
        for (const Accessible &child : children(object)) {
            if (!walk(child, depth + 1, visit))
                return false;
        }
        return true;
    }

    QProcess m_launcher;
    bool m_connected = false;
};

} // namespace screen_reader
