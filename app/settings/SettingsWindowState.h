#pragma once

#include "app/core/SettingsTab.h"

#include <QObject>

// Which tab of the settings window is selected: one value that every way of opening the
// settings shares (the sidebar, the menus, the search window's settings command). It lives
// in memory only, so every run starts on General. Main thread.
class SettingsWindowState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    SettingsTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(SettingsTab tab)
    {
        if (tab == m_selectedTab)
            return;
        m_selectedTab = tab;
        Q_EMIT selectedTabChanged(tab);
    }

Q_SIGNALS:
    void selectedTabChanged(SettingsTab tab);

private:
    SettingsTab m_selectedTab = SettingsTab::general;
};
