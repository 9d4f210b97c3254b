#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace platform {

// Starts a program, with an argument list and never through a shell, after a delay, in a
// detached process that outlives this one. The waiting process keeps none of this
// process's open files, so that what this process owns (its session-bus name, a lock)
// is given up when it ends and not only when the program starts. Stands in for a shell
// that sleeps and then opens the application again. Answers false when no process could
// be started.
bool startDetachedAfterDelay(const QString &program, const QStringList &arguments, std::chrono::milliseconds delay);

} // namespace platform
