/*
 * Checks that a thumbnail requested from a worker thread is delivered on the main thread with two
 * pixels per logical unit, and that resizing an image keeps its density and text. The first test
 * sends an image, a data file and a folder through the same steps: request from a thread, join the
 * thread, then wait for the completion. The second needs neither files nor threads, only a
 * two-pixel image.
 */
#include "app/resources/previews/QuickLookThumbnail.h"

#include "app/resources/previews/ImageResizing.h"
#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

TEST(QuickLookThumbnail, AnswersOnTheMainThreadAtTwiceTheSizeInPixels)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("photo.png"));
    QImage image(QSize(640, 480), QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    const QString other = dir.filePath(QStringLiteral("data.bin"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\0'));
    }

    struct Row
    {
        const char *name;
        QString path;
        QSize size;
        // Empty for the two icon rows, whose colours the test does not know, so only their size is
        // checked.
        std::optional<QColor> centre;
    };
    const std::vector<Row> rows {
        {"image file", picture, QSize(32, 32), QColor(Qt::darkGreen)},
        {"other file: its type's icon", other, QSize(16, 16), std::nullopt},
        {"folder", dir.path(), QSize(48, 48), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<int> calls = 0;
        std::atomic<bool> onMain = false;
        QImage delivered;
        // Callers make thumbnails from a background queue.
        QThread *worker = QThread::create([&] {
            loadQuickLookThumbnail(false, QUrl::fromLocalFile(row.path), row.path, row.size, [&](const QImage &result) {
                onMain = platform::isMainThread();
                delivered = result;
                // Counted last, so once the count is 1 the image and the thread flag are set as
                // well.
                ++calls;
            });
        });
        worker->start();
        // Blocks the main thread without running its event loop, so a completion queued there
        // cannot run before the count is checked. One called directly on the worker would already
        // have made it 1.
        worker->wait();
        delete worker;
        EXPECT_EQ(calls, 0) << "the completion runs later, on the main thread";
        ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
        EXPECT_TRUE(onMain);
        EXPECT_EQ(delivered.size(), row.size * 2);
        // A request for 32 by 32 gives 64 by 64 pixels, which at a pixel ratio of 2 is 32 by 32
        // again.
        EXPECT_EQ(delivered.deviceIndependentSize(), QSizeF(row.size));
        if (row.centre) {
            EXPECT_EQ(delivered.pixelColor(delivered.width() / 2, delivered.height() / 2), *row.centre);
        }
    }
}

TEST(ImageResizing, KeepsThePixelDensityAndTheTextAndInterpolates)
{
    // Two columns, black and white, at twice the density.
    QImage image(QSize(2, 1), QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::black);
    image.setPixelColor(1, 0, Qt::white);
    image.setDevicePixelRatio(2);
    image.setText(QStringLiteral("Template"), QStringLiteral("true"));

    const QImage larger = resizedImage(image, QSize(8, 4));
    EXPECT_EQ(larger.size(), QSize(16, 8));
    EXPECT_EQ(larger.devicePixelRatio(), 2);
    EXPECT_EQ(larger.text(QStringLiteral("Template")), QStringLiteral("true"));
    // Smooth: between the two columns the grey goes through intermediate values.
    const int middle = qGray(larger.pixel(8, 4));
    // Column 8 of 16 lies at the border between black and white. Copying the nearest pixel would
    // give 0 or 255 here, outside both bounds.
    EXPECT_GT(middle, 20);
    EXPECT_LT(middle, 235);

    EXPECT_TRUE(resizedImage(QImage(), QSize(8, 8)).isNull());
    EXPECT_TRUE(resizedImage(image, QSize(0, 8)).isNull());
}
