/*
 * Scans the application's top-level widgets for one that is a window whose object name starts with
 * the prefix, stopping at the first match.
 */
#include "modules/KivUtilities/ApplicationExtensions.h"

#include <QApplication>
#include <QWidget>

namespace KivUtilities {

bool hasWindowWithIdentifierPrefix(const QString &prefix)
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (const QWidget *widget : widgets) {
        if (widget->isWindow() && widget->objectName().startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace KivUtilities
