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

// The one table of the built-in kinds: each kind's class, made from the descriptor its own
// source file fills. The registry places them in its fixed orders, so the order here is free.
void registerActionTypes()
{
    const ActionTypeStore::ClassPointer builtInKinds[] = {
        FileActionType::actionTypeClass(),
        FolderActionType::actionTypeClass(),
        ApplicationActionType::actionTypeClass(),
        WebsiteAddressActionType::actionTypeClass(),
        EmailActionType::actionTypeClass(),
        CustomURLActionType::actionTypeClass(),
        TerminalDirectoryActionType::actionTypeClass(),
        WorkspaceActionActionType::actionTypeClass(),
        ShortcutActionType::actionTypeClass(),
    };
    for (const auto &actionTypeClass : builtInKinds)
        ActionTypeStore::registerActionType(actionTypeClass);
}
