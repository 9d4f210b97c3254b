#pragma once

#include <QString>

class QProcess;

#include <chrono>
#include <functional>
#include <vector>

namespace testing_support {

// Runs the event loop until the predicate holds or the time-out passes; answers the predicate.
bool waitUntil(const std::function<bool()> &predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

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
