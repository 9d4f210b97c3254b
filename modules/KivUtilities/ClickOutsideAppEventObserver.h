#pragma once

#include "framework/foundation/EventObserver.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
struct Event;
}

namespace KivUtilities {

// Runs an action whenever the user presses the left mouse button outside this program's
// windows, except on the windows of programs named in an ignore list (whole names or parts
// of them, of the window's owner or of the program file it runs, compared in lower case).
// Which window was clicked is asked of the window server's list (platform/WindowList.h);
// where other programs' windows cannot be seen, a click outside is never ignored.
// Main thread.
class ClickOutsideAppEventObserver
{
public:
    using Action = std::function<void()>;
    // The owner (name, process) of the window under a point; replaceable for tests.
    struct Owner
    {
        QString name;
        qint64 processIdentifier = 0;
    };
    using OwnerLookup = std::function<std::optional<Owner>(const QPointF &screenPosition)>;

    explicit ClickOutsideAppEventObserver(const QStringList &ignoredAppIdentifiers, OwnerLookup lookup = {});
    ~ClickOutsideAppEventObserver();

    const QStringList &ignoredAppIdentifiers() const { return m_ignored; }

    // Replaces a running observation.
    void start(Action action);
    void stop();
    const EventObserver &eventObserver() const { return m_eventObserver; }

    // One left-mouse-down, at the pointer's screen position.
    void handle(const platform::Event &event, const QPointF &screenPosition, const Action &action) const;
    bool isEventInIgnoredApp(const QPointF &screenPosition) const;
    // Whether the lower-case text contains an entry of the ignore list.
    bool isIgnoredApp(const QString &identifier) const;

    // The window server's answer: the window's owner name and process.
    static std::optional<Owner> windowServerOwner(const QPointF &screenPosition);

private:
    EventObserver m_eventObserver;
    QStringList m_ignored;
    OwnerLookup m_lookup;
};

} // namespace KivUtilities
