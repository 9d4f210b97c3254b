/*
 * Lists dotted property paths by a depth-first walk and reads a value back along such a path. Both
 * directions use objectFromVariant() to decide whether a value leads on into another object.
 */
#include "framework/foundation/KeyPathsFinder.h"

#include <QMetaProperty>
#include <QObject>
#include <QSet>

namespace {

void walk(const QObject *object, const QString &prefix, QSet<const QObject *> &path, QStringList &result)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (name.isEmpty())
            continue;
        // Listed before the child is examined, so a property that closes a cycle still appears,
        // just without anything below it.
        result.append(prefix + name);
        const QObject *child = objectFromVariant(property.read(object));
        if (!child || path.contains(child))
            continue;
        path.insert(child);
        walk(child, prefix + name + QLatin1Char('.'), path, result);
        // The set holds only the objects on the current branch. An object shared by two sibling
        // properties is thus listed in full under both.
        path.remove(child);
    }
}

} // namespace

QStringList KeyPathsFinder::find(const QObject *object, const QString &prefix) const
{
    QStringList result;
    if (!object)
        return result;
    QSet<const QObject *> path {object};
    walk(object, prefix, path, result);
    return result;
}

QObject *objectFromVariant(const QVariant &value)
{
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return value.value<QObject *>();
}

QVariant valueAtKeyPath(const QObject *object, const QString &keyPath)
{
    const QStringList steps = keyPath.split(QLatin1Char('.'));
    QVariant value;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!object)
            return {};
        // Unlike the walk, this lookup also finds inherited properties.
        const int index = object->metaObject()->indexOfProperty(steps[i].toLatin1().constData());
        if (index < 0)
            return {};
        value = object->metaObject()->property(index).read(object);
        // The last step's value may be of any type. An earlier one that holds no object leaves
        // null here, which ends the next round with an invalid result.
        if (i + 1 < steps.size())
            object = objectFromVariant(value);
    }
    return value;
}
