#pragma once

#include "platform/LaunchError.h"

#include <QString>
#include <QStringList>

namespace platform {

// Starts a program with an argument list, detached from this process. The arguments reach
// the program exactly as given: no shell ever sees them, so text from outside cannot turn
// into a command. An empty working directory keeps this process's one.
// Answers the new process's id.
LaunchResult<qint64> startProgram(
    const QString &program, const QStringList &arguments, const QString &workingDirectory = {});

} // namespace platform
