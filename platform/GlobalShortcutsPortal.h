#pragma once

#include "platform/GlobalKeyGrab.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Global keyboard shortcuts where no program may grab keys (Wayland): the desktop's
// GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts on the session bus). The
// program opens a session and binds its shortcuts there, each with an identifier, a
// description and the trigger it would like; the desktop decides the keys (usually asking
// the user once) and reports a press as Activated. Everything is asynchronous: nothing here
// waits for the desktop.
//
// A session binds once: binding another set closes the session and opens a new one. Where
// the desktop offers no such portal, or refuses the shortcuts, failed() tells why; the
// desktop's own shortcut settings can then run the program (README).
class GlobalShortcutsPortal : public QObject
{
    Q_OBJECT

public:
    struct Shortcut
    {
        QString id;
        QString description;
        // The keys asked for; none leaves the choice to the user in the desktop's settings.
        std::optional<KeyChord> preferredTrigger;
        bool operator==(const Shortcut &) const = default;
    };
    enum class State { idle, binding, bound, failed };

    static QString defaultServiceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    // Whether this session leaves global shortcuts to the portal: the program runs on
    // Wayland, or on XWayland in a Wayland session.
    static bool isPortalSession();
    // The trigger in the freedesktop shortcut form ("CTRL+ALT+LOGO+Down", "SHIFT+a"):
    // modifiers, then the key's symbol name. Empty for a key it cannot name.
    static QString triggerText(const KeyChord &chord);

    explicit GlobalShortcutsPortal(QString serviceName = defaultServiceName(), QObject *parent = nullptr);
    ~GlobalShortcutsPortal() override;

    // Binds the shortcuts, in place of those bound before. A call while a binding is under
    // way is taken up when that one ends.
    void bind(QList<Shortcut> shortcuts);
    State state() const;

Q_SIGNALS:
    // A bound shortcut was pressed, anywhere in the session.
    void activated(const QString &id);
    void bound();
    // No portal, a portal without global shortcuts, or the desktop or the user refused.
    void failed(const QString &reason);

private:
    class Private;
    friend class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
