#pragma once

#include "app/model/ActionType.h"
#include "app/model/Application.h"
#include "app/resources/previews/PreviewController.h"
#include "app/search/page/RowPreviews.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractItemView;

// Paints the rows of the editor's resource list, every row 32 pixels high: a resource as its
// icon or preview, its name (dimmed while it is disabled or its target is gone) and, at the
// end, the icon of the application chosen to open it; a separator as its title over a line.
// Rows are painted, never made of widgets; the texts are the model's, drawn as plain text.
//
// Painting never starts work: a row asks for its preview when it is bound to a resource (rows
// inserted, the model reset, a resource's kind changed). Until it arrives the row shows a busy
// mark in place of the icon; the preview repaints only the row that shows its resource.
//
// As a delegate of the preview controller it hears of previews made for other reasons (a
// favicon that changed, another view's request): a row whose kind gets a new preview keeps its
// icon for a moment (loadingDurationWithoutIndicator), then shows the busy mark, and shows the
// kind's new image when the preview is done.
//
// Editing a name in place: a resource's name never becomes empty (an empty text keeps the
// name it had); a separator's title may be empty.
class ResourceListRowDelegate : public QStyledItemDelegate, public PreviewControllerDelegate
{
    Q_OBJECT

public:
    using PreviewCompletion = RowPreviews::PreviewCompletion;
    using PreviewLoader = RowPreviews::PreviewLoader;

    static constexpr int rowHeight = 32;
    static constexpr int iconSize = 24;

    // Paints the view's rows and follows its model. Without a loader the rows show their
    // kinds' images.
    ResourceListRowDelegate(QAbstractItemView &view, PreviewLoader loader = {});

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The image the row shows now: the preview that arrived, the kind's kept one, the
    // placeholder for a kind with nothing to preview, else the kind's image; none while its
    // preview is being made.
    QImage rowImage(const QModelIndex &index) const;
    // Whether the row waits for its preview (and shows the busy mark).
    bool isWaitingForPreview(const QModelIndex &index) const;
    // The application the user chose to open the resource with; none while the desktop's
    // default opens it, for kinds that open no file or address, and when the target is gone.
    std::optional<Application> chosenApplication(const QModelIndex &index) const;

    // How long a row keeps its icon while its kind's preview is made anew: half a second.
    // Tests shorten it.
    std::chrono::milliseconds loadingDurationWithoutIndicator() const;
    void setLoadingDurationWithoutIndicator(std::chrono::milliseconds duration);

    // A preview of the kind started, or ended (the kind keeps the new image).
    void previewStarted(const ActionType *kind);
    void previewFinished(const ActionType *kind);
    void previewControllerDidStartPreview(
        PreviewController &controller, const ActionTypePointer &kind, QObject *requester) override;
    void previewControllerDidFinishPreview(
        PreviewController &controller, const ActionTypePointer &kind, QObject *requester) override;

private:
    // The rows that show a resource of the kind: (row, element identifier).
    QList<std::pair<int, QString>> rowsOfKind(const ActionType *kind) const;
    void showBusyMarks();

    QPointer<QAbstractItemView> m_view;
    RowPreviews *m_previews = nullptr;
    // Rows whose kind's preview is made anew: keeping their icon for now, or showing the busy mark.
    QSet<QString> m_refreshing;
    QSet<QString> m_busy;
    QTimer m_refreshTimer;
};
