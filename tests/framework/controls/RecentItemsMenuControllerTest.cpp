/*
 * Checks how a menu of recent items is built from a list in any order: sorted by date with the
 * newest first, cut to ten entries, and rebuilt inside one lasting QMenu. The tests pass items to
 * rebuild(), read the menu's actions back and trigger them. The path back from an action to its
 * item is followed through itemOf(), openFolder() and the onOpenItem callback. Options and
 * customizeMenuItem have to be set before rebuild(), which makes the actions.
 */
#include "framework/controls/RecentItemsMenuController.h"

#include <QAction>
#include <QMenu>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A recent item with a fixed title and date. The date may be missing, which stands for an item
// that was not opened yet as far as the menu can tell.
class Item : public RecentItem
{
public:
    Item(QString title, std::optional<QDateTime> date)
        : m_title(std::move(title))
        , m_date(std::move(date))
    {
    }
    QString recentItemTitle() const override { return m_title; }
    std::optional<QDateTime> recentItemDate() const override { return m_date; }

private:
    QString m_title;
    std::optional<QDateTime> m_date;
};

// Days map to the same hour of one month in UTC, so a higher day is a later date in every time
// zone. The day must exist in January; without one the item has no date.
std::shared_ptr<RecentItem> item(const QString &title, std::optional<int> day)
{
    return std::make_shared<Item>(title,
        day ? std::optional<QDateTime>(QDateTime(QDate(2026, 1, *day), QTime(9, 0), Qt::UTC)) : std::nullopt);
}

// Returns the texts as the actions store them, so an escaped ampersand appears doubled.
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result.append(action->text());
    return result;
}

} // namespace

TEST(RecentItemsMenuController, TwelveItemsGiveTheTenMostRecentInTheSameMenu)
{
    RecentItemsMenuController controller;
    QMenu *menu = controller.menu();
    QList<std::shared_ptr<RecentItem>> items;
    // The items go in oldest first, so the expected order can come only from sorting. Of the
    // thirteen, W12 to W3 fill the ten places; W2, W1 and the undated one drop out.
    for (int day = 1; day <= 12; ++day)
        items.append(item(QStringLiteral("W%1").arg(day), day));
    items.append(item(QStringLiteral("never"), std::nullopt));
    controller.rebuild(items);
    // The menu keeps its address over a rebuild, so whoever has attached it elsewhere need not
    // fetch it again.
    EXPECT_EQ(controller.menu(), menu);
    EXPECT_EQ(titles(*menu),
        (QStringList {QStringLiteral("W12"), QStringLiteral("W11"), QStringLiteral("W10"), QStringLiteral("W9"),
            QStringLiteral("W8"), QStringLiteral("W7"), QStringLiteral("W6"), QStringLiteral("W5"),
            QStringLiteral("W4"), QStringLiteral("W3")}));

    controller.rebuild({});
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST(RecentItemsMenuController, OnlyTheMostRecentItemGetsTheShortcutWhenAsked)
{
    for (const bool define : {true, false}) {
        RecentItemsMenuController controller;
        controller.defineKeyboardShortcutForLastItem = define;
        // The newer item is passed second, so the shortcut must follow the date and not the
        // position in the list.
        controller.rebuild({item(QStringLiteral("older"), 1), item(QStringLiteral("newer"), 2)});
        const QList<QAction *> actions = controller.menu()->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions.at(0)->text(), QStringLiteral("newer"));
        EXPECT_EQ(actions.at(0)->shortcut(),
            define ? QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O) : QKeySequence()) << define;
        EXPECT_TRUE(actions.at(1)->shortcut().isEmpty()) << define;
    }
}

TEST(RecentItemsMenuController, ChoosingAnEntryReportsTheVeryObjectPassedIn)
{
    RecentItemsMenuController controller;
    // Day 3 beats day 1, which puts this item at index 0 although it is passed last.
    const auto chosen = item(QStringLiteral("Tom & Jerry"), 3);
    controller.rebuild({item(QStringLiteral("other"), 1), chosen});
    const QList<QAction *> actions = controller.menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Tom && Jerry")) << "the ampersand is shown, not a mnemonic";

    actions.at(0)->trigger();
    // Without onOpenItem the choice goes nowhere (and does not crash).

    std::shared_ptr<RecentItem> opened;
    int calls = 0;
    controller.onOpenItem = [&](const std::shared_ptr<RecentItem> &picked) {
        opened = picked;
        ++calls;
    };
    actions.at(0)->trigger();
    EXPECT_EQ(calls, 1);
    // Compares addresses: an equal copy of the item would not do.
    EXPECT_EQ(opened.get(), chosen.get());

    QAction foreign;
    controller.openFolder(&foreign);
    EXPECT_EQ(calls, 1) << "an action of another menu is no item";
}

TEST(RecentItemsMenuController, CustomizingSeesTheFinishedEntryBeforeItJoinsTheMenu)
{
    RecentItemsMenuController controller;
    controller.defineKeyboardShortcutForLastItem = true;
    const auto only = item(QStringLiteral("only"), 1);
    QStringList seen;
    controller.customizeMenuItem = [&](QAction *action) {
        seen.append(action->text());
        EXPECT_EQ(controller.itemOf(action).get(), only.get());
        EXPECT_FALSE(action->shortcut().isEmpty());
        EXPECT_FALSE(controller.menu()->actions().contains(action));
        // Leaves a mark on the action, so the check after the rebuild can tell that this same
        // action was added to the menu.
        action->setEnabled(false);
    };
    controller.rebuild({only});
    // Also proves that the callback ran, exactly once; otherwise the checks inside it would pass
    // unseen.
    EXPECT_EQ(seen, QStringList {QStringLiteral("only")});
    ASSERT_EQ(controller.menu()->actions().size(), 1);
    EXPECT_FALSE(controller.menu()->actions().first()->isEnabled()) << "the customised entry is the one listed";
}
