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
class PreviewGenerator
{
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    virtual ~PreviewGenerator() = default;

    // Whether this generator makes previews for the URL's text.
    virtual bool canGeneratePreview(const QString &urlString) const = 0;
    // Makes the image of the kind's previewURL() (read from the kind) and calls the
    // completion exactly once, on any thread, possibly before returning: with an image, or
    // with the kind's fallback image. The requester is handed on unchanged and not read.
    virtual void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, Completion completion) const = 0;
};
