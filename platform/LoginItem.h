#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

namespace platform {

// Starting the program when the user logs in: what the login-item service does on the
// original platform is an XDG autostart entry here, a desktop entry named after the bundle
// identifier in $XDG_CONFIG_HOME/autostart/ (~/.config/autostart when unset), which the
// session starts at login. The entry starts the program by its absolute path.
class LoginItem
{
public:
    enum class Status {
        // An entry of ours is there and the session will start it.
        enabled,
        // No entry, or one that the user switched off (Hidden, or GNOME's enabled key false).
        notRegistered,
    };

    LoginItem() = delete;

    static QString autostartFilePath();
    static Status status();
    // Writes (atomically) the entry that starts the program at its path with the
    // arguments; a program path that is not absolute is refused.
    static Result<void> registerItem(const QString &programPath, const QStringList &arguments = {});
    // Removes the entry; no entry counts as done.
    static Result<void> unregisterItem();

    // One argument of an Exec line, quoted by the desktop-entry rules where it needs it.
    static QString quotedExecArgument(const QString &argument);
};

} // namespace platform
