/*
 * Looks up an object for an identifier text through a factory, with a default object for texts the
 * factory builds nothing for. transformedValue wraps the result of transform for callers that work
 * with QVariant.
 */
#include "framework/foundation/StringToClassWithIdentifierTransformer.h"

StringToClassWithIdentifierTransformer::StringToClassWithIdentifierTransformer(
    std::shared_ptr<const ClassWithIdentifierFactory> factory, std::shared_ptr<ClassWithIdentifier> defaultValue)
    : m_factory(std::move(factory))
    , m_defaultValue(std::move(defaultValue))
{ }

QMetaType StringToClassWithIdentifierTransformer::transformedValueClass() const
{
    return QMetaType::fromType<std::shared_ptr<ClassWithIdentifier>>();
}

std::shared_ptr<ClassWithIdentifier> StringToClassWithIdentifierTransformer::transform(const QVariant &value) const
{
    // Only a real text counts: a number that QVariant could convert is not an identifier.
    if (value.metaType() != QMetaType::fromType<QString>())
        return nullptr;
    // A missing factory and a build that gives null end alike, in the default value, which may
    // itself be null.
    if (m_factory) {
        if (auto object = m_factory->build(value.toString()))
            return object;
    }
    return m_defaultValue;
}

QVariant StringToClassWithIdentifierTransformer::transformedValue(const QVariant &value) const
{
    auto object = transform(value);
    return object ? QVariant::fromValue(object) : QVariant();
}
