/*
 * Plays out installations and updates against a settings file, to fix when an UpdateDetector
 * reports an update and what it records. Each start builds a detector over the settings with a
 * chosen program version and runs initialize, which may store that version under the recorded key.
 * The tests then read the key back and ask isUpdate. Opening the settings again stands for the
 * next run, so what one run leaves in the file is what the next one starts from.
 */
#include "modules/KivUtilities/UpdateDetector.h"

#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using KivUtilities::UpdateDetector;

namespace {

// A value stored under this key marks somebody who has used the program before; initialize then
// records no version of its own.
const QString firstRunKey = QStringLiteral("openStartUpWindow");
const QString storedKey = QStringLiteral("FirstInstalledVersion");

// One installation: a settings file that outlives each "run" of the program.
class UpdateDetection : public testing::Test
{
protected:
    std::unique_ptr<platform::UserDefaults> openSettings()
    {
        return std::make_unique<platform::UserDefaults>(
            QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("settings.plist")));
    }

    // One start of the program at the given version (none: the bundle has no version).
    std::unique_ptr<UpdateDetector> start(platform::UserDefaults &settings, std::optional<QString> version)
    {
        // The detector keeps the settings pointer for later calls, so the settings must outlive
        // it. The version is captured by value because the closure is still needed after start
        // returns.
        auto detector = std::make_unique<UpdateDetector>(storedKey, &settings, [version] { return version; });
        detector->initialize(firstRunKey, settings);
        return detector;
    }
};

TEST_F(UpdateDetection, AFreshInstallationIsNoUpdate)
{
    auto settings = openSettings();
    const auto detector = start(*settings, QStringLiteral("2.0"));
    EXPECT_TRUE(detector->wasInitialized());
    EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("2.0")));
    EXPECT_FALSE(detector->isUpdate());
    EXPECT_FALSE(detector->isUpdate(QStringLiteral("1.0")));
}

TEST_F(UpdateDetection, FollowsInstallationsAcrossRuns)
{
    {
        auto settings = openSettings();
        start(*settings, QStringLiteral("2.0"));
    }
    {
        // Started again at a new version before the first-run tutorial was finished: the
        // first installed version is recorded once and stays.
        auto settings = openSettings();
        // The stored text stays "2.0" while the program is at "2.1"; that difference is what makes
        // this an update.
        const auto detector = start(*settings, QStringLiteral("2.1"));
        EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("2.0")));
        EXPECT_TRUE(detector->isUpdate());
        // Stands for the finished tutorial. Synchronizing writes the flag out before the next
        // block opens the file again.
        settings->setValue(firstRunKey, false);
        settings->synchronize();
    }
    {
        auto settings = openSettings();
        const auto detector = start(*settings, QStringLiteral("2.1"));
        EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("2.0")));
        EXPECT_TRUE(detector->isUpdate());
    }
}

TEST_F(UpdateDetection, AnEarlierUserWithNothingRecordedGetsAnUpdate)
{
    auto settings = openSettings();
    settings->setValue(firstRunKey, false);
    const auto detector = start(*settings, QStringLiteral("2.0"));
    // The version now running is not passed off as the first one: the key stays without a value,
    // and that absence together with the first-run flag counts as an update.
    EXPECT_FALSE(settings->value(storedKey).isValid());
    EXPECT_TRUE(detector->isUpdate());
}

TEST_F(UpdateDetection, ARegisteredDefaultDoesNotMakeAnEarlierUser)
{
    auto settings = openSettings();
    // A registered default answers reads without being stored, so initialize has to tell the two
    // apart. Otherwise a fresh installation would look like an earlier user and "2.0" would not be
    // recorded.
    settings->registerDefaults({{firstRunKey, true}});
    const auto detector = start(*settings, QStringLiteral("2.0"));
    EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("2.0")));
    EXPECT_FALSE(detector->isUpdate());
}

TEST_F(UpdateDetection, ComparesVersionsAsTexts)
{
    auto settings = openSettings();
    settings->setValue(storedKey, QStringLiteral("2.0"));
    settings->setValue(firstRunKey, false);
    // "2.0" and "2.0.0" have the same numbers but differ as texts, and that is enough for an
    // update.
    const auto detector = start(*settings, QStringLiteral("2.0.0"));
    EXPECT_TRUE(detector->isUpdate());
}

TEST_F(UpdateDetection, ABundleWithoutVersionRecordsUnknown)
{
    auto settings = openSettings();
    const auto detector = start(*settings, std::nullopt);
    EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("Unknown")));
    EXPECT_FALSE(detector->isUpdate());
    EXPECT_TRUE(detector->isUpdate(QStringLiteral("1.0")));
}

TEST_F(UpdateDetection, SavingReplacesTheRecordedVersion)
{
    auto settings = openSettings();
    settings->setValue(storedKey, QStringLiteral("1.0"));
    // Built without initialize. Saving works all the same and overwrites "1.0", whereas initialize
    // leaves a recorded version alone.
    UpdateDetector detector(storedKey, settings.get(), [] { return std::optional<QString>(QStringLiteral("3.0")); });
    EXPECT_FALSE(detector.wasInitialized());
    detector.saveFirstInstalledVersion();
    EXPECT_EQ(settings->value(storedKey), QVariant(QStringLiteral("3.0")));
    // Written through to the file, so the next run finds it.
    EXPECT_EQ(openSettings()->value(storedKey), QVariant(QStringLiteral("3.0")));
}

} // namespace
