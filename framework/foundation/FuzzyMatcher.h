#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The matcher's settings. A start position s of a pattern in a text costs
// |s - location| / distance on top of the pattern's share of edit errors; a start is found when
// that sum stays at or below the threshold (which must lie below 1). Patterns longer than
// maxPatternLength (at most 64) are cut to it.
struct FuzzyMatcherOptions
{
    int location = 0;
    int distance = 100;
    double threshold = 0.4;
    int maxPatternLength = 32;
    bool isCaseSensitive = false;
    // Also score each space-separated word of the pattern on its own (words in any order).
    bool tokenize = true;
};

// A searchable text made ready once: lower-cased (unless case counts) and cut to the part
// that any pattern can still reach under the options, so that a keystroke does no per-text
// preparation and long notes cost no more than short names.
class FuzzyText
{
public:
    FuzzyText() = default;
    explicit FuzzyText(const QString &text, const FuzzyMatcherOptions &options = {});

    // The prepared leading part of the text.
    const QString &reachable() const { return m_reachable; }
    // Whether the whole prepared text equals `pattern` (which is never longer than it).
    bool equals(const QString &pattern) const;

private:
    QString m_reachable;
    qsizetype m_length = 0;
};

// One weighted property of an item: a workspace's name counts 1, its note less.
struct FuzzyProperty
{
    FuzzyText text;
    double weight = 1.0;
};

// A pattern made ready once per query: cut, lower-cased, split into words, and each part
// turned into the bit masks of the bit-parallel search.
class FuzzyPattern
{
public:
    explicit FuzzyPattern(const QString &pattern, const FuzzyMatcherOptions &options = {});

    // True when nothing can match: the pattern is empty or holds only spaces.
    bool isEmpty() const { return m_parts.empty(); }

    // The score of the whole pattern, and of each of its words, in `text`, averaged with a
    // miss counting 1; none when every part missed. 0 is a perfect match.
    std::optional<double> score(const FuzzyText &text) const;

    // The score of one distinct part (0 = the whole pattern, then its other words) in `text`,
    // 1 for a miss.
    double partScore(qsizetype part, const FuzzyText &text) const;
    qsizetype partCount() const { return qsizetype(m_parts.size()); }
    QString partText(qsizetype part) const { return m_parts.at(std::size_t(part)).text; }

private:
    struct Part
    {
        QString text;
        int length = 0;
        // How many times the part stands in the pattern ("notes" is the whole pattern and its
        // one word): scored once, counted as often.
        int count = 1;
        // Bit i set where the reversed part has the character at position i.
        std::array<std::uint64_t, 128> asciiMasks{};
        std::vector<std::pair<char16_t, std::uint64_t>> otherMasks;
        // For each start s from 0 on, the most errors that still keep s within the threshold
        // (-1: none); starts past the end of the list are never found.
        std::vector<int> allowedErrors;
        std::uint64_t maskFor(char16_t c) const;
    };
    static Part makePart(const QString &text, const FuzzyMatcherOptions &options);

    FuzzyMatcherOptions m_options;
    // The whole pattern first, then its words; each text once.
    std::vector<Part> m_parts;
    int m_totalCount = 0;
};

struct FuzzyMatch
{
    qsizetype index = 0;
    double score = 0;
    friend bool operator==(const FuzzyMatch &, const FuzzyMatch &) = default;
};

// Searches items that offer weighted text properties. The answer holds the matching items as
// (index, score), best (lowest) first, equal scores in list order. An item's score is the
// best of its matching properties, a property's score s weighed as 1 - w * (1 - s).
class FuzzyMatcher
{
public:
    explicit FuzzyMatcher(FuzzyMatcherOptions options = {}) : m_options(options) {}

    const FuzzyMatcherOptions &options() const { return m_options; }

    FuzzyText prepare(const QString &text) const { return FuzzyText(text, m_options); }

    // `items[i]` are the properties of item i.
    std::vector<FuzzyMatch> search(const QString &pattern, const std::vector<QList<FuzzyProperty>> &items) const;
    static std::vector<FuzzyMatch> search(const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items);

    // The best weighted score of one item's properties; none when no property matches.
    static std::optional<double> itemScore(const FuzzyPattern &pattern, const QList<FuzzyProperty> &properties);

    // The score of `pattern` (cut to the maximum length) in `text`, 1 when it does not match.
    static double stringScore(const QString &pattern, const QString &text, const FuzzyMatcherOptions &options = {});

private:
    FuzzyMatcherOptions m_options;
};
