#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the application shows of its software updates: whether updates can be checked at
// all, whether one is available, and its version (announced when it changes). How updates
// are found and installed is the service's own business. Main thread only.
class SoftwareUpdateService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    virtual bool isUpdateAvailable() const = 0;
    virtual std::optional<QString> availableVersion() const = 0;

    // The program's service: the one set with setShared, else one that cannot check.
    static SoftwareUpdateService &shared();
    // Start-up installs the program's service here (kept weakly: the owner keeps it alive).
    static void setShared(SoftwareUpdateService *service);

Q_SIGNALS:
    void availableVersionChanged();
};

// The service while the program has no way of updating itself: it cannot check.
class UnavailableSoftwareUpdateService : public SoftwareUpdateService
{
    Q_OBJECT

public:
    using SoftwareUpdateService::SoftwareUpdateService;

    bool canCheckForUpdates() const override { return false; }
    bool isUpdateAvailable() const override { return false; }
    std::optional<QString> availableVersion() const override { return std::nullopt; }
};
