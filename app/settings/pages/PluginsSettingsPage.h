#pragma once

#include "app/model/Application.h"

#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class ActionCollection;
class PluginsManagementModel;
class QAction;
class QMenu;
class QToolButton;

// Paints a plug-in row: icon, name, kind badges and the installed version. The Update button
// and the progress of an update are real widgets over the row, placed by the page.
class PluginRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list of plug-in rows; says when its rows may have moved (laid out anew or scrolled), so
// that the controls standing over rows follow them. The row of a plug-in that goes takes the
// selection with it: no neighbour is selected in its place, as a single-selection list does.
class PluginsListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

Q_SIGNALS:
    void rowsPlaced();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
};

// The Plugins tab over the plug-ins management model: an explanation, the list of installed
// plug-ins (also a drop target for plug-in files) with its context menu, and the bar of
// actions under it.
//
// Each command is one QAction of the page's collection (actions()), with its text, keys and
// enabled state set in one place (updateActions()): the bar's buttons show those actions, the
// More Actions menu and a row's context menu are one menu of them, and the list's keys trigger
// them. A row's menu acts on the selection, which a right click on the row makes first.
//
// The list's selection model is the one way rows are selected: a click, the keys and a screen
// reader's action on a row all select through it, and the page hands that selection to the
// model (and shows the model's own, such as the plug-in it updates). A row with an update has
// a real Update button, and a row whose update runs a progress indicator: widgets of the page
// standing over the row's trailing end, so that they are in the page's accessible tree and its
// tab order, named after their plug-in.
class PluginsSettingsPage : public QWidget
{
    Q_OBJECT

public:
    // The page takes the model as its child; its alerts stand over the page's window.
    explicit PluginsSettingsPage(PluginsManagementModel *model, QWidget *parent = nullptr);

    PluginsManagementModel &model() const { return *m_model; }
    QListView *listView() const { return m_list; }
    ActionCollection &actions() const { return *m_actions; }
    // The menu of More Actions and of a row.
    QMenu *menu() const { return m_menu; }
    // The control over the trailing end of a plug-in's row (its Update button or its progress
    // indicator); none when the row shows the version or nothing.
    QWidget *trailingControl(const QString &pluginPath) const { return m_trailing.value(pluginPath); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeActions();
    // A file chooser (without a loop of its own) over the window; the chosen bundle is
    // installed once the chooser has closed, so that the install's alerts (a question
    // included) stand over the window, not over the closing chooser.
    void addPluginFromOpenPanel();
    void updateActions();
    void followViewSelection();
    void showModelSelection();
    void updateTrailingControls();
    void placeTrailingControls();

    PluginsManagementModel *m_model;
    PluginsListView *m_list;
    ActionCollection *m_actions;
    QMenu *m_menu;
    // Per plug-in path, the Update button or progress indicator over its row.
    QHash<QString, QPointer<QWidget>> m_trailing;
    bool m_showingModelSelection = false;
    QToolButton *m_add;
    QToolButton *m_remove;
    QToolButton *m_more;
    QToolButton *m_updateAll;
};
