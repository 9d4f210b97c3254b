#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Reports that a volume was mounted or unmounted, as the workspace service's mount and
// unmount notifications do on the original platform. The kernel marks the process's mount
// table (/proc/self/mountinfo) with an urgent-data condition whenever it changes, which a
// socket notifier of the exception kind sees; no polling. Which mount changed is not
// reported (the design's observers do not ask). Main thread only.
class VolumeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit VolumeMonitor(QObject *parent = nullptr);
    ~VolumeMonitor() override;

    // False when the mount table could not be opened (one line in the log): no change will
    // be reported.
    bool isWatching() const;

Q_SIGNALS:
    void mountsChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
