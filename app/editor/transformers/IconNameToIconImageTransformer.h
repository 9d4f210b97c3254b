#pragma once

#include "framework/foundation/ValueTransformer.h"

#include <QColor>
#include <QImage>

// A workspace's icon name -> the image that stands for the workspace in the lists and the
// status item's menu. A text naming an icon of the catalogue whose image reads gives that
// image (light or dark by the appearance setting); anything else (no text, an unknown name,
// an unreadable file) gives the default workspace image tinted with workspaceIconColor().
// The answer is always a QImage marked as a template, so that the controls showing it tint
// it themselves. No reverse transformation.
class IconNameToIconImageTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;

    QImage image(const QVariant &value) const;
    // The colour of the default workspace image.
    static QColor workspaceIconColor();
};
