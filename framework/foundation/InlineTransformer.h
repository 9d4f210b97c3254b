/*
 * Adapts a plain function to the ValueTransformer interface: transform() gives typed callers an
 * optional, while transformedValue() wraps the same result in a QVariant.
 */
#pragma once

#include "framework/foundation/ValueTransformer.h"

#include <functional>
#include <optional>

// A transformer whose whole transformation is a function given at construction.
template<typename T>
class InlineTransformer : public ValueTransformer
{
public:
    using Transform = std::function<std::optional<T>(const QVariant &)>;

    // The function must not be empty, since calling an empty std::function throws.
    explicit InlineTransformer(Transform transform)
        : m_transform(std::move(transform))
    { }

    QMetaType transformedValueClass() const override { return QMetaType::fromType<T>(); }

    std::optional<T> transform(const QVariant &value) const { return m_transform(value); }

    QVariant transformedValue(const QVariant &value) const override
    {
        const std::optional<T> result = m_transform(value);
        // No result becomes an invalid QVariant, which stays distinct from a valid default value
        // of T.
        return result ? QVariant::fromValue(*result) : QVariant();
    }

private:
    const Transform m_transform;
};
