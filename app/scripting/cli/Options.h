#pragma once

// The command line: the commands, their options and arguments, and the usage text.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary_cli {

enum Exit { ok = 0, notDone = 1, notFound = 2, notRunning = 3, timedOut = 4, usage = 64 };

// How long a call waits for its answer unless --timeout says otherwise: the bus's own default.
constexpr int defaultTimeoutMs = 25000;

// Text from the command line as the bus takes it: a byte sequence that is not UTF-8 becomes
// U+FFFD, one for each byte of it.
std::string validUtf8(std::string_view text);

struct Command
{
    std::string name;
    std::string synopsis;
    std::string help;
    // Options without a value, and options that take one.
    std::vector<std::string> flags;
    std::vector<std::string> valueOptions;
    std::size_t minArguments = 0;
    std::size_t maxArguments = 0;
    // Options that take a value and may be left out.
    std::vector<std::string> optionalValueOptions = {};
};

const std::vector<Command> &commands();

void printUsage(std::FILE *stream);

bool contains(const std::vector<std::string> &list, std::string_view value);

struct Parsed
{
    const Command *command = nullptr;
    std::vector<std::string> flags;
    std::map<std::string, std::string> values;
    std::vector<std::string> arguments;
    bool help = false;

    bool has(std::string_view flag) const { return contains(flags, flag); }
};

std::optional<Parsed> parse(const std::vector<std::string> &arguments, std::string &problem);

// --timeout's seconds as milliseconds: a number from 0 (no limit) to a day, fractions allowed.
std::optional<int> timeoutValue(std::string_view text);

} // namespace quillary_cli
