#include "app/core/GlobalShortcutBinder.h"
#include "app/core/QuillaryDefaultsKey.h"

#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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

// Every setting as the settings files of earlier versions keep it: its stored name, the tag of
// its type in the file, and what a fresh installation reads (an invalid QVariant: no value).
// The desktop's browser, terminal and file manager are found when the defaults are registered.
struct DeclaredCase
{
    K key;
    const char *name;
    const char *tag; // none: a name kept only for old files
    QVariant fallback;
    bool foundOnTheDesktop = false;
};

const DeclaredCase declaredCases[] = {
    {K::animateBrowserOpening, "animateBrowserOpening", "bool", true},
    {K::appearance, "appearance", "string", QStringLiteral("system")},
    {K::appearanceMode, "appearanceMode", nullptr, {}},
    {K::browserStyle, "browserStyle", "string", QStringLiteral("compact")},
    {K::browserViewStyle, "browserViewStyle", "integer", qint64(0)},
    {K::defaultTerminalAppPath, "defaultTerminalAppPath", "string", {}, true},
    {K::didConvertLaunchOnStartupToNewMechanism, "didConvertLaunchOnStartupToNewMechanism", "bool", false},
    {K::defaultBrowserAppPath, "defaultBrowserAppPath", "string", {}, true},
    {K::defaultFileManagerAppBundle, "defaultFileManagerAppBundle", "string", {}, true},
    {K::enableSounds, "enableSounds", "bool", true},
    {K::editorWindowAlwaysOnTop, "editorWindowAlwaysOnTop", "bool", true},
    {K::enableAnimations, "enableAnimations", "bool", true},
    {K::hideOtherApplications, "hideOtherApplications", "bool", false},
    {K::hideSearchAfterOpeningEditor, "hideSearchAfterOpeningEditor", "bool", false},
    {K::hidePopoverAfterLaunchingAnyAction, "hidePopoverAfterLaunchingAnyAction", "bool", false},
    {K::launchOnStartup, "launchOnStartup", "bool", false},
    {K::openStartUpWindow, "openStartUpWindow", "bool", true},
    {K::openPopoverShortcut, "openPopoverShortcut", "data", GlobalShortcutBinder::dataFromShortcut(125, 0x1C0000)},
    {K::openEditorShortcut, "openEditorShortcut", "data", {}},
    {K::openWorkspaceWithClick, "openWorkspaceWithClick", "bool", false},
    {K::openActionWithClick, "openActionWithClick", "bool", false},
    {K::resourcesAreAutomaticallyByDefault, "resourcesAreAutomaticallyByDefault", "bool", true},
    {K::pluginsUpdatesLastRefreshDate, "pluginsUpdatesLastRefreshDate", "string", {}},
    {K::showWorkspaceRunError, "showWorkspaceRunError", "bool", true},
    {K::startupWorkspace, "startupWorkspace", "string", {}},
    {K::sorting, "sorting", "integer", qint64(0)},
    {K::searchWindowScreenSize, "searchWindowScreenSize", "map", {}},
    {K::searchWindowFrame, "searchWindowFrame", "map", {}},
    {K::showDeleteAlert, "showDeleteAlert", "bool", true},
    {K::currentWorkspaceID, "currentWorkspaceID", "string", {}},
    {K::defaultAddingActionFileOperation, "defaultAddingActionFileOperation", "integer", qint64(1)},
    {K::setWorkspaceIDAsShortcutInput, "setWorkspaceIDAsShortcutInput", "bool", true},
    {K::showActionFileOverwritingAlert, "showActionFileOverwritingAlert", "bool", true},
    {K::shouldOverwriteActionFile, "shouldOverwriteActionFile", "bool", false},
    {K::showCompactBrowser, "showCompactBrowser", "bool", false},
    {K::suppressPluginInstallationGuide, "suppressPluginInstallationGuide", "bool", false},
};

// A value of the tag's type that differs from the default.
QVariant otherValue(const DeclaredCase &c)
{
    const QString tag = QString::fromLatin1(c.tag);
    if (tag == u"bool")
        return !c.fallback.toBool();
    if (tag == u"integer")
        return qint64(3);
    if (tag == u"string")
        return QStringLiteral("/home/someone/other");
    if (tag == u"data")
        return QByteArray("\x01\x02\xff", 3);
    return QVariantMap {{QStringLiteral("X"), 10.0}, {QStringLiteral("Y"), 20.0}};
}

// Each declaration says what the settings file of every earlier version says: a renamed key
// or another default would leave users' settings behind or change what they see.
TEST(QuillaryDefaultsKey, EverySettingIsDeclaredWithItsStoredNameAndDefault)
{
    ASSERT_EQ(std::size(declaredCases), std::size_t(allCases<K>().size()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::UserDefaults fresh(folder.filePath(QStringLiteral("settings.json")));
    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(rawValue(c.key), name);
        EXPECT_EQ(fromRawValue<K>(name), c.key);
        const Setting setting = QuillaryDefaults::setting(c.key, fresh);
        EXPECT_EQ(setting.name(), name);
        // Before the defaults are registered a read already gives the declared default: there
        // is no second default for a reader to fall back on.
        if (!c.foundOnTheDesktop && c.key != K::openPopoverShortcut) {
            EXPECT_EQ(setting.value(), c.fallback) << "unregistered";
        }
    }
    QuillaryDefaults::registerDefaults(fresh);
    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        if (c.foundOnTheDesktop)
            continue;
        EXPECT_EQ(fresh.registeredDefault(QString::fromLatin1(c.name)), c.fallback);
        EXPECT_EQ(QuillaryDefaults::setting(c.key, fresh).value(), c.fallback);
    }
}

// Every typed setting written through its declaration is in the file under its stored name
// with its type's tag, reads back the same in the next run, and shows its default again once
// the user's value is gone.
TEST(QuillaryDefaultsKey, EverySettingRoundTripsThroughTheSettingsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    {
        platform::UserDefaults store(path);
        QuillaryDefaults::registerDefaults(store);
        for (const DeclaredCase &c : declaredCases) {
            if (c.tag)
                QuillaryDefaults::setting(c.key, store).setValue(otherValue(c));
        }
        ASSERT_TRUE(store.synchronize());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(u"values").toObject();

    platform::UserDefaults nextRun(path);
    QuillaryDefaults::registerDefaults(nextRun);
    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (!c.tag) {
            EXPECT_FALSE(values.contains(name));
            continue;
        }
        EXPECT_TRUE(values.value(name).toObject().contains(QString::fromLatin1(c.tag)))
            << QJsonDocument(values.value(name).toObject()).toJson().toStdString();
        const Setting setting = QuillaryDefaults::setting(c.key, nextRun);
        EXPECT_EQ(setting.value(), otherValue(c));
        setting.reset();
        EXPECT_EQ(setting.value(), nextRun.registeredDefault(name));
        if (!c.foundOnTheDesktop) {
            EXPECT_EQ(setting.value(), c.fallback);
        }
    }
}

} // namespace
