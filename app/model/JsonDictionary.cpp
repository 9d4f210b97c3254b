#include "app/model/JsonDictionary.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

const QString kDomain = QStringLiteral("DictionaryError");
// dictionaryError() puts the key between these two texts and dictionaryErrorKey() strips them
// again, so both must go on using the same pair.
const QString kPrefix = QStringLiteral("valueWithKeyAndTypeNotFound(key: \"");
const QString kSuffix = QStringLiteral("\")");

// 2^63 as a double: the first double that no longer fits a qint64.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr qint64 kTwoTo53 = qint64(1) << 53;

// The JSON reader keeps integral numbers as 64-bit integers and everything else as
// doubles; the two are told apart here so that no large integer goes through a double.
bool holdsInteger(const QJsonValue &value)
{
    // isDouble() is true for both ways of keeping a number; only the variant's type shows which
    // one it is: 3 gives LongLong, 3.5 gives Double.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

std::unexpected<Error> missing(const QString &key)
{
    return failure(dictionaryError(key));
}

} // namespace

QString errorDomain(DictionaryError)
{
    return kDomain;
}

QString localizedDescription(DictionaryError)
{
    // No text of its own: logs and alerts show the error value itself.
    return QStringLiteral("valueWithKeyAndTypeNotFound");
}

Error dictionaryError(const QString &key)
{
    return Error(kDomain, int(DictionaryError::valueWithKeyAndTypeNotFound), kPrefix + key + kSuffix);
}

std::optional<QString> dictionaryErrorKey(const Error &error)
{
    if (!error.is(DictionaryError::valueWithKeyAndTypeNotFound))
        return std::nullopt;
    const QString &text = error.localizedDescription();
    if (!text.startsWith(kPrefix) || !text.endsWith(kSuffix))
        return std::nullopt;
    // Only the outer texts are cut off, so a key that itself contains quotes or brackets comes
    // back unchanged.
    return text.mid(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
}

namespace Dictionary {

std::optional<bool> toBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == 1.0)
            return true;
        if (number == 0.0)
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> toInteger(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isDouble())
        return std::nullopt;
    // Read directly, because a double would turn 9007199254740993 (2^53 + 1) into
    // 9007199254740992.
    if (holdsInteger(value))
        return value.toInteger();
    const double number = value.toDouble();
    // The range is checked before the cast, which is undefined for a value that does not fit. The
    // lower bound is allowed because -2^63 is a valid qint64; the upper one is not, since the
    // largest is 2^63 - 1. So 3.0 gives 3, while 3.5 and 1e19 give none.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -kTwoTo63 || number >= kTwoTo63)
        return std::nullopt;
    return qint64(number);
}

std::optional<double> toDouble(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (!value.isDouble())
        return std::nullopt;
    if (!holdsInteger(value))
        return value.toDouble();
    const qint64 integer = value.toInteger();
    if (integer >= -kTwoTo53 && integer <= kTwoTo53)
        return double(integer);
    // Beyond 2^53 only some integers have an exact double.
    const double rounded = double(integer);
    // The cast back shows whether rounding changed the number: 2^53 + 1 becomes 2^53 and is
    // refused, 2^53 + 2 survives. The largest qint64 rounds up to 2^63, which cannot be cast back,
    // so that test must come first.
    if (rounded >= kTwoTo63 || qint64(rounded) != integer)
        return std::nullopt;
    return rounded;
}

Result<QString> string(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    // A missing key reads as an undefined value, so this one test covers absent, null and mistyped
    // alike.
    if (!value.isString())
        return missing(key);
    return value.toString();
}

Result<std::optional<QString>> optionalString(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return missing(key);
    return std::optional<QString>(value.toString());
}

Result<bool> boolean(const QJsonObject &dictionary, const QString &key)
{
    if (const auto converted = toBool(dictionary.value(key)))
        return *converted;
    return missing(key);
}

Result<std::optional<bool>> optionalBool(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<bool>();
    // Past the null test, a value that does not convert is an error, not an absence: 2 fails here,
    // where null answers an empty optional.
    if (const auto converted = toBool(value))
        return converted;
    return missing(key);
}

Result<qint64> integer(const QJsonObject &dictionary, const QString &key)
{
    if (const auto converted = toInteger(dictionary.value(key)))
        return *converted;
    return missing(key);
}

Result<std::optional<double>> optionalDouble(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<double>();
    if (const auto converted = toDouble(value))
        return converted;
    return missing(key);
}

Result<std::optional<QJsonValue>> optionalNumber(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QJsonValue>();
    // The JSON value is handed on without conversion, so a large integer keeps its digits and true
    // stays a Boolean.
    if (!value.isDouble() && !value.isBool())
        return missing(key);
    return std::optional<QJsonValue>(value);
}

Result<QJsonObject> dictionary(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (!value.isObject())
        return missing(key);
    return value.toObject();
}

Result<std::optional<QJsonObject>> optionalDictionary(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QJsonObject>();
    if (!value.isObject())
        return missing(key);
    return std::optional<QJsonObject>(value.toObject());
}

Result<QList<QJsonObject>> dictionaries(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (!value.isArray())
        return missing(key);
    const QJsonArray array = value.toArray();
    QList<QJsonObject> result;
    result.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One element of another type fails the whole list, and the error names the array's key,
        // not the element's position.
        if (!element.isObject())
            return missing(key);
        result.append(element.toObject());
    }
    return result;
}

QJsonObject unknownKeys(const QJsonObject &dictionary, const QJsonObject &written)
{
    // Only keys at this level are compared: an unknown member nested inside a known key's object
    // is not collected.
    QJsonObject unknown;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (!written.contains(it.key()))
            unknown.insert(it.key(), it.value());
    }
    return unknown;
}

void addUnknownKeys(QJsonObject &written, const QJsonObject &unknown)
{
    for (auto it = unknown.constBegin(); it != unknown.constEnd(); ++it) {
        // insert() replaces an existing value, so without this test an old value would overwrite
        // the one just written.
        if (!written.contains(it.key()))
            written.insert(it.key(), it.value());
    }
}

} // namespace Dictionary
