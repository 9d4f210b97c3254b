/*
 * Plays the user at the add button's popover with key and mouse events, then checks the rows on
 * show and what the fixture's delegate receives. The fixture's services feed a row source, the
 * source feeds the popover, and a chosen row travels back through the source to the delegate,
 * where actions land in `appended` and separators in `inserted`. Choosing a row closes the popover
 * first and the delivery may come later, so the tests wait for it. Plugin bundles, separators and
 * clipboard content are set up before the popover opens. The shortcuts tests also depend on
 * process-wide state in ShortcutsManager and the user defaults.
 */
#include "app/editor/addmenu/ResourceListAddPopover.h"

#include "app/editor/addmenu/AddWorkspaceElementMenuController.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverMenuView.h"
#include "tests/app/editor/addmenu/AddMenuTestSupport.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/PluginBundleFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QFutureWatcher>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <functional>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace addmenu_test;

namespace {

// A file on the clipboard becomes a row only when the desktop has an application for it: give
// PDF files one in this process's private desktop, whatever the machine has installed.
QString writePdfOnTheClipboardWithAViewer(QMimeData &mimeData)
{
    using namespace testing_support::desktop;
    // Isolation comes first, so that the entry and the defaults written next land in the private
    // desktop.
    isolate();
    writeRecordingEntry(QStringLiteral("quillary-viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("%U"),
        {QStringLiteral("application/pdf")});
    // The default refers to the viewer by its desktop file name, so this string has to stay the
    // same as in the entry above.
    writeDefaults({{QStringLiteral("application/pdf"), QStringLiteral("quillary-viewer.desktop")}});
    // The row's title comes from this name without its extension: the search test expects
    // "Quarterly report" from "Quarterly report.pdf".
    const QString file = testing_support::temporaryRoot() + QStringLiteral("/Quarterly report.pdf");
    // Opening for writing is enough to create the file. It stays empty, and the temporary QFile
    // closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    mimeData.setUrls({QUrl::fromLocalFile(file)});
    return file;
}

// The resource list's side: a window with the add button, the row source and the popover.
struct ListWithAddButton
{
    // The order of the members matters. The source is built from the fixture's services and the
    // popover from the source and the button, and destruction runs the other way: popover, source,
    // window, fixture.
    Fixture fixture;
    QWidget window;
    // Owned by the window, which deletes it as its child. The popover is declared later and so is
    // gone before the button is.
    QPushButton *addButton = new QPushButton(QStringLiteral("+"), &window);
    AddWorkspaceElementMenuController source;
    ResourceListAddPopover addPopover {&source, addButton};

    // `realRunner` is handed on to the fixture's services; the tests here all keep the default.
    explicit ListWithAddButton(bool realRunner = false)
        : source(fixture.services(realRunner))
    {
        addButton->setObjectName(QStringLiteral("addActionButton"));
        window.setGeometry(200, 100, 320, 480);
        addButton->setGeometry(8, 440, 28, 28);
        // Showing the window also creates its native window. Without that, `windowHandle()` in the
        // press tests would be null.
        window.show();
        source.setDelegate(&fixture.delegate);
    }

    // Valid only while the popover has a menu. After a close the menu is destroyed on a later
    // pass, so don't keep this reference across one.
    PopoverMenuController &menu() const { return *addPopover.menu(); }
    // Titles of the level on show now, not of the whole menu. A dividing line counts as a row and
    // reads "--".
    QStringList shown() const { return titles(addPopover.menu()->items()); }
    // Matches the whole title and gives the first match, or -1 if the current level has none. The
    // number serves both as a menu row and as a row of the table's model.
    int rowOf(const QString &title) const { return int(shown().indexOf(title)); }
    // Works through `toggle()`, so it must be called with the popover closed; on a shown one it
    // would close it and fail the check. A failed ASSERT leaves only this helper, and the calling
    // test runs on.
    void open()
    {
        addPopover.toggle();
        ASSERT_TRUE(addPopover.isShown());
    }
    // Opens the level entry with the keyboard, as a user would.
    void openLevel(const QString &title)
    {
        const int row = rowOf(title);
        ASSERT_GE(row, 0) << title.toStdString();
        // The Right key acts on the selected row, so the selection has to be set first. The key
        // goes to the search field, which holds the focus while the popover is open.
        menu().selectRow(row);
        QTest::keyClick(addPopover.view()->searchField(), Qt::Key_Right);
    }
};

} // namespace

TEST(ResourceListAddPopover, OpensWithTheTopLevelAndTypingThenReturnAddsTheFoundKind)
{
    ListWithAddButton list;
    list.open();
    EXPECT_EQ(list.shown(),
        (QStringList {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website"), QStringLiteral("E-mail"),
            QStringLiteral("Application"), QStringLiteral("Terminal"), QStringLiteral("URL"), QStringLiteral("Actions"),
            QStringLiteral("Shortcuts"), QStringLiteral("--"), QStringLiteral("Separator")}));
    // The first row is selected from the start, which is why Return works after typing without an
    // arrow key.
    EXPECT_EQ(list.menu().selectedRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list.addPopover.view()->searchField());

    QTest::keyClicks(list.addPopover.view()->searchField(), QStringLiteral("fold"));
    EXPECT_EQ(list.shown(), QStringList {QStringLiteral("Folder")});
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Return);
    EXPECT_FALSE(list.addPopover.isShown());
    // The delivery may come after the popover has closed. The wait has to succeed before `at(0)`
    // is read, as the list would otherwise be empty.
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.fixture.delegate.appended.size() == 1; }));
    EXPECT_EQ(list.fixture.delegate.appended.at(0).action->type()->identifier(), QStringLiteral("folder"));
    // A built-in kind arrives with the request to edit it; the plugin kind further down arrives
    // without.
    EXPECT_TRUE(list.fixture.delegate.appended.at(0).edit);
}

// A screen reader names everything in the popover: its search field with its clear button,
// and every row, on the top level and on a level below.
TEST(ResourceListAddPopover, EveryControlAndRowHasAName)
{
    ListWithAddButton list;
    list.open();
    QWidget *popover = list.addPopover.view()->window();
    // The helper returns the controls that lack a name, so an empty list is a pass and a failure
    // prints the culprits.
    EXPECT_EQ(testing_support::unnamedControls(*popover), QStringList());
    // Text in the field brings the clear button and the search results into the check.
    QTest::keyClicks(list.addPopover.view()->searchField(), QStringLiteral("f"));
    EXPECT_EQ(testing_support::unnamedControls(*popover), QStringList());
    // Clearing the text brings back the top level. While a search is on, "Actions" is not among
    // the rows and `openLevel` would not find it.
    list.addPopover.view()->searchField()->clear();
    list.openLevel(QStringLiteral("Actions"));
    EXPECT_EQ(testing_support::unnamedControls(*popover), QStringList());
}

TEST(ResourceListAddPopover, AClickOnARowAddsItAndTheAddButtonClosesAShownPopover)
{
    ListWithAddButton list;
    list.open();
    // A plain toggle rather than `open()`, which expects the popover to be shown afterwards.
    list.addPopover.toggle();
    EXPECT_FALSE(list.addPopover.isShown());

    list.open();
    QWidget *viewport = list.addPopover.view()->tableView()->viewport();
    const int row = list.rowOf(QStringLiteral("Separator"));
    // `visualRect` answers in the viewport's coordinates, so the mouse events below go to the
    // viewport and not to the table itself.
    const QPoint centre = list.addPopover.view()->tableView()->visualRect(list.menu().model()->index(row)).center();
    QTest::mouseMove(viewport, centre);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(list.addPopover.isShown());
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.fixture.delegate.inserted.size() == 1; }));
    // A new separator starts with an empty title and is handed over for editing, unlike an
    // existing one chosen from its level.
    EXPECT_TRUE(list.fixture.delegate.inserted.at(0).separator->title().isEmpty());
    EXPECT_TRUE(list.fixture.delegate.inserted.at(0).edit);
}

TEST(ResourceListAddPopover, APressOnTheAddButtonDraggedIntoTheMenuChoosesTheRowWhereItIsReleased)
{
    ListWithAddButton list;
    // Connected to `pressed` and not `clicked`, so the popover opens while the mouse button is
    // still down and the same press can carry on into the menu.
    QObject::connect(list.addButton, &QPushButton::pressed, &list.addPopover, &ResourceListAddPopover::toggle);
    QWindow *window = list.window.windowHandle();
    ASSERT_TRUE(window);
    // The middle of the 28 by 28 button is (13, 13) in its own coordinates; with the button at (8,
    // 440) the press lands at (21, 453) in the window.
    const QPoint press = list.addButton->mapTo(&list.window, list.addButton->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    ASSERT_TRUE(list.addPopover.isShown());

    // The rest of the press goes through the window system, as the pointer's events do.
    PopoverTableView *table = list.addPopover.view()->tableView();
    // Gives the middle of a row in the main window's coordinates, going from the viewport to the
    // screen and back, because the window that took the press also gets the moves and the release.
    // The point may well lie outside that window.
    const auto at = [&](const QString &title) {
        const QRect rect = table->visualRect(list.menu().model()->index(list.rowOf(title)));
        return list.window.mapFromGlobal(table->viewport()->mapToGlobal(rect.center()));
    };
    // Passing over one row on the way to another shows that the selection follows the pointer and
    // does not stick to the first row touched.
    QTest::mouseMove(window, at(QStringLiteral("Website")));
    QTest::mouseMove(window, at(QStringLiteral("Terminal")));
    EXPECT_EQ(list.menu().selectedRow(), list.rowOf(QStringLiteral("Terminal")));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(QStringLiteral("Terminal")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.fixture.delegate.appended.size() == 1; }));
    // The type's identifier is not the row's title: "Terminal" adds a "terminal-directory".
    EXPECT_EQ(list.fixture.delegate.appended.at(0).action->type()->identifier(), QStringLiteral("terminal-directory"));
    EXPECT_FALSE(list.addPopover.isShown());
}

TEST(ResourceListAddPopover, AQuickClickOnTheAddButtonLeavesTheMenuOpenAndChoosesNothing)
{
    ListWithAddButton list;
    QObject::connect(list.addButton, &QPushButton::pressed, &list.addPopover, &ResourceListAddPopover::toggle);
    QWindow *window = list.window.windowHandle();
    const QPoint press = list.addButton->mapTo(&list.window, list.addButton->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    // Released where it was pressed, on the button and not over a row, so there is nothing to
    // choose and the menu stays for a normal click.
    QTest::mouseRelease(window, Qt::LeftButton, {}, press);
    // There is no event to wait for when nothing should happen, so pending events are handled
    // first to let a wrong choice show up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.addPopover.isShown());
    EXPECT_TRUE(list.fixture.delegate.appended.isEmpty());
    EXPECT_TRUE(list.fixture.delegate.inserted.isEmpty());
}

TEST(ResourceListAddPopover, TheActionsLevelShowsAHintWithoutPluginsAndTheBackRowLeadsToTheTop)
{
    ListWithAddButton list;
    list.open();
    list.openLevel(QStringLiteral("Actions"));
    // A level starts with its back row, which has a title of its own ("Add Action" for "Actions").
    // The hint stands where the plugin kinds would be.
    EXPECT_EQ(list.shown(), (QStringList {QStringLiteral("Add Action"), QStringLiteral("To install actions go to Settings.")}));
    EXPECT_TRUE(list.addPopover.isShown());

    list.menu().selectRow(0);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Return);
    EXPECT_EQ(list.shown().first(), QStringLiteral("File"));
    // The back item exists only inside a level, so its absence is the sign of being on the top
    // level.
    EXPECT_FALSE(list.menu().currentBackItem());
    EXPECT_TRUE(list.addPopover.isShown());
}

// Back on the top level by any way out of a level, the selection is on the row the level was
// opened from; and a search that finds nothing says so.
TEST(ResourceListAddPopover, LeavingALevelKeepsTheSelectionOnItsRowAndAFruitlessSearchSaysSo)
{
    ListWithAddButton list;
    list.open();
    // The same search field serves the top level and the levels below, so one pointer does for the
    // whole test.
    QLineEdit *field = list.addPopover.view()->searchField();
    const struct
    {
        const char *name;
        const char *level;
        std::function<void()> leave;
    } cases[] = {
        {"Left from Shortcuts", "Shortcuts", [&] { QTest::keyClick(field, Qt::Key_Left); }},
        {"Escape from Actions", "Actions", [&] { QTest::keyClick(field, Qt::Key_Escape); }},
        {"the back row of Actions", "Actions",
            [&] {
                list.menu().selectRow(0);
                QTest::keyClick(field, Qt::Key_Return);
            }},
    };
    // The cases share one open popover. Each has to end on the top level, or the next `openLevel`
    // would look for its row in the wrong list.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.openLevel(QString::fromLatin1(c.level));
        ASSERT_TRUE(list.menu().currentBackItem());
        c.leave();
        ASSERT_FALSE(list.menu().currentBackItem());
        // The selection may be empty, so it is checked before it is dereferenced below.
        ASSERT_TRUE(list.menu().selectedRow());
        // Compared by title: with the usual top level this is row 7 for "Actions" and row 8 for
        // "Shortcuts".
        EXPECT_EQ(list.shown().at(*list.menu().selectedRow()), QString::fromLatin1(c.level));
        EXPECT_TRUE(list.addPopover.isShown());
    }

    // Both words match the title of a row that opens a level, yet nothing is found: such rows are
    // not search results themselves.
    for (const char *typed : {"actions", "shortc"}) {
        SCOPED_TRACE(typed);
        // Without this the second round would search for "actionsshortc".
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(typed));
        EXPECT_EQ(list.shown(), QStringList {QStringLiteral("No matches for “%1”").arg(QString::fromLatin1(typed))});
        // The message is a row in the list but can't be selected, so Return has nothing to act on.
        EXPECT_FALSE(list.menu().selectedRow());
        // Return with nothing found adds nothing and keeps the popover.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(list.addPopover.isShown());
    }
    EXPECT_TRUE(list.fixture.delegate.appended.isEmpty());
}

TEST(ResourceListAddPopover, ThePluginLevelListsPluginKindsAndAddsThemWithoutEditing)
{
    ListWithAddButton list;
    // The source already exists at this point and still finds the bundle, so plugins are looked up
    // after its construction. The bundle only has to be in place before the popover opens.
    testing_support::writePluginBundle(list.fixture.pluginsFolder, QStringLiteral("Clipper"), QStringLiteral("clipper"),
        QStringLiteral("<key>IsQuillaryAction</key><true/>"), false);
    list.open();
    list.openLevel(QStringLiteral("Actions"));
    EXPECT_EQ(list.shown(), (QStringList {QStringLiteral("Add Action"), QStringLiteral("Clipper")}));
    // The level opens with its back row selected, so a single Down reaches "Clipper".
    EXPECT_EQ(list.menu().selectedRow(), 0);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Down);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.fixture.delegate.appended.size() == 1; }));
    EXPECT_EQ(list.fixture.delegate.appended.at(0).action->name(), QStringLiteral("Clipper"));
    EXPECT_FALSE(list.fixture.delegate.appended.at(0).edit);
}

TEST(ResourceListAddPopover, TheExistingSeparatorLevelIsThereOnlyWithSeparatorsInUse)
{
    {
        // Has its own scope, so that this window and popover are gone before the second list is
        // built.
        ListWithAddButton list;
        list.open();
        EXPECT_FALSE(list.shown().contains(QStringLiteral("Existing Separator")));
    }
    ListWithAddButton list;
    // "Work" is used twice but listed once: Work, Home, Work becomes Work, Home, in the order of
    // first use.
    list.fixture.addWorkspaceWithSeparators({QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Work")});
    list.open();
    EXPECT_EQ(list.shown().last(), QStringLiteral("Existing Separator"));
    list.openLevel(QStringLiteral("Existing Separator"));
    EXPECT_EQ(list.shown(),
        (QStringList {QStringLiteral("Existing Separator"), QStringLiteral("Work"), QStringLiteral("Home")}));
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Down);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.fixture.delegate.inserted.size() == 1; }));
    EXPECT_EQ(list.fixture.delegate.inserted.at(0).separator->title(), QStringLiteral("Work"));
    // The chosen separator brings its title along and is not opened for editing.
    EXPECT_FALSE(list.fixture.delegate.inserted.at(0).edit);
}

TEST(ResourceListAddPopover, TheShortcutsLevelShowsTheLoadedListOrWhyThereIsNone)
{
    struct Case
    {
        const char *name;
        bool installed;
        QStringList shortcuts;
        // The rows that follow the back row once loading has ended. Shortcuts outside a folder
        // come under the heading "Other".
        QStringList expected;
    };
    const Case cases[] = {
        {"shortcuts", true, {QStringLiteral("Backup")}, {QStringLiteral("Other"), QStringLiteral("Backup")}},
        {"no tool", false, {}, {QStringLiteral("Shortcuts are not available on this system.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The manager keeps its state for the whole process. A list loaded by an earlier case or
        // test could otherwise be there at once, and the waiting text would not be seen.
        ShortcutsManager::resetForTesting();
        // Filled only when the case has a tool. Declared before the list, so the tool outlives the
        // popover that loads from it.
        std::optional<FakeShortcutsTool> tool;
        if (c.installed) {
            tool.emplace();
            tool->setShortcuts(c.shortcuts);
        } else {
            // Points the tool's path at a name in the temporary folder where no tool is put, so
            // the result doesn't depend on what the machine has installed.
            platform::UserDefaults::standard().setValue(
                ShortcutsManager::toolPathSettingKey(),
                QString(testing_support::temporaryRoot() + QStringLiteral("/none")));
        }
        ListWithAddButton list;
        list.open();
        list.openLevel(QStringLiteral("Shortcuts"));
        EXPECT_EQ(list.shown(),
            (QStringList {QStringLiteral("Add Shortcut"), QStringLiteral("We are loading your shortcuts, please wait.")}));
        // For the first case this gives "Add Shortcut", "Other", "Backup". The rows replace the
        // waiting text while the level stays open.
        const QStringList loaded = QStringList {QStringLiteral("Add Shortcut")} + c.expected;
        EXPECT_TRUE(testing_support::waitUntil([&] { return list.shown() == loaded; })) << list.shown().join(u',').toStdString();
    }
}

TEST(ResourceListAddPopover, ALoadThatEndsAfterTheUserWentBackLeavesTheTopLevel)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Backup")});
    ListWithAddButton list;
    list.open();
    list.openLevel(QStringLiteral("Shortcuts"));
    // Leaves the level while its load is still under way.
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Escape);
    EXPECT_EQ(list.shown().first(), QStringLiteral("File"));
    // Waits on the manager's own result, because the menu is expected to show no sign of the load.
    ASSERT_TRUE(testing_support::waitUntil([] { return !ShortcutsManager::shortcutFolders().isEmpty(); }));
    // The manager may have its list before the menu hears of it. The extra time lets a late answer
    // arrive, so the checks below would catch one that replaced the top level.
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(list.shown().first(), QStringLiteral("File"));
    EXPECT_FALSE(list.menu().currentBackItem());
}

TEST(ResourceListAddPopover, ShortcutsThatArriveAfterThePopoverClosedReachNoMenu)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Backup")});
    // Holds up the tool's first run, so the load can't finish before the popover has closed.
    tool.hangOnce();
    ListWithAddButton list;
    list.open();
    list.openLevel(QStringLiteral("Shortcuts"));
    // Turns non-zero once the held run has started. The value is the process id that gets the
    // signal later.
    ASSERT_TRUE(testing_support::waitUntil([&] { return tool.sleeper() != 0; }));
    // The load answers through a watcher of the rows' source, which outlives the popover.
    const QList<QFutureWatcherBase *> loads = list.source.findChildren<QFutureWatcherBase *>();
    // Exactly one watcher, so the spy below is sure to follow this load and no other.
    ASSERT_EQ(loads.size(), 1);
    // The spy is set up before the tool is released, so the end of the load can't slip past it.
    QSignalSpy answered(loads.first(), &QFutureWatcherBase::finished);

    // Closed, the popover's menu goes on a later pass; the popover itself stays.
    const QPointer<PopoverMenuController> menu = list.addPopover.menu();
    list.addPopover.close();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !menu; }));
    // Ending the held process is what lets the load finish; 0 means the signal was sent.
    ASSERT_EQ(::kill(pid_t(tool.sleeper()), SIGTERM), 0);
    ASSERT_TRUE(answered.wait());
    EXPECT_FALSE(list.addPopover.isShown());

    // Opened again, the popover shows the loaded shortcuts.
    list.open();
    list.openLevel(QStringLiteral("Shortcuts"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return list.shown().contains(QStringLiteral("Backup")); }))
        << list.shown().join(u',').toStdString();
}

TEST(ResourceListAddPopover, APluginCommandClosesThePopoverBeforeItRuns)
{
    ListWithAddButton list;
    // A command listed under `AddResourceCommands` becomes a row of the top level, whereas a
    // bundle marked `IsQuillaryAction` is listed inside "Actions".
    testing_support::writePluginBundle(list.fixture.pluginsFolder, QStringLiteral("Importer"), QStringLiteral("importer"),
        QStringLiteral("<key>AddResourceCommands</key><array><dict><key>Name</key><string>Import Clips</string>"
                       "<key>Identifier</key><string>import</string></dict></array>"),
        false);
    // Starts as true, so the check below passes only if a run was seen with the popover closed.
    bool shownWhenRun = true;
    // Drops runs recorded before the choice, so that `first()` below is the command's own.
    list.fixture.pluginRuns.clear();
    list.open();
    const int row = list.rowOf(QStringLiteral("Import Clips"));
    ASSERT_GE(row, 0);
    list.menu().selectRow(row);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Return);
    // The pass that first sees a run also notes whether the popover is shown and then ends the
    // wait, so later passes can't overwrite the value.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        if (list.fixture.pluginRuns.isEmpty())
            return false;
        shownWhenRun = list.addPopover.isShown();
        return true;
    }));
    EXPECT_FALSE(shownWhenRun);
    EXPECT_TRUE(list.fixture.pluginRuns.first().first.endsWith(QStringLiteral("Importer.app")));
}

TEST(ResourceListAddPopover, SearchingBuildsOneListPerOpeningWhoseClipboardRowsGetTheirPreviews)
{
    ListWithAddButton list;
    // The clipboard has to be filled before opening, since the top level asks for its previews as
    // it is built.
    writePdfOnTheClipboardWithAViewer(list.fixture.mimeData);
    list.open();
    // The yardstick for the counts below. If opening makes 1 request, the search brings the total
    // to 2, and a second opening with a search brings it to 4.
    const qsizetype topRequests = list.fixture.previewRequests.size();
    ASSERT_GE(topRequests, 1);

    QTest::keyClicks(list.addPopover.view()->searchField(), QStringLiteral("quart"));
    ASSERT_EQ(list.shown().first(), QStringLiteral("Quarterly report"));
    // Five keys, one search list: its clipboard rows asked once for their previews.
    EXPECT_EQ(list.fixture.previewRequests.size(), 2 * topRequests);
    const PopoverMenuItemPointer result = list.menu().items().first();
    EXPECT_TRUE(result->isLoading());
    QImage preview(32, 32, QImage::Format_ARGB32);
    preview.fill(Qt::darkCyan);
    // Requests are kept in order, so this index is the first one made by the search list, after
    // those of the top level. Its completion ends the loading state of the result row.
    list.fixture.previewRequests.at(topRequests).completion(preview);
    EXPECT_FALSE(result->isLoading());
    EXPECT_EQ(result->image(), preview);

    // Going back to the top level and searching again makes a new list.
    list.addPopover.view()->searchField()->clear();
    list.addPopover.close();
    list.open();
    QTest::keyClicks(list.addPopover.view()->searchField(), QStringLiteral("q"));
    // Two openings, each with one top level and one search list, make four rounds of requests.
    EXPECT_EQ(list.fixture.previewRequests.size(), 4 * topRequests);
}

// Not part of the suite's checks: with QUILLARY_SCREENSHOT_DIR set, saves the popover on its top
// level and in a level below as PNG files there.
TEST(ResourceListAddPopover, Screenshots)
{
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUILLARY_SCREENSHOT_DIR is not set";
    // Declared before the list, so the tool is still there while the popover loads from it.
    FakeShortcutsTool tool;
    tool.setFolders({QStringLiteral("Work")});
    tool.setFolder(QStringLiteral("Work"), {QStringLiteral("Start the day"), QStringLiteral("Log hours")});
    // The full list of shortcuts. Two of them are also in the folder "Work"; "Resize images" is in
    // no folder.
    tool.setShortcuts({QStringLiteral("Start the day"), QStringLiteral("Log hours"), QStringLiteral("Resize images")});
    ListWithAddButton list;
    list.fixture.addWorkspaceWithSeparators({QStringLiteral("Research"), QStringLiteral("Drafts")});
    testing_support::writePluginBundle(list.fixture.pluginsFolder, QStringLiteral("Clipper"), QStringLiteral("clipper"),
        QStringLiteral("<key>IsQuillaryAction</key><true/><key>AddResourceCommands</key><array><dict><key>Name</key>"
                       "<string>Import Clips</string><key>Identifier</key><string>import</string></dict></array>"),
        false);
    writePdfOnTheClipboardWithAViewer(list.fixture.mimeData);
    list.open();
    // Answers the preview requests with no image, so the clipboard rows don't wait for one in the
    // pictures.
    for (const auto &request : list.fixture.previewRequests)
        request.completion(std::nullopt);
    list.menu().selectRow(list.rowOf(QStringLiteral("Folder")));
    // Gives the popover 200 ms to settle before it is drawn into an image. A failed ASSERT leaves
    // only this lambda, and the remaining pictures are still tried.
    const auto save = [&](const QString &name) {
        testing_support::spinEventLoop(std::chrono::milliseconds(200));
        QImage shot = list.addPopover.popover()->grab().toImage();
        ASSERT_TRUE(shot.save(folder + QLatin1Char('/') + name));
    };
    save(QStringLiteral("popmenus-main.png"));
    list.openLevel(QStringLiteral("Shortcuts"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.shown().contains(QStringLiteral("Log hours")); }));
    list.menu().selectRow(list.rowOf(QStringLiteral("Log hours")));
    save(QStringLiteral("popmenus-submenu.png"));
    list.openLevel(QStringLiteral("Add Shortcut"));
    list.menu().selectRow(0);
    QTest::keyClick(list.addPopover.view()->searchField(), Qt::Key_Escape);
    // Marks where the search's own requests begin. With 3 requests before typing and 5 after, the
    // loop answers numbers 3 and 4 and leaves alone those that came earlier.
    const qsizetype answered = list.fixture.previewRequests.size();
    QTest::keyClicks(list.addPopover.view()->searchField(), QStringLiteral("r"));
    for (qsizetype i = answered; i < list.fixture.previewRequests.size(); ++i)
        list.fixture.previewRequests.at(i).completion(std::nullopt);
    save(QStringLiteral("popmenus-search.png"));
}
