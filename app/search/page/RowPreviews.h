#pragma once

#include "app/model/ActionType.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>

#include <functional>
#include <optional>

class Action;
class QAbstractItemView;
class QModelIndex;

// The previews of the resources a list of elements shows, for the delegate that paints its rows.
// A row asks for its preview when it is bound to a resource (rows inserted, the model reset, a
// resource's kind changed), never while it is painted, so a repaint cannot loop into new preview
// loads. A preview arrives later and repaints only the row that shows its resource, found again
// by the resource's identifier (the row may have moved meanwhile).
class RowPreviews : public QObject
{
    Q_OBJECT

public:
    using PreviewCompletion = std::function<void(std::optional<QImage>)>;
    // Asks for the preview of the kind at the size; the completion runs once, later or at once,
    // on the main thread.
    using PreviewLoader = std::function<void(
        const ActionTypePointer &kind, QObject *requester, const QSizeF &size, PreviewCompletion completion)>;

    // Follows the view's model and asks for previews of the side given, on behalf of the owner
    // (the delegate; it is also the parent). Without a loader nothing is asked for.
    RowPreviews(QAbstractItemView &view, PreviewLoader loader, int side, QObject *owner);

    // The image the resource shows from its preview: the one that arrived, or the kind's kept
    // one; none where the kind's own image stands (a kind without previews, one with nothing to
    // preview, a preview that is only the placeholder, or one that is not there yet), as in the
    // element pane, so that a row and its pane show the same picture.
    std::optional<QImage> previewImage(const Action &action) const;
    // Whether the resource's preview was asked for and nothing stands in for it yet.
    bool isWaiting(const Action &action) const;
    // Drops the preview that arrived for the element: the kind has a newer one.
    void forget(const QString &elementId);

Q_SIGNALS:
    // The row's preview arrived, and the row was repainted in the view.
    void rowImageChanged(const QModelIndex &index);

private:
    void bindRows(int first, int last);
    void bindRow(int row);
    void previewArrived(const QString &elementId, std::optional<QImage> image);

    QPointer<QAbstractItemView> m_view;
    PreviewLoader m_loader;
    QSizeF m_size;
    QPointer<QObject> m_requester;
    // The previews that arrived, by element identifier; the requests still out.
    QHash<QString, QImage> m_previews;
    QSet<QString> m_pending;
};
