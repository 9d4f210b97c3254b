#include "app/scripting/ScriptingServicePrivate.h"

#include "app/scripting/ObjectPathLabel.h"
#include "app/scripting/ScriptingError.h"
#include "app/scripting/SimpleWorkspace.h"

#include <QCoreApplication>
#include <QDBusVariant>

// The properties of the objects, through org.freedesktop.DBus.Properties.

namespace ScriptingBus {

std::optional<QString> identifierUnder(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString label = path.mid(prefix.size());
    if (label.contains(QLatin1Char('/')))
        return std::nullopt;
    return ObjectPathLabel::unescape(label);
}

// A property value as sent in a Set: the plain value, or the demarshalled container.

const std::array<QString, 7> &workspacePropertyNames()
{
    // In the order of a QVariantMap, as GetAll answers them.
    static const std::array<QString, 7> names {QStringLiteral("IconName"), QStringLiteral("Id"),
        QStringLiteral("IsArchived"), QStringLiteral("IsTemplate"), QStringLiteral("Name"), QStringLiteral("Note"),
        QStringLiteral("Resources")};
    return names;
}

std::optional<QVariant> workspaceValue(const WorkspaceValues &workspace, const QString &name)
{
    if (name == QLatin1String("Id"))
        return workspace.id;
    if (name == QLatin1String("Name"))
        return workspace.name;
    if (name == QLatin1String("Note"))
        return workspace.note;
    if (name == QLatin1String("IconName"))
        return workspace.iconName;
    if (name == QLatin1String("IsTemplate"))
        return workspace.isTemplate;
    if (name == QLatin1String("IsArchived"))
        return workspace.isArchived;
    if (name == QLatin1String("Resources")) {
        ObjectPathList paths;
        paths.reserve(workspace.elementIds.size());
        for (const QString &identifier : workspace.elementIds)
            paths.append(QDBusObjectPath(ScriptingService::resourcePath(identifier)));
        return QVariant::fromValue(paths);
    }
    return std::nullopt;
}

} // namespace ScriptingBus

namespace {

bool hasSignature(const QDBusMessage &message, const QString &signature)
{
    return message.signature() == signature;
}


QVariant plainValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    return value;
}

std::optional<QString> stringValue(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolValue(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> numberValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

template <typename T>
std::optional<T> containerValue(const QVariant &value, const QString &signature)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != signature)
        return std::nullopt;
    return qdbus_cast<T>(argument);
}

Error wrongType(const QString &property, const QString &type)
{
    return Scripting::error(ScriptingError::invalidValue,
        QCoreApplication::translate("ScriptingService", "%1 takes a value of type \"%2\"").arg(property, type));
}

} // namespace

std::optional<QVariant> ScriptingService::Private::workspaceProperty(
    const Workspace &workspace, const QString &name) const
{
    return workspaceValue(WorkspaceValues::of(workspace), name);
}

QVariantMap ScriptingService::Private::workspaceProperties(const Workspace &workspace) const
{
    const WorkspaceValues values = WorkspaceValues::of(workspace);
    QVariantMap properties;
    for (const QString &name : workspacePropertyNames())
        properties.insert(name, *workspaceValue(values, name));
    return properties;
}

std::optional<QVariant> ScriptingService::Private::resourceProperty(
    const WorkspaceElementPointer &element, const QString &name) const
{
    const SimpleResource view(element);
    if (name == QLatin1String("Id"))
        return view.id();
    if (name == QLatin1String("Kind"))
        return view.kind();
    if (name == QLatin1String("Name"))
        return view.name();
    if (name == QLatin1String("LaunchDelay"))
        return view.launchDelay();
    if (name == QLatin1String("Launch"))
        return view.launch();
    if (name == QLatin1String("IsEnabled"))
        return view.isEnabled();
    if (name == QLatin1String("HideAfterLaunch"))
        return view.hideAfterLaunch();
    if (name == QLatin1String("ApplicationPath"))
        return view.applicationPath().value_or(QString());
    if (name == QLatin1String("Url")) {
        const std::optional<QUrl> url = view.url();
        return url ? url->toString(QUrl::FullyEncoded) : QString();
    }
    if (name == QLatin1String("JsonConfiguration"))
        return view.jsonConfiguration().value_or(QString());
    if (name == QLatin1String("LaunchArguments"))
        return QVariant::fromValue(m_launchArguments.value(element->id()));
    return std::nullopt;
}

void ScriptingService::Private::visitResourceProperties(const WorkspaceElementPointer &element, Scope scope,
    const std::function<void(const QString &, const QVariant &)> &visit) const
{
    const SimpleResource view(element);
    visitResourceValues(ResourceValues {view.values(), m_launchArguments.value(element->id())}, visit);
    if (scope == Scope::one)
        visit(QStringLiteral("ApplicationPath"), view.applicationPath().value_or(QString()));
}

QVariantMap ScriptingService::Private::resourceProperties(const WorkspaceElementPointer &element, Scope scope) const
{
    QVariantMap properties;
    visitResourceProperties(element, scope, [&properties](const QString &name, const QVariant &value) {
        properties.insert(name, value);
    });
    return properties;
}

Result<void> ScriptingService::Private::setWorkspaceProperty(
    const WorkspacePointer &workspace, const QString &name, const QVariant &value)
{
    SimpleWorkspace view(workspace);
    if (name == QLatin1String("Id"))
        return failure(Scripting::error(ScriptingError::readOnly, QStringLiteral("Id cannot be changed")));
    if (name == QLatin1String("Name") || name == QLatin1String("Note") || name == QLatin1String("IconName")) {
        const std::optional<QString> text = stringValue(value);
        if (!text)
            return failure(wrongType(name, QStringLiteral("s")));
        if (name == QLatin1String("Name"))
            return view.setName(*text);
        if (name == QLatin1String("Note"))
            return view.setNote(*text);
        return view.setIconName(text->isEmpty() ? std::nullopt : std::optional<QString>(*text));
    }
    if (name == QLatin1String("IsTemplate") || name == QLatin1String("IsArchived")) {
        const std::optional<bool> flag = boolValue(value);
        if (!flag)
            return failure(wrongType(name, QStringLiteral("b")));
        return name == QLatin1String("IsTemplate") ? view.setIsTemplate(*flag) : view.setIsArchived(*flag);
    }
    if (name == QLatin1String("Resources")) {
        const std::optional<ObjectPathList> paths = containerValue<ObjectPathList>(value, QStringLiteral("ao"));
        if (!paths)
            return failure(wrongType(name, QStringLiteral("ao")));
        QList<SimpleResource> resources;
        for (const QDBusObjectPath &path : *paths) {
            const auto identifier
                = identifierUnder(path.path(), ScriptingService::rootPath() + QStringLiteral("/resource/"));
            WorkspaceElementPointer element;
            // The element of this workspace with the identifier (another workspace may share it).
            for (const WorkspaceElementPointer &candidate : workspace->elements()) {
                if (identifier && candidate->id() == *identifier) {
                    element = candidate;
                    break;
                }
            }
            if (!element)
                return failure(Scripting::error(ScriptingError::invalidValue,
                    QStringLiteral("%1 is not a resource of this workspace").arg(path.path())));
            resources.append(SimpleResource(element));
        }
        return view.setResources(resources);
    }
    return failure(Scripting::error(ScriptingError::notFound, QStringLiteral("No property %1").arg(name)));
}

Result<void> ScriptingService::Private::setResourceProperty(
    const WorkspaceElementPointer &element, const QString &name, const QVariant &value)
{
    SimpleResource view(element);
    if (name == QLatin1String("Id") || name == QLatin1String("Kind"))
        return failure(Scripting::error(ScriptingError::readOnly, QStringLiteral("%1 cannot be changed").arg(name)));
    if (name == QLatin1String("IsEnabled") || name == QLatin1String("HideAfterLaunch")) {
        const std::optional<bool> flag = boolValue(value);
        if (!flag)
            return failure(wrongType(name, QStringLiteral("b")));
        return name == QLatin1String("IsEnabled") ? view.setIsEnabled(*flag) : view.setHideAfterLaunch(*flag);
    }
    if (name == QLatin1String("LaunchDelay")) {
        const std::optional<double> seconds = numberValue(value);
        if (!seconds)
            return failure(wrongType(name, QStringLiteral("d")));
        return view.setLaunchDelay(*seconds);
    }
    if (name == QLatin1String("LaunchArguments")) {
        const std::optional<StringMap> arguments = containerValue<StringMap>(value, QStringLiteral("a{ss}"));
        if (!arguments)
            return failure(wrongType(name, QStringLiteral("a{ss}")));
        m_launchArguments.insert(element->id(), *arguments);
        // Not announced, yet part of the tree.
        m_tree.reset();
        return {};
    }
    const std::optional<QString> text = stringValue(value);
    if (!text)
        return failure(wrongType(name, QStringLiteral("s")));
    if (name == QLatin1String("Name"))
        return view.setName(*text);
    if (name == QLatin1String("Launch"))
        return view.setLaunch(*text);
    if (name == QLatin1String("ApplicationPath"))
        return view.setApplicationPath(*text);
    if (name == QLatin1String("Url"))
        return view.setUrl(*text);
    if (name == QLatin1String("JsonConfiguration"))
        return view.setJsonConfiguration(*text);
    return failure(Scripting::error(ScriptingError::notFound, QStringLiteral("No property %1").arg(name)));
}

ObjectPathList ScriptingService::Private::visibleWorkspacePaths() const
{
    ObjectPathList paths;
    for (const SimpleWorkspace &workspace : m_sources.activeWorkspaces())
        paths.append(QDBusObjectPath(ScriptingService::workspacePath(workspace.id())));
    return paths;
}

Result<void> ScriptingService::Private::setVisibleWorkspaces(const QVariant &value)
{
    const std::optional<ObjectPathList> paths = containerValue<ObjectPathList>(value, QStringLiteral("ao"));
    if (!paths)
        return failure(wrongType(QStringLiteral("Workspaces"), QStringLiteral("ao")));
    QList<SimpleWorkspace> views;
    for (const QDBusObjectPath &path : *paths) {
        const WorkspacePointer workspace = workspaceAt(path.path());
        if (!workspace)
            return failure(Scripting::error(
                ScriptingError::invalidValue, QStringLiteral("%1 is not a workspace").arg(path.path())));
        views.append(SimpleWorkspace(workspace));
    }
    return m_sources.setWorkspaces(views);
}

void ScriptingService::Private::handleProperties(const RequestPointer &request, const QString &path)
{
    const QDBusMessage &message = request->message();
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const bool isRoot = path == ScriptingService::rootPath();
    const WorkspacePointer workspace = isRoot ? nullptr : workspaceAt(path);
    const WorkspaceElementPointer element = isRoot || workspace ? nullptr : elementAt(path);
    const QString ownInterface = isRoot ? scriptingInterface : workspace ? workspaceInterface : resourceInterface;
    const QString unknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
    const QString unknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
    const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

    if (member == QLatin1String("GetAll")) {
        if (!hasSignature(message, QStringLiteral("s")))
            return request->fail(invalidArgs, QStringLiteral("GetAll takes an interface name"));
        const QString interface = arguments.at(0).toString();
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        QVariantMap properties;
        if (isRoot)
            properties.insert(QStringLiteral("Workspaces"), QVariant::fromValue(visibleWorkspacePaths()));
        else if (workspace)
            properties = workspaceProperties(*workspace);
        else
            properties = resourceProperties(element, Scope::one);
        return request->reply(properties);
    }
    if (member == QLatin1String("Get")) {
        if (!hasSignature(message, QStringLiteral("ss")))
            return request->fail(invalidArgs, QStringLiteral("Get takes an interface and a property name"));
        const QString interface = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        std::optional<QVariant> value;
        if (isRoot && name == QLatin1String("Workspaces"))
            value = QVariant::fromValue(visibleWorkspacePaths());
        else if (workspace)
            value = workspaceProperty(*workspace, name);
        else if (element && name == QLatin1String("JsonConfiguration")) {
            const QString identifier = element->id();
            callerProgram(request, [this, request, identifier](const ScriptingCaller &caller) {
                const Result<QString> configuration = m_commands.configuration(identifier, caller);
                if (!configuration)
                    return request->fail(configuration.error());
                request->reply(QVariant::fromValue(QDBusVariant(*configuration)));
            });
            return;
        } else if (element)
            value = resourceProperty(element, name);
        if (!value)
            return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
        return request->reply(QVariant::fromValue(QDBusVariant(*value)));
    }
    if (member == QLatin1String("Set")) {
        if (!hasSignature(message, QStringLiteral("ssv")))
            return request->fail(invalidArgs, QStringLiteral("Set takes an interface, a property name and a value"));
        const QString interface = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        const QVariant value = plainValue(arguments.at(2));
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        Result<void> set;
        if (isRoot) {
            if (name != QLatin1String("Workspaces"))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            set = setVisibleWorkspaces(value);
        } else if (workspace) {
            if (!workspaceProperty(*workspace, name))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            set = setWorkspaceProperty(workspace, name, value);
        } else {
            if (!resourceProperty(element, name))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            if (name == QLatin1String("JsonConfiguration")) {
                const std::optional<QString> text = stringValue(value);
                if (!text)
                    return request->fail(wrongType(name, QStringLiteral("s")));
                const QString identifier = element->id();
                callerProgram(request, [this, request, identifier, text](const ScriptingCaller &caller) {
                    const Result<void> stored = m_commands.setConfiguration(identifier, *text, caller);
                    if (!stored)
                        return request->fail(stored.error());
                    request->reply();
                });
                return;
            }
            set = setResourceProperty(element, name, value);
        }
        if (!set)
            return request->fail(set.error());
        return request->reply();
    }
    request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

