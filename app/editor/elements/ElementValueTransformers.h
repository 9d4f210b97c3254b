#pragma once

#include "framework/foundation/ValueTransformer.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Action;
class QObject;

// The element editor's named value transformers: converters between model values and what the
// editor's controls show (a Boolean for a hidden or enabled state, a text, a number, a colour),
// on the framework's ValueTransformer. Model objects (a resource, a separator, a workspace)
// travel as QObject pointers (objectValue()); lists as QVariantList.
//
// No transformer keeps anything between calls: one registered instance serves every pane. The
// reverse of the members that stand for a resource's property (automatic, hidden, launch delay)
// only converts; writing the answer is the control's step, into the resource it shows
// (writeIntoResource()), so an edit never lands in a resource another pane showed last.
namespace ElementValueTransformers {

// Every member, by its name (its class name), in a fixed order.
const QList<std::pair<QString, std::shared_ptr<ValueTransformer>>> &all();
// The member of that name; none for another name.
std::shared_ptr<ValueTransformer> named(const QString &name);
// Registers every member under its name with the framework's registry (start-up).
void registerAll();

// Reverse-transforms the control's value with the named member and writes the answer through
// the resource's own setter (which tells the workspace and the store). False, writing nothing,
// for a member that stands for no resource property.
bool writeIntoResource(const QString &name, const QVariant &controlValue, Action &resource);

// A model object as a value, and back (null for anything else).
QVariant objectValue(QObject *object);
QObject *objectFrom(const QVariant &value);
template <typename T>
T *objectAs(const QVariant &value)
{
    return qobject_cast<T *>(objectFrom(value));
}

// Whether the plug-in bundle lies inside the plug-ins folder: whole path components of both
// canonical paths (symbolic links and "." / ".." resolved), so "Plugins-old/x.app" or a path
// that only mentions the folder somewhere does not count. False when either does not exist.
bool isInsideFolder(const QString &path, const QString &folder);

// The plug-ins folder that "remove" is measured against; the data folder's by default.
// Tests point it elsewhere.
void setPluginsFolderProvider(std::function<QString()> provider);
QString pluginsFolder();

} // namespace ElementValueTransformers
