/*
 * Ranks titles by grouping the separators' trimmed titles, counting each group and sorting twice.
 * The text order is made first and the count order is laid over it. The separators themselves are
 * not changed.
 */
#include "app/model/SeparatorSorter.h"

#include "app/model/Separator.h"
#include "framework/foundation/StringExtensions.h"

#include <QHash>

#include <algorithm>

namespace {

// One group of equivalent titles: the trimmed spelling met first, the key it sorts by and the
// number of separators that use it.
struct Entry
{
    QString text;
    QList<uint> scalars; // the composed form, by Unicode scalar value
    int count = 0;
};

} // namespace

SeparatorSorter::SeparatorSorter(QList<std::shared_ptr<Separator>> separators)
    : m_separators(std::move(separators))
{ }

QStringList SeparatorSorter::sortedTitles() const
{
    // Canonically equivalent titles count as one (composed and decomposed forms alike).
    QHash<QString, qsizetype> indexByComposed;
    std::vector<Entry> entries;
    for (const auto &separator : m_separators) {
        if (!separator)
            continue;
        const QString title = StringExtensions::trimmedWhitespaces(separator->title());
        const QString composed = title.normalized(QString::NormalizationForm_C);
        auto found = indexByComposed.constFind(composed);
        if (found == indexByComposed.cend()) {
            // The hash holds indexes, not pointers, because a growing vector moves its entries.
            found = indexByComposed.insert(composed, qsizetype(entries.size()));
            entries.push_back(Entry {title, composed.toUcs4(), 0});
        }
        ++entries[size_t(*found)].count;
    }
    // Compared by scalar value because UTF-16 order differs: surrogate pairs would sort before
    // U+E000 to U+FFFF.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.scalars < b.scalars; });
    // Must come second and be stable, so that equal counts keep the text order. Titles C, B, A, B
    // give B (2), then A and C (1 each).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.count > b.count; });
    QStringList result;
    result.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        result.append(entry.text);
    return result;
}
