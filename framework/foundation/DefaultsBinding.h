#pragma once

#include "framework/foundation/UserDefaultsKey.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <QVariant>

#include <functional>

// How a property and a setting are kept in step.
struct DefaultsBindingOptions
{
    // What the property shows while the setting has no value (no user value, no default).
    // Without one the property gets its reset or, failing that, its type's empty value.
    QVariant nullPlaceholder;
    // Converts the setting's value into the property's (a value transformer), and back.
    std::function<QVariant(const QVariant &)> toProperty;
    std::function<QVariant(const QVariant &)> toDefaults;
};

// Binds the object's property, by name, to a setting, both ways: the property takes the
// setting's value at once and on every change of the setting (UserDefaults::valueChanged,
// delivered on the object's thread); a change of the property, announced by its notify
// signal, is written to the setting. A property without a notify signal only follows the
// setting. Geometry properties are kept in the store's dictionary form. Binding the same
// property again replaces the earlier binding; the binding ends with the object.
// Answers false when the object has no such writable property.
bool bindDefaults(QObject *object, const char *propertyName, const QString &defaultsKey,
    const DefaultsBindingOptions &options = {}, platform::UserDefaults &store = platform::UserDefaults::standard());

// The key's bare raw value names the setting: a controller's key suffix plays no part.
template<UserDefaultsKey K>
bool bindDefaults(QObject *object, const char *propertyName, K key, const DefaultsBindingOptions &options = {},
    platform::UserDefaults &store = platform::UserDefaults::standard())
{
    return bindDefaults(object, propertyName, rawValue(key), options, store);
}

// Ends the binding of the property, if there is one.
void unbindDefaults(QObject *object, const char *propertyName);
