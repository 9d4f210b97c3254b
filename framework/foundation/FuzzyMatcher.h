#pragma once

#include <QList>
#include <QThreadPool>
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
    // One bit per class of units that the prepared part holds (see fuzzyUnitClass): a pattern
    // unit whose class is missing costs an edit wherever the pattern starts.
    std::uint64_t unitClasses() const { return m_unitClasses; }
    // Whether `part` stands exactly at `from`.
    bool hasAt(const QString &part, qsizetype from) const;

private:
    QString m_reachable;
    qsizetype m_length = 0;
    std::uint64_t m_unitClasses = 0;
};

// The class (0-63) a text unit falls in for the presence test of FuzzyText::unitClasses():
// each lower-case ASCII letter and digit has its own, other units share a few.
int fuzzyUnitClass(char16_t unit);

// One weighted property of an item: a workspace's name counts 1, its note less.
struct FuzzyProperty
{
    FuzzyText text;
    double weight = 1.0;
};

// The prepared texts of a list of items, packed side by side: the units of every text in one
// buffer and each property's place, length, unit classes and weight in one array. A search of
// a long list then reads memory in order instead of following two pointers per item, which is
// what a keystroke over 50,000 resources spent most of its time on. Made from the items'
// properties when the list changes; it holds no reference to them.
class FuzzyCorpus
{
public:
    FuzzyCorpus() = default;
    explicit FuzzyCorpus(const std::vector<QList<FuzzyProperty>> &items);

    // Room for the items to come, each with `propertiesPerItem`.
    void reserve(std::size_t items, std::size_t propertiesPerItem);
    // Adds an item with its properties (an item without any never matches).
    void append(const QList<FuzzyProperty> &properties);
    // Gives item `item` these properties in place of its own, when it has as many (a renamed
    // workspace or resource); false, and nothing changed, when the counts differ. The new units
    // go to the end of the buffer; the old ones are dropped when they outweigh the live ones, so
    // a run of replacements costs in all what it replaced.
    bool replace(std::size_t item, const QList<FuzzyProperty> &properties);

    std::size_t size() const { return m_firstProperty.size() - 1; }
    bool isEmpty() const { return size() == 0; }

private:
    friend class FuzzyPattern;
    friend class FuzzyMatcher;

    struct Property
    {
        std::uint32_t offset = 0;
        std::uint32_t reachable = 0;
        std::uint64_t unitClasses = 0;
        double weight = 1.0;
    };
    void appendUnits(Property &packed, const FuzzyProperty &property);
    void compact();

    std::vector<char16_t> m_units;
    // Units of replaced texts still in m_units.
    std::size_t m_unusedUnits = 0;
    std::vector<Property> m_properties;
    // Item i has the properties [m_firstProperty[i], m_firstProperty[i + 1]).
    std::vector<std::uint32_t> m_firstProperty {0};
};

// A pattern made ready once per query: cut, lower-cased, split into words, and each part
// turned into the bit masks of the bit-parallel search. Searches (a part in a text) run a few
// side by side, so that the processor overlaps them.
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

    // How many searches (a part in a text) run side by side at most.
    static constexpr int lanes = 4;

private:
    friend class FuzzyMatcher;

    struct Part
    {
        QString text;
        int length = 0;
        // How many times the part stands in the pattern ("notes" is the whole pattern and its
        // one word): scored once, counted as often.
        int count = 1;
        // The most errors any start allows (-1: no start can be found at all).
        int mostAllowedErrors = -1;
        // How much of a text the part can reach.
        qsizetype needed = 0;
        // The unit classes of the part, and how many of its units fall in each.
        std::uint64_t unitClasses = 0;
        std::array<std::uint8_t, 64> classCounts{};
        // For each start s from 0 on, the most errors that still keep s within the threshold
        // (-1: none); starts past the end of the list are never found.
        std::vector<int> allowedErrors;
        // Bit i set where the reversed part has the unit at position i.
        std::array<std::uint64_t, 128> asciiMasks{};
        std::vector<std::pair<char16_t, std::uint64_t>> otherMasks;
    };
    // A prepared text as the search reads it, wherever it is kept (a FuzzyText, a corpus).
    struct TextView
    {
        const char16_t *units = nullptr;
        // A text is cut only past the longest part's reach, so one whose reachable part is
        // as long as a part is whole.
        qsizetype reachable = 0;
        std::uint64_t unitClasses = 0;
    };
    static TextView view(const FuzzyText &text);
    // One search of a part in a text still to run; it lowers *score from 1.
    struct Search
    {
        const char16_t *units = nullptr;
        qsizetype reachable = 0;
        const Part *part = nullptr;
        double *score = nullptr;
    };
    Part makePart(const QString &text) const;
    // Whether the text is exactly the part.
    static bool equals(const Part &part, const TextView &text);
    // Whether the part stands exactly at the location in `text`.
    bool startsAtLocation(const Part &part, const TextView &text) const;
    // Whether the units of `text` prove that no start of the part is found.
    static bool cannotMatch(const Part &part, const TextView &text);
    // Sets scores[i] for each part i of `text` that is decided without a search, and appends
    // the searches the others need (their scores start at 1).
    template<typename Searches>
    void plan(const TextView &text, double *scores, Searches &searches) const;
    // Runs the searches, up to `lanes` side by side.
    void run(const Search *searches, qsizetype count) const;
    // The property score from the scores of the parts.
    std::optional<double> combine(const double *scores) const;

    FuzzyMatcherOptions m_options;
    // The whole pattern first, then its words; each text once.
    std::vector<Part> m_parts;
    int m_totalCount = 0;
    // The last start that any part can be found at.
    qsizetype m_lastStart = -1;
};

struct FuzzyMatch
{
    qsizetype index = 0;
    double score = 0;
    friend bool operator==(const FuzzyMatch &, const FuzzyMatch &) = default;
};

// Searches items that offer weighted text properties. The answer holds the matching items as
// (index, score), best (lowest) first, equal scores in list order. A long list is searched in
// pieces by the calling thread and the matcher's threads; the caller waits for them (a short,
// bounded wait: they wait for nothing). Searches may run on several threads at once. An item's score is the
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
    // The same answer for the same items packed into a corpus, found faster.
    static std::vector<FuzzyMatch> search(const FuzzyPattern &pattern, const FuzzyCorpus &items);

    // The best weighted score of one item's properties; none when no property matches.
    static std::optional<double> itemScore(const FuzzyPattern &pattern, const QList<FuzzyProperty> &properties);

    // The threads that help search a long list (the matcher's own, never the application's
    // shared pool). Its maxThreadCount bounds how many help; at 0 the caller searches alone.
    static QThreadPool &searchThreads();

    // The score of `pattern` (cut to the maximum length) in `text`, 1 when it does not match.
    static double stringScore(const QString &pattern, const QString &text, const FuzzyMatcherOptions &options = {});

private:
    // Appends the matches among items [begin, end) in list order.
    static void searchRange(const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items,
                            std::size_t begin, std::size_t end, std::vector<FuzzyMatch> &matches);
    static void searchRange(const FuzzyPattern &pattern, const FuzzyCorpus &items, std::size_t begin,
                            std::size_t end, std::vector<FuzzyMatch> &matches);
    // Searches a list of `count` items in pieces, on the caller's and the matcher's threads.
    template<typename Items>
    static std::vector<FuzzyMatch> searchPieces(const FuzzyPattern &pattern, const Items &items, std::size_t count);

    FuzzyMatcherOptions m_options;
};
