#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Operations on text shared by the text view, the note patterns, the resource kinds and the
// scripting objects. All are pure functions of their arguments.
//
// Positions and counts are user-perceived characters (extended grapheme clusters: a
// carriage return followed by a line feed is one character, and not a line feed), except
// where a range or a location is asked for: those count UTF-16 code units, as QString
// indices do. The only line separator is the line feed. Texts compare case-sensitively,
// with canonically equivalent forms equal.
//
// Regular expressions are QRegularExpression patterns with Unicode properties on (\w, \d,
// \b and the case-insensitive option then follow Unicode); replacement templates name
// groups as \1, \2 ...
namespace StringExtensions {

// A range of UTF-16 code units.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange &) const = default;
};

// One capture group of one match: (0, 0) and no text when the group took no part.
struct RegexGroupMatch
{
    TextRange range;
    std::optional<QString> text;
    bool operator==(const RegexGroupMatch &) const = default;
};

// --- characters and lines ---

qsizetype characterCount(const QString &text);
// The receiver split at every line feed; at least one element.
QStringList lines(const QString &text);
// The character at the position; nothing outside 0 ..< count.
std::optional<QString> characterAt(const QString &text, qsizetype position);
// The position of the first character of the line holding the position. The character at
// the position itself is not looked at, so for a line feed it is the line that it ends.
std::optional<qsizetype> firstIndexInLineAtIndex(const QString &text, qsizetype position);
// The position of the last character before the next line feed after the position.
std::optional<qsizetype> lastIndexInLineAtIndex(const QString &text, qsizetype position);
// The text of the current line before the position (0 < position <= count).
std::optional<QString> lineBeforeIndex(const QString &text, qsizetype position);
// The text of the current line from the position to its end, without the line feed.
std::optional<QString> lineFromIndex(const QString &text, qsizetype position);
// lineBeforeIndex at the character position that starts at the UTF-16 location; nothing
// when the location is not the start (or the end) of a character of the receiver.
std::optional<QString> lineBeforeLocation(const QString &text, qsizetype location);

// --- indentation: the leading run of tabs and spaces ---

QString indention(const QString &text);
// The indentation that all non-empty lines share.
QString commonIndention(const QString &text);
// Every line that begins with the common indentation without it; as many lines as before.
QString withoutIndentions(const QString &text);

// --- prefixes, suffixes, lengths ---

// Character-wise, with canonically equivalent characters equal.
bool canonicallyEqual(const QString &a, const QString &b);
bool hasPrefix(const QString &text, const QString &prefix);
bool hasSuffix(const QString &text, const QString &suffix);

// The prefix followed by the receiver, always.
QString withPrefix(const QString &text, const QString &prefix);
QString withoutPrefix(const QString &text, const QString &prefix);
QString withoutSuffix(const QString &text, const QString &suffix);
// The longest run of leading characters in common; when either is empty, the other one.
QString commonPrefix(const QString &text, const QString &other);
// The first min(maximum, count) characters.
QString substring(const QString &text, qsizetype maximum);
// Without leading and trailing space separators and tabs; line feeds stay.
QString trimmedWhitespaces(const QString &text);
// The first line of the trimmed text, cut to the limit's number of characters, no mark added.
QString titleFromLongString(const QString &text, std::optional<qsizetype> limit = std::nullopt);
QString upperCaseFirst(const QString &text);
QString lowerCaseFirst(const QString &text);

// --- regular expressions ---

// Every match replaced by the template (\1 names group 1). An invalid expression changes nothing.
QString replace(const QString &text, const QString &pattern, const QString &replacementTemplate);
// True for the empty expression; otherwise true when it matches anywhere.
bool matchesRegex(const QString &text, const QString &pattern);
// True for the empty text; otherwise true when the receiver contains it, ignoring case and
// diacritics.
bool matchesText(const QString &text, const QString &search);
// The text of the first match, searching forwards, or of the last one, searching backwards
// (the last of the matches that a forward search finds one after the other). Nothing for the empty or an invalid
// expression, or no match.
std::optional<QString> firstMatchRegEx(const QString &text, const QString &pattern, bool forwardsSearch);
// Every match in order, each as one record per capture group (group 0 first). Empty for
// the empty or an invalid expression.
QList<QList<RegexGroupMatch>> allFullMatchesWithRanges(
    const QString &text, const QString &pattern, QRegularExpression::PatternOptions options = {});
// A backslash before each of \ + ( ) { } [ ] ^ $ . * | ? ! (the hyphen is left alone).
QString escapedForRegEx(const QString &text);
// A backslash before every occurrence of each listed string, in list order.
QString escape(const QString &text, const QStringList &characters);

// --- digest and four-character codes ---

// SHA-1 of the UTF-8 bytes, 40 lowercase hexadecimal digits.
QString sha1(const QString &text);
// The four characters of a code held big-endian in an unsigned 32-bit number (Mac OS Roman
// bytes). Nothing when the number is absent, not a whole number or out of that range.
std::optional<QString> fromFourCharacterCodeNumber(const QVariant &number);
// The code of a text of exactly four Mac OS Roman characters, big-endian; 0 otherwise.
quint32 osTypeNumber(const QString &text);

} // namespace StringExtensions
