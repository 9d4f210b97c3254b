#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

class QIcon;

// The images of the resource kinds: the icon theme's picture of the kind where the theme has
// its freedesktop name, else the program's own tile (AppIcons.h), 128 pixels square.
namespace ActionTypeImages {

// The image named "resource-icon-file", "no-resource", ...: made once, then shared, so that
// every view of a resource shows the very same image. Off the main thread, where the theme
// cannot be read, always our own tile. Never null: an unknown name gives an empty transparent
// image of the icons' size.
QImage named(const QString &assetName);

// The icon drawn at the size (points; 128 when empty) as an image. Icons are drawn through
// pixmaps: main thread only.
QImage fromIcon(const QIcon &icon, const QSizeF &size = {});

} // namespace ActionTypeImages
