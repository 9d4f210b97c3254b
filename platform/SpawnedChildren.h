#pragma once

#include <QtGlobal>

namespace platform {

// Launching without copying this process. Forking a process that maps gigabytes copies its
// page tables, which costs more than the launch itself; posix_spawn (vfork semantics: the
// child borrows our memory until it calls exec) costs the same whatever our size. GLib's
// g_spawn uses posix_spawn only for a child it need not reap through an intermediate process
// (G_SPAWN_DO_NOT_REAP_CHILD), that keeps our descriptors (G_SPAWN_LEAVE_DESCRIPTORS_OPEN),
// and that has no child setup function and no working directory; otherwise it forks.
//
// So the launchers spawn with those flags, after prepareToSpawn() marked every descriptor of
// ours close-on-exec (GLib would have closed them in the child), and hand the child to
// reapWhenItEnds(): it is our child now, and its exit status must be collected.
namespace SpawnedChildren {

// Marks every descriptor above stderr close-on-exec, so that the spawned program inherits
// none of ours. Qt and GLib open theirs so already; this covers the rest.
void prepareToSpawn();

// Collects the child's exit status when it ends, on a thread of its own that waits for the
// children's process descriptors: never a zombie, and no wait for any other child (QProcess
// reaps its own). Thread-safe.
void reapWhenItEnds(qint64 pid);

// The children handed over that have not ended yet (tests).
int watchedCount();

} // namespace SpawnedChildren

} // namespace platform
