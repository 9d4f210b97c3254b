/*
 * Draws a workspace row as an icon and an elided name, and supplies the line edit that renames it
 * in place. Painting and the editor's geometry take the text area from the same function, so the
 * open editor covers the painted name. Icons go through a pixmap cache that fills as names are
 * first asked for. A finished edit reaches the model through setModelData, which drops blank
 * names.
 */
#include "app/editor/workspaces/WorkspaceListDelegate.h"

#include "app/model/WorkspaceIconStore.h"
#include "app/models/WorkspaceListModel.h"
#include "app/resources/AppIcons.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int leftMargin = 10;
constexpr int spacing = 8;

} // namespace

WorkspaceListDelegate::WorkspaceListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Tries the requested name, then the built-in image, then a themed folder, and stores the outcome
// under the requested name. A name that had to fall back is therefore not looked up again by this
// delegate.
QPixmap WorkspaceListDelegate::icon(const QVariant &iconName) const
{
    const QString fallback = QStringLiteral("workspace.png");
    // A variant that holds no string, such as the invalid one the add menu passes for an entry
    // without an icon, counts as the fallback name.
    const QString name = iconName.typeId() == QMetaType::QString ? iconName.toString() : fallback;
    const auto found = m_icons.constFind(name);
    if (found != m_icons.constEnd())
        return found.value();
    QPixmap pixmap;
    for (const QString &candidate : {name, fallback}) {
        if (const std::optional<QString> path = WorkspaceIconStore::shared().iconPath(candidate)) {
            pixmap = QIcon(*path).pixmap(iconSide, iconSide);
            // A path can be found and still give no image, so the loop goes on to the fallback.
            if (!pixmap.isNull())
                break;
        }
    }
    if (pixmap.isNull())
        pixmap = AppIcons::themed(QStringLiteral("folder"), QStringLiteral("kind-folder")).pixmap(iconSide, iconSide);
    m_icons.insert(name, pixmap);
    return pixmap;
}

QRect WorkspaceListDelegate::textRect(const QRect &row) const
{
    // A row 200 wide starting at 0 has its text from 10 + 20 + 8 = 38, with 10 left free at the
    // right, so 152 wide.
    return row.adjusted(leftMargin + iconSide + spacing, 0, -leftMargin, 0);
}

void WorkspaceListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // The selection and hover background only; the icon and the name are drawn here.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    // The view paints its rows with one painter, so the pen and font set below must not leak into
    // the next row.
    painter->save();
    // In a 32-pixel row at top 0 the centre is 15, so the icon starts at 15 - 10 + 1 = 6 and
    // leaves 6 pixels above and below.
    const QRect iconRect(
        opt.rect.left() + leftMargin, opt.rect.center().y() - iconSide / 2 + 1, iconSide, iconSide);
    painter->drawPixmap(iconRect, icon(index.data(WorkspaceListModel::IconNameRole)));
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = opt.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    const QRect text = textRect(opt.rect);
    // Names are the user's text: drawn as plain text, elided.
    const QString name = opt.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}

QSize WorkspaceListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 200, rowHeight};
}

QWidget *WorkspaceListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("workspaceNameTextField"));
    editor->setFrame(false);
    return editor;
}

void WorkspaceListDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QRect text = textRect(option.rect);
    const int height = std::min(option.rect.height(), editor->sizeHint().height());
    // The field reaches 2 pixels past the text on both sides, hence the 4 added to the width, and
    // is never taller than the row.
    editor->setGeometry(text.left() - 2, option.rect.center().y() - height / 2 + 1, text.width() + 4, height);
}

void WorkspaceListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *field = qobject_cast<QLineEdit *>(editor);
    // A workspace never gets an empty name from the list: an emptied field keeps the old one.
    if (!field || field->text().trimmed().isEmpty())
        return;
    // Trimming served only the blank test: the name is passed on as typed, with any spaces around
    // it.
    model->setData(index, field->text(), Qt::EditRole);
}
