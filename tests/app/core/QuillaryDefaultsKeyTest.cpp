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

// A settings file of an older or hand-edited kind with a value of another type under every key:
// each reads as absent, that is as its registered default, through the program's read and the
// store's own alike (the settings window reads the first, several readers the second).
TEST(QuillaryDefaultsKey, AValueOfTheWrongTypeReadsAsTheDefaultForEveryReader)
{
    platform::UserDefaults &store = platform::UserDefaults::standard();
    store.resetForTesting();
    for (const K key : allCases<K>()) {
        const int type = QuillaryDefaults::valueType(key);
        if (type == QMetaType::UnknownType)
            continue;
        store.setValue(rawValue(key), type == QMetaType::QString ? QVariant(true) : QVariant(QStringLiteral("yes")));
    }
    QuillaryDefaults::registerDefaults(store);
    for (const K key : allCases<K>()) {
        if (QuillaryDefaults::valueType(key) == QMetaType::UnknownType)
            continue;
        SCOPED_TRACE(rawValue(key).toStdString());
        const QVariant registered = store.registeredDefault(rawValue(key));
        EXPECT_EQ(QuillaryDefaults::value(key), registered);
        EXPECT_EQ(store.value(rawValue(key)), registered);
        EXPECT_FALSE(store.hasUserValue(rawValue(key)));
    }
    EXPECT_TRUE(QuillaryDefaults::boolValue(K::enableSounds));
    EXPECT_FALSE(QuillaryDefaults::boolValue(K::hideOtherApplications));
    EXPECT_EQ(QuillaryDefaults::integerValue(K::sorting), 0);
    EXPECT_EQ(QuillaryDefaults::stringValue(K::startupWorkspace), std::nullopt);
    // And none comes back.
    QuillaryDefaults::setValue(K::enableSounds, QStringLiteral("yes"));
    EXPECT_FALSE(store.hasUserValue(rawValue(K::enableSounds)));
}

} // namespace
