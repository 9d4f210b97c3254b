/*
 * Keeps text attributes as a sorted map from run start to attributes, where a run lasts until the
 * next key or the end of the extent. Changes split runs at the borders of a range and then edit
 * whole runs. A non-empty extent has a key at its very start, and the lookups that step back from
 * upper_bound depend on it. AttributedString pairs such runs with a string and rebuilds both when
 * characters are removed.
 */
#include "framework/text/AttributedString.h"

AttributeRuns::AttributeRuns(TextRange extent, const TextAttributes &base)
    : m_extent(extent)
{
    // An empty extent gets no run; the range checks in the other methods then return before they
    // look into the empty map.
    if (extent.length > 0)
        m_runs.emplace(extent.location, base);
}

std::map<qsizetype, TextAttributes>::iterator AttributeRuns::split(qsizetype position)
{
    auto after = m_runs.upper_bound(position);
    auto holding = std::prev(after);
    if (holding->first == position)
        return holding;
    // The new run starts as a copy, so no character changes its attributes: with keys 0 and 5,
    // splitting at 7 adds key 7 with the attributes of 5. Runs are not joined again, so neighbours
    // may be equal.
    return m_runs.emplace_hint(after, position, holding->second);
}

void AttributeRuns::changeRuns(TextRange range, const std::function<void(TextAttributes &)> &change)
{
    const qsizetype start = qMax(range.location, m_extent.location);
    const qsizetype end = qMin(range.location + range.length, m_extent.location + m_extent.length);
    if (start >= end)
        return;
    auto it = split(start);
    // Inserting into a std::map leaves `it` valid. In an extent of 10, range {4, 3} gives keys 0,
    // 4 and 7, and only run 4 changes. An end at the extent's end needs no split, which would add
    // a run without characters.
    if (end < m_extent.location + m_extent.length)
        split(end);
    for (; it != m_runs.end() && it->first < end; ++it)
        change(it->second);
}

void AttributeRuns::add(TextRange range, const TextAttributes &attributes)
{
    changeRuns(range, [&attributes](TextAttributes &run) { run.merge(attributes); });
}

void AttributeRuns::remove(TextRange range, const QList<TextAttributeKey> &keys)
{
    if (keys.isEmpty())
        return;
    changeRuns(range, [&keys](TextAttributes &run) {
        for (const TextAttributeKey key : keys)
            run.remove(key);
    });
}

TextAttributes AttributeRuns::at(qsizetype position) const
{
    if (position < m_extent.location || position >= m_extent.location + m_extent.length)
        return {};
    return std::prev(m_runs.upper_bound(position))->second;
}

QList<AttributeRuns::Run> AttributeRuns::runs(TextRange range) const
{
    QList<Run> result;
    const qsizetype start = qMax(range.location, m_extent.location);
    const qsizetype end = qMin(range.location + range.length, m_extent.location + m_extent.length);
    if (start >= end)
        return result;
    // The first run may begin before the range: with keys 0, 4 and 7 in an extent of 10, range {5,
    // 4} gives {5, 2} and {7, 2}.
    auto it = std::prev(m_runs.upper_bound(start));
    for (; it != m_runs.end() && it->first < end; ++it) {
        const auto next = std::next(it);
        const qsizetype runEnd = next == m_runs.end() ? m_extent.location + m_extent.length : next->first;
        const qsizetype from = qMax(it->first, start);
        const qsizetype to = qMin(runEnd, end);
        if (from < to)
            result.append(Run {TextRange {from, to - from}, it->second});
    }
    return result;
}

// m_string is declared before m_attributes, so it already holds the text when its size is read.
AttributedString::AttributedString(QString string)
    : m_string(std::move(string))
    , m_attributes(TextRange {0, m_string.size()})
{ }

void AttributedString::removeCharacters(const std::function<bool(const TextAttributes &)> &predicate)
{
    QString kept;
    kept.reserve(m_string.size());
    QList<AttributeRuns::Run> keptRuns;
    for (const AttributeRuns::Run &run : m_attributes.runs()) {
        if (predicate(run.attributes))
            continue;
        // Before the append, kept.size() is the run's place in the new text: once {0, 2} is
        // dropped, {2, 4} becomes {0, 4}.
        keptRuns.append(AttributeRuns::Run {TextRange {kept.size(), run.range.length}, run.attributes});
        kept.append(QStringView(m_string).mid(run.range.location, run.range.length));
    }
    m_string = kept;
    m_attributes = AttributeRuns(TextRange {0, m_string.size()});
    for (const AttributeRuns::Run &run : keptRuns) {
        // Adding over a run of empty attributes gives exactly the run's attributes.
        m_attributes.add(run.range, run.attributes);
    }
}

void AttributedString::fixParagraphStyles()
{
    qsizetype start = 0;
    while (start < m_string.size()) {
        qsizetype end = m_string.indexOf(QLatin1Char('\n'), start);
        // The line feed belongs to the paragraph it ends: two letters, a line feed and two letters
        // make {0, 3} and {3, 2}.
        end = end < 0 ? m_string.size() : end + 1;
        const std::optional<ParagraphStyle> style = m_attributes.at(start).paragraph;
        const TextRange paragraph {start, end - start};
        if (style) {
            TextAttributes styleOnly;
            styleOnly.paragraph = style;
            m_attributes.add(paragraph, styleOnly);
        } else {
            // A style that starts further along the paragraph has to go too, or the paragraph
            // would stay mixed.
            m_attributes.remove(paragraph, {TextAttributeKey::ParagraphStyle});
        }
        start = end;
    }
}
