/*
 * Shows a controller's menu rows as a list, with a search field above it where search is enabled.
 * Keys and pointer events are caught by an event filter and passed to the controller, which holds
 * the selection; showSelection copies that selection into the list, and a selection made in the
 * list itself is passed back to the controller. The delegate measures and paints each row by its
 * cell identifier, and those measures give the view its fixed size, worked out anew at each reload
 * and each showing.
 */
#include "framework/controls/PopoverMenuView.h"

#include "framework/controls/LineEditClearButton.h"
#include "framework/foundation/PopoverMenuController.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int horizontalInset = 5; // the selection's distance from the row's sides
constexpr int textInset = 12;      // the content's distance from the row's sides
constexpr int imageGap = 8;
constexpr int widestRowWidth = 460;
constexpr int trailingGap = 8; // between a row's title and its trailing text

QString cellOf(const QModelIndex &index)
{
    return index.data(PopoverMenuModel::CellIdentifierRole).toString();
}

// Rows of these kinds keep space for an image even when they have none, so their titles line up.
// preferredWidth and paint both ask here and so agree on the title's start.
bool hasImageColumn(const QString &cell)
{
    return cell == PopoverMenuItem::itemCell() || cell == PopoverMenuItem::subMenuCell()
        || cell == PopoverMenuItem::newWorkspaceCell() || cell == PopoverMenuItem::newTemplateCell();
}

// The badge is scaled from the row's font, so it follows a larger or smaller one: 13 points give
// 11, 26 give 22.
QFont badgeFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setWeight(QFont::Medium);
    return font;
}

QFont headerFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

PopoverTableView::PopoverTableView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    // Separators and wrapped labels differ in height from other rows, so the list may not take one
    // row's size for all.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // updateSize turns this bar on when there are more rows than the menu shows at once.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves must arrive with no button held too, since the row under the pointer becomes the
    // selected one.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // preferredSize adds these two margins to the height of the rows; a change here must be made
    // there as well, or the last row is cut.
    setViewportMargins(0, PopoverMenuController::verticalMargin, 0, PopoverMenuController::verticalMargin);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// Only the row that loses the pressed look and the one that gains it are repainted: from row 2 to
// row 3 that is these two, from none to row 3 just the one.
void PopoverTableView::setPressedRow(std::optional<int> row)
{
    if (row == m_pressedRow)
        return;
    const std::optional<int> previous = m_pressedRow;
    m_pressedRow = row;
    for (std::optional<int> changed : {previous, row}) {
        if (changed && model())
            update(model()->index(*changed, 0));
    }
}

// Adds up the delegate's heights of the first rows, stopping at the model's end when count is
// larger. The delegate reads only the font from the option, so this works before the list has been
// laid out.
int PopoverTableView::heightOfRows(int count) const
{
    if (!model() || !itemDelegate())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int height = 0;
    for (int row = 0; row < count && row < model()->rowCount(); ++row)
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    return height;
}

// The font a row's title is drawn in.
QFont titleFont(const QString &cell, const QFont &font)
{
    // Measuring and painting both take the font from here; a bold title measured in the plain font
    // would come out too narrow and be cut.
    if (cell == PopoverMenuItem::templatesCell())
        return headerFont(font);
    if (cell == PopoverMenuItem::backCell()) {
        QFont bold = font;
        bold.setWeight(QFont::DemiBold);
        return bold;
    }
    return font;
}

// These rows show text that wraps, where other titles are shortened with an ellipsis.
bool isLabel(const QString &cell)
{
    return cell == PopoverMenuItem::labelCell() || cell == PopoverMenuItem::templatesCell();
}

// A label too long for the widest row wraps at that width; its lines, as many as it takes.
int labelTextHeight(const QString &title, const QFont &font)
{
    const QFontMetrics metrics(font);
    // This is 460 - 2 * 12 = 436 pixels, the text width paint has in a row of the widest size.
    const int width = widestRowWidth - 2 * textInset;
    if (metrics.horizontalAdvance(title) <= width)
        return metrics.height();
    // The very tall rectangle leaves the wrapping bound by width alone, so that the height
    // returned covers all the lines.
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, title).height();
}

QSize PopoverMenuRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString cell = cellOf(index);
    int height = rowHeight;
    if (cell == PopoverMenuItem::separatorCell()) {
        height = separatorHeight;
    } else if (isLabel(cell)) {
        const QFont font = titleFont(cell, option.font);
        const QString title = index.data(PopoverMenuModel::TitleRole).toString();
        // labelHeight already has room for one line, so only the further lines are added. If one
        // line measures 16 and the wrapped title 48, the row grows by 32; a title on one line adds
        // 0.
        height = labelHeight + labelTextHeight(title, font) - QFontMetrics(font).height();
    }
    return {preferredWidth(index, option.font), height};
}

// Shares a width between title and trailing text, shortening as little as it can. In 200 pixels, a
// title of 150 and a trailing text of 100 leave the trailing text whole, as half the row is 100,
// and the title gets 200 - 100 - 8 = 92. A title of 60 and a trailing text of 180 keep the title
// whole, and the trailing text gets 200 - 60 - 8 = 132.
std::pair<QString, QString> PopoverMenuRowDelegate::fitTexts(const QString &title, const QFontMetrics &titleMetrics,
    const QString &trailing, const QFontMetrics &trailingMetrics, int width)
{
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    const int trailingWidth = trailingMetrics.horizontalAdvance(trailing);
    // Without trailing text no gap is taken off, and the title may use the full width.
    if (trailing.isEmpty())
        return {titleWidth <= width ? title : titleMetrics.elidedText(title, Qt::ElideRight, width), QString()};
    if (titleWidth + trailingGap + trailingWidth <= width)
        return {title, trailing};
    // Too narrow for both: the trailing text takes what the title leaves, and never less than
    // half the row.
    // (Measured widths are rounded: a text given its own width stays whole.)
    const int forTrailing = std::max(width / 2, width - titleWidth - trailingGap);
    const QString shownTrailing = forTrailing >= trailingWidth
        ? trailing
        : trailingMetrics.elidedText(trailing, Qt::ElideRight, std::max(forTrailing, 0));
    // The shortened text is measured again, since it can come out narrower than its allowance; the
    // title gains the difference. The limit of 0 below keeps a very narrow row from asking for a
    // negative width.
    const int forTitle = width - trailingMetrics.horizontalAdvance(shownTrailing) - trailingGap;
    const QString shownTitle
        = forTitle >= titleWidth ? title : titleMetrics.elidedText(title, Qt::ElideRight, std::max(forTitle, 0));
    return {shownTitle, shownTrailing};
}

// Adds up the same parts that paint lays out, so that a row given this width shows its texts
// whole. A part added to or widened in paint must be counted here too. Apart from labels the
// result has no upper limit; updateSize applies it.
int PopoverMenuRowDelegate::preferredWidth(const QModelIndex &index, const QFont &font)
{
    const QString cell = cellOf(index);
    const QFontMetrics metrics(titleFont(cell, font));
    int width = 2 * textInset + metrics.horizontalAdvance(index.data(PopoverMenuModel::TitleRole).toString());
    // A long label wraps at the widest row instead of widening the menu further.
    if (isLabel(cell))
        return std::min(width, widestRowWidth);
    if (hasImageColumn(cell))
        width += imageSize + imageGap;
    // Room for the chevron, the same 16 pixels that paint takes off the content.
    if (cell == PopoverMenuItem::subMenuCell() || cell == PopoverMenuItem::backCell())
        width += 16;
    const QString shortcut = index.data(PopoverMenuModel::ShortcutRole).toString();
    if (!shortcut.isEmpty()) {
        const bool badge = index.data(PopoverMenuModel::ShowsShortcutBadgeRole).toBool();
        // The badge has a smaller font than the row, so it is measured in its own.
        width += trailingGap + QFontMetrics(badge ? badgeFont(font) : font).horizontalAdvance(shortcut);
    }
    return width;
}

// Works inwards from both ends of the row: the image takes its space from the left, the chevron
// and then the trailing text from the right, and the title gets what remains of content.
// Separators, labels and back rows are finished early, and each of those exits must restore the
// painter to match the save here.
void PopoverMenuRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString cell = cellOf(index);
    const QPalette &palette = option.palette;
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (cell == PopoverMenuItem::separatorCell()) {
        const int y = row.center().y();
        QColor line = palette.color(QPalette::WindowText);
        line.setAlphaF(0.15f);
        painter->setPen(QPen(line, 1));
        painter->drawLine(row.left() + textInset, y, row.right() - textInset, y);
        painter->restore();
        return;
    }

    const auto *view = qobject_cast<const PopoverTableView *>(option.widget);
    // Set before the highlight, image and text are drawn, so that the whole pressed row is dimmed
    // alike.
    if (view && view->pressedRow() == index.row())
        painter->setOpacity(0.82);

    // The list can hold a row as selected for a moment although the menu does not allow it; such a
    // row is painted without the highlight.
    const bool selected = (option.state & QStyle::State_Selected)
        && index.data(PopoverMenuModel::CanBeSelectedRole).toBool();
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(row.adjusted(horizontalInset, 1, -horizontalInset, -1)), 5, 5);
        painter->fillPath(path, palette.color(QPalette::Highlight));
    }
    const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = textColor;
    secondary.setAlphaF(0.6f);

    QRect content = row.adjusted(textInset, 0, -textInset, 0);
    const QString title = index.data(PopoverMenuModel::TitleRole).toString();

    if (isLabel(cell)) {
        // Whole, on as many lines as it needs (the row is as tall as they are).
        painter->setPen(secondary);
        painter->setFont(titleFont(cell, option.font));
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, title);
        painter->restore();
        return;
    }

    if (cell == PopoverMenuItem::backCell()) {
        // A chevron pointing back, then the title of the level.
        const QPointF tip(content.left() + 1, row.center().y());
        QPainterPath chevron;
        chevron.moveTo(tip + QPointF(5, -5));
        chevron.lineTo(tip);
        chevron.lineTo(tip + QPointF(5, 5));
        painter->setPen(QPen(textColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
        content.setLeft(content.left() + 16);
        const QFont font = titleFont(cell, option.font);
        painter->setFont(font);
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(title, Qt::ElideRight, content.width()));
        painter->restore();
        return;
    }

    if (hasImageColumn(cell)) {
        // In a row of even height center() is the upper of the two middle pixels, which the + 1
        // makes up for. In a row 24 high from y 0 it is 11, so a 16 pixel image starts at 11 - 8 +
        // 1 = 4 and leaves 4 pixels above and below.
        const QRect imageRect(content.left(), row.center().y() - imageSize / 2 + 1, imageSize, imageSize);
        const QVariant image = index.data(PopoverMenuModel::ImageRole);
        if (image.canConvert<QImage>() && !image.value<QImage>().isNull()) {
            const QImage picture = image.value<QImage>();
            // The picture fills the square as far as its shape allows, and a small one is
            // enlarged: 64 by 32 in a square of 16 becomes 16 by 8, centred.
            const QSize fitted = picture.size().scaled(imageRect.size(), Qt::KeepAspectRatio);
            const QRect target(imageRect.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
            painter->drawImage(target, picture);
        } else if (index.data(PopoverMenuModel::IsLoadingRole).toBool()) {
            // A faint disc stands for the image that is on its way.
            QColor placeholder = secondary;
            placeholder.setAlphaF(0.25f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(placeholder);
            painter->drawEllipse(imageRect.adjusted(3, 3, -3, -3));
        }
        // Done with or without a picture, so the title does not jump when an image arrives.
        content.setLeft(imageRect.right() + 1 + imageGap);
    }

    if (cell == PopoverMenuItem::subMenuCell()) {
        const QPointF tip(content.right() - 1, row.center().y());
        QPainterPath chevron;
        chevron.moveTo(tip + QPointF(-5, -5));
        chevron.lineTo(tip);
        chevron.lineTo(tip + QPointF(-5, 5));
        painter->setPen(QPen(secondary, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
        // The chevron's space goes before the trailing text is placed, which therefore ends to the
        // left of it.
        content.setRight(content.right() - 16);
    }

    const QString shortcut = index.data(PopoverMenuModel::ShortcutRole).toString();
    const bool badge = index.data(PopoverMenuModel::ShowsShortcutBadgeRole).toBool();
    const QFont trailingFont = badge ? badgeFont(option.font) : option.font;
    // The width passed is what image and chevron have left, so this must come after both.
    const auto [shownTitle, shownTrailing]
        = fitTexts(title, option.fontMetrics, shortcut, QFontMetrics(trailingFont), content.width());
    if (!shortcut.isEmpty()) {
        const QFont &font = trailingFont;
        const QFontMetrics metrics(font);
        const QString &shown = shownTrailing;
        const int width = metrics.horizontalAdvance(shown);
        // right() is the last pixel inside, hence the + 1: with right() at 199 and a width of 30
        // the text covers 170 to 199.
        QRect area(content.right() - width + 1, row.top(), width, row.height());
        painter->setFont(font);
        if (badge) {
            const QRect pill(area.left(), row.center().y() - metrics.height() / 2 - 1, width, metrics.height() + 2);
            QColor fill = textColor;
            fill.setAlphaF(0.1f);
            QPainterPath path;
            path.addRoundedRect(QRectF(pill), 8, 8);
            // The pill is filled first, or it would lie over its text.
            painter->fillPath(path, fill);
        }
        painter->setPen(secondary);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        content.setRight(area.left() - trailingGap);
    }

    painter->setPen(textColor);
    painter->setFont(option.font);
    painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownTitle);
    painter->restore();
}

PopoverMenuView::PopoverMenuView(PopoverMenuController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_tableView(new PopoverTableView(this))
{
    setObjectName(QStringLiteral("popoverMenu"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without search m_searchField stays null, and the other methods test it before use.
    if (controller->isSearchEnabled()) {
        m_searchField = new QLineEdit(this);
        m_searchField->setObjectName(QStringLiteral("searchField"));
        m_searchField->setPlaceholderText(tr("Search"));
        m_searchField->setAccessibleName(tr("Search"));
        enableClearButton(*m_searchField, tr("Clear search"));
        m_searchField->setFixedHeight(PopoverMenuController::searchFieldHeight);
        // The filter sees the field's keys first, so keys meant for the menu work while the user
        // types.
        m_searchField->installEventFilter(this);
        auto *fieldRow = new QHBoxLayout;
        fieldRow->setContentsMargins(PopoverMenuController::searchFieldHorizontalMargin,
            PopoverMenuController::searchFieldTopMargin, PopoverMenuController::searchFieldHorizontalMargin,
            PopoverMenuController::searchResultsTopMargin);
        fieldRow->addWidget(m_searchField);
        layout->addLayout(fieldRow);
        // Typing filters the rows; the list never takes the focus from the field.
        connect(m_searchField, &QLineEdit::textChanged, controller, &PopoverMenuController::setSearchText);
        m_tableView->setFocusPolicy(Qt::NoFocus);
        setFocusProxy(m_searchField);
    } else {
        setFocusProxy(m_tableView);
    }
    layout->addWidget(m_tableView);

    // A view does not own its delegate; the parent given here deletes it.
    m_tableView->setItemDelegate(new PopoverMenuRowDelegate(m_tableView));
    // This creates the selection model connected to below, so it must come first. Setting another
    // model later would bring a new selection model without that connection.
    m_tableView->setModel(controller->model());
    m_tableView->setAccessibleName(tr("Menu"));
    // Keys arrive at the list but mouse events at its viewport, so both need the filter.
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);

    connect(controller, &PopoverMenuController::selectedRowChanged, this, &PopoverMenuView::showSelection);
    // A screen reader's action on a row selects it in the list only: the menu takes that
    // selection as its own, as it takes the keys' and the pointer's.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
        const std::optional<int> row = selected.isEmpty() ? std::nullopt : std::optional<int>(selected.first().row());
        if (!row) {
            // Cleared (a screen reader clears before it selects; a row that cannot be selected
            // then stays unselected): the menu's own selection comes back, once the change is done.
            QMetaObject::invokeMethod(this, [this] {
                if (!m_tableView->selectionModel()->hasSelection())
                    showSelection(m_controller->selectedRow());
            }, Qt::QueuedConnection);
            return;
        }
        // Ends the round trip: when showSelection has just put the controller's own row into the
        // list, there is nothing to pass back.
        if (row == m_controller->selectedRow())
            return;
        // A row that cannot be selected (a label, a divider) gives the highlight back.
        if (m_controller->model()->itemAt(*row)->canBeSelected())
            m_controller->selectRow(row);
        else
            showSelection(m_controller->selectedRow());
    });
    connect(controller, &PopoverMenuController::itemsReloaded, this, [this] {
        // After a reload the old row number may name a different item, which would be dimmed
        // without having been pressed.
        m_tableView->setPressedRow(std::nullopt);
        showSelection(m_controller->selectedRow());
        updateSize();
    });
    connect(controller, &PopoverMenuController::dismissRequested, this, &PopoverMenuView::dismiss);
    connect(controller, &PopoverMenuController::focusSearchFieldRequested, this, &PopoverMenuView::focusSearchField);

    // The controller may have had its selection and rows before the connections were made, so both
    // are taken over once by hand.
    showSelection(controller->selectedRow());
    updateSize();
}

void PopoverMenuView::focusSearchField()
{
    if (!m_searchField)
        return;
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key typed replaces it.
    m_searchField->selectAll();
}

// The height counts only the first rows, up to the maximum; the others are reached by scrolling.
// If the maximum were 12, a menu of 30 items would be as tall as its first 12 rows, whatever the
// height of those further down.
QSize PopoverMenuView::preferredSize() const
{
    const int count = int(m_controller->items().size());
    const int shown = std::min(count, int(PopoverMenuController::maximumVisibleItemsCount));
    const int listHeight = m_tableView->heightOfRows(shown) + 2 * PopoverMenuController::verticalMargin;
    // Never narrower than before: a level with shorter rows keeps the width of a wider one.
    const int width = std::max(int(PopoverMenuController::minimumPopoverWidth), m_widestWidth);
    return {width, m_controller->searchAreaHeight() + listHeight};
}

// Measures all rows, also those out of view, so that scrolling never meets a wider one below the
// limit of 460. The widest width only grows: rows of 300 pixels followed by a level of 200 keep
// the menu at 300.
void PopoverMenuView::updateSize()
{
    const int count = int(m_controller->items().size());
    int rowsWidth = 0;
    for (int row = 0; row < count; ++row)
        rowsWidth = std::max(
            rowsWidth, PopoverMenuRowDelegate::preferredWidth(m_controller->model()->index(row), m_tableView->font()));
    const bool scrolls = count > PopoverMenuController::maximumVisibleItemsCount;
    // The bar takes its width from the rows, so it is added to what they need.
    if (scrolls)
        rowsWidth += m_tableView->verticalScrollBar()->sizeHint().width();
    m_widestWidth = std::max(m_widestWidth, std::min(rowsWidth, widestRowWidth));
    m_tableView->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // preferredSize reads m_widestWidth, so this must follow its update.
    setFixedSize(preferredSize());
    // A surrounding popup does not follow the new fixed size at once by itself; when the view is
    // its own window there is nothing around it to fit.
    if (QWidget *outer = window(); outer != this)
        outer->adjustSize();
}

void PopoverMenuView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The view may have been put into its popup only after it was built; measuring again fits that
    // window as well.
    updateSize();
    showSelection(m_controller->selectedRow());
    if (m_searchField)
        m_searchField->setFocus(Qt::PopupFocusReason);
    else
        m_tableView->setFocus(Qt::PopupFocusReason);
}

// Brings the list's selection in line with the given row, without changing the controller's. The
// list reports the change through selectionChanged, whose handler stops when the controller
// already has that row.
void PopoverMenuView::showSelection(std::optional<int> row)
{
    QItemSelectionModel *selection = m_tableView->selectionModel();
    if (!selection)
        return;
    if (!row) {
        // Clearing makes the handler queue another call here. If the controller still has no row,
        // that call clears an empty selection, which reports no change, and so the exchange ends.
        selection->clear();
        return;
    }
    const QModelIndex index = m_controller->model()->index(*row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Rows the pointer selects are already in view; scrolling under the pointer would move
    // another row beneath it.
    if (m_controller->trackedSelectionRow() != row)
        m_tableView->scrollTo(index);
}

// Expects viewport coordinates, as the mouse events caught by the filter carry them. A point past
// the last row gives no row, which the callers pass on as no selection.
std::optional<int> PopoverMenuView::rowAt(const QPoint &viewportPosition) const
{
    const QModelIndex index = m_tableView->indexAt(viewportPosition);
    return index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
}

// Inside a popup the popup itself must close, or an empty frame would stay open; only a view that
// is its own window hides itself.
void PopoverMenuView::dismiss()
{
    if (QWidget *outer = window(); outer != this)
        outer->close();
    else
        hide();
}

// The order decides who gets a key: the text cursor in a filled search field, then the controller,
// then the search field for text typed over the list, and last Escape, which closes the menu only
// if the controller left it alone. A result of false lets the key go on to the widget it was sent
// to.
bool PopoverMenuView::handleKey(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    const bool inField = m_searchField && watched == m_searchField;
    // In an empty field there is no text to move through, so Left and Right are offered to the
    // controller.
    if (inField && (key == Qt::Key_Left || key == Qt::Key_Right) && !m_searchField->text().isEmpty())
        return false; // the text cursor moves
    if (m_controller->handleKey(key, event->modifiers()))
        return true;
    // isPrint keeps out keys whose text is a control character, such as Return or Tab.
    if (!inField && m_searchField && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Typing over the list goes into the search field.
        m_searchField->setFocus();
        // The event passes through this filter again, now with the field as its target; inField is
        // then true, so this branch is not entered a second time.
        QApplication::sendEvent(m_searchField, event);
        return true;
    }
    if (key == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    return false;
}

// Handles the viewport's mouse events in place of the list: returning true keeps QListView from
// selecting rows by itself, so the pointer's selection goes through the controller alone.
bool PopoverMenuView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_searchField || watched == m_tableView))
        return handleKey(watched, static_cast<QKeyEvent *>(event));
    if (watched != m_tableView->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const std::optional<int> row = rowAt(mouse->position().toPoint());
        m_controller->selectRowUnderPointer(row);
        // While the button is held the pressed look follows the pointer from row to row, and goes
        // away over a separator, a label or empty space.
        if (mouse->buttons() & Qt::LeftButton) {
            const bool selectable = row && m_controller->model()->itemAt(*row)->canBeSelected();
            m_tableView->setPressedRow(selectable ? row : std::nullopt);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press of a quick pair; handled alike, it lets two fast
    // clicks count as two presses.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses of other buttons are swallowed here and change neither the selection nor the
        // pressed row.
        if (mouse->button() != Qt::LeftButton)
            return true;
        const std::optional<int> row = rowAt(mouse->position().toPoint());
        m_controller->selectRowUnderPointer(row);
        if (row && m_controller->model()->itemAt(*row)->canBeSelected())
            m_tableView->setPressedRow(row);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        m_tableView->setPressedRow(std::nullopt);
        // Releasing over a row that is no longer the tracked one (the pointer left it for a
        // separator) chooses nothing.
        m_controller->selectRowUnderPointer(rowAt(mouse->position().toPoint()));
        // This comes after the row under the pointer has been set, so the choice falls on the
        // place of the release and not on a row passed earlier.
        m_controller->stopTracking(true);
        return true;
    }
    case QEvent::Leave:
        // Only the pressed look ends here; the controller is not told, so the selected row stays.
        // The event then goes on to the list.
        m_tableView->setPressedRow(std::nullopt);
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
