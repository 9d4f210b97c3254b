#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace KivApp {

// One report of cloud synchronisation: an event of a kind that has started (no end date)
// or ended, successfully or with an error.
struct CloudEvent
{
    enum Type : int { setup = 0, import = 1, exportData = 2 };

    int type = setup;
    QDateTime startDate;
    std::optional<QDateTime> endDate;
    bool succeeded = true;
    std::optional<QString> errorDescription;
};

// Where synchronisation events come from. This desktop has no cloud synchronisation of the
// data: the program's source is UnavailableCloudEventSource, which sends nothing and says so.
class CloudEventSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    // Why there is nothing to report, when the source is not available.
    virtual QString unavailableReason() const { return {}; }

Q_SIGNALS:
    void eventReported(const KivApp::CloudEvent &event);
};

class UnavailableCloudEventSource : public CloudEventSource
{
    Q_OBJECT

public:
    using CloudEventSource::CloudEventSource;
    bool isAvailable() const override { return false; }
    QString unavailableReason() const override;
};

// The state of synchronisation for a settings page: whether it works now, the current
// status and the last event seen. A started event counts as working only once it has run
// for a moment (workingDelay) without any event ending meanwhile; every end clears the
// working state and drops the starts still waiting. Main thread.
class CloudKitStatusModel : public QObject
{
    Q_OBJECT

public:
    enum class StatusKind { error, exporting, importing, setup, none };
    struct Status
    {
        StatusKind kind = StatusKind::none;
        // The error's text, for StatusKind::error.
        QString description;
        bool operator==(const Status &) const = default;
    };
    struct LastStatus
    {
        enum class Kind { start, end };
        Kind kind = Kind::start;
        QDateTime date;
        Status status;
        static LastStatus fromEvent(const CloudEvent &event);
        bool operator==(const LastStatus &) const = default;
    };

    static constexpr std::chrono::milliseconds defaultWorkingDelay {300};

    explicit CloudKitStatusModel(CloudEventSource *source, QObject *parent = nullptr);

    bool isWorking() const { return m_isWorking; }
    const Status &status() const { return m_status; }
    const std::optional<LastStatus> &lastStatus() const { return m_lastStatus; }
    bool isAvailable() const;
    // Why the source reports nothing; empty while it is available.
    QString unavailableReason() const;
    void setWorkingDelay(std::chrono::milliseconds delay) { m_startTimer.setInterval(delay); }

    void updateStatus(const CloudEvent &event);
    static Status statusOfType(int type);

Q_SIGNALS:
    void changed();

private:
    CloudEventSource *m_source;
    bool m_isWorking = false;
    Status m_status;
    std::optional<LastStatus> m_lastStatus;
    QTimer m_startTimer;
    int m_pendingType = CloudEvent::setup;
};

// The texts of statuses and event kinds.
class CloudSynchronizationStatusFormatter
{
public:
    static QString text(const CloudKitStatusModel::Status &status);
    static QString textForEventType(int type);
};

} // namespace KivApp
