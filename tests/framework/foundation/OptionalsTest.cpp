/*
 * Covers three small pieces of shared code: helpers for optional values, iteration over a tree's
 * nodes, and a picker of random messages by level. The helpers are checked by direct calls, with
 * tables or counters where order matters. The tree test changes its list during a loop to show
 * when the nodes are read. The message test draws many times, then steps through the levels past
 * the last one.
 */
#include "framework/foundation/Optionals.h"

#include "framework/foundation/RandomMessageController.h"
#include "framework/foundation/Tree.h"
#include "tests/support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Optionals, AnAbsentDateIsLaterThanNothing)
{
    const QDateTime earlier = QDateTime::fromSecsSinceEpoch(1000);
    const QDateTime later = QDateTime::fromSecsSinceEpoch(2000);
    struct Case
    {
        const char *name;
        std::optional<QDateTime> a, b;
        bool expected;
    };
    // The comparison is strict, so equal dates give false. A present date is later than an absent
    // one, but an absent date is never later than anything, and an invalid QDateTime is treated
    // like a missing one.
    const Case cases[] = {
        {"both absent", std::nullopt, std::nullopt, false},
        {"left absent", std::nullopt, earlier, false},
        {"right absent", earlier, std::nullopt, true},
        {"invalid counts as absent", QDateTime(), earlier, false},
        {"later", later, earlier, true},
        {"earlier", earlier, later, false},
        {"equal", earlier, earlier, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isLater(c.a, c.b), c.expected) << c.name;
}

TEST(Optionals, EmptinessAndEquality)
{
    EXPECT_TRUE(isEmptyOrNil(std::nullopt));
    EXPECT_TRUE(isEmptyOrNil(QString()));
    EXPECT_FALSE(isEmptyOrNil(QStringLiteral(" ")));

    EXPECT_TRUE(equalOrBothAbsent<int>(std::nullopt, std::nullopt));
    EXPECT_FALSE(equalOrBothAbsent<int>(1, std::nullopt));
    EXPECT_TRUE(equalOrBothAbsent<QString>(QStringLiteral("a"), QStringLiteral("a")));

    // Two distinct but equal objects: equal as values, not the same object.
    auto a = std::make_shared<QString>(QStringLiteral("x"));
    auto b = std::make_shared<QString>(QStringLiteral("x"));
    EXPECT_FALSE(sameOrBothAbsent(a, b));
    EXPECT_TRUE(sameOrBothAbsent(a, a));
    EXPECT_TRUE(sameOrBothAbsent<QString>(nullptr, nullptr));
    EXPECT_TRUE(equalOrBothAbsent<QString>(*a, *b));
}

TEST(Optionals, FirstResultStopsAtTheFirstValue)
{
    int calls = 0;
    // The look-ups share one counter, which tells how many of them ran. The second gives 2, so the
    // third must not be called and the counter stops at 2.
    const std::vector<std::function<std::optional<int>()>> lookUps = {
        [&]() -> std::optional<int> {
            ++calls;
            return std::nullopt;
        },
        [&]() -> std::optional<int> {
            ++calls;
            return 2;
        },
        [&]() -> std::optional<int> {
            ++calls;
            return 3;
        },
    };
    EXPECT_EQ(firstResult(lookUps), 2);
    EXPECT_EQ(calls, 2);
    // The type is spelled out because an empty list offers nothing to deduce it from.
    EXPECT_EQ(firstResult<int>({}), std::nullopt);
}

namespace {
// The smallest possible tree: nodes() returns a copy of the list, so a loop that holds on to that
// copy is not affected by later changes to `children`.
class Folder : public Tree<QString>
{
public:
    QList<QString> children;
    QList<QString> nodes() const override { return children; }
};
} // namespace

TEST(Tree, IteratesItsNodesFirstToLast)
{
    Folder folder;
    folder.children = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QStringList seen;
    for (const QString &node : folder) {
        seen.append(node);
        folder.children.clear(); // the nodes were taken when the iteration began
    }
    EXPECT_EQ(seen, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A second loop asks for the nodes again and finds the list emptied by the first one.
    int count = 0;
    for ([[maybe_unused]] const QString &node : folder)
        ++count;
    EXPECT_EQ(count, 0);
}

TEST(RandomMessageController, PicksOnlyMessagesOfTheCurrentLevel)
{
    // The position in the outer list is the level, counted from 0, so there are levels 0 to 2.
    RandomMessageWithLevelController<QString> controller({{QStringLiteral("a1"), QStringLiteral("a2")},
        {QStringLiteral("b1")}, {QStringLiteral("c1"), QStringLiteral("c2")}});
    EXPECT_EQ(controller.currentLevel(), 0);
    QSet<QString> seen;
    // With a fair draw, one given message is missed 200 times with a chance of 2^-200, and there
    // are two of them.
    for (int i = 0; i < 200; ++i)
        seen.insert(controller.getMessage());
    // Both messages of the level come up (a miss has a chance of 2^-199).
    EXPECT_EQ(seen, (QSet<QString> {QStringLiteral("a1"), QStringLiteral("a2")}));

    controller.nextLevel();
    EXPECT_EQ(controller.getMessage(), QStringLiteral("b1"));
    controller.nextLevel();
    // The level is already 2, the last one, so this step leaves it there instead of running past
    // the end or starting over.
    controller.nextLevel();
    EXPECT_EQ(controller.currentLevel(), 2);
    // Either message of the level may come, so the test looks at the letter they share.
    EXPECT_TRUE(controller.getMessage().startsWith(QLatin1Char('c')));
    controller.resetLevel();
    EXPECT_EQ(controller.currentLevel(), 0);
}
