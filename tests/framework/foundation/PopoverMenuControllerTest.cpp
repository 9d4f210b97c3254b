/*
 * Drives a popover menu without showing a window: rows go in through setMenuItems, then keys,
 * pointer rows and search text change the state, which is read back from items(), selectedRow()
 * and the signals. Going back is left to a delegate, which puts in the rows of the level above.
 * The action of a chosen text item is queued behind the dismissal, so tests that expect it run the
 * event loop before they look. The later tests cover the items by themselves and the list model
 * that presents them as rows.
 */
#include "framework/foundation/PopoverMenuController.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds an item with a null image. Without onClick it gets an empty function, which is enough for
// tests that only look at the rows.
TextPopoverMenuItemPointer text(const QString &title, std::function<void()> onClick = {})
{
    return std::make_shared<TextPopoverMenuItem>(title, QImage(), std::move(onClick));
}

// Writes a separator as "--", so that one string list shows both the order of the rows and where
// the separators are.
QStringList titles(const QList<PopoverMenuItemPointer> &items)
{
    QStringList result;
    for (const auto &item : items)
        result.append(item->kind() == PopoverMenuItem::Kind::separator ? QStringLiteral("--") : item->title());
    return result;
}

// The owner of a menu with one level below: going back puts the top level back.
class Owner : public QObject, public PopoverMenuControllerDelegate
{
public:
    // The rows to put back; a test fills this before it makes the menu go back.
    QList<PopoverMenuItemPointer> top;
    int backRequests = 0;
    void popoverMenuControllerDidRequestBack(PopoverMenuController &menu) override
    {
        ++backRequests;
        // This runs inside the menu's own key handling or choice, so the menu must bear having its
        // rows replaced there. No back title is passed, which makes the new rows the top level.
        menu.setMenuItems(top);
    }
};

} // namespace

TEST(PopoverMenuController, SearchKeepsTheCandidatesThatContainTheTextInAnyCase)
{
    struct Case
    {
        const char *query;
        QStringList expected;
    };
    const QStringList candidates {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website"),
        QStringLiteral("Profile photo"), QStringLiteral("Straße")};
    // Blanks around the query are dropped before matching, so "  FOLD  " finds "Folder". The text
    // may stand anywhere in a title: "fil" is found at the start of "File" and inside "Profile
    // photo".
    const Case cases[] = {
        {"fil", {QStringLiteral("File"), QStringLiteral("Profile photo")}},
        {"  FOLD  ", {QStringLiteral("Folder")}},
        {"fdr", {QStringLiteral("No matches for “fdr”")}}, // letters apart from each other do not match
        {"   ", {}},       // blank: nothing, not everything
        {"e", {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website"), QStringLiteral("Profile photo"),
                  QStringLiteral("Straße")}}, // candidates keep their order
        {"straße", {QStringLiteral("Straße")}},
    };
    PopoverMenuController menu;
    // At the top level the search goes through what this provider returns and not through the rows
    // on show. It reads candidates by reference, which works because candidates is declared before
    // the menu and so outlives it.
    menu.searchItemsProvider = [&] {
        QList<TextPopoverMenuItemPointer> items;
        for (const QString &title : candidates)
            items.append(text(title));
        return items;
    };
    menu.setMenuItems({text(QStringLiteral("Top only"))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        // The queries are UTF-8, and "straße" would not match if its bytes were read one by one as
        // characters.
        menu.setSearchText(QString::fromUtf8(c.query));
        EXPECT_EQ(titles(menu.items()), c.expected);
    }
    // An empty text ends the search and brings the menu's own rows back, whereas the blank query
    // above gave an empty list.
    menu.setSearchText({});
    EXPECT_EQ(titles(menu.items()), QStringList {QStringLiteral("Top only")});
}

TEST(PopoverMenuController, InsideALevelSearchLooksOnlyAtThatLevelsTextItemsAndHidesTheBackRow)
{
    PopoverMenuController menu;
    // "Alpha top" would match the search below. It must not turn up, because the back title passed
    // to setMenuItems puts the menu inside a level.
    menu.searchItemsProvider = [] { return QList<TextPopoverMenuItemPointer> {text(QStringLiteral("Alpha top"))}; };
    auto sub = std::make_shared<SubMenuMenuItem>(QStringLiteral("Alpha level"), std::function<void()>());
    // Three rows contain "Alpha", but only the first is a text item; the label and the level have
    // to be left out of the result.
    menu.setMenuItems({text(QStringLiteral("Alpha one")), std::make_shared<LabelMenuItem>(QStringLiteral("Alpha label")),
                          sub, text(QStringLiteral("Beta"))},
        QStringLiteral("Back up"));
    // The back row is put in front of the given items, so they start at row 1 for as long as there
    // is no search.
    EXPECT_EQ(titles(menu.items()).first(), QStringLiteral("Back up"));
    ASSERT_TRUE(menu.currentBackItem());

    menu.setSearchText(QStringLiteral("alpha"));
    EXPECT_EQ(titles(menu.items()), QStringList {QStringLiteral("Alpha one")});
    EXPECT_FALSE(menu.currentBackItem());

    // Nothing found is said, in a row that cannot be chosen; a blank search is no search.
    menu.setSearchText(QStringLiteral("gamma"));
    EXPECT_EQ(titles(menu.items()), QStringList {QStringLiteral("No matches for “gamma”")});
    EXPECT_FALSE(menu.selectedRow());
    menu.setSearchText(QStringLiteral(" "));
    EXPECT_TRUE(menu.items().isEmpty());
    EXPECT_FALSE(menu.selectedRow());

    // The search only hid the level: its rows return in full and in order, with the back row in
    // front.
    menu.setSearchText({});
    EXPECT_EQ(titles(menu.items()),
        (QStringList {QStringLiteral("Back up"), QStringLiteral("Alpha one"), QStringLiteral("Alpha label"),
            QStringLiteral("Alpha level"), QStringLiteral("Beta")}));
    EXPECT_TRUE(menu.currentBackItem());
}

TEST(PopoverMenuController, GoingBackAsksTheOwnerFromTheBackRowLeftArrowAndEscape)
{
    struct Case
    {
        const char *name;
        std::function<void(PopoverMenuController &)> act;
    };
    const Case cases[] = {
        {"back row chosen", [](PopoverMenuController &menu) {
             // Inside a level, row 0 is the back row, so choosing it has to reach the delegate
             // just as the keys do.
             menu.selectRow(0);
             menu.performSelectedItem();
         }},
        {"left arrow", [](PopoverMenuController &menu) { EXPECT_TRUE(menu.handleKey(Qt::Key_Left, {})); }},
        {"escape", [](PopoverMenuController &menu) { EXPECT_TRUE(menu.handleKey(Qt::Key_Escape, {})); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the menu and so destroyed after it, which keeps the delegate pointer
        // valid for the menu's whole life.
        Owner owner;
        owner.top = {text(QStringLiteral("Top"))};
        PopoverMenuController menu;
        menu.setDelegate(&owner);
        menu.setMenuItems({text(QStringLiteral("Inner"))}, QStringLiteral("Add Things"));
        c.act(menu);
        EXPECT_EQ(owner.backRequests, 1);
        // Read without running the event loop: the delegate is called, and the rows are replaced,
        // before act returns.
        EXPECT_EQ(titles(menu.items()), QStringList {QStringLiteral("Top")});
        EXPECT_FALSE(menu.currentBackItem());
        // At the top level the keys are left to the window: Escape closes it.
        EXPECT_FALSE(menu.handleKey(Qt::Key_Escape, {}));
        EXPECT_FALSE(menu.handleKey(Qt::Key_Left, {}));
        EXPECT_EQ(owner.backRequests, 1);
    }
}

TEST(PopoverMenuController, TheSelectionSkipsRowsThatCannotBeSelectedAndStopsAtTheEnds)
{
    PopoverMenuController menu;
    auto separator = std::make_shared<SeparatorPopoverMenuItem>();
    // Rows 0 to 5 are Header, A, separator, templates, B and Footer, and only A at 1 and B at 4
    // can be selected.
    menu.setMenuItems({std::make_shared<LabelMenuItem>(QStringLiteral("Header")), text(QStringLiteral("A")),
        separator, std::make_shared<TemplatesPopoverMenuItem>(), text(QStringLiteral("B")),
        std::make_shared<LabelMenuItem>(QStringLiteral("Footer"))});
    EXPECT_EQ(menu.selectedRow(), 1); // the first selectable row
    struct Step
    {
        int key;
        int expected;
    };
    // Down from 1 passes the separator and the templates row and lands on 4. The next Down finds
    // only the footer, so the selection stays at 4. The key still counts as handled at either end.
    const Step steps[] = {{Qt::Key_Up, 1}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 1}};
    for (const Step &step : steps) {
        EXPECT_TRUE(menu.handleKey(step.key, {}));
        EXPECT_EQ(menu.selectedRow(), step.expected);
    }
    // Asking for a row that cannot be selected clears the selection; it neither keeps the old row
    // nor moves on to a neighbour.
    menu.selectRow(2);
    EXPECT_FALSE(menu.selectedRow()); // a separator is never the selection

    // A separator that is made selectable takes part.
    separator->setCanBeSelected(true);
    menu.reloadItems();
    menu.selectRow(1);
    // The step from row 1 now ends at row 2, where Down went on to row 4 before.
    menu.moveSelection(+1);
    EXPECT_EQ(menu.selectedRow(), 2);
}

TEST(PopoverMenuController, AnEmptyMenuSelectsNothingAndItsKeysDoNothing)
{
    PopoverMenuController menu;
    QSignalSpy dismissed(&menu, &PopoverMenuController::dismissRequested);
    menu.setMenuItems({});
    EXPECT_FALSE(menu.selectedRow());
    // What handleKey returns is left open here; what counts is that no row gets selected and that
    // Return on nothing does not dismiss the menu.
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return})
        menu.handleKey(key, {});
    EXPECT_FALSE(menu.selectedRow());
    EXPECT_EQ(dismissed.count(), 0);
}

TEST(PopoverMenuController, ChoosingATextItemClosesTheMenuFirstAndChoosingALevelKeepsItOpen)
{
    PopoverMenuController menu;
    QSignalSpy dismissed(&menu, &PopoverMenuController::dismissRequested);
    QStringList log;
    // The signal and the actions write to the same log, so its order shows which came first.
    // Sender and receiver are the same object, so the slot runs right at the emit.
    QObject::connect(&menu, &PopoverMenuController::dismissRequested, &menu,
        [&] { log << QStringLiteral("dismissed"); });
    auto sub = std::make_shared<SubMenuMenuItem>(QStringLiteral("Level"), [&] { log << QStringLiteral("level"); });
    auto mode = std::make_shared<WorkspaceListModePopoverMenuItem>(
        QStringLiteral("Archived"), QStringLiteral("Ctrl+2"), [&] { log << QStringLiteral("mode"); });
    menu.setMenuItems({text(QStringLiteral("Run"), [&] { log << QStringLiteral("run"); }), sub, mode});

    // Row 0 was selected by setMenuItems as the first selectable one, so Return chooses "Run".
    EXPECT_TRUE(menu.handleKey(Qt::Key_Return, {}));
    EXPECT_EQ(log, QStringList {QStringLiteral("dismissed")}); // the action waits for the next pass
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList {QStringLiteral("dismissed"), QStringLiteral("run")}));

    log.clear();
    menu.selectRow(1);
    EXPECT_TRUE(menu.handleKey(Qt::Key_Right, {}));
    // A level's function runs at once, with no pass of the event loop, and the count below is
    // still the 1 from "Run": the menu was not dismissed.
    EXPECT_EQ(log, QStringList {QStringLiteral("level")});
    EXPECT_EQ(dismissed.count(), 1);

    log.clear();
    menu.selectRow(2);
    EXPECT_FALSE(menu.handleKey(Qt::Key_Right, {})); // only a level opens with Right
    // Choosing this kind of item works as for a text item: the menu is dismissed first and the
    // action follows in the next pass.
    menu.performSelectedItem();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList {QStringLiteral("dismissed"), QStringLiteral("mode")}));
}

TEST(PopoverMenuController, TheActionOfAChosenItemRunsAlsoWhenTheMenuIsGoneByThen)
{
    int runs = 0;
    {
        // The inner scope ends the menu's life between the choice and the event loop. The queued
        // action must therefore not hang on the menu, or it would be dropped along with it.
        PopoverMenuController menu;
        menu.setMenuItems({text(QStringLiteral("Run"), [&] { ++runs; })});
        menu.performSelectedItem();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(PopoverMenuController, ThePointerSelectsOnlySelectableRowsAndAReleaseThereChoosesIt)
{
    PopoverMenuController menu;
    QStringList chosen;
    menu.setMenuItems({text(QStringLiteral("A"), [&] { chosen << QStringLiteral("A"); }),
        std::make_shared<SeparatorPopoverMenuItem>(), text(QStringLiteral("B"), [&] { chosen << QStringLiteral("B"); })});

    // Moving the pointer over a row sets two things: the selection, and the tracked row that a
    // release will choose.
    menu.selectRowUnderPointer(2);
    EXPECT_EQ(menu.selectedRow(), 2);
    EXPECT_EQ(menu.trackedSelectionRow(), 2);

    menu.selectRowUnderPointer(1); // over the separator: the selection stays, nothing is tracked
    EXPECT_EQ(menu.selectedRow(), 2);
    EXPECT_FALSE(menu.trackedSelectionRow());
    // Row 2 is still selected here, but a release goes by the tracked row, and there is none. The
    // same holds after nullopt, which stands for a pointer over no row.
    menu.stopTracking(true);
    menu.selectRowUnderPointer(std::nullopt);
    menu.stopTracking(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(chosen.isEmpty());

    menu.selectRowUnderPointer(0);
    menu.stopTracking(false); // dragged off, not released
    QCoreApplication::processEvents();
    EXPECT_TRUE(chosen.isEmpty());
    menu.selectRowUnderPointer(0);
    // Only a release while row 0 is tracked chooses it, and it does so once: the earlier
    // stopTracking(false) left nothing queued.
    menu.stopTracking(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QStringList {QStringLiteral("A")});
}

TEST(PopoverMenuController, ControlFAsksForTheSearchFieldOnlyWhereThereIsOne)
{
    for (bool searchEnabled : {true, false}) {
        SCOPED_TRACE(searchEnabled);
        PopoverMenuController menu;
        menu.setSearchEnabled(searchEnabled);
        QSignalSpy focus(&menu, &PopoverMenuController::focusSearchFieldRequested);
        // Control+F counts as handled even without a search field, and only the signal is held
        // back. F without Control is not taken, so it is left to others.
        EXPECT_TRUE(menu.handleKey(Qt::Key_F, Qt::ControlModifier));
        EXPECT_FALSE(menu.handleKey(Qt::Key_F, {}));
        EXPECT_EQ(focus.count(), searchEnabled ? 1 : 0);
        EXPECT_EQ(menu.searchAreaHeight(), searchEnabled ? 38 : 0);
    }
}

TEST(PopoverMenuController, AVariantsKeyFilterComesFirst)
{
    PopoverMenuController menu;
    int seen = 0;
    // The filter is asked before the menu's own keys. True ends the handling there; false passes
    // the key on, which is how Down still moves the selection to row 1. Both keys go through it,
    // so seen ends at 2.
    menu.keyFilter = [&](int key, Qt::KeyboardModifiers modifiers) {
        ++seen;
        return key == Qt::Key_2 && modifiers == Qt::ControlModifier;
    };
    menu.setMenuItems({text(QStringLiteral("A")), text(QStringLiteral("B"))});
    EXPECT_TRUE(menu.handleKey(Qt::Key_2, Qt::ControlModifier));
    EXPECT_TRUE(menu.handleKey(Qt::Key_Down, {}));
    EXPECT_EQ(menu.selectedRow(), 1);
    EXPECT_EQ(seen, 2);
}

TEST(PopoverMenuItems, ACopyKeepsTheRowAndShowsASectionTitleAsABadge)
{
    int runs = 0;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto item = std::make_shared<TextPopoverMenuItem>(QStringLiteral("Notes"), image, [&] { ++runs; });
    item->setShortcut(QStringLiteral("Ctrl+V"));
    item->setIsLoading(true);

    // Without a section title the copy carries over title, image, loading state and shortcut
    // unchanged.
    auto plain = item->copy();
    EXPECT_EQ(plain->title(), QStringLiteral("Notes"));
    EXPECT_EQ(plain->image(), image);
    EXPECT_TRUE(plain->isLoading());
    EXPECT_EQ(plain->shortcut(), QStringLiteral("Ctrl+V"));
    EXPECT_FALSE(plain->showsShortcutBadge());

    // A section title takes the place of the shortcut text, with two spaces on either side, and
    // marks it as a badge. "Ctrl+V" is gone from this copy.
    auto badged = item->copy(QStringLiteral("Shortcuts"));
    EXPECT_EQ(badged->shortcut(), QStringLiteral("  Shortcuts  "));
    EXPECT_TRUE(badged->showsShortcutBadge());
    // The copy is an object of its own but shares the action: clicking it raises the counter of
    // the original item.
    badged->onClick()();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(badged.get(), item.get());
}

TEST(PopoverMenuItems, ATextItemLoadsItsImageInTheBackgroundAndOtherKindsIgnoreIt)
{
    QImage made(8, 8, QImage::Format_ARGB32);
    made.fill(Qt::blue);
    auto item = text(QStringLiteral("Preview"));
    // The item starts with an image so that the check for a null one below proves that updateImage
    // drops the old picture at once and does not show it until the new one arrives.
    item->setImage(QImage(2, 2, QImage::Format_ARGB32));
    QSignalSpy changed(item.get(), &PopoverMenuItem::changed);
    item->updateImage([made] { return made; });
    EXPECT_TRUE(item->isLoading());
    EXPECT_TRUE(item->image().isNull());
    // The wait runs the event loop, which gives the finished image the chance to be delivered to
    // the item.
    QTRY_VERIFY(!item->isLoading());
    EXPECT_EQ(item->image(), made);

    auto level = std::make_shared<SubMenuMenuItem>(QStringLiteral("Level"), std::function<void()>());
    bool called = false;
    // For a level the function is not even called, and the item never enters the loading state.
    level->updateImage([&] {
        called = true;
        return made;
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(level->isLoading());
    EXPECT_TRUE(level->image().isNull());
    EXPECT_FALSE(called);
}

TEST(PopoverMenuItems, AnItemDroppedBeforeItsImageIsReadyIsNotKeptAlive)
{
    std::weak_ptr<TextPopoverMenuItem> weak;
    // Atomic because the image function may run on another thread while this one polls the flag.
    std::atomic<bool> produced = false;
    {
        auto item = text(QStringLiteral("Gone"));
        weak = item;
        item->updateImage([&] {
            produced = true;
            return QImage(1, 1, QImage::Format_ARGB32);
        });
    }
    // Checked right after the scope: the pending image work must not hold a strong pointer, or the
    // item would live on until that work was done.
    EXPECT_TRUE(weak.expired());
    QTRY_VERIFY(produced.load());
    // Lets a late result be delivered, if one is queued; it must find the item gone and not revive
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(weak.expired());
}

TEST(PopoverMenuItems, AMenuActionStandsInAPopoverMenu)
{
    QAction named(QStringLiteral("Open"));
    QAction untitled;
    QAction separator;
    separator.setSeparator(true);
    int triggered = 0;
    QObject::connect(&named, &QAction::triggered, &named, [&] { ++triggered; });

    // The cell depends on the title and the selectability on the separator flag. An action without
    // a title thus looks like a separator but can still be selected.
    ActionPopoverMenuItem namedItem(&named), untitledItem(&untitled), separatorItem(&separator);
    EXPECT_EQ(namedItem.cellIdentifier(), PopoverMenuItem::itemCell());
    EXPECT_TRUE(namedItem.canBeSelected());
    EXPECT_EQ(untitledItem.cellIdentifier(), PopoverMenuItem::separatorCell());
    EXPECT_TRUE(untitledItem.canBeSelected());
    EXPECT_FALSE(separatorItem.canBeSelected());
    namedItem.onClick()();
    EXPECT_EQ(triggered, 1);

    auto *gone = new QAction(QStringLiteral("Gone"));
    ActionPopoverMenuItem goneItem(gone);
    // The function is taken while the action exists and called after its deletion, so it has to
    // notice by itself that the action is gone. The item does not keep the action alive either,
    // and its title turns empty.
    const auto click = goneItem.onClick();
    delete gone;
    click(); // nothing to trigger, nothing breaks
    EXPECT_TRUE(goneItem.title().isEmpty());
}

TEST(PopoverMenuModel, AChangedItemChangesOnlyItsOwnRow)
{
    PopoverMenuController menu;
    auto first = text(QStringLiteral("First"));
    auto second = text(QStringLiteral("Second"));
    menu.setMenuItems({first, std::make_shared<SeparatorPopoverMenuItem>(), second});
    QSignalSpy changed(menu.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(menu.model(), &QAbstractItemModel::modelReset);
    second->setImage(QImage(3, 3, QImage::Format_ARGB32));
    ASSERT_EQ(changed.count(), 1);
    // The separator in between counts as a row, so the second text item is row 2. The first
    // argument of dataChanged is the top left index.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(reset.count(), 0);

    const QModelIndex separatorRow = menu.model()->index(1);
    EXPECT_EQ(separatorRow.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Separator"));
    EXPECT_FALSE(menu.model()->flags(separatorRow) & Qt::ItemIsSelectable);
    EXPECT_TRUE(menu.model()->flags(menu.model()->index(0)) & Qt::ItemIsSelectable);

    // Rows of an earlier level no longer follow their items.
    menu.setMenuItems({text(QStringLiteral("Other"))});
    // Replacing the rows may itself report changes, so the spy is emptied first. The test still
    // holds the first item, so a connection left over from the old rows would show up here.
    changed.clear();
    first->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(changed.count(), 0);
}
