#include "app/resources/kinds/ActionTypes.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"

void registerActionTypes()
{
    ActionTypeStore::registerActionType(FileActionType::actionTypeClass());
    ActionTypeStore::registerActionType(TerminalDirectoryActionType::actionTypeClass());
    ActionTypeStore::registerActionType(CustomURLActionType::actionTypeClass());
}
