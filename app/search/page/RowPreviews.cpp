/*
 * Keeps the arrived previews and the open requests of a list, both keyed by element identifier.
 * Model signals lead to bindRow, which decides whether to call the loader; the answer comes back
 * through previewArrived, which stores it and repaints the row. The painting side only reads,
 * through previewImage and isWaiting.
 */
#include "app/search/page/RowPreviews.h"

#include "app/model/Action.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "platform/Async.h"

#include <QAbstractItemView>

namespace {

// Null for an element that is not an Action, such as a separator, and for an invalid index.
Action *actionAt(const QModelIndex &index)
{
    return qobject_cast<Action *>(index.data(ResourceListModel::ElementRole).value<QObject *>());
}

} // namespace

// The view must already have its model: the signals are connected to that one here, and a model
// set later is not followed. Rows already present are bound at the end.
RowPreviews::RowPreviews(QAbstractItemView &view, PreviewLoader loader, int side, QObject *owner)
    : QObject(owner)
    , m_view(&view)
    , m_loader(std::move(loader))
    , m_size(side, side)
    , m_requester(owner)
{
    QAbstractItemModel *model = view.model();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (!parent.isValid())
            bindRows(first, last);
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_previews.clear();
        // An empty model gives a last row of -1, so the loop in bindRows does not run.
        if (m_view && m_view->model())
            bindRows(0, m_view->model()->rowCount() - 1);
    });
    // A resource whose kind was replaced is bound again: the old kind's preview is not its.
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // An empty role list means that any role may have changed, so it counts as a change of
            // kind.
            if (roles.isEmpty() || roles.contains(ResourceListModel::KindRole)) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    m_previews.remove(topLeft.siblingAtRow(row).data(ResourceListModel::IdentifierRole).toString());
                bindRows(topLeft.row(), bottomRight.row());
            }
        });
    bindRows(0, model->rowCount() - 1);
}

void RowPreviews::bindRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        bindRow(row);
}

void RowPreviews::bindRow(int row)
{
    if (!m_view || !m_view->model())
        return;
    Action *action = actionAt(m_view->model()->index(row, 0));
    if (!action || !action->type())
        return;
    const ActionTypePointer kind = action->type();
    auto *withPreview = dynamic_cast<ActionTypeWithPreview *>(kind.get());
    if (!withPreview)
        return;
    const QString id = action->id();
    // A preview of a target that is gone would show what is no longer there.
    if (!kind->hasResource()) {
        withPreview->setCachedImage(std::nullopt);
        m_previews.remove(id);
    }
    // Asks only when there is something to preview, the kind keeps no image yet and no request for
    // this element is open.
    if (withPreview->cachedImage() || !withPreview->previewURL() || !m_loader || m_pending.contains(id))
        return;
    // Must come before the loader call: the completion may run at once, and an identifier inserted
    // after it would stay pending and block later requests.
    m_pending.insert(id);
    m_loader(kind, m_requester, m_size, platform::whileAlive(this, [this, id](std::optional<QImage> image) {
        previewArrived(id, std::move(image));
    }));
}

void RowPreviews::previewArrived(const QString &elementId, std::optional<QImage> image)
{
    // Cleared before the signal below, so a listener that calls isWaiting no longer finds the
    // request open.
    m_pending.remove(elementId);
    // The placeholder says there is no picture of the item: the row shows its kind's image,
    // as the element pane does.
    if (image && !image->isNull() && !isPreviewPlaceholderImage(*image))
        m_previews.insert(elementId, *image);
    else
        m_previews.remove(elementId);
    if (!m_view || !m_view->model())
        return;
    // The row may have moved while the preview was made: found again by its resource. A
    // preview of a resource no longer listed changes no row.
    const QModelIndexList found = m_view->model()->match(
        m_view->model()->index(0, 0), ResourceListModel::IdentifierRole, elementId, 1, Qt::MatchExactly);
    if (!found.isEmpty()) {
        m_view->update(found.first());
        Q_EMIT rowImageChanged(found.first());
    }
}

// The arrived preview wins over the kind's kept image. The placeholder is filtered here too, since
// the kept image did not pass through previewArrived.
std::optional<QImage> RowPreviews::previewImage(const Action &action) const
{
    const auto arrived = m_previews.constFind(action.id());
    if (arrived != m_previews.cend())
        return *arrived;
    const auto *withPreview = dynamic_cast<const ActionTypeWithPreview *>(action.type().get());
    if (!withPreview)
        return std::nullopt;
    if (std::optional<QImage> cached = withPreview->cachedImage(); cached && !isPreviewPlaceholderImage(*cached))
        return cached;
    return std::nullopt;
}

// An open request alone is not enough: the kind may have gained a kept image meanwhile, and that
// one can be shown.
bool RowPreviews::isWaiting(const Action &action) const
{
    if (!m_pending.contains(action.id()))
        return false;
    const auto *withPreview = dynamic_cast<const ActionTypeWithPreview *>(action.type().get());
    return withPreview && !withPreview->cachedImage();
}

// Neither repaints nor asks again; the next previewImage call falls back to the kind's kept image.
void RowPreviews::forget(const QString &elementId)
{
    m_previews.remove(elementId);
}
