/*
 * Shows a list with one selected row and samples pixels of that row to see which selection colour
 * its row view draws. A text field in the same window takes the focus away from the list, so
 * focused and unfocused drawing can be compared while the window stays active. The row view
 * supplies the colours and the inset shape, and a test may replace it with a subclass.
 */
#include "framework/controls/ColoredTableRowView.h"

#include "framework/controls/ColoredRowsTableView.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QColor accent(0, 90, 220);

// The two colours differ from each other and from the defaults, so a sampled pixel tells which
// override was used.
class GreenRows : public ColoredTableRowView
{
public:
    QColor selectionColor() const override { return QColor(0, 180, 0); }
    QColor inactiveSelectionColor() const override { return QColor(200, 100, 0); }
};

bool near(const QColor &a, const QColor &b)
{
    // Strictly less than 25 per channel, which allows for small differences in drawing yet keeps
    // white (255) apart from light grey (192).
    return std::abs(a.red() - b.red()) < 25 && std::abs(a.green() - b.green()) < 25
        && std::abs(a.blue() - b.blue()) < 25;
}

class ColoredTableRowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field = new QLineEdit);
        layout->addWidget(table = new ColoredRowsTableView);
        table->setHeaderHidden(true);
        for (const char *name : {"Writing", "Reading", "Travel"})
            model.appendRow(new QStandardItem(QString::fromUtf8(name)));
        table->setModel(&model);
        QPalette palette = table->palette();
        // The accent is set on the list itself, so the expected colour does not depend on the
        // platform's theme.
        palette.setColor(QPalette::Highlight, accent);
        palette.setColor(QPalette::Base, Qt::white);
        table->setPalette(palette);
        window.resize(300, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Selects through the selection model, which leaves the keyboard focus alone; each test
        // then decides where the focus goes.
        table->selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    }

    // The colour at a point of the selected row, in the viewport's coordinates.
    QColor selectedRowColor(int x)
    {
        // visualRect answers in viewport coordinates, so the viewport is grabbed and not the whole
        // list.
        const QRect row = table->visualRect(model.index(1, 0));
        const QImage image = table->viewport()->grab().toImage();
        return image.pixelColor(x, row.center().y());
    }
    QRect selectedRow() const { return table->visualRect(model.index(1, 0)); }

    QWidget window;
    QLineEdit *field = nullptr;
    ColoredRowsTableView *table = nullptr;
    QStandardItemModel model;
};

} // namespace

TEST(ColoredTableRowView, TheSelectionIsInsetFromTheRowsEdges)
{
    // Inset by 8 at the left and right and by 1 at the top and bottom: x 0 + 8, y 20 + 1, width
    // 300 - 16 = 284, height 24 - 2 = 22.
    EXPECT_EQ(ColoredTableRowView::selectionRect(QRect(0, 20, 300, 24)), QRectF(8, 21, 284, 22));
    EXPECT_EQ(ColoredTableRowView().inactiveSelectionColor(), QColor(Qt::lightGray));
    EXPECT_FALSE(ColoredTableRowView().isTableFocused()) << "a row view without a list";
}

TEST_F(ColoredTableRowViewTest, AFocusedListDrawsItsSelectionInTheAccentColour)
{
    table->setFocus();
    ASSERT_TRUE(table->rowView().isTableFocused());
    EXPECT_TRUE(near(selectedRowColor(table->viewport()->width() / 2), accent));
    EXPECT_TRUE(near(selectedRowColor(3), Qt::white)) << "the rounded shape is inset by 8";
    // Three pixels from the right edge is again within the inset of 8, so the base colour shows.
    EXPECT_TRUE(near(selectedRowColor(table->viewport()->width() - 3), Qt::white));
}

TEST_F(ColoredTableRowViewTest, AnUnfocusedListDrawsItsSelectionInLightGrey)
{
    field->setFocus();
    EXPECT_FALSE(table->rowView().isTableFocused());
    EXPECT_TRUE(near(selectedRowColor(table->viewport()->width() / 2), QColor(Qt::lightGray)));
}

TEST_F(ColoredTableRowViewTest, SubclassesChooseTheColours)
{
    table->setRowView(std::make_unique<GreenRows>());
    // Ownership passes to the list, which must also attach itself to the new row view;
    // isTableFocused() is false for a row view without a list.
    EXPECT_EQ(table->rowView().tableView(), table);
    table->setFocus();
    EXPECT_TRUE(near(selectedRowColor(table->viewport()->width() / 2), QColor(0, 180, 0)));
    field->setFocus();
    EXPECT_TRUE(near(selectedRowColor(table->viewport()->width() / 2), QColor(200, 100, 0)));
}
