#pragma once

#include "app/model/Action.h"
#include "platform/Error.h"

#include <QString>

#include <optional>

// The error with which the scripting layer reports a failed resource creation.
enum class ActionBuilderError { incorrectUrlForAction, pathDoesNotExist, incorrectResourceType };

QString errorDomain(ActionBuilderError);
QString localizedDescription(ActionBuilderError error);

// The one way to wrap a kind object into a new resource.
class ActionBuilder
{
public:
    ActionBuilder() = delete;

    // A new resource with no workspace and no delegate, not launching, that runs on start
    // when isAutomatic is true and by hand otherwise (never on finish), made the kind's
    // delegate and then its action. Nothing is saved or added to a workspace.
    static ActionPointer build(const QString &id, const QString &name, bool isAutomatic, bool isEnabled, bool isHidden,
        ActionTypePointer type, qint64 numberOfRuns, std::optional<double> launchDelay);
};
