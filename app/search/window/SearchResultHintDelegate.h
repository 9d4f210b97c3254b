#pragma once

#include "app/search/results/SearchResultDelegate.h"

#include <QPointer>

class Action;
class QAbstractItemView;

// The results' rows with the hint of what the held modifier keys do to a resource row: Ctrl
// alone shows it in its workspace ("Show in Workspace"), Alt alone edits it ("Edit"), Ctrl and
// Alt together over a plug-in resource whose plug-in edits its configuration edit that
// ("Edit action"); over any other resource Ctrl and Alt keep the hint the rows showed last.
// The hint is painted at the row's right end and follows the keys: the delegate watches the
// key presses and releases that reach the widget given (the search field, which keeps the
// keyboard) and repaints the list.
class SearchResultHintDelegate : public SearchResultDelegate
{
    Q_OBJECT

public:
    SearchResultHintDelegate(QAbstractItemView &view, QWidget &keyboardWidget);

    // The hint for the modifiers over the resource; empty for any other combination. `kept`
    // is the hint shown before, which Ctrl and Alt together keep where they edit no plug-in.
    static QString hint(Qt::KeyboardModifiers modifiers, const Action *resource, const QString &kept);
    // What a row shows before any key was held.
    static QString initialHint();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAbstractItemView> m_view;
    // The keys held, as the key events to the field tell them: a modifier's own press does
    // not carry it on every platform, and the application's state follows later.
    Qt::KeyboardModifiers m_modifiers;
    QString m_keptHint = initialHint();
};
