#pragma once

// The exchange with the running program on the session bus (libdbus): the values sent, the
// calls and their answers, and reading the answers.

#include "app/scripting/cli/Options.h"
#include "app/scripting/cli/Output.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillary_cli {

// The errors the client makes of the bus's answers, for reportError().
constexpr const char *notRunningError = "org.freedesktop.DBus.Error.ServiceUnknown";
constexpr const char *timedOutError = "quillary-cli.TimedOut";

// The program's bus name, its scripting object and the interfaces called.
constexpr const char *service = "com.kivora.Quillary";
constexpr std::string_view root = "/com/kivora/Quillary/Scripting";
constexpr const char *scripting = "com.kivora.Quillary.Scripting1";
constexpr const char *properties = "org.freedesktop.DBus.Properties";
constexpr const char *workspaceInterface = "com.kivora.Quillary.Workspace1";
constexpr const char *resourceInterface = "com.kivora.Quillary.Resource1";

// The object paths of workspaces and resources, and the identifier of one.
std::string workspacePath(std::string_view identifier);
std::string resourcePath(std::string_view identifier);
std::string identifierOf(std::string_view path);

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

const char *signatureOf(const Value &value);

void appendString(DBusMessageIter *iter, int type, const std::string &text);

void appendValue(DBusMessageIter *iter, const Value &value);

// A message as libdbus wrote it out (dbus_message_marshal), freed with it.
struct WireBytes
{
    WireBytes() = default;
    WireBytes(const WireBytes &) = delete;
    WireBytes &operator=(const WireBytes &) = delete;
    ~WireBytes()
    {
        if (bytes)
            dbus_free(bytes);
    }
    char *bytes = nullptr;
    int length = 0;
};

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
    std::string_view signature() const
    {
        const char *text = m_message ? dbus_message_get_signature(m_message) : nullptr;
        return text ? std::string_view(text) : std::string_view();
    }
    // Its body as it stands on the wire (libdbus checked it whole when it arrived), for
    // WireReader; empty when there is none. The texts point into `bytes`, which holds the
    // message as libdbus wrote it out: one copy of it, read in place.
    std::string_view wireBody(WireBytes &bytes, bool *littleEndian) const;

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
    // Whether answers may carry file descriptors (the bus and this connection agreed on it).
    bool passesFileDescriptors() const { return m_bus && dbus_connection_can_send_type(m_bus, DBUS_TYPE_UNIX_FD); }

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

bool isNotRunning(const Reply &reply);

// The exit status of an error reply, its message on standard error.
int reportError(const Reply &reply);

bool isUnknownMethod(const Reply &reply);

// The error Quillary answers for a way of answering it cannot take (SearchRowsShared without
// sealed memory): the caller asks the older way.
bool isNotSupported(const Reply &reply);

// An answer the client cannot read (bytes not laid out as the method says, memory not sealed):
// said on standard error, with the exit status of a command that did not happen.
int refuseAnswer(std::string_view why);

// The memory a file descriptor of an answer holds, mapped read-only: only memory sealed against
// writing, growing and shrinking (a memfd the sender sealed), of the length the answer gives,
// so that the bytes read are the bytes checked and no page of it can be cut away while it is
// read. Takes the descriptor.
class SealedMemory
{
public:
    SealedMemory() = default;
    SealedMemory(const SealedMemory &) = delete;
    SealedMemory &operator=(const SealedMemory &) = delete;
    ~SealedMemory();

    // Maps the descriptor's memory; false, with the reason, when it is not memory as above.
    bool map(int fd, std::uint64_t length, std::string &problem);
    std::string_view bytes() const { return {static_cast<const char *>(m_data), m_length}; }

private:
    int m_fd = -1;
    void *m_data = nullptr;
    std::size_t m_length = 0;
};

// Text inside the message, valid while its reply is.
std::string_view readString(DBusMessageIter *iter);
bool readBool(DBusMessageIter *iter);
long long readInteger(DBusMessageIter *iter);

// Calls the method and answers its exit status; `done` receives a successful reply.
int run(const Client &client, const char *method, const std::vector<Argument> &arguments,
    const std::function<int(const Reply &)> &done);

// Reads a message body as it stands on the wire, for answers of many rows of fixed fields: a
// field costs a few loads here, where libdbus's iterators cost a few calls and checks. Every
// read is bounded by the body; a read past it, or a value not as the wire format lays it out,
// makes the reader fail (ok() false) and answer empty values from then on.
class WireReader
{
public:
    WireReader(std::string_view body, bool littleEndian)
        : m_body(body)
        , m_littleEndian(littleEndian)
    { }

    bool ok() const { return m_ok; }
    std::size_t position() const { return m_at; }
    // Skips the padding to a multiple of n bytes (from the body's start, which lies on a
    // multiple of eight in the message).
    void align(std::size_t n);
    std::uint32_t readUint32();
    // A string, object path's or signature's text is a length, the bytes and a nul.
    std::string_view readString();

private:
    std::string_view m_body;
    bool m_littleEndian;
    std::size_t m_at = 0;
    bool m_ok = true;
};

bool firstBool(const Reply &reply);

std::string firstString(const Reply &reply);

int answerBool(const Reply &reply, std::string_view whenFalse);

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

} // namespace quillary_cli
