#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace platform {

// Pictures of local files: what stands in for the original platform's Quick Look thumbnails
// and workspace icons. Every image answered is exactly the pixel size asked for; the picture
// keeps its aspect ratio and is centred on a transparent canvas, never enlarged beyond the size
// it has (an icon the theme has only small is shown small, not blurred).
enum class ThumbnailSource {
    ThumbnailCache, // a fresh thumbnail of the freedesktop thumbnail cache
    ImageFile, // the file itself, read as an image
    TextFile, // the first lines of a text file, drawn on a sheet of paper
    FileTypeIcon, // the icon of the file's content type
};

struct FileThumbnail
{
    QImage image;
    ThumbnailSource source;
};

// A picture of the file's content, made on the calling thread (any thread): a thumbnail of
// the freedesktop cache ($XDG_CACHE_HOME/thumbnails/<flavour>/<md5 of the file URI>.png) whose
// Thumb::MTime matches the file, preferring the smallest flavour that is large enough, else
// the file itself when it is an image, or its first lines when it is text and the size is large
// enough to read them (textPreviewMinimumSide pixels each way, as a preview window is; list rows
// are smaller). None for a folder, a missing file, or a file of another type without a cached
// thumbnail. In icon mode the picture is framed like a sheet of paper.
std::optional<FileThumbnail> fileContentThumbnail(const QString &path, const QSize &pixelSize, bool iconMode);
inline constexpr int textPreviewMinimumSide = 256;

// The icon of the file's content type from the icon theme (a folder's for folders), or a
// plain sheet drawn here when the theme has none. Uses QIcon: call it on the GUI thread.
QImage fileTypeIcon(const QString &path, const QSize &pixelSize);

// The content thumbnail, else the type's icon. Uses QIcon: call it on the GUI thread.
FileThumbnail fileThumbnail(const QString &path, const QSize &pixelSize, bool iconMode);

// Where the freedesktop cache keeps the thumbnail of a file in one flavour ("normal",
// "large", "x-large", "xx-large"), and the URI it is keyed by.
QString thumbnailCachePath(const QString &filePath, const QString &flavour);
QString thumbnailURI(const QString &filePath);

} // namespace platform
