#pragma once

#include "platform/Error.h"

#include <QCheckBox>
#include <QObject>
#include <QString>
#include <QStringList>

namespace KivApp {

// Whether the program starts when the user logs in, for a settings switch: the login item of
// the session (an XDG autostart entry, platform::LoginItem). The state is read from the file
// system when the value is made and again after every change, so a switch bound to it shows
// what the session will really do, not what was asked for; a change that fails says so.
class LaunchOnStartup : public QObject
{
    Q_OBJECT

public:
    // What the entry starts: a program by its absolute path, with its arguments.
    struct Program
    {
        QString path;
        QStringList arguments;
    };

    // The running program itself, without arguments.
    static Program runningProgram();

    explicit LaunchOnStartup(Program program = runningProgram(), QObject *parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // Registers or removes the entry, unless the session already does what is asked, then
    // reads the state back. A failure is answered, logged and reported (changeFailed); the
    // state is then what the file system says, never the requested value.
    Result<void> setEnabled(bool enabled);
    // Reads the state from the file system again (the entry may have changed elsewhere).
    void reload();

    static bool serviceIsEnabled();

Q_SIGNALS:
    void enabledChanged(bool enabled);
    // The text of a change that failed, for the user.
    void changeFailed(const QString &message);

private:
    void setState(bool enabled);

    Program m_program;
    bool m_isEnabled = false;
};

// A ready-made switch of its own value, titled "Launch app on system startup".
class LaunchOnStartupToggle : public QCheckBox
{
    Q_OBJECT

public:
    explicit LaunchOnStartupToggle(LaunchOnStartup::Program program = LaunchOnStartup::runningProgram(),
        QWidget *parent = nullptr);
    LaunchOnStartup *launchOnStartup() const { return m_value; }

private:
    LaunchOnStartup *m_value;
};

} // namespace KivApp
