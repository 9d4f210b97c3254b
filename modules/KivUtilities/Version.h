#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace KivUtilities {

// An application version number as written in release lists and the bundle: up to four
// numbers and a release kind, made from text such as "2.4.1", "3.0.95" or "3.1-beta".
// The text it was made from is kept verbatim; versions are stored as that text.
class Version
{
public:
    // Declared in their order: alpha < beta < stable.
    enum class Kind { Alpha, Beta, Stable };

    // Never fails: pieces that do not read as numbers are skipped, missing numbers are 0.
    explicit Version(const QString &string = {});
    // Composes the text: "major.minor", then ".patch" when patch or build is not 0, then
    // ".build" when build is not 0, then "-alpha" or "-beta". The kind is taken as given.
    Version(qint64 major, qint64 minor, qint64 patch, qint64 build, Kind kind);

    const QString &string() const { return m_string; }
    qint64 majorNumber() const { return m_major; }
    qint64 minorNumber() const { return m_minor; }
    qint64 patchNumber() const { return m_patch; }
    qint64 buildNumber() const { return m_build; }
    Kind kind() const { return m_kind; }

    // The stored form is the text alone; decoding takes only a single text value.
    QVariant encoded() const { return m_string; }
    static std::optional<Version> decoded(const QVariant &value);

    // Ordering looks at the four numbers, then the kind, never at the text; equality also
    // asks for the same text, so "1.2" and "1.2.0" neither order nor equal each other.
    bool operator==(const Version &other) const;
    bool operator<(const Version &other) const;
    bool operator<=(const Version &other) const { return !(other < *this); }
    bool operator>(const Version &other) const { return other < *this; }
    bool operator>=(const Version &other) const { return !(*this < other); }

private:
    QString m_string;
    qint64 m_major = 0;
    qint64 m_minor = 0;
    qint64 m_patch = 0;
    qint64 m_build = 0;
    Kind m_kind = Kind::Stable;
};

} // namespace KivUtilities
