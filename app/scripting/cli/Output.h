#pragma once

// What the client prints: text to standard output and error, numbers and JSON as the program
// has always written them, property values.

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdio>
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
// characters, UTF-8 (as the bus delivers it) for the rest. Runs of plain bytes are copied whole.
void appendJsonString(std::string &out, std::string_view text);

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
// pipe could take none of it before the last row.
class JsonListWriter
{
public:
    static constexpr std::size_t flushBytes = 64 * 1024;

    explicit JsonListWriter(std::size_t objects) { m_text.reserve(std::min(64 + objects * 256, flushBytes + 4096)); }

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
    void endObject()
    {
        m_text += "\n    }";
        if (m_text.size() >= flushBytes) {
            out(m_text);
            m_text.clear();
        }
    }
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

} // namespace quillary_cli
