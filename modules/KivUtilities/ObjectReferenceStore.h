#pragma once

#include <QObject>
#include <QPointer>

namespace KivUtilities {

// Holds an object (a window, say) without owning it: the reference becomes null when the
// object is destroyed. Setting it announces nothing; readers look when they need it.
template<typename T>
class ObjectReferenceStore
{
public:
    T *object() const { return m_object.data(); }
    void setObject(T *object) { m_object = object; }

private:
    QPointer<T> m_object;
};

} // namespace KivUtilities
