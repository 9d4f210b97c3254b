// quillary-cli: lists, finds, starts, finishes and changes Quillary's workspaces and resources
// from the command line, through the running program's scripting interface on the session bus.
// Results go to standard output (JSON where asked), messages to standard error.
//
// Exit status: 0 done; 1 the command did not happen (a start that was declined, a value that was
// refused); 2 the workspace or resource was not found; 3 Quillary is not running; 64 wrong usage.

#include "app/scripting/ObjectPathLabel.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

enum Exit { ok = 0, notDone = 1, notFound = 2, notRunning = 3, usage = 64 };

using StringMap = QMap<QString, QString>;
using StringMapList = QList<StringMap>;
using VariantMapList = QList<QVariantMap>;
using ObjectPathList = QList<QDBusObjectPath>;

const QString service = QStringLiteral("com.kivora.Quillary");
const QString root = QStringLiteral("/com/kivora/Quillary/Scripting");
const QString scripting = QStringLiteral("com.kivora.Quillary.Scripting1");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Command
{
    QString name;
    QString synopsis;
    QString help;
    // Options without a value, and options that take one.
    QStringList flags;
    QStringList valueOptions;
    int minArguments = 0;
    int maxArguments = 0;
};

const QList<Command> &commands()
{
    static const QList<Command> list {
        {QStringLiteral("list"), QStringLiteral("list [--all] [--json]"),
            QStringLiteral("Lists the workspaces (identifier and name), templates and archived ones with --all."),
            {QStringLiteral("--all"), QStringLiteral("--json")}, {}, 0, 0},
        {QStringLiteral("search"), QStringLiteral("search [--workspaces] [--json] QUERY"),
            QStringLiteral("Finds workspaces and resources as the search window does, best first; only workspaces "
                           "with --workspaces."),
            {QStringLiteral("--workspaces"), QStringLiteral("--json")}, {}, 1, 1},
        {QStringLiteral("show"), QStringLiteral("show ID"),
            QStringLiteral("Shows the workspace, or the resource on its workspace's page, in the search window."), {},
            {}, 1, 1},
        {QStringLiteral("edit"), QStringLiteral("edit [ID]"),
            QStringLiteral("Brings the editor forward, with the workspace selected."), {}, {}, 0, 1},
        {QStringLiteral("start"), QStringLiteral("start [--finish-active] ID"),
            QStringLiteral("Starts the workspace; with --finish-active the running one is finished first."),
            {QStringLiteral("--finish-active")}, {}, 1, 1},
        {QStringLiteral("finish"), QStringLiteral("finish"), QStringLiteral("Finishes the running workspace."), {},
            {}, 0, 0},
        {QStringLiteral("launch"), QStringLiteral("launch RESOURCE_ID"), QStringLiteral("Opens one resource."), {},
            {}, 1, 1},
        {QStringLiteral("add-resource"), QStringLiteral("add-resource --workspace ID URL"),
            QStringLiteral("Adds a resource made from the URL at the end of the workspace; prints its identifier."),
            {}, {QStringLiteral("--workspace")}, 1, 1},
        {QStringLiteral("new-workspace"), QStringLiteral("new-workspace NAME"),
            QStringLiteral("Makes a workspace; prints its identifier."), {}, {}, 1, 1},
        {QStringLiteral("delete-workspace"), QStringLiteral("delete-workspace ID"),
            QStringLiteral("Deletes the workspace."), {}, {}, 1, 1},
        {QStringLiteral("get"), QStringLiteral("get ID [PROPERTY]"),
            QStringLiteral("Prints the properties of a workspace or resource, or one of them."), {}, {}, 1, 2},
        {QStringLiteral("set"), QStringLiteral("set ID PROPERTY VALUE"),
            QStringLiteral("Changes one property of a workspace or resource. Flags take true or false, "
                           "Resources a comma-separated list of resource identifiers, LaunchArguments a JSON "
                           "object of texts."),
            {}, {}, 3, 3},
        {QStringLiteral("get-configuration"), QStringLiteral("get-configuration RESOURCE_ID"),
            QStringLiteral("Prints the configuration of a plug-in resource (for the plug-in itself)."), {}, {}, 1,
            1},
        {QStringLiteral("set-configuration"), QStringLiteral("set-configuration RESOURCE_ID CONFIGURATION"),
            QStringLiteral("Stores the configuration of a plug-in resource (for the plug-in itself)."), {}, {}, 2,
            2},
        {QStringLiteral("get-global-configuration"), QStringLiteral("get-global-configuration BUNDLE_ID"),
            QStringLiteral("Prints a plug-in's global configuration (for the plug-in itself)."), {}, {}, 1, 1},
        {QStringLiteral("set-global-configuration"),
            QStringLiteral("set-global-configuration BUNDLE_ID CONFIGURATION"),
            QStringLiteral("Stores a plug-in's global configuration (for the plug-in itself)."), {}, {}, 2, 2},
        {QStringLiteral("plugin-path"), QStringLiteral("plugin-path FILE_NAME"),
            QStringLiteral("Prints where the plug-in application with the file name is."), {}, {}, 1, 1},
        {QStringLiteral("plugin-folder"), QStringLiteral("plugin-folder"),
            QStringLiteral("Prints the plug-ins folder."), {}, {}, 0, 0},
        {QStringLiteral("is-plugin-installed"), QStringLiteral("is-plugin-installed PATH"),
            QStringLiteral("Answers (exit status 0 or 1) whether the plug-in application at the path is installed."),
            {}, {}, 1, 1},
        {QStringLiteral("install-plugin"), QStringLiteral("install-plugin"),
            QStringLiteral("Opens the plug-ins settings with the installation guide."), {}, {}, 0, 0},
    };
    return list;
}

void printUsage(QTextStream &stream)
{
    stream << "Usage: quillary-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
              "Drives the running Quillary over the session bus.\n\nCommands:\n";
    for (const Command &command : commands())
        stream << "  " << command.synopsis << "\n";
    stream << "\n\"quillary-cli COMMAND --help\" tells more about one command.\n"
              "Exit status: 0 done, 1 not done, 2 not found, 3 Quillary is not running, 64 wrong usage.\n";
}

struct Parsed
{
    const Command *command = nullptr;
    QStringList flags;
    QMap<QString, QString> values;
    QStringList arguments;
    bool help = false;
};

std::optional<Parsed> parse(const QStringList &arguments, QString &problem)
{
    Parsed parsed;
    if (arguments.isEmpty()) {
        problem = QStringLiteral("a command is missing");
        return std::nullopt;
    }
    for (const Command &command : commands()) {
        if (command.name == arguments.first())
            parsed.command = &command;
    }
    if (!parsed.command) {
        problem = QStringLiteral("unknown command \"%1\"").arg(arguments.first());
        return std::nullopt;
    }
    bool onlyArguments = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (onlyArguments || !argument.startsWith(QLatin1String("--"))) {
            parsed.arguments.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyArguments = true;
        } else if (argument == QLatin1String("--help")) {
            parsed.help = true;
        } else if (parsed.command->flags.contains(argument)) {
            parsed.flags.append(argument);
        } else if (parsed.command->valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size()) {
                problem = QStringLiteral("%1 needs a value").arg(argument);
                return std::nullopt;
            }
            parsed.values.insert(argument, arguments.at(++i));
        } else {
            problem = QStringLiteral("unknown option \"%1\" for %2").arg(argument, parsed.command->name);
            return std::nullopt;
        }
    }
    if (parsed.help)
        return parsed;
    for (const QString &option : parsed.command->valueOptions) {
        if (!parsed.values.contains(option)) {
            problem = QStringLiteral("%1 is required").arg(option);
            return std::nullopt;
        }
    }
    if (parsed.arguments.size() < parsed.command->minArguments
        || parsed.arguments.size() > parsed.command->maxArguments) {
        problem = QStringLiteral("usage: quillary-cli %1").arg(parsed.command->synopsis);
        return std::nullopt;
    }
    return parsed;
}

QString workspacePath(const QString &identifier)
{
    return root + QStringLiteral("/workspace/") + ObjectPathLabel::escape(identifier);
}

QString resourcePath(const QString &identifier)
{
    return root + QStringLiteral("/resource/") + ObjectPathLabel::escape(identifier);
}

QString identifierOf(const QDBusObjectPath &path)
{
    const QString text = path.path();
    return ObjectPathLabel::unescape(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1)).value_or(text);
}

class Client
{
public:
    Client()
        : m_bus(QDBusConnection::sessionBus())
    { }

    bool isConnected() const { return m_bus.isConnected(); }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        // A missing Quillary is reported, not started by the bus.
        message.setAutoStartService(false);
        // Commands that show an alert answer when the user answered it: no time-out.
        return m_bus.call(message, QDBus::Block, INT_MAX);
    }

private:
    QDBusConnection m_bus;
};

bool isNotRunning(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        || name == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

// The exit status of an error reply, its message on standard error.
int reportError(const QDBusMessage &reply)
{
    if (isNotRunning(reply)) {
        err() << "quillary-cli: Quillary is not running\n";
        return notRunning;
    }
    err() << "quillary-cli: " << (reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage())
          << "\n";
    const QString name = reply.errorName();
    if (name == QLatin1String("com.kivora.Quillary.Error.NotFound")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
        return notFound;
    return notDone;
}

template <typename T>
T replyValue(const QDBusMessage &reply, int index = 0)
{
    const QVariant value = reply.arguments().value(index);
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

// A JSON array of flat objects written as it is read, byte for byte as QJsonDocument writes
// it indented (keys are added in sorted order): for a large store, building the document first
// cost more than the rest of the command.
class JsonListWriter
{
public:
    void beginObject()
    {
        m_text += m_objects++ ? ",\n    {\n" : "    {\n";
        m_members = 0;
    }
    void add(const char *key, const QString &value)
    {
        member(key);
        appendString(value);
    }
    void add(const char *key, bool value)
    {
        member(key);
        m_text += value ? "true" : "false";
    }
    void add(const char *key, qint64 value)
    {
        member(key);
        m_text += QByteArray::number(value);
    }
    void endObject() { m_text += "\n    }"; }
    void print()
    {
        m_text += m_objects ? "\n]\n" : "]\n";
        out().flush();
        std::fwrite(m_text.constData(), 1, std::size_t(m_text.size()), stdout);
    }

private:
    void member(const char *key)
    {
        m_text += m_members++ ? ",\n        \"" : "        \"";
        m_text += key;
        m_text += "\": ";
    }
    // Escaped as JSON documents escape: the two-character forms, \u00XX for other control
    // characters, UTF-8 for the rest and \uXXXX for a surrogate without its pair.
    void appendString(const QString &text)
    {
        static const char hex[] = "0123456789abcdef";
        m_text += '"';
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t u = text.at(i).unicode();
            if (u < 0x80) {
                switch (u) {
                case u'"': m_text += "\\\""; break;
                case u'\\': m_text += "\\\\"; break;
                case u'\b': m_text += "\\b"; break;
                case u'\f': m_text += "\\f"; break;
                case u'\n': m_text += "\\n"; break;
                case u'\r': m_text += "\\r"; break;
                case u'\t': m_text += "\\t"; break;
                default:
                    if (u < 0x20) {
                        m_text += "\\u00";
                        m_text += hex[u >> 4];
                        m_text += hex[u & 0xf];
                    } else {
                        m_text += char(u);
                    }
                }
                continue;
            }
            if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                m_text += text.mid(i, 2).toUtf8();
                ++i;
            } else if (QChar::isSurrogate(u)) {
                m_text += "\\u";
                for (const int shift : {12, 8, 4, 0})
                    m_text += hex[(u >> shift) & 0xf];
            } else {
                m_text += QString(QChar(u)).toUtf8();
            }
        }
        m_text += '"';
    }

    QByteArray m_text = "[\n";
    qsizetype m_objects = 0;
    qsizetype m_members = 0;
};

QString describe(const QVariant &value)
{
    const QVariant plain = value.metaType() == QMetaType::fromType<QDBusVariant>()
        ? value.value<QDBusVariant>().variant()
        : value;
    if (plain.metaType() == QMetaType::fromType<bool>())
        return plain.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (plain.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = plain.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("ao")) {
            QStringList identifiers;
            for (const QDBusObjectPath &path : qdbus_cast<ObjectPathList>(argument))
                identifiers.append(identifierOf(path));
            return identifiers.join(QLatin1Char(','));
        }
        if (argument.currentSignature() == QLatin1String("a{ss}")) {
            QJsonObject object;
            const StringMap map = qdbus_cast<StringMap>(argument);
            for (auto it = map.begin(); it != map.end(); ++it)
                object.insert(it.key(), it.value());
            return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        }
    }
    if (plain.metaType() == QMetaType::fromType<ObjectPathList>()) {
        QStringList identifiers;
        for (const QDBusObjectPath &path : plain.value<ObjectPathList>())
            identifiers.append(identifierOf(path));
        return identifiers.join(QLatin1Char(','));
    }
    return plain.toString();
}

// Calls the method and answers its exit status; `done` receives a successful reply.
int run(const Client &client, const QString &method, const QVariantList &arguments,
    const std::function<int(const QDBusMessage &)> &done)
{
    const QDBusMessage reply = client.call(root, scripting, method, arguments);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(reply);
    return done(reply);
}

int answerBool(const QDBusMessage &reply, const QString &whenFalse)
{
    if (reply.arguments().value(0).toBool())
        return ok;
    if (!whenFalse.isEmpty())
        err() << "quillary-cli: " << whenFalse << "\n";
    return notDone;
}

struct WorkspaceRow
{
    QString id;
    QString name;
    QString iconName;
    bool isTemplate = false;
    bool isArchived = false;
    qint64 resourceCount = 0;
};

// The rows of ListWorkspaceRows, a(sssbbu), read as they stand in the message.
QList<WorkspaceRow> workspaceRows(const QDBusMessage &reply)
{
    QList<WorkspaceRow> rows;
    const QVariant value = reply.arguments().value(0);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return rows;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        WorkspaceRow row;
        uint count = 0;
        argument.beginStructure();
        argument >> row.id >> row.name >> row.iconName >> row.isTemplate >> row.isArchived >> count;
        argument.endStructure();
        row.resourceCount = count;
        rows.append(std::move(row));
    }
    argument.endArray();
    return rows;
}

// The same from ListWorkspaces, aa{sv}, the answer of a Quillary older than this client.
QList<WorkspaceRow> workspaceRowsFromDictionaries(const QDBusMessage &reply)
{
    QList<WorkspaceRow> rows;
    for (const QVariantMap &workspace : replyValue<VariantMapList>(reply)) {
        rows.append({workspace.value(QStringLiteral("Id")).toString(),
            workspace.value(QStringLiteral("Name")).toString(), workspace.value(QStringLiteral("IconName")).toString(),
            workspace.value(QStringLiteral("IsTemplate")).toBool(),
            workspace.value(QStringLiteral("IsArchived")).toBool(),
            qint64(workspace.value(QStringLiteral("ResourceCount")).toUInt())});
    }
    return rows;
}

bool isUnknownMethod(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
}

int list(const Client &client, const Parsed &parsed)
{
    const bool json = parsed.flags.contains(QStringLiteral("--json"));
    const QVariantList arguments {parsed.flags.contains(QStringLiteral("--all"))};
    QDBusMessage reply = client.call(root, scripting, QStringLiteral("ListWorkspaceRows"), arguments);
    const bool dictionaries = isUnknownMethod(reply);
    if (dictionaries)
        reply = client.call(root, scripting, QStringLiteral("ListWorkspaces"), arguments);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(reply);
    const QList<WorkspaceRow> rows = dictionaries ? workspaceRowsFromDictionaries(reply) : workspaceRows(reply);
    if (json) {
        // Keys in the order a JSON document sorts them.
        JsonListWriter writer;
        for (const WorkspaceRow &row : rows) {
            writer.beginObject();
            writer.add("iconName", row.iconName);
            writer.add("id", row.id);
            writer.add("isArchived", row.isArchived);
            writer.add("isTemplate", row.isTemplate);
            writer.add("name", row.name);
            writer.add("resourceCount", row.resourceCount);
            writer.endObject();
        }
        writer.print();
        return ok;
    }
    for (const WorkspaceRow &row : rows) {
        QString line = row.id + QLatin1Char('\t') + row.name;
        if (row.isTemplate)
            line += QStringLiteral("\t(template)");
        if (row.isArchived)
            line += QStringLiteral("\t(archived)");
        out() << line << "\n";
    }
    return ok;
}

struct SearchRow
{
    QString identifier;
    QString kind;
    QString title;
    QString details;
};

// The rows of SearchRows, a(ssss), read as they stand in the message.
QList<SearchRow> searchRows(const QDBusMessage &reply)
{
    QList<SearchRow> rows;
    const QVariant value = reply.arguments().value(0);
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return rows;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        SearchRow row;
        argument.beginStructure();
        argument >> row.identifier >> row.kind >> row.title >> row.details;
        argument.endStructure();
        rows.append(std::move(row));
    }
    argument.endArray();
    return rows;
}

// The same from Search or SearchForWorkspaces, aa{ss}, the answer of an older Quillary.
QList<SearchRow> searchRowsFromDictionaries(const QDBusMessage &reply)
{
    QList<SearchRow> rows;
    for (const StringMap &result : replyValue<StringMapList>(reply)) {
        rows.append({result.value(QStringLiteral("identifier")), result.value(QStringLiteral("kind")),
            result.value(QStringLiteral("title")), result.value(QStringLiteral("details"))});
    }
    return rows;
}

int search(const Client &client, const Parsed &parsed)
{
    const bool json = parsed.flags.contains(QStringLiteral("--json"));
    const bool workspacesOnly = parsed.flags.contains(QStringLiteral("--workspaces"));
    const QString query = parsed.arguments.first();
    QDBusMessage reply = client.call(root, scripting, QStringLiteral("SearchRows"), {query, workspacesOnly});
    const bool dictionaries = isUnknownMethod(reply);
    if (dictionaries) {
        reply = client.call(root, scripting,
            workspacesOnly ? QStringLiteral("SearchForWorkspaces") : QStringLiteral("Search"), {query});
    }
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(reply);
    const QList<SearchRow> rows = dictionaries ? searchRowsFromDictionaries(reply) : searchRows(reply);
    if (json) {
        // Keys in the order a JSON document sorts them.
        JsonListWriter writer;
        for (const SearchRow &row : rows) {
            writer.beginObject();
            writer.add("details", row.details);
            writer.add("identifier", row.identifier);
            writer.add("kind", row.kind);
            writer.add("title", row.title);
            writer.endObject();
        }
        writer.print();
        return ok;
    }
    for (const SearchRow &row : rows)
        out() << row.kind << '\t' << row.identifier << '\t' << row.title << '\t' << row.details << "\n";
    return ok;
}

// The object of the identifier: a workspace when there is one, else a resource.
std::optional<std::pair<QString, QString>> objectOf(const Client &client, const QString &identifier, int &status)
{
    for (const auto &[path, interface] : {std::pair {workspacePath(identifier), workspaceInterface},
             std::pair {resourcePath(identifier), resourceInterface}}) {
        const QDBusMessage reply = client.call(path, properties, QStringLiteral("Get"), {interface, QStringLiteral("Id")});
        if (reply.type() != QDBusMessage::ErrorMessage)
            return std::pair {path, interface};
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
            status = reportError(reply);
            return std::nullopt;
        }
    }
    err() << "quillary-cli: nothing has the identifier \"" << identifier << "\"\n";
    status = notFound;
    return std::nullopt;
}

int get(const Client &client, const Parsed &parsed)
{
    int status = ok;
    const auto object = objectOf(client, parsed.arguments.at(0), status);
    if (!object)
        return status;
    if (parsed.arguments.size() == 2) {
        const QDBusMessage reply
            = client.call(object->first, properties, QStringLiteral("Get"), {object->second, parsed.arguments.at(1)});
        if (reply.type() == QDBusMessage::ErrorMessage)
            return reportError(reply);
        out() << describe(reply.arguments().value(0)) << "\n";
        return ok;
    }
    const QDBusMessage reply = client.call(object->first, properties, QStringLiteral("GetAll"), {object->second});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(reply);
    const QVariantMap values = replyValue<QVariantMap>(reply);
    for (auto it = values.begin(); it != values.end(); ++it)
        out() << it.key() << ": " << describe(it.value()) << "\n";
    return ok;
}

std::optional<QVariant> typedValue(const QString &property, const QString &text)
{
    if (property == QLatin1String("IsTemplate") || property == QLatin1String("IsArchived")
        || property == QLatin1String("IsEnabled") || property == QLatin1String("HideAfterLaunch")) {
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1"))
            return QVariant(true);
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    }
    if (property == QLatin1String("LaunchDelay")) {
        bool isNumber = false;
        const double seconds = text.toDouble(&isNumber);
        return isNumber ? std::optional<QVariant>(seconds) : std::nullopt;
    }
    if (property == QLatin1String("Resources")) {
        ObjectPathList paths;
        for (const QString &identifier : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            paths.append(QDBusObjectPath(resourcePath(identifier.trimmed())));
        return QVariant::fromValue(paths);
    }
    if (property == QLatin1String("LaunchArguments")) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (!document.isObject())
            return std::nullopt;
        StringMap arguments;
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            arguments.insert(it.key(), it.value().toString());
        }
        return QVariant::fromValue(arguments);
    }
    return QVariant(text);
}

int set(const Client &client, const Parsed &parsed)
{
    const QString property = parsed.arguments.at(1);
    const std::optional<QVariant> value = typedValue(property, parsed.arguments.at(2));
    if (!value) {
        err() << "quillary-cli: \"" << parsed.arguments.at(2) << "\" is not a value for " << property << "\n";
        return usage;
    }
    int status = ok;
    const auto object = objectOf(client, parsed.arguments.at(0), status);
    if (!object)
        return status;
    const QDBusMessage reply = client.call(object->first, properties, QStringLiteral("Set"),
        {object->second, property, QVariant::fromValue(QDBusVariant(*value))});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(reply);
    return ok;
}

int printText(const QDBusMessage &reply)
{
    out() << reply.arguments().value(0).toString() << "\n";
    return ok;
}

int execute(const Client &client, const Parsed &parsed)
{
    const QString &name = parsed.command->name;
    const QStringList &arguments = parsed.arguments;
    auto nothing = [](const QDBusMessage &) { return int(ok); };
    if (name == QLatin1String("list"))
        return list(client, parsed);
    if (name == QLatin1String("search"))
        return search(client, parsed);
    if (name == QLatin1String("show"))
        return run(client, QStringLiteral("Show"), {arguments.at(0)}, nothing);
    if (name == QLatin1String("edit"))
        return run(client, QStringLiteral("Edit"), {arguments.value(0)}, nothing);
    if (name == QLatin1String("start")) {
        return run(client, QStringLiteral("StartWorkspace"),
            {arguments.at(0), parsed.flags.contains(QStringLiteral("--finish-active"))},
            [](const QDBusMessage &reply) { return answerBool(reply, QStringLiteral("the workspace was not started")); });
    }
    if (name == QLatin1String("finish")) {
        return run(client, QStringLiteral("FinishWorkspace"), {}, [](const QDBusMessage &reply) {
            return answerBool(reply, QStringLiteral("no workspace is running"));
        });
    }
    if (name == QLatin1String("launch")) {
        return run(client, QStringLiteral("LaunchResource"), {arguments.at(0)}, [](const QDBusMessage &reply) {
            return answerBool(reply, QStringLiteral("the resource was not opened"));
        });
    }
    if (name == QLatin1String("add-resource")) {
        return run(client, QStringLiteral("CreateResource"),
            {arguments.at(0), parsed.values.value(QStringLiteral("--workspace"))}, [](const QDBusMessage &reply) {
                out() << identifierOf(replyValue<QDBusObjectPath>(reply)) << "\n";
                return int(ok);
            });
    }
    if (name == QLatin1String("new-workspace")) {
        return run(client, QStringLiteral("CreateWorkspace"), {arguments.at(0)}, [](const QDBusMessage &reply) {
            out() << identifierOf(replyValue<QDBusObjectPath>(reply)) << "\n";
            return int(ok);
        });
    }
    if (name == QLatin1String("delete-workspace"))
        return run(client, QStringLiteral("DeleteWorkspace"), {arguments.at(0)}, nothing);
    if (name == QLatin1String("get"))
        return get(client, parsed);
    if (name == QLatin1String("set"))
        return set(client, parsed);
    if (name == QLatin1String("get-configuration"))
        return run(client, QStringLiteral("GetConfiguration"), {arguments.at(0)}, printText);
    if (name == QLatin1String("set-configuration")) {
        return run(client, QStringLiteral("SetConfiguration"), {arguments.at(0), arguments.at(1)},
            [](const QDBusMessage &reply) { return answerBool(reply, QStringLiteral("the configuration was not stored")); });
    }
    if (name == QLatin1String("get-global-configuration"))
        return run(client, QStringLiteral("GetGlobalConfiguration"), {arguments.at(0)}, printText);
    if (name == QLatin1String("set-global-configuration")) {
        return run(client, QStringLiteral("SetGlobalConfiguration"), {arguments.at(0), arguments.at(1)},
            [](const QDBusMessage &reply) { return answerBool(reply, QStringLiteral("the configuration was not saved")); });
    }
    if (name == QLatin1String("plugin-path"))
        return run(client, QStringLiteral("GetPluginPath"), {arguments.at(0)}, printText);
    if (name == QLatin1String("plugin-folder"))
        return run(client, QStringLiteral("GetPluginFolderPath"), {}, printText);
    if (name == QLatin1String("is-plugin-installed")) {
        return run(client, QStringLiteral("IsPluginInstalled"), {arguments.at(0)}, [](const QDBusMessage &reply) {
            const bool installed = reply.arguments().value(0).toBool();
            out() << (installed ? "true" : "false") << "\n";
            return int(installed ? ok : notDone);
        });
    }
    if (name == QLatin1String("install-plugin"))
        return run(client, QStringLiteral("InstallPlugin"), {}, nothing);
    return usage;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<StringMap>();
    qDBusRegisterMetaType<StringMapList>();
    qDBusRegisterMetaType<VariantMapList>();
    qDBusRegisterMetaType<ObjectPathList>();

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage(err());
        return usage;
    }
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")
        || arguments.first() == QLatin1String("help")) {
        printUsage(out());
        return ok;
    }
    QString problem;
    const std::optional<Parsed> parsed = parse(arguments, problem);
    if (!parsed) {
        err() << "quillary-cli: " << problem << "\n";
        return usage;
    }
    if (parsed->help) {
        out() << "Usage: quillary-cli " << parsed->command->synopsis << "\n" << parsed->command->help << "\n";
        return ok;
    }
    const Client client;
    if (!client.isConnected()) {
        err() << "quillary-cli: Quillary is not running (there is no session bus)\n";
        return notRunning;
    }
    const int status = execute(client, *parsed);
    out().flush();
    err().flush();
    return status;
}
