#include "app/front/EarlyStart.h"

#include "platform/EarlyHandOver.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include <langinfo.h>

namespace early_start {

std::string serviceName()
{
    return QUILLARY_BUNDLE_IDENTIFIER;
}

std::string objectPath()
{
    std::string path = "/" + serviceName();
    for (char &c : path) {
        if (c == '.')
            c = '/';
        else if (c == '-')
            c = '_';
    }
    return path;
}

bool isUtf8(const std::string &bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (end - at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (at[i] & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

std::optional<int> handOver(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        return std::nullopt;
    std::vector<std::string> urls;
    bool edit = false;
    bool busActivated = false;
    for (int i = 0; i < argc; ++i) {
        const std::string argument(argv[i]);
        if (!isUtf8(argument))
            return std::nullopt;
        if (i == 0)
            continue;
        if (argument.starts_with('-')) {
            if (argument == editWorkspacesOption)
                edit = true;
            else if (argument == busActivatedOption)
                busActivated = true;
            else
                return std::nullopt;
        } else {
            urls.push_back(argument);
        }
    }
    // The calls of a later start that registered late (app/main.cpp): the URLs, or without any a
    // request to show itself, then the action.
    const bool open = !urls.empty() || !(edit || busActivated);
    const platform::EarlyHandOver handOver = platform::handOverEarly(serviceName(), objectPath(), open, urls,
        edit ? std::string(editWorkspacesAction) : std::string(), platform::handOverTimeoutMs);
    switch (handOver.outcome) {
    case platform::EarlyHandOver::Outcome::handedOver:
        return exitSuccess;
    case platform::EarlyHandOver::Outcome::refused:
        std::fprintf(stderr, "quillary: The running Quillary did not take the request: %s\n", handOver.error.c_str());
        return exitHandOverFailed;
    case platform::EarlyHandOver::Outcome::notDone:
        break;
    }
    return std::nullopt;
}

} // namespace early_start
