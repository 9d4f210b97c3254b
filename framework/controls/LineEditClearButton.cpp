#include "framework/controls/LineEditClearButton.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

void enableClearButton(QLineEdit &field, const QString &name)
{
    field.setClearButtonEnabled(true);
    // The action Qt makes for the button, under the name Qt gives it; the button shows the
    // action, so the action's text becomes the button's accessible name.
    QAction *clear = field.findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    if (!clear)
        return;
    clear->setText(name);
    clear->setToolTip(name);
    for (QToolButton *button : field.findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->defaultAction() == clear)
            button->setAccessibleName(name);
    }
}
