#pragma once

// The commands: each reads its arguments, calls the running program and prints its answer.

#include "app/scripting/cli/Options.h"

namespace quillary_cli {

class Client;

// Carries out the parsed command and answers the exit status.
int execute(const Client &client, const Parsed &parsed);

} // namespace quillary_cli
