#pragma once

#include "app/resources/previews/PreviewGenerator.h"

// The preview generator of preview URLs that are neither local items nor web addresses: the
// icon of the application that opens the kind's URL, else the kind's fallback image. All of it
// happens on the main thread (icons are drawn there); no worker is needed.
class CustomURLPreviewGenerator final : public PreviewGenerator
{
public:
    // True when the text contains none of "file://", "http://" and "https://" anywhere.
    bool canGeneratePreview(const QString &urlString) const override;
    void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, const Worker &worker, Completion completion) const override;
};
