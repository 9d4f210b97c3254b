#include "app/search/WorkspaceListWindow.h"

#include "tests/support/CoreTestSupport.h"
#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using WorkspaceListWindowTest = FixtureAppTest;

TEST_F(WorkspaceListWindowTest, ListsActiveWorkspacesAndFiltersByTypedText)
{
    WorkspaceListWindow window(*app);
    window.show();
    EXPECT_EQ(window.listedNames(), (QStringList {QStringLiteral("Writing"), QStringLiteral("Spaced")}));

    auto *filter = window.findChild<QLineEdit *>();
    ASSERT_TRUE(filter);
    const struct
    {
        const char *typed;
        QStringList listed;
    } cases[] = {
        {"SPA", {QStringLiteral("Spaced")}},
        {"  writ ", {QStringLiteral("Writing")}},
        {"Archive", {}}, // archived workspaces are not offered
        {"", {QStringLiteral("Writing"), QStringLiteral("Spaced")}},
    };
    for (const auto &c : cases) {
        filter->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(window.listedNames(), c.listed) << c.typed;
    }
}

TEST_F(WorkspaceListWindowTest, ReturnStartsTheSelectedWorkspaceAndNothingWhenNoneIsListed)
{
    WorkspaceListWindow window(*app);
    window.show();
    auto *filter = window.findChild<QLineEdit *>();
    auto *finish = window.findChild<QPushButton *>();
    ASSERT_TRUE(filter && finish);
    EXPECT_FALSE(finish->isVisible());

    QTest::keyClicks(filter, QStringLiteral("writ"));
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("start w-1")); }));

    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("nothing like it"));
    EXPECT_FALSE(window.startSelected());
}

TEST_F(WorkspaceListWindowTest, FollowsTheStoreWhileOpenAndKeepsTheSelection)
{
    WorkspaceListWindow window(*app);
    window.show();
    auto *filter = window.findChild<QLineEdit *>();
    ASSERT_TRUE(filter);
    QTest::keyClick(filter, Qt::Key_Down); // "Spaced" is selected

    const WorkspacePointer added = Workspace::create(QStringLiteral("Added"));
    store->insert(added, 0);
    store->workspace(QStringLiteral("w-1"))->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(window.listedNames(),
        (QStringList {QStringLiteral("Added"), QStringLiteral("Renamed"), QStringLiteral("Spaced")}));

    // The filter applies to what arrives later too, and the selection stayed on "Spaced".
    filter->setText(QStringLiteral("spa"));
    store->add(Workspace::create(QStringLiteral("Spare")));
    EXPECT_EQ(window.listedNames(), (QStringList {QStringLiteral("Spaced"), QStringLiteral("Spare")}));
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("start ab cd")); }));

    // Archiving takes a workspace out of the list at once.
    store->workspace(QStringLiteral("w-1"))->setIsArchived(true);
    filter->clear();
    EXPECT_FALSE(window.listedNames().contains(QStringLiteral("Renamed")));
}

} // namespace
