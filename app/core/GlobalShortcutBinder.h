#pragma once

#include "framework/foundation/Shortcut.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class GlobalShortcutsPortal;
class UserDefaults;
} // namespace platform

// Binds keyboard shortcuts kept in settings to actions that run wherever the user presses
// them (the global shortcut monitor, ShortcutMonitor). A setting holds the keyed-archive
// data of one recorded shortcut: a map with "keyCode" (the design's virtual key code) and
// "modifierFlags" (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000,
// Function 0x800000). A later change of the setting moves the binding to the new
// shortcut; removing the value unbinds it.
//
// Where no program may grab keys (Wayland) the shortcuts go to the desktop's shortcuts
// portal instead: every bound key is offered there under its name and description, with
// the setting's shortcut as the trigger it would like (none when the setting holds none, so
// the user can still choose one in the desktop's settings); the desktop has the last word
// on the keys. When the portal cannot be had, one line in the log says how to bind a
// desktop shortcut instead. Main thread only.
class GlobalShortcutBinder : public QObject
{
    Q_OBJECT

public:
    static GlobalShortcutBinder &shared();

    explicit GlobalShortcutBinder(platform::UserDefaults &defaults, QObject *parent = nullptr);
    ~GlobalShortcutBinder() override;

    // The shortcut of the setting named key runs the action; the description names it where
    // the desktop lists the program's shortcuts.
    void bind(const QString &key, std::function<void()> action, const QString &description = {});
    // From now on the shortcuts go to the portal instead of the key grab (shared() does this
    // in a Wayland session).
    void usePortal(std::unique_ptr<platform::GlobalShortcutsPortal> portal);
    // The shortcut the key holds now; none when it holds none that reads.
    std::optional<Shortcut> shortcut(const QString &key) const;

    static std::optional<Shortcut> shortcutFromData(const QByteArray &data);
    static QByteArray dataFromShortcut(int keyCode, quint64 modifierFlags);

private:
    void rebind(const QString &key);
    void scheduleSync();
    void syncPortal();

    struct Binding
    {
        std::function<void()> action;
        QString description;
        std::optional<Shortcut> current;
        // Grabs cannot be given back to the monitor: a handler of an earlier shortcut
        // checks that it is still the current one.
        int generation = 0;
    };
    platform::UserDefaults *m_defaults;
    std::map<QString, Binding> m_bindings;
    QMetaObject::Connection m_connection;
    std::unique_ptr<platform::GlobalShortcutsPortal> m_portal;
    bool m_syncScheduled = false;
    bool m_loggedPortalFailure = false;
};
