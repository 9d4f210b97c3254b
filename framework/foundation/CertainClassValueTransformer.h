#pragma once

#include "framework/foundation/ValueTransformer.h"

#include <QObject>

#include <type_traits>

// Lets through only objects of class T (or of a class derived from it): a QVariant holding
// a pointer to such a QObject comes back unchanged, anything else becomes nothing.
template<typename T>
class CertainClassValueTransformer : public ValueTransformer
{
    static_assert(std::is_base_of_v<QObject, T>, "CertainClassValueTransformer works on QObject classes");

public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<T *>(); }
    bool allowsReverseTransformation() const override { return false; }

    QVariant transformedValue(const QVariant &value) const override
    {
        if (!value.isValid() || !value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return {};
        QObject *object = value.value<QObject *>();
        return qobject_cast<T *>(object) ? value : QVariant();
    }
};
