#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

namespace testing_support {

bool waitUntil(const std::function<bool()> &predicate, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(predicate, int(timeout.count()));
}

void spinEventLoop(std::chrono::milliseconds duration)
{
    QTest::qWait(int(duration.count()));
}

QString temporaryRoot()
{
    return qEnvironmentVariable("QUILLARY_TEST_ROOT");
}

} // namespace testing_support
