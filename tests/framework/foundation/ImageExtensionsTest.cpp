/*
 * Checks tinting, resizing, thumbnailing and PNG writing on small images that are painted in
 * memory. Flat or half-transparent pictures come from two helpers, so single pixels and sizes show
 * what an operation did. The PNG test is the one that touches the disk, inside a temporary folder
 * that goes away with its QTemporaryDir.
 */
#include "framework/foundation/ImageExtensions.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A red image with a transparent left half.
QImage halfRed(int width, int height)
{
    // A new QImage holds uninitialised memory, so the fill has to come before the painting. The
    // right half takes the spare column of an odd width: 10 gives red columns 5 to 9, 5 gives 2 to
    // 4.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is returned.
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, Qt::red);
    return image;
}

QImage solid(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

TEST(ImageExtensions, TintingPaintsTheOpaquePartsOfTemplatesOnly)
{
    QImage shape = halfRed(10, 4);
    EXPECT_EQ(imageWithTintColor(shape, Qt::blue), shape) << "not a template: unchanged";

    setTemplateImage(shape, true);
    const QImage tinted = imageWithTintColor(shape, Qt::blue);
    EXPECT_FALSE(isTemplateImage(tinted));
    EXPECT_TRUE(isTemplateImage(shape)) << "the original stays a template";
    EXPECT_EQ(tinted.size(), shape.size());
    EXPECT_EQ(tinted.pixelColor(8, 2), QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(1, 2).alpha(), 0);
}

TEST(ImageExtensions, ResizingKeepsTheAspectRatio)
{
    const QImage image = solid(100, 50, Qt::green);
    const QImage half = resized(image, 40);
    // The height follows from the width: 50 * 40 / 100 = 20.
    EXPECT_EQ(half.size(), QSize(40, 20));
    EXPECT_EQ(half.pixelColor(20, 10), QColor(Qt::green));

    EXPECT_EQ(resized(image, 0), image) << "no width: the image itself";
    EXPECT_EQ(resized(image, 0.4).size(), image.size()) << "rounds to no height";

    QImage retina = solid(200, 100, Qt::green);
    // At ratio 2 the 200x100 pixels count as 100x50, and the requested width of 50 is in those
    // units, hence the height of 25.
    retina.setDevicePixelRatio(2);
    const QImage scaled = resized(retina, 50);
    EXPECT_EQ(scaled.deviceIndependentSize(), QSizeF(50, 25));
    EXPECT_EQ(scaled.devicePixelRatio(), 2);
}

TEST(ImageExtensions, ThumbnailsHaveTheWidthAndCentreTheImageWithoutEnlargingIt)
{
    struct Case
    {
        QSizeF requested;
        QSize result;
        int drawnLeft, drawnWidth;
    };
    // For 50x10 the height decides: 10 / 50 shrinks the image to 20x10, which starts at (50 - 20)
    // / 2 = 15. For 200x200 the width is kept, but the height falls to the image's own 50.
    const std::vector<Case> cases {
        {QSizeF(200, 200), QSize(200, 50), 50, 100}, // never enlarged
        {QSizeF(50, 10), QSize(50, 10), 15, 20}, // height-bound
        {QSizeF(50, 100), QSize(50, 25), 0, 50}, // width-bound
        {QSizeF(100, 50), QSize(100, 50), 0, 100}, // its own size
    };
    const QImage image = solid(100, 50, Qt::red);
    for (const Case &c : cases) {
        const QImage thumbnail = thumbnailWithConstantWidth(image, c.requested);
        ASSERT_EQ(thumbnail.size(), c.result) << c.requested.width() << "x" << c.requested.height();
        const int y = thumbnail.height() / 2;
        int left = -1, right = -1;
        for (int x = 0; x < thumbnail.width(); ++x) {
            // Counting alpha above 128 as drawn leaves out faint edge pixels that smooth scaling
            // may produce.
            if (thumbnail.pixelColor(x, y).alpha() > 128) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        EXPECT_EQ(left, c.drawnLeft) << c.requested.width() << "x" << c.requested.height();
        EXPECT_EQ(right - left + 1, c.drawnWidth) << c.requested.width() << "x" << c.requested.height();
    }
}

TEST(ImageExtensions, WritesPngFilesAndReportsFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    EXPECT_TRUE(writeAsPNG(halfRed(8, 8), path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.read().pixelColor(6, 2), QColor(Qt::red));

    // The subfolder was never created, so the file cannot be opened for writing.
    EXPECT_FALSE(writeAsPNG(halfRed(8, 8), dir.filePath(QStringLiteral("missing/icon.png"))));
    EXPECT_FALSE(writeAsPNG(QImage(), dir.filePath(QStringLiteral("empty.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.png"))));
}
