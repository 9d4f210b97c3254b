#pragma once

#include "app/model/Application.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class PluginsSettingsModel;
class QListView;
class QMenu;
class QToolButton;
class QPushButton;

// The plug-ins of a PluginsSettingsModel as list rows: name, icon, the kinds each provides
// ("Action", "Command") and the trailing version, update or progress text.
class PluginsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1, KindsRole, TrailingRole };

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

// Paints a plug-in row: icon, name, kind badges and the trailing text.
class PluginRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The Plugins tab: an explanation, the list of installed plug-ins (also a drop target for
// plug-in files) with a menu per row, and the bar of actions under it.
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

private:
    void updateActions();

    PluginsSettingsModel *m_model;
    PluginsListModel *m_listModel;
    QListView *m_list;
    QToolButton *m_add;
    QToolButton *m_remove;
    QToolButton *m_more;
    QPushButton *m_updateAll;
};
