#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The look of the workspace browsers: a standard one with taller rows and a compact one.
// A style tells a browser its row height and which cell it paints for workspace and for
// resource rows. Styles are values; a browser given another style lays its rows out again.
struct BrowserStyle
{
    QString identifier;
    qreal rowHeight = 0;
    QString workspaceCellIdentifier;
    QString resourceCellIdentifier;

    static BrowserStyle standard();
    static BrowserStyle compact();
    // The style with that identifier ("standard", "compact"); none for any other text.
    static std::optional<BrowserStyle> fromIdentifier(const QString &identifier);
    // The style the setting "browserStyle" names: "standard" is the standard style; "compact",
    // no value, or any other value is the compact one (the setting's default).
    static BrowserStyle fromSetting(const QVariant &browserStyle);

    bool isCompact() const { return identifier == compact().identifier; }
    friend bool operator==(const BrowserStyle &, const BrowserStyle &) = default;
};
