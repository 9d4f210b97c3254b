#include "app/resources/kinds/ActionBuilder.h"

#include <QCoreApplication>

QString errorDomain(ActionBuilderError)
{
    return QStringLiteral("ActionBuilderError");
}

QString localizedDescription(ActionBuilderError error)
{
    switch (error) {
    case ActionBuilderError::incorrectUrlForAction:
        return QCoreApplication::translate(
            "ActionBuilderError", "Could not create resource for the given URL and type", "Creating Resource Error");
    case ActionBuilderError::pathDoesNotExist:
        return QCoreApplication::translate(
            "ActionBuilderError", "Given path does not exist", "Creating Resource Error");
    case ActionBuilderError::incorrectResourceType:
        return QCoreApplication::translate(
            "ActionBuilderError", "Resource type is incorrect", "Creating Resource Error");
    }
    return {};
}

ActionPointer ActionBuilder::build(const QString &id, const QString &name, bool isAutomatic, bool isEnabled,
    bool isHidden, ActionTypePointer type, qint64 numberOfRuns, std::optional<double> launchDelay)
{
    // The resource's constructor makes itself the kind's delegate, then its action.
    return std::make_shared<Action>(id, name, isAutomatic ? Action::Launch::onStart : Action::Launch::manually,
        isHidden, isEnabled, std::move(type), numberOfRuns, launchDelay);
}
