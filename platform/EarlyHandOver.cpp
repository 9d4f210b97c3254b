#include "platform/EarlyHandOver.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr const char *applicationInterface = "org.freedesktop.Application";

struct MessageUnref
{
    void operator()(DBusMessage *message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection, closed when done: the program's own connection comes later, through
// QtDBus, and must not find this one shared.
class Bus
{
public:
    Bus()
    {
        DBusError error;
        dbus_error_init(&error);
        m_connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        dbus_error_free(&error);
        if (m_connection)
            dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    }
    ~Bus()
    {
        if (!m_connection)
            return;
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    DBusConnection *connection() const { return m_connection; }

private:
    DBusConnection *m_connection = nullptr;
};

void appendEmptyPlatformData(DBusMessageIter *arguments)
{
    DBusMessageIter dictionary;
    dbus_message_iter_open_container(arguments, DBUS_TYPE_ARRAY, "{sv}", &dictionary);
    dbus_message_iter_close_container(arguments, &dictionary);
}

// The text is valid UTF-8 (handOverEarly() checks before it sends anything).
void appendString(DBusMessageIter *iter, const std::string &text)
{
    const char *data = text.c_str();
    dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &data);
}

bool ownerExists(DBusConnection *connection, const std::string &serviceName)
{
    DBusError error;
    dbus_error_init(&error);
    const dbus_bool_t has = dbus_bus_name_has_owner(connection, serviceName.c_str(), &error);
    const bool asked = !dbus_error_is_set(&error);
    dbus_error_free(&error);
    return asked && has;
}

// The call's answer: taken, refused with the bus's reason, or "nobody had the name" (nothing
// was queued anywhere; an instance that is quitting says so too).
EarlyHandOver call(DBusConnection *connection, const Message &message, int timeoutMs)
{
    EarlyHandOver result;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, message.get(), timeoutMs, &error);
    if (reply) {
        dbus_message_unref(reply);
        result.outcome = EarlyHandOver::Outcome::handedOver;
    } else if (dbus_error_has_name(&error, DBUS_ERROR_SERVICE_UNKNOWN)
        || dbus_error_has_name(&error, DBUS_ERROR_NAME_HAS_NO_OWNER)
        || dbus_error_has_name(&error, handOverQuittingError)) {
        result.outcome = EarlyHandOver::Outcome::notDone;
    } else {
        result.outcome = EarlyHandOver::Outcome::refused;
        result.error = error.message ? error.message : "no answer";
    }
    dbus_error_free(&error);
    return result;
}

} // namespace

EarlyHandOver handOverEarly(const std::string &service, const std::string &path, bool open,
    const std::vector<std::string> &urls, const std::string &action, int timeoutMs)
{
    // Without an address libdbus would try to start a bus of its own; the usual start decides
    // what to do without one.
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return {};
    if (!dbus_validate_bus_name(service.c_str(), nullptr) || !dbus_validate_path(path.c_str(), nullptr))
        return {};
    // A text that is not UTF-8 would end the process inside libdbus: the usual start takes it.
    for (const std::string &url : urls) {
        if (!dbus_validate_utf8(url.c_str(), nullptr))
            return {};
    }
    if (!dbus_validate_utf8(action.c_str(), nullptr))
        return {};
    const Bus bus;
    if (!bus.connection() || !ownerExists(bus.connection(), service))
        return {};

    bool first = true;
    const auto send = [&](const Message &message) {
        EarlyHandOver answer = call(bus.connection(), message, timeoutMs);
        if (!first && answer.outcome == EarlyHandOver::Outcome::notDone) {
            // The instance that took the first request is gone: the second cannot be retried
            // by a start of our own without running the first twice.
            answer.outcome = EarlyHandOver::Outcome::refused;
            answer.error = "the running instance ended";
        }
        first = false;
        return answer;
    };
    const auto outOfMemory = [&first] {
        return first ? EarlyHandOver {} : EarlyHandOver {EarlyHandOver::Outcome::refused, "out of memory"};
    };

    EarlyHandOver result;
    result.outcome = EarlyHandOver::Outcome::handedOver;
    if (open) {
        Message message(dbus_message_new_method_call(
            service.c_str(), path.c_str(), applicationInterface, urls.empty() ? "Activate" : "Open"));
        if (!message)
            return outOfMemory();
        DBusMessageIter arguments;
        dbus_message_iter_init_append(message.get(), &arguments);
        if (!urls.empty()) {
            DBusMessageIter list;
            dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &list);
            for (const std::string &url : urls)
                appendString(&list, url);
            dbus_message_iter_close_container(&arguments, &list);
        }
        appendEmptyPlatformData(&arguments);
        result = send(message);
        if (result.outcome != EarlyHandOver::Outcome::handedOver)
            return result;
    }
    if (!action.empty()) {
        Message message(
            dbus_message_new_method_call(service.c_str(), path.c_str(), applicationInterface, "ActivateAction"));
        if (!message)
            return outOfMemory();
        DBusMessageIter arguments;
        dbus_message_iter_init_append(message.get(), &arguments);
        appendString(&arguments, action);
        DBusMessageIter parameters;
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_VARIANT_AS_STRING, &parameters);
        dbus_message_iter_close_container(&arguments, &parameters);
        appendEmptyPlatformData(&arguments);
        result = send(message);
    }
    return result;
}

} // namespace platform
