#pragma once

#include "platform/Error.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class App;

// The scripting type of a resource: a four-character code per resource kind, which scripts
// send as the 32-bit number whose bytes, most significant first, are the four characters.
enum class ScriptingResourceType {
    file,
    folder,
    application,
    websiteAddress,
    email,
    terminalDirectory,
    customURL,
    actionResource,
    separator,
    shortcut,
};

namespace ScriptingResourceTypes {
// The case whose code is exactly the text ("wrfi"), none for any other text.
std::optional<ScriptingResourceType> fromCode(const QString &code);
// The case whose kind identifier is exactly the text ("file", "separator"), none otherwise.
std::optional<ScriptingResourceType> fromIdentifier(const QString &identifier);
QString code(ScriptingResourceType type);
QString identifier(ScriptingResourceType type);
} // namespace ScriptingResourceTypes

// A new object made inside a workspace on a script's request: a resource, a separator or a
// resource named by an identifier (a shortcut), appended to the workspace; or a workspace,
// appended to the store.
struct ScriptingCreatedObject
{
    enum class Kind { workspace, resource };
    Kind kind = Kind::resource;
    QString identifier;
};

// Carries out one creation request. `kind` is "resource" or "workspace".
//
// A resource takes "Type" (its code as a number, or the kind identifier as text), "Name" (a
// text) and then "Url" (a text, percent-encoded where a URL needs it and parsed as it stands)
// or, when "Url" is no text, "Identifier" (a text); a separator takes only its name. The new
// resource starts enabled, not hidden, without delay and with the launch mode the setting
// "resourcesAreAutomaticallyByDefault" gives; no other entry is applied to it. A resource whose
// file the program cannot read brings up the grant-access window.
//
// A workspace takes the properties of Workspace1 (Name, Note, IconName, IsTemplate,
// IsArchived); the workspace named by the request may be empty then.
//
// A request that cannot be carried out makes nothing and changes nothing: notFound for a
// workspace that is not there, invalidValue for a missing or malformed entry, an unknown type
// or kind, or a URL that does not parse; failed (and one line in the log, "error: " and the
// reason) when no resource of the type can be made from what was given.
//
// Main thread only.
Result<ScriptingCreatedObject> createScriptingObject(
    App &app, const QString &workspaceIdentifier, const QString &kind, const QVariantMap &properties);

// The properties argument of a D-Bus call (a{sv}), whichever form QtDBus handed it in.
QVariantMap scriptingCreationProperties(const QVariant &argument);
