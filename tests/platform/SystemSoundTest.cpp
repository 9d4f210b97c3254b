/*
 * Checks that the name Hero plays the event "complete" through a substituted player, and that an
 * unknown name finds no sound.
 */
#include "platform/SystemSound.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(SystemSound, TheOriginalNamesPlayAsSoundThemeEvents)
{
    QStringList played;
    platform::SystemSound::setPlayerForTesting([&](const QString &event) {
        played.append(event);
        return true;
    });
    const auto hero = platform::SystemSound::named(QStringLiteral("Hero"));
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->play());
    EXPECT_EQ(played, QStringList({QStringLiteral("complete")}));
    EXPECT_FALSE(platform::SystemSound::named(QStringLiteral("NoSuchSound")));
    // The player holds a reference to played, so it must go before this scope ends.
    platform::SystemSound::setPlayerForTesting({});
}
