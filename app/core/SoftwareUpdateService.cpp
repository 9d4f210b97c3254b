/*
 * Keeps one weak pointer behind shared() and setShared(), with a fallback service that reports no
 * updates.
 */
#include "app/core/SoftwareUpdateService.h"

#include <QPointer>

namespace {

QPointer<SoftwareUpdateService> &installedService()
{
    static QPointer<SoftwareUpdateService> service;
    return service;
}

} // namespace

SoftwareUpdateService &SoftwareUpdateService::shared()
{
    // A service that has been destroyed reads as null here, so callers get the fallback instead of
    // a dangling reference.
    if (SoftwareUpdateService *service = installedService())
        return *service;
    static UnavailableSoftwareUpdateService unavailable;
    return unavailable;
}

void SoftwareUpdateService::setShared(SoftwareUpdateService *service)
{
    installedService() = service;
}
