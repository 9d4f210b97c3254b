#pragma once

#include "framework/foundation/Shortcut.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace platform {
class UserDefaults;
}

// Binds keyboard shortcuts kept in settings to actions that run wherever the user presses
// them (the global shortcut monitor, ShortcutMonitor). A setting holds the keyed-archive
// data of one recorded shortcut: a map with "keyCode" (the design's virtual key code) and
// "modifierFlags" (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000,
// Function 0x800000). A later change of the setting moves the binding to the new
// shortcut; removing the value unbinds it. Main thread only.
class GlobalShortcutBinder : public QObject
{
    Q_OBJECT

public:
    static GlobalShortcutBinder &shared();

    explicit GlobalShortcutBinder(platform::UserDefaults &defaults, QObject *parent = nullptr);
    ~GlobalShortcutBinder() override;

    void bind(const QString &key, std::function<void()> action);
    // The shortcut the key holds now; none when it holds none that reads.
    std::optional<Shortcut> shortcut(const QString &key) const;

    static std::optional<Shortcut> shortcutFromData(const QByteArray &data);
    static QByteArray dataFromShortcut(int keyCode, quint64 modifierFlags);

private:
    void rebind(const QString &key);

    struct Binding
    {
        std::function<void()> action;
        std::optional<Shortcut> current;
        // Grabs cannot be given back to the monitor: a handler of an earlier shortcut
        // checks that it is still the current one.
        int generation = 0;
    };
    platform::UserDefaults *m_defaults;
    std::map<QString, Binding> m_bindings;
    QMetaObject::Connection m_connection;
};
