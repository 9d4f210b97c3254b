/* quillary-bench-recorder RECORDS URL...: the handler of the benchmark's addresses. Appends one
 * line per address to RECORDS: the monotonic clock when it arrived (ns), then the address. One
 * write per line on a file opened for appending, so that many recorders at once never mix
 * their lines. */
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc < 2)
        return 2;
    const int fd = open(argv[1], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 1;
    for (int i = 2; i < argc; ++i) {
        char line[4096];
        const int length = std::snprintf(line, sizeof line, "%lld %s\n",
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, argv[i]);
        if (length > 0 && length < int(sizeof line) && write(fd, line, size_t(length)) != length)
            return 1;
    }
    close(fd);
    return 0;
}
