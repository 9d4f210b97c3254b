// `quillary`, the program that people, desktop entries, the URL scheme and the bus start. A
// later start hands its request over to the running instance from here, in a process that
// loads libdbus and nothing of Qt (the program itself maps about ninety libraries, most of such
// a start's time); when no instance takes it, this process becomes the program, `quillary-app`
// beside it, with the same arguments and the same process id.
#include "app/front/EarlyStart.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The program in the folder of this one's own file, however it was started (a link, a
// relative path, the search path).
std::string programBeside(const char *name)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, std::size_t(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> handedOver = early_start::handOver(argc, argv))
        return *handedOver;
    const std::string program = programBeside("quillary-app");
    if (!program.empty())
        execv(program.c_str(), argv);
    std::fprintf(stderr, "quillary: cannot start %s: %s\n", program.empty() ? "quillary-app" : program.c_str(),
        std::strerror(errno));
    return early_start::exitProgramMissing;
}
