#pragma once

#include "app/model/ActionType.h"
#include "app/model/Application.h"
#include "app/search/page/ResourceRowStyle.h"
#include "app/search/page/RowPreviews.h"

#include <QImage>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QAbstractItemView;

// Paints the rows of the workspace page: a resource as its icon or preview, its name, the mark
// of a resource run on START or FINISH, and, while modifier keys are held in the focused list,
// what a click would do; a separator as its title over a thin line. Rows are painted, never
// made of widgets; their text is the model's.
//
// Painting never starts work: a row asks for its preview when it is bound to a resource (rows
// inserted, the model reset, a resource's kind changed), so a repaint cannot loop into new
// preview loads. A preview arrives later and repaints only the row that shows its resource.
class WorkspacePageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using PreviewCompletion = RowPreviews::PreviewCompletion;
    // The application's preview controller in the page.
    using PreviewLoader = RowPreviews::PreviewLoader;
    // Whether the shown workspace is the one running: its START marks then read as done.
    using StartedQuery = std::function<bool()>;

    // Paints the view's rows and follows its model and its modifier keys. Without a loader the
    // rows show their kinds' images.
    WorkspacePageRowDelegate(QAbstractItemView &view, PreviewLoader loader = {}, StartedQuery started = {});

    // The side of the previews asked for: the largest icon of the row styles.
    static constexpr int iconSize = 20;

    // The look of the resource rows; another one lays the rows out again.
    const ResourceRowStyle &rowStyle() const { return m_style; }
    void setRowStyle(const ResourceRowStyle &style);
    // A separator heads a group: the one in the first row sits at the top, any other one
    // keeps some room above it to part it from the group before.
    static int separatorHeight(bool firstRow);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // What the row shows at its end for the modifier keys now held: "Edit" with Alt, the
    // Ctrl+digit shortcut of the first nine resources with Ctrl, "Edit action" with Ctrl+Alt over
    // a plug-in resource whose plug-in edits its configuration; nothing while neither the list
    // nor another form it follows has the keyboard focus.
    QString optionsText(const QModelIndex &index) const;
    // The colour of the START/FINISH mark; none for a resource run by hand and for separators.
    // Accented for what the next press of the page's button runs.
    std::optional<QColor> markColor(const QModelIndex &index, const QPalette &palette) const;
    // What the mark means, as its tool tip says; empty where no mark shows.
    QString markToolTip(const QModelIndex &index) const;
    // The application the user chose to open the resource with, shown as its icon at the row's
    // end; none while the desktop's default opens it, and for a resource whose target is gone.
    std::optional<Application> chosenApplication(const QModelIndex &index) const;
    // "Open with" and the chosen application's name, over the row's icons; empty without one.
    QString openWithToolTip(const QModelIndex &index) const;
    // The image the row shows now: the preview that arrived, the kind's kept one, else the kind's.
    QImage rowImage(const QModelIndex &index) const;

    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    // Another form of the same rows (the page's grid): its keys and focus count as the list's,
    // so that its tiles show the same hints and the page's Alt view follows it too.
    void followForm(QAbstractItemView &form);

Q_SIGNALS:
    // The modifier keys held in the focused list changed (none when it lost the focus); the
    // page's button follows the same keys as the marks.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    // The image of the row changed (its preview arrived): other forms of the list repaint it.
    void rowImageChanged(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setModifiers(Qt::KeyboardModifiers modifiers);

    QPointer<QAbstractItemView> m_view;
    bool formHasFocus() const;
    void updateForms();

    // The other forms that show the same rows.
    QList<QPointer<QAbstractItemView>> m_otherForms;
    // The views as the filter sees them (compared, never used through these pointers).
    QList<QObject *> m_watched;
    StartedQuery m_started;
    Qt::KeyboardModifiers m_modifiers;
    ResourceRowStyle m_style = ResourceRowStyle::compact();
    RowPreviews *m_previews = nullptr;
};
