/*
 * Keeps a property and a setting in step through a helper object parented to the bound one. Store
 * changes travel through applyToProperty, property changes through propertyDidChange, and one flag
 * shared by both stops the echo that a write causes. Binding validates the property, removes an
 * earlier helper found by its object name, then makes a new one; unbinding deletes the helper,
 * which also drops its connections.
 */
#include "framework/foundation/DefaultsBinding.h"

#include "framework/foundation/UserDefaultsValue.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>

namespace {

// The name doubles as a lookup key: the helper is named with it and unbindDefaults searches by it,
// so both must build it here.
QString bindingName(const char *propertyName)
{
    return QStringLiteral("quillary-defaults-binding:") + QString::fromLatin1(propertyName);
}

// Lives as a child of the bound object, so that the binding ends with it.
class DefaultsBinding : public QObject
{
    Q_OBJECT

public:
    DefaultsBinding(QObject *target, const QMetaProperty &property, const QString &key,
        const DefaultsBindingOptions &options, platform::UserDefaults &store)
        : QObject(target)
        , m_target(target)
        , m_property(property)
        , m_key(key)
        , m_options(options)
        , m_store(&store)
    {
        setObjectName(bindingName(property.name()));
        // Context object: a change made on another thread reaches the property on its own.
        connect(&store, &platform::UserDefaults::valueChanged, this,
            [this](const QString &name, const QVariant &, const QVariant &newValue) {
                if (name == m_key)
                    applyToProperty(newValue);
            });
        if (property.hasNotifySignal()) {
            // The notify signal is known only at run time, as a QMetaMethod, and can be connected
            // only to another QMetaMethod. The slot is therefore looked up by its text signature,
            // which must change along with the slot's name.
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("propertyDidChange()"));
            connect(target, property.notifySignal(), this, slot);
        }
        applyToProperty(store.value(key));
    }

private Q_SLOTS:
    void propertyDidChange()
    {
        if (m_applying || !m_target || !m_store)
            return;
        QVariant value = m_property.read(m_target);
        if (m_options.toDefaults)
            value = m_options.toDefaults(value);
        // The store's change signal comes straight back; the property already holds it.
        m_applying = true;
        m_store->setValue(m_key, UserDefaultsConversion::storableValue(value));
        m_applying = false;
    }

private:
    void applyToProperty(const QVariant &stored)
    {
        if (m_applying || !m_target)
            return;
        // The placeholder passes through toProperty as well, so it is given in the setting's form,
        // not the property's.
        QVariant value = stored.isValid() ? stored : m_options.nullPlaceholder;
        if (m_options.toProperty)
            value = m_options.toProperty(value);
        value = UserDefaultsConversion::valueForType(value, m_property.metaType());
        // The write may fire the notify signal. With the flag up propertyDidChange ignores it, so
        // neither a placeholder nor a value altered by the setter ends up in the setting.
        m_applying = true;
        if (value.isValid())
            m_property.write(m_target, value);
        else if (m_property.isResettable())
            m_property.reset(m_target);
        else
            m_property.write(m_target, QVariant(m_property.metaType()));
        m_applying = false;
    }

    QPointer<QObject> m_target;
    QMetaProperty m_property;
    QString m_key;
    DefaultsBindingOptions m_options;
    // Becomes null when the store is destroyed; later property changes are then not written
    // anywhere.
    QPointer<platform::UserDefaults> m_store;
    bool m_applying = false;
};

} // namespace

bool bindDefaults(QObject *object, const char *propertyName, const QString &defaultsKey,
    const DefaultsBindingOptions &options, platform::UserDefaults &store)
{
    if (!object || !propertyName)
        return false;
    const int index = object->metaObject()->indexOfProperty(propertyName);
    if (index < 0)
        return false;
    const QMetaProperty property = object->metaObject()->property(index);
    if (!property.isWritable())
        return false;
    // The old helper goes first, as two on one property would both write to it and could follow
    // different settings.
    unbindDefaults(object, propertyName);
    new DefaultsBinding(object, property, defaultsKey, options, store);
    return true;
}

void unbindDefaults(QObject *object, const char *propertyName)
{
    if (!object || !propertyName)
        return;
    // Direct children only: a child object may have its own binding for a property of the same
    // name, and that one must stay.
    const auto bindings
        = object->findChildren<DefaultsBinding *>(bindingName(propertyName), Qt::FindDirectChildrenOnly);
    for (DefaultsBinding *binding : bindings)
        delete binding;
}

#include "DefaultsBinding.moc"
