#pragma once

#include "platform/Error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>

// The error of the typed dictionary accessors: the key is missing, null where a value is
// required, or holds a value of another type. The key travels in the error (see
// dictionaryError / dictionaryErrorKey), so two failures on different keys differ.
enum class DictionaryError { valueWithKeyAndTypeNotFound };

QString errorDomain(DictionaryError);
QString localizedDescription(DictionaryError);

// The error for the key, exactly as the caller passed it.
Error dictionaryError(const QString &key);
// The key a DictionaryError names; none for any other error.
std::optional<QString> dictionaryErrorKey(const Error &error);

// An object with a persisted JSON form. Adopters also offer a static
// `fromJson(const QJsonObject &) -> Result<std::shared_ptr<T>>`, which either yields a
// whole object or fails with the reader's error.
class JsonSerializable
{
public:
    virtual ~JsonSerializable() = default;
    // The complete persisted form, built fresh on every call (a workspace keeps its form
    // between changes: see Workspace).
    virtual QJsonObject jsonObject() const = 0;
};

// Typed access to JSON dictionaries, shared by every reader of the model so that all of
// them agree on what is missing, what is of the wrong type and which numbers count as
// Booleans or integers. Optional accessors answer absent for a missing key and for null,
// and still fail for a value of another type, so that a reader can tell the two apart.
// Nothing here logs or changes the dictionary.
namespace Dictionary {

Result<QString> string(const QJsonObject &dictionary, const QString &key);
Result<std::optional<QString>> optionalString(const QJsonObject &dictionary, const QString &key);
// true, false, and the numbers that are exactly 1 or 0.
Result<bool> boolean(const QJsonObject &dictionary, const QString &key);
Result<std::optional<bool>> optionalBool(const QJsonObject &dictionary, const QString &key);
// Integral numbers in the signed 64-bit range (3 and 3.0); true and false read as 1 and 0.
Result<qint64> integer(const QJsonObject &dictionary, const QString &key);
// Numbers that a double holds exactly; true and false read as 1 and 0.
Result<std::optional<double>> optionalDouble(const QJsonObject &dictionary, const QString &key);
// Any number or Boolean, unchanged (its JSON value).
Result<std::optional<QJsonValue>> optionalNumber(const QJsonObject &dictionary, const QString &key);
Result<QJsonObject> dictionary(const QJsonObject &dictionary, const QString &key);
Result<std::optional<QJsonObject>> optionalDictionary(const QJsonObject &dictionary, const QString &key);
// An array of objects only (an empty array is fine), in array order.
Result<QList<QJsonObject>> dictionaries(const QJsonObject &dictionary, const QString &key);

// The conversions behind the accessors, for values that are not under a key (array
// elements, map members). Each answers none when the value is not of the type.
std::optional<bool> toBool(const QJsonValue &value);
std::optional<qint64> toInteger(const QJsonValue &value);
std::optional<double> toDouble(const QJsonValue &value);

// Keeping what a newer version wrote: the members of the dictionary as read whose keys are
// not among the written form's keys, and adding them back to a written form (a key the form
// writes itself wins).
QJsonObject unknownKeys(const QJsonObject &dictionary, const QJsonObject &written);
template<size_t N>
QJsonObject unknownKeys(const QJsonObject &dictionary, const QLatin1String (&knownKeys)[N])
{
    // Mostly every key is known: counting the known keys found (looked up in place) tells so
    // without making a text of each key.
    qsizetype known = 0;
    for (const QLatin1String &key : knownKeys)
        known += dictionary.contains(key) ? 1 : 0;
    QJsonObject unknown;
    if (known == dictionary.size())
        return unknown;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (std::find(std::begin(knownKeys), std::end(knownKeys), it.key()) == std::end(knownKeys))
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}
void addUnknownKeys(QJsonObject &written, const QJsonObject &unknown);

} // namespace Dictionary

// An optional value written as JSON null when absent.
template<typename T>
QJsonValue jsonValueOrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
