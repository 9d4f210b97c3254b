#include "app/front/EarlyStart.h"

#include "framework/foundation/Utf8.h"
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
        if (!Utf8::isValid(argument))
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
