/*
 * Converts settings between the types the program uses and the forms the store keeps, with
 * geometry kept as dictionaries of numbers. storableValue chooses the dictionary form for writing,
 * the FromDictionary functions read it back, and valueForType chooses the reading when the wanted
 * type is known only at run time. The readers of numbers, Booleans and dictionaries are strict: a
 * stored value that does not fit gives nothing rather than a rounded or clamped result.
 */
#include "framework/foundation/UserDefaultsValue.h"

#include "platform/UserDefaults.h"

#include <cmath>
#include <limits>

namespace UserDefaultsConversion {

namespace {

// Writers and readers share these names; changing one would make geometry already stored under the
// old name unreadable.
const QString XKey = QStringLiteral("X");
const QString YKey = QStringLiteral("Y");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");

bool isInteger(const QVariant &value)
{
    return platform::UserDefaults::storedInteger(value).has_value();
}

bool isFloatingPoint(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The largest magnitude of a geometry member: half the int range, so that a coordinate, a
// length and their sum (QRect keeps its right edge as x + width - 1) are all ints.
constexpr double geometryLimit = double(std::numeric_limits<int>::max() / 2);

// A member of a geometry dictionary: a number, never a Boolean or a text, and one that
// converts to screen coordinates (ints) without undefined behaviour: a hand-edited 1e300,
// an infinity or a NaN makes the whole geometry unreadable.
std::optional<double> numberMember(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    if (!isInteger(it.value()) && !isFloatingPoint(it.value()))
        return std::nullopt;
    // At the limit of 1073741823, a coordinate and a length still add up to 2147483646, which fits
    // an int.
    const double value = it.value().toDouble();
    // Written so that NaN fails too.
    if (!(value >= -geometryLimit && value <= geometryLimit))
        return std::nullopt;
    return value;
}

std::optional<QVariantMap> dictionary(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stored.toMap();
}

} // namespace

std::optional<qint64> integerFromStored(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool() ? 1 : 0;
    if (isInteger(stored))
        return stored.toLongLong();
    if (isFloatingPoint(stored)) {
        // The range is tested before the cast, since casting a double outside the range of qint64
        // is undefined.
        const double value = stored.toDouble();
        // -2^63 is exact as a double; 2^63 is already out of range.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0
            && value < 9223372036854775808.0)
            return qint64(value);
    }
    return std::nullopt;
}

std::optional<double> doubleFromStored(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool() ? 1.0 : 0.0;
    if (isFloatingPoint(stored))
        return stored.toDouble();
    if (isInteger(stored)) {
        const qint64 value = stored.toLongLong();
        // The conversion may round: 9007199254740993 becomes 9007199254740992, and the comparison
        // after casting back rejects it. The largest qint64 rounds up to 2^63, so the range test
        // has to come before that cast.
        const double converted = double(value);
        // Only integers that a double holds exactly.
        if (converted >= -9223372036854775808.0 && converted < 9223372036854775808.0 && qint64(converted) == value)
            return converted;
    }
    return std::nullopt;
}

// Numbers count only when they are exactly 0 or 1; 2 or 0.5 gives nothing instead of true.
std::optional<bool> boolFromStored(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (isInteger(stored) || isFloatingPoint(stored)) {
        const double value = stored.toDouble();
        if (value == 0.0)
            return false;
        if (value == 1.0)
            return true;
    }
    return std::nullopt;
}

// Members are stored as integers, and the size as width and height rather than as a right and
// bottom edge: a rectangle at (10, 20) of 300 by 200 is kept as those four numbers.
QVariantMap dictionaryRepresentation(const QRect &rect)
{
    return {{XKey, qint64(rect.x())}, {YKey, qint64(rect.y())}, {WidthKey, qint64(rect.width())},
        {HeightKey, qint64(rect.height())}};
}

// Members stay doubles here, so fractions survive the round trip.
QVariantMap dictionaryRepresentation(const QRectF &rect)
{
    return {{XKey, rect.x()}, {YKey, rect.y()}, {WidthKey, rect.width()}, {HeightKey, rect.height()}};
}

QVariantMap dictionaryRepresentation(const QSize &size)
{
    return {{WidthKey, qint64(size.width())}, {HeightKey, qint64(size.height())}};
}

QVariantMap dictionaryRepresentation(const QSizeF &size)
{
    return {{WidthKey, size.width()}, {HeightKey, size.height()}};
}

QVariantMap dictionaryRepresentation(const QPoint &point)
{
    return {{XKey, qint64(point.x())}, {YKey, qint64(point.y())}};
}

QVariantMap dictionaryRepresentation(const QPointF &point)
{
    return {{XKey, point.x()}, {YKey, point.y()}};
}

// One missing or unusable member rejects the whole rectangle; there is no partial result. Further
// keys in the dictionary are ignored, and the sign of width and height is not tested.
std::optional<QRectF> rectFromDictionary(const QVariant &stored)
{
    const auto map = dictionary(stored);
    if (!map)
        return std::nullopt;
    const auto x = numberMember(*map, XKey);
    const auto y = numberMember(*map, YKey);
    const auto width = numberMember(*map, WidthKey);
    const auto height = numberMember(*map, HeightKey);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}

// Looks only at the two lengths, so the dictionary of a rectangle reads as a size as well.
std::optional<QSizeF> sizeFromDictionary(const QVariant &stored)
{
    const auto map = dictionary(stored);
    if (!map)
        return std::nullopt;
    const auto width = numberMember(*map, WidthKey);
    const auto height = numberMember(*map, HeightKey);
    if (!width || !height)
        return std::nullopt;
    return QSizeF(*width, *height);
}

std::optional<QPointF> pointFromDictionary(const QVariant &stored)
{
    const auto map = dictionary(stored);
    if (!map)
        return std::nullopt;
    const auto x = numberMember(*map, XKey);
    const auto y = numberMember(*map, YKey);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

// Applying this twice is harmless: a geometry value becomes a dictionary, and a dictionary passes
// through the default branch unchanged.
QVariant storableValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QRect:
        return dictionaryRepresentation(value.toRect());
    case QMetaType::QRectF:
        return dictionaryRepresentation(value.toRectF());
    case QMetaType::QSize:
        return dictionaryRepresentation(value.toSize());
    case QMetaType::QSizeF:
        return dictionaryRepresentation(value.toSizeF());
    case QMetaType::QPoint:
        return dictionaryRepresentation(value.toPoint());
    case QMetaType::QPointF:
        return dictionaryRepresentation(value.toPointF());
    default:
        return value;
    }
}

namespace {

template<typename T>
QVariant wrapped(const std::optional<T> &value)
{
    // Nothing becomes an invalid QVariant, which is how valueForType reports a value that cannot
    // be read.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

QVariant valueForType(const QVariant &stored, QMetaType type)
{
    if (!stored.isValid())
        return {};
    // Geometry is handled before the general conversion because its stored form is a dictionary,
    // which has to be read member by member.
    switch (type.id()) {
    case QMetaType::QRect:
        return wrapped(userDefaultsValueFromStored<QRect>(stored));
    case QMetaType::QRectF:
        return wrapped(userDefaultsValueFromStored<QRectF>(stored));
    case QMetaType::QSize:
        return wrapped(userDefaultsValueFromStored<QSize>(stored));
    case QMetaType::QSizeF:
        return wrapped(userDefaultsValueFromStored<QSizeF>(stored));
    case QMetaType::QPoint:
        return wrapped(userDefaultsValueFromStored<QPoint>(stored));
    case QMetaType::QPointF:
        return wrapped(userDefaultsValueFromStored<QPointF>(stored));
    // A caller asking for a QVariant gets the stored form itself, so geometry arrives as its
    // dictionary.
    case QMetaType::QVariant:
        return stored;
    default:
        break;
    }
    if (stored.metaType() == type)
        return stored;
    // convert works in place, so it runs on a copy. When it fails, as for the text "abc" wanted as
    // an int, the copy is dropped and an invalid QVariant returned, so a failure is not mistaken
    // for a real 0.
    QVariant converted = stored;
    if (!QMetaType::canConvert(stored.metaType(), type) || !converted.convert(type))
        return {};
    return converted;
}

} // namespace UserDefaultsConversion
