#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

class QIcon;

// The images of the resource kinds, compiled into the program under :/resource-icons/.
namespace ActionTypeImages {

// The image named "resource-icon-file", "no-resource", ...: loaded once, then shared. Never
// null: an unknown name gives an empty transparent image of the icons' size.
QImage named(const QString &assetName);

// The icon drawn at the size (points; 128 when empty) as an image. Icons are drawn through
// pixmaps: main thread only.
QImage fromIcon(const QIcon &icon, const QSizeF &size = {});

} // namespace ActionTypeImages
