/*
 * Tests fuzzy text search at three levels: the score of one pattern in one text, the score of a
 * whole pattern together with its words, and the ranking of lists of items. Scores run from 0 for
 * a perfect match to 1 for a miss. Slow, direct versions of the scoring rule serve as the
 * reference, and randomly built patterns and texts are scored by both. List searches run in two
 * forms, property lists and a packed corpus, which must give the same matches in the same order.
 */
#include "framework/foundation/FuzzyMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

// The rule written out plainly, over the whole text: for every start s, the fewest edits that
// turn the pattern into some substring beginning at s; the start scores errors / length +
// s / 100 and counts when that is at most 0.4.
double plainScore(const QString &rawPattern, const QString &rawText)
{
    // Lower-casing comes before the cut to 32 units, and the cut before the comparison for
    // equality, so a longer pattern whose first 32 units equal the text scores 0.
    const QString pattern = rawPattern.toLower().left(32);
    const QString text = rawText.toLower();
    if (pattern == text)
        return 0.0;
    const int m = int(pattern.size());
    double best = 1.0;
    for (int s = 0; s <= text.size(); ++s) {
        const int n = int(text.size()) - s;
        // A table of edit distances kept as two rows. Row i stands for the first i units of the
        // pattern and column j for the first j units of the text from s on. In row 0 an empty
        // pattern needs j insertions to become j units.
        std::vector<int> previous(n + 1);
        for (int j = 0; j <= n; ++j)
            previous[j] = j;
        std::vector<int> current(n + 1);
        for (int i = 1; i <= m; ++i) {
            // Column 0 is an empty substring, reached by deleting the i units of the pattern read
            // so far.
            current[0] = i;
            for (int j = 1; j <= n; ++j) {
                // The cheapest way into a cell is one of three: drop a pattern unit, insert a text
                // unit, or pair the two units, which is free when they are equal.
                const int substitution = previous[j - 1] + (pattern[i - 1] == text[s + j - 1] ? 0 : 1);
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            }
            // After the swap the finished row is in previous, also after the last round, so the
            // minimum below is taken from there. The other vector is overwritten in the next
            // round.
            std::swap(previous, current);
        }
        // The substring may end anywhere, so the best cell of the last row counts and not just its
        // final one.
        const int errors = *std::min_element(previous.begin(), previous.end());
        // The limit of 0.4 multiplied through by 100 * m, so that it is decided in whole numbers
        // without rounding. For "abcde" in "abxye" there are 2 errors at start 0, and 200 <= 200
        // still counts. With a "z" in front the start is 1, and 205 > 200 is a miss. Without
        // errors the last start that counts is 40.
        if (errors * 100 + s * m <= 40 * m)
            best = std::min(best, double(errors) / m + double(s) / 100.0);
    }
    return best;
}

// The property score written out plainly: the whole pattern and each word scored on their own
// by the plain rule, a miss counting 1; none when all missed.
std::optional<double> plainPropertyScore(const QString &pattern, const QString &text)
{
    QStringList parts = {pattern.toLower().left(32)};
    // The words come from the uncut pattern, so words beyond the first 32 units still take part.
    // Each word is cut on its own when it is scored.
    parts += pattern.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double sum = 0;
    bool matched = false;
    for (const QString &part : parts) {
        const double score = plainScore(part, text);
        // A start that counts scores at most 0.4, so a score below 1 always means a hit.
        matched = matched || score < 1.0;
        sum += score;
    }
    if (!matched)
        return std::nullopt;
    return sum / double(parts.size());
}

// A list searched in both of its forms: as property lists, and packed into a corpus.
struct SearchForms
{
    const char *name;
    std::vector<FuzzyMatch> (*search)(const FuzzyPattern &, const std::vector<QList<FuzzyProperty>> &);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer. The corpus
// is built anew from the items on each call, so both forms start from the same input.
const SearchForms searchForms[] = {
    {"property lists", [](const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items) {
         return FuzzyMatcher::search(pattern, items);
     }},
    {"corpus", [](const FuzzyPattern &pattern, const std::vector<QList<FuzzyProperty>> &items) {
         return FuzzyMatcher::search(pattern, FuzzyCorpus(items));
     }},
};

} // namespace

TEST(FuzzyMatcher, StringScoresFollowErrorsAndStartOffsets)
{
    struct Case
    {
        const char *name;
        QString pattern;
        QString text;
        double score;
    };
    // One wrong letter in three gives 1/3, within the limit of 0.4. Case is ignored beyond ASCII
    // as well, but accents are not: "cafe" in "café" has one error in four, 0.25.
    const std::vector<Case> cases = {
        {"equal texts", QStringLiteral("abc"), QStringLiteral("abc"), 0.0},
        {"equal but for case", QStringLiteral("ABC"), QStringLiteral("abC"), 0.0},
        {"prefix", QStringLiteral("abc"), QStringLiteral("abcdef"), 0.0},
        {"later start costs its offset", QStringLiteral("abc"), QStringLiteral("xxabc"), 0.02},
        {"one substitution in three", QStringLiteral("abd"), QStringLiteral("abc"), 1.0 / 3.0},
        {"errors exactly at the threshold", QStringLiteral("abcde"), QStringLiteral("abxye"), 0.4},
        {"just past the threshold", QStringLiteral("abcde"), QStringLiteral("zabxye"), 1.0},
        {"no common letters", QStringLiteral("qqq"), QStringLiteral("abc"), 1.0},
        {"empty text", QStringLiteral("abc"), QString(), 1.0},
        {"non-ASCII lower-cased", QStringLiteral("CAFÉ"), QStringLiteral("Café menu"), 0.0},
        {"non-ASCII error", QStringLiteral("cafe"), QStringLiteral("café"), 0.25},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(c.pattern, c.text), c.score) << c.name;

    // Offsets count from the location, on either side of it.
    FuzzyMatcherOptions located;
    // With a location set, the cost is the distance between start and location. "abc" at the start
    // of the text is 3 away and costs 0.03; at start 4 it is 1 away and costs 0.01, to which the
    // error share of 1/3 is added.
    located.location = 3;
    const std::vector<Case> locatedCases = {
        {"exactly at the location", QStringLiteral("abc"), QStringLiteral("xxxabc"), 0.0},
        {"at the start, before the location", QStringLiteral("abc"), QStringLiteral("abcxxx"), 0.03},
        {"one before the location", QStringLiteral("abc"), QStringLiteral("xxabcx"), 0.01},
        {"one after the location, with an error", QStringLiteral("abd"), QStringLiteral("xxxxabc"), 0.01 + 1.0 / 3.0},
    };
    for (const Case &c : locatedCases)
        EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(c.pattern, c.text, located), c.score) << c.name;

    // A start at 40 uses up the whole allowance of 0.4 by itself. One more "x" in front moves it
    // to 41, and even a match without errors is a miss.
    const QString far = repeated(QLatin1Char('x'), 40) + QStringLiteral("abc");
    EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(QStringLiteral("abc"), far), 0.4) << "start 40";
    EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(QStringLiteral("abc"), QLatin1Char('x') + far), 1.0) << "start 41";
    // A long note is searched only as far as a start can be found.
    EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(QStringLiteral("abc"), far + repeated(QLatin1Char('y'), 2000)), 0.4);
}

TEST(FuzzyMatcher, LongPatternsAreCutToTheirFirst32Units)
{
    // 26 letters and 6 digits, exactly the length that is kept.
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
    ASSERT_EQ(text.size(), 32);
    EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(text + QStringLiteral("these never count"), text), 0.0);
    // Here the cut pattern is only a prefix of the text, so the 0 comes from the search and not
    // from the comparison for equality.
    EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(text + QStringLiteral("zz"), text + QStringLiteral("!")), 0.0);
}

TEST(FuzzyMatcher, BitParallelSearchAgreesWithThePlainRule)
{
    // A fixed seed, so a failure can be met again by running the test again.
    std::mt19937 random(20261217);
    const QString alphabet = QStringLiteral("abcé d");
    auto randomText = [&](int length) {
        QString text;
        std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
        for (int i = 0; i < length; ++i)
            text += alphabet[pick(random)];
        return text;
    };
    // The ranges go past the limits of the rule on purpose: texts beyond start 40, where matches
    // stop counting, and patterns beyond 32 units, where the cut sets in.
    std::uniform_int_distribution<int> textLength(0, 110);
    std::uniform_int_distribution<int> patternLength(1, 36);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 400; ++round) {
        const QString text = randomText(textLength(random));
        QString pattern;
        const int length = patternLength(random);
        // Three rounds in four take a piece of the text, provided it is longer than the piece.
        // Purely random patterns would mostly miss and say little about scores near the limit.
        if (coin(random) != 0 && text.size() > length) {
            // A piece of the text with a few edits, so that near matches are common.
            std::uniform_int_distribution<int> from(0, int(text.size()) - length);
            pattern = text.mid(from(random), length);
            for (int edit = coin(random); edit > 0; --edit) {
                std::uniform_int_distribution<int> at(0, int(pattern.size()) - 1);
                // The coin gives 0 to 3 and so picks one of the first four letters of the
                // alphabet. An edit may hit the same place twice or put back the same letter, so
                // there are at most three real changes.
                pattern[at(random)] = alphabet[coin(random)];
            }
        } else {
            pattern = randomText(length);
        }
        // A pattern of blanks alone is left out: plainScore would compare its blanks like letters,
        // while such a pattern finds nothing in a search.
        if (pattern.count(QLatin1Char(' ')) == pattern.size())
            continue;
        EXPECT_DOUBLE_EQ(FuzzyMatcher::stringScore(pattern, text), plainScore(pattern, text))
            << "pattern \"" << pattern.toStdString() << "\" text \"" << text.toStdString() << "\"";
    }
}

TEST(FuzzyMatcher, PatternsOfManyWordsAgreeWithThePlainRule)
{
    // Up to nine words, so that several parts are searched side by side and in more than one
    // pass; letters the text lacks, so that texts are also set aside without a search.
    std::mt19937 random(1812);
    // The blank is listed twice to make it twice as likely as a letter: 2 in 8 here, 2 in 13 for
    // patterns.
    const QString textAlphabet = QStringLiteral("abcdeé  ");
    const QString patternAlphabet = QStringLiteral("abcdeéxyzQ7  ");
    auto randomText = [&](const QString &alphabet, int length) {
        QString text;
        std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
        for (int i = 0; i < length; ++i)
            text += alphabet[pick(random)];
        return text;
    };
    std::uniform_int_distribution<int> textLength(0, 90);
    std::uniform_int_distribution<int> wordCount(1, 9);
    std::uniform_int_distribution<int> wordLength(1, 8);
    std::uniform_int_distribution<int> coin(0, 2);
    for (int round = 0; round < 300; ++round) {
        const QString text = randomText(textAlphabet, textLength(random));
        QStringList words;
        for (int w = wordCount(random); w > 0; --w) {
            const int length = wordLength(random);
            if (coin(random) == 0 && text.size() > length) {
                std::uniform_int_distribution<int> from(0, int(text.size()) - length);
                // Taking out the blanks may leave an empty word. Joined, it shows up as two blanks
                // in a row, which stay in the whole pattern but add no word, since empty parts are
                // skipped when splitting.
                words.append(text.mid(from(random), length).remove(QLatin1Char(' ')));
            } else {
                words.append(randomText(patternAlphabet, length).remove(QLatin1Char(' ')));
            }
        }
        const QString pattern = words.join(QLatin1Char(' '));
        if (pattern.trimmed().isEmpty())
            continue;
        const std::optional<double> expected = plainPropertyScore(pattern, text);
        const std::optional<double> actual = FuzzyPattern(pattern).score(FuzzyText(text));
        const std::string context = "pattern \"" + pattern.toStdString() + "\" text \"" + text.toStdString() + "\"";
        // Whether there is a score at all is checked first and ends the test on a difference, so
        // the values below are read only when both exist.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << context;
        if (expected) {
            EXPECT_DOUBLE_EQ(*actual, *expected) << context;
        }
    }
}

TEST(FuzzyMatcher, SearchesOfManyTextsAgreeWithThePlainRule)
{
    // A list's texts are searched several at a time, texts of different lengths side by side.
    std::mt19937 random(404);
    const QString alphabet = QStringLiteral("abcdeé ");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> textLength(0, 120);
    const FuzzyMatcher matcher;
    QStringList texts;
    std::vector<QList<FuzzyProperty>> items;
    for (int i = 0; i < 500; ++i) {
        QString text;
        for (int n = textLength(random); n > 0; --n)
            text += alphabet[pick(random)];
        texts.append(text);
        // A weight of 1 leaves a property's score unchanged, so an item's score can be compared
        // directly with the plain score of its one text.
        items.push_back({{matcher.prepare(text), 1.0}});
    }
    // One word, several words, and one long word: 15 units allow up to 6 errors at start 0, so it
    // can match quite loosely.
    for (const QString &pattern : {QStringLiteral("a"), QStringLiteral("bad"), QStringLiteral("cab ed"),
             QStringLiteral("abcdeabcdeabcde"), QStringLiteral("e d c ba ab")}) {
        std::vector<FuzzyMatch> expected;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (const std::optional<double> score = plainPropertyScore(pattern, texts[i]))
                expected.push_back({i, *score});
        }
        // A stable sort leaves equal scores in list order, the order the search has to produce for
        // ties.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const FuzzyMatch &a, const FuzzyMatch &b) { return a.score < b.score; });
        for (const SearchForms &form : searchForms) {
            const std::string context = pattern.toStdString() + " in " + form.name;
            const std::vector<FuzzyMatch> matches = form.search(FuzzyPattern(pattern), items);
            // Ends the test when the sizes differ, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(matches.size(), expected.size()) << context;
            for (std::size_t i = 0; i < matches.size(); ++i) {
                EXPECT_EQ(matches[i].index, expected[i].index) << context << " #" << i;
                EXPECT_DOUBLE_EQ(matches[i].score, expected[i].score) << context << " #" << i;
            }
        }
    }
}

TEST(FuzzyMatcher, WordsScoreInAnyOrderAndAMissCountsOne)
{
    const FuzzyText text(QStringLiteral("Foo Bar"));

    // The whole pattern misses; "bar" starts at 4, "foo" at 0.
    const std::optional<double> swapped = FuzzyPattern(QStringLiteral("bar foo")).score(text);
    ASSERT_TRUE(swapped);
    EXPECT_DOUBLE_EQ(*swapped, (1.0 + 0.04 + 0.0) / 3.0);

    // "qux" is nowhere and the whole pattern has 3 errors in 7: only "foo" counts.
    const std::optional<double> oneMissing = FuzzyPattern(QStringLiteral("foo qux")).score(text);
    ASSERT_TRUE(oneMissing);
    EXPECT_DOUBLE_EQ(*oneMissing, (1.0 + 0.0 + 1.0) / 3.0);

    // When the whole pattern and both words miss, there is no score at all, rather than a score of
    // 1.
    EXPECT_FALSE(FuzzyPattern(QStringLiteral("qux zzz")).score(text));

    // One word: the whole pattern and the word are the same part, scored twice.
    const std::optional<double> single = FuzzyPattern(QStringLiteral("bar")).score(text);
    ASSERT_TRUE(single);
    // Both parts score 0.04, so their mean is 0.04 again.
    EXPECT_DOUBLE_EQ(*single, 0.04);

    // Without splitting into words only the whole pattern is left, and "bar foo" misses in "Foo
    // Bar". The same options go to the pattern and to the text.
    FuzzyMatcherOptions untokenised;
    untokenised.tokenize = false;
    EXPECT_FALSE(FuzzyPattern(QStringLiteral("bar foo"), untokenised).score(FuzzyText(QStringLiteral("Foo Bar"), untokenised)));
}

TEST(FuzzyMatcher, SearchWeighsPropertiesAndKeepsListOrderOnTies)
{
    const FuzzyMatcher matcher;
    auto item = [&](const QString &name, const QString &note) {
        return QList<FuzzyProperty>{{matcher.prepare(name), 1.0}, {matcher.prepare(note), 0.5}};
    };
    const std::vector<QList<FuzzyProperty>> items = {
        item(QStringLiteral("Groceries"), QStringLiteral("mail the report")), // note only: 1 - 0.5 = 0.5
        item(QStringLiteral("Report"), QString()),                           // name, exact: 0
        item(QStringLiteral("Holiday"), QString()),                          // nothing
        item(QStringLiteral("xreport"), QString()),                          // name, start 1: 0.01
        item(QStringLiteral("Report"), QStringLiteral("report")),            // tie with item 1
    };
    // Items 1 and 4 tie at 0 and stay in list order; a second hit in the note of item 4 does not
    // move it ahead. Item 2 matches nowhere and is left out, so 4 of the 5 items come back.
    for (const SearchForms &form : searchForms) {
        const std::vector<FuzzyMatch> matches = form.search(FuzzyPattern(QStringLiteral("report")), items);
        ASSERT_EQ(matches.size(), 4u) << form.name;
        EXPECT_EQ(matches[0], (FuzzyMatch{1, 0.0})) << form.name;
        EXPECT_EQ(matches[1], (FuzzyMatch{4, 0.0})) << form.name;
        EXPECT_EQ(matches[2].index, 3) << form.name;
        EXPECT_DOUBLE_EQ(matches[2].score, 0.01) << form.name;
        EXPECT_EQ(matches[3].index, 0) << form.name;
        // "report" begins at 9 in the note: 0.09, weighed by one half.
        EXPECT_DOUBLE_EQ(matches[3].score, 1.0 - 0.5 * (1.0 - 0.09)) << form.name;

        // An empty or blank pattern finds nothing, rather than everything.
        EXPECT_TRUE(form.search(FuzzyPattern(QString()), items).empty()) << form.name;
        EXPECT_TRUE(form.search(FuzzyPattern(QStringLiteral("   ")), items).empty()) << form.name;
    }
}

TEST(FuzzyMatcher, LongListsKeepListOrderOnTiesWhateverTheThreads)
{
    // Long enough to be searched in many pieces; few distinct texts, so that most scores tie.
    const FuzzyMatcher matcher;
    // Searching for "report" gives 0, 0, 0.02, a miss, 1/3 and 0.13 in this order. "rpeort" counts
    // as 2 errors in 6, because two swapped letters are not a single edit.
    const QStringList names = {QStringLiteral("report"), QStringLiteral("reports"), QStringLiteral("a report"),
        QStringLiteral("holiday"), QStringLiteral("rpeort"), QStringLiteral("notes on the report")};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(0, int(names.size()) - 1);
    std::vector<QList<FuzzyProperty>> mixed;
    for (int i = 0; i < 20000; ++i)
        mixed.push_back({{matcher.prepare(names[pick(random)]), 1.0}, {matcher.prepare(names[pick(random)]), 0.5}});
    // Every match scores the same, and whole pieces find nothing: the pieces' answers are
    // already in order one after the other.
    std::vector<QList<FuzzyProperty>> tied;
    for (int i = 0; i < 20000; ++i) {
        // Runs of 700 items, of which the middle one in each three has no match. In the others
        // every third item matches with score 0. That makes 4437 matches in all, above the minimum
        // of 4000 asked for further down.
        const bool inGap = (i / 700) % 3 == 1;
        tied.push_back({{matcher.prepare(!inGap && i % 3 == 0 ? names[0] : names[3]), 1.0}});
    }

    const struct
    {
        const char *name;
        // References, so the two long lists are not copied into the table.
        const std::vector<QList<FuzzyProperty>> &items;
    } lists[] = {{"mixed scores", mixed}, {"tied scores and empty pieces", tied}};
    const FuzzyPattern pattern(QStringLiteral("report"));
    QThreadPool &threads = FuzzyMatcher::searchThreads();
    // The thread pool is shared by searches, so its limit is kept here and put back after the last
    // list.
    const int threadCount = threads.maxThreadCount();
    for (const auto &list : lists) {
        std::vector<FuzzyMatch> expected;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            // The reference is built item by item on this thread through itemScore. This test is
            // therefore about splitting the list and merging the answers, and not about the
            // scoring rule.
            if (const std::optional<double> score = FuzzyMatcher::itemScore(pattern, list.items[i]))
                expected.push_back({qsizetype(i), *score});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const FuzzyMatch &a, const FuzzyMatch &b) { return a.score < b.score; });
        ASSERT_GT(expected.size(), 4000u) << list.name;
        // The normal number of helpers, none and a small odd number. With none the calling thread
        // has to do the whole search, and the result must not depend on which thread took which
        // piece.
        for (const int helpers : {threadCount, 0, 3}) {
            threads.setMaxThreadCount(helpers);
            for (const SearchForms &form : searchForms) {
                // Compares whole lists at once, order included. A tie merged in the wrong order
                // fails here even when the scores are right.
                EXPECT_EQ(form.search(pattern, list.items), expected)
                    << list.name << ", " << helpers << " helping threads, " << form.name;
            }
        }
    }
    threads.setMaxThreadCount(threadCount);
}
