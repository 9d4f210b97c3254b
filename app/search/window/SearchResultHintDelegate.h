#pragma once

#include "app/search/results/SearchResultDelegate.h"

#include <QPointer>

class QAbstractItemView;

// The results' rows with the hint of what the held modifier keys do to a resource row: Ctrl
// alone shows it in its workspace ("Show in Workspace"), Alt alone edits it ("Edit"). The
// hint is painted at the row's right end and follows the keys: the delegate watches the key
// presses and releases that reach the widget given (the search field, which keeps the
// keyboard) and repaints the list.
class SearchResultHintDelegate : public SearchResultDelegate
{
    Q_OBJECT

public:
    SearchResultHintDelegate(QAbstractItemView &view, QWidget &keyboardWidget);

    // The hint for the modifiers; empty for any other combination.
    static QString hint(Qt::KeyboardModifiers modifiers);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAbstractItemView> m_view;
    // The keys held, as the key events to the field tell them: a modifier's own press does
    // not carry it on every platform, and the application's state follows later.
    Qt::KeyboardModifiers m_modifiers;
};
