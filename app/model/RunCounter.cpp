/*
 * Counts workspace starts and resource openings and converts the counts to and from JSON.
 * Increments go through countOnce(), which stops at the largest value. Reading gives either a
 * complete counter or an error, never a partly filled one.
 */
#include "app/model/RunCounter.h"

#include "app/model/ActionType.h"
#include "app/model/JsonDictionary.h"

#include <limits>

void RunCounter::countRun(const ActionType &actionType)
{
    // The total and the kind's own count rise together: two openings of one kind and one of
    // another give resource 3 and entries of 2 and 1.
    countOnce(resource);
    // QMap's operator[] inserts a zero for a kind not met before, so its first opening leaves 1.
    countOnce(actionTypes[actionType.identifier()]);
}

void RunCounter::countOnce(qint64 &count)
{
    // Tested before the increment, because overflow of a signed integer is undefined behaviour.
    if (count < std::numeric_limits<qint64>::max())
        ++count;
}

QJsonObject RunCounter::jsonObject() const
{
    QJsonObject kinds;
    for (auto it = actionTypes.cbegin(); it != actionTypes.cend(); ++it)
        kinds.insert(it.key(), it.value());
    return QJsonObject {
        {QLatin1String("workspace"), workspace},
        {QLatin1String("resource"), resource},
        {QLatin1String("actionTypes"), kinds},
    };
}

namespace {

// The counts are numbers; a Boolean is not a count.
std::optional<qint64> count(const QJsonValue &value)
{
    return value.isBool() ? std::nullopt : Dictionary::toInteger(value);
}

} // namespace

Result<RunCounter> RunCounter::fromJson(const QJsonObject &dictionary)
{
    RunCounter counter;
    const auto workspace = count(dictionary.value(QLatin1String("workspace")));
    if (!workspace)
        return failure(dictionaryError(QStringLiteral("workspace")));
    const auto resource = count(dictionary.value(QLatin1String("resource")));
    if (!resource)
        return failure(dictionaryError(QStringLiteral("resource")));
    auto kinds = Dictionary::dictionary(dictionary, QStringLiteral("actionTypes"));
    if (!kinds)
        return failure(kinds.error());
    for (auto it = kinds->constBegin(); it != kinds->constEnd(); ++it) {
        const auto runs = count(it.value());
        if (!runs)
            return failure(dictionaryError(it.key()));
        // Filled while later entries may still fail; a failure returns without this local counter,
        // so the caller's counts are not touched.
        counter.actionTypes.insert(it.key(), *runs);
    }
    counter.workspace = *workspace;
    counter.resource = *resource;
    return counter;
}
