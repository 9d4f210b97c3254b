/*
 * Covers two helpers around QTabWidget. TabController translates between the cases of an enum and
 * tab indexes, by the order in which tabCases() lists them, and answers with nothing where a tab
 * or a case is lacking. AutoresizingTabWidget resizes its window so that each page gets back the
 * size it first had, keeps the window's top left corner in place and puts the tab's name in the
 * title. The window has to be shown before page sizes mean anything.
 */
#include "framework/controls/AutoresizingTabWidget.h"
#include "framework/controls/TabController.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <gtest/gtest.h>

namespace {

enum class EditorTab { Resources, Note, Settings };
// The unnamed parameter only selects the overload by its type. The position in the array is the
// tab index of a case, so Note is tab 1; the tabs must be added in this same order.
constexpr auto tabCases(EditorTab)
{
    return std::array {EditorTab::Resources, EditorTab::Note, EditorTab::Settings};
}

// A page that asks for a size of its own, as a designed page does.
class Page : public QWidget
{
public:
    explicit Page(QSize designed)
        : m_designed(designed)
    {
        // Well below the sizes the tests ask for, so a page can be made smaller as well as larger
        // when the tab changes.
        setMinimumSize(50, 50);
    }
    QSize sizeHint() const override { return m_designed; }

private:
    QSize m_designed;
};

} // namespace

TEST(TabController, ReadsAndSelectsTabsByCase)
{
    QTabWidget tabs;
    auto *resources = new QLabel(QStringLiteral("resources"));
    auto *note = new QWidget;
    tabs.addTab(resources, QStringLiteral("Resources"));
    tabs.addTab(note, QStringLiteral("Note"));
    TabController<EditorTab> controller(&tabs);

    EXPECT_EQ(controller.selectedItem(), EditorTab::Resources);
    controller.setSelectedItem(EditorTab::Note);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(controller.selectedItem(), EditorTab::Note);
    // Changes the tab behind the controller's back, to show that it reads the widget's state each
    // time and keeps no copy.
    tabs.setCurrentIndex(0);
    EXPECT_EQ(controller.selectedItem(), EditorTab::Resources);

    EXPECT_EQ(controller[EditorTab::Note], note);
    EXPECT_EQ(controller.page<QLabel>(EditorTab::Resources), resources);
    EXPECT_EQ(controller.page<QLabel>(EditorTab::Note), nullptr) << "a page of another type";
    EXPECT_EQ(controller[EditorTab::Settings], nullptr) << "a case without a tab";

    tabs.addTab(new QWidget, QStringLiteral("Settings"));
    tabs.addTab(new QWidget, QStringLiteral("Extra"));
    // Index 3 is one past the three cases, so there is nothing to translate it to.
    tabs.setCurrentIndex(3);
    EXPECT_EQ(controller.selectedItem(), std::nullopt) << "a tab without a case";
    // Without tabs the current index is -1, which must not be used to look up a case.
    tabs.clear();
    EXPECT_EQ(controller.selectedItem(), std::nullopt) << "no tab selected";
}

TEST(AutoresizingTabWidget, EachTabBringsBackItsFirstSizeWithTheTopEdgeFixedAndNamesTheWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new AutoresizingTabWidget;
    // Without an animation the sizes can be checked right after each change of tab.
    tabs->animationDuration = 0;
    layout->addWidget(tabs);
    auto *a = new Page(QSize(400, 300));
    // Wider but lower than the first page, so one change has to grow one side and shrink the
    // other.
    auto *b = new Page(QSize(500, 200));
    // A single ampersand marks a mnemonic and is dropped from the window title; a doubled one
    // stands for a plain "&".
    tabs->addTab(a, QStringLiteral("&General"));
    tabs->addTab(b, QStringLiteral("Fonts && Colours"));
    window.move(100, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint topLeft = window.geometry().topLeft();

    EXPECT_EQ(a->size(), QSize(400, 300));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("General"));

    tabs->setCurrentIndex(1);
    EXPECT_EQ(b->size(), QSize(500, 200));
    EXPECT_EQ(window.geometry().topLeft(), topLeft);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Fonts & Colours"));

    tabs->setCurrentIndex(0);
    EXPECT_EQ(a->size(), QSize(400, 300));
    EXPECT_EQ(window.geometry().topLeft(), topLeft);

    // The user's size lasts only until the next change of tab.
    tabs->setCurrentIndex(1);
    window.resize(window.size() + QSize(150, 90));
    // Lets the new window size reach the page through the layout before the tab changes.
    QCoreApplication::processEvents();
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(b->size(), QSize(500, 200));
    EXPECT_EQ(tabs->recordedSize(b), QSize(500, 200));
}

TEST(AutoresizingTabWidget, AnAnimatedResizeEndsAtTheSizeOfTheLastTabChosen)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new AutoresizingTabWidget;
    tabs->animationDuration = 40;
    layout->addWidget(tabs);
    auto *a = new Page(QSize(400, 300));
    auto *b = new Page(QSize(600, 150));
    auto *c = new Page(QSize(250, 350));
    tabs->addTab(a, QStringLiteral("A"));
    tabs->addTab(b, QStringLiteral("B"));
    tabs->addTab(c, QStringLiteral("C"));
    window.move(50, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(a->size(), QSize(400, 300)) << "the first showing takes its size at once";
    const QPoint topLeft = window.geometry().topLeft();

    tabs->setCurrentIndex(1);
    // Follows at once, while the 40 ms resize to B is at most just begun. The window must end at
    // C's size and not at B's, with its corner unmoved.
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->size() == QSize(250, 350); }));
    EXPECT_EQ(window.geometry().topLeft(), topLeft);
}
