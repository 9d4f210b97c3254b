/*
 * Opens the single-resource window and then the list window on the fixture's store, and asks the
 * accessibility probe which of their controls have no name, where an empty list is a pass. Each
 * window is shown and exposed before it is probed.
 */
#include "AddResourcesFixture.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/editor/add/AddResourcesView.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "tests/support/AccessibilityProbe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A screen reader names every control and row of both windows, as a dropped folder and a
// dropped list of resources open them.
TEST_F(AddResourcesFixture, EveryControlOfBothWindowsHasAName)
{
    // Declared ahead of both controllers, so the folder is removed from disk after they are
    // destroyed.
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"Projects"_s);
    const QUrl projects = QUrl::fromLocalFile(root.path() + u"/Projects"_s);

    AddResourceWindowController single({store.get(), lastOpened()}, MultiActionTypeBuilder::buildActions(projects));
    single.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(single.window()));
    EXPECT_EQ(testing_support::unnamedControls(*single.window()), QStringList());
    single.window()->close();

    // A web address joined with the folder's candidates makes the second window hold resources
    // from two different sources.
    QList<ActionPointer> resources = MultiActionTypeBuilder::buildActions(QUrl(u"https://example.org/handbook"_s));
    resources.append(MultiActionTypeBuilder::buildActions(projects));
    AddResourcesWindowController several({store.get(), lastOpened(), {}}, resources, std::nullopt);
    several.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(several.window()));
    EXPECT_EQ(testing_support::unnamedControls(*several.window()), QStringList());
    several.window()->close();
}
