#pragma once

// What the client prints: text to standard output and error, numbers and JSON as the program
// has always written them, property values.

#include <dbus/dbus.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace quillary_cli {

void write(std::FILE *stream, std::string_view text);
void out(std::string_view text);

void err(std::string_view text);

// A number as the program has always printed one: the shortest text that reads back as it, in
// fixed notation unless the exponent form is shorter, digits beyond the significant ones as 0.
std::string formatNumber(double value);

// Escaped as JSON documents escape: the two-character forms, \u00XX for other control
// characters, UTF-8 (as the bus delivers it) for the rest. Runs of plain bytes are copied
// eight at a time.
void appendJsonString(std::string &out, std::string_view text);
// The same written at `out`, which has room for jsonStringRoom(text.size()) bytes; answers
// where it ended.
char *writeJsonString(char *out, std::string_view text);
constexpr std::size_t jsonStringRoom(std::size_t textBytes) { return 6 * textBytes + 2; }

// The identifiers of a list of resource objects, with commas.
std::string describeObjectPaths(DBusMessageIter *array);

// A map of texts as a compact JSON object.
std::string describeStringMap(DBusMessageIter *array);

// One property value as a line of text.
std::string describe(DBusMessageIter *iter);

// A JSON array of flat objects written as it is read, byte for byte as a JSON document writes
// it indented (keys given in sorted order): for a large store, building a document first cost
// more than the rest of the command. It goes out in pieces of about flushBytes: the text of
// thousands of rows held whole cost a fresh page of memory every 4 KiB, and the reader of a
// pipe could take none of it before the last row. Each member is written at a cursor in room
// made for it at its longest: a string's appends (a few for each member) cost more than
// escaping its text.
class JsonListWriter
{
public:
    static constexpr std::size_t flushBytes = 64 * 1024;

    explicit JsonListWriter(std::size_t objects)
        : m_text(std::min(64 + objects * 256, flushBytes + 4096), '\0')
    {
        put("[\n");
    }
    JsonListWriter(const JsonListWriter &) = delete;
    JsonListWriter &operator=(const JsonListWriter &) = delete;

    void beginObject()
    {
        room(16);
        put(m_objects++ ? ",\n    {\n" : "    {\n");
        m_members = 0;
    }
    void add(const char *key, std::string_view value)
    {
        member(key, jsonStringRoom(value.size()));
        m_end = writeJsonString(m_end, value);
    }
    void add(const char *key, bool value)
    {
        member(key, 8);
        put(value ? "true" : "false");
    }
    void add(const char *key, long long value)
    {
        member(key, 24);
        m_end = std::to_chars(m_end, m_end + 24, value).ptr;
    }
    void endObject()
    {
        room(8);
        put("\n    }");
        if (used() >= flushBytes) {
            out(std::string_view(m_text.data(), used()));
            m_end = m_text.data();
        }
    }
    void print()
    {
        room(8);
        put(m_objects ? "\n]\n" : "]\n");
        out(std::string_view(m_text.data(), used()));
        m_end = m_text.data();
    }

private:
    std::size_t used() const { return std::size_t(m_end - m_text.data()); }
    // Room for `bytes` more at the cursor.
    void room(std::size_t bytes)
    {
        if (m_text.size() - used() >= bytes)
            return;
        const std::size_t at = used();
        m_text.resize(std::max(2 * m_text.size(), at + bytes));
        m_end = m_text.data() + at;
    }
    template <std::size_t N>
    void put(const char (&text)[N])
    {
        std::memcpy(m_end, text, N - 1);
        m_end += N - 1;
    }
    void put(const char *text)
    {
        const std::size_t length = std::strlen(text);
        std::memcpy(m_end, text, length);
        m_end += length;
    }
    // The member's key and, after it, room for a value of up to valueRoom bytes.
    void member(const char *key, std::size_t valueRoom)
    {
        const std::size_t keyLength = std::strlen(key);
        room(16 + keyLength + valueRoom);
        if (m_members++)
            put(",\n        \"");
        else
            put("        \"");
        std::memcpy(m_end, key, keyLength);
        m_end += keyLength;
        put("\": ");
    }

    std::string m_text;
    char *m_end = m_text.data();
    std::size_t m_objects = 0;
    std::size_t m_members = 0;
};

} // namespace quillary_cli
