#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ActionTypeWithPreview;
class QObject;

// Makes the images that stand for resources, for one family of preview URLs (local items,
// web addresses, other URL schemes). The preview controller asks its generators in a fixed
// order which one takes a kind's previewURL() and runs the first that does.
//
// The controller calls generatePreview() on one of its worker threads. Kind objects are
// main-thread objects (only loadFallbackImage() may be called elsewhere), so a generator reads
// the kind on the main thread; it may do its slow work on the worker thread it was called on.
class PreviewGenerator
{
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    virtual ~PreviewGenerator() = default;

    // Whether this generator makes previews for the URL's text.
    virtual bool canGeneratePreview(const QString &urlString) const = 0;
    // Makes the image of the kind's previewURL() (read from the kind) and calls the
    // completion exactly once, on any thread, possibly before returning: with an image (the
    // kind's fallback image where there is nothing better), or with none when there is none to
    // give. The requester is handed on unchanged and not read.
    virtual void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, Completion completion) const = 0;
};

// The one image that stands for a resource with no preview: a dashed square outline of 16
// points, a template image. It is made once and every caller gets the same image, so that a
// view can tell it from a real preview with isPreviewPlaceholderImage().
const QImage &previewPlaceholderImage();

// Whether the image is previewPlaceholderImage() itself (not merely one that looks the same).
bool isPreviewPlaceholderImage(const QImage &image);
