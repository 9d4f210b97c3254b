#pragma once

#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The error of a run that has nothing to open.
enum class AppRunnerError { cannotRun };
QString errorDomain(AppRunnerError);
QString localizedDescription(AppRunnerError);

// A program started by a launch: its process and what was launched.
struct RunningApplication
{
    // The process id; 0 when the desktop did not tell it.
    qint64 processIdentifier = 0;
    // The application's path (desktop entry or bundle); for a URL opened with its default
    // handler, the handler's desktop entry.
    QString applicationPath;
};

// The one place where a resource finally reaches the desktop: it opens a URL with a given
// application, launches an application, or opens a URL with its default handler.
//
// Everything goes through GIO's launching of desktop entries or through starting a
// program with an argument list: never through a shell, since URLs and paths come from the
// user's resources and from other programs.
//
// Each resource kind owns one runner and runs through it one launch after the other; a
// later run replaces the state of the earlier one. Runs happen on the main thread.
//
// A hidden run keeps the launched application in the background for hidingTime() (2.0 seconds
// unless set otherwise) where the
// display server allows it (X11 with a window manager, platform::WindowTracker): a window
// it shows is minimised, and when it makes itself active this program takes the focus back.
// Elsewhere that part is skipped.
class AppRunner
{
public:
    // The launch options, as bit sets (stored values keep these numbers); callers may OR
    // their own into them. Launching here is always asynchronous.
    enum LaunchOption : quint32 {
        WithoutActivation = 0x200,
        Async = 0x10000,
        AndHide = 0x100000,
    };
    using LaunchOptions = quint32;

    AppRunner();
    ~AppRunner();
    AppRunner(const AppRunner &) = delete;
    AppRunner &operator=(const AppRunner &) = delete;

    // Opens through open(): the URL with the application, the application alone, or the URL
    // with its default handler. Fails with AppRunnerError::cannotRun when there is neither a
    // URL nor an application path, and with the desktop's error when opening fails.
    //
    // onStarted is called once, on the main thread and after run() has returned, when the
    // launched program has started; a later run() of the same runner replaces it. A hidden
    // run keeps the application as the one to keep hidden for hidingTime().
    Result<void> run(const std::optional<QString> &applicationPath, const std::optional<QUrl> &url, bool hidden,
        LaunchOptions options = 0, std::function<void()> onStarted = {});

    // The application path may name a desktop entry (its .desktop file or its desktop-file
    // id) or a bundle (a folder ending in ".app", whose Contents/Linux program is started
    // with the URL as its one argument). A local folder URL also becomes the started
    // program's working directory, so that a terminal opens in it.
    static Result<RunningApplication> open(
        const std::optional<QString> &applicationPath, const std::optional<QUrl> &url, LaunchOptions options);

    // The options a run passes: Async, or Async|AndHide|WithoutActivation when hidden, with
    // the caller's options OR-ed in.
    static LaunchOptions launchOptions(bool hidden, LaunchOptions extra);

    // Keeps an application that was opened through open() in the background for hidingTime(),
    // as a hidden run() does.
    void keepHidden(const RunningApplication &application);

    // The program most recently launched by run(), until its start has been reported.
    std::optional<RunningApplication> launchedApplication() const;
    // The program of a hidden run, for hidingTime() after it.
    std::optional<RunningApplication> appForHiding() const;

    // How long a hidden run keeps its application in the background: 2.0 seconds. A new time
    // applies to the runs that follow; tests shorten it.
    std::chrono::milliseconds hidingTime() const;
    void setHidingTime(std::chrono::milliseconds time);

private:
    void followWindows();

    struct State;
    State &state();
    std::shared_ptr<State> m_state;
};
