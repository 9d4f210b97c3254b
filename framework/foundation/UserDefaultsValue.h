#pragma once

#include "framework/foundation/StringEnum.h"

#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// The types that can be kept in the settings, and how: each has a specialisation of
// UserDefaultsValueTraits that says which value goes into the store and how a stored value
// reads back.
//
//     static QVariant userDefaultsValue(const T &);               // what the store keeps
//     static std::optional<T> fromStored(const QVariant &);        // a stored value taken as T
//     static std::optional<T> convertedFromString(const QString &); // a stored text taken as T
//
// Provided: QString, QByteArray, bool, the integer types up to qint64 (kept as 64-bit integers), float
// and double (kept as double), the geometry types QRect(F), QSize(F), QPoint(F) (kept as
// maps with the members X, Y, Width, Height), and every UserDefaultsEnum (kept as its raw
// text). A stored number reads back as any numeric type that holds it exactly; a text
// reads back only as a text or an enumeration case.
template<typename T>
struct UserDefaultsValueTraits
{
};

template<typename T>
concept UserDefaultsValue = requires(const T &value, const QVariant &stored, const QString &text)
{
    {
        UserDefaultsValueTraits<T>::userDefaultsValue(value)
        } -> std::convertible_to<QVariant>;
    {
        UserDefaultsValueTraits<T>::fromStored(stored)
        } -> std::same_as<std::optional<T>>;
    {
        UserDefaultsValueTraits<T>::convertedFromString(text)
        } -> std::same_as<std::optional<T>>;
};

// An enumeration kept as the raw text of its case (see StringEnum.h for how it declares them).
template<typename E>
concept UserDefaultsEnum = StringEnum<E>;

namespace UserDefaultsConversion {

// What the numeric types read from a stored value: the number when it is held exactly.
std::optional<qint64> integerFromStored(const QVariant &stored);
std::optional<double> doubleFromStored(const QVariant &stored);
std::optional<bool> boolFromStored(const QVariant &stored);

// The dictionary representations of the geometry types, and back. Reading asks for every
// member to be a number; a rectangle's dictionary also reads as a size and as a point.
QVariantMap dictionaryRepresentation(const QRect &rect);
QVariantMap dictionaryRepresentation(const QRectF &rect);
QVariantMap dictionaryRepresentation(const QSize &size);
QVariantMap dictionaryRepresentation(const QSizeF &size);
QVariantMap dictionaryRepresentation(const QPoint &point);
QVariantMap dictionaryRepresentation(const QPointF &point);
std::optional<QRectF> rectFromDictionary(const QVariant &stored);
std::optional<QSizeF> sizeFromDictionary(const QVariant &stored);
std::optional<QPointF> pointFromDictionary(const QVariant &stored);

// A property's or a caller's value in the form the store keeps: geometry values become
// their dictionaries, everything else stays as it is.
QVariant storableValue(const QVariant &value);
// A stored value made fit for a property of the given type: dictionaries become geometry
// values, numbers and texts convert where Qt converts them; an invalid QVariant when the
// value does not fit.
QVariant valueForType(const QVariant &stored, QMetaType type);

} // namespace UserDefaultsConversion

// Reads a stored value as T: the value itself when it is (or bridges to) a T, else, for a
// stored text, T's conversion from text. Nothing for no value or one of another kind.
template<UserDefaultsValue T>
std::optional<T> userDefaultsValueFromStored(const QVariant &stored)
{
    if (!stored.isValid())
        return std::nullopt;
    if (auto value = UserDefaultsValueTraits<T>::fromStored(stored))
        return value;
    if (stored.typeId() == QMetaType::QString)
        return UserDefaultsValueTraits<T>::convertedFromString(stored.toString());
    return std::nullopt;
}

// A value of any kept type, already in its stored form: the values of a table of defaults.
class AnyUserDefaultsValue
{
public:
    template<UserDefaultsValue T>
    AnyUserDefaultsValue(const T &value)
        : m_stored(UserDefaultsValueTraits<T>::userDefaultsValue(value))
    { }
    AnyUserDefaultsValue(const char *utf8)
        : m_stored(QString::fromUtf8(utf8))
    { }

    const QVariant &userDefaultsValue() const { return m_stored; }

private:
    QVariant m_stored;
};

// --- the provided types ---

template<typename T>
struct UserDefaultsValueTraitsBase
{
    static std::optional<T> convertedFromString(const QString &) { return std::nullopt; }
};

template<>
struct UserDefaultsValueTraits<QString> : UserDefaultsValueTraitsBase<QString>
{
    static QVariant userDefaultsValue(const QString &value) { return value; }
    static std::optional<QString> fromStored(const QVariant &stored)
    {
        if (stored.typeId() == QMetaType::QString)
            return stored.toString();
        return std::nullopt;
    }
};

template<>
struct UserDefaultsValueTraits<QByteArray> : UserDefaultsValueTraitsBase<QByteArray>
{
    static QVariant userDefaultsValue(const QByteArray &value) { return value; }
    static std::optional<QByteArray> fromStored(const QVariant &stored)
    {
        if (stored.typeId() == QMetaType::QByteArray)
            return stored.toByteArray();
        return std::nullopt;
    }
};

template<>
struct UserDefaultsValueTraits<bool> : UserDefaultsValueTraitsBase<bool>
{
    static QVariant userDefaultsValue(bool value) { return value; }
    static std::optional<bool> fromStored(const QVariant &stored)
    {
        return UserDefaultsConversion::boolFromStored(stored);
    }
};

// Every integer type whose values all fit a 64-bit signed integer.
template<std::integral T>
requires(
    !std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(qint64))) struct UserDefaultsValueTraits<T>
    : UserDefaultsValueTraitsBase<T>
{
    static QVariant userDefaultsValue(T value) { return QVariant(qint64(value)); }
    static std::optional<T> fromStored(const QVariant &stored)
    {
        const auto number = UserDefaultsConversion::integerFromStored(stored);
        if (!number || !std::in_range<T>(*number))
            return std::nullopt;
        return T(*number);
    }
};

template<std::floating_point T>
struct UserDefaultsValueTraits<T> : UserDefaultsValueTraitsBase<T>
{
    static QVariant userDefaultsValue(T value) { return QVariant(double(value)); }
    static std::optional<T> fromStored(const QVariant &stored)
    {
        const auto number = UserDefaultsConversion::doubleFromStored(stored);
        if (!number)
            return std::nullopt;
        return T(*number);
    }
};

template<>
struct UserDefaultsValueTraits<QRectF> : UserDefaultsValueTraitsBase<QRectF>
{
    static QVariant userDefaultsValue(const QRectF &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QRectF> fromStored(const QVariant &stored)
    {
        return UserDefaultsConversion::rectFromDictionary(stored);
    }
};

template<>
struct UserDefaultsValueTraits<QRect> : UserDefaultsValueTraitsBase<QRect>
{
    static QVariant userDefaultsValue(const QRect &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QRect> fromStored(const QVariant &stored)
    {
        const auto rect = UserDefaultsConversion::rectFromDictionary(stored);
        if (!rect)
            return std::nullopt;
        return QRect(qRound(rect->x()), qRound(rect->y()), qRound(rect->width()), qRound(rect->height()));
    }
};

template<>
struct UserDefaultsValueTraits<QSizeF> : UserDefaultsValueTraitsBase<QSizeF>
{
    static QVariant userDefaultsValue(const QSizeF &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QSizeF> fromStored(const QVariant &stored)
    {
        return UserDefaultsConversion::sizeFromDictionary(stored);
    }
};

template<>
struct UserDefaultsValueTraits<QSize> : UserDefaultsValueTraitsBase<QSize>
{
    static QVariant userDefaultsValue(const QSize &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QSize> fromStored(const QVariant &stored)
    {
        const auto size = UserDefaultsConversion::sizeFromDictionary(stored);
        if (!size)
            return std::nullopt;
        return QSize(qRound(size->width()), qRound(size->height()));
    }
};

template<>
struct UserDefaultsValueTraits<QPointF> : UserDefaultsValueTraitsBase<QPointF>
{
    static QVariant userDefaultsValue(const QPointF &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QPointF> fromStored(const QVariant &stored)
    {
        return UserDefaultsConversion::pointFromDictionary(stored);
    }
};

template<>
struct UserDefaultsValueTraits<QPoint> : UserDefaultsValueTraitsBase<QPoint>
{
    static QVariant userDefaultsValue(const QPoint &value)
    {
        return UserDefaultsConversion::dictionaryRepresentation(value);
    }
    static std::optional<QPoint> fromStored(const QVariant &stored)
    {
        const auto point = UserDefaultsConversion::pointFromDictionary(stored);
        if (!point)
            return std::nullopt;
        return QPoint(qRound(point->x()), qRound(point->y()));
    }
};

template<UserDefaultsEnum E>
struct UserDefaultsValueTraits<E>
{
    static QVariant userDefaultsValue(E value) { return rawValue(value); }
    // A case is never kept as itself; it comes back through its text.
    static std::optional<E> fromStored(const QVariant &) { return std::nullopt; }
    static std::optional<E> convertedFromString(const QString &text) { return fromRawValue<E>(text); }
};
