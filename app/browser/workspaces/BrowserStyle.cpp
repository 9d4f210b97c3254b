/*
 * Builds the two styles as plain values and turns a setting's value into one of them, with compact
 * standing in for whatever does not match an identifier exactly.
 */
#include "app/browser/workspaces/BrowserStyle.h"

BrowserStyle BrowserStyle::standard()
{
    return {QStringLiteral("standard"), 32, QStringLiteral("StandardBrowserWorkspaceCellView"),
        QStringLiteral("StandardBrowserResourceCellView")};
}

BrowserStyle BrowserStyle::compact()
{
    return {QStringLiteral("compact"), 25, QStringLiteral("CompactBrowserWorkspaceCellView"),
        QStringLiteral("CompactBrowserResourceCellView")};
}

std::optional<BrowserStyle> BrowserStyle::fromIdentifier(const QString &identifier)
{
    for (const BrowserStyle &style : {compact(), standard()}) {
        if (style.identifier == identifier)
            return style;
    }
    return std::nullopt;
}

BrowserStyle BrowserStyle::fromSetting(const QVariant &browserStyle)
{
    // A number or an empty variant is not converted to text first, so only a real string reaches
    // the lookup.
    if (browserStyle.typeId() != QMetaType::QString)
        return compact();
    return fromIdentifier(browserStyle.toString()).value_or(compact());
}
