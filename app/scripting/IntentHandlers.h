#pragma once

#include "platform/Error.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class IntentDataSources;
class QObject;

// The eight intents that automation tools drive step by step: resolve each parameter, offer
// options for some, then handle. Intents are named "AddWorkspace", "GetWorkspace",
// "StartWorkspace", "FinishWorkspace", "FindWorkspaces", "FindResources", "LaunchResource" and
// "AddResource"; parameters by their own names ("workspace", "finishCurrentWorkspace", ...).
//
// Values travel as D-Bus does: texts, Booleans, numbers of seconds; files as paths and
// addresses as text; workspaces, resources and applications as maps with "identifier",
// "displayString" and their own properties (a plain text is taken as the identifier, and for
// an application as its path); the enumerations as their raw value, their case name or a map
// with "value".
//
// Every operation answers through its reply exactly once, on the main thread; those that may
// show an alert (starting, launching) answer after the alert was answered. Main thread only.
namespace Intents {

// The response codes of every intent.
namespace ResponseCode {
inline constexpr uint unspecified = 0;
inline constexpr uint ready = 1;
inline constexpr uint continueInApp = 2;
inline constexpr uint inProgress = 3;
inline constexpr uint success = 4;
inline constexpr uint failure = 5;
inline constexpr uint failureRequiringAppLaunch = 6;
// The start intent's own: the workspace was not started.
inline constexpr uint failureNotStarted = 100;
} // namespace ResponseCode

// The kinds a resource added through the intent can have, by raw value (4 is no case).
enum class ResourceType { unknown = 0, file = 1, folder = 2, website = 3, application = 5, terminalFolder = 6,
    url = 7, action = 8, shortcut = 9 };
enum class ResourceLaunchMode { unknown = 0, onStart = 1, onFinish = 2, manually = 3 };
enum class ResourceNameType { unknown = 0, fromResource = 1, custom = 2 };

std::optional<ResourceType> resourceTypeFromRawValue(int rawValue);
std::optional<ResourceLaunchMode> resourceLaunchModeFromRawValue(int rawValue);
std::optional<ResourceNameType> resourceNameTypeFromRawValue(int rawValue);
// The resource kind's identifier ("file", "website_address", ...); none for unknown.
std::optional<QString> resourceKindIdentifier(ResourceType type);

// The add-resource intent's two unsupported answers carry reason 1: the application is no
// application ("notApplicationBundle"), no shortcut has the name ("shortcutNotFound").
inline constexpr uint unsupportedReason = 1;

struct Resolution
{
    // "success", "needsValue", "disambiguation", "unsupported", "notRequired",
    // "confirmationRequired".
    QString outcome;
    // "value" for success and confirmation, "candidates" for disambiguation, "reason",
    // "reasonIdentifier" and "reasonText" for unsupported, "results" (one resolution each) for
    // a list.
    QVariantMap details;
};

struct Response
{
    uint code = ResponseCode::unspecified;
    // The intent's output properties ("workspace", "workspaces", "resource", "resources").
    QVariantMap properties;
};

class Handlers
{
public:
    template <typename T>
    using Reply = std::function<void(Result<T>)>;

    explicit Handlers(IntentDataSources &sources);
    ~Handlers();
    Handlers(const Handlers &) = delete;
    Handlers &operator=(const Handlers &) = delete;

    static QStringList intentNames();
    // The intent's parameters in their declared order; empty for a name that is no intent.
    static QStringList parameterNames(const QString &intent);

    // Errors (ScriptingError::invalidValue): an intent or parameter that does not exist, a value
    // of a type the parameter does not take.
    void resolve(const QString &intent, const QString &parameter, const QVariantMap &parameters,
        Reply<Resolution> reply);
    // A parameter that offers no options answers an empty list.
    void provideOptions(const QString &intent, const QString &parameter, const QVariantMap &parameters,
        Reply<QList<QVariantMap>> reply);
    void handle(const QString &intent, const QVariantMap &parameters, Reply<Response> reply);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Intents
