#include "framework/foundation/FuzzyMatcher.h"

#include <algorithm>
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

// The leading part of a text that any pattern can reach. A found start lies at most the
// start offset past `location`, and the substring it matches is at most
// length + threshold * length long, since every unit beyond the pattern's length is an error.
qsizetype reachableLength(const FuzzyMatcherOptions &options)
{
    const int patternLength = clampedPatternLength(options);
    return qsizetype(std::max(0, options.location)) + reachableStartOffset(options) + patternLength
        + int(std::floor(options.threshold * patternLength)) + 1;
}

} // namespace

FuzzyText::FuzzyText(const QString &text, const FuzzyMatcherOptions &options)
{
    const QString prepared = folded(text, options);
    m_length = prepared.size();
    m_reachable = prepared.left(reachableLength(options));
}

bool FuzzyText::equals(const QString &pattern) const
{
    return m_length == pattern.size() && m_reachable == pattern;
}

std::uint64_t FuzzyPattern::Part::maskFor(char16_t c) const
{
    if (c < asciiMasks.size())
        return asciiMasks[c];
    for (const auto &[character, mask] : otherMasks) {
        if (character == c)
            return mask;
    }
    return 0;
}

FuzzyPattern::Part FuzzyPattern::makePart(const QString &text, const FuzzyMatcherOptions &options)
{
    Part part;
    part.text = text;
    part.length = int(text.size());
    // A start s counts when errors / length + |s - location| / distance is at most the
    // threshold. Decided in integers (the threshold in millionths), so that the edge itself is
    // free of rounding: errors * distance * 10^6 <= threshold * length * distance - offset * length * 10^6.
    const std::int64_t m = part.length;
    const std::int64_t distance = std::max(1, options.distance);
    const std::int64_t thresholdMillionths = std::llround(options.threshold * 1'000'000.0);
    const qsizetype lastStart = qsizetype(std::max(0, options.location)) + reachableStartOffset(options);
    part.allowedErrors.resize(std::size_t(lastStart + 1));
    for (qsizetype s = 0; s <= lastStart; ++s) {
        const std::int64_t offset = std::llabs(std::int64_t(s) - options.location);
        const std::int64_t room = thresholdMillionths * m * distance - offset * m * 1'000'000;
        part.allowedErrors[std::size_t(s)] = room < 0 ? -1 : int(room / (distance * 1'000'000));
    }
    // The search runs backwards through the text (see partScore), so the masks describe the
    // reversed pattern: bit i stands for the unit at position length - 1 - i.
    for (int i = 0; i < part.length; ++i) {
        const char16_t c = text.at(part.length - 1 - i).unicode();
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
    const int maxLength = clampedPatternLength(options);
    auto add = [this](const QString &text) {
        ++m_totalCount;
        for (Part &part : m_parts) {
            if (part.text == text) {
                ++part.count;
                return;
            }
        }
        m_parts.push_back(makePart(text, m_options));
    };
    add(prepared.left(maxLength));
    if (!options.tokenize)
        return;
    const QStringList words = prepared.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        add(word.left(maxLength));
}

double FuzzyPattern::partScore(qsizetype partIndex, const FuzzyText &text) const
{
    const Part &part = m_parts.at(std::size_t(partIndex));
    if (text.equals(part.text))
        return 0.0;

    const QString &reachable = text.reachable();
    const int m = part.length;
    // A substring that can still be found is at most m + threshold * m long, and begins no
    // further than the start offset past the location: nothing after that needs reading.
    const qsizetype needed = qsizetype(std::max(0, m_options.location)) + reachableStartOffset(m_options) + m
        + qsizetype(std::floor(m_options.threshold * m)) + 1;
    const qsizetype end = std::min(reachable.size(), needed);
    const char16_t *units = reinterpret_cast<const char16_t *>(reachable.constData());
    const double distance = std::max(1, m_options.distance);
    const qsizetype lastStart = qsizetype(part.allowedErrors.size()) - 1;
    const int *allowedErrors = part.allowedErrors.data();

    // e(s), the fewest edits that turn the pattern into a substring beginning at s, for every s
    // at once: Myers' bit-parallel search for the reversed pattern in the reversed text, where
    // a substring beginning at s becomes one ending there with a free start.
    std::uint64_t pv = ~std::uint64_t(0);
    std::uint64_t mv = 0;
    const std::uint64_t high = std::uint64_t(1) << (m - 1);
    int errors = m;
    double best = 1.0;
    for (qsizetype s = end - 1; s >= 0; --s) {
        const std::uint64_t eq = part.maskFor(units[s]);
        const std::uint64_t xv = eq | mv;
        const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        std::uint64_t ph = mv | ~(xh | pv);
        std::uint64_t mh = pv & xh;
        if (ph & high)
            ++errors;
        else if (mh & high)
            --errors;
        ph <<= 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;

        if (s <= lastStart && errors <= allowedErrors[s]) {
            const double offset = double(std::llabs(std::int64_t(s) - m_options.location));
            best = std::min(best, double(errors) / m + offset / distance);
        }
    }
    return best;
}

std::optional<double> FuzzyPattern::score(const FuzzyText &text) const
{
    if (m_parts.empty())
        return std::nullopt;
    double sum = 0;
    bool matched = false;
    for (qsizetype i = 0; i < partCount(); ++i) {
        const double score = partScore(i, text);
        matched = matched || score < 1.0;
        sum += score * m_parts[std::size_t(i)].count;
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
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const std::optional<double> score = itemScore(pattern, items[i]))
            matches.push_back({qsizetype(i), *score});
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const FuzzyMatch &a, const FuzzyMatch &b) { return a.score < b.score; });
    return matches;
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
