#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QWindow;

namespace KivUtilities {

// Reaches an object behind a widget that only a caller of the toolkit's own classes can
// set: the window that shows it, the item view it is part of, the line edit inside it.
// On each showing of the widget, on the next turn of the event loop, the lookup runs once
// and, when it finds the object, hands it to `modify`; later updates do not call it again,
// and a widget that is never shown never calls it.
class ViewBridge : public QObject
{
    Q_OBJECT

public:
    using Lookup = std::function<QObject *(QWidget *content)>;
    using Modify = std::function<void(QObject *)>;

    ViewBridge(QWidget *content, Lookup lookup, Modify modify);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_content;
    Lookup m_lookup;
    Modify m_modify;
};

// The window of the widget.
ViewBridge *modifyWindow(QWidget *content, std::function<void(QWindow *)> modify);
// The item view that the widget is shown in (an index widget of a row, or a view itself).
ViewBridge *modifyItemView(QWidget *content, std::function<void(QAbstractItemView *)> modify);
// The line edit that is the widget or is inside it (an editable combo box, a spin box).
ViewBridge *modifyLineEdit(QWidget *content, std::function<void(QLineEdit *)> modify);

} // namespace KivUtilities
