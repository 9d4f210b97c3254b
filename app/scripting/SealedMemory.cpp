#include "app/scripting/SealedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

QDBusUnixFileDescriptor sealedMemory(QByteArrayView bytes)
{
    const int fd = memfd_create("quillary-answer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return {};
    QDBusUnixFileDescriptor descriptor;
    // The descriptor closes it from here on, whatever happens below.
    descriptor.giveFileDescriptor(fd);
    // Written with write(), not through a mapping: a writable shared mapping still open would
    // make the write seal fail.
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return {};
        at += written;
        left -= written;
    }
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return descriptor;
}
