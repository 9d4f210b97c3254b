/*
 * Listens for left mouse presses and runs the caller's action for those that hit neither an
 * ignored program nor one of this program's windows. Each press passes through handle, which looks
 * up the owner of the window under the pointer and compares its name, then its program file, with
 * the ignore list. The lookup can be supplied by the caller; otherwise the window list is asked.
 */
#include "modules/KivUtilities/ClickOutsideAppEventObserver.h"

#include "platform/Event.h"
#include "platform/RunningApplications.h"
#include "platform/WindowList.h"

#include <QFileInfo>
#include <QWindow>

namespace KivUtilities {

ClickOutsideAppEventObserver::ClickOutsideAppEventObserver(const QStringList &ignoredAppIdentifiers, OwnerLookup lookup)
    : m_lookup(lookup ? std::move(lookup) : OwnerLookup(&ClickOutsideAppEventObserver::windowServerOwner))
{
    // Entries are lowered once here; isIgnoredApp compares case-sensitively, so its callers must
    // lower their text too.
    for (const QString &identifier : ignoredAppIdentifiers)
        m_ignored.append(identifier.toLower());
}

ClickOutsideAppEventObserver::~ClickOutsideAppEventObserver()
{
    // Members are destroyed in reverse order, so m_lookup and m_ignored would go before the
    // observer whose callback uses them; stopping first ends the callbacks.
    m_eventObserver.stop();
}

void ClickOutsideAppEventObserver::start(Action action)
{
    m_eventObserver.start(platform::eventMask(platform::EventType::LeftMouseDown),
        [this, action = std::move(action)](const platform::Event &event, const QPointF &location) {
            handle(event, location, action);
        });
}

void ClickOutsideAppEventObserver::stop()
{
    m_eventObserver.stop();
}

void ClickOutsideAppEventObserver::handle(
    const platform::Event &event, const QPointF &screenPosition, const Action &action) const
{
    if (isEventInIgnoredApp(screenPosition))
        return;
    // A click that went to one of our windows.
    if (event.window)
        return;
    if (action)
        action();
}

bool ClickOutsideAppEventObserver::isEventInIgnoredApp(const QPointF &screenPosition) const
{
    const std::optional<Owner> owner = m_lookup(screenPosition);
    // With no known window under the point, the press counts as not ignored.
    if (!owner)
        return false;
    if (!owner->name.isEmpty() && isIgnoredApp(owner->name.toLower()))
        return true;
    // Without a usable process identifier the program file can't be found, so the owner's name
    // alone has decided.
    if (owner->processIdentifier <= 0)
        return false;
    const QList<platform::RunningApplications::Application> applications
        = platform::RunningApplications::shared().applications();
    for (const auto &application : applications) {
        if (application.processIdentifier != owner->processIdentifier)
            continue;
        // Only the file name counts, so a directory in the path can't match: /opt/editor/run is
        // compared as "run".
        const QString program = QFileInfo(application.executablePath).fileName();
        if (program.isEmpty())
            return false;
        return isIgnoredApp(program.toLower());
    }
    return false;
}

bool ClickOutsideAppEventObserver::isIgnoredApp(const QString &identifier) const
{
    for (const QString &ignored : m_ignored) {
        // A substring test, so the entry "term" also covers "xterm".
        if (identifier.contains(ignored))
            return true;
    }
    return false;
}

std::optional<ClickOutsideAppEventObserver::Owner> ClickOutsideAppEventObserver::windowServerOwner(
    const QPointF &screenPosition)
{
    const std::optional<platform::WindowList::Window> window
        = platform::WindowList::windowAt(screenPosition.toPoint());
    if (!window)
        return std::nullopt;
    return Owner {window->ownerName, window->ownerProcessIdentifier};
}

} // namespace KivUtilities
