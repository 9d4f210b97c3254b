#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The system's sounds by the original platform's names ("Hero"...), played as the
// freedesktop sound theme's events through the sound theme player (canberra-gtk-play)
// when the desktop has one. Where it has none, no sound exists: named() answers none and
// callers stay silent, as they do for a missing sound on the original.
class SystemSound
{
public:
    // Plays one sound-theme event id; answers whether playing started.
    using Player = std::function<bool(const QString &eventId)>;

    // None for a name without a sound-theme event, and when nothing can play sounds.
    static std::optional<SystemSound> named(const QString &name);
    // The sound-theme event for one of the original names; empty when there is none.
    static QString eventIdForName(const QString &name);

    // Tests play through a double; an empty function brings back the system's player.
    static void setPlayerForTesting(Player player);

    const QString &name() const { return m_name; }
    const QString &eventId() const { return m_eventId; }
    // Starts the sound and returns at once.
    bool play() const;

private:
    SystemSound(QString name, QString eventId);
    QString m_name;
    QString m_eventId;
};

} // namespace platform
