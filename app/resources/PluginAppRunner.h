#pragma once

#include "app/model/Application.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// What a plug-in is asked to do, and the plug-in URL that asks it: run one of its resources
// ("quillaryplugin://run/<id>"), let the user edit one's configuration
// ("quillaryplugin://edit/<id>"), or show its own settings ("quillaryplugin://configure").
//
// The resource identifier is percent-encoded (everything but letters, digits and "-._~"), so
// that whatever an identifier holds, the plug-in gets back exactly it by decoding the last
// path segment; the identifiers the program makes (UUIDs) read the same either way.
class WorkspaceActionMode
{
public:
    enum class Kind { run, edit, configure };

    static WorkspaceActionMode run(QString actionId) { return {Kind::run, std::move(actionId)}; }
    static WorkspaceActionMode edit(QString actionId) { return {Kind::edit, std::move(actionId)}; }
    static WorkspaceActionMode configure() { return {Kind::configure, {}}; }

    static QString scheme() { return QStringLiteral("quillaryplugin"); }
    static QString runPluginURLPrefix() { return QStringLiteral("quillaryplugin://run/"); }
    static QString editPluginURLPrefix() { return QStringLiteral("quillaryplugin://edit/"); }
    static QString configPluginURLPrefix() { return QStringLiteral("quillaryplugin://configure"); }

    // The URLs of a plug-in's search command, "quillaryplugin://runCommand" bare or
    // "quillaryplugin://runCommand/<parameter>", and of one of its add-resource commands,
    // "quillaryplugin://addResourceCommand/<identifier>" with the query "workspaceID=<id>" when a
    // workspace is given. Parameters and identifiers are percent-encoded as above; none when no
    // valid URL results.
    static std::optional<QUrl> runCommandURL(const std::optional<QString> &parameter = std::nullopt);
    static std::optional<QUrl> addResourceCommandURL(
        const QString &identifier, const std::optional<QString> &workspaceId = std::nullopt);

    Kind kind() const { return m_kind; }
    const QString &actionId() const { return m_actionId; }

    // The URL that asks the plug-in; none when no valid URL can be made of it.
    std::optional<QUrl> url() const;

private:
    WorkspaceActionMode(Kind kind, QString actionId)
        : m_kind(kind)
        , m_actionId(std::move(actionId))
    { }

    Kind m_kind;
    QString m_actionId;
};

// Whether the plug-in asks to be started anew for every request: its plug-in dictionary's
// "RunInNewInstance" is the Boolean true (any other value, or none, is no).
bool pluginRunsInNewInstance(const Application &plugin);
// The launch options a plug-in asks for beyond the runner's own: a new instance (0x80000), or
// none.
quint32 pluginLaunchOptions(const Application &plugin);

// Opens one plug-in in one mode and waits, up to timeout(), for the plug-in to become the
// active application; then reports the end to onFinish, once: with the error when no URL could
// be made or opening failed (before run() returns), else with none (the plug-in became active, or the time ran
// out).
//
// Kept alive by its owner until it reports (the application object keeps a set of them).
// Main thread only.
class PluginAppRunner
{
public:
    using FinishHandler = std::function<void(PluginAppRunner &runner, const std::optional<Error> &error)>;

    PluginAppRunner(Application application, WorkspaceActionMode mode, FinishHandler onFinish);
    ~PluginAppRunner();
    PluginAppRunner(const PluginAppRunner &) = delete;
    PluginAppRunner &operator=(const PluginAppRunner &) = delete;

    // How long run() waits for the plug-in to become active: 5 seconds. Set it before run().
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    const Application &application() const { return m_application; }
    const WorkspaceActionMode &mode() const { return m_mode; }
    // The process of the opened plug-in, while the runner waits for it.
    qint64 processIdentifier() const;

    // Opens the plug-in URL of the mode with the plug-in. An invalid URL ends the run at once
    // with an error, like a failed open.
    void run();

private:
    struct State;
    Application m_application;
    WorkspaceActionMode m_mode;
    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_timeout {5000};
};
