/*
 * Creates the single instance on the first call to shared().
 */
#include "framework/foundation/PendingEdits.h"

PendingEdits &PendingEdits::shared()
{
    static PendingEdits edits;
    return edits;
}
