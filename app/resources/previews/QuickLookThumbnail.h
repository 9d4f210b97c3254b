#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

// A picture of a local file for lists and panes: its content thumbnail (from the desktop's
// thumbnail cache, or the image file itself), made on the calling thread, or else the icon of
// its type, made on the main thread. The completion runs once, asynchronously, on the main
// thread, with an image whose device-independent size is the given size (points), drawn at
// twice that in pixels for high-density screens. Call it from a background queue.
//
// In icon mode a content thumbnail is framed like a sheet of paper, as file managers show
// documents among icons.
void loadQuickLookThumbnail(bool iconMode, const QUrl &url, const QString &path, const QSize &size,
    std::function<void(const QImage &)> completion);

// The pixel scale of thumbnails.
constexpr int thumbnailScale = 2;
