// quillary-cli: lists, finds, starts, finishes and changes Quillary's workspaces and resources
// from the command line, through the running program's scripting interface on the session bus.
// Results go to standard output (JSON where asked), messages to standard error.
//
// Exit status: 0 done; 1 the command did not happen (a start that was declined, a value that was
// refused, an answer that could not be read); 2 the workspace or resource was not found; 3 Quillary is not running; 4 Quillary did
// not answer in time (--timeout, 25 seconds unless given); 64 wrong usage.
//
// It links libdbus and the C++ library only. Scripts run it once per command, so its start is
// most of its time: loading Qt cost more than the whole exchange with the bus, and GLib's bus
// client still twice what libdbus does.

#include "app/scripting/cli/Bus.h"
#include "app/scripting/cli/Commands.h"
#include "app/scripting/cli/Options.h"
#include "app/scripting/cli/Output.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace quillary_cli;

int main(int argc, char **argv)
{
    std::vector<std::string> arguments;
    int timeoutMs = defaultTimeoutMs;
    bool onlyArguments = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = validUtf8(argv[i]);
        onlyArguments = onlyArguments || argument == "--";
        // An option of every command, taken out before the command's own are read.
        if (!onlyArguments && (argument == "--timeout" || argument.starts_with("--timeout="))) {
            std::string value;
            if (argument == "--timeout") {
                if (i + 1 >= argc) {
                    err("quillary-cli: --timeout needs a value\n");
                    return usage;
                }
                value = validUtf8(argv[++i]);
            } else {
                value = argument.substr(std::string_view("--timeout=").size());
            }
            const std::optional<int> parsed = timeoutValue(value);
            if (!parsed) {
                err("quillary-cli: \"" + value + "\" is not a number of seconds for --timeout\n");
                return usage;
            }
            timeoutMs = *parsed;
            continue;
        }
        arguments.push_back(std::move(argument));
    }
    if (arguments.empty()) {
        printUsage(stderr);
        return usage;
    }
    if (arguments.front() == "--help" || arguments.front() == "-h" || arguments.front() == "help") {
        printUsage(stdout);
        return ok;
    }
    std::string problem;
    const std::optional<Parsed> parsed = parse(arguments, problem);
    if (!parsed) {
        err("quillary-cli: " + problem + "\n");
        return usage;
    }
    if (parsed->help) {
        out("Usage: quillary-cli " + parsed->command->synopsis + "\n" + parsed->command->help + "\n");
        return ok;
    }
    const Client client(timeoutMs);
    if (!client.isConnected()) {
        err("quillary-cli: Quillary is not running (there is no session bus)\n");
        return notRunning;
    }
    const int status = execute(client, *parsed);
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
