#pragma once

#include "app/model/Application.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <QHash>
#include <QListView>
#include <QPointer>

class PluginsSettingsModel;
class QMenu;
class QToolButton;
class QPushButton;

// The plug-ins of a PluginsSettingsModel as list rows: name, icon, the kinds each provides
// ("Action", "Command") and what the row's trailing end shows (the installed version, an
// Update button, or progress while it updates).
class PluginsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1, KindsRole, TrailingRole, TrailingKindRole };
    // What the trailing end of a row holds.
    enum class Trailing { nothing, version, update, updating };
    Q_ENUM(Trailing)

    explicit PluginsListModel(PluginsSettingsModel &model, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    const QList<Application> &applications() const { return m_applications; }
    void reload();

private:
    PluginsSettingsModel *m_model;
    QList<Application> m_applications;
};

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
// that the controls standing over rows follow them.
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
};

// The Plugins tab: an explanation, the list of installed plug-ins (also a drop target for
// plug-in files) with a menu per row, and the bar of actions under it.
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
    explicit PluginsSettingsPage(PluginsSettingsModel *model, QWidget *parent = nullptr);

    PluginsSettingsModel &model() const { return *m_model; }
    QListView *listView() const { return m_list; }
    PluginsListModel &listModel() const { return *m_listModel; }
    // The menu of a row's plug-in, or of the selection when none is given.
    QMenu *makeMenu(const std::optional<Application> &plugin, QWidget *parent);
    // The control over the trailing end of a plug-in's row (its Update button or its progress
    // indicator); none when the row shows the version or nothing.
    QWidget *trailingControl(const QString &pluginPath) const { return m_trailing.value(pluginPath); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateActions();
    void followViewSelection();
    void showModelSelection();
    void updateTrailingControls();
    void placeTrailingControls();

    PluginsSettingsModel *m_model;
    PluginsListModel *m_listModel;
    PluginsListView *m_list;
    // Per plug-in path, the Update button or progress indicator over its row.
    QHash<QString, QPointer<QWidget>> m_trailing;
    bool m_showingModelSelection = false;
    QToolButton *m_add;
    QToolButton *m_remove;
    QToolButton *m_more;
    QPushButton *m_updateAll;
};
