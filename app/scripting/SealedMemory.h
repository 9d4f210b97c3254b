#pragma once

#include <QByteArrayView>
#include <QDBusUnixFileDescriptor>

// A copy of bytes in memory of their own (a memfd) that another process maps read-only: sealed
// against writing, growing and shrinking before it is handed out, so that what the reader checks
// is what it reads, and a mapping of it can never fault for a page cut away. Invalid when the
// system refuses one (no memfd, no sealing, out of memory).
QDBusUnixFileDescriptor sealedMemory(QByteArrayView bytes);
