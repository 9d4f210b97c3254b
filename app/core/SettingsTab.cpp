/*
 * Gives each settings tab its translated title and its icon name. Both are plain lookups without
 * state, and a new tab needs a case in each of them.
 */
#include "app/core/SettingsTab.h"

#include <QCoreApplication>

QString localizedTitle(SettingsTab tab)
{
    // Without a default label, compilers can warn when a tab has no case here.
    switch (tab) {
    case SettingsTab::general:
        return QCoreApplication::translate("SettingsTab", "General", "Settings sidebar item title.");
    case SettingsTab::editor:
        return QCoreApplication::translate("SettingsTab", "Editor", "Settings sidebar item title.");
    case SettingsTab::search:
        return QCoreApplication::translate("SettingsTab", "Search", "Settings sidebar item title.");
    case SettingsTab::plugins:
        return QCoreApplication::translate("SettingsTab", "Plugins", "Settings sidebar item title.");
    case SettingsTab::data:
        return QCoreApplication::translate("SettingsTab", "Data", "Settings sidebar item title.");
    }
    // Only a value outside the enumeration gets here and has an empty title.
    return {};
}

QString iconName(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("preferences-system");
    case SettingsTab::editor:
        return QStringLiteral("preferences-other");
    case SettingsTab::search:
        return QStringLiteral("edit-find");
    case SettingsTab::plugins:
        return QStringLiteral("application-x-addon");
    case SettingsTab::data:
        return QStringLiteral("drive-harddisk");
    }
    // Likewise an empty name, for a value that is none of the tabs.
    return {};
}
