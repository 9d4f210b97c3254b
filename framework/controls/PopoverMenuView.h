#pragma once

#include <QFontMetrics>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>
#include <utility>

class PopoverMenuController;
class QLineEdit;

// The list of a popover menu: it shows the pressed row faded, and takes no focus of its own
// while a search field is there to type into.
class PopoverTableView : public QListView
{
    Q_OBJECT

public:
    explicit PopoverTableView(QWidget *parent = nullptr);

    std::optional<int> pressedRow() const { return m_pressedRow; }
    void setPressedRow(std::optional<int> row);
    // The height of the first `count` rows, as the delegate sizes them.
    int heightOfRows(int count) const;

private:
    std::optional<int> m_pressedRow;
};

// Paints the rows of a popover menu by their cell identifier: command rows (image, title,
// trailing text or badge), level rows with a chevron, the back row, labels, section headers
// and divider lines. The selection is a rounded highlight inset from the row's edges.
class PopoverMenuRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 26;
    static constexpr int labelHeight = 24;
    static constexpr int separatorHeight = 11;
    static constexpr int imageSize = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The width a row needs to show its texts whole, in the list's font (a label: at most the
    // widest row, beyond which it wraps).
    static int preferredWidth(const QModelIndex &index, const QFont &font);
    // The title and trailing text (shortcut, badge, level) of a command row as they fit the
    // width: whole when both fit; else the trailing text keeps what the title leaves it, never
    // less than half the width, and what does not fit is elided.
    static std::pair<QString, QString> fitTexts(const QString &title, const QFontMetrics &titleMetrics,
        const QString &trailing, const QFontMetrics &trailingMetrics, int width);
};

// A searchable popover menu's content: a search field (when the controller has search) over
// the list of rows. Typing filters; Up and Down move the selection; Return chooses; Left and
// Right (with an empty search field) leave and open levels; Escape goes back a level, else
// closes the window the menu stands in. The pointer selects the selectable row under it, and
// releasing the button over it chooses it, also at the end of a press that began elsewhere
// (on the owner's button) and was dragged into the menu.
//
// The menu is as tall as its rows, 20 at most (more rows scroll), and never narrower than 237
// pixels or than it has been. Put it into a Popover; a chosen item closes that window.
class PopoverMenuView : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverMenuView(PopoverMenuController *controller, QWidget *parent = nullptr);

    PopoverMenuController *controller() const { return m_controller; }
    QLineEdit *searchField() const { return m_searchField; }
    PopoverTableView *tableView() const { return m_tableView; }

    // Gives the search field the keyboard focus with its text selected (nothing without one).
    void focusSearchField();
    // The size the menu wants now (see above).
    QSize preferredSize() const;

    // Sets the size from the rows and resizes the window around the menu.
    void updateSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QObject *watched, class QKeyEvent *event);
    std::optional<int> rowAt(const QPoint &viewportPosition) const;
    void showSelection(std::optional<int> row);
    void dismiss();

    PopoverMenuController *m_controller;
    QLineEdit *m_searchField = nullptr;
    PopoverTableView *m_tableView;
    int m_widestWidth = 0;
};
