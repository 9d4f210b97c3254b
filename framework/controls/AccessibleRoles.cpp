#include "framework/controls/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFrame>
#include <QSplitterHandle>
#include <QWidget>

namespace accessible_roles {

namespace {

// The handle between two panes of a splitter: Qt reads it as a grip with no name.
class SplitterHandleAccessible : public QAccessibleWidget
{
public:
    explicit SplitterHandleAccessible(QWidget *handle)
        : QAccessibleWidget(handle, QAccessible::Grip)
    { }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = QCoreApplication::translate("AccessibleRoles", "Resize");
        return text;
    }
};

// Asked for each class of an object's chain, the most derived first, before Qt's own factory
// is asked for the same class. Answering only at the plain classes leaves every widget Qt or we
// describe more closely (a dialog, a main window, a label, a button) as it is.
QAccessibleInterface *rolesFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QWidget") && widget->isWindow()) {
        switch (widget->windowType()) {
        case Qt::Window:
        case Qt::Tool:
            return new QAccessibleWidget(widget, QAccessible::Window);
        case Qt::Dialog:
        case Qt::Sheet:
            return new QAccessibleWidget(widget, QAccessible::Dialog);
        default:
            // Pop-ups, tool tips and the desktop keep Qt's reading.
            return nullptr;
        }
    }
    if (className == QLatin1String("QSplitterHandle"))
        return new SplitterHandleAccessible(widget);
    if (className == QLatin1String("QFrame")) {
        const QFrame::Shape shape = static_cast<QFrame *>(widget)->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(rolesFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessible_roles
