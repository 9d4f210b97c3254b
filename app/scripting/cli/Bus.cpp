#include "app/scripting/cli/Bus.h"

#include "app/scripting/ObjectPathLabelUtf8.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace quillary_cli {

std::string_view Reply::wireBody(WireBytes &bytes, bool *littleEndian) const
{
    if (!m_message || bytes.bytes || !dbus_message_marshal(m_message, &bytes.bytes, &bytes.length))
        return {};
    const std::string_view whole(bytes.bytes, std::size_t(bytes.length));
    // The fixed header (byte order, type, flags, version, body length, serial), the header
    // fields' array, padding to eight, the body.
    if (whole.size() < 16)
        return {};
    *littleEndian = whole[0] == 'l';
    WireReader header(whole.substr(12, 4), *littleEndian);
    const std::size_t start = (16 + std::size_t(header.readUint32()) + 7) / 8 * 8;
    if (!header.ok() || start > whole.size())
        return {};
    return whole.substr(start);
}

void WireReader::align(std::size_t n)
{
    const std::size_t to = (m_at + n - 1) / n * n;
    if (!m_ok || to > m_body.size()) {
        m_ok = false;
        return;
    }
    m_at = to;
}

std::uint32_t WireReader::readUint32()
{
    align(4);
    if (!m_ok || m_body.size() - m_at < 4) {
        m_ok = false;
        return 0;
    }
    const auto *byte = reinterpret_cast<const unsigned char *>(m_body.data() + m_at);
    m_at += 4;
    return m_littleEndian ? std::uint32_t(byte[0]) | std::uint32_t(byte[1]) << 8 | std::uint32_t(byte[2]) << 16
            | std::uint32_t(byte[3]) << 24
                          : std::uint32_t(byte[3]) | std::uint32_t(byte[2]) << 8 | std::uint32_t(byte[1]) << 16
            | std::uint32_t(byte[0]) << 24;
}

std::string_view WireReader::readString()
{
    const std::uint32_t length = readUint32();
    // The text and its nul.
    if (!m_ok || m_body.size() - m_at < std::size_t(length) + 1 || m_body[m_at + length] != '\0') {
        m_ok = false;
        return {};
    }
    const std::string_view text = m_body.substr(m_at, length);
    m_at += std::size_t(length) + 1;
    return text;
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

bool isNotRunning(const Reply &reply)
{
    const std::string &name = reply.errorName();
    return name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner"
        || name == "org.freedesktop.DBus.Error.Disconnected" || name == "org.freedesktop.DBus.Error.NoReply";
}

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

bool isNotSupported(const Reply &reply)
{
    return reply.isError() && reply.errorName() == "org.freedesktop.DBus.Error.NotSupported";
}

int refuseAnswer(std::string_view why)
{
    err("quillary-cli: Quillary's answer could not be read: " + std::string(why) + "\n");
    return notDone;
}

SealedMemory::~SealedMemory()
{
    if (m_data)
        munmap(m_data, m_length);
    if (m_fd >= 0)
        close(m_fd);
}

bool SealedMemory::map(int fd, std::uint64_t length, std::string &problem)
{
    m_fd = fd;
    if (fd < 0) {
        problem = "no memory was passed";
        return false;
    }
    constexpr int needed = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & needed) != needed) {
        problem = "the memory passed is not sealed against changes";
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0
        || std::uint64_t(status.st_size) != length) {
        problem = "the memory passed is not of the length given";
        return false;
    }
    if (length == 0)
        return true;
    if (length > std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max())) {
        problem = "the memory passed is too large";
        return false;
    }
    // Its pages at once, rather than a fault for each as the rows are read.
    void *data = mmap(nullptr, std::size_t(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) {
        problem = "the memory passed could not be mapped";
        return false;
    }
    m_data = data;
    m_length = std::size_t(length);
    return true;
}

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

} // namespace quillary_cli
