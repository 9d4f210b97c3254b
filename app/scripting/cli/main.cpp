// quillary-cli: lists, finds, starts, finishes and changes Quillary's workspaces and resources
// from the command line, through the running program's scripting interface on the session bus.
// Results go to standard output (JSON where asked), messages to standard error.
//
// Exit status: 0 done; 1 the command did not happen (a start that was declined, a value that was
// refused); 2 the workspace or resource was not found; 3 Quillary is not running; 4 Quillary did
// not answer in time (--timeout, 25 seconds unless given); 64 wrong usage.
//
// It links libdbus and the C++ library only. Scripts run it once per command, so its start is
// most of its time: loading Qt cost more than the whole exchange with the bus, and GLib's bus
// client still twice what libdbus does.

#include "app/scripting/ObjectPathLabelUtf8.h"
#include "framework/foundation/Utf8.h"

#include <dbus/dbus.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

enum Exit { ok = 0, notDone = 1, notFound = 2, notRunning = 3, timedOut = 4, usage = 64 };

// How long a call waits for its answer unless --timeout says otherwise: the bus's own default.
constexpr int defaultTimeoutMs = 25000;
// The errors the client makes of the bus's answers, for reportError().
constexpr const char *notRunningError = "org.freedesktop.DBus.Error.ServiceUnknown";
constexpr const char *timedOutError = "quillary-cli.TimedOut";

constexpr const char *service = "com.kivora.Quillary";
constexpr std::string_view root = "/com/kivora/Quillary/Scripting";
constexpr const char *scripting = "com.kivora.Quillary.Scripting1";
constexpr const char *properties = "org.freedesktop.DBus.Properties";
constexpr const char *workspaceInterface = "com.kivora.Quillary.Workspace1";
constexpr const char *resourceInterface = "com.kivora.Quillary.Resource1";

void write(std::FILE *stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

void out(std::string_view text)
{
    write(stdout, text);
}

void err(std::string_view text)
{
    write(stderr, text);
}

// Text from the command line as the bus takes it: a byte sequence that is not UTF-8 becomes
// U+FFFD, one for each byte of it.
std::string validUtf8(std::string_view text)
{
    if (Utf8::isValid(text))
        return std::string(text);
    std::string valid;
    std::size_t i = 0;
    while (i < text.size()) {
        bool taken = false;
        for (std::size_t length = 1; length <= 4 && i + length <= text.size(); ++length) {
            const std::string_view piece = text.substr(i, length);
            if (Utf8::isValid(piece)) {
                valid += piece;
                i += length;
                taken = true;
                break;
            }
        }
        if (!taken) {
            valid += "\xef\xbf\xbd";
            ++i;
        }
    }
    return valid;
}

struct Command
{
    std::string name;
    std::string synopsis;
    std::string help;
    // Options without a value, and options that take one.
    std::vector<std::string> flags;
    std::vector<std::string> valueOptions;
    std::size_t minArguments = 0;
    std::size_t maxArguments = 0;
    // Options that take a value and may be left out.
    std::vector<std::string> optionalValueOptions = {};
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> list {
        {"list", "list [--all] [--json]",
            "Lists the workspaces (identifier and name), templates and archived ones with --all.",
            {"--all", "--json"}, {}, 0, 0},
        {"search", "search [--workspaces] [--json] QUERY",
            "Finds workspaces and resources as the search window does, best first; only workspaces "
            "with --workspaces.",
            {"--workspaces", "--json"}, {}, 1, 1},
        {"show", "show ID", "Shows the workspace, or the resource on its workspace's page, in the search window.", {},
            {}, 1, 1},
        {"edit", "edit [ID]", "Brings the editor forward, with the workspace selected.", {}, {}, 0, 1},
        {"start", "start [--finish-active] ID",
            "Starts the workspace; with --finish-active the running one is finished first.", {"--finish-active"}, {},
            1, 1},
        {"finish", "finish", "Finishes the running workspace.", {}, {}, 0, 0},
        {"launch", "launch RESOURCE_ID", "Opens one resource.", {}, {}, 1, 1},
        {"add-resource", "add-resource --workspace ID [--kind KIND --name NAME] (URL | --identifier IDENTIFIER)",
            "Adds a resource at the end of the workspace; prints its identifier. Without --kind it is made "
            "from the URL as the first kind that takes it; with --kind (file, folder, application, "
            "website_address, email, terminal-directory, custom_url, action_resource, shortcut) and --name, "
            "of that kind, from the URL or, for a shortcut, from --identifier (its name).",
            {}, {"--workspace"}, 0, 1, {"--kind", "--name", "--identifier"}},
        {"add-separator", "add-separator --workspace ID TITLE",
            "Adds a separator with the title at the end of the workspace; prints its identifier.", {},
            {"--workspace"}, 1, 1},
        {"new-workspace", "new-workspace NAME", "Makes a workspace; prints its identifier.", {}, {}, 1, 1},
        {"delete-workspace", "delete-workspace ID", "Deletes the workspace.", {}, {}, 1, 1},
        {"get", "get ID [PROPERTY]", "Prints the properties of a workspace or resource, or one of them.", {}, {}, 1,
            2},
        {"set", "set ID PROPERTY VALUE",
            "Changes one property of a workspace or resource. Flags take true or false, "
            "Resources a comma-separated list of resource identifiers, LaunchArguments a JSON "
            "object of texts.",
            {}, {}, 3, 3},
        {"get-configuration", "get-configuration RESOURCE_ID",
            "Prints the configuration of a plug-in resource (for the plug-in itself).", {}, {}, 1, 1},
        {"set-configuration", "set-configuration RESOURCE_ID CONFIGURATION",
            "Stores the configuration of a plug-in resource (for the plug-in itself).", {}, {}, 2, 2},
        {"get-global-configuration", "get-global-configuration BUNDLE_ID",
            "Prints a plug-in's global configuration (for the plug-in itself).", {}, {}, 1, 1},
        {"set-global-configuration", "set-global-configuration BUNDLE_ID CONFIGURATION",
            "Stores a plug-in's global configuration (for the plug-in itself).", {}, {}, 2, 2},
        {"plugin-path", "plugin-path FILE_NAME", "Prints where the plug-in application with the file name is.", {},
            {}, 1, 1},
        {"plugin-folder", "plugin-folder", "Prints the plug-ins folder.", {}, {}, 0, 0},
        {"is-plugin-installed", "is-plugin-installed PATH",
            "Answers (exit status 0 or 1) whether the plug-in application at the path is installed.", {}, {}, 1, 1},
        {"install-plugin", "install-plugin", "Opens the plug-ins settings with the installation guide.", {}, {}, 0,
            0},
    };
    return list;
}

void printUsage(std::FILE *stream)
{
    std::string text = "Usage: quillary-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                       "Drives the running Quillary over the session bus.\n\nCommands:\n";
    for (const Command &command : commands())
        text += "  " + command.synopsis + "\n";
    text += "\nOptions of every command:\n"
            "  --timeout SECONDS  waits at most that long for Quillary's answer (25 unless given; 0 waits\n"
            "                     as long as it takes, as for a start whose alert the user answers)\n"
            "\n\"quillary-cli COMMAND --help\" tells more about one command.\n"
            "Exit status: 0 done, 1 not done, 2 not found, 3 Quillary is not running, 4 no answer in time,\n"
            "64 wrong usage.\n";
    write(stream, text);
}

bool contains(const std::vector<std::string> &list, std::string_view value)
{
    for (const std::string &entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

struct Parsed
{
    const Command *command = nullptr;
    std::vector<std::string> flags;
    std::map<std::string, std::string> values;
    std::vector<std::string> arguments;
    bool help = false;

    bool has(std::string_view flag) const { return contains(flags, flag); }
};

std::optional<Parsed> parse(const std::vector<std::string> &arguments, std::string &problem)
{
    Parsed parsed;
    if (arguments.empty()) {
        problem = "a command is missing";
        return std::nullopt;
    }
    for (const Command &command : commands()) {
        if (command.name == arguments.front())
            parsed.command = &command;
    }
    if (!parsed.command) {
        problem = "unknown command \"" + arguments.front() + "\"";
        return std::nullopt;
    }
    bool onlyArguments = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (onlyArguments || !argument.starts_with("--")) {
            parsed.arguments.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyArguments = true;
        } else if (argument == "--help") {
            parsed.help = true;
        } else if (contains(parsed.command->flags, argument)) {
            parsed.flags.push_back(argument);
        } else if (contains(parsed.command->valueOptions, argument)
            || contains(parsed.command->optionalValueOptions, argument)) {
            if (i + 1 >= arguments.size()) {
                problem = argument + " needs a value";
                return std::nullopt;
            }
            parsed.values.insert_or_assign(argument, arguments[++i]);
        } else {
            problem = "unknown option \"" + argument + "\" for " + parsed.command->name;
            return std::nullopt;
        }
    }
    if (parsed.help)
        return parsed;
    for (const std::string &option : parsed.command->valueOptions) {
        if (!parsed.values.contains(option)) {
            problem = option + " is required";
            return std::nullopt;
        }
    }
    if (parsed.arguments.size() < parsed.command->minArguments
        || parsed.arguments.size() > parsed.command->maxArguments) {
        problem = "usage: quillary-cli " + parsed.command->synopsis;
        return std::nullopt;
    }
    return parsed;
}

std::string workspacePath(std::string_view identifier)
{
    return std::string(root) + "/workspace/" + ObjectPathLabel::escapeUtf8(identifier);
}

std::string resourcePath(std::string_view identifier)
{
    return std::string(root) + "/resource/" + ObjectPathLabel::escapeUtf8(identifier);
}

std::string identifierOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view label = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return ObjectPathLabel::unescapeUtf8(label).value_or(std::string(path));
}

// Values sent to the bus.
struct ObjectPaths
{
    std::vector<std::string> paths;
};
using StringMap = std::map<std::string, std::string>;
// Texts sent as a dictionary of variants (a{sv}).
struct VariantTexts
{
    StringMap entries;
};
using Value = std::variant<std::string, bool, double, ObjectPaths, StringMap, VariantTexts>;

struct Argument
{
    Value value;
    // Sent wrapped in a variant (a property's new value).
    bool asVariant = false;
};

const char *signatureOf(const Value &value)
{
    switch (value.index()) {
    case 1:
        return DBUS_TYPE_BOOLEAN_AS_STRING;
    case 2:
        return DBUS_TYPE_DOUBLE_AS_STRING;
    case 3:
        return "ao";
    case 4:
        return "a{ss}";
    case 5:
        return "a{sv}";
    default:
        return DBUS_TYPE_STRING_AS_STRING;
    }
}

void appendString(DBusMessageIter *iter, int type, const std::string &text)
{
    const char *data = text.c_str();
    dbus_message_iter_append_basic(iter, type, &data);
}

void appendValue(DBusMessageIter *iter, const Value &value)
{
    if (const auto *text = std::get_if<std::string>(&value)) {
        appendString(iter, DBUS_TYPE_STRING, *text);
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        const dbus_bool_t data = *flag ? TRUE : FALSE;
        dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &data);
    } else if (const auto *number = std::get_if<double>(&value)) {
        dbus_message_iter_append_basic(iter, DBUS_TYPE_DOUBLE, number);
    } else if (const auto *paths = std::get_if<ObjectPaths>(&value)) {
        DBusMessageIter array;
        dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, DBUS_TYPE_OBJECT_PATH_AS_STRING, &array);
        for (const std::string &path : paths->paths)
            appendString(&array, DBUS_TYPE_OBJECT_PATH, path);
        dbus_message_iter_close_container(iter, &array);
    } else if (const auto *map = std::get_if<StringMap>(&value)) {
        DBusMessageIter array;
        dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{ss}", &array);
        for (const auto &[key, entryValue] : *map) {
            DBusMessageIter entry;
            dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            appendString(&entry, DBUS_TYPE_STRING, key);
            appendString(&entry, DBUS_TYPE_STRING, entryValue);
            dbus_message_iter_close_container(&array, &entry);
        }
        dbus_message_iter_close_container(iter, &array);
    } else if (const auto *texts = std::get_if<VariantTexts>(&value)) {
        DBusMessageIter array;
        dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &array);
        for (const auto &[key, entryValue] : texts->entries) {
            DBusMessageIter entry;
            DBusMessageIter variant;
            dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            appendString(&entry, DBUS_TYPE_STRING, key);
            dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, DBUS_TYPE_STRING_AS_STRING, &variant);
            appendString(&variant, DBUS_TYPE_STRING, entryValue);
            dbus_message_iter_close_container(&entry, &variant);
            dbus_message_iter_close_container(&array, &entry);
        }
        dbus_message_iter_close_container(iter, &array);
    }
}

// The answer of one call: its message, or the error's name and text.
class Reply
{
public:
    Reply(DBusMessage *message, std::string errorName, std::string errorMessage)
        : m_message(message)
        , m_errorName(std::move(errorName))
        , m_errorMessage(std::move(errorMessage))
    { }
    Reply(Reply &&other) noexcept
        : m_message(std::exchange(other.m_message, nullptr))
        , m_errorName(std::move(other.m_errorName))
        , m_errorMessage(std::move(other.m_errorMessage))
    { }
    Reply &operator=(Reply &&other) noexcept
    {
        std::swap(m_message, other.m_message);
        m_errorName = std::move(other.m_errorName);
        m_errorMessage = std::move(other.m_errorMessage);
        return *this;
    }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply()
    {
        if (m_message)
            dbus_message_unref(m_message);
    }

    bool isError() const { return !m_message; }
    const std::string &errorName() const { return m_errorName; }
    const std::string &errorMessage() const { return m_errorMessage; }
    // An iterator at its first argument; false when it has none.
    bool begin(DBusMessageIter *iter) const { return m_message && dbus_message_iter_init(m_message, iter); }

private:
    DBusMessage *m_message = nullptr;
    std::string m_errorName;
    std::string m_errorMessage;
};

class Client
{
public:
    // Waits timeoutMs for each answer; 0 waits for as long as it takes.
    explicit Client(int timeoutMs)
        : m_timeoutMs(timeoutMs)
    {
        DBusError error;
        dbus_error_init(&error);
        m_bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        dbus_error_free(&error);
        // A bus that goes away is reported as Quillary not running, not by leaving at once.
        if (m_bus)
            dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    ~Client()
    {
        if (m_bus) {
            dbus_connection_close(m_bus);
            dbus_connection_unref(m_bus);
        }
    }

    bool isConnected() const { return m_bus && dbus_connection_get_is_connected(m_bus); }

    Reply call(const std::string &path, const char *interface, const char *method,
        const std::vector<Argument> &arguments = {}) const
    {
        DBusMessage *message = dbus_message_new_method_call(service, path.c_str(), interface, method);
        if (!message)
            return Reply(nullptr, "org.freedesktop.DBus.Error.NoMemory", "Out of memory");
        // A missing Quillary is reported, not started by the bus.
        dbus_message_set_auto_start(message, FALSE);
        DBusMessageIter iter;
        dbus_message_iter_init_append(message, &iter);
        for (const Argument &argument : arguments) {
            if (!argument.asVariant) {
                appendValue(&iter, argument.value);
                continue;
            }
            DBusMessageIter variant;
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, signatureOf(argument.value), &variant);
            appendValue(&variant, argument.value);
            dbus_message_iter_close_container(&iter, &variant);
        }
        DBusError error;
        dbus_error_init(&error);
        DBusMessage *answer = dbus_connection_send_with_reply_and_block(
            m_bus, message, m_timeoutMs > 0 ? m_timeoutMs : DBUS_TIMEOUT_INFINITE, &error);
        dbus_message_unref(message);
        std::string name = error.name ? error.name : "";
        std::string text = error.message ? error.message : "";
        dbus_error_free(&error);
        if (!answer) {
            // No answer: Quillary ended before it answered, or it is there and did not answer in
            // time. No such object: Quillary is not running when nothing owns the name; when
            // it runs, the object is not one it serves (never a missing identifier).
            const bool noReply = name == "org.freedesktop.DBus.Error.NoReply";
            if ((noReply || name == "org.freedesktop.DBus.Error.UnknownObject") && !quillaryIsRunning()) {
                name = notRunningError;
            } else if (noReply) {
                name = timedOutError;
                text = "Quillary did not answer within " + std::to_string(m_timeoutMs / 1000)
                    + (m_timeoutMs % 1000 ? "." + std::to_string(m_timeoutMs % 1000 / 100) : std::string())
                    + " seconds (--timeout SECONDS waits longer)";
            }
        }
        return Reply(answer, std::move(name), std::move(text));
    }

private:
    bool quillaryIsRunning() const
    {
        DBusError error;
        dbus_error_init(&error);
        const bool owned = dbus_bus_name_has_owner(m_bus, service, &error);
        const bool asked = !dbus_error_is_set(&error);
        dbus_error_free(&error);
        return asked && owned;
    }

    DBusConnection *m_bus = nullptr;
    int m_timeoutMs = defaultTimeoutMs;
};

bool isNotRunning(const Reply &reply)
{
    const std::string &name = reply.errorName();
    return name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner"
        || name == "org.freedesktop.DBus.Error.Disconnected" || name == "org.freedesktop.DBus.Error.NoReply";
}

// The exit status of an error reply, its message on standard error.
int reportError(const Reply &reply)
{
    if (isNotRunning(reply)) {
        err("quillary-cli: Quillary is not running\n");
        return notRunning;
    }
    err("quillary-cli: " + (reply.errorMessage().empty() ? reply.errorName() : reply.errorMessage()) + "\n");
    const std::string &name = reply.errorName();
    if (name == timedOutError)
        return timedOut;
    if (name == "com.kivora.Quillary.Error.NotFound")
        return notFound;
    return notDone;
}

bool isUnknownMethod(const Reply &reply)
{
    return reply.isError() && reply.errorName() == "org.freedesktop.DBus.Error.UnknownMethod";
}

// Reading answers.

// Text inside the message, valid while its reply is.
std::string_view readString(DBusMessageIter *iter)
{
    const int type = dbus_message_iter_get_arg_type(iter);
    if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH && type != DBUS_TYPE_SIGNATURE)
        return {};
    const char *text = nullptr;
    dbus_message_iter_get_basic(iter, &text);
    return text ? std::string_view(text) : std::string_view();
}

bool readBool(DBusMessageIter *iter)
{
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_BOOLEAN)
        return false;
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(iter, &value);
    return value;
}

long long readInteger(DBusMessageIter *iter)
{
    DBusBasicValue value {};
    switch (dbus_message_iter_get_arg_type(iter)) {
    case DBUS_TYPE_BYTE:
        dbus_message_iter_get_basic(iter, &value);
        return value.byt;
    case DBUS_TYPE_INT16:
        dbus_message_iter_get_basic(iter, &value);
        return value.i16;
    case DBUS_TYPE_UINT16:
        dbus_message_iter_get_basic(iter, &value);
        return value.u16;
    case DBUS_TYPE_INT32:
        dbus_message_iter_get_basic(iter, &value);
        return value.i32;
    case DBUS_TYPE_UINT32:
        dbus_message_iter_get_basic(iter, &value);
        return value.u32;
    case DBUS_TYPE_INT64:
        dbus_message_iter_get_basic(iter, &value);
        return static_cast<long long>(value.i64);
    case DBUS_TYPE_UINT64:
        dbus_message_iter_get_basic(iter, &value);
        return static_cast<long long>(value.u64);
    default:
        return 0;
    }
}

// A number as the program has always printed one: the shortest text that reads back as it, in
// fixed notation unless the exponent form is shorter, digits beyond the significant ones as 0.
std::string formatNumber(double value)
{
    if (value == 0)
        return "0";
    char text[64];
    const auto shortest = std::to_chars(text, text + sizeof text, value);
    std::string result(text, shortest.ptr);
    if (result.find_first_of(".e") != std::string::npos || result.find("inf") != std::string::npos
        || result.find("nan") != std::string::npos)
        return result;
    // A whole number in fixed notation: only its significant digits are kept.
    char scientific[64];
    const auto digits = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    std::string significant;
    for (const char *c = scientific; c < digits.ptr && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9')
            significant += *c;
    }
    const std::size_t sign = result.front() == '-' ? 1 : 0;
    for (std::size_t i = sign + significant.size(); i < result.size(); ++i)
        result[i] = '0';
    return result;
}

// Escaped as JSON documents escape: the two-character forms, \u00XX for other control
// characters, UTF-8 (as the bus delivers it) for the rest. Runs of plain bytes are copied whole.
void appendJsonString(std::string &out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

// The identifiers of a list of resource objects, with commas.
std::string describeObjectPaths(DBusMessageIter *array)
{
    std::string text;
    DBusMessageIter element;
    dbus_message_iter_recurse(array, &element);
    bool first = true;
    while (dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_OBJECT_PATH) {
        if (!first)
            text += ',';
        first = false;
        text += identifierOf(readString(&element));
        dbus_message_iter_next(&element);
    }
    return text;
}

// A map of texts as a compact JSON object.
std::string describeStringMap(DBusMessageIter *array)
{
    std::string text = "{";
    DBusMessageIter entry;
    dbus_message_iter_recurse(array, &entry);
    bool first = true;
    while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter field;
        dbus_message_iter_recurse(&entry, &field);
        const std::string_view key = readString(&field);
        dbus_message_iter_next(&field);
        if (!first)
            text += ',';
        first = false;
        appendJsonString(text, key);
        text += ':';
        appendJsonString(text, readString(&field));
        dbus_message_iter_next(&entry);
    }
    return text + "}";
}

// One property value as a line of text.
std::string describe(DBusMessageIter *iter)
{
    switch (dbus_message_iter_get_arg_type(iter)) {
    case DBUS_TYPE_VARIANT: {
        DBusMessageIter inner;
        dbus_message_iter_recurse(iter, &inner);
        return describe(&inner);
    }
    case DBUS_TYPE_BOOLEAN:
        return readBool(iter) ? "true" : "false";
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE:
        return std::string(readString(iter));
    case DBUS_TYPE_DOUBLE: {
        double value = 0;
        dbus_message_iter_get_basic(iter, &value);
        return formatNumber(value);
    }
    case DBUS_TYPE_BYTE:
    case DBUS_TYPE_INT16:
    case DBUS_TYPE_UINT16:
    case DBUS_TYPE_INT32:
    case DBUS_TYPE_UINT32:
    case DBUS_TYPE_INT64:
    case DBUS_TYPE_UINT64:
        return std::to_string(readInteger(iter));
    case DBUS_TYPE_ARRAY: {
        char *signature = dbus_message_iter_get_signature(iter);
        const std::string type = signature ? signature : "";
        dbus_free(signature);
        if (type == "ao")
            return describeObjectPaths(iter);
        if (type == "a{ss}")
            return describeStringMap(iter);
        return {};
    }
    default:
        return {};
    }
}

// Calls the method and answers its exit status; `done` receives a successful reply.
int run(const Client &client, const char *method, const std::vector<Argument> &arguments,
    const std::function<int(const Reply &)> &done)
{
    const Reply reply = client.call(std::string(root), scripting, method, arguments);
    if (reply.isError())
        return reportError(reply);
    return done(reply);
}

bool firstBool(const Reply &reply)
{
    DBusMessageIter iter;
    return reply.begin(&iter) && readBool(&iter);
}

std::string firstString(const Reply &reply)
{
    DBusMessageIter iter;
    return reply.begin(&iter) ? std::string(readString(&iter)) : std::string();
}

int answerBool(const Reply &reply, std::string_view whenFalse)
{
    if (firstBool(reply))
        return ok;
    if (!whenFalse.empty())
        err("quillary-cli: " + std::string(whenFalse) + "\n");
    return notDone;
}

// Walks the first argument of the reply, an array, calling `visit` with each element.
template <typename Visit>
void forEachElement(const Reply &reply, const Visit &visit)
{
    DBusMessageIter iter;
    if (!reply.begin(&iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter element;
    dbus_message_iter_recurse(&iter, &element);
    while (dbus_message_iter_get_arg_type(&element) != DBUS_TYPE_INVALID) {
        visit(&element);
        dbus_message_iter_next(&element);
    }
}

// The entries of one a{sv} or a{ss} element, by key, each at its value (a variant unwrapped).
template <typename Visit>
void forEachEntry(DBusMessageIter *dictionary, const Visit &visit)
{
    if (dbus_message_iter_get_arg_type(dictionary) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter entry;
    dbus_message_iter_recurse(dictionary, &entry);
    while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter field;
        dbus_message_iter_recurse(&entry, &field);
        const std::string_view key = readString(&field);
        dbus_message_iter_next(&field);
        if (dbus_message_iter_get_arg_type(&field) == DBUS_TYPE_VARIANT) {
            DBusMessageIter value;
            dbus_message_iter_recurse(&field, &value);
            visit(key, &value);
        } else {
            visit(key, &field);
        }
        dbus_message_iter_next(&entry);
    }
}

// A JSON array of flat objects written as it is read, byte for byte as a JSON document writes
// it indented (keys given in sorted order): for a large store, building a document first cost
// more than the rest of the command.
class JsonListWriter
{
public:
    explicit JsonListWriter(std::size_t objects) { m_text.reserve(64 + objects * 256); }

    void beginObject()
    {
        m_text += m_objects++ ? ",\n    {\n" : "    {\n";
        m_members = 0;
    }
    void add(const char *key, std::string_view value)
    {
        member(key);
        appendJsonString(m_text, value);
    }
    void add(const char *key, bool value)
    {
        member(key);
        m_text += value ? "true" : "false";
    }
    void add(const char *key, long long value)
    {
        member(key);
        m_text += std::to_string(value);
    }
    void endObject() { m_text += "\n    }"; }
    void print()
    {
        m_text += m_objects ? "\n]\n" : "]\n";
        out(m_text);
    }

private:
    void member(const char *key)
    {
        m_text += m_members++ ? ",\n        \"" : "        \"";
        m_text += key;
        m_text += "\": ";
    }

    std::string m_text = "[\n";
    std::size_t m_objects = 0;
    std::size_t m_members = 0;
};

// Texts of a row point into its reply.
struct WorkspaceRow
{
    std::string_view id;
    std::string_view name;
    std::string_view iconName;
    bool isTemplate = false;
    bool isArchived = false;
    long long resourceCount = 0;
};

// The rows of ListWorkspaceRows, a(sssbbu), read as they stand in the message.
std::vector<WorkspaceRow> workspaceRows(const Reply &reply)
{
    std::vector<WorkspaceRow> rows;
    forEachElement(reply, [&rows](DBusMessageIter *element) {
        if (dbus_message_iter_get_arg_type(element) != DBUS_TYPE_STRUCT)
            return;
        DBusMessageIter field;
        dbus_message_iter_recurse(element, &field);
        WorkspaceRow row;
        for (std::string_view *text : {&row.id, &row.name, &row.iconName}) {
            *text = readString(&field);
            dbus_message_iter_next(&field);
        }
        row.isTemplate = readBool(&field);
        dbus_message_iter_next(&field);
        row.isArchived = readBool(&field);
        dbus_message_iter_next(&field);
        row.resourceCount = readInteger(&field);
        rows.push_back(std::move(row));
    });
    return rows;
}

// The same from ListWorkspaces, aa{sv}, the answer of a Quillary older than this client.
std::vector<WorkspaceRow> workspaceRowsFromDictionaries(const Reply &reply)
{
    std::vector<WorkspaceRow> rows;
    forEachElement(reply, [&rows](DBusMessageIter *element) {
        WorkspaceRow row;
        forEachEntry(element, [&row](std::string_view key, DBusMessageIter *value) {
            if (key == "Id")
                row.id = readString(value);
            else if (key == "Name")
                row.name = readString(value);
            else if (key == "IconName")
                row.iconName = readString(value);
            else if (key == "IsTemplate")
                row.isTemplate = readBool(value);
            else if (key == "IsArchived")
                row.isArchived = readBool(value);
            else if (key == "ResourceCount")
                row.resourceCount = readInteger(value);
        });
        rows.push_back(std::move(row));
    });
    return rows;
}

int list(const Client &client, const Parsed &parsed)
{
    const bool json = parsed.has("--json");
    const std::vector<Argument> arguments {{parsed.has("--all")}};
    Reply reply = client.call(std::string(root), scripting, "ListWorkspaceRows", arguments);
    const bool dictionaries = isUnknownMethod(reply);
    if (dictionaries)
        reply = client.call(std::string(root), scripting, "ListWorkspaces", arguments);
    if (reply.isError())
        return reportError(reply);
    const std::vector<WorkspaceRow> rows = dictionaries ? workspaceRowsFromDictionaries(reply) : workspaceRows(reply);
    if (json) {
        // Keys in the order a JSON document sorts them.
        JsonListWriter writer(rows.size());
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
    std::string text;
    for (const WorkspaceRow &row : rows) {
        text.append(row.id).append(1, '\t').append(row.name);
        if (row.isTemplate)
            text += "\t(template)";
        if (row.isArchived)
            text += "\t(archived)";
        text += '\n';
    }
    out(text);
    return ok;
}

// Texts of a row point into its reply.
struct SearchRow
{
    std::string_view identifier;
    std::string_view kind;
    std::string_view title;
    std::string_view details;
};

// The rows of SearchRows, a(ssss), read as they stand in the message.
std::vector<SearchRow> searchRows(const Reply &reply)
{
    std::vector<SearchRow> rows;
    forEachElement(reply, [&rows](DBusMessageIter *element) {
        if (dbus_message_iter_get_arg_type(element) != DBUS_TYPE_STRUCT)
            return;
        DBusMessageIter field;
        dbus_message_iter_recurse(element, &field);
        SearchRow row;
        for (std::string_view *text : {&row.identifier, &row.kind, &row.title, &row.details}) {
            *text = readString(&field);
            dbus_message_iter_next(&field);
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

// The same from Search or SearchForWorkspaces, aa{ss}, the answer of an older Quillary.
std::vector<SearchRow> searchRowsFromDictionaries(const Reply &reply)
{
    std::vector<SearchRow> rows;
    forEachElement(reply, [&rows](DBusMessageIter *element) {
        SearchRow row;
        forEachEntry(element, [&row](std::string_view key, DBusMessageIter *value) {
            if (key == "identifier")
                row.identifier = readString(value);
            else if (key == "kind")
                row.kind = readString(value);
            else if (key == "title")
                row.title = readString(value);
            else if (key == "details")
                row.details = readString(value);
        });
        rows.push_back(std::move(row));
    });
    return rows;
}

int search(const Client &client, const Parsed &parsed)
{
    const bool json = parsed.has("--json");
    const bool workspacesOnly = parsed.has("--workspaces");
    const std::string &query = parsed.arguments.front();
    Reply reply = client.call(std::string(root), scripting, "SearchRows", {{query}, {workspacesOnly}});
    const bool dictionaries = isUnknownMethod(reply);
    if (dictionaries)
        reply = client.call(std::string(root), scripting, workspacesOnly ? "SearchForWorkspaces" : "Search", {{query}});
    if (reply.isError())
        return reportError(reply);
    const std::vector<SearchRow> rows = dictionaries ? searchRowsFromDictionaries(reply) : searchRows(reply);
    if (json) {
        // Keys in the order a JSON document sorts them.
        JsonListWriter writer(rows.size());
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
    std::string text;
    for (const SearchRow &row : rows)
        text.append(row.kind).append(1, '\t').append(row.identifier).append(1, '\t').append(row.title).append(1, '\t')
            .append(row.details).append(1, '\n');
    out(text);
    return ok;
}

// The object of the identifier: a workspace when there is one, else a resource.
std::optional<std::pair<std::string, const char *>> objectOf(
    const Client &client, const std::string &identifier, int &status)
{
    for (const auto &[path, interface] : {std::pair {workspacePath(identifier), workspaceInterface},
             std::pair {resourcePath(identifier), resourceInterface}}) {
        const Reply reply = client.call(path, properties, "Get", {{std::string(interface)}, {std::string("Id")}});
        if (!reply.isError())
            return std::pair {path, interface};
        if (reply.errorName() != "org.freedesktop.DBus.Error.UnknownObject") {
            status = reportError(reply);
            return std::nullopt;
        }
    }
    // Neither object: a missing identifier only when the program serves its objects at all.
    const Reply served = client.call(std::string(root), scripting, "Ping");
    if (served.isError()) {
        status = reportError(served);
        return std::nullopt;
    }
    err("quillary-cli: nothing has the identifier \"" + identifier + "\"\n");
    status = notFound;
    return std::nullopt;
}

int get(const Client &client, const Parsed &parsed)
{
    int status = ok;
    const auto object = objectOf(client, parsed.arguments.at(0), status);
    if (!object)
        return status;
    const std::string interface = object->second;
    if (parsed.arguments.size() == 2) {
        const Reply reply = client.call(object->first, properties, "Get", {{interface}, {parsed.arguments.at(1)}});
        if (reply.isError())
            return reportError(reply);
        DBusMessageIter iter;
        out((reply.begin(&iter) ? describe(&iter) : std::string()) + "\n");
        return ok;
    }
    const Reply reply = client.call(object->first, properties, "GetAll", {{interface}});
    if (reply.isError())
        return reportError(reply);
    DBusMessageIter iter;
    std::string text;
    if (reply.begin(&iter)) {
        forEachEntry(&iter, [&text](std::string_view key, DBusMessageIter *value) {
            text.append(key).append(": ").append(describe(value)).append(1, '\n');
        });
    }
    out(text);
    return ok;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal number, with surrounding blanks, a sign, "inf" or "nan"; no other forms.
std::optional<double> numberValue(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "inf" || text == "nan") {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return negative ? -value : value;
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++exponent;
        if (exponent == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

void appendUtf8(std::string &text, char32_t code)
{
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xc0 | (code >> 6));
        text += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text += char(0xe0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3f));
        text += char(0x80 | (code & 0x3f));
    } else {
        text += char(0xf0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3f));
        text += char(0x80 | ((code >> 6) & 0x3f));
        text += char(0x80 | (code & 0x3f));
    }
}

// A JSON object whose values are all texts; none for anything else.
class StringObjectReader
{
public:
    explicit StringObjectReader(std::string_view text)
        : m_text(text)
    { }

    std::optional<StringMap> read()
    {
        StringMap map;
        skipBlanks();
        if (!take('{'))
            return std::nullopt;
        skipBlanks();
        if (!take('}')) {
            while (true) {
                skipBlanks();
                std::optional<std::string> key = string();
                skipBlanks();
                if (!key || !take(':'))
                    return std::nullopt;
                skipBlanks();
                std::optional<std::string> value = string();
                if (!value)
                    return std::nullopt;
                // As a JSON document reads it: a repeated key keeps its last value.
                map.insert_or_assign(std::move(*key), std::move(*value));
                skipBlanks();
                if (take('}'))
                    break;
                if (!take(','))
                    return std::nullopt;
            }
        }
        skipBlanks();
        if (m_position != m_text.size())
            return std::nullopt;
        return map;
    }

private:
    void skipBlanks()
    {
        while (m_position < m_text.size()
            && (m_text[m_position] == ' ' || m_text[m_position] == '\t' || m_text[m_position] == '\n'
                || m_text[m_position] == '\r'))
            ++m_position;
    }

    bool take(char c)
    {
        if (m_position < m_text.size() && m_text[m_position] == c) {
            ++m_position;
            return true;
        }
        return false;
    }

    std::optional<char32_t> hexUnit()
    {
        if (m_position + 4 > m_text.size())
            return std::nullopt;
        char32_t unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_text[m_position++];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= char32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return unit;
    }

    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string text;
        while (m_position < m_text.size()) {
            const char c = m_text[m_position++];
            if (c == '"')
                return text;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (m_position >= m_text.size())
                return std::nullopt;
            switch (m_text[m_position++]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                std::optional<char32_t> unit = hexUnit();
                if (!unit)
                    return std::nullopt;
                char32_t code = *unit;
                if (code >= 0xd800 && code <= 0xdbff && m_text.substr(m_position, 2) == "\\u") {
                    const std::size_t before = m_position;
                    m_position += 2;
                    const std::optional<char32_t> low = hexUnit();
                    if (low && *low >= 0xdc00 && *low <= 0xdfff)
                        code = 0x10000 + ((code - 0xd800) << 10) + (*low - 0xdc00);
                    else
                        m_position = before;
                }
                // A surrogate without its pair cannot go over the bus.
                appendUtf8(text, code >= 0xd800 && code <= 0xdfff ? char32_t(0xfffd) : code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

std::optional<Value> typedValue(const std::string &property, const std::string &text)
{
    if (property == "IsTemplate" || property == "IsArchived" || property == "IsEnabled" || property == "HideAfterLaunch") {
        if (text == "true" || text == "yes" || text == "1")
            return Value(true);
        if (text == "false" || text == "no" || text == "0")
            return Value(false);
        return std::nullopt;
    }
    if (property == "LaunchDelay") {
        const std::optional<double> seconds = numberValue(text);
        return seconds ? std::optional<Value>(*seconds) : std::nullopt;
    }
    if (property == "Resources") {
        ObjectPaths paths;
        std::string_view rest = text;
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            if (!part.empty())
                paths.paths.push_back(resourcePath(trimmed(part)));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return Value(std::move(paths));
    }
    if (property == "LaunchArguments") {
        std::optional<StringMap> arguments = StringObjectReader(text).read();
        return arguments ? std::optional<Value>(std::move(*arguments)) : std::nullopt;
    }
    return Value(text);
}

int set(const Client &client, const Parsed &parsed)
{
    const std::string &property = parsed.arguments.at(1);
    std::optional<Value> value = typedValue(property, parsed.arguments.at(2));
    if (!value) {
        err("quillary-cli: \"" + parsed.arguments.at(2) + "\" is not a value for " + property + "\n");
        return usage;
    }
    int status = ok;
    const auto object = objectOf(client, parsed.arguments.at(0), status);
    if (!object)
        return status;
    const Reply reply = client.call(object->first, properties, "Set",
        {{std::string(object->second)}, {property}, {std::move(*value), true}});
    if (reply.isError())
        return reportError(reply);
    return ok;
}

int printText(const Reply &reply)
{
    out(firstString(reply) + "\n");
    return ok;
}

int printIdentifier(const Reply &reply)
{
    out(identifierOf(firstString(reply)) + "\n");
    return ok;
}

// --timeout's seconds as milliseconds: a number from 0 (no limit) to a day, fractions allowed.
std::optional<int> timeoutValue(std::string_view text)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 86400)
        return std::nullopt;
    const int milliseconds = int(seconds * 1000);
    // A fraction that rounds to nothing still waits, for a millisecond.
    return seconds > 0 && milliseconds == 0 ? 1 : milliseconds;
}

// Without --kind, the first kind the URL yields; with it, that kind by name, from the URL or
// from an identifier.
int addResource(const Client &client, const Parsed &parsed)
{
    const std::string &workspace = parsed.values.at("--workspace");
    const auto value = [&parsed](const char *option) -> std::optional<std::string> {
        const auto found = parsed.values.find(option);
        return found == parsed.values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::optional<std::string> kind = value("--kind");
    const std::optional<std::string> name = value("--name");
    const std::optional<std::string> identifier = value("--identifier");
    const bool hasURL = !parsed.arguments.empty();
    if (!kind) {
        if (name || identifier || !hasURL) {
            err("quillary-cli: --name and --identifier go with --kind; without it a URL is needed\n");
            return usage;
        }
        return run(client, "CreateResource", {{parsed.arguments.front()}, {workspace}}, printIdentifier);
    }
    if (!name || hasURL == identifier.has_value()) {
        err("quillary-cli: --kind needs --name and either a URL or --identifier\n");
        return usage;
    }
    StringMap properties {{"Type", *kind}, {"Name", *name}};
    if (hasURL)
        properties.emplace("Url", parsed.arguments.front());
    else
        properties.emplace("Identifier", *identifier);
    return run(client, "CreateObject", {{workspace}, {std::string("resource")}, {VariantTexts {std::move(properties)}}},
        printIdentifier);
}

int execute(const Client &client, const Parsed &parsed)
{
    const std::string &name = parsed.command->name;
    const std::vector<std::string> &arguments = parsed.arguments;
    auto first = [&arguments]() { return arguments.empty() ? std::string() : arguments.front(); };
    auto nothing = [](const Reply &) { return int(ok); };
    if (name == "list")
        return list(client, parsed);
    if (name == "search")
        return search(client, parsed);
    if (name == "show")
        return run(client, "Show", {{first()}}, nothing);
    if (name == "edit")
        return run(client, "Edit", {{first()}}, nothing);
    if (name == "start") {
        return run(client, "StartWorkspace", {{first()}, {parsed.has("--finish-active")}},
            [](const Reply &reply) { return answerBool(reply, "the workspace was not started"); });
    }
    if (name == "finish")
        return run(client, "FinishWorkspace", {}, [](const Reply &reply) { return answerBool(reply, "no workspace is running"); });
    if (name == "launch") {
        return run(client, "LaunchResource", {{first()}},
            [](const Reply &reply) { return answerBool(reply, "the resource was not opened"); });
    }
    if (name == "add-resource")
        return addResource(client, parsed);
    if (name == "add-separator") {
        return run(client, "CreateObject",
            {{parsed.values.at("--workspace")}, {std::string("resource")},
                {VariantTexts {{{"Type", "separator"}, {"Name", first()}}}}},
            printIdentifier);
    }
    if (name == "new-workspace")
        return run(client, "CreateWorkspace", {{first()}}, printIdentifier);
    if (name == "delete-workspace")
        return run(client, "DeleteWorkspace", {{first()}}, nothing);
    if (name == "get")
        return get(client, parsed);
    if (name == "set")
        return set(client, parsed);
    if (name == "get-configuration")
        return run(client, "GetConfiguration", {{first()}}, printText);
    if (name == "set-configuration") {
        return run(client, "SetConfiguration", {{first()}, {arguments.at(1)}},
            [](const Reply &reply) { return answerBool(reply, "the configuration was not stored"); });
    }
    if (name == "get-global-configuration")
        return run(client, "GetGlobalConfiguration", {{first()}}, printText);
    if (name == "set-global-configuration") {
        return run(client, "SetGlobalConfiguration", {{first()}, {arguments.at(1)}},
            [](const Reply &reply) { return answerBool(reply, "the configuration was not saved"); });
    }
    if (name == "plugin-path")
        return run(client, "GetPluginPath", {{first()}}, printText);
    if (name == "plugin-folder")
        return run(client, "GetPluginFolderPath", {}, printText);
    if (name == "is-plugin-installed") {
        return run(client, "IsPluginInstalled", {{first()}}, [](const Reply &reply) {
            const bool installed = firstBool(reply);
            out(installed ? "true\n" : "false\n");
            return int(installed ? ok : notDone);
        });
    }
    if (name == "install-plugin")
        return run(client, "InstallPlugin", {}, nothing);
    return usage;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> arguments;
    int timeoutMs = defaultTimeoutMs;
    bool onlyArguments = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = validUtf8(argv[i]);
        onlyArguments = onlyArguments || argument == "--";
        // An option of every command, taken out before the command's own are read.
        if (!onlyArguments && (argument == "--timeout" || argument.starts_with("--timeout="))) {
            std::string value;
            if (argument == "--timeout") {
                if (i + 1 >= argc) {
                    err("quillary-cli: --timeout needs a value\n");
                    return usage;
                }
                value = validUtf8(argv[++i]);
            } else {
                value = argument.substr(std::string_view("--timeout=").size());
            }
            const std::optional<int> parsed = timeoutValue(value);
            if (!parsed) {
                err("quillary-cli: \"" + value + "\" is not a number of seconds for --timeout\n");
                return usage;
            }
            timeoutMs = *parsed;
            continue;
        }
        arguments.push_back(std::move(argument));
    }
    if (arguments.empty()) {
        printUsage(stderr);
        return usage;
    }
    if (arguments.front() == "--help" || arguments.front() == "-h" || arguments.front() == "help") {
        printUsage(stdout);
        return ok;
    }
    std::string problem;
    const std::optional<Parsed> parsed = parse(arguments, problem);
    if (!parsed) {
        err("quillary-cli: " + problem + "\n");
        return usage;
    }
    if (parsed->help) {
        out("Usage: quillary-cli " + parsed->command->synopsis + "\n" + parsed->command->help + "\n");
        return ok;
    }
    const Client client(timeoutMs);
    if (!client.isConnected()) {
        err("quillary-cli: Quillary is not running (there is no session bus)\n");
        return notRunning;
    }
    const int status = execute(client, *parsed);
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
