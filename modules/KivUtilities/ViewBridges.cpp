/*
 * Waits for a widget to be shown, then finds a related object and passes it to a callback. The
 * three functions at the end differ in their lookup and share the event filter and the deferred
 * call. A lookup that answers null leaves the callback uncalled.
 */
#include "modules/KivUtilities/ViewBridges.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

namespace KivUtilities {

ViewBridge::ViewBridge(QWidget *content, Lookup lookup, Modify modify)
    : QObject(content)
    , m_content(content)
    , m_lookup(std::move(lookup))
    , m_modify(std::move(modify))
{
    content->installEventFilter(this);
}

bool ViewBridge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Show) {
        // The delay lets the showing finish before the lookup. With the bridge as context, the
        // call is dropped if the bridge is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!m_content)
                return;
            if (QObject *found = m_lookup(m_content))
                m_modify(found);
        });
    }
    return QObject::eventFilter(watched, event);
}

ViewBridge *modifyWindow(QWidget *content, std::function<void(QWindow *)> modify)
{
    // The handle is null while the window has no native window. The cast back is valid because
    // this lookup answers nothing but a QWindow.
    return new ViewBridge(
        content, [](QWidget *widget) -> QObject * { return widget->window()->windowHandle(); },
        [modify = std::move(modify)](QObject *window) { modify(static_cast<QWindow *>(window)); });
}

ViewBridge *modifyItemView(QWidget *content, std::function<void(QAbstractItemView *)> modify)
{
    return new ViewBridge(
        content,
        [](QWidget *widget) -> QObject * {
            for (QWidget *current = widget; current; current = current->parentWidget()) {
                if (auto *view = qobject_cast<QAbstractItemView *>(current))
                    return view;
                // Parents can continue past a window: a dialog opened from a view must not find
                // that view.
                if (current->isWindow())
                    break;
            }
            return nullptr;
        },
        [modify = std::move(modify)](QObject *view) { modify(static_cast<QAbstractItemView *>(view)); });
}

ViewBridge *modifyLineEdit(QWidget *content, std::function<void(QLineEdit *)> modify)
{
    return new ViewBridge(
        content,
        [](QWidget *widget) -> QObject * {
            if (auto *field = qobject_cast<QLineEdit *>(widget))
                return field;
            // Searches nested children too, not just direct ones.
            return widget->findChild<QLineEdit *>();
        },
        [modify = std::move(modify)](QObject *field) { modify(static_cast<QLineEdit *>(field)); });
}

} // namespace KivUtilities
