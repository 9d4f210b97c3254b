#include "app/search/window/SearchResultHintDelegate.h"

#include "app/model/Action.h"
#include "app/model/Application.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "framework/foundation/KeyModifiers.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>

SearchResultHintDelegate::SearchResultHintDelegate(QAbstractItemView &view, QWidget &keyboardWidget)
    : SearchResultDelegate(&view)
    , m_view(&view)
{
    keyboardWidget.installEventFilter(this);
}

QString SearchResultHintDelegate::initialHint()
{
    return tr("Edit");
}

QString SearchResultHintDelegate::hint(Qt::KeyboardModifiers modifiers, const Action *resource, const QString &kept)
{
    // The keypad's flag is not a key the user holds.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier)
        return tr("Edit");
    if (modifiers == Qt::ControlModifier)
        return tr("Show in Workspace");
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        const auto *plugin = resource ? dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) : nullptr;
        const std::optional<Application> application = plugin ? plugin->application() : std::nullopt;
        if (application && application->canEditQuillaryConfiguration())
            return tr("Edit action");
        return kept;
    }
    return {};
}

void SearchResultHintDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    SearchResultDelegate::paint(painter, option, index);
    if (index.data(SearchResultsModel::KindRole).toInt() != int(SearchResultsModel::RowKind::resource))
        return;
    const auto *resource = qobject_cast<const Action *>(index.data(SearchResultsModel::ObjectRole).value<QObject *>());
    const QString text = hint(m_modifiers, resource, m_keptHint);
    if (text.isEmpty())
        return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;
    const QFontMetrics metrics(option.font);
    // Inside the rounded selection, which is inset by 10 points at each end.
    const int right = option.rect.right() - 20;
    const int width = metrics.horizontalAdvance(text);
    const QRect area(right - width - 8, option.rect.top() + 2, width + 8, option.rect.height() - 4);
    painter->save();
    // Over the end of a long name.
    painter->fillRect(area,
        selected ? palette.color(QPalette::Active, QPalette::Highlight) : palette.color(QPalette::Base));
    QColor color = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                            : palette.color(QPalette::PlaceholderText);
    painter->setPen(color);
    painter->setFont(option.font);
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

bool SearchResultHintDelegate::eventFilter(QObject *watched, QEvent *event)
{
    Qt::KeyboardModifiers held = m_modifiers;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        held = heldModifiersAfter(*static_cast<QKeyEvent *>(event));
    } else if (event->type() == QEvent::FocusOut) {
        // The keys released elsewhere are not reported here.
        held = Qt::NoModifier;
    }
    if (held != m_modifiers) {
        m_modifiers = held;
        // Ctrl and Alt together keep what a single key showed.
        if (const QString single = hint(held, nullptr, m_keptHint);
            !single.isEmpty() && held != (Qt::ControlModifier | Qt::AltModifier))
            m_keptHint = single;
        if (m_view)
            m_view->viewport()->update();
    }
    // Not the item delegate's own filter: that one treats the watched widget as a cell
    // editor and would take Escape and Tab from the field.
    Q_UNUSED(watched);
    return false;
}
