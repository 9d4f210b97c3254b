#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// One process of a chain of ancestors, as /proc tells it.
struct ProcessRecord
{
    qint64 pid = 0;
    // The canonical path of the program it runs; empty when it cannot be read.
    QString executable;
    // Its command line (argv), and the folder relative arguments are read against.
    QStringList arguments;
    QString workingDirectory;
};

// The process and its ancestors, nearest first, up to the first one that is the init process,
// this program itself, or that cannot be read. Race-free: each process is pinned by a process
// descriptor (pidfd) while its /proc entry is read and checked alive after, and a parent is
// taken for one only while its child still names it as its parent, so that a process that
// ended and whose number went to another while it was read ends the chain instead of
// standing in for it. Empty when the process itself cannot be read.
QList<ProcessRecord> processAncestry(qint64 pid);

} // namespace platform
