#pragma once

#include "framework/foundation/ValueTransformer.h"

// A Boolean to the image a workspace row shows: true gives the start image, anything else
// (false, none, a value that is no Boolean) the details arrow. One transformer for a dark
// and one for a light appearance; both give QImage values.
class WorkspaceDarkDetailsAndStartTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

// The light appearance's images. It says it goes back but has no way back of its own: the
// reverse is the forward transformation, as for every transformer without one.
class WorkspaceLightDetailsAndStartTransformer : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    QVariant transformedValue(const QVariant &value) const override;
};

// Registers one of each under its class name.
void registerDetailsAndStartTransformers();
