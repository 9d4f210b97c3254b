#include "app/scripting/cli/Commands.h"

#include "app/scripting/ObjectPathLabelUtf8.h"
#include "app/scripting/cli/Bus.h"
#include "app/scripting/cli/Output.h"
#include "framework/foundation/Utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillary_cli {

namespace {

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

// The rows of SearchRows, a(ssss), read as they stand in the message; their texts point into
// the reply, or into `bytes`, which holds the message when it could be read from the wire.
std::vector<SearchRow> searchRows(const Reply &reply, WireBytes &bytes)
{
    std::vector<SearchRow> rows;
    bool littleEndian = true;
    std::string_view body;
    if (reply.signature() == "a(ssss)" && !(body = reply.wireBody(bytes, &littleEndian)).empty()) {
        // The array's length in bytes, the padding to its first structure, then each
        // structure on a multiple of eight.
        WireReader reader(body, littleEndian);
        const std::uint32_t length = reader.readUint32();
        reader.align(8);
        const std::size_t end = reader.position() + length;
        rows.reserve(length / 48);
        while (reader.ok() && reader.position() < end) {
            reader.align(8);
            SearchRow row;
            for (std::string_view *text : {&row.identifier, &row.kind, &row.title, &row.details})
                *text = reader.readString();
            rows.push_back(row);
        }
        if (reader.ok() && reader.position() == end)
            return rows;
        // Not laid out as read: what libdbus reads of it.
        rows.clear();
    }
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

// The rows of SearchRowsPacked's layout, read in place: for each row four texts, each a 32-bit
// little-endian length and that many bytes. None when the bytes are not laid out so, or a text
// is not UTF-8 (libdbus checks the texts of a(ssss), not those of a byte array or of memory).
std::optional<std::vector<SearchRow>> packedSearchRows(std::string_view packed)
{
    std::vector<SearchRow> rows;
    // A row is at least 16 bytes; those of a store are nearer 80.
    rows.reserve(packed.size() / 48);
    std::size_t at = 0;
    const auto text = [&packed, &at](std::string_view &into) {
        if (packed.size() - at < 4)
            return false;
        const auto *size = reinterpret_cast<const unsigned char *>(packed.data() + at);
        const std::size_t textLength = std::size_t(size[0]) | std::size_t(size[1]) << 8 | std::size_t(size[2]) << 16
            | std::size_t(size[3]) << 24;
        at += 4;
        if (packed.size() - at < textLength)
            return false;
        into = packed.substr(at, textLength);
        at += textLength;
        return Utf8::isValid(into);
    };
    while (at < packed.size()) {
        SearchRow row;
        if (!text(row.identifier) || !text(row.kind) || !text(row.title) || !text(row.details))
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

// The bytes of SearchRowsPacked's answer, ay, in the message; none when it is not one.
std::optional<std::string_view> packedBytes(const Reply &reply)
{
    DBusMessageIter iter;
    if (reply.signature() != "ay" || !reply.begin(&iter))
        return std::nullopt;
    DBusMessageIter array;
    dbus_message_iter_recurse(&iter, &array);
    const unsigned char *bytes = nullptr;
    int length = 0;
    dbus_message_iter_get_fixed_array(&array, &bytes, &length);
    return std::string_view(reinterpret_cast<const char *>(bytes), bytes ? std::size_t(length) : 0);
}

// The memory of SearchRowsShared's answer, (ht): the descriptor and its length.
bool mapSharedRows(const Reply &reply, SealedMemory &memory, std::string &problem)
{
    DBusMessageIter iter;
    if (reply.signature() != "ht" || !reply.begin(&iter)) {
        problem = "not a file descriptor and a length";
        return false;
    }
    // libdbus hands out a descriptor of the caller's own, which the memory then closes.
    int fd = -1;
    dbus_message_iter_get_basic(&iter, &fd);
    dbus_message_iter_next(&iter);
    dbus_uint64_t length = 0;
    dbus_message_iter_get_basic(&iter, &length);
    return memory.map(fd, length, problem);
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
    const std::vector<Argument> arguments {{query}, {workspacesOnly}};
    // The rows in sealed memory whose descriptor the answer carries (the bus passes a few bytes
    // rather than the rows), else in one byte array, else (an older Quillary) as structures,
    // else (older still) as dictionaries. Rows that cannot be read are refused, not asked again.
    Reply reply(nullptr, "org.freedesktop.DBus.Error.NotSupported", "");
    if (client.passesFileDescriptors())
        reply = client.call(std::string(root), scripting, "SearchRowsShared", arguments);
    SealedMemory memory;
    std::optional<std::string_view> bytes;
    if (!reply.isError()) {
        std::string problem;
        if (!mapSharedRows(reply, memory, problem))
            return refuseAnswer(problem);
        bytes = memory.bytes();
    } else if (isUnknownMethod(reply) || isNotSupported(reply)) {
        reply = client.call(std::string(root), scripting, "SearchRowsPacked", arguments);
        if (!reply.isError() && !(bytes = packedBytes(reply)))
            return refuseAnswer("not a byte array");
    }
    std::optional<std::vector<SearchRow>> packed;
    if (bytes && !(packed = packedSearchRows(*bytes)))
        return refuseAnswer("the rows are not laid out as lengths and UTF-8 texts");
    bool dictionaries = false;
    if (!packed && isUnknownMethod(reply)) {
        reply = client.call(std::string(root), scripting, "SearchRows", arguments);
        dictionaries = isUnknownMethod(reply);
    }
    if (dictionaries)
        reply = client.call(std::string(root), scripting, workspacesOnly ? "SearchForWorkspaces" : "Search", {{query}});
    if (!packed && reply.isError())
        return reportError(reply);
    WireBytes wire;
    const std::vector<SearchRow> rows = packed ? std::move(*packed)
        : dictionaries                         ? searchRowsFromDictionaries(reply)
                                               : searchRows(reply, wire);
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

} // namespace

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

} // namespace quillary_cli
