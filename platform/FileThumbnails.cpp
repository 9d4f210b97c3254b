/*
 * Makes a picture of a local file by trying sources in order: a fresh cached thumbnail that is
 * large enough, the image file itself, the first lines of a text, a smaller cached thumbnail, and
 * last the icon of the type. fileContentThumbnail holds that order up to the smaller thumbnail,
 * and fileThumbnail adds the icon. Cached and decoded pictures pass through present, which picks
 * the framed or the plain layout; a text sheet is already a full canvas. The cache is only read
 * here, and no state is kept between calls.
 */
#include "platform/FileThumbnails.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStringDecoder>

#include <array>

#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

namespace platform {

namespace {

// One size class of the cache: its folder name under thumbnails, and the longest side in pixels
// its pictures are made for.
struct Flavour
{
    const char *name;
    int size;
};
// The freedesktop thumbnail specification's flavours, smallest first.
constexpr std::array<Flavour, 4> flavours {{{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

QImage emptyCanvas(const QSize &pixelSize)
{
    QImage canvas(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill the uncovered parts of the canvas
    // would show garbage.
    canvas.fill(Qt::transparent);
    return canvas;
}

// The picture fitted into the canvas, centred, never stretched out of shape.
QImage fitted(const QImage &picture, const QSize &pixelSize, bool enlarge)
{
    QImage canvas = emptyCanvas(pixelSize);
    // A picture that is null still gives a transparent canvas of the size asked for.
    if (picture.isNull() || pixelSize.isEmpty())
        return canvas;
    QSize size = picture.size();
    // Shrinks whenever one side is too long, but grows only when enlarge is set. A 400x100 picture
    // on a 128x128 canvas becomes 128x32 and is drawn at (0, 48).
    if (enlarge || size.width() > pixelSize.width() || size.height() > pixelSize.height())
        size = size.scaled(pixelSize, Qt::KeepAspectRatio);
    // A long, thin picture can round down to nothing: 4000x10 scaled into 128x128 gives 128x0,
    // which becomes 128x1.
    size = size.expandedTo(QSize(1, 1));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(QPoint((pixelSize.width() - size.width()) / 2, (pixelSize.height() - size.height()) / 2), size);
    painter.drawImage(target, picture);
    return canvas;
}

// Icon mode: the picture on a white sheet with a thin edge and a soft shadow, as file
// managers show document previews among icons.
QImage framed(const QImage &picture, const QSize &pixelSize)
{
    QImage canvas = emptyCanvas(pixelSize);
    const int side = std::min(pixelSize.width(), pixelSize.height());
    // Margin and border grow with the shorter side but never vanish. On a 256x256 canvas the
    // margin is 16 and the border 4, which leaves 216x216 for the picture; a 400x200 picture
    // becomes 216x108 on a 224x116 sheet at (16, 70).
    const int margin = std::max(1, side / 16);
    const int border = std::max(1, side / 64);
    const QSize inner = QSize(pixelSize.width() - 2 * margin - 2 * border, pixelSize.height() - 2 * margin - 2 * border)
                            .expandedTo(QSize(1, 1));
    const QSize pictureSize = picture.size().scaled(inner, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QRect sheet(QPoint((pixelSize.width() - pictureSize.width()) / 2 - border,
                          (pixelSize.height() - pictureSize.height()) / 2 - border),
        pictureSize + QSize(2 * border, 2 * border));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shadow is the sheet's own shape moved down by half the margin, so it stays on the canvas
    // at ordinary sizes. It has to be painted first: the sheet then covers all of it but the strip
    // below.
    painter.fillRect(sheet.translated(0, std::max(1, margin / 2)), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0));
    // drawRect with a one-pixel pen reaches one pixel further right and down than its rectangle,
    // so the rectangle is made smaller to keep the edge on the sheet.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.drawImage(QRect(sheet.topLeft() + QPoint(border, border), pictureSize), picture);
    return canvas;
}

// The enlarge flag counts for the plain layout alone; framed scales the picture to its sheet in
// either direction.
QImage present(const QImage &picture, const QSize &pixelSize, bool iconMode, bool enlarge)
{
    return iconMode ? framed(picture, pixelSize) : fitted(picture, pixelSize, enlarge);
}

// The text chunks of a PNG file before its pixels, where thumbnailers put them. (QImageReader
// cannot give these: it splits its text at the first colon, and these keys hold two.)
QHash<QByteArray, QString> pngTextBeforePixels(QFile &file)
{
    QHash<QByteArray, QString> text;
    if (file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return text;
    // The limit on chunks bounds the work on a file that has very many small ones before its
    // pixels.
    for (int chunks = 0; chunks < 64; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            break;
        // The length is stored with its highest byte first: 00 00 01 2C is 300. The uchar casts
        // keep bytes above 0x7F from being widened as negative numbers.
        const quint32 length = (quint32(uchar(header[0])) << 24) | (quint32(uchar(header[1])) << 16)
            | (quint32(uchar(header[2])) << 8) | quint32(uchar(header[3]));
        const QByteArray type = header.mid(4, 4);
        // Tested before the data is read, so the length in the file can never ask for more than 64
        // KiB. A longer chunk ends the search, and the texts found so far are kept.
        if (type == "IDAT" || type == "IEND" || length > 64 * 1024)
            break;
        const QByteArray data = file.read(length);
        // Skipped without being verified, so that the next round starts at a chunk header.
        file.read(4); // the checksum
        if (data.size() != qsizetype(length))
            break;
        const qsizetype nul = data.indexOf('\0');
        // No separator, or an empty key: this is not a usable text chunk, but later ones may be.
        if (nul <= 0)
            continue;
        const QByteArray key = data.left(nul);
        if (type == "tEXt") {
            text.insert(key, QString::fromLatin1(data.mid(nul + 1)));
        } else if (type == "iTXt" && nul + 2 < data.size() && data[nul + 1] == 0) {
            // keyword, compression flag (0: none), method, language tag, translated keyword, text
            const qsizetype language = data.indexOf('\0', nul + 3);
            // The text starts after the terminators of the language tag and of the translated
            // keyword; if either is missing, the chunk is ignored. With both empty and a
            // three-letter key, nul is 3, the flag and method are bytes 4 and 5, language is 6,
            // translated is 7 and the text begins at 8.
            const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
            if (translated >= 0)
                text.insert(key, QString::fromUtf8(data.mid(translated + 1)));
        }
    }
    return text;
}

// Answers the cached picture only if its stored modification time equals the file's. A stored URI
// must match as well, but a thumbnail without one is accepted. A missing, stale or undecodable
// thumbnail is answered alike, with nothing, so the caller simply tries its next source.
std::optional<QImage> freshCachedThumbnail(const QString &cachePath, const QString &uri, qint64 mtime)
{
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The text comes before the pixels: a stale thumbnail is never decoded.
    const QHash<QByteArray, QString> text = pngTextBeforePixels(file);
    const QString storedMTime = text.value("Thumb::MTime");
    const QString storedURI = text.value("Thumb::URI");
    // Looking for the text moved the file position, and the image reader has to start at the
    // signature.
    file.seek(0);
    QImageReader reader(&file, "png");
    bool ok = false;
    // toLongLong gives 0 for a missing or malformed time; the test of ok keeps that from matching
    // a file whose time really is 0.
    if (storedMTime.toLongLong(&ok) != mtime || !ok)
        return std::nullopt;
    if (!storedURI.isEmpty() && storedURI != uri)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> imageFilePicture(const QString &path, const QSize &pixelSize)
{
    QImageReader reader(path);
    // The bytes decide the format, so an image with a wrong suffix is still read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    // size() is the stored size, before the orientation is applied. The Rotate90 bit is also set
    // for 270 degrees and the mirrored quarter turns, so one test finds every case where width and
    // height swap.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    // Decode at the size shown where the format allows it (JPEG decodes scaled far faster).
    if (size.isValid() && (size.width() > pixelSize.width() || size.height() > pixelSize.height())) {
        // Scaled as seen, then turned back, because the reader scales before it rotates. A photo
        // stored as 4000x3000 with a quarter turn is seen as 3000x4000, fits 256x256 as 192x256,
        // and is asked for as 256x192.
        QSize scaled = size.scaled(pixelSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The first lines of a text file on a white sheet (upright, as paper is), in the fixed-pitch
// font; none for a file that does not read as text. Reads no more than the sheet can show.
std::optional<QImage> textSheet(const QString &path, const QSize &pixelSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(16 * 1024);
    // A NUL byte is no text, whatever the name says.
    if (head.contains('\0'))
        return std::nullopt;
    // The decoder keeps state, so a character cut in two by the read limit is held back instead of
    // being drawn as a replacement sign.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(head);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Done before the loop below, which drops control characters and would otherwise close up
    // tabbed columns.
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));

    const int side = std::min(pixelSize.width(), pixelSize.height());
    // All measures follow from the shorter side. For 256 the sheet is 197x256, the font 8 pixels
    // high and the margin 18.
    const QSize sheetSize(side * 17 / 22, side);
    QImage canvas = emptyCanvas(pixelSize);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect sheet(QPoint((pixelSize.width() - sheetSize.width()) / 2, (pixelSize.height() - sheetSize.height()) / 2),
        sheetSize);
    painter.fillRect(sheet, QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0));
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(6, side / 32));
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    const QFontMetrics metrics(font);
    const int margin = side / 14;
    const QRect area = sheet.adjusted(margin, margin, -margin, -margin);
    // drawText takes the baseline, not the top of the line, so the first one lies an ascent below
    // the area's top.
    int baseline = area.top() + metrics.ascent();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Stops before a line whose descenders would leave the area, so no line is cut through.
        if (baseline + metrics.descent() > area.bottom())
            break;
        // Control characters would draw as boxes: they are left out.
        QString shown;
        for (const QChar c : line) {
            if (!c.isNonCharacter() && c.category() != QChar::Other_Control)
                shown.append(c);
        }
        // Long lines are shortened with an ellipsis, not wrapped: each line of the file takes one
        // line of the sheet.
        painter.drawText(area.left(), baseline, metrics.elidedText(shown, Qt::ElideRight, area.width()));
        baseline += metrics.lineSpacing();
    }
    painter.end();
    return canvas;
}

// The last resort when the icon theme has no usable icon: a folder with a tab, or a sheet with its
// upper right corner cut off. Below four pixels a side the canvas stays transparent.
QImage drawnSheet(const QSize &pixelSize, bool folder)
{
    QImage canvas = emptyCanvas(pixelSize);
    const qreal side = std::min(pixelSize.width(), pixelSize.height());
    if (side < 4)
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the corner of a centred square, so the paths below can count from 0 to
    // side.
    painter.translate((pixelSize.width() - side) / 2.0, (pixelSize.height() - side) / 2.0);
    // The shapes are laid out in eighths of the side. For 64 pixels m is 8, and the folder reaches
    // from 8 to 56 across and from 16 to 52 down.
    const qreal m = side / 8;
    painter.setPen(QPen(QColor(90, 90, 90), std::max<qreal>(1, side / 64)));
    if (folder) {
        painter.setBrush(QColor(120, 160, 210));
        QPainterPath path;
        path.moveTo(m, 2 * m);
        path.lineTo(3 * m, 2 * m);
        path.lineTo(3.6 * m, 2.6 * m);
        path.lineTo(side - m, 2.6 * m);
        path.lineTo(side - m, side - 1.5 * m);
        path.lineTo(m, side - 1.5 * m);
        path.closeSubpath();
        painter.drawPath(path);
    } else {
        painter.setBrush(QColor(250, 250, 250));
        const qreal fold = side / 5;
        QPainterPath path;
        path.moveTo(1.5 * m, m);
        path.lineTo(side - 1.5 * m - fold, m);
        path.lineTo(side - 1.5 * m, m + fold);
        path.lineTo(side - 1.5 * m, side - m);
        path.lineTo(1.5 * m, side - m);
        path.closeSubpath();
        painter.drawPath(path);
    }
    return canvas;
}

} // namespace

// The path is made absolute because g_filename_to_uri accepts no other. Links are not resolved, so
// a link has a key of its own, apart from its target's.
QString thumbnailURI(const QString &filePath)
{
    // GIO's form of the URI, byte for byte: the cache is keyed by the MD5 of exactly this text,
    // as every other thumbnailer of the desktop writes it.
    const QByteArray native = QFile::encodeName(QFileInfo(filePath).absoluteFilePath());
    gchar *uri = g_filename_to_uri(native.constData(), nullptr, nullptr);
    if (!uri)
        return {};
    // The string from GLib belongs to the caller: it is copied here and then freed with g_free.
    const QString result = QString::fromUtf8(uri);
    g_free(uri);
    return result;
}

// Only works out the path; whether a thumbnail is there shows when it is opened.
QString thumbnailCachePath(const QString &filePath, const QString &flavour)
{
    const QString uri = thumbnailURI(filePath);
    const QByteArray md5 = QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/")
        + flavour + QLatin1Char('/') + QString::fromLatin1(md5) + QStringLiteral(".png");
}

std::optional<FileThumbnail> fileContentThumbnail(const QString &path, const QSize &pixelSize, bool iconMode)
{
    const QFileInfo info(path);
    if (pixelSize.isEmpty() || !info.isFile())
        return std::nullopt;
    // The longer side decides the flavour. For 300x200 that is 300, so "x-large" (512) is the
    // first that is large enough.
    const int needed = std::max(pixelSize.width(), pixelSize.height());
    const QString uri = thumbnailURI(path);
    // Whole seconds, the unit in which Thumb::MTime is stored.
    const qint64 mtime = info.lastModified().toSecsSinceEpoch();
    const bool isImage = QMimeDatabase().mimeTypeForFile(info).name().startsWith(QLatin1String("image/"));

    // The smallest cached flavour that is large enough; failing that, an image file is read
    // itself (sharper), and any other file takes the largest thumbnail there is.
    std::optional<QImage> smaller;
    for (const Flavour &flavour : flavours) {
        std::optional<QImage> cached
            = freshCachedThumbnail(thumbnailCachePath(path, QString::fromLatin1(flavour.name)), uri, mtime);
        if (!cached)
            continue;
        if (flavour.size >= needed)
            return FileThumbnail {present(*cached, pixelSize, iconMode, true), ThumbnailSource::ThumbnailCache};
        // The flavours are walked in ascending order, so each hit replaces a smaller one and the
        // largest remains for the end of the function.
        smaller = std::move(cached);
    }
    if (isImage) {
        // Cached pictures are enlarged to fill the canvas, but the file's own picture is not: in
        // the plain layout a 16x16 image stays 16x16.
        if (std::optional<QImage> picture = imageFilePicture(path, pixelSize))
            return FileThumbnail {present(*picture, pixelSize, iconMode, false), ThumbnailSource::ImageFile};
    }
    // Text large enough to read is drawn here, sharper than a small cached thumbnail enlarged.
    // (It is a sheet of paper already, in icon mode too.)
    if (std::min(pixelSize.width(), pixelSize.height()) >= textPreviewMinimumSide
        && QMimeDatabase().mimeTypeForFile(info).inherits(QStringLiteral("text/plain"))) {
        // Bytes that turn out not to be text give no sheet, and the smaller thumbnail below still
        // gets its turn.
        if (std::optional<QImage> sheet = textSheet(path, pixelSize))
            return FileThumbnail {*sheet, ThumbnailSource::TextFile};
    }
    if (smaller)
        return FileThumbnail {present(*smaller, pixelSize, iconMode, true), ThumbnailSource::ThumbnailCache};
    return std::nullopt;
}

QImage fileTypeIcon(const QString &path, const QSize &pixelSize)
{
    if (pixelSize.isEmpty())
        return {};
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // Names run from the most specific to the most general: the type's own icons, those of its
    // ancestors, then fixed names. The first one the theme can draw wins, so the order matters.
    QStringList names {type.iconName(), type.genericIconName()};
    for (const QString &parent : type.allAncestors()) {
        const QMimeType ancestor = QMimeDatabase().mimeTypeForName(parent);
        names << ancestor.iconName() << ancestor.genericIconName();
    }
    names << (info.isDir() ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
    names << (info.isDir() ? QStringLiteral("inode-directory") : QStringLiteral("unknown"));
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name))
            continue;
        // The ratio of 1.0 asks for plain pixels whatever the screen's scale. The theme may still
        // answer with a smaller pixmap, which fitted centres without enlarging.
        const QPixmap pixmap = QIcon::fromTheme(name).pixmap(pixelSize, 1.0);
        if (!pixmap.isNull())
            return fitted(pixmap.toImage(), pixelSize, false);
    }
    return drawnSheet(pixelSize, info.isDir());
}

FileThumbnail fileThumbnail(const QString &path, const QSize &pixelSize, bool iconMode)
{
    if (std::optional<FileThumbnail> content = fileContentThumbnail(path, pixelSize, iconMode))
        return std::move(*content);
    // Icon mode has no effect here: a type icon is never framed.
    return FileThumbnail {fileTypeIcon(path, pixelSize), ThumbnailSource::FileTypeIcon};
}

} // namespace platform
