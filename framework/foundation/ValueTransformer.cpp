#include "framework/foundation/ValueTransformer.h"

#include <QHash>
#include <QMutex>

namespace {
struct Registry
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<ValueTransformer>> transformers;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}
} // namespace

ValueTransformer::~ValueTransformer() = default;

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!allowsReverseTransformation())
        return {};
    return transformedValue(value);
}

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value, const QVariant &current) const
{
    Q_UNUSED(current);
    return reverseTransformedValue(value);
}

void ValueTransformer::setValueTransformer(std::shared_ptr<ValueTransformer> transformer, const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    if (transformer)
        r.transformers.insert(name, std::move(transformer));
    else
        r.transformers.remove(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformer(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.transformers.value(name);
}
