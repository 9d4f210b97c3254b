/*
 * Checks a key-value cache, a single cached value guarded by a checksum, and list searches by type
 * or by callback. Several cases pass in lambdas that count or record their calls, so the
 * assertions cover how often and how far a callback ran as well as what came back. The counters
 * keep adding up within a test, so an expected number depends on the calls above it.
 */
#include "framework/foundation/Cache.h"

#include "framework/foundation/ArrayOperations.h"
#include "framework/foundation/GeneratedValueCache.h"
#include "tests/support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Cache, StoresAndBuildsMissingValuesOnce)
{
    Cache<QString, int> cache;
    EXPECT_EQ(cache.value(QStringLiteral("a")), std::nullopt);
    cache.set(1, QStringLiteral("a"));
    EXPECT_EQ(cache.value(QStringLiteral("a")), 1);
    cache.set(2, QStringLiteral("a"));
    EXPECT_EQ(cache.value(QStringLiteral("a")), 2);

    int made = 0;
    const auto make = [&](const QString &key) {
        ++made;
        return int(key.size());
    };
    // The builder returns the key's length, 4 for "four". The second lookup finds the stored
    // value, so made stays at 1.
    EXPECT_EQ(cache.value(QStringLiteral("four"), make), 4);
    EXPECT_EQ(cache.value(QStringLiteral("four"), make), 4);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cache.value(QStringLiteral("four")), 4);
}

TEST(GeneratedValueCache, RebuildsOnlyWhenTheChecksumChanges)
{
    // The lambdas capture these locals by reference, so changing source alters what the cache
    // reads next without any call to tell it.
    int source = 1;
    QString checksumSuffix;
    int builds = 0;
    int checksums = 0;
    GeneratedValueCache<int, QString> cache([&] { return source; },
        [&](const int &s) -> QString {
            ++checksums;
            return QString::number(s) + checksumSuffix;
        },
        [&](const int &s) {
            ++builds;
            return QStringLiteral("value %1").arg(s);
        });

    EXPECT_EQ(cache.value(), QStringLiteral("value 1"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(checksums, 1);
    EXPECT_EQ(cache.value(), QStringLiteral("value 1"));
    EXPECT_EQ(builds, 1);
    // A hit still costs one checksum, because the source is read again and compared with the
    // stored "1".
    EXPECT_EQ(checksums, 2);

    source = 2;
    EXPECT_EQ(cache.value(), QStringLiteral("value 2"));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(checksums, 4); // the stale check, then the checksum of the new build
    EXPECT_EQ(cache.cachedValueContainer()->checksum, QStringLiteral("2"));

    // A source change that the checksum ignores keeps the old value.
    cache.getChecksum = [&](const int &) { return QStringLiteral("2"); };
    source = 3;
    // The replaced callback gives "2" for every source, equal to the checksum stored by the last
    // build, so source 3 counts as unchanged.
    EXPECT_EQ(cache.value(), QStringLiteral("value 2"));
    EXPECT_EQ(builds, 2);
}

namespace {
struct Shape
{
    // A virtual member makes Shape polymorphic, which a dynamic cast down to Circle or Square
    // requires.
    virtual ~Shape() = default;
};
struct Circle : Shape
{
    int id = 0;
    explicit Circle(int i)
        : id(i)
    { }
};
struct Square : Shape
{
};
} // namespace

TEST(ArrayOperations, PicksElementsByType)
{
    const QList<std::shared_ptr<Shape>> shapes
        = {std::make_shared<Circle>(1), std::make_shared<Square>(), std::make_shared<Circle>(2)};
    const auto circles = elements<Circle>(shapes);
    ASSERT_EQ(circles.size(), 2);
    EXPECT_EQ(circles[0]->id, 1);
    EXPECT_EQ(circles[1]->id, 2);
    EXPECT_TRUE(first<Square>(shapes));
    EXPECT_FALSE(first<Square>(QList<std::shared_ptr<Shape>> {shapes[0]}));

    Circle circle(7);
    Square square;
    const QList<Shape *> raw = {&square, &circle};
    EXPECT_EQ(first<Circle>(raw), &circle);
}

TEST(ArrayOperations, FirstWhereStopsAtTheFirstPresentResultOrError)
{
    const QList<int> numbers = {1, 2, 3, 4};
    QList<int> transformed;
    const auto found = firstWhere(numbers, [&](int n) -> std::optional<QString> {
        transformed.append(n);
        return n >= 2 ? std::optional(QString::number(n * 10)) : std::nullopt;
    });
    EXPECT_EQ(found, QStringLiteral("20"));
    // 1 gives nothing and 2 gives "20", which ends the search before 3 and 4 are passed in.
    EXPECT_EQ(transformed, (QList<int> {1, 2}));
    // The callback would return 1 if it were called, so nullopt also shows that an empty list
    // never reaches it.
    EXPECT_EQ(firstWhere(QList<int> {}, [](int) -> std::optional<int> { return 1; }), std::nullopt);

    // An error for the second element is passed on even though the third would give a value.
    transformed.clear();
    const auto failed = firstWhereOrError(numbers, [&](int n) -> Result<std::optional<int>> {
        transformed.append(n);
        if (n == 2)
            return failure(Error(QStringLiteral("Test"), 1, QStringLiteral("broken")));
        if (n == 3)
            return 3;
        return std::optional<int>();
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().localizedDescription(), QStringLiteral("broken"));
    EXPECT_EQ(transformed, (QList<int> {1, 2}));
}

TEST(ArrayOperations, UniqueElementsHoldsEachElementOnce)
{
    const QList<int> unique = uniqueElements(QList<int> {3, 1, 3, 2, 1});
    EXPECT_EQ(unique.size(), 3);
    // Compared as sets, so the order of the unique elements is left open.
    EXPECT_EQ(QSet<int>(unique.begin(), unique.end()), (QSet<int> {1, 2, 3}));
}
