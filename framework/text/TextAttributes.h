#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

// The attributes one stretch of highlighted text carries, kept apart from the document: the
// highlighting run computes them, merges them key by key, and hands them to the layout (live
// view) or keeps them beside a detached string. Characters carry a QTextCharFormat whose
// properties stand for the keys below; a paragraph style rides along per character and, as in
// any paragraph-based text system, the style of a paragraph's first character governs the
// whole paragraph.

// The keys a format can set or remove. Font is the whole font (family, size, weight, slant,
// pitch); strikethrough is its own key, so a later font never clears it.
enum class TextAttributeKey {
    Font,
    ForegroundColor,
    BackgroundColor,
    Strikethrough,
    ParagraphStyle,
    Link,
    Attachment,
    TextStyle,
    Markup,
    CanBeHidden,
    RoundedBackgroundColor,
    RoundedBackgroundPaddingX,
    RoundedBackgroundPaddingY,
};

// The stable name of a key (what a saved or exchanged attribute set would use).
QString textAttributeKeyName(TextAttributeKey key);

namespace TextAttributeProperty {
// The text view's own keys, as properties of a QTextCharFormat.
inline constexpr int TextStyle = QTextFormat::UserProperty + 0x4b10;
inline constexpr int Markup = TextStyle + 1;
inline constexpr int CanBeHidden = TextStyle + 2;
inline constexpr int RoundedBackgroundColor = TextStyle + 3;
inline constexpr int RoundedBackgroundPaddingX = TextStyle + 4;
inline constexpr int RoundedBackgroundPaddingY = TextStyle + 5;
inline constexpr int Attachment = TextStyle + 6;
// A number that tells one attachment's format from another's: the document keeps its formats
// in a hash table, and a value of a type Qt cannot hash would give every attachment the same
// key (each new attachment compared with all before it).
inline constexpr int AttachmentIdentity = TextStyle + 7;
} // namespace TextAttributeProperty

// Spacing and indents of a paragraph, in points. The first line starts at firstLineHeadIndent,
// the following lines at headIndent (both from the leading edge); lineSpacing is added
// between lines.
struct ParagraphStyle
{
    double paragraphSpacingBefore = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    double lineSpacing = 0;

    // The block format that lays a paragraph out this way.
    QTextBlockFormat blockFormat() const;
    bool operator==(const ParagraphStyle &) const = default;
};

struct TextAttributes
{
    QTextCharFormat character;
    std::optional<ParagraphStyle> paragraph;

    // Every key that `other` sets takes its value there; the others stay.
    void merge(const TextAttributes &other);
    void remove(TextAttributeKey key);
    bool has(TextAttributeKey key) const;

    void setFont(const QFont &font);
    void setLink(const QString &link);
    std::optional<QString> link() const;
    std::optional<QString> textStyle() const;
    bool isMarkup() const;
    bool canBeHidden() const;
    std::optional<QColor> roundedBackgroundColor() const;

    bool operator==(const TextAttributes &other) const;
};
