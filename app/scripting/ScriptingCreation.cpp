/*
 * Turns a request to create an object into a new resource in an existing workspace or a new
 * workspace in the store, and answers with its kind and identifier. createScriptingObject checks
 * the kind and the workspace, then hands the properties to createResource or createWorkspace,
 * which check them before they change the workspace or the store. A property map that comes from a
 * D-Bus message is first unpacked by scriptingCreationProperties. One constant table ties each
 * resource type to its code and its identifier, and the lookups in both directions read it.
 */
#include "app/scripting/ScriptingCreation.h"

#include "app/core/App.h"
#include "app/model/Separator.h"
#include "app/model/UrlAllowedCharacters.h"
#include "app/model/WorkspaceStore.h"
#include "app/scripting/Logging.h"
#include "app/scripting/ScriptingError.h"
#include "app/scripting/SimpleResource.h"
#include "app/scripting/SimpleWorkspace.h"
#include "framework/foundation/StringExtensions.h"

#include <QDBusArgument>
#include <QUrl>

#include <array>
#include <utility>

namespace {

// One row ties a type to both of its spellings. The texts are plain literals, so the table can be
// a compile-time constant.
struct TypeEntry
{
    ScriptingResourceType type;
    const char *code;
    const char *identifier;
};

// In the order of the enumeration.
constexpr std::array<TypeEntry, 10> typeTable {{
    {ScriptingResourceType::file, "wrfi", "file"},
    {ScriptingResourceType::folder, "wrfo", "folder"},
    {ScriptingResourceType::application, "wrap", "application"},
    {ScriptingResourceType::websiteAddress, "wrwe", "website_address"},
    {ScriptingResourceType::email, "wrem", "email"},
    {ScriptingResourceType::terminalDirectory, "wrte", "terminal-directory"},
    {ScriptingResourceType::customURL, "wrur", "custom_url"},
    {ScriptingResourceType::actionResource, "wrac", "action_resource"},
    {ScriptingResourceType::separator, "wrse", "separator"},
    {ScriptingResourceType::shortcut, "wrsa", "shortcut"},
}};

// Uses the enumeration value as the row number, so a type added to the enumeration needs its row
// at the same position: a shifted row would answer another type's texts. A value beyond the table
// makes at() throw.
const TypeEntry &entryOf(ScriptingResourceType type)
{
    return typeTable.at(std::size_t(type));
}

// For input that is refused as given. A build that fails answers ScriptingError::failed instead,
// and an unknown workspace notFound.
Error invalid(const QString &message)
{
    return Scripting::error(ScriptingError::invalidValue, message);
}

// Converts nothing: a number is not accepted as text, although QVariant could turn it into one. A
// missing property arrives as an invalid QVariant and also gives nullopt, so callers cannot tell
// "absent" from "wrong type".
std::optional<QString> textOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

// "Type": the code as a number (as scripts send four-character codes), or the kind's
// identifier as text (as Resource1's Kind reads).
std::optional<ScriptingResourceType> typeOf(const QVariant &value)
{
    // Text is matched against identifiers only and the answer is final: "folder" is found, while
    // the code "wrfo" sent as text gives nullopt.
    if (const std::optional<QString> text = textOf(value))
        return ScriptingResourceTypes::fromIdentifier(*text);
    // A boolean is a number to QVariant, never a code to a script.
    if (value.metaType() == QMetaType::fromType<bool>())
        return std::nullopt;
    if (const std::optional<QString> code = StringExtensions::fromFourCharacterCodeNumber(value))
        return ScriptingResourceTypes::fromCode(*code);
    return std::nullopt;
}

// Needs a workspace that is not null, which createScriptingObject has checked. The workspace is
// not touched until the resource has been built, so a refused property leaves its list as it was.
Result<ScriptingCreatedObject> createResource(App &app, const WorkspacePointer &workspace, const QVariantMap &properties)
{
    if (properties.isEmpty())
        return failure(invalid(QStringLiteral("A resource needs at least a Type and a Name")));
    const std::optional<ScriptingResourceType> type = typeOf(properties.value(QStringLiteral("Type")));
    if (!type)
        return failure(invalid(QStringLiteral("Type is not a resource type")));
    const std::optional<QString> name = textOf(properties.value(QStringLiteral("Name")));
    if (!name)
        return failure(invalid(QStringLiteral("Name must be a text")));

    // Filled by both branches below unless they return first, so it can be dereferenced after
    // them.
    std::optional<SimpleResource> made;
    if (*type == ScriptingResourceType::separator) {
        // A separator is only its title: a URL or an identifier given with it is not looked at.
        made = SimpleResource(std::make_shared<Separator>(*name));
    } else {
        const QString kind = ScriptingResourceTypes::identifier(*type);
        // Starts as the error for the case where neither property is given; either of the two
        // branches that build replaces it.
        Result<SimpleResource> built = failure(invalid(QStringLiteral("A resource needs a Url or an Identifier")));
        // Url wins when both are given. A Url that is not text counts as absent, so Identifier is
        // tried next.
        if (const std::optional<QString> text = textOf(properties.value(QStringLiteral("Url")))) {
            // Only what a URL cannot hold is encoded: "%" stays, so encoded text is not encoded twice.
            const std::optional<QString> encoded = urlAllowedCharacters().addingPercentEncoding(*text);
            // For example, "a b" is encoded to "a%20b", and a given "a%20b" stays as it is. Strict
            // mode then refuses what is still malformed instead of repairing it.
            const QUrl url = encoded ? QUrl(*encoded, QUrl::StrictMode) : QUrl();
            if (!encoded || encoded->isEmpty() || !url.isValid())
                return failure(invalid(QStringLiteral("\"%1\" is not a URL").arg(*text)));
            built = SimpleResource::build(*name, kind, url);
        } else if (const std::optional<QString> identifier = textOf(properties.value(QStringLiteral("Identifier")))) {
            built = SimpleResource::build(*name, kind, *identifier);
        } else {
            return failure(built.error());
        }
        if (!built) {
            qCWarning(lcScripting).noquote() << "error:" << built.error().localizedDescription();
            return failure(Scripting::error(ScriptingError::failed, built.error().localizedDescription()));
        }
        made = std::move(*built);
    }

    // The list is read, extended and set as a whole, so the new resource comes last. If setting it
    // fails, the function returns before access is requested.
    SimpleWorkspace view(workspace);
    QList<SimpleResource> resources = view.resources();
    resources.append(*made);
    if (const Result<void> placed = view.setResources(resources); !placed)
        return failure(placed.error());
    const WorkspaceElementPointer element = made->element();
    // A file the program cannot read: the user is asked for access before it is run.
    app.requestAccessIfNeeded(element);
    return ScriptingCreatedObject {ScriptingCreatedObject::Kind::resource, element->id()};
}

// An empty map is accepted and gives a workspace with an empty name.
Result<ScriptingCreatedObject> createWorkspace(App &app, const QVariantMap &properties)
{
    // Every entry is checked before anything is made, so that a refused request leaves no
    // half-set workspace behind.
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        const QString &key = entry.key();
        if (key == QLatin1String("Name") || key == QLatin1String("Note") || key == QLatin1String("IconName")) {
            if (!textOf(entry.value()))
                return failure(invalid(QStringLiteral("%1 must be a text").arg(key)));
        } else if (key == QLatin1String("IsTemplate") || key == QLatin1String("IsArchived")) {
            // The type must be exactly boolean: neither the number 1 nor the text "true" is
            // converted.
            if (entry.value().metaType() != QMetaType::fromType<bool>())
                return failure(invalid(QStringLiteral("%1 must be a boolean").arg(key)));
        } else {
            return failure(invalid(QStringLiteral("A workspace has no property %1").arg(key)));
        }
    }
    SimpleWorkspace view = SimpleWorkspace::create(QString());
    // The first loop let only five keys through, so the last branch can only be IsArchived. A key
    // newly allowed above needs its own branch here, or it would set the archived state. An empty
    // IconName is passed on as no icon name.
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        const QString &key = entry.key();
        if (key == QLatin1String("Name"))
            (void)view.setName(entry.value().toString());
        else if (key == QLatin1String("Note"))
            (void)view.setNote(entry.value().toString());
        else if (key == QLatin1String("IconName"))
            (void)view.setIconName(entry.value().toString().isEmpty() ? std::nullopt
                                                                     : std::optional<QString>(entry.value().toString()));
        else if (key == QLatin1String("IsTemplate"))
            (void)view.setIsTemplate(entry.value().toBool());
        else
            (void)view.setIsArchived(entry.value().toBool());
    }
    // Added last, when its properties have been set.
    app.workspaceStore().add(view.workspace());
    return ScriptingCreatedObject {ScriptingCreatedObject::Kind::workspace, view.id()};
}

} // namespace

namespace ScriptingResourceTypes {

std::optional<ScriptingResourceType> fromCode(const QString &code)
{
    for (const TypeEntry &entry : typeTable) {
        if (code == QLatin1String(entry.code))
            return entry.type;
    }
    return std::nullopt;
}

// The match is exact, and the spellings are not uniform: "terminal-directory" has a hyphen and
// "website_address" an underscore, so "terminal_directory" gives nullopt.
std::optional<ScriptingResourceType> fromIdentifier(const QString &identifier)
{
    for (const TypeEntry &entry : typeTable) {
        if (identifier == QLatin1String(entry.identifier))
            return entry.type;
    }
    return std::nullopt;
}

QString code(ScriptingResourceType type)
{
    return QLatin1String(entryOf(type).code);
}

QString identifier(ScriptingResourceType type)
{
    return QLatin1String(entryOf(type).identifier);
}

} // namespace ScriptingResourceTypes

Result<ScriptingCreatedObject> createScriptingObject(
    App &app, const QString &workspaceIdentifier, const QString &kind, const QVariantMap &properties)
{
    const bool isWorkspace = kind == QLatin1String("workspace");
    if (!isWorkspace && kind != QLatin1String("resource"))
        return failure(invalid(QStringLiteral("\"%1\" is not a kind of object (resource or workspace)").arg(kind)));
    // A workspace is made at the application, so it needs none to be made in.
    const WorkspacePointer workspace = app.workspaceStore().workspace(workspaceIdentifier);
    // An empty identifier passes for a new workspace only. One that is given must name an existing
    // workspace, whichever kind is asked for.
    if (!workspace && !(isWorkspace && workspaceIdentifier.isEmpty())) {
        return failure(Scripting::error(
            ScriptingError::notFound, QStringLiteral("No workspace has the identifier \"%1\"").arg(workspaceIdentifier)));
    }
    if (isWorkspace)
        return createWorkspace(app, properties);
    return createResource(app, workspace, properties);
}

// The properties as a D-Bus call carries them (a{sv}), whichever form the message took.
QVariantMap scriptingCreationProperties(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<QVariantMap>())
        return argument.toMap();
    // The map may still be packed in its D-Bus form, which has to be read out before its entries
    // can be looked up.
    if (argument.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
    // An argument of another type counts as no properties, which createResource refuses with its
    // own message.
    return {};
}
