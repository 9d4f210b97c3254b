#pragma once

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <vector>

// Why a value could not be written as JSON, or stored JSON could not be read as a value.
enum class JsonCodingError {
    DataCorrupted, // the bytes are not JSON
    TypeMismatch, // a JSON value of another type than the one expected
    KeyNotFound, // a required member is missing
    InvalidValue, // a value JSON cannot hold (not a number, infinite) or one out of range
};

QString errorDomain(JsonCodingError);
QString localizedDescription(JsonCodingError);

// The error with the place it happened ("items[2]") or the parser's own words appended,
// so that a log line says what was wrong; `is(JsonCodingError::...)` still tells it apart.
Error jsonCodingError(JsonCodingError code, const QString &detail);

// How a value of type T is written to and read from JSON. Specialised below for the
// JSON scalars and for arrays; every other type describes itself with
//
//     QJsonValue toJson() const;                       // or QJsonObject, or Result<QJsonValue>
//     static Result<T> fromJson(const QJsonValue &);    // or (const QJsonObject &)
//
// Encoding can fail (a value JSON cannot hold): writing such a value as null instead would
// make the whole file unreadable on the next load.
template<typename T>
struct JsonCoder
{
    static Result<QJsonValue> encode(const T &value) requires requires { value.toJson(); }
    {
        if constexpr (std::same_as<std::remove_cvref_t<decltype(value.toJson())>, Result<QJsonValue>>)
            return value.toJson();
        else
            return QJsonValue(value.toJson());
    }

    static Result<T> decode(const QJsonValue &json) requires requires(const QJsonValue &v)
    {
        {
            T::fromJson(v)
            } -> std::same_as<Result<T>>;
    } || requires(const QJsonObject &o)
    {
        {
            T::fromJson(o)
            } -> std::same_as<Result<T>>;
    }
    {
        if constexpr (requires { T::fromJson(json); }) {
            return T::fromJson(json);
        } else {
            if (!json.isObject())
                return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected an object")));
            return T::fromJson(json.toObject());
        }
    }
};

template<typename T>
concept JsonCodable = requires(const T &value, const QJsonValue &json)
{
    {
        JsonCoder<T>::encode(value)
        } -> std::same_as<Result<QJsonValue>>;
    {
        JsonCoder<T>::decode(json)
        } -> std::same_as<Result<T>>;
};

template<>
struct JsonCoder<bool>
{
    static Result<QJsonValue> encode(bool value) { return QJsonValue(value); }
    static Result<bool> decode(const QJsonValue &json);
};

template<>
struct JsonCoder<int>
{
    static Result<QJsonValue> encode(int value) { return QJsonValue(value); }
    static Result<int> decode(const QJsonValue &json);
};

template<>
struct JsonCoder<qint64>
{
    static Result<QJsonValue> encode(qint64 value) { return QJsonValue(value); }
    static Result<qint64> decode(const QJsonValue &json);
};

template<>
struct JsonCoder<double>
{
    static Result<QJsonValue> encode(double value);
    static Result<double> decode(const QJsonValue &json);
};

template<>
struct JsonCoder<QString>
{
    static Result<QJsonValue> encode(const QString &value) { return QJsonValue(value); }
    static Result<QString> decode(const QJsonValue &json);
};

// Encodes each element in order; the first failure names the element's position.
template<JsonCodable T>
Result<QJsonArray> encodeJsonArray(const std::vector<T> &values, const QString &context = {})
{
    QJsonArray array;
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto encoded = JsonCoder<T>::encode(values[i]);
        if (!encoded) {
            const Error &e = encoded.error();
            return failure(Error(
                e.domain(), e.code(), e.localizedDescription() + QStringLiteral(" (%1[%2])").arg(context).arg(i)));
        }
        array.append(*encoded);
    }
    return array;
}

// Decodes every element; one element that does not decode fails the whole array.
template<JsonCodable T>
Result<std::vector<T>> decodeJsonArray(const QJsonValue &json, const QString &context = {})
{
    if (!json.isArray())
        return failure(
            jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("%1: expected an array").arg(context)));
    const QJsonArray array = json.toArray();
    std::vector<T> values;
    values.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto decoded = JsonCoder<T>::decode(array.at(i));
        if (!decoded) {
            const Error &e = decoded.error();
            return failure(Error(
                e.domain(), e.code(), e.localizedDescription() + QStringLiteral(" (%1[%2])").arg(context).arg(i)));
        }
        values.push_back(std::move(*decoded));
    }
    return values;
}

template<JsonCodable T>
struct JsonCoder<std::vector<T>>
{
    static Result<QJsonValue> encode(const std::vector<T> &values)
    {
        auto array = encodeJsonArray(values);
        if (!array)
            return failure(array.error());
        return QJsonValue(*array);
    }
    static Result<std::vector<T>> decode(const QJsonValue &json) { return decodeJsonArray<T>(json); }
};

// The whole-document forms: a JSON file holds an object or an array at its top.
Result<QByteArray> jsonDocumentBytes(const QJsonValue &value, bool prettyPrinted);
Result<QJsonValue> jsonValueFromDocumentBytes(const QByteArray &bytes);
