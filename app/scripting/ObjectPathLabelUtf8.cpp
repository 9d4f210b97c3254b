#include "app/scripting/ObjectPathLabelUtf8.h"

#include "framework/foundation/Utf8.h"

namespace {

bool isPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Only the lower-case digits escapeUtf8() writes: with upper-case ones too, one identifier
// would have several labels, and so several object paths.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

namespace ObjectPathLabel {

std::string escapeUtf8(std::string_view identifier)
{
    if (identifier.empty())
        return "_";
    static const char digits[] = "0123456789abcdef";
    std::string label;
    label.reserve(identifier.size() * 3);
    for (const char c : identifier) {
        if (isPlain(c)) {
            label += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        label += '_';
        label += digits[byte >> 4];
        label += digits[byte & 0xf];
    }
    return label;
}

std::optional<std::string> unescapeUtf8(std::string_view label)
{
    if (label == "_")
        return std::string();
    if (label.empty())
        return std::nullopt;
    std::string bytes;
    bytes.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '_') {
            if (i + 2 >= label.size())
                return std::nullopt;
            const int high = hexValue(label[i + 1]);
            const int low = hexValue(label[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            const auto byte = static_cast<char>((high << 4) | low);
            // A plain byte is never escaped: such a label is not escapeUtf8()'s.
            if (isPlain(byte))
                return std::nullopt;
            bytes += byte;
            i += 2;
            continue;
        }
        if (!isPlain(c))
            return std::nullopt;
        bytes += c;
    }
    if (!Utf8::isValid(bytes))
        return std::nullopt;
    return bytes;
}

} // namespace ObjectPathLabel
