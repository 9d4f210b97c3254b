/*
 * Gives rows an empty rectangle while the view is hidden, and scrolls to the current row on
 * showing.
 */
#include "framework/controls/OnScreenListView.h"

QRect OnScreenListView::visualRect(const QModelIndex &index) const
{
    if (!isVisible())
        return {};
    return QListView::visualRect(index);
}

void OnScreenListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    if (const QModelIndex current = currentIndex(); current.isValid())
        scrollTo(current);
}
