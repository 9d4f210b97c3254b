#include "app/resources/kinds/ActionTypes.h"

#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"

void registerActionTypes()
{
    ActionTypeStore::registerActionType(FileActionType::actionTypeClass());
    ActionTypeStore::registerActionType(TerminalDirectoryActionType::actionTypeClass());
    ActionTypeStore::registerActionType(CustomURLActionType::actionTypeClass());
    ActionTypeStore::registerActionType(ApplicationActionType::actionTypeClass());
    ActionTypeStore::registerActionType(FolderActionType::actionTypeClass());
    ActionTypeStore::registerActionType(WebsiteAddressActionType::actionTypeClass());
    ActionTypeStore::registerActionType(EmailActionType::actionTypeClass());
    ActionTypeStore::registerActionType(WorkspaceActionActionType::actionTypeClass());
    ActionTypeStore::registerActionType(ShortcutActionType::actionTypeClass());
}
