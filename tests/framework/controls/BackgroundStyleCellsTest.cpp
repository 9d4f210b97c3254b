/*
 * Paints single cells through item delegates into an image and counts pixels by colour, to see
 * which text colour or icon variant was used on plain and selected rows. drawCell() sets up the
 * style option, palette and font, and count() with near() reads the result back. Each test also
 * draws with a plain QStyledItemDelegate, which proves that the setup would reveal the selected
 * look if a cell let it through.
 */
#include "framework/controls/BackgroundStyleCells.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// These three colours lie far apart, so with the tolerance in near() no pixel can count as two of
// them.
const QColor textColor(255, 0, 0);
const QColor highlightedTextColor(0, 0, 255);
const QColor highlightColor(0, 160, 0);

bool near(const QColor &a, const QColor &b)
{
    // All three channels must be less than 40 apart: a red of 216 still matches 255, while 215
    // does not. Blended pixels at the edges of letters mostly fall outside and are not counted.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

int count(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), color))
                ++n;
        }
    }
    return n;
}

// Draws the model's first cell through the delegate, on a selected row or a plain one.
QImage drawCell(QStyledItemDelegate &cell, QStandardItemModel &model, bool selected)
{
    // The view is never shown; it only supplies the option's defaults and the widget whose style
    // does the drawing.
    QTreeView view;
    view.setModel(&model);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 200, 48);
    option.decorationSize = QSize(32, 32);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    // Both groups get the same colours, so the result does not depend on whether the style treats
    // the view as active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option.palette.setColor(group, QPalette::Text, textColor);
        option.palette.setColor(group, QPalette::HighlightedText, highlightedTextColor);
        option.palette.setColor(group, QPalette::Highlight, highlightColor);
        option.palette.setColor(group, QPalette::Base, Qt::white);
    }
    // Large bold letters have strokes thick enough to hold many pixels of the pure text colour.
    // The font goes into the model because the delegate takes it from the index's FontRole.
    QFont font = option.font;
    font.setPixelSize(32);
    font.setBold(true);
    model.setData(model.index(0, 0), font, Qt::FontRole);
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell.paint(&painter, option, model.index(0, 0));
    return image;
}

} // namespace

TEST(BackgroundStyleCells, TextCellsKeepTheirStyleWhateverTheRowSelection)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<FixedBackgroundStyleCell>()> make;
        BackgroundStyle style;
        // For each cell both expected colours are equal, which is the point: the style decides the
        // text colour and the selection does not.
        QColor textOnPlainRow;
        QColor textOnSelectedRow;
    };
    const std::vector<Case> cases {
        {"light", [] { return std::make_unique<LightTextFieldCell>(); }, BackgroundStyle::Normal, textColor,
            textColor},
        {"dark", [] { return std::make_unique<DarkTextFieldCell>(); }, BackgroundStyle::Emphasized,
            highlightedTextColor, highlightedTextColor},
        {"lowered", [] { return std::make_unique<LoweredTextFieldCell>(); }, BackgroundStyle::Lowered, textColor,
            textColor},
    };
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("MMMMM")));
    for (const Case &c : cases) {
        const std::unique_ptr<FixedBackgroundStyleCell> cell = c.make();
        EXPECT_EQ(cell->backgroundStyle(), c.style) << c.name;
        for (const bool selected : {false, true}) {
            const QImage image = drawCell(*cell, model, selected);
            const QColor expected = selected ? c.textOnSelectedRow : c.textOnPlainRow;
            // The text colour that must not appear at all; a single matching pixel fails the test.
            const QColor other = expected == textColor ? highlightedTextColor : textColor;
            EXPECT_GT(count(image, expected), 50) << c.name << (selected ? " selected" : " plain");
            EXPECT_EQ(count(image, other), 0) << c.name << (selected ? " selected" : " plain");
            // Compares two booleans, so the highlight has to be there on a selected row and
            // missing on a plain one.
            EXPECT_EQ(count(image, highlightColor) > 0, selected) << c.name << ": the row's selection still shows";
        }
    }

    // The plain delegate, for comparison, switches colours with the selection.
    QStyledItemDelegate plain;
    // Without this check the loop could pass merely because the option never led to selected text.
    EXPECT_GT(count(drawCell(plain, model, true), highlightedTextColor), 50);
}

TEST(BackgroundStyleCells, AnImageCellDoesNotDrawItsImageAsSelected)
{
    // Each icon mode gets its own colour, so the pixels tell which mode was painted.
    QPixmap normal(32, 32);
    normal.fill(QColor(255, 128, 0));
    QPixmap selectedLook(32, 32);
    selectedLook.fill(QColor(128, 0, 255));
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(selectedLook, QIcon::Selected);
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setIcon(icon);
    model.appendRow(item);

    NotSelectableImageCell cell;
    const QImage image = drawCell(cell, model, true);
    // The pixmap has 32 x 32 = 1024 pixels, so a threshold of 200 leaves room for the style to
    // scale or clip it.
    EXPECT_GT(count(image, QColor(255, 128, 0)), 200);
    EXPECT_EQ(count(image, QColor(128, 0, 255)), 0);

    QStyledItemDelegate plain;
    EXPECT_GT(count(drawCell(plain, model, true), QColor(128, 0, 255)), 200) << "what the cell prevents";
}
