#pragma once

#include "framework/foundation/Shortcut.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class GlobalKeyGrab;
struct Event;
} // namespace platform

// The handlers registered for one shortcut, in the order added.
class ShortcutHandlers
{
public:
    explicit ShortcutHandlers(Shortcut shortcut);

    Shortcut shortcut;
    std::vector<std::function<void()>> handlers;

    void addHandler(std::function<void()> handler);
};

// The process-wide dispatcher of keyboard shortcuts. Global shortcuts are pressed while
// another application is active: they are grouped by shortcut and reach us through the
// session's key grab (platform/GlobalKeyGrab.h; off where the session has none). Local
// shortcuts are pressed in this application: each has a monitor of its own that may
// consume the key press. Registrations last for the rest of the run. Main thread only.
class ShortcutMonitor
{
public:
    // The shared monitor, made on first use with the session's key grab.
    static ShortcutMonitor &instance();
    static void setInstance(std::shared_ptr<ShortcutMonitor> monitor);

    explicit ShortcutMonitor(std::unique_ptr<platform::GlobalKeyGrab> keyGrab);
    ~ShortcutMonitor();
    ShortcutMonitor(const ShortcutMonitor &) = delete;
    ShortcutMonitor &operator=(const ShortcutMonitor &) = delete;

    const std::vector<ShortcutHandlers> &globalShortcutHandlers() const { return m_globalShortcutHandlers; }
    // Whether global shortcuts can reach the application in this session.
    bool hasGlobalMonitor() const;

    // Runs the handler when the shortcut is pressed while another application is active.
    // Equal shortcuts share one entry; their handlers run in the order registered.
    // Answers false when the key could not be grabbed (the registration is kept).
    bool handleGlobalShortcut(const Shortcut &shortcut, std::function<void()> handler);
    // Calls the handler for key presses in this application that are the shortcut; when it
    // answers true the key press is consumed.
    void handleLocalShortcut(const Shortcut &shortcut, std::function<bool()> handler);

    // A key-down from outside the application: runs the handlers of the first entry whose
    // shortcut it is.
    void dispatchGlobalEvent(const platform::Event &event);

private:
    std::vector<ShortcutHandlers> m_globalShortcutHandlers;
    std::vector<bool> m_grabbed; // per entry: whether its key was grabbed
    std::unique_ptr<platform::GlobalKeyGrab> m_keyGrab;
};
