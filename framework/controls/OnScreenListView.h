#pragma once

#include <QListView>

// A list view whose rows are on screen for assistive technology only while the view is:
// Qt's accessible rows judge "showing" by their place inside the view's frame alone, so the
// rows of a list on a hidden page, or of one hidden in place of a message, were offered to a
// screen reader as showing. A hidden view's rows have no place; once it is shown again it
// brings its current row into sight, which it could not do while hidden.
class OnScreenListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

    QRect visualRect(const QModelIndex &index) const override;

protected:
    void showEvent(QShowEvent *event) override;
};
