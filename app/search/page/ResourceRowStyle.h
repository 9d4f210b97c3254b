#pragma once

#include <QString>
#include <QVariant>

// The two looks of the workspace page's resource rows: the standard one with taller rows and
// larger icons, and the compact one. The setting "browserStyle" holds the chosen look's
// identifier; a value that names neither, or none at all, gives the compact look (the
// setting's default).
struct ResourceRowStyle
{
    QString identifier;
    int rowHeight = 0;
    int iconSize = 0;
    // The name of the row's look, as the rows of the style are told apart.
    QString cellIdentifier;

    static ResourceRowStyle standard();
    static ResourceRowStyle compact();
    static ResourceRowStyle fromSetting(const QVariant &browserStyle);

    bool isCompact() const { return identifier == compact().identifier; }
    friend bool operator==(const ResourceRowStyle &, const ResourceRowStyle &) = default;
};
