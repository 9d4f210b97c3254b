#include "app/model/AbsoluteTime.h"

#include <chrono>
#include <cmath>

AbsoluteTime AbsoluteTime::now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return AbsoluteTime(double(sinceEpoch) / 1e6 - referenceDateOffset);
}

AbsoluteTime AbsoluteTime::fromDateTime(const QDateTime &dateTime)
{
    return AbsoluteTime(double(dateTime.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset);
}

QDateTime AbsoluteTime::toDateTime() const
{
    const double msecs = std::round((m_seconds + referenceDateOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}
