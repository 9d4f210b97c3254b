/*
 * Maps a fixed table of sound names to sound-theme event ids and plays them by starting an
 * external program. named() hands out an object only when the name is in the table and something
 * can play it; play() then looks for the player afresh. A test double, kept in a function-local
 * static behind one mutex, stands in for the program in both steps.
 */
#include "platform/SystemSound.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace platform {

namespace {

// The original names, with the sound-theme events that mean the same to the user.
constexpr std::array soundEvents {
    std::pair {"Hero", "complete"},
    std::pair {"Glass", "message"},
    std::pair {"Basso", "dialog-warning"},
    std::pair {"Funk", "dialog-error"},
    std::pair {"Ping", "bell"},
};

QMutex &playerMutex()
{
    static QMutex mutex;
    return mutex;
}

SystemSound::Player &testPlayer()
{
    static SystemSound::Player player;
    return player;
}

QString themePlayerProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
}

} // namespace

SystemSound::SystemSound(QString name, QString eventId)
    : m_name(std::move(name))
    , m_eventId(std::move(eventId))
{ }

QString SystemSound::eventIdForName(const QString &name)
{
    for (const auto &[original, event] : soundEvents) {
        if (name == QLatin1String(original))
            return QString::fromLatin1(event);
    }
    return {};
}

std::optional<SystemSound> SystemSound::named(const QString &name)
{
    const QString eventId = eventIdForName(name);
    if (eventId.isEmpty())
        return std::nullopt;
    {
        QMutexLocker lock(&playerMutex());
        if (!testPlayer() && themePlayerProgram().isEmpty())
            return std::nullopt;
    }
    return SystemSound(name, eventId);
}

void SystemSound::setPlayerForTesting(Player player)
{
    QMutexLocker lock(&playerMutex());
    testPlayer() = std::move(player);
}

bool SystemSound::play() const
{
    Player player;
    {
        QMutexLocker lock(&playerMutex());
        // Copied so that the double runs with the mutex released and may itself call named() or
        // setPlayerForTesting() without a deadlock.
        player = testPlayer();
    }
    if (player)
        return player(m_eventId);
    const QString program = themePlayerProgram();
    // The program may have been removed since named() found it.
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, {QStringLiteral("--id"), m_eventId});
}

} // namespace platform
