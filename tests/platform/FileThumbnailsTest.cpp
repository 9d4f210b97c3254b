/*
 * Checks where the thumbnail of a file comes from and how it is drawn. The source can be the
 * freedesktop cache, the image file itself, the first lines of a text or an icon for the file's
 * type. The tests write real files and cache entries, then look at sizes and single pixels; plain
 * fill colours tell the sources apart. The function fileThumbnail falls back to the type's icon,
 * while fileContentThumbnail gives nothing when the content cannot be shown.
 */
#include "platform/FileThumbnails.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ThumbnailSource;

namespace {

QImage filled(const QSize &size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The file is closed on return, so callers can read it at once. A failed ASSERT leaves only this
// helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Stores a thumbnail in the freedesktop cache the way desktop thumbnailers do.
void cacheThumbnail(const QString &file, const char *flavour, const QImage &thumbnail, qint64 mtime)
{
    // The path depends on both the file and the flavour, so one file can have several cached
    // thumbnails side by side.
    const QString path = platform::thumbnailCachePath(file, QString::fromLatin1(flavour));
    QDir().mkpath(QFileInfo(path).path());
    QImage image = thumbnail;
    image.setText(QStringLiteral("Thumb::URI"), platform::thumbnailURI(file));
    // This time is what makes an entry valid: it has to equal the file's own modification time, in
    // whole seconds.
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    ASSERT_TRUE(image.save(path, "png"));
}

qint64 mtimeOf(const QString &file)
{
    return QFileInfo(file).lastModified().toSecsSinceEpoch();
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(FileThumbnails, SourceAndSizeForEachKindOfFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes with space.txt"));
    const QString picture = dir.filePath(QStringLiteral("wide.png"));
    const QString document = dir.filePath(QStringLiteral("report.pdf"));
    writeFile(text, "hello");
    writeFile(document, "%PDF-1.4\n");
    ASSERT_TRUE(filled(QSize(300, 150), Qt::blue).save(picture, "png"));

    // The prepare step runs right before its row is looked up, and an empty centre means that the
    // colour is not checked.
    struct Row
    {
        const char *name;
        QString file;
        std::function<void()> prepare;
        QSize pixels;
        ThumbnailSource source;
        std::optional<QColor> centre;
    };
    // Rows share files, so cache entries pile up from one row to the next. In the second row the
    // text has a red 128-pixel and a green 256-pixel thumbnail; 200 pixels are asked for, so only
    // the green one is large enough. The stale entries are 10 seconds older and 1 second newer
    // than their files: any difference makes them stale, not just an older time.
    const std::vector<Row> rows {
        {"cache hit", text, [&] { cacheThumbnail(text, "normal", filled(QSize(128, 100), Qt::red), mtimeOf(text)); },
            QSize(64, 64), ThumbnailSource::ThumbnailCache, QColor(Qt::red)},
        {"smallest flavour large enough", text,
            [&] { cacheThumbnail(text, "large", filled(QSize(256, 256), Qt::green), mtimeOf(text)); }, QSize(200, 200),
            ThumbnailSource::ThumbnailCache, QColor(Qt::green)},
        {"stale cache of an image file: the file itself", picture,
            [&] { cacheThumbnail(picture, "normal", filled(QSize(128, 64), Qt::red), mtimeOf(picture) - 10); },
            QSize(64, 64), ThumbnailSource::ImageFile, QColor(Qt::blue)},
        {"stale cache of another file: its type's icon", document,
            [&] { cacheThumbnail(document, "normal", filled(QSize(128, 128), Qt::red), mtimeOf(document) + 1); },
            QSize(64, 64), ThumbnailSource::FileTypeIcon, std::nullopt},
        {"image file", picture, [] {}, QSize(96, 48), ThumbnailSource::ImageFile, QColor(Qt::blue)},
        {"other type's icon", document, [] {}, QSize(32, 32), ThumbnailSource::FileTypeIcon, std::nullopt},
        {"folder", dir.path(), [] {}, QSize(32, 32), ThumbnailSource::FileTypeIcon, std::nullopt},
        {"missing file", dir.filePath(QStringLiteral("gone.txt")), [] {}, QSize(16, 16), ThumbnailSource::FileTypeIcon,
            std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        const platform::FileThumbnail thumbnail = platform::fileThumbnail(row.file, row.pixels, false);
        EXPECT_EQ(thumbnail.source, row.source);
        // The result has exactly the size asked for, even when the picture has another shape, such
        // as 128 x 100 shown in 64 x 64.
        EXPECT_EQ(thumbnail.image.size(), row.pixels);
        if (row.centre) {
            EXPECT_EQ(centre(thumbnail.image), *row.centre);
        }
        EXPECT_FALSE(thumbnail.image.isNull());
    }
}

TEST(FileThumbnails, PicturesKeepTheirShapeAndIconModeFramesThem)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(filled(QSize(400, 200), Qt::blue).save(picture, "png"));

    const auto plain = platform::fileContentThumbnail(picture, QSize(100, 100), false);
    ASSERT_TRUE(plain);
    // 100 x 50, centred: the bands above and below stay transparent.
    EXPECT_EQ(plain->image.pixelColor(50, 10).alpha(), 0);
    // The picture covers the rows from 25 up to 75, so 30 is inside it while 10 above was not. The
    // pixel at x 0 shows that it reaches the left edge.
    EXPECT_EQ(plain->image.pixelColor(50, 30), QColor(Qt::blue));
    EXPECT_EQ(plain->image.pixelColor(0, 50), QColor(Qt::blue));

    const auto framed = platform::fileContentThumbnail(picture, QSize(100, 100), true);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->image.size(), QSize(100, 100));
    EXPECT_EQ(framed->image.pixelColor(0, 50).alpha(), 0); // the margin around the sheet
    EXPECT_EQ(centre(framed->image), QColor(Qt::blue));
}

// Where there is room to read it (a preview window), a text file shows its first lines; in a
// list row, its type's icon.
TEST(FileThumbnails, ATextFileLargeEnoughToReadShowsItsFirstLines)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QString binary = dir.filePath(QStringLiteral("binary.txt"));
    // Also holds a line far too long for the sheet, a tab and a Windows line ending, which the
    // drawing has to cope with.
    writeFile(text, "Shopping list\n- bread\n- a very long line " + QByteArray(400, 'x') + "\n\tindented\r\n");
    writeFile(other, "Something else entirely\n\n\n\nand more\n");
    // The length is passed because the data begins with a zero byte, where a plain C string would
    // end.
    writeFile(binary, QByteArray("\x00\x01\x02binary", 9));
    const QSize preview(512, 512);

    const auto sheet = platform::fileContentThumbnail(text, preview, false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->source, ThumbnailSource::TextFile);
    EXPECT_EQ(sheet->image.size(), preview);
    // A white sheet, with dark text in its top lines and none far below them.
    const auto darkPixels = [](const QImage &image, int top, int bottom) {
        // Counts the opaque, dark pixels in the rows from top up to, but not including, bottom.
        // Transparent pixels are left out, since their colour is not visible.
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255 && c.lightness() < 128)
                    ++dark;
            }
        }
        return dark;
    };
    EXPECT_EQ(sheet->image.pixelColor(256, 500), QColor(Qt::white));
    EXPECT_GT(darkPixels(sheet->image, 30, 120), 100);
    // The 400 characters of the long line must not wrap down into this part of the sheet.
    EXPECT_EQ(darkPixels(sheet->image, 200, 480), 0);
    const auto otherSheet = platform::fileContentThumbnail(other, preview, true);
    ASSERT_TRUE(otherSheet);
    EXPECT_EQ(otherSheet->source, ThumbnailSource::TextFile);
    EXPECT_NE(otherSheet->image, sheet->image) << "the picture is of the text";

    EXPECT_FALSE(platform::fileContentThumbnail(text, QSize(64, 64), false)) << "a row is too small to read";
    EXPECT_FALSE(platform::fileContentThumbnail(binary, preview, false)) << "not text, whatever its name";
    // With no readable content, the general function still has an answer, the icon of the type.
    EXPECT_EQ(platform::fileThumbnail(binary, preview, false).source, ThumbnailSource::FileTypeIcon);
}

TEST(FileThumbnails, TypeIconComesFromTheIconTheme)
{
    // A theme of our own with one icon for PDF documents.
    QTemporaryDir themes;
    const QString theme = themes.filePath(QStringLiteral("quillary-test"));
    QDir().mkpath(theme + QStringLiteral("/48x48/mimetypes"));
    // The theme offers a single fixed size, 48, so a request for 96 cannot find a larger picture
    // in it.
    writeFile(theme + QStringLiteral("/index.theme"),
        "[Icon Theme]\nName=Quillary test\nDirectories=48x48/mimetypes\n\n"
        "[48x48/mimetypes]\nSize=48\nType=Fixed\n");
    ASSERT_TRUE(filled(QSize(48, 48), QColor(200, 30, 160))
                    .save(theme + QStringLiteral("/48x48/mimetypes/application-pdf.png")));
    // The search path is the folder that holds the theme's folder, and the theme name is that
    // folder's name.
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("quillary-test"));

    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("report.pdf"));
    writeFile(document, "%PDF-1.4\n");
    const QImage icon = platform::fileTypeIcon(document, QSize(96, 96));
    EXPECT_EQ(icon.size(), QSize(96, 96));
    EXPECT_EQ(centre(icon), QColor(200, 30, 160));
    // At its own size, centred: a 48-pixel icon is not blown up (and blurred) to 96.
    EXPECT_EQ(icon.pixelColor(20, 20).alpha(), 0);
    // A 48-pixel icon centred in 96 starts at (96 - 48) / 2 = 24, so this is its first pixel, and
    // 20 lies outside it.
    EXPECT_EQ(icon.pixelColor(24, 24), QColor(200, 30, 160));

    // A type the theme has no icon for gets the drawn sheet, at the size asked for.
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "hello");
    const QImage sheet = platform::fileTypeIcon(text, QSize(96, 96));
    EXPECT_EQ(sheet.size(), QSize(96, 96));
    // The drawn sheet must not borrow the PDF icon's colour, and the next check makes sure that
    // something was drawn at all.
    EXPECT_NE(centre(sheet), QColor(200, 30, 160));
    EXPECT_GT(centre(sheet).alpha(), 0);
}
