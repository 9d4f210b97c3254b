#pragma once

#include <QString>

#include <functional>
#include <optional>

// One derived value that is rebuilt only when a checksum of its source changes. Every read
// takes the current source; the value is built again only when the source's checksum
// differs from the one it was built from. Not locked; keep it on one thread.
template<typename Source, typename Value>
class GeneratedValueCache
{
public:
    struct ValueContainer
    {
        Value value;
        QString checksum;
    };

    std::function<Source()> getValue;
    std::function<QString(const Source &)> getChecksum;
    std::function<Value(const Source &)> buildValue;

    GeneratedValueCache(std::function<Source()> getValue, std::function<QString(const Source &)> getChecksum,
        std::function<Value(const Source &)> buildValue)
        : getValue(std::move(getValue))
        , getChecksum(std::move(getChecksum))
        , buildValue(std::move(buildValue))
    { }

    Value value()
    {
        const Source source = getValue();
        if (m_cachedValueContainer && getChecksum(source) == m_cachedValueContainer->checksum)
            return m_cachedValueContainer->value;
        Value built = buildValue(source);
        m_cachedValueContainer = ValueContainer {built, getChecksum(source)};
        return built;
    }

    const std::optional<ValueContainer> &cachedValueContainer() const { return m_cachedValueContainer; }

private:
    std::optional<ValueContainer> m_cachedValueContainer;
};
