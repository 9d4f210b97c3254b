#include "app/core/GlobalShortcutBinder.h"
#include "app/core/QuillaryDefaultsKey.h"

#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using K = QuillaryDefaultsKey;

TEST(QuillaryDefaultsKey, NamesAreExact)
{
    EXPECT_EQ(allCases<K>().size(), 36);
    EXPECT_EQ(fromRawValue<K>(QStringLiteral("sorting")), K::sorting);
    EXPECT_EQ(fromRawValue<K>(QStringLiteral("Sorting")), std::nullopt);
    EXPECT_EQ(rawValue(K::showActionFileOverwritingAlert), QStringLiteral("showActionFileOverwritingAlert"));
}

TEST(QuillaryDefaultsKey, AFreshInstallationReadsTheRegisteredValues)
{
    QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    for (const K key : {K::openStartUpWindow, K::enableSounds, K::editorWindowAlwaysOnTop, K::enableAnimations,
             K::resourcesAreAutomaticallyByDefault, K::showWorkspaceRunError, K::showDeleteAlert,
             K::showActionFileOverwritingAlert, K::setWorkspaceIDAsShortcutInput, K::animateBrowserOpening})
        EXPECT_EQ(QuillaryDefaults::value(key), QVariant(true)) << rawValue(key).toStdString();
    for (const K key : {K::hideOtherApplications, K::showCompactBrowser, K::openWorkspaceWithClick,
             K::suppressPluginInstallationGuide, K::shouldOverwriteActionFile, K::launchOnStartup})
        EXPECT_EQ(QuillaryDefaults::value(key), QVariant(false)) << rawValue(key).toStdString();
    EXPECT_EQ(QuillaryDefaults::stringValue(K::browserStyle), QStringLiteral("compact"));
    EXPECT_EQ(QuillaryDefaults::stringValue(K::appearance), QStringLiteral("system"));
    EXPECT_EQ(platform::UserDefaults::storedInteger(QuillaryDefaults::value(K::sorting)), 0);
    EXPECT_EQ(platform::UserDefaults::storedInteger(QuillaryDefaults::value(K::defaultAddingActionFileOperation)), 1);
    // The search window's shortcut is Control-Option-Command-Down Arrow; the editor has none.
    const auto shortcut = GlobalShortcutBinder::shortcutFromData(QuillaryDefaults::value(K::openPopoverShortcut).toByteArray());
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(QuillaryDefaults::value(K::openPopoverShortcut).toByteArray(),
        GlobalShortcutBinder::dataFromShortcut(125, 0x1C0000));
    EXPECT_FALSE(QuillaryDefaults::value(K::openEditorShortcut).isValid());
    EXPECT_FALSE(QuillaryDefaults::value(K::startupWorkspace).isValid());
}

TEST(QuillaryDefaultsKey, AStoredValueWinsUntilRemoved)
{
    QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
    QuillaryDefaults::setValue(K::enableSounds, false);
    EXPECT_EQ(QuillaryDefaults::value(K::enableSounds), QVariant(false));
    QuillaryDefaults::removeValue(K::enableSounds);
    EXPECT_EQ(QuillaryDefaults::value(K::enableSounds), QVariant(true));
}

} // namespace
