/*
 * Resolves an icon name to a picture in two steps: the catalogue's file if it loads, else the
 * tinted default.
 */
#include "app/editor/transformers/IconNameToIconImageTransformer.h"

#include "app/model/WorkspaceIconStore.h"
#include "framework/foundation/ImageExtensions.h"

QColor IconNameToIconImageTransformer::workspaceIconColor()
{
    return QColor(0x5b, 0x6b, 0x7f);
}

QImage IconNameToIconImageTransformer::image(const QVariant &value) const
{
    QImage image;
    if (value.typeId() == QMetaType::QString) {
        if (const std::optional<QString> path = WorkspaceIconStore::shared().iconPath(value.toString()))
            image = QImage(*path);
    }
    // One test covers a value that is no text, an unknown name and a file that does not load,
    // since each leaves the image null.
    if (image.isNull()) {
        QImage fallback(WorkspaceIconStore::resourcePath(QStringLiteral("workspace.png")));
        setTemplateImage(fallback, true);
        image = imageWithTintColor(fallback, workspaceIconColor());
    }
    // Both paths meet here, so a catalogue icon is marked too.
    setTemplateImage(image, true);
    return image;
}

QVariant IconNameToIconImageTransformer::transformedValue(const QVariant &value) const
{
    return image(value);
}
