#include "platform/GlobalKeyGrab.h"

#include "platform/KeyMap.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <vector>

namespace Flag = platform::ModifierFlag;

namespace {

// Presses keys the way another program's user would: through the X server, with XTest.
void press(const QString &keys)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is installed by scripts/deps";
    QProcess process;
    process.start(xdotool, {QStringLiteral("key"), keys});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

TEST(GlobalKeyGrab, AGrabbedChordPressedElsewhereArrivesAsAKeyDown)
{
    const auto grab = platform::GlobalKeyGrab::create();
    ASSERT_TRUE(grab->isAvailable());
    std::vector<platform::Event> seen;
    QObject::connect(
        grab.get(), &platform::GlobalKeyGrab::keyPressed, grab.get(),
        [&](const platform::Event &event) { seen.push_back(event); });

    ASSERT_TRUE(grab->grab({std::nullopt, QStringLiteral("k"), Flag::Command | Flag::Option}));
    press(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].type, platform::EventType::KeyDown);
    EXPECT_EQ(seen[0].charactersIgnoringModifiers, QStringLiteral("k"));
    EXPECT_EQ(seen[0].keyCode, 40);
    EXPECT_EQ(seen[0].modifierFlags & (Flag::Command | Flag::Option | Flag::Shift | Flag::Control),
        Flag::Command | Flag::Option);
    EXPECT_EQ(seen[0].window, nullptr);

    // Other modifiers are another chord; after ungrab the chord is free again.
    press(QStringLiteral("ctrl+k"));
    grab->ungrab({std::nullopt, QStringLiteral("k"), Flag::Command | Flag::Option});
    press(QStringLiteral("ctrl+alt+k"));
    testing_support::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.size(), 1u);
}

TEST(GlobalKeyGrab, KeysGrabbedByCodeAndWithCapsLockOnStillArrive)
{
    const auto grab = platform::GlobalKeyGrab::create();
    std::vector<platform::Event> seen;
    QObject::connect(
        grab.get(), &platform::GlobalKeyGrab::keyPressed, grab.get(),
        [&](const platform::Event &event) { seen.push_back(event); });
    // F1 by its key code with Option held (Alt here).
    ASSERT_TRUE(grab->grab({122, QString(), Flag::Option}));
    press(QStringLiteral("Caps_Lock"));
    press(QStringLiteral("alt+F1"));
    press(QStringLiteral("Caps_Lock"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].keyCode, 122);
    EXPECT_TRUE(seen[0].modifierFlags & Flag::Function) << "function keys carry the Function flag";

    EXPECT_FALSE(grab->grab({std::nullopt, QStringLiteral("k"), Flag::Function | Flag::Command}))
        << "there is no Function key to grab";
}
