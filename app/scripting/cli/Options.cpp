#include "app/scripting/cli/Options.h"

#include "app/scripting/cli/Output.h"
#include "framework/foundation/Utf8.h"

#include <charconv>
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

std::string validUtf8(std::string_view text)
{
    if (Utf8::isValid(text))
        return std::string(text);
    std::string valid;
    std::size_t i = 0;
    while (i < text.size()) {
        bool taken = false;
        for (std::size_t length = 1; length <= 4 && i + length <= text.size(); ++length) {
            const std::string_view piece = text.substr(i, length);
            if (Utf8::isValid(piece)) {
                valid += piece;
                i += length;
                taken = true;
                break;
            }
        }
        if (!taken) {
            valid += "\xef\xbf\xbd";
            ++i;
        }
    }
    return valid;
}

const std::vector<Command> &commands()
{
    static const std::vector<Command> list {
        {"list", "list [--all] [--json]",
            "Lists the workspaces (identifier and name), templates and archived ones with --all.",
            {"--all", "--json"}, {}, 0, 0},
        {"search", "search [--workspaces] [--json] QUERY",
            "Finds workspaces and resources as the search window does, best first; only workspaces "
            "with --workspaces.",
            {"--workspaces", "--json"}, {}, 1, 1},
        {"show", "show ID", "Shows the workspace, or the resource on its workspace's page, in the search window.", {},
            {}, 1, 1},
        {"edit", "edit [ID]", "Brings the editor forward, with the workspace selected.", {}, {}, 0, 1},
        {"start", "start [--finish-active] ID",
            "Starts the workspace; with --finish-active the running one is finished first.", {"--finish-active"}, {},
            1, 1},
        {"finish", "finish", "Finishes the running workspace.", {}, {}, 0, 0},
        {"launch", "launch RESOURCE_ID", "Opens one resource.", {}, {}, 1, 1},
        {"add-resource", "add-resource --workspace ID [--kind KIND --name NAME] (URL | --identifier IDENTIFIER)",
            "Adds a resource at the end of the workspace; prints its identifier. Without --kind it is made "
            "from the URL as the first kind that takes it; with --kind (file, folder, application, "
            "website_address, email, terminal-directory, custom_url, action_resource, shortcut) and --name, "
            "of that kind, from the URL or, for a shortcut, from --identifier (its name).",
            {}, {"--workspace"}, 0, 1, {"--kind", "--name", "--identifier"}},
        {"add-separator", "add-separator --workspace ID TITLE",
            "Adds a separator with the title at the end of the workspace; prints its identifier.", {},
            {"--workspace"}, 1, 1},
        {"new-workspace", "new-workspace NAME", "Makes a workspace; prints its identifier.", {}, {}, 1, 1},
        {"delete-workspace", "delete-workspace ID", "Deletes the workspace.", {}, {}, 1, 1},
        {"get", "get ID [PROPERTY]", "Prints the properties of a workspace or resource, or one of them.", {}, {}, 1,
            2},
        {"set", "set ID PROPERTY VALUE",
            "Changes one property of a workspace or resource. Flags take true or false, "
            "Resources a comma-separated list of resource identifiers, LaunchArguments a JSON "
            "object of texts.",
            {}, {}, 3, 3},
        {"get-configuration", "get-configuration RESOURCE_ID",
            "Prints the configuration of a plug-in resource (for the plug-in itself).", {}, {}, 1, 1},
        {"set-configuration", "set-configuration RESOURCE_ID CONFIGURATION",
            "Stores the configuration of a plug-in resource (for the plug-in itself).", {}, {}, 2, 2},
        {"get-global-configuration", "get-global-configuration BUNDLE_ID",
            "Prints a plug-in's global configuration (for the plug-in itself).", {}, {}, 1, 1},
        {"set-global-configuration", "set-global-configuration BUNDLE_ID CONFIGURATION",
            "Stores a plug-in's global configuration (for the plug-in itself).", {}, {}, 2, 2},
        {"plugin-path", "plugin-path FILE_NAME", "Prints where the plug-in application with the file name is.", {},
            {}, 1, 1},
        {"plugin-folder", "plugin-folder", "Prints the plug-ins folder.", {}, {}, 0, 0},
        {"is-plugin-installed", "is-plugin-installed PATH",
            "Answers (exit status 0 or 1) whether the plug-in application at the path is installed.", {}, {}, 1, 1},
        {"install-plugin", "install-plugin", "Opens the plug-ins settings with the installation guide.", {}, {}, 0,
            0},
    };
    return list;
}

void printUsage(std::FILE *stream)
{
    std::string text = "Usage: quillary-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                       "Drives the running Quillary over the session bus.\n\nCommands:\n";
    for (const Command &command : commands())
        text += "  " + command.synopsis + "\n";
    text += "\nOptions of every command:\n"
            "  --timeout SECONDS  waits at most that long for Quillary's answer (25 unless given; 0 waits\n"
            "                     as long as it takes, as for a start whose alert the user answers)\n"
            "\n\"quillary-cli COMMAND --help\" tells more about one command.\n"
            "Exit status: 0 done, 1 not done, 2 not found, 3 Quillary is not running, 4 no answer in time,\n"
            "64 wrong usage.\n";
    write(stream, text);
}

bool contains(const std::vector<std::string> &list, std::string_view value)
{
    for (const std::string &entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

std::optional<Parsed> parse(const std::vector<std::string> &arguments, std::string &problem)
{
    Parsed parsed;
    if (arguments.empty()) {
        problem = "a command is missing";
        return std::nullopt;
    }
    for (const Command &command : commands()) {
        if (command.name == arguments.front())
            parsed.command = &command;
    }
    if (!parsed.command) {
        problem = "unknown command \"" + arguments.front() + "\"";
        return std::nullopt;
    }
    bool onlyArguments = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (onlyArguments || !argument.starts_with("--")) {
            parsed.arguments.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyArguments = true;
        } else if (argument == "--help") {
            parsed.help = true;
        } else if (contains(parsed.command->flags, argument)) {
            parsed.flags.push_back(argument);
        } else if (contains(parsed.command->valueOptions, argument)
            || contains(parsed.command->optionalValueOptions, argument)) {
            if (i + 1 >= arguments.size()) {
                problem = argument + " needs a value";
                return std::nullopt;
            }
            parsed.values.insert_or_assign(argument, arguments[++i]);
        } else {
            problem = "unknown option \"" + argument + "\" for " + parsed.command->name;
            return std::nullopt;
        }
    }
    if (parsed.help)
        return parsed;
    for (const std::string &option : parsed.command->valueOptions) {
        if (!parsed.values.contains(option)) {
            problem = option + " is required";
            return std::nullopt;
        }
    }
    if (parsed.arguments.size() < parsed.command->minArguments
        || parsed.arguments.size() > parsed.command->maxArguments) {
        problem = "usage: quillary-cli " + parsed.command->synopsis;
        return std::nullopt;
    }
    return parsed;
}

std::optional<int> timeoutValue(std::string_view text)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 86400)
        return std::nullopt;
    const int milliseconds = int(seconds * 1000);
    // A fraction that rounds to nothing still waits, for a millisecond.
    return seconds > 0 && milliseconds == 0 ? 1 : milliseconds;
}

} // namespace quillary_cli
