/*
 * Adapts PageImages::detailsAndStartImage to the value transformer interface. Both classes pass
 * the value on untouched and differ in the appearance they ask for; the Boolean test and the image
 * cache are in PageImages.
 */
#include "app/search/page/DetailsAndStartTransformers.h"

#include "app/search/page/PageImages.h"

#include <QImage>

QMetaType WorkspaceDarkDetailsAndStartTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QImage>();
}

QVariant WorkspaceDarkDetailsAndStartTransformer::transformedValue(const QVariant &value) const
{
    return PageImages::detailsAndStartImage(value, PageImages::Appearance::dark);
}

QMetaType WorkspaceLightDetailsAndStartTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QImage>();
}

QVariant WorkspaceLightDetailsAndStartTransformer::transformedValue(const QVariant &value) const
{
    return PageImages::detailsAndStartImage(value, PageImages::Appearance::light);
}

// The registered names are plain strings, so renaming a class does not rename its registration;
// change both together.
void registerDetailsAndStartTransformers()
{
    ValueTransformer::setValueTransformer(
        std::make_shared<WorkspaceDarkDetailsAndStartTransformer>(), QStringLiteral("WorkspaceDarkDetailsAndStartTransformer"));
    ValueTransformer::setValueTransformer(std::make_shared<WorkspaceLightDetailsAndStartTransformer>(),
        QStringLiteral("WorkspaceLightDetailsAndStartTransformer"));
}
