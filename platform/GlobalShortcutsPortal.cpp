#include "platform/GlobalShortcutsPortal.h"

#include "platform/Bundle.h"
#include "platform/KeyMap.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

namespace platform::portal_detail {

// One entry of BindShortcuts' a(sa{sv}).
struct ShortcutArgument
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ShortcutArgument &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShortcutArgument &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace platform::portal_detail

Q_DECLARE_METATYPE(platform::portal_detail::ShortcutArgument)

namespace platform {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The symbol names of the keys that type no letter or digit.
QString namedKey(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    switch (qtKey) {
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Enter:
        return QStringLiteral("KP_Enter");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Backspace:
        return QStringLiteral("BackSpace");
    case Qt::Key_Space:
        return QStringLiteral("space");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_PageUp:
        return QStringLiteral("Page_Up");
    case Qt::Key_PageDown:
        return QStringLiteral("Page_Down");
    default:
        return {};
    }
}

// The symbol name of a character a key types without Shift.
QString characterKey(char32_t character)
{
    if ((character >= U'a' && character <= U'z') || (character >= U'0' && character <= U'9'))
        return QString(QChar(char16_t(character)));
    if (character >= U'A' && character <= U'Z')
        return QString(QChar(char16_t(character - U'A' + U'a')));
    static const std::pair<char32_t, const char *> punctuation[] = {
        {U'-', "minus"}, {U'=', "equal"}, {U'[', "bracketleft"}, {U']', "bracketright"}, {U';', "semicolon"},
        {U'\'', "apostrophe"}, {U',', "comma"}, {U'.', "period"}, {U'/', "slash"}, {U'\\', "backslash"},
        {U'`', "grave"}, {U' ', "space"}};
    for (const auto &[typed, name] : punctuation) {
        if (typed == character)
            return QString::fromLatin1(name);
    }
    return {};
}

QString keyName(const KeyChord &chord)
{
    if (chord.keyCode) {
        const std::optional<KeyMap::Key> key = KeyMap::keyForKeyCode(*chord.keyCode);
        if (!key)
            return {};
        const QString named = namedKey(key->qtKey);
        if (!named.isEmpty())
            return named;
        if (key->isKeypad && key->character >= U'0' && key->character <= U'9')
            return QStringLiteral("KP_") + QChar(char16_t(key->character));
        return characterKey(key->character);
    }
    const QList<uint> characters = chord.character.toUcs4();
    if (characters.size() != 1)
        return {};
    // A shifted character names the key that types it.
    if (const std::optional<KeyMap::Key> key = KeyMap::keyForCharacter(char32_t(characters.first())))
        return characterKey(key->character);
    return characterKey(char32_t(characters.first()));
}

QString sessionPathOf(const QVariant &value)
{
    // The portal's documents say a string; some send an object path.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

class GlobalShortcutsPortal::Private : public QObject
{
    Q_OBJECT

public:
    enum class Step { none, creatingSession, binding };

    Private(GlobalShortcutsPortal *owner, QString serviceName)
        : m_owner(owner)
        , m_serviceName(std::move(serviceName))
    {
        qDBusRegisterMetaType<portal_detail::ShortcutArgument>();
        qDBusRegisterMetaType<QList<portal_detail::ShortcutArgument>>();
    }

    ~Private() override { closeSession(); }

    void start()
    {
        m_shortcuts = *std::exchange(m_pending, std::nullopt);
        closeSession();
        m_state = State::binding;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            fail(QStringLiteral("no session bus"));
            return;
        }
        if (!m_registered) {
            // Outside a sandbox the portal learns the program's identity from this call,
            // which must come before any other; a portal that does not know it answers an
            // error, which changes nothing.
            m_registered = true;
            QDBusMessage registration = QDBusMessage::createMethodCall(m_serviceName, portalPath,
                QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
            registration << Bundle::main().identifier << QVariantMap();
            bus.asyncCall(registration);
        }
        if (!m_connectedActivated) {
            // The one subscription for the life of this object: presses of other sessions
            // (an earlier one of ours) are told apart by their session.
            m_connectedActivated = bus.connect(m_serviceName, portalPath, shortcutsInterface,
                QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
        }
        const QString sessionToken = nextToken();
        QDBusMessage call = QDBusMessage::createMethodCall(
            m_serviceName, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
        const QString token = nextToken();
        call << QVariantMap {{QStringLiteral("handle_token"), token},
            {QStringLiteral("session_handle_token"), sessionToken}};
        m_step = Step::creatingSession;
        send(call, token);
    }

    void bindShortcuts()
    {
        QList<portal_detail::ShortcutArgument> shortcuts;
        for (const Shortcut &shortcut : std::as_const(m_shortcuts)) {
            QVariantMap properties {{QStringLiteral("description"), shortcut.description}};
            const QString trigger = shortcut.preferredTrigger ? triggerText(*shortcut.preferredTrigger) : QString();
            if (!trigger.isEmpty())
                properties.insert(QStringLiteral("preferred_trigger"), trigger);
            shortcuts.append({shortcut.id, properties});
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            m_serviceName, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
        const QString token = nextToken();
        // No parent window: the program has no window the desktop could put a dialog over.
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
             << QVariantMap {{QStringLiteral("handle_token"), token}};
        m_step = Step::binding;
        send(call, token);
    }

    // Calls, listening first on the request object the answer will come from, so that an
    // early answer is not missed.
    void send(const QDBusMessage &call, const QString &token)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QString sender = bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        listenOn(QStringLiteral("%1/request/%2/%3").arg(portalPath, sender, token));
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        const Step step = m_step;
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (m_step != step)
                return;
            if (reply.isError()) {
                fail(reply.error().message());
                return;
            }
            // An older portal answers from a path of its own making.
            if (reply.value().path() != m_requestPath)
                listenOn(reply.value().path());
        });
    }

    void listenOn(const QString &requestPath)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        stopListening();
        m_requestPath = requestPath;
        bus.connect(m_serviceName, m_requestPath, requestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
    }

    void stopListening()
    {
        if (m_requestPath.isEmpty())
            return;
        QDBusConnection::sessionBus().disconnect(m_serviceName, m_requestPath, requestInterface,
            QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
        m_requestPath.clear();
    }

    void closeSession()
    {
        if (m_session.isEmpty())
            return;
        QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(m_serviceName, m_session, sessionInterface, QStringLiteral("Close")));
        m_session.clear();
    }

    void fail(const QString &reason)
    {
        stopListening();
        closeSession();
        m_step = Step::none;
        m_state = State::failed;
        Q_EMIT m_owner->failed(reason);
        takeUpPending();
    }

    void takeUpPending()
    {
        if (m_pending)
            start();
    }

    QString nextToken() { return QStringLiteral("quillary_%1").arg(++m_tokenCount); }

public Q_SLOTS:
    void onResponse(const QDBusMessage &message)
    {
        if (message.path() != m_requestPath || m_step == Step::none)
            return;
        stopListening();
        const uint code = message.arguments().value(0).toUInt();
        const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().value(1));
        if (m_step == Step::creatingSession) {
            m_session = code == 0 ? sessionPathOf(results.value(QStringLiteral("session_handle"))) : QString();
            if (m_session.isEmpty()) {
                fail(QStringLiteral("the desktop opened no shortcuts session"));
                return;
            }
            // Bound in its place by a later call: this session is not used.
            if (m_pending) {
                takeUpPending();
                return;
            }
            bindShortcuts();
            return;
        }
        if (code != 0) {
            fail(code == 1 ? QStringLiteral("the shortcuts were declined") : QStringLiteral("the desktop did not bind the shortcuts"));
            return;
        }
        m_step = Step::none;
        m_state = State::bound;
        Q_EMIT m_owner->bound();
        takeUpPending();
    }

    void onActivated(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || m_session.isEmpty())
            return;
        if (arguments.at(0).value<QDBusObjectPath>().path() != m_session)
            return;
        Q_EMIT m_owner->activated(arguments.at(1).toString());
    }

public:
    GlobalShortcutsPortal *m_owner;
    QString m_serviceName;
    State m_state = State::idle;
    Step m_step = Step::none;
    QList<Shortcut> m_shortcuts;
    std::optional<QList<Shortcut>> m_pending;
    QString m_session;
    QString m_requestPath;
    bool m_connectedActivated = false;
    bool m_registered = false;
    int m_tokenCount = 0;
};

bool GlobalShortcutsPortal::isPortalSession()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    // Under XWayland a key grab hears only keys pressed in X11 windows: the portal is the way
    // there too. Other platforms (offscreen) have no desktop to ask.
    return platform == QLatin1String("xcb")
        && (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
            || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

QString GlobalShortcutsPortal::triggerText(const KeyChord &chord)
{
    const QString key = keyName(chord);
    if (key.isEmpty())
        return {};
    QStringList parts;
    if (chord.modifierFlags & ModifierFlag::Command)
        parts.append(QStringLiteral("CTRL"));
    if (chord.modifierFlags & ModifierFlag::Option)
        parts.append(QStringLiteral("ALT"));
    if (chord.modifierFlags & ModifierFlag::Shift)
        parts.append(QStringLiteral("SHIFT"));
    if (chord.modifierFlags & ModifierFlag::Control)
        parts.append(QStringLiteral("LOGO"));
    parts.append(key);
    return parts.join(QLatin1Char('+'));
}

GlobalShortcutsPortal::GlobalShortcutsPortal(QString serviceName, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(serviceName)))
{
}

GlobalShortcutsPortal::~GlobalShortcutsPortal() = default;

void GlobalShortcutsPortal::bind(QList<Shortcut> shortcuts)
{
    d->m_pending = std::move(shortcuts);
    // A binding under way takes the new set up when it ends.
    if (d->m_step == Private::Step::none)
        d->start();
}

GlobalShortcutsPortal::State GlobalShortcutsPortal::state() const
{
    return d->m_state;
}

} // namespace platform

#include "GlobalShortcutsPortal.moc"
