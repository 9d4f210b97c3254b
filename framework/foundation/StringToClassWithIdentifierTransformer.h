#pragma once

#include "framework/foundation/ClassWithIdentifier.h"
#include "framework/foundation/ValueTransformer.h"

#include <memory>

// Turns an identifier text into a new object of the class that carries it; one way only.
// The result travels as a QVariant holding std::shared_ptr<ClassWithIdentifier>.
class StringToClassWithIdentifierTransformer : public ValueTransformer
{
public:
    StringToClassWithIdentifierTransformer(
        std::shared_ptr<const ClassWithIdentifierFactory> factory, std::shared_ptr<ClassWithIdentifier> defaultValue);

    std::shared_ptr<const ClassWithIdentifierFactory> factory() const { return m_factory; }
    void setFactory(std::shared_ptr<const ClassWithIdentifierFactory> factory) { m_factory = std::move(factory); }
    std::shared_ptr<ClassWithIdentifier> defaultValue() const { return m_defaultValue; }
    void setDefaultValue(std::shared_ptr<ClassWithIdentifier> value) { m_defaultValue = std::move(value); }

    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;

    // Nothing for anything but a text; for a text no class carries, the default value (the
    // same object every time).
    std::shared_ptr<ClassWithIdentifier> transform(const QVariant &value) const;

private:
    std::shared_ptr<const ClassWithIdentifierFactory> m_factory;
    std::shared_ptr<ClassWithIdentifier> m_defaultValue;
};
