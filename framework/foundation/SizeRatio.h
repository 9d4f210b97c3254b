/*
 * Computes the missing side of a size from the other side and a width-to-height ratio: with
 * panoramic, a width of 320 gives a height of 320 * 9 / 16 = 180.
 */
#pragma once

#include <QSizeF>

// An aspect ratio, and sizes made from one side and a ratio.
struct SizeRatio
{
    double width = 1;
    double height = 1;

    static const SizeRatio square;
    static const SizeRatio golden;
    static const SizeRatio panoramic;

    double heightForWidth(double width) const { return width * height / this->width; }
    double widthForHeight(double height) const { return height * width / this->height; }
};

// Defined outside the struct because the constants are of the struct's own type, which is complete
// only here.
inline constexpr SizeRatio SizeRatio::square {1, 1};
inline constexpr SizeRatio SizeRatio::golden {233, 144};
inline constexpr SizeRatio SizeRatio::panoramic {16, 9};

inline QSizeF sizeWithWidth(double width, const SizeRatio &ratio)
{
    return QSizeF(width, ratio.heightForWidth(width));
}

inline QSizeF sizeWithHeight(double height, const SizeRatio &ratio)
{
    return QSizeF(ratio.widthForHeight(height), height);
}
