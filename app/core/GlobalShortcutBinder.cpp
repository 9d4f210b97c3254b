/*
 * Runs actions when the shortcuts held in settings are pressed, by key grabs or, once usePortal()
 * has been called, through the desktop's portal. bind() files the action under its settings key,
 * and a later change of that setting reaches rebind(), which acts only when the decoded shortcut
 * differs from the one in use. With grabs, rebind() gives the monitor a handler stamped with a
 * generation number; with the portal, it queues one syncPortal() that offers the whole set of
 * bindings again.
 */
#include "app/core/GlobalShortcutBinder.h"

#include "app/core/Logging.h"
#include "framework/foundation/ShortcutMonitor.h"
#include "platform/GlobalShortcutsPortal.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

#include <QTimer>
#include <QVariantMap>

namespace {
constexpr quint64 shiftFlag = 0x20000;
constexpr quint64 controlFlag = 0x40000;
constexpr quint64 optionFlag = 0x80000;
constexpr quint64 commandFlag = 0x100000;
constexpr quint64 functionFlag = 0x800000;
} // namespace

GlobalShortcutBinder &GlobalShortcutBinder::shared()
{
    static GlobalShortcutBinder binder(platform::UserDefaults::standard());
    // The static initializer makes the session check run once, on the first call, so later calls
    // cannot replace the portal.
    static const bool choseWay = [] {
        if (platform::GlobalShortcutsPortal::isPortalSession())
            binder.usePortal(std::make_unique<platform::GlobalShortcutsPortal>());
        return true;
    }();
    Q_UNUSED(choseWay);
    return binder;
}

GlobalShortcutBinder::GlobalShortcutBinder(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
{
    m_connection = connect(m_defaults, &platform::UserDefaults::valueChanged, this,
        [this](const QString &key, const QVariant &, const QVariant &) {
            // rebind() looks the key up with operator[], so without this test every changed
            // setting would gain an empty binding.
            if (m_bindings.contains(key))
                rebind(key);
        });
}

GlobalShortcutBinder::~GlobalShortcutBinder()
{
    disconnect(m_connection);
}

std::optional<Shortcut> GlobalShortcutBinder::shortcutFromData(const QByteArray &data)
{
    const std::optional<QVariant> root = platform::KeyedArchiver::unarchivedObject(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = root->toMap();
    bool codeOk = false;
    bool flagsOk = false;
    const int keyCode = map.value(QStringLiteral("keyCode")).toInt(&codeOk);
    const quint64 flags = map.value(QStringLiteral("modifierFlags")).toULongLong(&flagsOk);
    // A map that lacks either number fails here too, because converting an invalid QVariant
    // reports false.
    if (!codeOk || !flagsOk || keyCode < 0)
        return std::nullopt;
    // Each modifier is tested by its own bit and other bits are dropped: flags of 0x120000 give
    // Command (0x100000) and Shift (0x20000). The arguments follow the constructor's order, not
    // that of the constants above.
    return Shortcut(
        keyCode, flags & commandFlag, flags & functionFlag, flags & controlFlag, flags & optionFlag, flags & shiftFlag);
}

QByteArray GlobalShortcutBinder::dataFromShortcut(int keyCode, quint64 modifierFlags)
{
    const QVariantMap map {{QStringLiteral("keyCode"), keyCode}, {QStringLiteral("modifierFlags"), modifierFlags}};
    return platform::KeyedArchiver::archivedData(map).value_or(QByteArray());
}

std::optional<Shortcut> GlobalShortcutBinder::shortcut(const QString &key) const
{
    const QVariant stored = m_defaults->value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return shortcutFromData(stored.toByteArray());
}

void GlobalShortcutBinder::bind(const QString &key, std::function<void()> action, const QString &description)
{
    // Binding a key again replaces its action. When the shortcut is unchanged rebind() grabs
    // nothing new, and the earlier handler runs the new action because it looks the binding up at
    // each press.
    Binding &binding = m_bindings[key];
    binding.action = std::move(action);
    binding.description = description.isEmpty() ? key : description;
    if (m_portal) {
        binding.current = shortcut(key);
        scheduleSync();
        return;
    }
    rebind(key);
}

void GlobalShortcutBinder::usePortal(std::unique_ptr<platform::GlobalShortcutsPortal> portal)
{
    m_portal = std::move(portal);
    // Keys grabbed before stay grabbed (grabs cannot be given back), but no longer act.
    for (auto &[key, binding] : m_bindings)
        ++binding.generation;
    connect(m_portal.get(), &platform::GlobalShortcutsPortal::activated, this, [this](const QString &id) {
        const auto found = m_bindings.find(id);
        if (found != m_bindings.end() && found->second.action)
            found->second.action();
    });
    connect(m_portal.get(), &platform::GlobalShortcutsPortal::failed, this, [this](const QString &reason) {
        // Only the first failure is logged; the flag stays set for the life of the binder.
        if (std::exchange(m_loggedPortalFailure, true))
            return;
        qCInfo(lcCore).noquote() << "Global shortcuts are off (" << reason
                                 << "): bind a shortcut of the desktop to \"quillary\" (the search window) or to "
                                    "the desktop entry's actions";
    });
    // Bindings made before the switch are offered as well, with the shortcut that rebind() had
    // stored in them.
    if (!m_bindings.empty())
        scheduleSync();
}

void GlobalShortcutBinder::scheduleSync()
{
    // The bindings of one pass (start-up binds both shortcuts in a row) go to the desktop
    // together: each new set costs a new session there.
    if (std::exchange(m_syncScheduled, true))
        return;
    // A zero timer fires once control is back in the event loop, after the calls that are still
    // binding keys.
    QTimer::singleShot(0, this, &GlobalShortcutBinder::syncPortal);
}

void GlobalShortcutBinder::syncPortal()
{
    // Cleared before the portal is called, so that a change arriving from then on queues a new
    // pass.
    m_syncScheduled = false;
    if (!m_portal)
        return;
    QList<platform::GlobalShortcutsPortal::Shortcut> shortcuts;
    for (const auto &[key, binding] : m_bindings) {
        shortcuts.append({key, binding.description,
            binding.current ? std::optional(binding.current->keyChord()) : std::nullopt});
    }
    m_portal->bind(shortcuts);
}

void GlobalShortcutBinder::rebind(const QString &key)
{
    Binding &binding = m_bindings[key];
    const std::optional<Shortcut> now = shortcut(key);
    // Also covers a first bind whose setting holds no shortcut: both sides are empty and nothing
    // is grabbed.
    if (binding.current == now)
        return;
    binding.current = now;
    if (m_portal) {
        scheduleSync();
        return;
    }
    // Raised even when the shortcut was removed, which silences the old grab. For example, the
    // first shortcut's handler carries 1; after a change the binding holds 2, so pressing the old
    // keys finds 1 against 2 and does nothing.
    const int generation = ++binding.generation;
    if (!now)
        return;
    const bool grabbed = ShortcutMonitor::instance().handleGlobalShortcut(*now, [this, key, generation] {
        const auto found = m_bindings.find(key);
        if (found != m_bindings.end() && found->second.generation == generation && found->second.action)
            found->second.action();
    });
    if (!grabbed)
        qCInfo(lcCore).noquote() << "The shortcut of" << key << "cannot be used anywhere in this session";
}
