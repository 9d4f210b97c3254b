#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

// The key paths of an object's properties, as property observers watch them.
//
// The walk takes the properties that the object's own class declares (inherited ones are
// not visited), in declaration order; for each one it lists prefix + name, and when the
// property holds a QObject it goes on inside that object with prefix + name + ".", listing
// what it finds there right behind. Texts, numbers and lists add nothing further. An object
// met again on the way down (a cycle) is not entered a second time.
// So an object with "name" and "owner" (an object with "title") gives name, owner, owner.title.
class KeyPathsFinder
{
public:
    QStringList find(const QObject *object, const QString &prefix = {}) const;
};

// The QObject that a property value holds, or null.
QObject *objectFromVariant(const QVariant &value);
// The value at a dotted key path, read property by property; invalid when a step is missing.
QVariant valueAtKeyPath(const QObject *object, const QString &keyPath);
