#pragma once

#include "app/resources/previews/PreviewGenerator.h"

// The previews of local items: files, folders and application bundles, for every kind whose
// preview URL names one. It answers with the item's content thumbnail, or the icon of its
// type; an application (a desktop entry or a bundle) with its own icon; and the placeholder
// when the resource has no item or the item is gone.
//
// It reads the kind on the main thread, reads the item (the thumbnail cache, or the file itself
// when it is an image) on the worker, and draws icons back on the main thread, where the
// completion runs (on the worker only for the placeholder of a missing item). Stateless.
class LocalPathPreviewGenerator final : public PreviewGenerator
{
public:
    // Any text with "file://" in it, not only at its start.
    bool canGeneratePreview(const QString &urlString) const override;
    // The image has the requested size in points, with twice as many pixels, so that it stays
    // sharp on a high-density screen. Never none.
    void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, const Worker &worker, Completion completion) const override;
};
