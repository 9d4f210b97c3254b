#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Action;
class QObject;

// The named converters between model values and what the editor's controls show (a Boolean for
// a hidden or enabled state, a text, a number, a colour). Values are QVariants: texts, numbers,
// Booleans, URLs, colours, and model objects (a resource, a separator, a workspace) as QObject
// pointers (ValueTransformers::objectValue); lists as QVariantList.
//
// No transformer keeps anything between calls. The members that write into a resource take
// that resource with the value: one transformer serves every pane at once, so a write must
// never land in the resource some other pane showed last.
class ValueTransformer
{
public:
    using Forward = std::function<QVariant(const QVariant &value)>;
    // The value to write and the resource to write it into; answers the resource written
    // (as an object value), or an invalid QVariant when there was none.
    using Reverse = std::function<QVariant(const QVariant &value, const QVariant &target)>;

    ValueTransformer(QString name, bool registered, Forward forward, Reverse reverse = {});

    const QString &name() const { return m_name; }
    // Made by name at start-up; the others are only reached by name from the panes' own code.
    bool isRegistered() const { return m_registered; }
    bool allowsReverseTransformation() const { return bool(m_reverse); }

    QVariant transformedValue(const QVariant &value) const { return m_forward(value); }
    // An invalid QVariant when the transformer has no reverse.
    QVariant reverseTransformedValue(const QVariant &value, const QVariant &target = {}) const;

    // The transformer of that name; none for an unknown name.
    static const ValueTransformer *named(const QString &name);
    // Every transformer, in a fixed order.
    static const QList<ValueTransformer> &all();

private:
    QString m_name;
    bool m_registered;
    Forward m_forward;
    Reverse m_reverse;
};

namespace ValueTransformers {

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

} // namespace ValueTransformers
