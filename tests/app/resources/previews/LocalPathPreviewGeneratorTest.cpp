/*
 * Checks that local files, folders and applications get a preview image of the requested size, and
 * that a placeholder comes back when there is nothing to show. generate() drives one request: it
 * passes the generator a runner backed by its own thread pool, waits for the callback, and checks
 * that the kind was neither kept nor read away from the main thread. The tests then inspect the
 * returned Answer for call count, thread and pixels. Sizes are requested in device-independent
 * units and images come back with twice as many pixels each way.
 */
#include "app/resources/previews/LocalPathPreviewGenerator.h"

#include "PreviewTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace preview_test;
using testing_support::waitUntil;

namespace {

// Shared between the test and the callback, so it stays alive for as long as either needs it. The
// counter is raised last, after the image and the thread flag are set, so whoever sees a call can
// read the other fields.
struct Answer
{
    std::atomic<int> calls = 0;
    std::optional<QImage> image;
    std::atomic<bool> onMainThread = false;
};

// Asks the generator on the main thread, as the preview controller does, with a worker of
// the test's own, and waits for the answer. What the worker runs must hold no kind: kinds are
// the main thread's, and so is letting them go.
std::shared_ptr<Answer> generate(const std::shared_ptr<FakeKind> &kind, QSizeF size, bool iconMode = false)
{
    auto answer = std::make_shared<Answer>();
    const LocalPathPreviewGenerator generator;
    QThreadPool pool;
    // The kind arrives by reference, so generate() adds no owner of its own and any rise in the
    // count comes from the generator.
    const long ownersBefore = kind.use_count();
    generator.generatePreview(nullptr, kind, iconMode, size,
        [&pool](std::function<void()> block) { platform::startOnPool(pool, std::move(block)); },
        [answer](std::optional<QImage> image) {
            answer->image = std::move(image);
            answer->onMainThread = platform::isMainThread();
            ++answer->calls;
        });
    EXPECT_EQ(kind.use_count(), ownersBefore) << "the work took no reference to the kind";
    EXPECT_TRUE(waitUntil([&] { return answer->calls > 0; }));
    // The pool must be idle before the read counter is checked, or a late read by the worker could
    // be missed.
    pool.waitForDone();
    EXPECT_EQ(kind->offMainReads, 0);
    return answer;
}

std::shared_ptr<FakeKind> localKind(const QString &path)
{
    return std::make_shared<FakeKind>(QUrl::fromLocalFile(path));
}

} // namespace

TEST(LocalPathPreviewGenerator, TakesEveryURLWithAFileURLInIt)
{
    // The match is a case-sensitive search for the scheme anywhere in the text: a file URL inside
    // a query counts, one in capitals does not.
    const LocalPathPreviewGenerator generator;
    EXPECT_TRUE(generator.canGeneratePreview(QStringLiteral("file:///home/someone/notes.txt")));
    EXPECT_TRUE(generator.canGeneratePreview(QStringLiteral("myapp://open?f=file:///home/someone/notes.txt")));
    EXPECT_FALSE(generator.canGeneratePreview(QStringLiteral("FILE:///home/someone/notes.txt")));
    EXPECT_FALSE(generator.canGeneratePreview(QStringLiteral("https://www.example.org/")));
}

TEST(LocalPathPreviewGenerator, ThumbnailsOfExistingItemsAtTwiceTheSizeInPixels)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(solidImage(Qt::darkGreen, QSize(300, 200)).save(photo));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }

    struct Row
    {
        const char *name;
        QString path;
        QSizeF size;
    };
    for (const Row &row : {Row {"image", photo, QSizeF(20, 30)}, Row {"text file: its type's icon", text, QSizeF(32, 32)},
             Row {"folder", dir.path(), QSizeF(16, 16)}}) {
        SCOPED_TRACE(row.name);
        auto answer = generate(localKind(row.path), row.size);
        EXPECT_EQ(answer->calls, 1);
        EXPECT_TRUE(answer->onMainThread);
        ASSERT_TRUE(answer->image);
        EXPECT_FALSE(isPreviewPlaceholderImage(*answer->image));
        EXPECT_EQ(answer->image->deviceIndependentSize(), row.size);
        // The 20 by 30 request must give 40 by 60 pixels.
        EXPECT_EQ(answer->image->size(), (row.size * 2).toSize());
    }

    // The photo itself, fitted: its colour in the middle; in icon mode it lies on a sheet.
    auto plain = generate(localKind(photo), QSizeF(32, 32), false);
    auto framed = generate(localKind(photo), QSizeF(32, 32), true);
    // A 32 by 32 request gives 64 by 64 pixels, so this is the centre. A 300 by 200 photo fitted
    // to that width is about 43 pixels high and still covers it.
    const QPoint middle(32, 32);
    EXPECT_EQ(plain->image->pixelColor(middle), QColor(Qt::darkGreen));
    EXPECT_NE(*plain->image, *framed->image);
}

TEST(LocalPathPreviewGenerator, ThePlaceholderWhenThereIsNoItemToShow)
{
    QTemporaryDir dir;
    // The folder is created and then removed, so its path was valid once and now leads nowhere.
    const QString deleted = dir.filePath(QStringLiteral("deleted folder"));
    ASSERT_TRUE(QDir().mkpath(deleted));
    ASSERT_TRUE(QDir(deleted).removeRecursively());
    const QString existing = dir.filePath(QStringLiteral("here.txt"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The file itself exists, so only the cleared flag can account for the placeholder.
    auto withoutResource = localKind(existing);
    withoutResource->resource = false;
    struct Row
    {
        const char *name;
        std::shared_ptr<FakeKind> kind;
    };
    for (const Row &row : {
             Row {"deleted folder", localKind(deleted)},
             Row {"no resource, though the item exists", withoutResource},
             Row {"no preview URL", std::make_shared<FakeKind>(std::nullopt)},
             Row {"file URL only inside another URL", std::make_shared<FakeKind>(QUrl(
                                                          QStringLiteral("myapp://open?f=file://") + existing))},
         }) {
        SCOPED_TRACE(row.name);
        auto answer = generate(row.kind, QSizeF(32, 32));
        EXPECT_EQ(answer->calls, 1);
        // A missing item still answers with an image, the placeholder, and not with an empty
        // optional.
        ASSERT_TRUE(answer->image);
        EXPECT_TRUE(isPreviewPlaceholderImage(*answer->image));
    }
}

TEST(LocalPathPreviewGenerator, AnApplicationIsShownByItsOwnIcon)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(solidImage(Qt::red, QSize(64, 64)).save(icon));
    const QString entry = dir.filePath(QStringLiteral("editor.desktop"));
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true\nIcon=" + icon.toUtf8() + "\n");
    }
    auto answer = generate(localKind(entry), QSizeF(24, 24));
    ASSERT_TRUE(answer->image);
    EXPECT_EQ(answer->image->deviceIndependentSize(), QSizeF(24, 24));
    // The 24 by 24 request gives 48 by 48 pixels, so this is the centre, where the solid red icon
    // must show.
    EXPECT_EQ(answer->image->pixelColor(24, 24), QColor(Qt::red)) << "the application's icon, not a file's";
}
