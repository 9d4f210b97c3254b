#pragma once

#include "platform/LaunchError.h"

#include <QString>
#include <QStringList>

namespace platform {

// The startup-notification id a launch hands to the program it starts (DESKTOP_STARTUP_ID),
// so that the desktop lets the program take the focus it was started for: on X11, a new id
// carrying the X server's time of the launch ("..._TIME<time>"), which window managers and
// toolkits compare with the user's last action. Empty elsewhere: Wayland's activation tokens
// must be asked of the compositor through its activation protocol, which Qt offers no public
// way to do, so no token is passed there.
QString newStartupId(const QString &programName);

// Starts a program with an argument list, detached from this process. The arguments reach
// the program exactly as given: no shell ever sees them, so text from outside cannot turn
// into a command. An empty working directory keeps this process's one.
// The program gets a startup-notification id (newStartupId) where the session has them.
// Answers the new process's id.
Result<qint64> startProgram(
    const QString &program, const QStringList &arguments, const QString &workingDirectory = {});

} // namespace platform
