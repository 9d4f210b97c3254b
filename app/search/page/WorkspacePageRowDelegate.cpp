/*
 * Draws the rows of a resource list, separators as small headings and resources with icon, name,
 * key hint, application icon and launch mark, and answers their tooltips. Painting and tooltips
 * take their places from the same rectangle helpers, so the areas that react to the pointer follow
 * what is drawn. The delegate also filters the events of its own view and of the forms added
 * through followForm(): keys and focus settle the held modifiers, which choose the hint and the
 * mark's colour, and a change repaints all these views. Row contents are read from the model's
 * roles and the action behind them at each call.
 */
#include "app/search/page/WorkspacePageRowDelegate.h"

#include "app/model/Action.h"
#include "app/model/Application.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/foundation/KeyModifiers.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int firstSeparatorRowHeight = 22;
constexpr int separatorRowHeight = 30;
constexpr int horizontalInset = 10;
constexpr int markSize = 7;
constexpr int applicationIconSize = 16;
// The launch role is read as an int, and constants of that type can be compared with it directly
// and serve as case labels.
constexpr int startLaunch = int(Action::Launch::onStart);
constexpr int finishLaunch = int(Action::Launch::onFinish);
// Masking with these four drops flags such as the keypad's, which would otherwise make an exact
// comparison with Alt or Ctrl fail.
constexpr Qt::KeyboardModifiers heldKeys = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// Anything that is not an Action, including the empty value of an invalid index, comes out as
// null, which the callers take as a row without a resource.
Action *actionAt(const QModelIndex &index)
{
    return qobject_cast<Action *>(index.data(ResourceListModel::ElementRole).value<QObject *>());
}

// Where the START/FINISH mark sits: at the row's end, centred.
QRectF markRect(const QRect &row)
{
    // QRect::right() is the last pixel inside. For a row from 0 that is 300 wide it is 299, so the
    // mark ends at 281 and starts at 274.
    const qreal right = row.right() - horizontalInset - 8;
    // center() is a whole pixel, and the half moves to its middle. In a row from 0 that is 25 high
    // the centre is 12, so the mark spans 9 to 16 with nine pixels free above and below.
    return {right - markSize, row.center().y() + 0.5 - markSize / 2.0, qreal(markSize), qreal(markSize)};
}

// The chosen application's icon: left of the mark's place.
QRect applicationIconRect(const QRect &row)
{
    // In the same 300 wide row this gives 266, so the icon starts at 250 and eight pixels stay
    // free before the mark at 274.
    const int right = row.right() - horizontalInset - 8 - markSize - 8;
    return {right - applicationIconSize, row.top() + (row.height() - applicationIconSize) / 2, applicationIconSize,
        applicationIconSize};
}

QRect kindIconRect(const QRect &row, int side)
{
    // Starts 18 pixels in, the highlight's inset and 8 more, which is also where paint() begins
    // the text of a row without an image.
    return {row.left() + horizontalInset + 8, row.top() + (row.height() - side) / 2, side, side};
}

} // namespace

WorkspacePageRowDelegate::WorkspacePageRowDelegate(QAbstractItemView &view, PreviewLoader loader, StartedQuery started)
    : QStyledItemDelegate(&view)
    , m_view(&view)
    , m_watched {&view}
    , m_started(std::move(started))
{
    // The filter brings the view's keys and focus changes to eventFilter(), which is where the
    // held modifiers come from.
    view.installEventFilter(this);
    m_previews = new RowPreviews(view, std::move(loader), iconSize, this);
    connect(m_previews, &RowPreviews::rowImageChanged, this, &WorkspacePageRowDelegate::rowImageChanged);
}

void WorkspacePageRowDelegate::setRowStyle(const ResourceRowStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    // A repaint would keep the old row heights; a new layout makes the view ask sizeHint() again.
    if (m_view)
        m_view->doItemsLayout();
}

int WorkspacePageRowDelegate::separatorHeight(bool firstRow)
{
    // The heading is drawn at the bottom of its row, so the 8 pixels between the two heights
    // become space above it, which the top of the list does without.
    return firstRow ? firstSeparatorRowHeight : separatorRowHeight;
}

// Three sources in order: the decoration role for a row without an action or a type, then a
// preview when there is one, then the image of the action's type. The early return also makes the
// last line's use of type() valid.
QImage WorkspacePageRowDelegate::rowImage(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    if (!action || !action->type())
        return index.data(Qt::DecorationRole).value<QImage>();
    if (std::optional<QImage> preview = m_previews->previewImage(*action))
        return *preview;
    return action->type()->image();
}

std::optional<Application> WorkspacePageRowDelegate::chosenApplication(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    if (!action || !action->type())
        return std::nullopt;
    // The leading colons reach the free function; without them the name would find this member,
    // which takes an index, and would not compile.
    return ::chosenApplication(*action->type());
}

QString WorkspacePageRowDelegate::openWithToolTip(const QModelIndex &index) const
{
    const std::optional<Application> application = chosenApplication(index);
    return application ? tr("Open with %1").arg(application->name()) : QString();
}

QString WorkspacePageRowDelegate::optionsText(const QModelIndex &index) const
{
    const Action *action = actionAt(index);
    // Without focus in one of the forms their key events do not arrive, so a hint would rest on an
    // outdated state of the keys.
    if (!action || !formHasFocus())
        return {};
    const Qt::KeyboardModifiers held = m_modifiers & heldKeys;
    // testFlags() wants both keys and lets others join, so Ctrl+Alt+Shift also lands here, while
    // Alt and Ctrl below must be held alone. A resource that cannot be edited this way gets no
    // hint rather than one of the others.
    if (held.testFlags(Qt::ControlModifier | Qt::AltModifier)) {
        const auto *plugin = dynamic_cast<const WorkspaceActionActionType *>(action->type().get());
        const std::optional<Application> application = plugin ? plugin->application() : std::nullopt;
        if (application && application->canEditQuillaryConfiguration())
            return tr("Edit action");
        return {};
    }
    if (held == Qt::AltModifier)
        return tr("Edit");
    if (held != Qt::ControlModifier)
        return {};
    // The page's Ctrl+digit shortcuts count the listed resources, separators left out.
    int position = 0;
    // Counts the resources above this row. With the rows separator, A, B, separator, C, the row of
    // C gets 2 and shows the key for Ctrl+3.
    for (int row = 0; row < index.row(); ++row) {
        if (!index.siblingAtRow(row).data(ResourceListModel::IsSeparatorRole).toBool())
            ++position;
    }
    // The position counts from 0, so 8 is the ninth resource with Ctrl+9; a tenth has no digit
    // left.
    if (position > 8)
        return {};
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + position)).toString(QKeySequence::NativeText);
}

// No colour means no mark: paint() then draws none and helpEvent() offers no tooltip for it.
std::optional<QColor> WorkspacePageRowDelegate::markColor(const QModelIndex &index, const QPalette &palette) const
{
    if (!actionAt(index))
        return std::nullopt;
    const int launch = index.data(ResourceListModel::LaunchRole).toInt();
    if (launch != startLaunch && launch != finishLaunch)
        return std::nullopt;
    // With Alt alone the page's button finishes; a running workspace's button finishes too.
    const bool finishing = (m_modifiers & heldKeys) == Qt::AltModifier || (m_started && m_started());
    // The inequality swaps the roles. A start resource is accented while the button starts (true
    // against false) and grey while it finishes (true against true); a finish resource gets the
    // opposite.
    const bool accented = (launch == startLaunch) != finishing;
    return accented ? palette.color(QPalette::Highlight) : QColor(Qt::lightGray);
}

QString WorkspacePageRowDelegate::markToolTip(const QModelIndex &index) const
{
    if (!actionAt(index))
        return {};
    switch (index.data(ResourceListModel::LaunchRole).toInt()) {
    case startLaunch:
        return tr("Launched when you press START button.");
    case finishLaunch:
        return tr("Launched when you press FINISH button.");
    default:
        return {};
    }
}

void WorkspacePageRowDelegate::setModifiers(Qt::KeyboardModifiers modifiers)
{
    // Compares all flags unmasked, so a change of the keypad flag alone is also stored and
    // reported; optionsText() and markColor() mask when they read.
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    updateForms();
    Q_EMIT modifiersChanged(modifiers);
}

void WorkspacePageRowDelegate::followForm(QAbstractItemView &form)
{
    // The delegate's own view is in this list from the start, so passing it, or a form a second
    // time, changes nothing. Otherwise such a form would be updated twice on each change.
    if (m_watched.contains(&form))
        return;
    m_otherForms.append(&form);
    m_watched.append(&form);
    form.installEventFilter(this);
}

bool WorkspacePageRowDelegate::formHasFocus() const
{
    if (m_view && m_view->hasFocus())
        return true;
    // A followed form can be destroyed before the delegate; its guarded pointer then reads null
    // and is skipped.
    for (const QPointer<QAbstractItemView> &form : m_otherForms) {
        if (form && form->hasFocus())
            return true;
    }
    return false;
}

void WorkspacePageRowDelegate::updateForms()
{
    // An item view paints its rows on the viewport, so that is the widget to update. The call only
    // schedules painting, and repeated ones before the next paint are merged.
    if (m_view)
        m_view->viewport()->update();
    for (const QPointer<QAbstractItemView> &form : std::as_const(m_otherForms)) {
        if (form)
            form->viewport()->update();
    }
}

bool WorkspacePageRowDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A view being destroyed still sends events (its focus goes) when it is no longer a view:
    // the cast tells, where the typed pointer would cast it.
    auto *view = m_watched.contains(watched) ? qobject_cast<QAbstractItemView *>(watched) : nullptr;
    if (view) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Releases matter as much as presses, since a hint has to go when its key is let go.
            // The event is only read and still reaches the view.
            setModifiers(heldModifiersAfter(*static_cast<QKeyEvent *>(event)));
            break;
        }
        case QEvent::FocusOut:
            // Keys released elsewhere are never heard here.
            setModifiers(Qt::NoModifier);
            // setModifiers() returns early when no key was held, so the change of focus asks for
            // its own repaint.
            updateForms();
            break;
        case QEvent::FocusIn:
            // The hints depend on focus as well as on keys, so the rows are repainted though the
            // modifiers are the same.
            updateForms();
            break;
        default:
            break;
        }
        // The list is no editor: the base's editor handling would commit and close it on
        // every focus change.
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize WorkspacePageRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool separator = index.data(ResourceListModel::IsSeparatorRole).toBool();
    // A separator's height depends on being row 0, so the same separator becomes taller once
    // another row stands before it.
    const int height = separator ? separatorHeight(index.row() == 0) : m_style.rowHeight;
    // Takes the width the view offers; 200 serves while the option has no rectangle yet.
    return {option.rect.width() > 0 ? option.rect.width() : 200, height};
}

bool WorkspacePageRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The mark is small, so its area is widened by 4 pixels on each side, from 7 by 7 to 15 by 15.
    // Its colour is asked first because the place stays empty in rows without a mark.
    if (event && event->type() == QEvent::ToolTip && markColor(index, option.palette)
        && markRect(option.rect).adjusted(-4, -4, 4, 4).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), markToolTip(index), view);
        return true;
    }
    const QString openWith = openWithToolTip(index);
    // Both the row's own icon and the application's icon answer with this text, and neither does
    // when no application was chosen.
    if (event && event->type() == QEvent::ToolTip && !openWith.isEmpty()
        && (kindIconRect(option.rect, m_style.iconSize).contains(event->pos()) || applicationIconRect(option.rect).contains(event->pos()))) {
        // The name is the desktop entry's text: shown as plain text, never read as markup.
        QToolTip::showText(event->globalPos(),
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(openWith.toHtmlEscaped()), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// A resource row is filled from both ends: textLeft moves past the icon, textRight moves back past
// the mark's place, the application icon and the hint, and the name is shortened to what remains.
// Each way out must restore the painter, or one row's font and pen would leak into the next.
void WorkspacePageRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();

    if (index.data(ResourceListModel::IsSeparatorRole).toBool()) {
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        // The bottom edge is raised by 4 to keep the heading clear of the line along the row's
        // last pixel.
        const QRect textRect = rect.adjusted(horizontalInset + 4, 0, -horizontalInset, -4);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        painter->drawLine(rect.left() + horizontalInset, rect.bottom(), rect.right() - horizontalInset, rect.bottom());
        painter->restore();
        return;
    }

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect.adjusted(horizontalInset, 1, -horizontalInset, -1)), 5, 5);
        QColor fill = palette.color(QPalette::Highlight);
        // A hovered row uses the selection's colour at an opacity of 40 out of 255; a row both
        // selected and hovered gets the full colour.
        if (!selected)
            fill.setAlpha(40);
        painter->fillPath(highlight, fill);
    }

    int textLeft = rect.left() + horizontalInset + 8;
    const QImage image = rowImage(index);
    if (!image.isNull()) {
        const QRect iconRect = kindIconRect(rect, m_style.iconSize);
        // Scaled to device pixels but drawn into the logical rectangle: at a ratio of 2, a side of
        // 16 is scaled to 32, which keeps the icon sharp.
        painter->drawImage(iconRect,
            image.scaled(iconRect.size() * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                Qt::SmoothTransformation));
        // Moved only when there is an image, so a row without one starts its name at the icon's
        // place.
        textLeft += m_style.iconSize + 8;
    }
    // A resource whose target is gone reads dimmed; running it offers to edit or delete it.
    const bool hasTarget = index.data(ResourceListModel::HasTargetRole).toBool();
    QColor color = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (!hasTarget && !selected)
        color = palette.color(QPalette::PlaceholderText);
    // The mark tells what the button runs next: accented for the resources its next press runs.
    int textRight = rect.right() - horizontalInset - 8;
    if (const std::optional<QColor> mark = markColor(index, palette)) {
        QColor fill = *mark;
        // The selected row's background has the highlight colour too, and an accented mark would
        // vanish in it.
        if (selected && fill == palette.color(QPalette::Highlight))
            fill = palette.color(QPalette::HighlightedText);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(markRect(rect), 2, 2);
    }
    // The mark's place is kept whether or not it shows, so the application icons line up.
    textRight -= markSize + 8;
    if (const std::optional<Application> application = chosenApplication(index)) {
        const QRect iconRect = applicationIconRect(rect);
        application->icon().paint(painter, iconRect);
        // In the 300 wide row the text ends at 266 without an application icon and at 242 with
        // one.
        textRight = iconRect.left() - 8;
    }
    painter->setFont(option.font);
    if (const QString options = optionsText(index); !options.isEmpty()) {
        const int width = painter->fontMetrics().horizontalAdvance(options);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(QRect(textRight - width, rect.top(), width, rect.height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, options);
        // The hint takes its width before the name is measured, so a long name is shortened while
        // keys are held instead of running under the hint.
        textRight -= width + 8;
    }
    painter->setPen(color);
    const QRect textRect(textLeft, rect.top(), textRight - textLeft, rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}
