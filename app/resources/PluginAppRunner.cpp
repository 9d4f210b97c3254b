#include "app/resources/PluginAppRunner.h"

#include "app/resources/AppRunner.h"
#include "app/resources/Logging.h"
#include "platform/WindowTracker.h"

#include <QCoreApplication>
#include <QTimer>

std::optional<QUrl> WorkspaceActionMode::url() const
{
    QByteArray text;
    switch (m_kind) {
    case Kind::run:
        text = runPluginURLPrefix().toUtf8() + QUrl::toPercentEncoding(m_actionId);
        break;
    case Kind::edit:
        text = editPluginURLPrefix().toUtf8() + QUrl::toPercentEncoding(m_actionId);
        break;
    case Kind::configure:
        text = configPluginURLPrefix().toUtf8();
        break;
    }
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

namespace {

std::optional<QUrl> strictUrl(const QByteArray &text)
{
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

} // namespace

std::optional<QUrl> WorkspaceActionMode::runCommandURL(const std::optional<QString> &parameter)
{
    QByteArray text = scheme().toUtf8() + "://runCommand";
    if (parameter)
        text += '/' + QUrl::toPercentEncoding(*parameter);
    return strictUrl(text);
}

std::optional<QUrl> WorkspaceActionMode::addResourceCommandURL(
    const QString &identifier, const std::optional<QString> &workspaceId)
{
    QByteArray text = scheme().toUtf8() + "://addResourceCommand/" + QUrl::toPercentEncoding(identifier);
    if (workspaceId)
        text += "?workspaceID=" + QUrl::toPercentEncoding(*workspaceId);
    return strictUrl(text);
}

bool pluginRunsInNewInstance(const Application &plugin)
{
    const QVariant value = plugin.pluginInfo().value(QStringLiteral("RunInNewInstance"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

quint32 pluginLaunchOptions(const Application &plugin)
{
    // The workspace service's new-instance launch option. Launching a bundle's program always
    // starts a new process here, so the option only says what was asked for.
    constexpr quint32 newInstance = 0x80000;
    return pluginRunsInNewInstance(plugin) ? newInstance : 0;
}

namespace {

// How often the plug-in is brought forward while the runner waits for it.
constexpr std::chrono::milliseconds refreshTimeInterval {100};

} // namespace

// While it waits, the runner brings the plug-in's window forward every refreshTimeInterval
// (where the session lets one program activate another's window; where it does not, one log
// line says so).
struct PluginAppRunner::State
{
    PluginAppRunner *runner = nullptr;
    FinishHandler onFinish;
    qint64 pid = 0;
    bool finished = false;
    // How long it has waited, counted in ticks as the plug-in is brought forward.
    std::chrono::milliseconds waited {0};
    bool toldCannotActivate = false;
    QMetaObject::Connection activation;
    QTimer timer;

    // One tick: the plug-in's window forward again, then the end once the time is up.
    void tick(std::chrono::milliseconds timeout)
    {
        waited += refreshTimeInterval;
        platform::WindowTracker &tracker = platform::WindowTracker::shared();
        if (!tracker.isAvailable()) {
            if (!toldCannotActivate)
                qCInfo(lcLaunch) << "This session does not let Quillary bring the plug-in's window forward";
            toldCannotActivate = true;
        } else if (pid > 0) {
            // No window yet (it is still starting): the next tick tries again.
            tracker.activate(pid);
        }
        // Past the time, not at it: with 5 s the 51st tick ends the wait.
        if (waited > timeout)
            finish(std::nullopt);
    }

    void finish(const std::optional<Error> &error)
    {
        if (finished)
            return;
        finished = true;
        timer.stop();
        QObject::disconnect(activation);
        pid = 0;
        if (onFinish)
            onFinish(*runner, error);
    }
};

PluginAppRunner::PluginAppRunner(Application application, WorkspaceActionMode mode, FinishHandler onFinish)
    : m_application(std::move(application))
    , m_mode(std::move(mode))
    , m_state(std::make_shared<State>())
{
    m_state->runner = this;
    m_state->onFinish = std::move(onFinish);
}

PluginAppRunner::~PluginAppRunner()
{
    m_state->finished = true;
    QObject::disconnect(m_state->activation);
}

qint64 PluginAppRunner::processIdentifier() const
{
    return m_state->pid;
}

void PluginAppRunner::run()
{
    const auto url = m_mode.url();
    if (!url) {
        // The owner keeps the runner until it reports; a silent end would keep it for ever.
        m_state->finish(Error(QStringLiteral("PluginAppRunner"), 1,
            QCoreApplication::translate("PluginAppRunner", "The plug-in address isn’t valid.")));
        return;
    }
    const AppRunner::LaunchOptions options = AppRunner::launchOptions(false, pluginLaunchOptions(m_application));
    const auto running = AppRunner::open(m_application.path(), *url, options);
    if (!running) {
        m_state->finish(running.error());
        return;
    }
    m_state->pid = running->processIdentifier;

    const std::weak_ptr<State> weakState = m_state;
    m_state->activation = QObject::connect(&platform::WindowTracker::shared(),
        &platform::WindowTracker::applicationActivated, &platform::WindowTracker::shared(), [weakState](qint64 pid) {
            const auto state = weakState.lock();
            if (state && state->pid > 0 && pid == state->pid)
                state->finish(std::nullopt);
        });
    // Brought forward again every tick while it waits: a plug-in that opens behind the
    // settings or the search window is still the one the user asked for.
    m_state->timer.setSingleShot(false);
    const std::chrono::milliseconds timeout = m_timeout;
    QObject::connect(&m_state->timer, &QTimer::timeout, &m_state->timer, [weakState, timeout] {
        if (const auto state = weakState.lock())
            state->tick(timeout);
    });
    m_state->timer.start(refreshTimeInterval);
}
