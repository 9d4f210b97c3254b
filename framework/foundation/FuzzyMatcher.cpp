#include "framework/foundation/FuzzyMatcher.h"

#include "platform/Dispatch.h"

#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

QString folded(const QString &text, const FuzzyMatcherOptions &options)
{
    return options.isCaseSensitive ? text : text.toLower();
}

int clampedPatternLength(const FuzzyMatcherOptions &options)
{
    return std::clamp(options.maxPatternLength, 1, 64);
}

// How far from `location` a start may lie and still be found: a perfect match there costs
// exactly the threshold.
int reachableStartOffset(const FuzzyMatcherOptions &options)
{
    return int(std::floor(options.threshold * options.distance));
}

// The leading part of a text that a pattern of `patternLength` units can reach. A found start
// lies at most the start offset past `location`, and the substring it matches is at most
// length + threshold * length long, since every unit beyond the pattern's length is an error.
qsizetype reachableLength(const FuzzyMatcherOptions &options, int patternLength)
{
    return qsizetype(std::max(0, options.location)) + reachableStartOffset(options) + patternLength
        + qsizetype(std::floor(options.threshold * patternLength)) + 1;
}

// One search in a lane: a part in a text.
struct Lane
{
    const char16_t *units;
    // Units at or past the end are read as units the part does not hold; before the lane's
    // first real unit they leave its state as it is.
    qsizetype end;
    const std::uint64_t *asciiMasks;
    const std::vector<std::pair<char16_t, std::uint64_t>> *otherMasks;
    const int *allowedErrors;
    int length;
    double *score;
};

std::uint64_t maskFor(const Lane &lane, char16_t c)
{
    if (c < 128)
        return lane.asciiMasks[c];
    for (const auto &[unit, mask] : *lane.otherMasks) {
        if (unit == c)
            return mask;
    }
    return 0;
}

// e(s), the fewest edits that turn a part into a substring beginning at s, for every s at
// once: Myers' bit-parallel search for the reversed part in the reversed text, where a
// substring beginning at s becomes one ending there with a free start. The lanes are
// independent and interleaved, so that the processor overlaps them; they share the position s.
// A start is found when its errors are within the part's allowance for s (none past
// lastStart), and scores errors / length + |s - location| / distance.
template<int Size>
void searchLanes(const Lane *lanes, qsizetype lastStart, int location, double distance)
{
    std::uint64_t pv[Size];
    std::uint64_t mv[Size];
    int errors[Size];
    int top[Size];
    qsizetype end = 0;
#pragma GCC unroll 4
    for (int k = 0; k < Size; ++k) {
        pv[k] = ~std::uint64_t(0);
        mv[k] = 0;
        errors[k] = lanes[k].length;
        top[k] = lanes[k].length - 1;
        end = std::max(end, lanes[k].end);
    }
    const auto step = [&](qsizetype s) __attribute__((always_inline)) {
#pragma GCC unroll 4
        for (int k = 0; k < Size; ++k) {
            const std::uint64_t eq = s < lanes[k].end ? maskFor(lanes[k], lanes[k].units[s]) : 0;
            const std::uint64_t xv = eq | mv[k];
            const std::uint64_t xh = (((eq & pv[k]) + pv[k]) ^ pv[k]) | eq;
            std::uint64_t ph = mv[k] | ~(xh | pv[k]);
            std::uint64_t mh = pv[k] & xh;
            // The two bits are never set together.
            errors[k] += int((ph >> top[k]) & 1) - int((mh >> top[k]) & 1);
            ph <<= 1;
            mh <<= 1;
            pv[k] = mh | ~(xv | ph);
            mv[k] = ph & xv;
        }
    };

    qsizetype s = end - 1;
    for (; s > lastStart; --s)
        step(s);
    for (; s >= 0; --s) {
        step(s);
        bool found = false;
#pragma GCC unroll 4
        for (int k = 0; k < Size; ++k)
            found = found || errors[k] <= lanes[k].allowedErrors[s];
        if (!found)
            continue;
        const double offset = double(std::llabs(std::int64_t(s) - location));
#pragma GCC unroll 4
        for (int k = 0; k < Size; ++k) {
            if (errors[k] <= lanes[k].allowedErrors[s])
                *lanes[k].score = std::min(*lanes[k].score, double(errors[k]) / lanes[k].length + offset / distance);
        }
    }
}

// Items searched together, so that their searches fill the lanes.
constexpr std::size_t batchSize = 64;

// A long list is searched in pieces of this many items.
constexpr std::size_t searchChunkSize = 256;

// Keeps the better of `best` and a property's score weighed by its weight.
void keepBest(std::optional<double> &best, std::optional<double> score, double weight)
{
    if (!score)
        return;
    // Weight 1 keeps the score as it is (the formula would round it).
    const double weighted = weight == 1.0 ? *score : 1.0 - weight * (1.0 - *score);
    if (!best || weighted < *best)
        best = weighted;
}

bool byScore(const FuzzyMatch &a, const FuzzyMatch &b)
{
    return a.score < b.score;
}

// The sorted pieces of a list as one sorted list, equal scores in list order: the same answer
// as one stable sort of the whole list. Pieces already in order one after the other (as when
// every match scores the same) are only joined; otherwise neighbours are merged pairwise,
// the earlier one first, between two buffers made once.
std::vector<FuzzyMatch> mergedInListOrder(std::vector<std::vector<FuzzyMatch>> &pieces)
{
    std::size_t total = 0;
    bool inOrder = true;
    const FuzzyMatch *previousLast = nullptr;
    for (const std::vector<FuzzyMatch> &piece : pieces) {
        total += piece.size();
        if (piece.empty())
            continue;
        inOrder = inOrder && (!previousLast || !byScore(piece.front(), *previousLast));
        previousLast = &piece.back();
    }
    std::vector<FuzzyMatch> joined;
    joined.reserve(total);
    std::vector<std::size_t> bounds {0};
    for (const std::vector<FuzzyMatch> &piece : pieces) {
        if (piece.empty())
            continue;
        joined.insert(joined.end(), piece.begin(), piece.end());
        bounds.push_back(joined.size());
    }
    if (inOrder)
        return joined;
    std::vector<FuzzyMatch> other(total);
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged {0};
        for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
            const auto begin = joined.begin() + std::ptrdiff_t(bounds[i]);
            const auto middle = joined.begin() + std::ptrdiff_t(bounds[i + 1]);
            const auto end = i + 2 < bounds.size() ? joined.begin() + std::ptrdiff_t(bounds[i + 2]) : middle;
            std::merge(begin, middle, middle, end, other.begin() + std::ptrdiff_t(bounds[i]), byScore);
            merged.push_back(std::size_t(end - joined.begin()));
        }
        joined.swap(other);
        bounds = std::move(merged);
    }
    return joined;
}

} // namespace

int fuzzyUnitClass(char16_t unit)
{
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a';
    if (unit >= u'0' && unit <= u'9')
        return 26 + (unit - u'0');
    if (unit < 128)
        return 36 + unit % 16;
    return 52 + unit % 12;
}

FuzzyText::FuzzyText(const QString &text, const FuzzyMatcherOptions &options)
{
    const QString prepared = folded(text, options);
    m_length = prepared.size();
    m_reachable = prepared.left(reachableLength(options, clampedPatternLength(options)));
    for (const QChar unit : std::as_const(m_reachable))
        m_unitClasses |= std::uint64_t(1) << fuzzyUnitClass(unit.unicode());
}

bool FuzzyText::hasAt(const QString &part, qsizetype from) const
{
    if (from < 0 || from + part.size() > m_reachable.size())
        return false;
    return std::equal(part.cbegin(), part.cend(), m_reachable.cbegin() + from);
}

bool FuzzyText::equals(const QString &pattern) const
{
    return m_length == pattern.size() && m_reachable == pattern;
}

FuzzyCorpus::FuzzyCorpus(const std::vector<QList<FuzzyProperty>> &items)
{
    reserve(items.size(), items.empty() ? 0 : std::size_t(items.front().size()));
    for (const QList<FuzzyProperty> &properties : items)
        append(properties);
}

void FuzzyCorpus::reserve(std::size_t items, std::size_t propertiesPerItem)
{
    m_firstProperty.reserve(m_firstProperty.size() + items);
    m_properties.reserve(m_properties.size() + items * propertiesPerItem);
}

void FuzzyCorpus::appendUnits(Property &packed, const FuzzyProperty &property)
{
    const QString &reachable = property.text.reachable();
    packed.offset = std::uint32_t(m_units.size());
    packed.reachable = std::uint32_t(reachable.size());
    packed.unitClasses = property.text.unitClasses();
    packed.weight = property.weight;
    const auto *units = reinterpret_cast<const char16_t *>(reachable.constData());
    m_units.insert(m_units.end(), units, units + reachable.size());
}

void FuzzyCorpus::append(const QList<FuzzyProperty> &properties)
{
    for (const FuzzyProperty &property : properties)
        appendUnits(m_properties.emplace_back(), property);
    m_firstProperty.push_back(std::uint32_t(m_properties.size()));
}

bool FuzzyCorpus::replace(std::size_t item, const QList<FuzzyProperty> &properties)
{
    if (item >= size())
        return false;
    const std::size_t first = m_firstProperty[item];
    if (m_firstProperty[item + 1] - first != std::size_t(properties.size()))
        return false;
    for (qsizetype i = 0; i < properties.size(); ++i) {
        Property &packed = m_properties[first + std::size_t(i)];
        m_unusedUnits += packed.reachable;
        appendUnits(packed, properties.at(i));
    }
    if (m_unusedUnits > m_units.size() / 2)
        compact();
    return true;
}

void FuzzyCorpus::compact()
{
    std::vector<char16_t> units;
    units.reserve(m_units.size() - m_unusedUnits);
    for (Property &packed : m_properties) {
        const auto from = m_units.cbegin() + packed.offset;
        packed.offset = std::uint32_t(units.size());
        units.insert(units.end(), from, from + packed.reachable);
    }
    m_units = std::move(units);
    m_unusedUnits = 0;
}

FuzzyPattern::Part FuzzyPattern::makePart(const QString &text) const
{
    Part part;
    part.text = text;
    part.length = int(text.size());
    part.needed = reachableLength(m_options, part.length);
    // A start s counts when errors / length + |s - location| / distance is at most the
    // threshold. Decided in integers (the threshold in millionths), so that the edge itself is
    // free of rounding: errors * distance * 10^6 <= threshold * length * distance - offset * length * 10^6.
    const std::int64_t m = part.length;
    const std::int64_t distance = std::max(1, m_options.distance);
    const std::int64_t thresholdMillionths = std::llround(m_options.threshold * 1'000'000.0);
    const qsizetype lastStart = qsizetype(std::max(0, m_options.location)) + reachableStartOffset(m_options);
    part.allowedErrors.resize(std::size_t(lastStart + 1));
    for (qsizetype s = 0; s <= lastStart; ++s) {
        const std::int64_t offset = std::llabs(std::int64_t(s) - m_options.location);
        const std::int64_t room = thresholdMillionths * m * distance - offset * m * 1'000'000;
        const int allowed = room < 0 ? -1 : int(room / (distance * 1'000'000));
        part.allowedErrors[std::size_t(s)] = allowed;
        part.mostAllowedErrors = std::max(part.mostAllowedErrors, allowed);
    }
    // The search runs backwards through the text (see searchLanes), so the masks describe the
    // reversed part: bit i stands for the unit at position length - 1 - i.
    for (int i = 0; i < part.length; ++i) {
        const char16_t c = text.at(part.length - 1 - i).unicode();
        const int unitClass = fuzzyUnitClass(c);
        part.unitClasses |= std::uint64_t(1) << unitClass;
        ++part.classCounts[std::size_t(unitClass)];
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c < part.asciiMasks.size()) {
            part.asciiMasks[c] |= bit;
            continue;
        }
        auto found = std::find_if(part.otherMasks.begin(), part.otherMasks.end(),
                                  [c](const auto &entry) { return entry.first == c; });
        if (found == part.otherMasks.end())
            part.otherMasks.emplace_back(c, bit);
        else
            found->second |= bit;
    }
    return part;
}

FuzzyPattern::FuzzyPattern(const QString &pattern, const FuzzyMatcherOptions &options)
    : m_options(options)
{
    const QString prepared = folded(pattern, options);
    if (prepared.count(QLatin1Char(' ')) == prepared.size())
        return;
    m_lastStart = qsizetype(std::max(0, options.location)) + reachableStartOffset(options);
    const int maxLength = clampedPatternLength(options);
    auto add = [this](const QString &text) {
        ++m_totalCount;
        for (Part &part : m_parts) {
            if (part.text == text) {
                ++part.count;
                return;
            }
        }
        m_parts.push_back(makePart(text));
    };
    add(prepared.left(maxLength));
    if (!options.tokenize)
        return;
    const QStringList words = prepared.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        add(word.left(maxLength));
}

FuzzyPattern::TextView FuzzyPattern::view(const FuzzyText &text)
{
    const QString &reachable = text.reachable();
    return TextView{reinterpret_cast<const char16_t *>(reachable.constData()), reachable.size(), text.unitClasses()};
}

bool FuzzyPattern::equals(const Part &part, const TextView &text)
{
    return text.reachable == part.length
        && std::equal(part.text.cbegin(), part.text.cend(), text.units,
                      [](QChar a, char16_t b) { return a.unicode() == b; });
}

bool FuzzyPattern::cannotMatch(const Part &part, const TextView &text)
{
    std::uint64_t missing = part.unitClasses & ~text.unitClasses;
    if (missing == 0)
        return part.mostAllowedErrors < 0;
    // Every unit of the part whose class the text lacks is substituted or deleted, wherever
    // the part starts.
    int errors = 0;
    while (missing != 0) {
        errors += part.classCounts[std::size_t(std::countr_zero(missing))];
        missing &= missing - 1;
    }
    return errors > part.mostAllowedErrors;
}

bool FuzzyPattern::startsAtLocation(const Part &part, const TextView &text) const
{
    const qsizetype from = m_options.location;
    if (from < 0 || from > m_lastStart || part.allowedErrors[std::size_t(from)] < 0
        || from + part.length > text.reachable)
        return false;
    return std::equal(part.text.cbegin(), part.text.cend(), text.units + from,
                      [](QChar a, char16_t b) { return a.unicode() == b; });
}

template<typename Searches>
void FuzzyPattern::plan(const TextView &text, double *scores, Searches &searches) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        if (equals(part, text)) {
            scores[i] = 0.0;
            continue;
        }
        // Where the part stands exactly at the location (the start of a name, while typing),
        // that start scores 0 and none scores less.
        if (startsAtLocation(part, text)) {
            scores[i] = 0.0;
            continue;
        }
        scores[i] = 1.0;
        if (!cannotMatch(part, text))
            searches.push_back(Search{text.units, text.reachable, &part, &scores[i]});
    }
}

void FuzzyPattern::run(const Search *searches, qsizetype count) const
{
    const double distance = std::max(1, m_options.distance);
    std::array<Lane, lanes> lane{};
    for (qsizetype first = 0; first < count; first += lanes) {
        const int size = int(std::min<qsizetype>(lanes, count - first));
        for (int k = 0; k < size; ++k) {
            const Search &search = searches[first + k];
            const Part &part = *search.part;
            // Nothing past what the part can reach needs reading.
            const qsizetype end = std::min(search.reachable, part.needed);
            lane[std::size_t(k)] = Lane{search.units,
                end, search.part->asciiMasks.data(),
                &search.part->otherMasks, search.part->allowedErrors.data(), search.part->length, search.score};
        }
        switch (size) {
        case 1: searchLanes<1>(lane.data(), m_lastStart, m_options.location, distance); break;
        case 2: searchLanes<2>(lane.data(), m_lastStart, m_options.location, distance); break;
        case 3: searchLanes<3>(lane.data(), m_lastStart, m_options.location, distance); break;
        default: searchLanes<4>(lane.data(), m_lastStart, m_options.location, distance); break;
        }
    }
}

std::optional<double> FuzzyPattern::combine(const double *scores) const
{
    double sum = 0;
    bool matched = false;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        matched = matched || scores[i] < 1.0;
        sum += scores[i] * m_parts[i].count;
    }
    if (!matched)
        return std::nullopt;
    return sum / double(m_totalCount);
}

double FuzzyPattern::partScore(qsizetype partIndex, const FuzzyText &text) const
{
    const Part &part = m_parts.at(std::size_t(partIndex));
    const TextView prepared = view(text);
    if (equals(part, prepared))
        return 0.0;
    if (startsAtLocation(part, prepared))
        return 0.0;
    double score = 1.0;
    if (!cannotMatch(part, prepared)) {
        const Search search{prepared.units, prepared.reachable, &part, &score};
        run(&search, 1);
    }
    return score;
}

std::optional<double> FuzzyPattern::score(const FuzzyText &text) const
{
    if (m_parts.empty())
        return std::nullopt;
    QVarLengthArray<double, 16> scores(qsizetype(m_parts.size()));
    QVarLengthArray<Search, 16> searches;
    plan(view(text), scores.data(), searches);
    run(searches.data(), searches.size());
    return combine(scores.data());
}

std::optional<double> FuzzyMatcher::itemScore(const FuzzyPattern &pattern, const QList<FuzzyProperty> &properties)
{
    std::optional<double> best;
    for (const FuzzyProperty &property : properties)
        keepBest(best, pattern.score(property.text), property.weight);
    return best;
}

void FuzzyMatcher::searchRange(const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items,
                               std::size_t begin, std::size_t end, std::vector<FuzzyMatch> &matches)
{
    const std::size_t partCount = pattern.m_parts.size();
    std::vector<double> scores;
    std::vector<FuzzyPattern::Search> searches;
    for (std::size_t first = begin; first < end; first += batchSize) {
        const std::size_t last = std::min(end, first + batchSize);
        std::size_t properties = 0;
        for (std::size_t i = first; i < last; ++i)
            properties += std::size_t(items[i].size());
        // Sized before planning: the searches point into it.
        scores.resize(properties * partCount);
        searches.clear();
        double *slot = scores.data();
        for (std::size_t i = first; i < last; ++i) {
            for (const FuzzyProperty &property : items[i]) {
                pattern.plan(FuzzyPattern::view(property.text), slot, searches);
                slot += partCount;
            }
        }
        pattern.run(searches.data(), qsizetype(searches.size()));
        slot = scores.data();
        for (std::size_t i = first; i < last; ++i) {
            std::optional<double> best;
            for (const FuzzyProperty &property : items[i]) {
                keepBest(best, pattern.combine(slot), property.weight);
                slot += partCount;
            }
            if (best)
                matches.push_back({qsizetype(i), *best});
        }
    }
}

std::vector<FuzzyMatch> FuzzyMatcher::search(const QString &pattern, const std::vector<QList<FuzzyProperty>> &items) const
{
    return search(FuzzyPattern(pattern, m_options), items);
}

void FuzzyMatcher::searchRange(const FuzzyPattern &pattern, const FuzzyCorpus &items, std::size_t begin,
                               std::size_t end, std::vector<FuzzyMatch> &matches)
{
    const std::size_t partCount = pattern.m_parts.size();
    const std::vector<FuzzyCorpus::Property> &properties = items.m_properties;
    const std::vector<std::uint32_t> &firstProperty = items.m_firstProperty;
    std::vector<double> scores;
    std::vector<FuzzyPattern::Search> searches;
    for (std::size_t first = begin; first < end; first += batchSize) {
        const std::size_t last = std::min(end, first + batchSize);
        const std::size_t from = firstProperty[first];
        const std::size_t to = firstProperty[last];
        // Sized before planning: the searches point into it.
        scores.resize((to - from) * partCount);
        searches.clear();
        double *slot = scores.data();
        for (std::size_t p = from; p < to; ++p) {
            const FuzzyCorpus::Property &property = properties[p];
            const FuzzyPattern::TextView text{
                items.m_units.data() + property.offset, property.reachable, property.unitClasses};
            pattern.plan(text, slot, searches);
            slot += partCount;
        }
        pattern.run(searches.data(), qsizetype(searches.size()));
        slot = scores.data();
        for (std::size_t i = first; i < last; ++i) {
            std::optional<double> best;
            for (std::size_t p = firstProperty[i]; p < firstProperty[i + 1]; ++p) {
                keepBest(best, pattern.combine(slot), properties[p].weight);
                slot += partCount;
            }
            if (best)
                matches.push_back({qsizetype(i), *best});
        }
    }
}

std::vector<FuzzyMatch> FuzzyMatcher::search(const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items)
{
    return searchPieces(pattern, items, items.size());
}

std::vector<FuzzyMatch> FuzzyMatcher::search(const FuzzyPattern &pattern, const FuzzyCorpus &items)
{
    return searchPieces(pattern, items, items.size());
}

template<typename Items>
std::vector<FuzzyMatch> FuzzyMatcher::searchPieces(const FuzzyPattern &pattern, const Items &items, std::size_t count)
{
    std::vector<FuzzyMatch> matches;
    if (pattern.isEmpty())
        return matches;
    const std::size_t chunkCount = (count + searchChunkSize - 1) / searchChunkSize;
    if (chunkCount <= 1) {
        searchRange(pattern, items, 0, count, matches);
        if (!std::is_sorted(matches.begin(), matches.end(), byScore))
            std::stable_sort(matches.begin(), matches.end(), byScore);
        return matches;
    }
    // The pieces are searched, and each sorted, by whoever claims them: the caller and the
    // threads of the matcher's own pool. The caller waits only for pieces already claimed, so
    // its wait is bounded even when the pool is busy; a pool thread that starts late finds
    // nothing left and touches only the shared state it holds.
    struct Shared
    {
        const FuzzyPattern *pattern;
        const Items *items;
        std::size_t count;
        std::size_t chunkCount;
        std::atomic<std::size_t> next{0};
        std::vector<std::vector<FuzzyMatch>> found;
        std::latch done;
        Shared(std::size_t itemCount, std::size_t chunks)
            : count(itemCount), chunkCount(chunks), found(chunks), done(std::ptrdiff_t(chunks)) {}
        void work()
        {
            for (std::size_t chunk = next++; chunk < chunkCount; chunk = next++) {
                const std::size_t end = std::min(count, (chunk + 1) * searchChunkSize);
                searchRange(*pattern, *items, chunk * searchChunkSize, end, found[chunk]);
                if (!std::is_sorted(found[chunk].begin(), found[chunk].end(), byScore))
                    std::stable_sort(found[chunk].begin(), found[chunk].end(), byScore);
                done.count_down();
            }
        }
    };
    const auto shared = std::make_shared<Shared>(count, chunkCount);
    shared->pattern = &pattern;
    shared->items = &items;
    QThreadPool &pool = searchThreads();
    const std::size_t helpers = std::min(chunkCount - 1, std::size_t(pool.maxThreadCount()));
    for (std::size_t h = 0; h < helpers; ++h)
        platform::startOnPool(pool, [shared] { shared->work(); });
    shared->work();
    shared->done.wait();
    return mergedInListOrder(shared->found);
}

QThreadPool &FuzzyMatcher::searchThreads()
{
    struct Pool
    {
        QThreadPool threads;
        Pool() { threads.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7)); }
    };
    static Pool pool;
    return pool.threads;
}

double FuzzyMatcher::stringScore(const QString &pattern, const QString &text, const FuzzyMatcherOptions &options)
{
    FuzzyMatcherOptions whole = options;
    whole.tokenize = false;
    const FuzzyPattern prepared(pattern, whole);
    if (prepared.isEmpty())
        return 1.0;
    return prepared.partScore(0, FuzzyText(text, options));
}
