#include "platform/Reachability.h"

#include "platform/Dispatch.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkInformation>

namespace platform {

namespace {

class NetworkInformationReachability final : public Reachability,
                                             public std::enable_shared_from_this<NetworkInformationReachability>
{
public:
    bool isNetworkReachable() const override
    {
        const auto value = QNetworkInformation::Reachability(m_reachability.load());
        // Unknown means no backend could tell: count it as up (see the header).
        return value == QNetworkInformation::Reachability::Online
            || value == QNetworkInformation::Reachability::Unknown;
    }

    // Runs on the main thread: the backend and its signals live there.
    void load()
    {
        QNetworkInformation *info = QNetworkInformation::instance();
        if (!info && !QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        info = QNetworkInformation::instance();
        if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) {
            qCInfo(lcNetwork, "no network-information backend: the network counts as reachable");
            return;
        }
        m_reachability = int(info->reachability());
        std::weak_ptr<NetworkInformationReachability> weak = weak_from_this();
        QObject::connect(
            info, &QNetworkInformation::reachabilityChanged, info, [weak](QNetworkInformation::Reachability value) {
                if (auto self = weak.lock())
                    self->m_reachability = int(value);
            });
    }

private:
    // Written on the main thread, read from any: the backend's own object is not thread-safe.
    std::atomic<int> m_reachability {int(QNetworkInformation::Reachability::Unknown)};
};

} // namespace

std::shared_ptr<Reachability> Reachability::createDefault()
{
    auto reachability = std::make_shared<NetworkInformationReachability>();
    if (!QCoreApplication::instance())
        return reachability;
    if (isMainThread()) {
        reachability->load();
    } else {
        // Never wait for the main thread here: it may be waiting for the caller.
        std::weak_ptr<NetworkInformationReachability> weak = reachability;
        dispatchMain([weak] {
            if (auto self = weak.lock())
                self->load();
        });
    }
    return reachability;
}

} // namespace platform
