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

// One pass of up to four parts over a text, read backwards from `end`.
struct PassSearch
{
    const std::uint64_t *asciiMasks;
    const std::vector<std::pair<char16_t, std::array<std::uint64_t, FuzzyPattern::maxPartsPerPass>>> *otherMasks;
    const int *allowedErrors;
    qsizetype lastStart;
    const int *lengths;
    int location;
    double distance;
};

// e(s), the fewest edits that turn a part into a substring beginning at s, for every s at
// once: Myers' bit-parallel search for the reversed part in the reversed text, where a
// substring beginning at s becomes one ending there with a free start. The parts' searches are
// independent and interleaved, so that the processor overlaps them.
template<int Size>
void searchInterleaved(const PassSearch &pass, const char16_t *units, qsizetype end, double *scores)
{
    std::uint64_t pv[Size];
    std::uint64_t mv[Size];
    int errors[Size];
    int top[Size];
    for (int k = 0; k < Size; ++k) {
        pv[k] = ~std::uint64_t(0);
        mv[k] = 0;
        errors[k] = pass.lengths[k];
        top[k] = pass.lengths[k] - 1;
        scores[k] = 1.0;
    }
    const auto step = [&](char16_t c) __attribute__((always_inline)) {
        std::uint64_t eq[Size];
        if (c < 128) {
            for (int k = 0; k < Size; ++k)
                eq[k] = pass.asciiMasks[c * Size + k];
        } else {
            for (int k = 0; k < Size; ++k)
                eq[k] = 0;
            for (const auto &[unit, masks] : *pass.otherMasks) {
                if (unit == c) {
                    for (int k = 0; k < Size; ++k)
                        eq[k] = masks[std::size_t(k)];
                    break;
                }
            }
        }
        for (int k = 0; k < Size; ++k) {
            const std::uint64_t xv = eq[k] | mv[k];
            const std::uint64_t xh = (((eq[k] & pv[k]) + pv[k]) ^ pv[k]) | eq[k];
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
    for (; s > pass.lastStart; --s)
        step(units[s]);
    for (; s >= 0; --s) {
        step(units[s]);
        const int *allowed = pass.allowedErrors + s * Size;
        bool found = false;
        for (int k = 0; k < Size; ++k)
            found = found || errors[k] <= allowed[k];
        if (!found)
            continue;
        const double offset = double(std::llabs(std::int64_t(s) - pass.location));
        for (int k = 0; k < Size; ++k) {
            if (errors[k] <= allowed[k])
                scores[k] = std::min(scores[k], double(errors[k]) / pass.lengths[k] + offset / pass.distance);
        }
    }
}

// A long list is searched in pieces of this many items.
constexpr std::size_t searchChunkSize = 1024;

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

bool FuzzyText::equals(const QString &pattern) const
{
    return m_length == pattern.size() && m_reachable == pattern;
}

FuzzyPattern::Part FuzzyPattern::makePart(const QString &text) const
{
    Part part;
    part.text = text;
    part.length = int(text.size());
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
    for (const QChar unit : text) {
        const int unitClass = fuzzyUnitClass(unit.unicode());
        part.unitClasses |= std::uint64_t(1) << unitClass;
        ++part.classCounts[std::size_t(unitClass)];
    }
    return part;
}

void FuzzyPattern::makePasses()
{
    const int partTotal = int(m_parts.size());
    for (int first = 0; first < partTotal; first += maxPartsPerPass) {
        Pass pass;
        pass.first = first;
        pass.size = std::min(maxPartsPerPass, partTotal - first);
        const std::size_t size = std::size_t(pass.size);
        pass.asciiMasks.assign(128 * size, 0);
        pass.lastStart = qsizetype(m_parts[std::size_t(first)].allowedErrors.size()) - 1;
        pass.allowedErrors.assign(std::size_t(pass.lastStart + 1) * size, -1);
        for (std::size_t k = 0; k < size; ++k) {
            const Part &part = m_parts[std::size_t(first) + k];
            pass.needed = std::max(pass.needed, reachableLength(m_options, part.length));
            for (qsizetype s = 0; s <= pass.lastStart; ++s)
                pass.allowedErrors[std::size_t(s) * size + k] = part.allowedErrors[std::size_t(s)];
            // The search runs backwards through the text (see searchPassOf), so the masks
            // describe the reversed part: bit i stands for the unit at position length - 1 - i.
            for (int i = 0; i < part.length; ++i) {
                const char16_t c = part.text.at(part.length - 1 - i).unicode();
                const std::uint64_t bit = std::uint64_t(1) << i;
                if (c < 128) {
                    pass.asciiMasks[c * size + k] |= bit;
                    continue;
                }
                auto found = std::find_if(pass.otherMasks.begin(), pass.otherMasks.end(),
                                          [c](const auto &entry) { return entry.first == c; });
                if (found == pass.otherMasks.end())
                    found = pass.otherMasks.insert(pass.otherMasks.end(), {c, {}});
                found->second[k] |= bit;
            }
        }
        m_passes.push_back(std::move(pass));
    }
}

FuzzyPattern::FuzzyPattern(const QString &pattern, const FuzzyMatcherOptions &options)
    : m_options(options)
{
    const QString prepared = folded(pattern, options);
    if (prepared.count(QLatin1Char(' ')) == prepared.size())
        return;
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
    if (options.tokenize) {
        const QStringList words = prepared.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words)
            add(word.left(maxLength));
    }
    makePasses();
}

bool FuzzyPattern::cannotMatch(const Part &part, const FuzzyText &text)
{
    std::uint64_t missing = part.unitClasses & ~text.unitClasses();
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

void FuzzyPattern::searchPass(const Pass &pass, const FuzzyText &text, double *scores) const
{
    bool searched = false;
    for (int k = 0; k < pass.size; ++k)
        searched = searched || !cannotMatch(m_parts[std::size_t(pass.first + k)], text);
    if (!searched) {
        std::fill(scores, scores + pass.size, 1.0);
        return;
    }
    const QString &reachable = text.reachable();
    const char16_t *units = reinterpret_cast<const char16_t *>(reachable.constData());
    // Nothing past what the longest part can reach needs reading; reading further would not
    // change any start that is found.
    const qsizetype end = std::min(reachable.size(), pass.needed);
    std::array<int, maxPartsPerPass> lengths{};
    for (int k = 0; k < pass.size; ++k)
        lengths[std::size_t(k)] = m_parts[std::size_t(pass.first + k)].length;
    const PassSearch search{pass.asciiMasks.data(), &pass.otherMasks, pass.allowedErrors.data(), pass.lastStart,
        lengths.data(), m_options.location, double(std::max(1, m_options.distance))};
    switch (pass.size) {
    case 1: searchInterleaved<1>(search, units, end, scores); break;
    case 2: searchInterleaved<2>(search, units, end, scores); break;
    case 3: searchInterleaved<3>(search, units, end, scores); break;
    default: searchInterleaved<4>(search, units, end, scores); break;
    }
}

double FuzzyPattern::partScore(qsizetype partIndex, const FuzzyText &text) const
{
    const Part &part = m_parts.at(std::size_t(partIndex));
    if (text.equals(part.text))
        return 0.0;
    const Pass &pass = m_passes[std::size_t(partIndex / maxPartsPerPass)];
    std::array<double, maxPartsPerPass> scores{};
    searchPass(pass, text, scores.data());
    return scores[std::size_t(partIndex - pass.first)];
}

std::optional<double> FuzzyPattern::score(const FuzzyText &text) const
{
    if (m_parts.empty())
        return std::nullopt;
    QVarLengthArray<double, 4 * maxPartsPerPass> scores(qsizetype(m_parts.size()));
    for (const Pass &pass : m_passes)
        searchPass(pass, text, scores.data() + pass.first);
    double sum = 0;
    bool matched = false;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const double score = text.equals(m_parts[i].text) ? 0.0 : scores[qsizetype(i)];
        matched = matched || score < 1.0;
        sum += score * m_parts[i].count;
    }
    if (!matched)
        return std::nullopt;
    return sum / double(m_totalCount);
}

std::optional<double> FuzzyMatcher::itemScore(const FuzzyPattern &pattern, const QList<FuzzyProperty> &properties)
{
    std::optional<double> best;
    for (const FuzzyProperty &property : properties) {
        const std::optional<double> score = pattern.score(property.text);
        if (!score)
            continue;
        // Weight 1 keeps the score as it is (the formula would round it).
        const double weighted = property.weight == 1.0 ? *score : 1.0 - property.weight * (1.0 - *score);
        if (!best || weighted < *best)
            best = weighted;
    }
    return best;
}

std::vector<FuzzyMatch> FuzzyMatcher::search(const QString &pattern, const std::vector<QList<FuzzyProperty>> &items) const
{
    return search(FuzzyPattern(pattern, m_options), items);
}

std::vector<FuzzyMatch> FuzzyMatcher::search(const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items)
{
    std::vector<FuzzyMatch> matches;
    if (pattern.isEmpty())
        return matches;
    const std::size_t chunkCount = (items.size() + searchChunkSize - 1) / searchChunkSize;
    // The pieces are searched by whoever claims them: the caller and, for a long list, the
    // threads of the matcher's own pool. The caller waits only for pieces already claimed, so
    // its wait is bounded even when the pool is busy; a pool thread that starts late finds
    // nothing left and touches only the shared state it holds.
    struct Shared
    {
        const FuzzyPattern *pattern;
        const std::vector<QList<FuzzyProperty>> *items;
        std::size_t chunkCount;
        std::atomic<std::size_t> next{0};
        std::vector<std::vector<FuzzyMatch>> found;
        std::latch done;
        explicit Shared(std::size_t count) : chunkCount(count), found(count), done(std::ptrdiff_t(count)) {}
        void work()
        {
            for (std::size_t chunk = next++; chunk < chunkCount; chunk = next++) {
                const std::size_t end = std::min(items->size(), (chunk + 1) * searchChunkSize);
                std::vector<FuzzyMatch> &out = found[chunk];
                for (std::size_t i = chunk * searchChunkSize; i < end; ++i) {
                    if (const std::optional<double> score = itemScore(*pattern, (*items)[i]))
                        out.push_back({qsizetype(i), *score});
                }
                done.count_down();
            }
        }
    };
    if (chunkCount <= 1) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const std::optional<double> score = itemScore(pattern, items[i]))
                matches.push_back({qsizetype(i), *score});
        }
    } else {
        const auto shared = std::make_shared<Shared>(chunkCount);
        shared->pattern = &pattern;
        shared->items = &items;
        QThreadPool &pool = searchThreads();
        const std::size_t helpers = std::min(chunkCount - 1, std::size_t(pool.maxThreadCount()));
        for (std::size_t h = 0; h < helpers; ++h)
            platform::startOnPool(pool, [shared] { shared->work(); });
        shared->work();
        shared->done.wait();
        std::size_t total = 0;
        for (const auto &found : shared->found)
            total += found.size();
        matches.reserve(total);
        // In list order, so that the stable sort keeps equal scores in list order.
        for (const auto &found : shared->found)
            matches.insert(matches.end(), found.begin(), found.end());
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const FuzzyMatch &a, const FuzzyMatch &b) { return a.score < b.score; });
    return matches;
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
