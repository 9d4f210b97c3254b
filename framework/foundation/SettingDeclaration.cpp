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

QVariant Setting::value() const
{
    const QVariant stored = m_store->value(m_name);
    if (stored.isValid() && (m_type == QMetaType::UnknownType || stored.typeId() == m_type))
        return stored;
    // A value of another type counts as absent (the store takes such values out once the types
    // are declared; before that, this read does the same).
    if (const QVariant registered = m_store->registeredDefault(m_name);
        registered.isValid() && (m_type == QMetaType::UnknownType || registered.typeId() == m_type))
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

QMetaObject::Connection Setting::onChange(const QObject *context, std::function<void(const QVariant &)> changed) const
{
    return QObject::connect(m_store, &platform::UserDefaults::valueChanged, context,
        [setting = *this, changed = std::move(changed)](const QString &key) {
            if (key == setting.name() && changed)
                changed(setting.value());
        });
}
