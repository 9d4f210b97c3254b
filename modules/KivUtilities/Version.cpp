/*
 * Turns version text into four numbers and a release kind, and composes such text from numbers.
 * Reading cuts the text at the first dash: the left side gives the numbers, the right side a
 * suffix that may name the kind. Decoding a stored value runs the same reading again, so numbers
 * and kind are derived anew from the text. Ordering compares the derived values.
 */
#include "modules/KivUtilities/Version.h"

#include <QList>

#include <array>
#include <limits>

namespace KivUtilities {

namespace {

// A decimal integer: an optional "+" and then the digits 0-9 only, within 64 bits.
std::optional<qint64> readNumber(QStringView piece)
{
    // One sign is dropped: "+5" reads as 5, while "++5" fails at its second plus.
    if (piece.startsWith(u'+'))
        piece = piece.mid(1);
    // A lone "+" is no number, rather than 0.
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before the multiplication, since signed overflow is undefined: 922337203685477580
        // may still take a 7 but not an 8.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

Version::Version(const QString &string)
    : m_string(string)
{
    const qsizetype dash = string.indexOf(u'-');
    const QStringView numberPart = dash < 0 ? QStringView(string) : QStringView(string).left(dash);
    std::optional<QString> suffix;
    if (dash >= 0)
        suffix = string.mid(dash + 1).toLower();

    std::array<qint64, 4> numbers {0, 0, 0, 0};
    size_t count = 0;
    for (const QStringView piece : numberPart.split(u'.', Qt::SkipEmptyParts)) {
        if (count == numbers.size())
            break;
        // A skipped piece takes no slot, so later ones move up: "1.x.3" gives major 1 and minor 3.
        if (const auto number = readNumber(piece))
            numbers[count++] = *number;
    }
    m_major = numbers[0];
    m_minor = numbers[1];
    m_patch = numbers[2];
    m_build = numbers[3];

    // A known suffix outranks the patch number: "3.0.95-alpha" is alpha. With another suffix or
    // none the patch decides, so "3.0.95" is beta and "3.1-rc" is stable.
    if (suffix == QLatin1String("alpha"))
        m_kind = Kind::Alpha;
    else if (suffix == QLatin1String("beta"))
        m_kind = Kind::Beta;
    else
        m_kind = m_patch >= 90 ? Kind::Beta : Kind::Stable;
}

Version::Version(qint64 major, qint64 minor, qint64 patch, qint64 build, Kind kind)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_build(build)
    , m_kind(kind)
{
    m_string = QString::number(major) + u'.' + QString::number(minor);
    if (patch != 0 || build != 0)
        m_string += u'.' + QString::number(patch);
    if (build != 0)
        m_string += u'.' + QString::number(build);
    if (kind == Kind::Alpha)
        m_string += QLatin1String("-alpha");
    else if (kind == Kind::Beta)
        m_string += QLatin1String("-beta");
}

std::optional<Version> Version::decoded(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return Version(value.toString());
}

bool Version::operator==(const Version &other) const
{
    return m_string == other.m_string && m_major == other.m_major && m_minor == other.m_minor
        && m_patch == other.m_patch && m_build == other.m_build && m_kind == other.m_kind;
}

bool Version::operator<(const Version &other) const
{
    const std::array<qint64, 4> left {m_major, m_minor, m_patch, m_build};
    const std::array<qint64, 4> right {other.m_major, other.m_minor, other.m_patch, other.m_build};
    // The first difference decides, as numbers: 1.10 comes after 1.9.
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return m_kind < other.m_kind;
}

} // namespace KivUtilities
