#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// UTF-8 checks without Qt, for the programs and parts that link none (the front, the
// command-line client) and for bytes on their way to the bus.
namespace Utf8 {

// Whether the bytes are UTF-8 that decodes and encodes back to the same bytes, as the bus and
// Qt's own decoding take it: no overlong form, no surrogate, nothing above U+10FFFF, no
// sequence cut short.
inline bool isValid(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight bytes at a time while they are ASCII, as nearly every name and identifier is.
        std::uint64_t word = 0;
        while (text.size() - i >= 8 && (std::memcpy(&word, text.data() + i, 8), !(word & 0x8080808080808080ULL)))
            i += 8;
        if (i == text.size())
            break;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
        i += std::size_t(length);
    }
    return true;
}

} // namespace Utf8
