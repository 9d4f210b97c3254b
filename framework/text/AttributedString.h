#pragma once

#include "framework/foundation/StringExtensions.h"
#include "framework/text/TextAttributes.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

using StringExtensions::TextRange;

// The attributes over a stretch of text, as runs of equal attributes: adding attributes over a
// range merges them key by key into every run there.
class AttributeRuns
{
public:
    struct Run
    {
        TextRange range;
        TextAttributes attributes;
    };

    // Runs over `extent`, all with `base`.
    explicit AttributeRuns(TextRange extent = {}, const TextAttributes &base = {});

    TextRange extent() const { return m_extent; }
    // Both clip the range to the extent.
    void add(TextRange range, const TextAttributes &attributes);
    void remove(TextRange range, const QList<TextAttributeKey> &keys);
    // The attributes at a position inside the extent (empty ones elsewhere).
    TextAttributes at(qsizetype position) const;
    // The runs that overlap the range, clipped to it, in text order.
    QList<Run> runs(TextRange range) const;
    QList<Run> runs() const { return runs(m_extent); }

private:
    // Makes a run start at `position` (inside the extent) and answers it.
    std::map<qsizetype, TextAttributes>::iterator split(qsizetype position);
    // Splits the runs at the range's ends (clipped to the extent) and changes each run inside it.
    void changeRuns(TextRange range, const std::function<void(TextAttributes &)> &change);
    TextRange m_extent;
    std::map<qsizetype, TextAttributes> m_runs;
};

// A detached text with attributes: what the highlighting run makes of a text that is not on
// screen (copies, exports, the hiding markup mode's stripped text).
class AttributedString
{
public:
    explicit AttributedString(QString string = {});

    const QString &string() const { return m_string; }
    const AttributeRuns &attributes() const { return m_attributes; }
    AttributeRuns &attributes() { return m_attributes; }
    void addAttributes(TextRange range, const TextAttributes &attributes) { m_attributes.add(range, attributes); }
    void removeAttributes(TextRange range, const QList<TextAttributeKey> &keys) { m_attributes.remove(range, keys); }
    TextAttributes attributesAt(qsizetype position) const { return m_attributes.at(position); }

    // Deletes every character whose attributes satisfy the predicate.
    void removeCharacters(const std::function<bool(const TextAttributes &)> &predicate);
    // Makes each paragraph's style that of its first character (a paragraph ends after its
    // line feed).
    void fixParagraphStyles();

private:
    QString m_string;
    AttributeRuns m_attributes;
};
