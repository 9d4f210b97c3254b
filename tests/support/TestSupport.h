#pragma once

#include <QString>

class QProcess;

#include <chrono>
#include <functional>
#include <vector>

namespace testing_support {

// How long a test waits for something that is bound to happen: long, as it costs nothing when
// the thing comes (the wait ends then), and a loaded machine (a whole suite in parallel, a
// sanitizer build) may take many times the usual time.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(60);

// Runs the event loop until the predicate holds or the time-out passes; answers the predicate.
// Tests wait for a result with the default; a shorter time-out belongs only where it is the
// behaviour under test (something must not happen in that time).
bool waitUntil(const std::function<bool()> &predicate, std::chrono::milliseconds timeout = patience);

// Runs the event loop for the given time.
void spinEventLoop(std::chrono::milliseconds duration);

// Whether a window manager for the X11 tests is installed (scripts/deps installs openbox).
bool hasWindowManager();
// Starts the window manager in the process, reading its settings and themes from the
// system's folders (the test's own XDG folders hold none); false when it did not start.
bool startWindowManager(QProcess &process);

// The private folders of this test process (made fresh by the test main).
QString temporaryRoot();

// Before every test but the first, the test main empties the private folders, resets the
// framework's and the platform's singletons and then runs these, in the order added: a test
// program adds the resets of its own layers (registries, caches) from a static initialiser.
bool resetBetweenTests(std::function<void()> reset);
const std::vector<std::function<void()>> &resetsBetweenTests();

// While it exists, writing a file past `bytes` fails in this process (EFBIG), as writing to
// a full disk does, for every user: a folder without write permission stops everyone but root,
// and CI runs the tests as root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    unsigned long long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
    bool m_saved = false;
    bool m_set = false;
};

// A fixture file next to the test's own sources (defined per test program).
#ifdef QUILLARY_TEST_DATA_DIR
inline QString fixturePath(const QString &relative)
{
    return QString::fromUtf8(QUILLARY_TEST_DATA_DIR "/") + relative;
}
#endif

} // namespace testing_support
