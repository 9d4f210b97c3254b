#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace testing_support {

// Runs the event loop until the predicate holds or the time-out passes; answers the predicate.
bool waitUntil(const std::function<bool()> &predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop for the given time.
void spinEventLoop(std::chrono::milliseconds duration);

// The private folders of this test process (made fresh by the test main).
QString temporaryRoot();

// A fixture file next to the test's own sources (defined per test program).
#ifdef QUILLARY_TEST_DATA_DIR
inline QString fixturePath(const QString &relative)
{
    return QString::fromUtf8(QUILLARY_TEST_DATA_DIR "/") + relative;
}
#endif

} // namespace testing_support
