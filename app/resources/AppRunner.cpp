#include "app/resources/AppRunner.h"

#include "app/model/Application.h"
#include "app/resources/Logging.h"
#include "platform/DesktopApplication.h"
#include "platform/Dispatch.h"
#include "platform/ProgramLauncher.h"
#include "platform/WindowTracker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

using namespace std::chrono_literals;

QString errorDomain(AppRunnerError)
{
    return QStringLiteral("AppRunnerError");
}

QString localizedDescription(AppRunnerError error)
{
    switch (error) {
    case AppRunnerError::cannotRun:
        return QCoreApplication::translate("AppRunner", "There is nothing to open.");
    }
    return {};
}

struct AppRunner::State
{
    // Counts the runs, so that what an earlier run left waiting (its start report, the end of
    // its hiding time) never acts on a later run.
    quint64 generation = 0;
    quint64 hidingGeneration = 0;
    // How long a hidden run's application is kept in the background.
    static constexpr std::chrono::milliseconds defaultHidingTime = 2000ms;
    std::chrono::milliseconds hidingTime = defaultHidingTime;
    std::optional<RunningApplication> launchedApplication;
    std::optional<RunningApplication> appForHiding;
    std::function<void()> onStarted;
    // The window tracker's notices, followed from the first run on (runs happen on the
    // main thread, where the tracker lives).
    QList<QMetaObject::Connection> connections;

    ~State()
    {
        for (const auto &connection : std::as_const(connections))
            QObject::disconnect(connection);
    }

    bool isKeptHidden(qint64 pid) const
    {
        return appForHiding && appForHiding->processIdentifier > 0 && appForHiding->processIdentifier == pid;
    }
};

namespace {

Error notFound(const QString &applicationPath)
{
    return (platform::LaunchError::own(platform::LaunchError::NotFound,
        QCoreApplication::translate("AppRunner", "The application \"%1\" could not be found.").arg(applicationPath)));
}

// A local folder becomes the working directory of what opens it: a terminal has no other
// way to be told where to start.
QString workingDirectoryFor(const std::optional<QUrl> &url)
{
    if (!url || !url->isLocalFile())
        return {};
    const QFileInfo info(url->toLocalFile());
    return info.isDir() ? info.absoluteFilePath() : QString();
}

// A hidden run needs the started process (its windows are found by it): an entry activated
// over D-Bus would tell none, so the entry is then started through its Exec line.
Result<RunningApplication> launchDesktopEntry(
    const platform::DesktopApplication &entry, const std::optional<QUrl> &url, bool needsProcess)
{
    const QString workingDirectory = workingDirectoryFor(url);
    QList<QUrl> urls;
    // An entry whose Exec takes neither files nor URLs (a terminal, typically) is told of a
    // folder by its working directory alone: GIO would append the folder as an argument,
    // which such programs refuse or take for a command to run.
    const bool takesItems = entry.supportsUris() || entry.supportsFiles();
    if (url && (takesItems || workingDirectory.isEmpty()))
        urls << *url;
    const auto pid = entry.launch(urls, workingDirectory, needsProcess);
    if (!pid)
        return failure(pid.error());
    qCInfo(lcLaunch) << "Launched" << entry.id() << "as process" << *pid;
    return RunningApplication {*pid, entry.filePath()};
}

Result<RunningApplication> launchBundle(const Application &bundle, const std::optional<QUrl> &url)
{
    const QString program = bundle.executable();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return failure(notFound(bundle.path()));
    QStringList arguments;
    if (url)
        arguments << (url->isLocalFile() ? url->toLocalFile() : QString::fromUtf8(url->toEncoded()));
    const auto pid = platform::startProgram(program, arguments, workingDirectoryFor(url));
    if (!pid)
        return failure(pid.error());
    qCInfo(lcLaunch) << "Started" << program << "as process" << *pid;
    return RunningApplication {*pid, bundle.path()};
}

} // namespace

// A resource kind holds a runner from the start and most never run: the state is made by the
// first run, the reads before it answer what a fresh state holds.
AppRunner::AppRunner() = default;

AppRunner::~AppRunner() = default;

AppRunner::State &AppRunner::state()
{
    if (!m_state)
        m_state = std::make_shared<State>();
    return *m_state;
}

void AppRunner::followWindows()
{
    if (!state().connections.isEmpty())
        return;
    auto &tracker = platform::WindowTracker::shared();
    const std::weak_ptr<State> weakState = m_state;
    // While a hidden run's application is kept in the background, a window it shows is
    // minimised again, and when it makes itself active this program takes the focus back.
    m_state->connections << QObject::connect(
        &tracker, &platform::WindowTracker::applicationUnhidden, &tracker, [weakState](qint64 pid) {
            const auto state = weakState.lock();
            if (state && state->isKeptHidden(pid))
                platform::WindowTracker::shared().hide(pid);
        });
    m_state->connections << QObject::connect(
        &tracker, &platform::WindowTracker::applicationActivated, &tracker, [weakState](qint64 pid) {
            const auto state = weakState.lock();
            if (state && state->isKeptHidden(pid))
                platform::WindowTracker::shared().activateThisApplication();
        });
}

AppRunner::LaunchOptions AppRunner::launchOptions(bool hidden, LaunchOptions extra)
{
    const LaunchOptions base = hidden ? (Async | AndHide | WithoutActivation) : LaunchOptions(Async);
    return base | extra;
}

Result<RunningApplication> AppRunner::open(
    const std::optional<QString> &applicationPath, const std::optional<QUrl> &url, LaunchOptions options)
{
    // Launching here is always asynchronous; hiding is the runner's business, which needs the
    // process.
    const bool needsProcess = (options & AndHide) != 0;
    if (applicationPath && !applicationPath->isEmpty()) {
        const QString &path = *applicationPath;
        if (Application::isBundle(path)) {
            const auto bundle = Application::fromPath(path);
            if (!bundle)
                return failure(notFound(path));
            return launchBundle(*bundle, url);
        }
        // A desktop entry, by its file or, where a setting holds one, by its desktop-file id.
        const auto entry = path.contains(QLatin1Char('/')) ? platform::DesktopApplication::fromFile(path)
                                                           : platform::DesktopApplication::fromId(path);
        if (!entry)
            return failure(notFound(path));
        return launchDesktopEntry(*entry, url, needsProcess);
    }
    if (!url || url->isEmpty())
        return failure(AppRunnerError::cannotRun);
    const auto handler = platform::DesktopApplication::defaultForUrl(*url);
    if (!handler)
        return failure((platform::LaunchError::own(platform::LaunchError::NoHandler,
            QCoreApplication::translate("AppRunner", "There is no application to open \"%1\".")
                .arg(url->toDisplayString()))));
    return launchDesktopEntry(*handler, url, needsProcess);
}

Result<void> AppRunner::run(const std::optional<QString> &applicationPath, const std::optional<QUrl> &url, bool hidden,
    LaunchOptions options, std::function<void()> onStarted)
{
    State &state = this->state();
    const quint64 generation = ++state.generation;
    ++state.hidingGeneration;
    state.appForHiding.reset();
    state.launchedApplication.reset();
    state.onStarted = std::move(onStarted);

    if (!url && (!applicationPath || applicationPath->isEmpty()))
        return failure(AppRunnerError::cannotRun);

    auto running = open(applicationPath, url, launchOptions(hidden, options));
    if (!running)
        return failure(running.error());

    state.launchedApplication = *running;
    if (hidden)
        keepHidden(*running);

    const std::weak_ptr<State> weakState = m_state;
    // The program has started once the desktop has handed back its process: report that
    // from the main queue, after this call has returned, as the activation it stands for.
    platform::dispatchMain([weakState, generation] {
        const auto live = weakState.lock();
        if (!live || live->generation != generation || !live->launchedApplication)
            return;
        live->launchedApplication.reset();
        if (auto started = std::exchange(live->onStarted, {}))
            started();
    });
    return {};
}

void AppRunner::keepHidden(const RunningApplication &application)
{
    State &state = this->state();
    const quint64 hiding = ++state.hidingGeneration;
    // Where the display server lets one program minimise another's windows (X11 with a
    // window manager) the application is kept in the background; elsewhere the runner only
    // remembers it, and the hiding time still ends as it should.
    state.appForHiding = application;
    followWindows();
    platform::WindowTracker::shared().hide(application.processIdentifier);

    const std::weak_ptr<State> weakState = m_state;
    // A precise timer: a coarse one may end the hiding time up to a twentieth early.
    QTimer::singleShot(state.hidingTime, Qt::PreciseTimer, qApp, [weakState, hiding] {
        const auto live = weakState.lock();
        if (live && live->hidingGeneration == hiding)
            live->appForHiding.reset();
    });
}

std::optional<RunningApplication> AppRunner::launchedApplication() const
{
    return m_state ? m_state->launchedApplication : std::nullopt;
}

std::optional<RunningApplication> AppRunner::appForHiding() const
{
    return m_state ? m_state->appForHiding : std::nullopt;
}

std::chrono::milliseconds AppRunner::hidingTime() const
{
    return m_state ? m_state->hidingTime : State::defaultHidingTime;
}

void AppRunner::setHidingTime(std::chrono::milliseconds time)
{
    state().hidingTime = time;
}
