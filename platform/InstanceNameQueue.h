#pragma once

#include "platform/Error.h"

#include <QString>

#include <chrono>

namespace platform {

// The running copies of one program, counted on the session bus: each copy queues for the
// same well-known name (without taking it from the copy that owns it), and the bus lists
// everyone in the queue. A copy leaves the queue when its connection ends, so a copy that
// crashed is not counted. This is independent of the name a program owns to serve requests
// (ApplicationService): it only counts. Main thread only.
class InstanceNameQueue
{
public:
    // The name, on the session bus or on the named connection of this process (tests: a
    // second connection to a private bus stands for another copy). Calls to the bus wait at
    // most the time-out.
    InstanceNameQueue(QString busName, std::chrono::milliseconds timeout, QString connectionName = {});

    const QString &busName() const { return m_busName; }

    // Queues this copy for the name; joining again changes nothing. An error without a
    // session bus, or when the name is not a valid bus name, or the bus did not answer.
    Result<void> join() const;
    // How many copies are in the queue, this one included once it has joined.
    Result<int> count() const;

    // Whether the text can be a well-known bus name.
    static bool isValidBusName(const QString &name);

private:
    QString m_busName;
    std::chrono::milliseconds m_timeout;
    QString m_connectionName;
};

} // namespace platform
