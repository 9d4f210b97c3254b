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
    // The style the setting "showCompactBrowser" asks for: false is the standard style; true,
    // no value or a value that is not a Bool is the compact one (the default look).
    static BrowserStyle fromCompactSetting(const QVariant &showCompactBrowser);

    bool isCompact() const { return identifier == compact().identifier; }
    friend bool operator==(const BrowserStyle &, const BrowserStyle &) = default;
};
