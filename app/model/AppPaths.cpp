#include "app/model/AppPaths.h"

#include "framework/foundation/DataPath.h"

PathController<AppPath> &appPathController()
{
    static PathController<AppPath> controller(DataPath::directory());
    return controller;
}

void resetAppPathControllerForTesting()
{
    appPathController().setBasePath(DataPath::directory());
}
