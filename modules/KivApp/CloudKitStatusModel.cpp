/*
 * Turns cloud events into the state a page shows, and that state into translated texts. Events
 * arrive through the source's signal or by direct calls of updateStatus. Each one replaces the
 * last status at once, but a start reaches the current status only through the single-shot timer,
 * which an end stops. The changed signal follows each event and each timeout, and listeners then
 * read the getters again.
 */
#include "modules/KivApp/CloudKitStatusModel.h"

#include <QCoreApplication>

namespace KivApp {

QString UnavailableCloudEventSource::unavailableReason() const
{
    return QCoreApplication::translate("KivApp", "Cloud synchronization is not available on this computer.");
}

CloudKitStatusModel::LastStatus CloudKitStatusModel::LastStatus::fromEvent(const CloudEvent &event)
{
    // The end date alone decides the kind. The status carries the event's type, so a failed import
    // still reads as importing here; its error goes to the current status only.
    if (event.endDate)
        return {Kind::end, *event.endDate, statusOfType(event.type)};
    return {Kind::start, event.startDate, statusOfType(event.type)};
}

CloudKitStatusModel::CloudKitStatusModel(CloudEventSource *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(defaultWorkingDelay);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        m_isWorking = true;
        m_status = statusOfType(m_pendingType);
        Q_EMIT changed();
    });
    // A null source is accepted: the model then counts as unavailable and changes only through
    // direct calls of updateStatus.
    if (m_source)
        connect(m_source, &CloudEventSource::eventReported, this, &CloudKitStatusModel::updateStatus);
}

bool CloudKitStatusModel::isAvailable() const
{
    return m_source && m_source->isAvailable();
}

QString CloudKitStatusModel::unavailableReason() const
{
    if (isAvailable())
        return {};
    // Without a source, a temporary one supplies the standard text.
    return m_source ? m_source->unavailableReason() : UnavailableCloudEventSource().unavailableReason();
}

CloudKitStatusModel::Status CloudKitStatusModel::statusOfType(int type)
{
    switch (type) {
    case CloudEvent::setup:
        return {StatusKind::setup, {}};
    case CloudEvent::import:
        return {StatusKind::importing, {}};
    case CloudEvent::exportData:
        return {StatusKind::exporting, {}};
    // An unknown type gives the default status: kind none with no description.
    default:
        return {};
    }
}

void CloudKitStatusModel::updateStatus(const CloudEvent &event)
{
    m_lastStatus = LastStatus::fromEvent(event);
    if (!event.endDate) {
        // The latest start is the one that shows once the delay has passed.
        m_pendingType = event.type;
        // A running timer is not restarted, so the delay counts from the first waiting start. With
        // 300 ms, a setup at 0 and an import at 200 show as importing at 300.
        if (!m_startTimer.isActive())
            m_startTimer.start();
    } else {
        // An end of any type stops the timer; a timeout still waiting would otherwise set the
        // working state again after the end.
        m_startTimer.stop();
        m_isWorking = false;
        // A failure outlasts the end it came with: the error is what the user needs to see.
        m_status = !event.succeeded && event.errorDescription ? Status {StatusKind::error, *event.errorDescription}
                                                               : Status {};
    }
    Q_EMIT changed();
}

QString CloudSynchronizationStatusFormatter::text(const CloudKitStatusModel::Status &status)
{
    using K = CloudKitStatusModel::StatusKind;
    switch (status.kind) {
    case K::exporting:
        return QCoreApplication::translate("KivApp", "Exporting", "Cloud sync status");
    case K::importing:
        return QCoreApplication::translate("KivApp", "Importing", "Cloud sync status");
    case K::setup:
        return QCoreApplication::translate("KivApp", "Setup", "Cloud sync status");
    case K::none:
        return QCoreApplication::translate("KivApp", "Idle", "Cloud sync status");
    case K::error:
        // A translation must keep %1, or the error's own text is lost.
        return QCoreApplication::translate("KivApp", "Error: %1", "Cloud sync status with error description")
            .arg(status.description);
    }
    return {};
}

QString CloudSynchronizationStatusFormatter::textForEventType(int type)
{
    switch (type) {
    case CloudEvent::setup:
        return QCoreApplication::translate("KivApp", "Setup", "CloudKit event type");
    case CloudEvent::import:
        return QCoreApplication::translate("KivApp", "Importing data from iCloud", "CloudKit event type");
    case CloudEvent::exportData:
        return QCoreApplication::translate("KivApp", "Exporting data to iCloud", "CloudKit event type");
    default:
        return {};
    }
}

} // namespace KivApp
