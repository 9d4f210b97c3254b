#pragma once

#include <QHash>
#include <QImage>

#include <algorithm>

namespace testing_support {

// The share of a picture's pixels that are not its background (its most common colour): text,
// a picture or a control. A blank window, or one only its background paints, has none, so a
// picture test that asserts a fair share fails where the window draws nothing.
inline double shareBesideBackground(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[line[x]];
    }
    qsizetype background = 0;
    for (const qsizetype count : std::as_const(counts))
        background = std::max(background, count);
    const qsizetype all = qsizetype(pixels.width()) * pixels.height();
    return all == 0 ? 0.0 : double(all - background) / double(all);
}

} // namespace testing_support
