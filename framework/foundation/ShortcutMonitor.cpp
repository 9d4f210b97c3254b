/*
 * Keeps the registered keyboard shortcuts and runs their handlers. Global shortcuts are stored in
 * one list, with the grab results in a second list at the same indices; a key press signalled by
 * the key grab goes to dispatchGlobalEvent, which searches that list. Local shortcuts bypass both
 * lists and become event monitors that hold their own copy of shortcut and handler.
 */
#include "framework/foundation/ShortcutMonitor.h"

#include "platform/EventMonitor.h"
#include "platform/GlobalKeyGrab.h"

#include <QObject>

namespace {
// Returned by reference, so that instance() can fill the pointer and setInstance() can replace it.
std::shared_ptr<ShortcutMonitor> &sharedMonitor()
{
    static std::shared_ptr<ShortcutMonitor> monitor;
    return monitor;
}
} // namespace

ShortcutHandlers::ShortcutHandlers(Shortcut shortcut)
    : shortcut(std::move(shortcut))
{ }

void ShortcutHandlers::addHandler(std::function<void()> handler)
{
    handlers.push_back(std::move(handler));
}

ShortcutMonitor &ShortcutMonitor::instance()
{
    std::shared_ptr<ShortcutMonitor> &monitor = sharedMonitor();
    if (!monitor)
        monitor = std::make_shared<ShortcutMonitor>(platform::GlobalKeyGrab::create());
    return *monitor;
}

void ShortcutMonitor::setInstance(std::shared_ptr<ShortcutMonitor> monitor)
{
    // After a null pointer is set, the next instance() call makes a new monitor.
    sharedMonitor() = std::move(monitor);
}

ShortcutMonitor::ShortcutMonitor(std::unique_ptr<platform::GlobalKeyGrab> keyGrab)
    : m_keyGrab(std::move(keyGrab))
{
    if (m_keyGrab) {
        // The grab is also the connection's context. As the last member it is destroyed first,
        // before the lists the lambda works on.
        QObject::connect(m_keyGrab.get(), &platform::GlobalKeyGrab::keyPressed, m_keyGrab.get(),
            [this](const platform::Event &event) { dispatchGlobalEvent(event); });
    }
}

// Defined here because unique_ptr needs the complete GlobalKeyGrab type to delete it.
ShortcutMonitor::~ShortcutMonitor() = default;

bool ShortcutMonitor::hasGlobalMonitor() const
{
    return m_keyGrab && m_keyGrab->isAvailable();
}

bool ShortcutMonitor::handleGlobalShortcut(const Shortcut &shortcut, std::function<void()> handler)
{
    for (size_t i = 0; i < m_globalShortcutHandlers.size(); ++i) {
        if (m_globalShortcutHandlers[i].shortcut == shortcut) {
            m_globalShortcutHandlers[i].addHandler(std::move(handler));
            // The key is not grabbed a second time; the first result is repeated.
            return m_grabbed[i];
        }
    }
    m_globalShortcutHandlers.emplace_back(shortcut);
    m_globalShortcutHandlers.back().addHandler(std::move(handler));
    // Pushed together with the entry above, even when there is no grab (false), so that the
    // indices keep matching.
    m_grabbed.push_back(m_keyGrab && m_keyGrab->grab(shortcut.keyChord()));
    return m_grabbed.back();
}

void ShortcutMonitor::handleLocalShortcut(const Shortcut &shortcut, std::function<bool()> handler)
{
    // The handler runs only after the shortcut matched; an empty handler counts as false.
    platform::EventMonitor::addLocalMonitor(platform::eventMask(platform::EventType::KeyDown),
        [shortcut, handler = std::move(handler)](
            const platform::Event &event) { return shortcut.validateEvent(event) && handler && handler(); });
}

void ShortcutMonitor::dispatchGlobalEvent(const platform::Event &event)
{
    if (event.type != platform::EventType::KeyDown)
        return;
    for (const ShortcutHandlers &entry : m_globalShortcutHandlers) {
        if (entry.shortcut.validateEvent(event)) {
            // A handler may register further shortcuts: run a copy of this entry's list.
            const std::vector<std::function<void()>> handlers = entry.handlers;
            for (const auto &handler : handlers) {
                if (handler)
                    handler();
            }
            // Leaving here also keeps the loop from using its iterators again, which a handler
            // that registered a shortcut may have invalidated.
            return;
        }
    }
}
