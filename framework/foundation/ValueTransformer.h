#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

// Converts between a stored value and what a control shows, the piece a binding applies in
// between. Values travel as QVariant; an invalid QVariant stands for "nothing". Transformers
// can be registered under a name (by convention their class name) and looked up by it.
class ValueTransformer
{
public:
    virtual ~ValueTransformer();

    // The type of the values transformedValue() gives.
    virtual QMetaType transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const { return true; }

    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // Nothing when the transformer cannot go back; otherwise, unless overridden, the
    // forward transformation.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // The registry of named transformers (main thread).
    static void setValueTransformer(std::shared_ptr<ValueTransformer> transformer, const QString &name);
    static std::shared_ptr<ValueTransformer> valueTransformer(const QString &name);
};
