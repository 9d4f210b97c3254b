/*
 * Draws the resource list's rows straight from model roles and keeps track of which rows are
 * having their preview made again. A start notice puts the element identifiers of that kind's rows
 * into m_refreshing; when the shared timer fires they move to m_busy, and the finish notice takes
 * them out of both. Painting reads m_busy and RowPreviews to choose between the busy mark and an
 * image, and changes neither. State is kept by identifier, not row number, so it still fits when
 * rows move between a start and its finish.
 */
#include "app/editor/resources/ResourceListRowDelegate.h"

#include "app/model/Action.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypeProtocols.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

// The highlight is inset by this much on both sides; the content starts a further 6 pixels in.
constexpr int horizontalInset = 6;
constexpr int applicationIconSize = 16;

// Null for a separator or an invalid index, so callers test the result before using it. The
// pointer is borrowed from the model's element.
Action *actionAt(const QModelIndex &index)
{
    return qobject_cast<Action *>(index.data(ResourceListModel::ElementRole).value<QObject *>());
}

// For a row at 0,0 that is 200 wide and 32 high, the icon covers x 12 to 35 and starts at y 4.
QRect iconRect(const QRect &row)
{
    return {row.left() + horizontalInset + 6, row.top() + (row.height() - ResourceListRowDelegate::iconSize) / 2,
        ResourceListRowDelegate::iconSize, ResourceListRowDelegate::iconSize};
}

// In the same 200 pixel row, right() is 199, so the icon covers x 171 to 186, ending where the
// text area would.
QRect applicationIconRect(const QRect &row)
{
    return {row.right() - horizontalInset - 6 - applicationIconSize, row.top() + (row.height() - applicationIconSize) / 2,
        applicationIconSize, applicationIconSize};
}

// Where the name is drawn and edited: right of the icon.
QRect textRect(const QRect &row, bool separator)
{
    // QRect::right() is the last pixel inside the rectangle: an icon ending at 35 puts the name at
    // 44, while a separator, having no icon, starts at 12.
    const int left = separator ? row.left() + horizontalInset + 6 : iconRect(row).right() + 9;
    return {left, row.top(), row.right() - horizontalInset - 6 - left, row.height()};
}

} // namespace

ResourceListRowDelegate::ResourceListRowDelegate(QAbstractItemView &view, PreviewLoader loader)
    : QStyledItemDelegate(&view)
    , m_view(&view)
{
    // One single-shot timer serves the rows of all kinds, so their marks appear together.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(std::chrono::milliseconds(500));
    connect(&m_refreshTimer, &QTimer::timeout, this, &ResourceListRowDelegate::showBusyMarks);
    m_previews = new RowPreviews(view, std::move(loader), iconSize, this);
}

std::chrono::milliseconds ResourceListRowDelegate::loadingDurationWithoutIndicator() const
{
    return m_refreshTimer.intervalAsDuration();
}

void ResourceListRowDelegate::setLoadingDurationWithoutIndicator(std::chrono::milliseconds duration)
{
    m_refreshTimer.setInterval(duration);
}

// Compares kinds by address, so only resources holding this very kind object match. A null kind is
// turned away first, since it would otherwise match resources that have no kind.
QList<std::pair<int, QString>> ResourceListRowDelegate::rowsOfKind(const ActionType *kind) const
{
    QList<std::pair<int, QString>> rows;
    if (!m_view || !m_view->model() || !kind)
        return rows;
    const QAbstractItemModel &model = *m_view->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const Action *action = actionAt(model.index(row, 0));
        if (action && action->type().get() == kind)
            rows.append({row, action->id()});
    }
    return rows;
}

// With the 500 ms interval, a start at 0 ms and another at 300 ms bring the marks of both at 800
// ms, as start() restarts a running timer.
void ResourceListRowDelegate::previewStarted(const ActionType *kind)
{
    bool any = false;
    for (const auto &[row, id] : rowsOfKind(kind)) {
        // A row already showing the mark has nothing to wait for and must not delay the others by
        // restarting the timer.
        if (m_busy.contains(id))
            continue;
        m_refreshing.insert(id);
        any = true;
    }
    // A new start waits the whole moment again.
    if (any)
        m_refreshTimer.start();
}

void ResourceListRowDelegate::showBusyMarks()
{
    // Emptying the set here lets starts that come later collect for a timer run of their own.
    const QSet<QString> waiting = std::exchange(m_refreshing, {});
    m_busy.unite(waiting);
    if (!m_view || !m_view->model() || waiting.isEmpty())
        return;
    const QAbstractItemModel &model = *m_view->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // Rows are looked up again by identifier, because the list may have changed while the
        // timer ran.
        if (waiting.contains(index.data(ResourceListModel::IdentifierRole).toString()))
            m_view->update(index);
    }
}

// Clears a row in whichever stage it has reached: a preview that ends before the timer fires never
// shows the mark, one that ends later has it removed by the repaint.
void ResourceListRowDelegate::previewFinished(const ActionType *kind)
{
    for (const auto &[row, id] : rowsOfKind(kind)) {
        m_refreshing.remove(id);
        m_busy.remove(id);
        // The kind keeps the new image; an older one that arrived for the row is out of date.
        m_previews->forget(id);
        if (m_view && m_view->model())
            m_view->update(m_view->model()->index(row, 0));
    }
    // Rows of another kind may still be waiting, so the timer stops only when none are left.
    if (m_refreshing.isEmpty())
        m_refreshTimer.stop();
}

// The requester is ignored: a preview asked for by any view counts for the rows of its kind.
void ResourceListRowDelegate::previewControllerDidStartPreview(
    PreviewController &, const ActionTypePointer &kind, QObject *)
{
    previewStarted(kind.get());
}

void ResourceListRowDelegate::previewControllerDidFinishPreview(
    PreviewController &, const ActionTypePointer &kind, QObject *)
{
    previewFinished(kind.get());
}

// A row waits for one of two reasons: its kind's preview is being remade and the delay has passed,
// or RowPreviews still expects an answer for it.
bool ResourceListRowDelegate::isWaitingForPreview(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    if (action && m_busy.contains(action->id()))
        return true;
    return action && m_previews->isWaiting(*action);
}

QImage ResourceListRowDelegate::rowImage(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    if (!action || !action->type())
        return {};
    // An empty optional means there is no preview to use; an image that is present is returned
    // even if it is null.
    if (std::optional<QImage> preview = m_previews->previewImage(*action))
        return *preview;
    // Must come before the fallback, or the kind's image would stand in for a preview still on its
    // way.
    if (m_previews->isWaiting(*action))
        return {};
    return action->type()->image();
}

std::optional<Application> ResourceListRowDelegate::chosenApplication(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    if (!action || !action->type())
        return std::nullopt;
    // The leading :: is needed, as this method's own name hides the free function.
    return ::chosenApplication(*action->type());
}

// The width of 200 is used only when the option brings none.
QSize ResourceListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 200, rowHeight};
}

void ResourceListRowDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool separator = index.data(ResourceListModel::IsSeparatorRole).toBool();
    const QRect text = textRect(option.rect, separator);
    const int height = editor->sizeHint().height();
    // Moving the left edge by 3 and widening by 3 keeps the right edge in place. An editor 22 high
    // in a row from y 0 to 31 starts at 15 - 11 = 4. Room for the application icon is not left
    // out, so the editor covers it.
    editor->setGeometry(text.left() - 3, text.center().y() - height / 2, text.width() + 3, height);
}

void ResourceListRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *line = qobject_cast<QLineEdit *>(editor);
    // An emptied name field gives the resource back the name it had.
    if (line && line->text().isEmpty() && !index.data(ResourceListModel::IsSeparatorRole).toBool())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

// The painter is shared between rows, so both ways out, the separator's early return and the end,
// must restore what was saved here.
void ResourceListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool active = m_view && m_view->hasFocus();
    const bool separator = index.data(ResourceListModel::IsSeparatorRole).toBool();

    if (selected) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect.adjusted(horizontalInset, 1, -horizontalInset, -1)), 5, 5);
        QColor fill = palette.color(QPalette::Highlight);
        // Without the keyboard focus the selection is only marked.
        if (!active)
            fill = palette.color(QPalette::Mid);
        // Set after the colour is chosen, since assigning a palette colour replaces the alpha as
        // well.
        fill.setAlpha(active ? 255 : 110);
        painter->fillPath(highlight, fill);
    }
    // The highlighted text colour is meant for the full highlight fill; over the faint one the
    // normal text colour stays.
    const QColor textColor = palette.color(selected && active ? QPalette::HighlightedText : QPalette::Text);
    const QString text = index.data(Qt::DisplayRole).toString();

    if (separator) {
        QFont font = option.font;
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.9);
        // The font has to be set before the title is cut and measured, because fontMetrics()
        // answers for the painter's current font.
        painter->setFont(font);
        const QRect textArea = textRect(rect, true);
        const QString shown = text.isEmpty() ? QString() : painter->fontMetrics().elidedText(text, Qt::ElideRight, textArea.width());
        painter->setPen(selected && active ? textColor : palette.color(QPalette::PlaceholderText));
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // A title 60 wide in an area starting at 12 puts the line's start at 12 + 60 + 8 = 80. If
        // the title leaves no room, the start passes the right edge and no line is drawn.
        const int lineLeft = shown.isEmpty() ? textArea.left() : textArea.left() + painter->fontMetrics().horizontalAdvance(shown) + 8;
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        const int y = rect.center().y() + 1;
        if (lineLeft < textArea.right())
            painter->drawLine(lineLeft, y, textArea.right(), y);
        painter->restore();
        return;
    }

    const QRect icon = iconRect(rect);
    if (isWaitingForPreview(index)) {
        // The busy mark: an open ring where the preview will be.
        painter->setPen(QPen(palette.color(QPalette::PlaceholderText), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This starts at twelve and runs 270 degrees clockwise, leaving the upper left quarter
        // open.
        painter->drawArc(QRectF(icon).adjusted(5, 5, -5, -5), 90 * 16, -270 * 16);
    } else if (const QImage image = rowImage(index); !image.isNull()) {
        // Scaling to device pixels keeps the image sharp: at a ratio of 2 it is scaled to fit 48
        // pixels and drawn into 24.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QImage scaled = image.scaled(icon.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QSizeF shownSize = QSizeF(scaled.size()) / ratio;
        // Centres an image that is not square: one twice as wide as high is shown 24 by 12, 6
        // pixels below the icon's top.
        const QRectF target(icon.left() + (icon.width() - shownSize.width()) / 2,
            icon.top() + (icon.height() - shownSize.height()) / 2, shownSize.width(), shownSize.height());
        painter->drawImage(target, scaled);
    }

    QRect textArea = textRect(rect, false);
    if (const std::optional<Application> application = chosenApplication(index)) {
        const QRect appIcon = applicationIconRect(rect);
        application->icon().paint(painter, appIcon);
        // Narrowed before the name is cut, so the dots end left of the icon: with the icon at 171
        // the text stops at 165.
        textArea.setRight(appIcon.left() - 6);
    }
    const bool enabled = index.data(ResourceListModel::IsEnabledRole).toBool();
    const bool hasTarget = index.data(ResourceListModel::HasTargetRole).toBool();
    QColor color = textColor;
    // On the active highlight the name is not dimmed, to stay readable; a disabled resource is
    // still told by its struck-out name.
    if ((!enabled || !hasTarget) && !(selected && active))
        color = palette.color(QPalette::PlaceholderText);
    painter->setPen(color);
    QFont font = option.font;
    font.setStrikeOut(!enabled);
    painter->setFont(font);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
    painter->restore();
}
