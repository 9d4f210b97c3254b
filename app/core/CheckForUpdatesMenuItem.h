#pragma once

#include <QAction>
#include <QMetaObject>
#include <QPointer>

#include <optional>

class SoftwareUpdateService;

// The status menu's update item: hidden while updates cannot be checked, "Install Update"
// while an update is available, else "Check for Updates...". The available version is the
// item's badge, shown in the menu's right-hand column. What the item does when chosen is
// wired by the status menu. Main thread only.
class CheckForUpdatesMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit CheckForUpdatesMenuItem(QObject *parent = nullptr);
    CheckForUpdatesMenuItem(SoftwareUpdateService &service, QObject *parent = nullptr);
    ~CheckForUpdatesMenuItem() override;

    // Follows the service: visibility, title and badge.
    virtual void update();

    // The title without the badge, and the badge (the available version).
    QString title() const { return m_title; }
    std::optional<QString> badge() const { return m_badge; }

private:
    void observe();

    QPointer<SoftwareUpdateService> m_service;
    std::optional<QMetaObject::Connection> m_availableUpdateObservation;
    QString m_title;
    std::optional<QString> m_badge;
};
