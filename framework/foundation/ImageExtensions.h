#pragma once

#include <QImage>
#include <QSizeF>

class QColor;
class QString;

// Image operations. Sizes are in device-independent pixels (points): an image keeps its
// device pixel ratio through every operation. QImage is safe off the GUI thread.

// A template image is a shape whose colour the caller chooses (a monochrome icon);
// the mark travels with the image as its text "Template".
bool isTemplateImage(const QImage &image);
void setTemplateImage(QImage &image, bool isTemplate);

// For a template image: a copy painted with the colour wherever the image is opaque, no
// longer a template. Any other image is answered unchanged.
QImage imageWithTintColor(const QImage &image, const QColor &tintColor);

// The image scaled to the width with its aspect ratio kept; the image itself when the
// result would have no width or height.
QImage resized(const QImage &image, double width);

// An image of exactly the size's width and at most its height, holding the image scaled
// down (never up) and centred horizontally.
QImage thumbnailWithConstantWidth(const QImage &image, const QSizeF &size);

// Writes the image as a PNG file (atomically); false on any failure.
bool writeAsPNG(const QImage &image, const QString &path);
