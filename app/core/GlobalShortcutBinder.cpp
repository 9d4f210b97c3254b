#include "app/core/GlobalShortcutBinder.h"

#include "app/core/Logging.h"
#include "framework/foundation/ShortcutMonitor.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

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
    return binder;
}

GlobalShortcutBinder::GlobalShortcutBinder(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
{
    m_connection = connect(m_defaults, &platform::UserDefaults::valueChanged, this,
        [this](const QString &key, const QVariant &, const QVariant &) {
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
    if (!codeOk || !flagsOk || keyCode < 0)
        return std::nullopt;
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

void GlobalShortcutBinder::bind(const QString &key, std::function<void()> action)
{
    m_bindings[key].action = std::move(action);
    rebind(key);
}

void GlobalShortcutBinder::rebind(const QString &key)
{
    Binding &binding = m_bindings[key];
    const std::optional<Shortcut> now = shortcut(key);
    if (binding.current == now)
        return;
    binding.current = now;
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
