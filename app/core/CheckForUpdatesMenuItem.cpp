#include "app/core/CheckForUpdatesMenuItem.h"

#include "app/core/SoftwareUpdateService.h"

#include <QCoreApplication>

CheckForUpdatesMenuItem::CheckForUpdatesMenuItem(QObject *parent)
    : CheckForUpdatesMenuItem(SoftwareUpdateService::shared(), parent)
{ }

CheckForUpdatesMenuItem::CheckForUpdatesMenuItem(SoftwareUpdateService &service, QObject *parent)
    : QAction(parent)
    , m_service(&service)
{
    observe();
    update();
}

CheckForUpdatesMenuItem::~CheckForUpdatesMenuItem()
{
    if (m_availableUpdateObservation)
        disconnect(*m_availableUpdateObservation);
}

void CheckForUpdatesMenuItem::observe()
{
    if (m_availableUpdateObservation || !m_service)
        return;
    m_availableUpdateObservation
        = connect(m_service, &SoftwareUpdateService::availableVersionChanged, this, &CheckForUpdatesMenuItem::update);
}

void CheckForUpdatesMenuItem::update()
{
    if (!m_service || !m_service->canCheckForUpdates()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    m_title = m_service->isUpdateAvailable()
        ? QCoreApplication::translate("CheckForUpdatesMenuItem", "Install Update",
            "Check for updates menu item title when an update is available")
        : QCoreApplication::translate("CheckForUpdatesMenuItem", "Check for Updates...",
            "Check for updates menu item title when no update is available");
    m_badge = m_service->availableVersion();
    // A menu shows what follows a tab in its right-hand column: the badge's place here.
    setText(m_badge ? m_title + QLatin1Char('\t') + *m_badge : m_title);
}
