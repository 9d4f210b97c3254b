#include "app/resources/ElementIdentity.h"

#include "app/model/Action.h"
#include "app/model/Separator.h"

#include <gtest/gtest.h>

namespace {

ActionPointer resource(const QString &id, const QString &name = QStringLiteral("R"))
{
    return std::make_shared<Action>(id, name, Action::Launch::manually, false, true, nullptr, 0, std::nullopt);
}

} // namespace

TEST(ElementIdentity, FindsTheFirstElementWithTheSameIdentifier)
{
    const auto separator = std::make_shared<Separator>(QStringLiteral("Section"));
    const auto first = resource(QStringLiteral("A"));
    const auto twin = resource(QStringLiteral("A"), QStringLiteral("Other name"));
    const QList<WorkspaceElementPointer> elements {separator, resource(QStringLiteral("B")), first, twin};

    EXPECT_EQ(elementIndex(*twin, elements), 2);
    EXPECT_EQ(elementIndex(*separator, elements), 0);
    EXPECT_EQ(elementIndex(*resource(QStringLiteral("a")), elements), std::nullopt);
    EXPECT_EQ(elementIndex(*first, QList<WorkspaceElementPointer>()), std::nullopt);
    // Lists of resources work alike.
    EXPECT_EQ(elementIndex(*first, QList<ActionPointer> {resource(QStringLiteral("B")), twin}), 1);
}

TEST(ElementIdentity, SameAndDifferentCompareIdentifiersOnly)
{
    const auto separator = std::make_shared<Separator>(QStringLiteral("Section"));
    const auto action = resource(QStringLiteral("X"));
    const auto sharingTheSeparatorsId = resource(separator->id());
    const auto copy = resource(QStringLiteral("X"), QStringLiteral("Renamed"));
    struct Case
    {
        const char *name;
        WorkspaceElementPointer a;
        WorkspaceElementPointer b;
        bool same;
    };
    const Case cases[] = {
        {"both absent", nullptr, nullptr, true},
        {"first absent", nullptr, action, false},
        {"second absent", action, nullptr, false},
        {"the same object", action, action, true},
        {"a copy with the same identifier", action, copy, true},
        {"a resource and a separator sharing an identifier", sharingTheSeparatorsId, separator, true},
        {"different identifiers", action, separator, false},
        {"identifiers differing in case", action, resource(QStringLiteral("x")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameElement(c.a, c.b), c.same);
        EXPECT_EQ(differentElement(c.a, c.b), !c.same);
        EXPECT_EQ(sameElement(c.a.get(), c.b.get()), c.same);
    }
}
