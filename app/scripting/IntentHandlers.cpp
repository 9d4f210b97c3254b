/*
 * Answers intent requests that arrive as a name and a map of variants, in three ways: checking one
 * parameter, offering choices for it, or carrying the intent out. A static table names the intents
 * and the type of each parameter. Every request is first matched to that table and its values are
 * brought to one form per type; a mismatch is answered with an error before a handler runs. The
 * handlers then work on those values and reach the workspaces only through the data sources.
 * Replies go through a callback, since listing shortcuts, starting a workspace and launching a
 * resource may answer after the call has returned.
 */
#include "app/scripting/IntentHandlers.h"

#include "app/core/App.h"
#include "app/model/Application.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/scripting/IntentDataSources.h"
#include "app/scripting/ScriptingError.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMetaType>
#include <QUrl>


namespace Intents {

namespace {

// The context must be the one given to QT_TRANSLATE_NOOP in casesOf(), or the marked case names
// are not found. The comment tells apart equal texts with different meanings.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Intents", text, comment);
}

// The outcome words a resolution carries. They are part of the answer the caller reads, so
// changing one changes the protocol.
const QString success = QStringLiteral("success");
const QString needsValue = QStringLiteral("needsValue");
const QString unsupported = QStringLiteral("unsupported");
const QString notRequired = QStringLiteral("notRequired");

// Keys shared by the objects sent out and those read back, so that an option can be returned as a
// parameter's value.
const QString identifierKey = QStringLiteral("identifier");
const QString displayStringKey = QStringLiteral("displayString");

// Decides which forms readValue() accepts. File and URL values travel as texts and are interpreted
// only when Values::filePath() or Values::url() is asked for them.
enum class Type { text, boolean, number, workspace, workspaces, resource, app, file, url, resourceType, nameType, launchMode };

struct Parameter
{
    const char *name;
    Type type;
};

struct IntentDefinition
{
    const char *name;
    std::vector<Parameter> parameters;
};

// The single list of what can be asked, and in which order names are reported. The handlers
// compare these same strings, so a renamed entry needs its comparisons renamed too. A new intent
// needs a branch in Private::handle(), whose last line treats whatever is left as AddResource.
const std::vector<IntentDefinition> &definitions()
{
    static const std::vector<IntentDefinition> all {
        {"AddWorkspace", {{"name", Type::text}}},
        {"GetWorkspace", {{"id", Type::text}}},
        {"StartWorkspace", {{"workspace", Type::workspace}, {"finishCurrentWorkspace", Type::boolean}}},
        {"FinishWorkspace", {}},
        {"FindWorkspaces", {{"name", Type::text}}},
        {"FindResources", {{"workspaces", Type::workspaces}, {"name", Type::text}}},
        {"LaunchResource", {{"resource", Type::resource}}},
        {"AddResource",
            {{"workspace", Type::workspace}, {"nameType", Type::nameType}, {"name", Type::text},
                {"type", Type::resourceType}, {"file", Type::file}, {"folder", Type::file}, {"website", Type::url},
                {"application", Type::file}, {"terminalFolder", Type::file}, {"url", Type::url},
                {"shortcut", Type::text}, {"action", Type::app}, {"fileApplication", Type::app},
                {"folderApplication", Type::app}, {"websiteApplication", Type::app}, {"launchMode", Type::launchMode},
                {"hideAfterLaunch", Type::boolean}, {"launchDelay", Type::number}, {"isEnabled", Type::boolean}}},
    };
    return all;
}

// The comparison is case-sensitive. The pointer returned leads into the static table, so it stays
// valid after the request is answered.
const IntentDefinition *definition(const QString &intent)
{
    for (const IntentDefinition &candidate : definitions()) {
        if (intent == QLatin1String(candidate.name))
            return &candidate;
    }
    return nullptr;
}

// Null means the intent does not know the parameter, which readRequest() turns into an error.
const Parameter *parameterOf(const IntentDefinition &intent, const QString &name)
{
    for (const Parameter &candidate : intent.parameters) {
        if (name == QLatin1String(candidate.name))
            return &candidate;
    }
    return nullptr;
}

Error invalid(const QString &message)
{
    return Scripting::error(ScriptingError::invalidValue, message);
}

// The value as sent: variants unwrapped.
QVariant plain(const QVariant &value)
{
    // Repeats until no wrapper is left, so a variant inside a variant is read like the bare value.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    return value;
}

std::optional<QVariantMap> mapValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    // A map not yet unpacked arrives as a D-Bus argument. Its signature is tested before the cast,
    // so that another shape is reported as no map instead of being read as one.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}"))
            return qdbus_cast<QVariantMap>(argument);
    }
    return std::nullopt;
}

std::optional<qint64> integerValue(const QVariant &value)
{
    // The integer types D-Bus can deliver. Booleans, doubles and texts are left out on purpose of
    // the type check: a text "5" is not taken for the number 5.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// The blanks the intents trim: space separators and the tab, never line breaks.
bool isBlank(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString &text)
{
    // For a tab, a space, "Home", a space and a line break, first stops at 2 and last stays at 8,
    // because the line break is no blank; the trailing space before it is kept too. A text of
    // blanks alone ends with first equal to last and gives an empty one.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// One case under its three forms: the number sent, the name that may be sent in its place, and the
// text shown, which is kept untranslated until tr() is called on it.
struct EnumCase
{
    int rawValue;
    const char *identifier;
    const char *displayText;
};

// The raw values are cast to the public enumerations further down, so they must agree with those.
// They are not consecutive: resource types have no 4, and a request with 4 is told that there is
// no such case. 0 is a real case, and also what an absent parameter reads as.
const std::vector<EnumCase> &casesOf(Type type)
{
    static const std::vector<EnumCase> resourceTypes {{0, "unknown", QT_TRANSLATE_NOOP("Intents", "Unknown")},
        {1, "file", QT_TRANSLATE_NOOP("Intents", "File")}, {2, "folder", QT_TRANSLATE_NOOP("Intents", "Folder")},
        {3, "website", QT_TRANSLATE_NOOP("Intents", "Website")},
        {5, "application", QT_TRANSLATE_NOOP("Intents", "Application")},
        {6, "terminalFolder", QT_TRANSLATE_NOOP("Intents", "Terminal Folder")},
        {7, "url", QT_TRANSLATE_NOOP("Intents", "URL")}, {8, "action", QT_TRANSLATE_NOOP("Intents", "Plug-in Action")},
        {9, "shortcut", QT_TRANSLATE_NOOP("Intents", "Shortcut")}};
    static const std::vector<EnumCase> nameTypes {{0, "unknown", QT_TRANSLATE_NOOP("Intents", "Unknown")},
        {1, "fromResource", QT_TRANSLATE_NOOP("Intents", "From Resource")},
        {2, "custom", QT_TRANSLATE_NOOP("Intents", "Custom")}};
    static const std::vector<EnumCase> launchModes {{0, "unknown", QT_TRANSLATE_NOOP("Intents", "Unknown")},
        {1, "onStart", QT_TRANSLATE_NOOP("Intents", "On Start")},
        {2, "onFinish", QT_TRANSLATE_NOOP("Intents", "On Finish")},
        {3, "manually", QT_TRANSLATE_NOOP("Intents", "Manually")}};
    // Static because a reference is returned; a local list would be gone by the time the caller
    // reads it.
    static const std::vector<EnumCase> none;
    switch (type) {
    case Type::resourceType:
        return resourceTypes;
    case Type::nameType:
        return nameTypes;
    case Type::launchMode:
        return launchModes;
    default:
        return none;
    }
}

// For resource type 5 this gives the identifier "application", its translated name and the value
// 5. readValue() accepts the same object back. A number without a case gives the value alone.
QVariantMap enumerationObject(Type type, int rawValue)
{
    for (const EnumCase &entry : casesOf(type)) {
        if (entry.rawValue == rawValue)
            return {{identifierKey, QLatin1String(entry.identifier)}, {displayStringKey, tr(entry.displayText)},
                {QStringLiteral("value"), uint(rawValue)}};
    }
    return {{QStringLiteral("value"), uint(rawValue)}};
}

// One parameter's value, read from the request: absent, or a value of the parameter's type.
// An enumeration keeps its raw value even when it names no case (the handlers decide).
struct Value
{
    // An invalid variant stands for absent, so an empty text or a false Boolean still counts as
    // given.
    QVariant raw;
    bool isPresent() const { return raw.isValid(); }
};

// Brings the accepted forms of a parameter to one form per type, so the handlers need not know how
// it was sent. Absence is no error here; whether a value is required is decided by the resolution
// or the handler.
Result<Value> readValue(const Parameter &parameter, const QVariantMap &parameters)
{
    const QString name = QLatin1String(parameter.name);
    if (!parameters.contains(name))
        return Value {};
    const QVariant value = plain(parameters.value(name));
    auto wrong = [&name](const char *what) {
        return failure(invalid(tr("The parameter %1 takes %2").arg(name, QLatin1String(what))));
    };
    switch (parameter.type) {
    case Type::text:
    case Type::file:
    case Type::url:
        // Only the type is tested. An empty path or a malformed URL passes here and becomes no
        // value in the accessors.
        if (value.metaType() != QMetaType::fromType<QString>())
            return wrong("a text");
        return Value {value};
    case Type::boolean:
        // Strict: an integer 1 is not taken for true.
        if (value.metaType() != QMetaType::fromType<bool>())
            return wrong("a Boolean");
        return Value {value};
    case Type::number:
        // Whole numbers are accepted and widened, so 5 is stored as 5.0 and the reader has one
        // type to deal with.
        if (value.metaType() == QMetaType::fromType<double>())
            return Value {value};
        if (const auto integer = integerValue(value))
            return Value {double(*integer)};
        return wrong("a number of seconds");
    case Type::workspace:
    case Type::resource:
    case Type::app: {
        if (value.metaType() == QMetaType::fromType<QString>()) {
            // A plain text names the object: an identifier, or an application's path.
            if (parameter.type == Type::app) {
                const QString path = value.toString();
                return Value {QVariantMap {{identifierKey, QUrl::fromLocalFile(path).toString()},
                    {displayStringKey, QFileInfo(path).completeBaseName()}, {QStringLiteral("path"), path}}};
            }
            return Value {QVariantMap {{identifierKey, value.toString()}}};
        }
        // Taken as sent, without a look at its keys; identifierOf() finds out later whether there
        // is a usable identifier.
        if (const auto map = mapValue(value))
            return Value {*map};
        return wrong("an object (a{sv}) or its identifier");
    }
    case Type::workspaces: {
        // Whatever form the list arrives in, it ends as a list of maps in the order sent. One
        // element that cannot be read refuses the whole list, so no workspace is dropped silently.
        QVariantList objects;
        if (value.metaType() == QMetaType::fromType<QStringList>()) {
            for (const QString &identifier : value.toStringList())
                objects.append(QVariantMap {{identifierKey, identifier}});
            return Value {objects};
        }
        if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            if (argument.currentSignature() == QLatin1String("aa{sv}")) {
                for (const QVariantMap &map : qdbus_cast<QList<QVariantMap>>(argument))
                    objects.append(map);
                return Value {objects};
            }
            if (argument.currentSignature() == QLatin1String("av")) {
                // The elements of this form may be mixed, each one an identifier or an object, so
                // each is unwrapped and tested by itself.
                for (const QVariant &element : qdbus_cast<QVariantList>(argument)) {
                    const QVariant inner = plain(element);
                    if (inner.metaType() == QMetaType::fromType<QString>())
                        objects.append(QVariantMap {{identifierKey, inner.toString()}});
                    else if (const auto map = mapValue(inner))
                        objects.append(*map);
                    else
                        return wrong("a list of workspaces (aa{sv} or as)");
                }
                return Value {objects};
            }
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            for (const QVariant &element : value.toList()) {
                if (const auto map = mapValue(plain(element)))
                    objects.append(*map);
                else
                    return wrong("a list of workspaces (aa{sv} or as)");
            }
            return Value {objects};
        }
        return wrong("a list of workspaces (aa{sv} or as)");
    }
    case Type::resourceType:
    case Type::nameType:
    case Type::launchMode: {
        // Clamped before it is narrowed to int. Without this, 4294967297 would wrap to 1 and pass
        // for a real case; now it becomes 1000, which is none. Anything below -1 becomes -1, also
        // no case.
        if (const auto integer = integerValue(value))
            return Value {int(std::clamp<qint64>(*integer, -1, 1000))};
        QVariant named = value;
        // In an object the number decides and the name is only the fallback: value 5 with the
        // identifier "file" is read as 5.
        if (const auto map = mapValue(value)) {
            if (const auto integer = integerValue(plain(map->value(QStringLiteral("value")))))
                return Value {int(std::clamp<qint64>(*integer, -1, 1000))};
            named = plain(map->value(identifierKey));
        }
        // A name must match a case exactly. Unlike an unknown number, which is kept for the
        // handlers, an unknown name is an error at once.
        if (named.metaType() == QMetaType::fromType<QString>()) {
            for (const EnumCase &entry : casesOf(parameter.type)) {
                if (named.toString() == QLatin1String(entry.identifier))
                    return Value {entry.rawValue};
            }
        }
        return wrong("one of its cases (a raw value or a case name)");
    }
    }
    // Each case above returns; the line gives the function a result for a type outside the list.
    return wrong("a value");
}

// The parameters of one request, each read once and checked against its type.
class Values
{
public:
    // Goes by the intent's table, so the first wrong value in table order is the one reported, and
    // entries of the map that the table does not know are not looked at.
    static Result<Values> read(const IntentDefinition &intent, const QVariantMap &parameters)
    {
        Values values;
        for (const Parameter &parameter : intent.parameters) {
            const Result<Value> value = readValue(parameter, parameters);
            if (!value)
                return failure(value.error());
            values.m_values.insert(QLatin1String(parameter.name), value->raw);
        }
        return values;
    }

    // A parameter that was absent is stored as an invalid variant, and a name not in the map gives
    // one too, so both read as not given.
    bool has(const char *name) const { return m_values.value(QLatin1String(name)).isValid(); }
    QVariant raw(const char *name) const { return m_values.value(QLatin1String(name)); }
    std::optional<QString> text(const char *name) const
    {
        // A text that was given but is empty comes back as an empty text, not as no value; callers
        // that need content test for it.
        return has(name) ? std::optional<QString>(raw(name).toString()) : std::nullopt;
    }
    std::optional<bool> boolean(const char *name) const
    {
        return has(name) ? std::optional<bool>(raw(name).toBool()) : std::nullopt;
    }
    std::optional<double> number(const char *name) const
    {
        return has(name) ? std::optional<double>(raw(name).toDouble()) : std::nullopt;
    }
    // Meant for parameters read as maps. The keys inside may be missing or of another type.
    std::optional<QVariantMap> object(const char *name) const
    {
        return has(name) ? std::optional<QVariantMap>(raw(name).toMap()) : std::nullopt;
    }
    // The raw value, 0 when absent.
    int enumeration(const char *name) const { return has(name) ? raw(name).toInt() : 0; }
    // The file's path as given, resolved to an absolute one.
    std::optional<QString> filePath(const char *name) const
    {
        const std::optional<QString> path = text(name);
        if (!path || path->isEmpty())
            return std::nullopt;
        // A file URL is taken as its path.
        const QUrl url(*path);
        const QString local = url.isLocalFile() ? url.toLocalFile() : *path;
        return QFileInfo(local).absoluteFilePath();
    }
    std::optional<QUrl> url(const char *name) const
    {
        const std::optional<QString> text = this->text(name);
        if (!text)
            return std::nullopt;
        // Strict mode refuses a malformed address instead of repairing it. No scheme or host is
        // demanded, so callers must expect an empty host.
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty())
            return std::nullopt;
        return url;
    }

private:
    QVariantMap m_values;
};

// No identifier when the key is missing or holds something other than a text; an empty text is
// still returned as one.
std::optional<QString> identifierOf(const QVariantMap &object)
{
    const QVariant identifier = plain(object.value(identifierKey));
    if (identifier.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return identifier.toString();
}

// The name stands twice: once as the text to show and once as a property of the workspace.
QVariantMap workspaceObject(const SimpleWorkspace &workspace)
{
    return {{identifierKey, workspace.id()}, {displayStringKey, workspace.name()},
        {QStringLiteral("name"), workspace.name()}, {QStringLiteral("note"), workspace.note()}};
}

// A plug-in resource's configuration is left out: it is for its plug-in alone, which reads it
// through the scripting commands that check the caller.
QVariantMap resourceObject(const SimpleResource &resource)
{
    QVariantMap object {{identifierKey, resource.id()}, {displayStringKey, resource.name()},
        {QStringLiteral("name"), resource.name()}};
    // A separator has no action and is described by its identifier and name alone. Missing details
    // are left out as keys, not sent as empty texts.
    if (resource.action()) {
        if (const std::optional<QString> path = resource.applicationPath())
            object.insert(QStringLiteral("applicationPath"), *path);
        if (const std::optional<QUrl> url = resource.url())
            object.insert(QStringLiteral("url"), url->toString(QUrl::FullyEncoded));
    }
    return object;
}

QVariantMap appObject(const Application &application)
{
    return {{identifierKey, QUrl::fromLocalFile(application.path()).toString()},
        {displayStringKey, application.name()}, {QStringLiteral("path"), application.path()}};
}

// The system's default application: no identifier, no path.
QVariantMap defaultAppObject()
{
    // As there is no path key, handleAddResource() reads this choice as no chosen application.
    return {{displayStringKey, tr("Default", "Default app label")}};
}

Resolution resolved(const QVariant &value)
{
    // Carries the value to go on with, which may be normalised: a file comes back as an absolute
    // path.
    return {success, {{QStringLiteral("value"), value}}};
}

Resolution needed()
{
    // Asks for a value. Used both when none was given and when the one given cannot be found.
    return {needsValue, {}};
}

// Refuses the value with a reason: an identifier for programs and a translated text for people.
Resolution unsupportedFor(const QString &reasonIdentifier, const QString &text)
{
    return {unsupported, {{QStringLiteral("reason"), unsupportedReason},
                             {QStringLiteral("reasonIdentifier"), reasonIdentifier},
                             {QStringLiteral("reasonText"), text}}};
}

// A value that names no case of its enumeration.
Resolution noSuchCase(const QString &parameter)
{
    // Uses reason 0 instead of the general unsupported reason, so the two refusals can be told
    // apart by number.
    return {unsupported, {{QStringLiteral("reason"), uint(0)}, {QStringLiteral("reasonIdentifier"), QStringLiteral("noSuchCase")},
                             {QStringLiteral("reasonText"), tr("%1 has no such case").arg(parameter)}}};
}

// Types that are no enumerations have an empty case list, so the answer for them is false.
bool isCase(Type type, int rawValue)
{
    for (const EnumCase &entry : casesOf(type)) {
        if (entry.rawValue == rawValue)
            return true;
    }
    return false;
}

// Blanks alone and an absent name both become an empty query. The find intents take that as no
// filter, while GetWorkspace takes it as no match.
QString lowerQuery(const std::optional<QString> &name)
{
    return trimmedBlanks(name.value_or(QString())).toLower();
}

} // namespace

// Tested before the cast, because casting any number would give an enumeration value that the
// switches below do not expect. 0 is a case, so it comes back as unknown and not as none.
std::optional<ResourceType> resourceTypeFromRawValue(int rawValue)
{
    return isCase(Type::resourceType, rawValue) ? std::optional<ResourceType>(ResourceType(rawValue)) : std::nullopt;
}

std::optional<ResourceLaunchMode> resourceLaunchModeFromRawValue(int rawValue)
{
    return isCase(Type::launchMode, rawValue) ? std::optional<ResourceLaunchMode>(ResourceLaunchMode(rawValue))
                                              : std::nullopt;
}

std::optional<ResourceNameType> resourceNameTypeFromRawValue(int rawValue)
{
    return isCase(Type::nameType, rawValue) ? std::optional<ResourceNameType>(ResourceNameType(rawValue))
                                            : std::nullopt;
}

// These identifiers differ from the case names used in requests: "website" becomes
// "website_address" and "terminalFolder" becomes "terminal-directory", with a hyphen where others
// have an underscore. They are passed to SimpleResource::build() as the kind, so their spelling
// must be kept.
std::optional<QString> resourceKindIdentifier(ResourceType type)
{
    switch (type) {
    case ResourceType::unknown:
        return std::nullopt;
    case ResourceType::file:
        return QStringLiteral("file");
    case ResourceType::folder:
        return QStringLiteral("folder");
    case ResourceType::website:
        return QStringLiteral("website_address");
    case ResourceType::application:
        return QStringLiteral("application");
    case ResourceType::terminalFolder:
        return QStringLiteral("terminal-directory");
    case ResourceType::url:
        return QStringLiteral("custom_url");
    case ResourceType::action:
        return QStringLiteral("action_resource");
    case ResourceType::shortcut:
        return QStringLiteral("shortcut");
    }
    return std::nullopt;
}

// Does the work behind the public calls, on requests already read. The early returns keep each
// path to a single reply. Closures that may run later capture the reply and copied values, never
// this object or the request.
class Handlers::Private
{
public:
    explicit Private(IntentDataSources &sources)
        : sources(&sources)
    { }

    // An optional name is settled by an empty text, a required one must contain more than blanks.
    // The name is returned as typed: trimming serves the test alone.
    void resolveName(const Values &values, bool optional, const Reply<Resolution> &reply) const
    {
        const std::optional<QString> name = values.text("name");
        if (optional) {
            reply(resolved(name.value_or(QString())));
            return;
        }
        if (!name || trimmedBlanks(*name).isEmpty()) {
            reply(needed());
            return;
        }
        reply(resolved(*name));
    }

    void resolveWorkspace(const Values &values, const Reply<Resolution> &reply) const
    {
        const std::optional<QVariantMap> workspace = values.object("workspace");
        if (!workspace) {
            reply(needed());
            return;
        }
        // The object is given back as it was sent, not rebuilt from the store. Templates and
        // archived workspaces can pass here, although only active ones can be started.
        const std::optional<QString> identifier = identifierOf(*workspace);
        reply(identifier && sources->containsWorkspace(*identifier) ? resolved(*workspace) : needed());
    }

    // An existing file or folder; for an application, one whose name says it is one first.
    Resolution resolveFile(const Values &values, const char *name, bool application) const
    {
        const std::optional<QString> path = values.filePath(name);
        if (!path)
            return needed();
        // The name is tested before existence, so a missing file whose name is no application's is
        // refused as not an application, while a missing application merely asks for another
        // value.
        if (application && !ApplicationActionType::isApplicationPath(*path))
            return unsupportedFor(QStringLiteral("notApplicationBundle"), tr("This is not an application"));
        if (!QFileInfo::exists(*path))
            return needed();
        return resolved(*path);
    }

    void resolveAddResource(
        const QString &parameter, const Values &values, const Reply<Resolution> &reply) const
    {
        // Keeps the characters alive that key points to; as a temporary it would leave the pointer
        // dangling.
        const QByteArray name = parameter.toLatin1();
        const char *key = name.constData();
        if (parameter == QLatin1String("workspace"))
            return resolveWorkspace(values, reply);
        if (parameter == QLatin1String("nameType") || parameter == QLatin1String("type")
            || parameter == QLatin1String("launchMode")) {
            // The three parameters share one path, and the type picks the case list to test
            // against.
            const Type type = parameter == QLatin1String("nameType") ? Type::nameType
                : parameter == QLatin1String("type")                 ? Type::resourceType
                                                                     : Type::launchMode;
            // An absent parameter reads as 0 and so resolves to the case "unknown". For the type
            // and the name type, handleAddResource() refuses that case later.
            const int raw = values.enumeration(key);
            return reply(isCase(type, raw) ? resolved(enumerationObject(type, raw)) : noSuchCase(parameter));
        }
        if (parameter == QLatin1String("name"))
            return resolveName(values, false, reply);
        if (parameter == QLatin1String("file") || parameter == QLatin1String("folder")
            || parameter == QLatin1String("terminalFolder"))
            return reply(resolveFile(values, key, false));
        if (parameter == QLatin1String("application"))
            return reply(resolveFile(values, key, true));
        if (parameter == QLatin1String("website") || parameter == QLatin1String("url")) {
            const std::optional<QUrl> url = values.url(key);
            // The value returned is the encoded form of the parsed address, which may differ from
            // the text that was sent.
            return reply(url ? resolved(url->toString(QUrl::FullyEncoded)) : needed());
        }
        // A plug-in action has no default to fall back on, so an absent one asks for a value,
        // unlike the applications below.
        if (parameter == QLatin1String("action")) {
            const std::optional<QVariantMap> app = values.object("action");
            return reply(app ? resolved(*app) : needed());
        }
        if (parameter == QLatin1String("shortcut")) {
            // The name must equal a listed one exactly, including case. The closure owns a copy of
            // it, as the request is gone when the list arrives.
            const std::optional<QString> shortcut = values.text("shortcut");
            if (!shortcut)
                return reply(needed());
            // The tool runs away from the main thread; the answer comes when it has listed.
            sources->shortcutNames([reply, shortcut = *shortcut](const QStringList &names) {
                reply(names.contains(shortcut)
                        ? resolved(shortcut)
                        : unsupportedFor(QStringLiteral("shortcutNotFound"), tr("No shortcut has this name")));
            });
            return;
        }
        // The capital A matters: this takes fileApplication, folderApplication and
        // websiteApplication, while the parameter "application" is a file and was dealt with
        // above. An absent choice resolves to the default application.
        if (parameter.endsWith(QLatin1String("Application"))) {
            const std::optional<QVariantMap> app = values.object(key);
            return reply(resolved(app.value_or(defaultAppObject())));
        }
        // The fallbacks from here on equal those in handleAddResource(): not hidden, enabled, no
        // delay. Keep both places the same, or the value shown differs from the value used.
        if (parameter == QLatin1String("hideAfterLaunch"))
            return reply(resolved(values.boolean(key).value_or(false)));
        if (parameter == QLatin1String("isEnabled"))
            return reply(resolved(values.boolean(key).value_or(true)));
        if (parameter == QLatin1String("launchDelay"))
            return reply(resolved(values.number(key).value_or(0.0)));
        // Reached by a parameter without a branch above; one added to the table alone would end
        // here.
        reply(Resolution {notRequired, {}});
    }

    // The intent decides first and the parameter second, because equal names follow different
    // rules: "name" is required for AddWorkspace and optional for the two find intents.
    void resolve(const IntentDefinition &intent, const QString &parameter, const Values &values,
        const Reply<Resolution> &reply) const
    {
        const QString name = QLatin1String(intent.name);
        if (name == QLatin1String("AddWorkspace"))
            return resolveName(values, false, reply);
        if (name == QLatin1String("FindWorkspaces"))
            return resolveName(values, true, reply);
        if (name == QLatin1String("StartWorkspace")) {
            if (parameter == QLatin1String("workspace"))
                return resolveWorkspace(values, reply);
            // The table gives this intent one other parameter, so no further name test is needed.
            // Absent means the current workspace is not finished first.
            return reply(resolved(values.boolean("finishCurrentWorkspace").value_or(false)));
        }
        if (name == QLatin1String("FindResources")) {
            if (parameter == QLatin1String("name"))
                return resolveName(values, true, reply);
            // One resolution per workspace given, in order; the list succeeds when each does.
            QList<QVariantMap> results;
            // With one known and one unknown workspace the results are success and needsValue, and
            // the list as a whole is needsValue. An empty list leaves this true and succeeds
            // without results.
            bool all = true;
            for (const QVariant &element : values.raw("workspaces").toList()) {
                const QVariantMap workspace = element.toMap();
                const std::optional<QString> identifier = identifierOf(workspace);
                const bool known = identifier && sources->containsWorkspace(*identifier);
                all = all && known;
                results.append(known ? QVariantMap {{QStringLiteral("outcome"), success},
                                           {QStringLiteral("value"), workspace}}
                                     : QVariantMap {{QStringLiteral("outcome"), needsValue}});
            }
            return reply(Resolution {all ? success : needsValue,
                {{QStringLiteral("results"), QVariant::fromValue(results)}}});
        }
        if (name == QLatin1String("LaunchResource")) {
            const std::optional<QVariantMap> resource = values.object("resource");
            if (!resource)
                return reply(needed());
            const std::optional<QString> identifier = identifierOf(*resource);
            // Looks through elements of templates and archived workspaces too, and finds
            // separators. What may really run is settled in handleLaunchResource().
            return reply(identifier && sources->containsResource(*identifier) ? resolved(*resource) : needed());
        }
        if (name == QLatin1String("AddResource"))
            return resolveAddResource(parameter, values, reply);
        // GetWorkspace's identifier is taken as it is given.
        reply(Resolution {notRequired, {}});
    }

    // Without a URL there is nothing to choose an application for, so not even the default is
    // offered. Otherwise the default comes first, ahead of those that open the URL.
    void applicationOptions(const std::optional<QUrl> &url, const Reply<QList<QVariantMap>> &reply) const
    {
        if (!url)
            return reply(QList<QVariantMap> {});
        QList<QVariantMap> options {defaultAppObject()};
        for (const Application &application : sources->applications(*url))
            options.append(appObject(application));
        reply(options);
    }

    // Builds the choices for one parameter, some of which depend on another value in the same
    // request. A parameter without choices is answered with an empty list, not with an error.
    void provideOptions(const IntentDefinition &intent, const QString &parameter, const Values &values,
        const Reply<QList<QVariantMap>> &reply) const
    {
        const QString name = QLatin1String(intent.name);
        QList<QVariantMap> options;
        if (name == QLatin1String("StartWorkspace") && parameter == QLatin1String("workspace")) {
            for (const SimpleWorkspace &workspace : sources->activeWorkspaces())
                options.append(workspaceObject(workspace));
        } else if ((name == QLatin1String("FindResources") && parameter == QLatin1String("workspaces"))
            || (name == QLatin1String("AddResource") && parameter == QLatin1String("workspace"))) {
            // Searching and adding work on templates and archived workspaces as well, hence the
            // wider list than for a start.
            for (const SimpleWorkspace &workspace : sources->allWorkspaces())
                options.append(workspaceObject(workspace));
        } else if (name == QLatin1String("LaunchResource") && parameter == QLatin1String("resource")) {
            for (const SimpleWorkspace &workspace : sources->activeWorkspaces()) {
                for (const SimpleResource &resource : workspace.resources()) {
                    // Disabled resources are not offered. A separator has no action to ask and
                    // stays in the list.
                    const ActionPointer action = resource.action();
                    if (!action || action->isEnabled())
                        options.append(resourceObject(resource));
                }
            }
        } else if (name == QLatin1String("AddResource")) {
            if (parameter == QLatin1String("action")) {
                for (const Application &application : sources->pluginApplications())
                    options.append(appObject(application));
            } else if (parameter == QLatin1String("shortcut")) {
                // A shortcut is known by its name alone, so the name is both identifier and shown
                // text. The reply is given from this closure, and the return below keeps the empty
                // list from being sent as well.
                sources->shortcutNames([reply](const QStringList &names) {
                    QList<QVariantMap> list;
                    for (const QString &shortcut : names)
                        list.append({{identifierKey, shortcut}, {displayStringKey, shortcut}});
                    reply(list);
                });
                return;
            } else if (parameter == QLatin1String("fileApplication") || parameter == QLatin1String("folderApplication")) {
                // The choice depends on the file or folder given in the same request, so the
                // caller must send that along to get any applications.
                const std::optional<QString> path
                    = values.filePath(parameter == QLatin1String("fileApplication") ? "file" : "folder");
                return applicationOptions(path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt, reply);
            } else if (parameter == QLatin1String("websiteApplication")) {
                return applicationOptions(values.url("website"), reply);
            }
        }
        reply(options);
    }

    // The name is stored with the blanks it was sent with; trimming only decides whether there is
    // one.
    void handleAddWorkspace(const Values &values, const Reply<Response> &reply) const
    {
        const std::optional<QString> name = values.text("name");
        // Resolution asks for a name; a request without one adds nothing.
        if (!name || trimmedBlanks(*name).isEmpty())
            return reply(Response {ResponseCode::failure, {}});
        const SimpleWorkspace added = sources->addWorkspace(*name);
        reply(Response {ResponseCode::success, {{QStringLiteral("workspace"), workspaceObject(added)}}});
    }

    void handleGetWorkspace(const Values &values, const Reply<Response> &reply) const
    {
        // The comparison ignores case and outer blanks, which is looser than the exact match used
        // when a workspace is resolved.
        const QString query = lowerQuery(values.text("id"));
        Response response {ResponseCode::success, {}};
        if (!query.isEmpty()) {
            for (const SimpleWorkspace &workspace : sources->allWorkspaces()) {
                if (workspace.id().toLower() == query) {
                    response.properties.insert(QStringLiteral("workspace"), workspaceObject(workspace));
                    break;
                }
            }
        }
        // Finding nothing is still a success, just without the workspace property.
        reply(response);
    }

    void handleStartWorkspace(const Values &values, const Reply<Response> &reply) const
    {
        const std::optional<QVariantMap> workspace = values.object("workspace");
        const std::optional<QString> identifier = workspace ? identifierOf(*workspace) : std::nullopt;
        // An object without an identifier cannot be looked up and is answered at once, without
        // asking the data sources.
        if (!identifier)
            return reply(Response {ResponseCode::failureNotStarted, {}});
        // The answer may come only after the user has been asked a question, so the closure holds
        // its own copy of the workspace object and returns it as it was sent.
        sources->startIntentWorkspace(*identifier, values.boolean("finishCurrentWorkspace").value_or(false),
            [reply, workspace = *workspace](bool started) {
                reply(started ? Response {ResponseCode::success, {{QStringLiteral("workspace"), workspace}}}
                              : Response {ResponseCode::failureNotStarted, {}});
            });
    }

    void handleFindWorkspaces(const Values &values, const Reply<Response> &reply) const
    {
        const QString query = lowerQuery(values.text("name"));
        QList<QVariantMap> found;
        for (const SimpleWorkspace &workspace : sources->activeWorkspaces()) {
            // A part of the name is enough: the query " Work" becomes "work" and finds "Homework".
            // An empty query lists each active workspace.
            if (query.isEmpty() || (workspace.workspace() && workspace.name().toLower().contains(query)))
                found.append(workspaceObject(workspace));
        }
        reply(Response {ResponseCode::success, {{QStringLiteral("workspaces"), QVariant::fromValue(found)}}});
    }

    void handleFindResources(const Values &values, const Reply<Response> &reply) const
    {
        const QString query = lowerQuery(values.text("name"));
        QStringList identifiers;
        // Entries without an identifier are passed over. An absent or empty list of workspaces
        // means that resources are searched in allWorkspaces().
        for (const QVariant &element : values.raw("workspaces").toList()) {
            if (const std::optional<QString> identifier = identifierOf(element.toMap()))
                identifiers.append(*identifier);
        }
        QList<QVariantMap> found;
        for (const SimpleResource &resource : sources->resources(identifiers, true)) {
            if (query.isEmpty() || resource.name().toLower().contains(query))
                found.append(resourceObject(resource));
        }
        reply(Response {ResponseCode::success, {{QStringLiteral("resources"), QVariant::fromValue(found)}}});
    }

    void handleLaunchResource(const Values &values, const Reply<Response> &reply) const
    {
        const std::optional<QVariantMap> resource = values.object("resource");
        const std::optional<QString> identifier = resource ? identifierOf(*resource) : std::nullopt;
        // Prepared before the search, because the same answer serves a resource that ran and one
        // that is not run at all; it returns the resource object as sent.
        Response answer {ResponseCode::success, {}};
        if (resource)
            answer.properties.insert(QStringLiteral("resource"), *resource);
        // Only a resource of an active workspace runs; a separator, or a resource of a template
        // or an archived workspace, is answered without running.
        ActionPointer found;
        if (identifier) {
            for (const SimpleWorkspace &workspace : sources->activeWorkspaces()) {
                const WorkspacePointer model = workspace.workspace();
                for (const ActionPointer &action : model ? model->actions() : QList<ActionPointer>()) {
                    if (action->id() == *identifier) {
                        found = action;
                        break;
                    }
                }
                // The inner break leaves only one workspace's actions, so the outer loop needs its
                // own stop once the action is found.
                if (found)
                    break;
            }
        }
        if (!found)
            return reply(answer);
        // Answered once the run began or its alert was answered: a run that failed (its target
        // is gone) is a failure, not done.
        sources->launchResource(SimpleResource(found), [reply, answer](bool launched) {
            // A failed run still names the resource, so the caller can tell which one it was.
            reply(launched ? answer : Response {ResponseCode::failure, answer.properties});
        });
    }

    // The name the add-resource intent gives by its name type; none means failure.
    std::optional<QString> resourceName(const Values &values, ResourceType type) const
    {
        // An unknown name type gives no name and thereby a failure. A custom name is taken as
        // sent, and is none only when the parameter is absent; an automatic one is worked out
        // below.
        switch (resourceNameTypeFromRawValue(values.enumeration("nameType")).value_or(ResourceNameType::unknown)) {
        case ResourceNameType::unknown:
            return std::nullopt;
        case ResourceNameType::custom:
            return values.text("name");
        case ResourceNameType::fromResource:
            break;
        }
        std::optional<QString> automatic;
        switch (type) {
        case ResourceType::file:
        case ResourceType::folder:
        case ResourceType::application:
        case ResourceType::terminalFolder: {
            const char *key = type == ResourceType::file ? "file"
                : type == ResourceType::folder           ? "folder"
                : type == ResourceType::application      ? "application"
                                                         : "terminalFolder";
            // The last part of the path is used with its suffix: /srv/plans/list.txt gives
            // "list.txt".
            if (const std::optional<QString> path = values.filePath(key))
                automatic = QFileInfo(*path).fileName();
            break;
        }
        case ResourceType::website:
            // The host alone names a website, without scheme or path. An address without a host
            // takes the name of the website kind instead.
            if (const std::optional<QUrl> url = values.url("website"))
                automatic = url->host().isEmpty() ? WebsiteAddressActionType::actionTypeClass()->name() : url->host();
            break;
        case ResourceType::url:
            if (const std::optional<QUrl> url = values.url("url"))
                automatic = url->toString(QUrl::FullyEncoded);
            break;
        case ResourceType::action:
            // The shown name that came with the plug-in's object; for a plug-in given as a plain
            // path, readValue() has derived it from the file name.
            if (const std::optional<QVariantMap> app = values.object("action"))
                automatic = plain(app->value(displayStringKey)).toString();
            break;
        case ResourceType::shortcut:
            automatic = values.text("shortcut");
            break;
        case ResourceType::unknown:
            break;
        }
        // Only automatic names get this fallback, so a missing value does not fail here. Whether
        // the resource has a target is tested by the caller.
        if (!automatic || automatic->isEmpty())
            return tr("Unnamed", "Unnamed Resource");
        return automatic;
    }

    // What the resource opens, read from the one parameter that belongs to its type; the others
    // are ignored even when given. None for a shortcut, which is built from its name instead.
    std::optional<QUrl> resourceURL(const Values &values, ResourceType type) const
    {
        auto fileURL = [&values](const char *key) -> std::optional<QUrl> {
            const std::optional<QString> path = values.filePath(key);
            return path ? std::optional<QUrl>(QUrl::fromLocalFile(*path)) : std::nullopt;
        };
        switch (type) {
        case ResourceType::file:
            return fileURL("file");
        case ResourceType::folder:
            return fileURL("folder");
        case ResourceType::application:
            return fileURL("application");
        case ResourceType::terminalFolder:
            return fileURL("terminalFolder");
        case ResourceType::website:
            return values.url("website");
        case ResourceType::url:
            return values.url("url");
        case ResourceType::action: {
            const std::optional<QVariantMap> app = values.object("action");
            // The plug-in is located by its path, not by its identifier, so an object that holds
            // only an identifier gives no URL.
            const QString path = app ? plain(app->value(QStringLiteral("path"))).toString() : QString();
            return path.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(path));
        }
        case ResourceType::shortcut:
        case ResourceType::unknown:
            return std::nullopt;
        }
        return std::nullopt;
    }

    // Builds and sets up the resource completely before the workspace is touched, so a request
    // that fails on the way leaves no half-made resource behind. Each failure gives the same
    // answer without details.
    void handleAddResource(const Values &values, const Reply<Response> &reply) const
    {
        const Response failed {ResponseCode::failure, {}};
        const std::optional<ResourceType> type = resourceTypeFromRawValue(values.enumeration("type"));
        // The case "unknown", which an absent type reads as, has no kind and ends here.
        const std::optional<QString> kind = type ? resourceKindIdentifier(*type) : std::nullopt;
        if (!kind)
            return reply(failed);
        // A name type that is no case counts as unknown: no name.
        if (!resourceNameTypeFromRawValue(values.enumeration("nameType")))
            return reply(failed);
        const std::optional<QString> name = resourceName(values, *type);
        if (!name)
            return reply(failed);
        const std::optional<QUrl> url = resourceURL(values, *type);
        const std::optional<QString> shortcut = values.text("shortcut");
        // Past this test there is either a URL or, for a shortcut, its name. The build below
        // relies on that when it reads the shortcut without testing it again.
        if (!url && !(*type == ResourceType::shortcut && shortcut))
            return reply(failed);
        const std::optional<QVariantMap> workspaceObject = values.object("workspace");
        const std::optional<QString> workspaceIdentifier
            = workspaceObject ? identifierOf(*workspaceObject) : std::nullopt;
        std::optional<SimpleWorkspace> workspace
            = workspaceIdentifier ? sources->workspace(*workspaceIdentifier) : std::nullopt;
        if (!workspace)
            return reply(failed);
        // Only a number without a case is refused. An absent mode reads as unknown, which is
        // accepted and becomes "manually" below.
        const std::optional<ResourceLaunchMode> launchMode
            = resourceLaunchModeFromRawValue(values.enumeration("launchMode"));
        if (!launchMode)
            return reply(failed);

        // The target picks the overload: a URL where there is one, otherwise the shortcut's name
        // as text.
        const Result<SimpleResource> built
            = url ? SimpleResource::build(*name, *kind, *url) : SimpleResource::build(*name, *kind, *shortcut);
        if (!built)
            return reply(failed);
        SimpleResource resource = *built;

        // The chosen application of the kinds that have one; the desktop's default otherwise.
        const char *applicationKey = *type == ResourceType::file ? "fileApplication"
            : *type == ResourceType::folder                      ? "folderApplication"
            : *type == ResourceType::website                     ? "websiteApplication"
                                                                 : nullptr;
        if (applicationKey) {
            const std::optional<QVariantMap> app = values.object(applicationKey);
            // The default choice carries no path, nor does an object holding only an identifier;
            // both end as no chosen application.
            const QString path = app ? plain(app->value(QStringLiteral("path"))).toString() : QString();
            if (!resource.setApplicationPath(path.isEmpty() ? std::nullopt : std::optional<QString>(path)))
                return reply(failed);
        }
        // Manually is the remaining case, so an unknown mode never makes a resource run by itself
        // with its workspace.
        const Action::Launch launch = *launchMode == ResourceLaunchMode::onStart ? Action::Launch::onStart
            : *launchMode == ResourceLaunchMode::onFinish                        ? Action::Launch::onFinish
                                                                                 : Action::Launch::manually;
        const double delay = values.number("launchDelay").value_or(0.0);
        // Stops at the first setting the resource refuses. The resource is not in the workspace
        // yet, so settings already made need no undoing.
        if (!resource.setIsEnabled(values.boolean("isEnabled").value_or(true))
            || !resource.setLaunch(SimpleResource::launchText(launch)) || !resource.setLaunchDelay(delay)
            || !resource.setHideAfterLaunch(values.boolean("hideAfterLaunch").value_or(false)))
            return reply(failed);

        // The whole list is read, extended at its end and set again. The workspace may refuse it,
        // and success is answered only after it was taken.
        QList<SimpleResource> resources = workspace->resources();
        resources.append(resource);
        if (!workspace->setResources(resources))
            return reply(failed);
        reply(Response {ResponseCode::success, {{QStringLiteral("resource"), resourceObject(resource)}}});
    }

    // Picks the handler by the intent's name from the table; readRequest() has already refused
    // names that are not in it.
    void handle(const IntentDefinition &intent, const Values &values, const Reply<Response> &reply) const
    {
        const QString name = QLatin1String(intent.name);
        if (name == QLatin1String("AddWorkspace"))
            return handleAddWorkspace(values, reply);
        if (name == QLatin1String("GetWorkspace"))
            return handleGetWorkspace(values, reply);
        if (name == QLatin1String("StartWorkspace"))
            return handleStartWorkspace(values, reply);
        if (name == QLatin1String("FinishWorkspace")) {
            // Success is answered whether or not a workspace was running, since in both cases the
            // request leaves nothing more to do.
            sources->finishCurrentWorkspace();
            return reply(Response {ResponseCode::success, {}});
        }
        if (name == QLatin1String("FindWorkspaces"))
            return handleFindWorkspaces(values, reply);
        if (name == QLatin1String("FindResources"))
            return handleFindResources(values, reply);
        if (name == QLatin1String("LaunchResource"))
            return handleLaunchResource(values, reply);
        handleAddResource(values, reply);
    }

    // Not owned: the data sources must outlive the handlers.
    IntentDataSources *sources;
};

Handlers::Handlers(IntentDataSources &sources)
    : d(std::make_unique<Private>(sources))
{ }

Handlers::~Handlers() = default;

// In the order of the table.
QStringList Handlers::intentNames()
{
    QStringList names;
    for (const IntentDefinition &intent : definitions())
        names.append(QLatin1String(intent.name));
    return names;
}

// An intent that does not exist gives an empty list, just as one without parameters does.
QStringList Handlers::parameterNames(const QString &intent)
{
    QStringList names;
    if (const IntentDefinition *found = definition(intent)) {
        for (const Parameter &parameter : found->parameters)
            names.append(QLatin1String(parameter.name));
    }
    return names;
}

namespace {

// The intent and its parameters read, or the error that says what is wrong with the request.
Result<std::pair<const IntentDefinition *, Values>> readRequest(
    const QString &intent, const std::optional<QString> &parameter, const QVariantMap &parameters)
{
    // Tested from the outside in: the intent, then the parameter asked about, then the values. The
    // error thus names the first thing that is wrong, and values are read only for a known intent.
    const IntentDefinition *found = definition(intent);
    if (!found)
        return failure(invalid(tr("There is no intent %1").arg(intent)));
    if (parameter && !parameterOf(*found, *parameter))
        return failure(invalid(tr("The intent %1 has no parameter %2").arg(intent, *parameter)));
    Result<Values> values = Values::read(*found, parameters);
    if (!values)
        return failure(values.error());
    // The pointer refers to the static table and may be kept, while the values are moved into the
    // pair and belong to the request.
    return std::pair<const IntentDefinition *, Values> {found, std::move(*values)};
}

} // namespace

void Handlers::resolve(
    const QString &intent, const QString &parameter, const QVariantMap &parameters, Reply<Resolution> reply)
{
    // Lives only until this call returns, so a reply that comes later must not refer to it.
    const auto request = readRequest(intent, parameter, parameters);
    if (!request)
        return reply(failure(request.error()));
    // The handlers' replies pass through a closure that takes a full result, so one callback
    // serves errors and resolutions alike.
    d->resolve(*request->first, parameter, request->second,
        [reply = std::move(reply)](Result<Resolution> resolution) { reply(std::move(resolution)); });
}

void Handlers::provideOptions(
    const QString &intent, const QString &parameter, const QVariantMap &parameters, Reply<QList<QVariantMap>> reply)
{
    const auto request = readRequest(intent, parameter, parameters);
    // A malformed request is an error; an empty list means a sound request that has no choices.
    if (!request)
        return reply(failure(request.error()));
    d->provideOptions(*request->first, parameter, request->second, reply);
}

void Handlers::handle(const QString &intent, const QVariantMap &parameters, Reply<Response> reply)
{
    // No single parameter is asked about here, so that test is skipped, but the values of all the
    // intent's parameters are still checked by type.
    const auto request = readRequest(intent, std::nullopt, parameters);
    if (!request)
        return reply(failure(request.error()));
    d->handle(*request->first, request->second, reply);
}

} // namespace Intents
