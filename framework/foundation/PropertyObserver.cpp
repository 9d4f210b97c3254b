#include "framework/foundation/PropertyObserver.h"

#include "framework/foundation/KeyPathsFinder.h"
#include "platform/Async.h"

#include <QMetaProperty>
#include <QSequentialIterable>

// Follows one key path: connected to the notify signal of every property along the path,
// reconnected along the current objects whenever one of them fires.
class KeyPathWatch : public QObject
{
    Q_OBJECT

public:
    KeyPathWatch(PropertyObserver *owner, QString keyPath)
        : m_owner(owner)
        , m_keyPath(std::move(keyPath))
        , m_steps(m_keyPath.split(QLatin1Char('.')))
    {
        connectAlongPath();
    }

    const QString &keyPath() const { return m_keyPath; }

private Q_SLOTS:
    void stepDidChange()
    {
        connectAlongPath();
        // The report may destroy this watch (the observer is destroyed, or given other key
        // paths): it gets a path of its own, and nothing here is touched after it.
        const QString keyPath = m_keyPath;
        m_owner->keyPathDidChange(keyPath);
    }

private:
    void connectAlongPath()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        static const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("stepDidChange()"));
        QObject *object = m_owner->item();
        for (qsizetype i = 0; object && i < m_steps.size(); ++i) {
            const QMetaObject *meta = object->metaObject();
            const int index = meta->indexOfProperty(m_steps[i].toLatin1().constData());
            if (index < 0)
                return;
            const QMetaProperty property = meta->property(index);
            if (property.hasNotifySignal())
                m_connections.append(connect(object, property.notifySignal(), this, slot));
            if (i + 1 < m_steps.size())
                object = objectFromVariant(property.read(object));
        }
    }

    PropertyObserver *m_owner;
    QString m_keyPath;
    QStringList m_steps;
    QList<QMetaObject::Connection> m_connections;
};

PropertyObserver::PropertyObserver(QObject *item, Callback onUpdate)
    : m_item(item)
    , m_onUpdate(std::make_shared<const Callback>(std::move(onUpdate)))
    , m_cache(PropertyObserverCache::standard())
{
    m_keyPaths = m_cache->keyPaths(item);
    register_();
}

PropertyObserver::~PropertyObserver() = default;

void PropertyObserver::setKeyPaths(const QStringList &keyPaths)
{
    m_watches.clear();
    m_keyPaths = keyPaths;
    register_();
}

void PropertyObserver::register_()
{
    if (!m_item)
        return;
    for (const QString &keyPath : std::as_const(m_keyPaths))
        m_watches.push_back(std::make_unique<KeyPathWatch>(this, keyPath));
}

void PropertyObserver::keyPathDidChange(const QString &keyPath)
{
    if (keyPath.isEmpty())
        return;
    if (!report(keyPath))
        return;
    if (!m_item)
        return;
    const QVariant value = valueAtKeyPath(m_item, keyPath);
    if (value.isValid() && value.canConvert<QSequentialIterable>() && value.typeId() != QMetaType::QString
        && value.typeId() != QMetaType::QByteArray)
        updateObservers(value, keyPath);
}

void PropertyObserver::updateObservers(const QVariant &list, const QString &listKeyPath)
{
    std::vector<QObject *> observedItems;
    for (const auto &observer : m_observers) {
        if (QObject *item = observer->item())
            observedItems.push_back(item);
    }
    // Elements that are not objects cannot be watched and are passed over.
    std::vector<QObject *> elements;
    const QSequentialIterable iterable = list.value<QSequentialIterable>();
    for (const QVariant &element : iterable) {
        if (QObject *object = objectFromVariant(element))
            elements.push_back(object);
    }
    for (QObject *observed : observedItems) {
        auto it = std::find(elements.begin(), elements.end(), observed);
        if (it != elements.end())
            elements.erase(it);
    }
    for (QObject *element : elements) {
        m_observers.push_back(std::make_unique<PropertyObserver>(
            element, platform::whileAlive(this, [this, listKeyPath](const QString &keyPath) {
                report(listKeyPath + QLatin1Char('.') + keyPath);
            })));
    }
}

bool PropertyObserver::report(const QString &keyPath)
{
    // The callback may destroy this observer (or the one that owns it): the callback is held
    // for the length of the call, and nothing of this object is touched once it is gone.
    const std::shared_ptr<const Callback> callback = m_onUpdate;
    const QPointer<PropertyObserver> self(this);
    if (*callback)
        (*callback)(keyPath);
    return !self.isNull();
}

#include "PropertyObserver.moc"
#include "platform/Async.h"
