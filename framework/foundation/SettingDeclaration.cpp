/*
 * Resolves a declared setting against its store. The typed reads all start from value(), which
 * takes the first of stored value and registered default that passes hasItsType(), then the fixed
 * default. They answer none for a value of another kind instead of converting it, and change
 * notices are filtered by name from the store's single signal.
 */
#include "framework/foundation/SettingDeclaration.h"

#include <QCoreApplication>

QString Setting::label() const
{
    return m_label ? QCoreApplication::translate("Settings", m_label) : QString();
}

std::optional<QString> Setting::comment() const
{
    if (!m_comment)
        return std::nullopt;
    return QCoreApplication::translate("Settings", m_comment);
}

namespace {

bool isNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || platform::UserDefaults::storedInteger(value).has_value();
}

} // namespace

bool Setting::hasItsType(const QVariant &value) const
{
    if (!value.isValid())
        return false;
    // Tested before the type: such a setting may be declared as Double, and a stored integer would
    // fail the plain type comparison.
    if (m_anyNumber)
        return isNumber(value);
    return m_type == QMetaType::UnknownType || value.typeId() == m_type;
}

QVariant Setting::value() const
{
    // A value of another type counts as absent (the store takes such values out once the types
    // are declared; before that, this read does the same).
    if (const QVariant stored = m_store->value(m_name); hasItsType(stored))
        return stored;
    if (const QVariant registered = m_store->registeredDefault(m_name); hasItsType(registered))
        return registered;
    return m_fixedDefault;
}

std::optional<qint64> Setting::toInteger() const
{
    return platform::UserDefaults::storedInteger(value());
}

std::optional<QString> Setting::toText() const
{
    const QVariant current = value();
    if (current.typeId() != QMetaType::QString)
        return std::nullopt;
    return current.toString();
}

std::optional<double> Setting::toNumber() const
{
    const QVariant current = value();
    if (!isNumber(current))
        return std::nullopt;
    return current.toDouble();
}

QMetaObject::Connection Setting::onChange(const QObject *context, std::function<void(const QVariant &)> changed) const
{
    // The lambda owns a copy of the setting, so the caller's object may be gone when the signal
    // arrives. The value is read at delivery, not carried by the signal.
    return QObject::connect(m_store, &platform::UserDefaults::valueChanged, context,
        [setting = *this, changed = std::move(changed)](const QString &key) {
            if (key == setting.name() && changed)
                changed(setting.value());
        });
}
