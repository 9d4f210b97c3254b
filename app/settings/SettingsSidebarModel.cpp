#include "app/settings/SettingsSidebarModel.h"

#include "app/resources/AppIcons.h"
#include "framework/foundation/StringEnum.h"

#include <QIcon>

namespace {

// The program's own pictures, where the icon theme lacks the tab's.
QString ownIconName(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("command-preferences");
    case SettingsTab::editor:
        return QStringLiteral("command-edit");
    case SettingsTab::search:
        return QStringLiteral("command-generic");
    case SettingsTab::plugins:
        return QStringLiteral("kind-action");
    case SettingsTab::data:
        return QStringLiteral("kind-folder");
    }
    return {};
}

} // namespace

SettingsSidebarModel::SettingsSidebarModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int SettingsSidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(allCases<SettingsTab>().size());
}

QVariant SettingsSidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const SettingsTab shown = tab(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return localizedTitle(shown);
    case Qt::AccessibleTextRole:
        // One update and several are two texts: the program ships no translation that would
        // give English its plural forms.
        if (shown == SettingsTab::plugins && m_availablePluginUpdatesCount == 1)
            return tr("%1, 1 update available").arg(localizedTitle(shown));
        if (shown == SettingsTab::plugins && m_availablePluginUpdatesCount > 1)
            return tr("%1, %n updates available", nullptr, m_availablePluginUpdatesCount).arg(localizedTitle(shown));
        return localizedTitle(shown);
    case Qt::DecorationRole:
        return AppIcons::themed(iconName(shown), ownIconName(shown));
    case TabRole:
        return rawValue(shown);
    case BadgeRole:
        if (shown == SettingsTab::plugins && m_availablePluginUpdatesCount > 0)
            return m_availablePluginUpdatesCount;
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsSidebarModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TabRole, "tab");
    names.insert(BadgeRole, "badge");
    return names;
}

void SettingsSidebarModel::setAvailablePluginUpdatesCount(int count)
{
    count = qMax(count, 0);
    if (count == m_availablePluginUpdatesCount)
        return;
    m_availablePluginUpdatesCount = count;
    const QModelIndex changed = index(row(SettingsTab::plugins));
    Q_EMIT dataChanged(changed, changed, {BadgeRole, Qt::AccessibleTextRole});
}

int SettingsSidebarModel::row(SettingsTab tab)
{
    return int(qMax(allCases<SettingsTab>().indexOf(tab), qsizetype(0)));
}

SettingsTab SettingsSidebarModel::tab(int row)
{
    const QList<SettingsTab> cases = allCases<SettingsTab>();
    return row >= 0 && row < cases.size() ? cases.at(row) : SettingsTab::general;
}
