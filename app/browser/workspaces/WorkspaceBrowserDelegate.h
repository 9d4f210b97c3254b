#pragma once

#include "app/browser/workspaces/BrowserStyle.h"

#include <QStyledItemDelegate>

// Paints the workspaces of the browser: in the list a row of the style's height with the
// workspace's icon and name and a rounded selection; in the grid a 100 x 80 tile with the icon
// over the name and a framed selection. While a hint is set (what the held modifier keys make
// of a click or Return), every row shows it at its right end.
class WorkspaceBrowserDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Form { row, tile };

    WorkspaceBrowserDelegate(Form form, QObject *parent = nullptr);

    static constexpr QSize tileSize {100, 80};

    const BrowserStyle &style() const { return m_style; }
    void setStyle(const BrowserStyle &style) { m_style = style; }

    // The hint for the held modifiers (Alt for Option, Ctrl for Command): "Start" with Alt and
    // Ctrl, "Edit" with Alt without Ctrl, none without Alt.
    static QString hint(Qt::KeyboardModifiers modifiers);
    const QString &shownHint() const { return m_hint; }
    void setShownHint(const QString &hint) { m_hint = hint; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTile(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    Form m_form;
    BrowserStyle m_style = BrowserStyle::compact();
    QString m_hint;
};
