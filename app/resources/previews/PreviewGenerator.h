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
// The controller calls generatePreview() on the main thread, where the kinds live. A generator
// reads there what it needs from the kind, hands its slow work (reading files, decoding
// images) with copies of those values to the worker it is given, and takes the result back
// with a queued call (platform::dispatchMain). Work on the worker never waits for the main
// thread and never holds the kind: the controller waits for its workers when it closes, at
// quit, while the main thread is no longer running its loop.
class PreviewGenerator
{
public:
    using Completion = std::function<void(std::optional<QImage>)>;
    // Runs a block on one of the preview controller's worker threads, later.
    using Worker = std::function<void(std::function<void()>)>;

    virtual ~PreviewGenerator() = default;

    // Whether this generator makes previews for the URL's text.
    virtual bool canGeneratePreview(const QString &urlString) const = 0;
    // Makes the image of the kind's previewURL() (read from the kind, on the main thread) and
    // calls the completion exactly once, on any thread, possibly before returning: with an
    // image (the kind's fallback image where there is nothing better), or with none when there
    // is none to give. The requester is handed on unchanged and not read.
    virtual void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, const Worker &worker, Completion completion) const = 0;
};

// The one image that stands for a resource with no preview: a dashed square outline of 16
// points, a template image. It is made once and every caller gets the same image, so that a
// view can tell it from a real preview with isPreviewPlaceholderImage().
const QImage &previewPlaceholderImage();

// Whether the image is previewPlaceholderImage() itself (not merely one that looks the same).
bool isPreviewPlaceholderImage(const QImage &image);
