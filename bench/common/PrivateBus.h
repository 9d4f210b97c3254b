#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace bench {

// Runs this benchmark again under a session bus of its own, so that no running Quillary of the
// user's session is disturbed or counted. Returns only in the process that already has its
// private bus (true), or when dbus-run-session could not be started (false).
inline bool onPrivateBus(int argc, char **argv)
{
    if (qEnvironmentVariable("QUILLARY_BENCH_PRIVATE_BUS") == QLatin1String("1"))
        return true;
    setenv("QUILLARY_BENCH_PRIVATE_BUS", "1", 1);
    std::vector<char *> arguments {const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("dbus-run-session", arguments.data());
    perror("dbus-run-session");
    return false;
}

} // namespace bench
