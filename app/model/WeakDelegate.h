#pragma once

#include <QObject>
#include <QPointer>

// A weak link to one delegate of interface T. The delegate is a QObject that implements
// T; the link empties itself when that object is destroyed, so it never dangles.
template<typename T>
class WeakDelegate
{
public:
    WeakDelegate() = default;
    WeakDelegate(T *delegate) { set(delegate); }

    void set(T *delegate)
    {
        QObject *object = dynamic_cast<QObject *>(delegate);
        Q_ASSERT_X(!delegate || object, "WeakDelegate", "a delegate must be a QObject");
        m_object = object;
        m_raw = object ? delegate : nullptr;
    }

    T *get() const { return m_object ? m_raw : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    QPointer<QObject> m_object;
    T *m_raw = nullptr;
};
