#include "app/scripting/cli/Output.h"
#include "app/scripting/cli/Bus.h"

#include <charconv>
#include <cstdint>
#include <cstring>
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

char *writeJsonString(char *out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    *out++ = '"';
    const char *from = text.data();
    const char *const end = from + text.size();
    while (from < end) {
        // Eight plain bytes at a time: none below 0x20, no quote, no backslash (the bytes'
        // high bits set by UTF-8 are plain too).
        while (end - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ULL;
            constexpr std::uint64_t highs = 0x8080808080808080ULL;
            const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
            if (((word - ones * 0x20) & ~word & highs) || hasZero(word ^ (ones * '"')) || hasZero(word ^ (ones * '\\')))
                break;
            std::memcpy(out, from, 8);
            out += 8;
            from += 8;
        }
        if (from >= end)
            break;
        const auto c = static_cast<unsigned char>(*from++);
        if (c >= 0x20 && c != '"' && c != '\\') {
            *out++ = char(c);
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\b': *out++ = 'b'; break;
        case '\f': *out++ = 'f'; break;
        case '\n': *out++ = 'n'; break;
        case '\r': *out++ = 'r'; break;
        case '\t': *out++ = 't'; break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 0xf];
        }
    }
    *out++ = '"';
    return out;
}

void appendJsonString(std::string &out, std::string_view text)
{
    const std::size_t at = out.size();
    out.resize(at + jsonStringRoom(text.size()));
    out.resize(std::size_t(writeJsonString(out.data() + at, text) - out.data()));
}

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

} // namespace quillary_cli
