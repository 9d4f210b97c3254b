#pragma once

#include "app/core/SettingsTab.h"

#include <QAbstractListModel>

// The rows of the settings window's sidebar: one per tab, in tab order, with the tab's title
// and icon; the Plugins row carries a badge with the number of plug-in updates waiting (no
// badge for none). Qt Core and Gui only.
class SettingsSidebarModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TabRole = Qt::UserRole + 1,
        // The badge's count; an invalid value for a row without badge.
        BadgeRole,
    };

    explicit SettingsSidebarModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int availablePluginUpdatesCount() const { return m_availablePluginUpdatesCount; }
    void setAvailablePluginUpdatesCount(int count);

    static int row(SettingsTab tab);
    static SettingsTab tab(int row);

private:
    int m_availablePluginUpdatesCount = 0;
};
