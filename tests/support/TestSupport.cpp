#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace testing_support {

bool waitUntil(const std::function<bool()> &predicate, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(predicate, int(timeout.count()));
}

void spinEventLoop(std::chrono::milliseconds duration)
{
    QTest::qWait(int(duration.count()));
}

bool hasWindowManager()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool startWindowManager(QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    return process.waitForStarted();
}

namespace {

std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

bool resetBetweenTests(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
    return true;
}

const std::vector<std::function<void()>> &resetsBetweenTests()
{
    return resets();
}

QString temporaryRoot()
{
    return qEnvironmentVariable("QUILLARY_TEST_ROOT");
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_savedLimit = limit.rlim_cur;
    // Past the limit the kernel also sends SIGXFSZ, whose default action ends the process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_saved = true;
    limit.rlim_cur = std::min<rlim_t>(bytes, limit.rlim_max);
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_saved)
        return;
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_savedLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

} // namespace testing_support
