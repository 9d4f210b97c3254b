/*
 * Draws one row or tile per call from the model's index and from the style and hint the delegate
 * holds. paint branches on the form fixed at construction, and both branches get their icon from
 * workspaceIcon, which keeps scaled images in the application-wide QPixmapCache. Painting runs
 * from back to front: selection, icon, then text. setStyle and setShownHint only store their
 * value, so the caller has to see to a new layout or a repaint.
 */
#include "app/browser/workspaces/WorkspaceBrowserDelegate.h"

#include "app/model/WorkspaceIconStore.h"
#include "app/models/WorkspaceListModel.h"
#include "app/resources/AppIcons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// The workspace's own icon when the icon store knows its name and the file reads; else the
// built-in workspace icon, else the theme's folder. Images are read once per size.
QPixmap workspaceIcon(const QModelIndex &index, int side)
{
    const QString fallback = QStringLiteral("workspace.png");
    const QVariant name = index.data(WorkspaceListModel::IconNameRole);
    QStringList candidates;
    if (name.isValid() && !name.toString().isEmpty())
        candidates.append(name.toString());
    // Added last, so it is tried after the workspace's own icon; with a missing or empty name it
    // is the only candidate.
    candidates.append(fallback);
    for (const QString &candidate : std::as_const(candidates)) {
        const std::optional<QString> path = WorkspaceIconStore::shared().iconPath(candidate);
        if (!path)
            continue;
        // Path and side are both in the key, which keeps the 16, 22 and 40 pixel images of one
        // icon apart.
        const QString key = QStringLiteral("workspace-browser:%1:%2").arg(*path).arg(side);
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        // A file that does not load is not cached; the loop goes on to the next candidate.
        if (pixmap.load(*path)) {
            pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPixmapCache::insert(key, pixmap);
            return pixmap;
        }
    }
    return AppIcons::themed(QStringLiteral("folder"), QStringLiteral("kind-folder")).pixmap(side, side);
}

} // namespace

WorkspaceBrowserDelegate::WorkspaceBrowserDelegate(Form form, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_form(form)
{ }

QString WorkspaceBrowserDelegate::hint(Qt::KeyboardModifiers modifiers)
{
    // The same split as keyChoice makes for Return: Ctrl alone still opens, so it brings up no
    // hint.
    if (!modifiers.testFlag(Qt::AltModifier))
        return {};
    return modifiers.testFlag(Qt::ControlModifier) ? tr("Start") : tr("Edit");
}

QSize WorkspaceBrowserDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (m_form == Form::tile)
        return tileSize;
    return {option.rect.width(), qRound(m_style.rowHeight)};
}

void WorkspaceBrowserDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The pen, font and render hint set below must not carry over to the next item, which the view
    // paints with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_form == Form::tile)
        paintTile(painter, option, index);
    else
        paintRow(painter, option, index);
    painter->restore();
}

void WorkspaceBrowserDelegate::paintRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(4, 0, -4, 0), 3, 3);
        painter->fillPath(path, option.palette.color(QPalette::Highlight));
    }
    const int iconSide = m_style.isCompact() ? 16 : 22;
    // QRect::center() rounds down for even heights, hence the added 1. In a standard row 32 high
    // with its top at 0 the centre is 15, so the icon starts at 15 - 11 + 1 = 5 and its 22 pixels
    // leave 5 above and 5 below.
    const QRect iconRect(option.rect.left() + 12, option.rect.center().y() - iconSide / 2 + 1, iconSide, iconSide);
    painter->drawPixmap(iconRect, workspaceIcon(index, iconSide));
    // adjusted() takes offsets, so the row's left edge is subtracted from the icon's absolute
    // position. In a standard row at left 0 the icon spans 12 to 33 and the text starts at 41.
    QRect textRect = option.rect.adjusted(iconRect.right() + 8 - option.rect.left(), 0, -12, 0);
    const QColor textColor = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setFont(option.font);
    if (!m_hint.isEmpty()) {
        // The hint keeps its place at the right end; a long name gives way to it.
        const int hintWidth = option.fontMetrics.horizontalAdvance(m_hint);
        const QRect hintRect(textRect.right() - hintWidth, textRect.top(), hintWidth, textRect.height());
        QColor hintColor = textColor;
        hintColor.setAlphaF(selected ? 0.8 : 0.55);
        painter->setPen(hintColor);
        painter->drawText(hintRect, int(Qt::AlignRight | Qt::AlignVCenter), m_hint);
        // Has to come before the name is elided, as the width left here is what it is cut to. With
        // the text area ending at 187 and a hint 30 wide, the hint starts at 157 and the name ends
        // at 149.
        textRect.setRight(hintRect.left() - 8);
    }
    painter->setPen(textColor);
    const QString name = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter), name);
}

void WorkspaceBrowserDelegate::paintTile(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The frame's pen is 2 wide and centred on its path, so 1 pixel falls outside the path; the
    // inset keeps that pixel within the item's rectangle.
    const QRectF frame = QRectF(option.rect).adjusted(1, 1, -1, -1);
    if (option.state.testFlag(QStyle::State_Selected)) {
        QPainterPath path;
        path.addRoundedRect(frame, 5, 5);
        painter->fillPath(path, QColor(0, 0, 0, 51));
        painter->setPen(QPen(QColor(255, 255, 255, 102), 2));
        painter->drawPath(path);
    }
    constexpr int iconSide = 40;
    // In a 100 x 80 tile at the origin the icon spans 30 to 69 across and 8 to 47 down. The name
    // below then gets the rows 51 to 76.
    const QRect iconRect(option.rect.center().x() - iconSide / 2 + 1, option.rect.top() + 8, iconSide, iconSide);
    painter->drawPixmap(iconRect, workspaceIcon(index, iconSide));
    const QRect textRect(option.rect.left() + 4, iconRect.bottom() + 4, option.rect.width() - 8,
        option.rect.bottom() - iconRect.bottom() - 6);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    // Cut in the middle, unlike in a row, so both the start and the end of a long name survive in
    // the 92 pixels of a tile.
    const QString name = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, textRect.width());
    painter->drawText(textRect, int(Qt::AlignHCenter | Qt::AlignTop), name);
}
