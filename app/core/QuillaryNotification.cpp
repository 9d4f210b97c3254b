/*
 * Turns the notification into its raw-value name and hands that, with the identifier, to the
 * distributed centre.
 */
#include "app/core/QuillaryNotification.h"

#include "framework/foundation/StringEnum.h"
#include "platform/DistributedNotificationCenter.h"

bool postNotification(QuillaryNotification notification, const QString &identifier)
{
    return platform::DistributedNotificationCenter::defaultCenter().post(rawValue(notification), identifier);
}
