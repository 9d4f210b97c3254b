/*
 * Builds the two row looks and picks one from the stored setting.
 */
#include "app/search/page/ResourceRowStyle.h"

ResourceRowStyle ResourceRowStyle::standard()
{
    return {QStringLiteral("standard"), 32, 20, QStringLiteral("StandardBrowserResourceCellView")};
}

ResourceRowStyle ResourceRowStyle::compact()
{
    return {QStringLiteral("compact"), 25, 16, QStringLiteral("CompactBrowserResourceCellView")};
}

ResourceRowStyle ResourceRowStyle::fromSetting(const QVariant &browserStyle)
{
    // The type is checked first, so a value that merely converts to matching text still gives the
    // compact look.
    if (browserStyle.typeId() == QMetaType::QString && browserStyle.toString() == standard().identifier)
        return standard();
    return compact();
}
