/*
 * Renders the two add windows to PNG files in a folder named by an environment variable, and skips
 * when there is none. Three states are captured: the single window for a folder, the list window
 * with mixed resources and one row toggled, and the list window without resources. Each window has
 * to be exposed before it is grabbed.
 */
#include "AddResourcesFixture.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/editor/add/AddResourcesView.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"

#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Not part of the suite's checks: with QUILLARY_SCREENSHOT_DIR set, saves both windows, as a
// shared folder and a shared list of resources open them, as PNG files there.
TEST_F(AddResourcesFixture, Screenshots)
{
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    // An unset variable and an empty one both read as an empty string, so both skip.
    if (folder.isEmpty())
        GTEST_SKIP() << "QUILLARY_SCREENSHOT_DIR is not set";
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"Projects/Quarterly planning"_s);
    const QString projects = root.path() + u"/Projects/Quarterly planning"_s;
    // The assertion inside returns from the lambda alone: a failed save marks the test as failed,
    // and the remaining pictures are still attempted. The folder must already exist, since saving
    // an image does not create it.
    const auto save = [&folder](QWidget *window, const QString &name) {
        testing_support::spinEventLoop(std::chrono::milliseconds(300));
        ASSERT_TRUE(window->grab().toImage().save(folder + QLatin1Char('/') + name));
    };

    AddResourceWindowController single({store.get(), lastOpened()}, MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(projects)));
    single.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(single.window()));
    save(single.window(), u"dnd-add-resource.png"_s);
    single.window()->close();

    QList<ActionPointer> resources = MultiActionTypeBuilder::buildActions(QUrl(u"https://example.org/handbook/chapter-1"_s));
    resources.append(MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(projects)));
    resources.append(MultiActionTypeBuilder::buildActions(QUrl(u"myapp://open?note=42"_s)));
    AddResourcesWindowController several({store.get(), lastOpened(), {}}, resources, std::nullopt);
    several.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(several.window()));
    // One row unchecked, as after a click.
    several.controller().itemModel().toggle(2);
    save(several.window(), u"dnd-add-resources.png"_s);
    several.window()->close();

    // No resources and a workspace id in place of nullopt: the window opens with an empty list.
    AddResourcesWindowController forced({store.get(), lastOpened(), {}}, {}, u"w-1"_s);
    forced.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forced.window()));
    save(forced.window(), u"dnd-add-resources-empty.png"_s);
}
