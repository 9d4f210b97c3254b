// Compiled against the interface of the resources library (and so the model and the
// framework below it) by the model_has_no_widgets test, which expects the build to fail:
// Qt Widgets must not be reachable from there.
#include "app/resources/kinds/ActionTypes.h"

#include <QWidget>

QWidget *probe()
{
    return nullptr;
}
