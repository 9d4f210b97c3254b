/*
 * Converts JSON scalars to and from checked results, and whole JSON values to file bytes and back.
 * The decoders test the JSON type first, because QJsonValue's own conversions quietly return a
 * default on a mismatch. Both integer decoders share one helper, and failures are built by
 * jsonCodingError(), so they carry the same domain and a detail of what was wrong.
 */
#include "framework/foundation/data/JsonCoding.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>
#include <optional>

QString errorDomain(JsonCodingError)
{
    return QStringLiteral("JsonCodingError");
}

QString localizedDescription(JsonCodingError error)
{
    switch (error) {
    case JsonCodingError::DataCorrupted:
        return QCoreApplication::translate(
            "JsonCodingError", "The data couldn't be read because it isn't in the correct format.");
    case JsonCodingError::TypeMismatch:
        return QCoreApplication::translate(
            "JsonCodingError", "The data couldn't be read because a value has the wrong type.");
    case JsonCodingError::KeyNotFound:
        return QCoreApplication::translate("JsonCodingError", "The data couldn't be read because a value is missing.");
    case JsonCodingError::InvalidValue:
        return QCoreApplication::translate("JsonCodingError", "The value can't be represented in JSON.");
    }
    // Reached only by a value that matches none of the enumerators, such as one cast from a stray
    // integer.
    return {};
}

Error jsonCodingError(JsonCodingError code, const QString &detail)
{
    QString description = localizedDescription(code);
    if (!detail.isEmpty())
        description += QStringLiteral(" (") + detail + QLatin1Char(')');
    // The code is the enumerator's position, so KeyNotFound gives 2, and with the detail "items"
    // its text ends in "(items)". Reordering the enum would renumber the codes.
    return Error(errorDomain(code), int(code), description);
}

namespace {

// A JSON number that is a whole number representable as qint64, as toInteger() sees it:
// two different fallbacks agree only when the value itself was taken.
std::optional<qint64> integerValue(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    // For 1.5 the two calls return their fallbacks, 0 and 1, which differ, so there is no result.
    // A stored 0 gives 0 both times and is accepted; one call alone could not tell it from a
    // fallback.
    const qint64 a = json.toInteger(0);
    const qint64 b = json.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

} // namespace

Result<bool> JsonCoder<bool>::decode(const QJsonValue &json)
{
    if (!json.isBool())
        return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected a Boolean")));
    return json.toBool();
}

Result<int> JsonCoder<int>::decode(const QJsonValue &json)
{
    const auto value = integerValue(json);
    if (!value)
        return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected an integer")));
    // Compared while still 64 bits wide, since the cast below would change the value: 2147483648
    // is a whole number and gets this far, but is one above the largest 32-bit int.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return failure(jsonCodingError(JsonCodingError::InvalidValue, QStringLiteral("integer out of range")));
    return int(*value);
}

Result<qint64> JsonCoder<qint64>::decode(const QJsonValue &json)
{
    const auto value = integerValue(json);
    if (!value)
        return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected an integer")));
    return *value;
}

Result<QJsonValue> JsonCoder<double>::encode(double value)
{
    if (!std::isfinite(value))
        return failure(jsonCodingError(JsonCodingError::InvalidValue, QString::number(value)));
    return QJsonValue(value);
}

Result<double> JsonCoder<double>::decode(const QJsonValue &json)
{
    // True for whole numbers too, so a stored 3 reads as 3.0.
    if (!json.isDouble())
        return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected a number")));
    return json.toDouble();
}

Result<QString> JsonCoder<QString>::decode(const QJsonValue &json)
{
    if (!json.isString())
        return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected a string")));
    return json.toString();
}

Result<QByteArray> jsonDocumentBytes(const QJsonValue &value, bool prettyPrinted)
{
    const auto format = prettyPrinted ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    // Strings, numbers, Booleans and null end here, because QJsonDocument can be built only from
    // an object or an array.
    return failure(
        jsonCodingError(JsonCodingError::InvalidValue, QStringLiteral("a JSON document holds an object or an array")));
}

Result<QJsonValue> jsonValueFromDocumentBytes(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Tested before the document, which is null after a failed parse and could not say what went
    // wrong.
    if (parseError.error != QJsonParseError::NoError)
        return failure(jsonCodingError(JsonCodingError::DataCorrupted, parseError.errorString()));
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return failure(jsonCodingError(JsonCodingError::DataCorrupted, QStringLiteral("empty document")));
}
