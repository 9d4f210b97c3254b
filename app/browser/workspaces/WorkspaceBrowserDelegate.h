#pragma once

#include "app/browser/workspaces/BrowserStyle.h"

#include <QStyledItemDelegate>

// Paints the workspaces of the browser: in the list a row of the style's height with the
// workspace's icon and name and a rounded selection; in the grid a 100 x 80 tile with the icon
// over the name and a framed selection.
class WorkspaceBrowserDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Form { row, tile };

    WorkspaceBrowserDelegate(Form form, QObject *parent = nullptr);

    static constexpr QSize tileSize {100, 80};

    const BrowserStyle &style() const { return m_style; }
    void setStyle(const BrowserStyle &style) { m_style = style; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTile(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    Form m_form;
    BrowserStyle m_style = BrowserStyle::compact();
};
