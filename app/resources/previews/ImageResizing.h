#pragma once

#include <QImage>
#include <QSize>

// A copy of the image at a new size in device-independent pixels, drawn with smooth
// interpolation into a bitmap of its own, at the image's device pixel ratio (so a sharp
// image stays sharp on a high-density screen). Its text keys (such as "Template") are kept.
QImage resizedImage(const QImage &image, const QSize &size);
