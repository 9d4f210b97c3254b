#include "app/scripting/SimpleResource.h"

#include "app/model/ActionTypeStore.h"
#include "app/model/Application.h"
#include "app/model/PathAndText.h"
#include "app/model/Separator.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/scripting/ScriptingError.h"

#include <QCoreApplication>
#include <QUuid>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SimpleResource", text);
}

bool automaticByDefault()
{
    return ResourceDefaults::setting(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).toBool();
}

SimpleResource newResource(const QString &name, ActionTypePointer kind)
{
    if (auto *plugin = dynamic_cast<WorkspaceActionActionType *>(kind.get()))
        plugin->setConfiguration(std::nullopt);
    ActionPointer action = ActionBuilder::build(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name,
        automaticByDefault(), true, false, std::move(kind), 0, std::nullopt);
    return SimpleResource(action);
}

} // namespace

SimpleResource::SimpleResource(const WorkspaceElementPointer &element)
    : m_element(element)
{
    // A new element that no workspace holds yet is kept alive by its view.
    if (element && !element->workspace())
        m_createdElement = element;
}

Result<SimpleResource> SimpleResource::build(const QString &name, const QString &kindIdentifier, const QUrl &url)
{
    if (url.isLocalFile() && !pathExists(url.toLocalFile()))
        return failure(ActionBuilderError::pathDoesNotExist);
    const auto kindClass = ActionTypeStore().actionTypeClass(kindIdentifier);
    if (!kindClass)
        return failure(ActionBuilderError::incorrectUrlForAction);
    ActionTypePointer kind = kindClass->fromURL(url);
    if (!kind)
        return failure(ActionBuilderError::incorrectUrlForAction);
    if (auto *withURL = dynamic_cast<URLContainingActionType *>(kind.get()))
        withURL->setUrl(url);
    return newResource(name, std::move(kind));
}

Result<SimpleResource> SimpleResource::build(
    const QString &name, const QString &kindIdentifier, const QString &resourceIdentifier)
{
    const auto kindClass = ActionTypeStore().actionTypeClass(kindIdentifier);
    if (!kindClass || !kindClass->takesResourceIdentifiers())
        return failure(ActionBuilderError::incorrectResourceType);
    ActionTypePointer kind = kindClass->fromResourceIdentifier(resourceIdentifier);
    if (!kind)
        return failure(ActionBuilderError::incorrectResourceType);
    return newResource(name, std::move(kind));
}

ActionPointer SimpleResource::action() const
{
    return std::dynamic_pointer_cast<Action>(m_element.lock());
}

bool SimpleResource::isSeparator() const
{
    return std::dynamic_pointer_cast<Separator>(m_element.lock()) != nullptr;
}

QString SimpleResource::launchText(Action::Launch launch)
{
    switch (launch) {
    case Action::Launch::manually:
        return QStringLiteral("manually");
    case Action::Launch::onStart:
        return QStringLiteral("onStart");
    case Action::Launch::onFinish:
        return QStringLiteral("onFinish");
    }
    return QStringLiteral("manually");
}

std::optional<Action::Launch> SimpleResource::launchFromText(const QString &text)
{
    for (const Action::Launch launch : {Action::Launch::manually, Action::Launch::onStart, Action::Launch::onFinish}) {
        if (launchText(launch) == text)
            return launch;
    }
    return std::nullopt;
}

Result<ActionPointer> SimpleResource::writableAction() const
{
    const WorkspaceElementPointer element = m_element.lock();
    if (!element)
        return failure(Scripting::error(ScriptingError::notFound, tr("The resource no longer exists")));
    ActionPointer action = std::dynamic_pointer_cast<Action>(element);
    if (!action)
        return failure(Scripting::error(ScriptingError::readOnly, tr("A separator has only a name")));
    return action;
}

SimpleResource::Values SimpleResource::values() const
{
    const WorkspaceElementPointer element = m_element.lock();
    return element ? valuesOf(*element) : Values();
}

SimpleResource::Values SimpleResource::valuesOf(const WorkspaceElement &element)
{
    Values values;
    values.id = element.id();
    if (const auto *action = dynamic_cast<const Action *>(&element)) {
        values.kind = action->type() ? action->type()->identifier() : QString();
        values.name = action->name();
        values.launchDelay = action->launchDelay().value_or(0.0);
        values.launch = action->launch();
        values.isEnabled = action->isEnabled();
        values.hideAfterLaunch = action->isHidden();
        if (const auto *withURL = dynamic_cast<const URLContainingActionType *>(action->type().get()))
            values.url = withURL->url();
        return values;
    }
    values.kind = Separator::elementTypeIdentifier();
    if (const auto *separator = dynamic_cast<const Separator *>(&element))
        values.name = separator->title();
    return values;
}

QString SimpleResource::id() const
{
    const WorkspaceElementPointer element = m_element.lock();
    return element ? element->id() : QString();
}

QString SimpleResource::kind() const
{
    const WorkspaceElementPointer element = m_element.lock();
    if (!element)
        return {};
    if (const ActionPointer action = std::dynamic_pointer_cast<Action>(element))
        return action->type() ? action->type()->identifier() : QString();
    return Separator::elementTypeIdentifier();
}

QString SimpleResource::name() const
{
    const WorkspaceElementPointer element = m_element.lock();
    if (const auto action = std::dynamic_pointer_cast<Action>(element))
        return action->name();
    if (const auto separator = std::dynamic_pointer_cast<Separator>(element))
        return separator->title();
    return {};
}

Result<void> SimpleResource::setName(const QString &name)
{
    const WorkspaceElementPointer element = m_element.lock();
    if (const auto action = std::dynamic_pointer_cast<Action>(element)) {
        action->setName(name);
        return {};
    }
    if (const auto separator = std::dynamic_pointer_cast<Separator>(element)) {
        separator->setTitle(name);
        return {};
    }
    return failure(Scripting::error(ScriptingError::notFound, tr("The resource no longer exists")));
}

double SimpleResource::launchDelay() const
{
    const ActionPointer resource = action();
    return resource ? resource->launchDelay().value_or(0.0) : 0.0;
}

Result<void> SimpleResource::setLaunchDelay(double seconds)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    if (!std::isfinite(seconds) || seconds < 0)
        return failure(Scripting::error(
            ScriptingError::invalidValue, tr("A launch delay is a number of seconds, 0 or more")));
    (*resource)->setLaunchDelay(seconds);
    return {};
}

QString SimpleResource::launch() const
{
    const ActionPointer resource = action();
    return launchText(resource ? resource->launch() : Action::Launch::manually);
}

Result<void> SimpleResource::setLaunch(const QString &text)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    const std::optional<Action::Launch> launch = launchFromText(text);
    if (!launch)
        return failure(Scripting::error(
            ScriptingError::invalidValue, tr("The launch mode is one of \"manually\", \"onStart\", \"onFinish\"")));
    (*resource)->setLaunch(*launch);
    return {};
}

bool SimpleResource::isEnabled() const
{
    const ActionPointer resource = action();
    return resource ? resource->isEnabled() : true;
}

Result<void> SimpleResource::setIsEnabled(bool enabled)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    (*resource)->setIsEnabled(enabled);
    return {};
}

bool SimpleResource::hideAfterLaunch() const
{
    const ActionPointer resource = action();
    return resource ? resource->isHidden() : false;
}

Result<void> SimpleResource::setHideAfterLaunch(bool hide)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    (*resource)->setIsHidden(hide);
    return {};
}

std::optional<QString> SimpleResource::applicationPath() const
{
    const ActionPointer resource = action();
    const auto *opening
        = resource ? dynamic_cast<const OpeningApplicationActionType *>(resource->type().get()) : nullptr;
    if (!opening)
        return std::nullopt;
    const std::optional<Application> application = opening->openingApplication();
    return application ? std::optional<QString>(application->path()) : std::nullopt;
}

Result<void> SimpleResource::setApplicationPath(const std::optional<QString> &path)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    auto *choosing = dynamic_cast<ApplicationOpenActionType *>((*resource)->type().get());
    if (!choosing)
        return failure(Scripting::error(
            ScriptingError::readOnly, tr("The application of this kind of resource cannot be chosen")));
    if (!path || path->isEmpty()) {
        choosing->setApplication(std::nullopt);
        return {};
    }
    std::optional<Application> application = Application::fromPath(*path);
    if (!application)
        return failure(Scripting::error(ScriptingError::invalidValue, tr("There is no application at this path")));
    choosing->setApplication(std::move(application));
    return {};
}

std::optional<QUrl> SimpleResource::url() const
{
    const ActionPointer resource = action();
    const auto *withURL = resource ? dynamic_cast<const URLContainingActionType *>(resource->type().get()) : nullptr;
    return withURL ? withURL->url() : std::nullopt;
}

Result<void> SimpleResource::setUrl(const std::optional<QString> &text)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    auto *withURL = dynamic_cast<URLContainingActionType *>((*resource)->type().get());
    if (!withURL)
        return failure(Scripting::error(ScriptingError::readOnly, tr("This kind of resource has no URL")));
    if (!text || text->isEmpty()) {
        withURL->setUrl(std::nullopt);
        return {};
    }
    // The text as it stands: a plain path without a scheme is not made a file URL.
    const QUrl url(*text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return failure(Scripting::error(ScriptingError::invalidValue, tr("The text is not a URL")));
    withURL->setUrl(url);
    return {};
}

bool SimpleResource::hasJsonConfiguration() const
{
    const ActionPointer resource = action();
    return resource && dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) != nullptr;
}

std::optional<QString> SimpleResource::jsonConfiguration() const
{
    const ActionPointer resource = action();
    const auto *plugin = resource ? dynamic_cast<const WorkspaceActionActionType *>(resource->type().get()) : nullptr;
    return plugin ? plugin->configuration() : std::nullopt;
}

Result<void> SimpleResource::setJsonConfiguration(const std::optional<QString> &configuration)
{
    const auto resource = writableAction();
    if (!resource)
        return failure(resource.error());
    auto *plugin = dynamic_cast<WorkspaceActionActionType *>((*resource)->type().get());
    if (!plugin)
        return failure(Scripting::error(ScriptingError::readOnly, tr("Only a plug-in resource has a configuration")));
    plugin->setConfiguration(configuration);
    return {};
}
