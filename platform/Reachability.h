#pragma once

#include <atomic>
#include <memory>

namespace platform {

// Whether the network reaches the internet: the favicon refresh asks it after a failed
// download, to tell "this site has no icon" from "there is no network".
class Reachability
{
public:
    virtual ~Reachability() = default;
    // Safe from any thread.
    virtual bool isNetworkReachable() const = 0;

    // The system's view, through Qt's network-information backends (NetworkManager, GLib's
    // network monitor). Where no backend can say, the network counts as up: a download that
    // then fails marks its site as having no icon, and the refresh tries it again after a
    // week, rather than retrying every minute for good. Create it on the main thread, where
    // the backend delivers its changes; made elsewhere, it loads the backend there later.
    static std::shared_ptr<Reachability> createDefault();
};

// A reachability that answers what it was told: for tests, and for running without a network.
class FixedReachability final : public Reachability
{
public:
    explicit FixedReachability(bool reachable)
        : m_reachable(reachable)
    { }
    bool isNetworkReachable() const override { return m_reachable; }
    void setReachable(bool reachable) { m_reachable = reachable; }

private:
    std::atomic<bool> m_reachable;
};

} // namespace platform
