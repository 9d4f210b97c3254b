#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

// Converts between a stored value and what a control shows, the piece a binding applies in
// between. Values travel as QVariant; an invalid QVariant stands for "nothing". Transformers
// can be registered under a name (by convention their class name) and looked up by it.
// Transformers keep no state between calls: a registered one is shared by every control.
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
    // The reverse transformation for a control that knows what its bound property holds now
    // (current; invalid when nothing). A transformer that needs it (an answer that keeps the
    // present value) reads it here instead of remembering values between calls, so one
    // registered instance serves every control. Unless overridden, the plain reverse
    // transformation. Subclasses that override one overload bring the other in with a using
    // declaration.
    virtual QVariant reverseTransformedValue(const QVariant &value, const QVariant &current) const;

    // The registry of named transformers (main thread).
    static void setValueTransformer(std::shared_ptr<ValueTransformer> transformer, const QString &name);
    static std::shared_ptr<ValueTransformer> valueTransformer(const QString &name);
};
