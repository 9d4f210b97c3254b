#include "app/core/GlobalShortcutBinder.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/ModelDefaultsKey.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "framework/foundation/FrameworkDefaultsKey.h"

#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiHash>
#include <QSet>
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
// The table covers the program's keys and those the framework, the model and the resource
// kinds declare for themselves.
struct DeclaredCase
{
    const char *name;
    const char *tag; // none: a name kept only for old files
    QVariant fallback;
    bool foundOnTheDesktop = false;
};

const DeclaredCase declaredCases[] = {
    {"animateBrowserOpening", "bool", true},
    {"appearance", "string", QStringLiteral("system")},
    {"appearanceMode", nullptr, {}},
    {"browserStyle", "string", QStringLiteral("compact")},
    {"browserViewStyle", "integer", qint64(0)},
    {"defaultTerminalAppPath", "string", {}, true},
    {"didConvertLaunchOnStartupToNewMechanism", "bool", false},
    {"defaultBrowserAppPath", "string", {}, true},
    {"defaultFileManagerAppBundle", "string", {}, true},
    {"enableSounds", "bool", true},
    {"editorWindowAlwaysOnTop", "bool", true},
    {"enableAnimations", "bool", true},
    {"hideOtherApplications", "bool", false},
    {"hideSearchAfterOpeningEditor", "bool", false},
    {"hidePopoverAfterLaunchingAnyAction", "bool", false},
    {"launchOnStartup", "bool", false},
    {"openStartUpWindow", "bool", true},
    {"openPopoverShortcut", "data", GlobalShortcutBinder::dataFromShortcut(125, 0x1C0000)},
    {"openEditorShortcut", "data", {}},
    {"openWorkspaceWithClick", "bool", false},
    {"openActionWithClick", "bool", false},
    {"resourcesAreAutomaticallyByDefault", "bool", true},
    {"pluginsUpdatesLastRefreshDate", "string", {}},
    {"showWorkspaceRunError", "bool", true},
    {"startupWorkspace", "string", {}},
    {"sorting", "integer", qint64(0)},
    {"searchWindowScreenSize", "map", {}},
    {"searchWindowFrame", "map", {}},
    {"showDeleteAlert", "bool", true},
    {"currentWorkspaceID", "string", {}},
    {"defaultAddingActionFileOperation", "integer", qint64(1)},
    {"setWorkspaceIDAsShortcutInput", "bool", true},
    {"showActionFileOverwritingAlert", "bool", true},
    {"shouldOverwriteActionFile", "bool", false},
    {"showCompactBrowser", "bool", false},
    {"suppressPluginInstallationGuide", "bool", false},
    // The framework's and the modules' own.
    {"didAcceptLicense", "bool", false},
    {"FirstInstalledVersion", "string", {}},
    // The model's own.
    {"bookmarks", "data", {}},
    // The resource kinds' own: the Shortcuts tool and its times (any number; a double here).
    {"shortcutsToolPath", "string", {}},
    {"shortcutsRunTimeout", "double", 120.0},
    {"shortcutsLaunchEndDelay", "double", 500.0},
    {"shortcutsInputFileLifetime", "double", 1000.0},
};

// Every declaration of every table, as settings of the store, by stored name; a name declared
// in two tables (a row made from another family's declaration) is listed under each.
QMultiHash<QString, Setting> declaredSettings(platform::UserDefaults &store)
{
    QMultiHash<QString, Setting> settings;
    const auto add = [&](const auto &table) {
        for (const auto &declaration : table)
            settings.insert(declaration.storedName(), Setting(declaration, store));
    };
    add(FrameworkDefaults::declarations);
    add(ModelDefaults::declarations);
    add(ResourceDefaults::declarations);
    add(QuillaryDefaults::declarations);
    return settings;
}

// A value of the tag's type that differs from the default.
QVariant otherValue(const DeclaredCase &c)
{
    const QString tag = QString::fromLatin1(c.tag);
    if (tag == u"bool")
        return !c.fallback.toBool();
    if (tag == u"integer")
        return qint64(3);
    if (tag == u"double")
        return 2.5;
    if (tag == u"string")
        return QStringLiteral("/home/someone/other");
    if (tag == u"data")
        return QByteArray("\x01\x02\xff", 3);
    return QVariantMap {{QStringLiteral("X"), 10.0}, {QStringLiteral("Y"), 20.0}};
}

// Each declaration says what the settings file of every earlier version says: a renamed key
// or another default would leave users' settings behind or change what they see. A setting
// that two tables list is the same one in both (name, type, default and label).
TEST(QuillaryDefaultsKey, EverySettingIsDeclaredWithItsStoredNameAndDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::UserDefaults fresh(folder.filePath(QStringLiteral("settings.json")));
    const QMultiHash<QString, Setting> declared = declaredSettings(fresh);
    QSet<QString> named;
    for (const DeclaredCase &c : declaredCases)
        named.insert(QString::fromLatin1(c.name));
    EXPECT_EQ(named.size(), std::ssize(declaredCases)) << "each name once in the table above";
    EXPECT_EQ(QSet<QString>(declared.keyBegin(), declared.keyEnd()), named) << "every declared setting is above";

    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QList<Setting> settings = declared.values(name);
        ASSERT_FALSE(settings.isEmpty());
        for (const Setting &setting : settings) {
            EXPECT_EQ(setting.name(), name);
            EXPECT_EQ(setting.type(), settings.first().type());
            EXPECT_EQ(setting.label(), settings.first().label());
            // Before the defaults are registered a read already gives the declared default:
            // there is no second default for a reader to fall back on.
            if (!c.foundOnTheDesktop && name != u"openPopoverShortcut") {
                EXPECT_EQ(setting.value(), c.fallback) << "unregistered";
            }
        }
        if (const auto key = fromRawValue<K>(name)) {
            EXPECT_EQ(rawValue(*key), name);
        }
    }
    QuillaryDefaults::registerDefaults(fresh);
    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        if (c.foundOnTheDesktop)
            continue;
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(fresh.registeredDefault(name), c.fallback);
        for (const Setting &setting : declared.values(name))
            EXPECT_EQ(setting.value(), c.fallback);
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
        const QMultiHash<QString, Setting> declared = declaredSettings(store);
        for (const DeclaredCase &c : declaredCases) {
            if (c.tag)
                declared.values(QString::fromLatin1(c.name)).first().setValue(otherValue(c));
        }
        ASSERT_TRUE(store.synchronize());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(u"values").toObject();

    platform::UserDefaults nextRun(path);
    QuillaryDefaults::registerDefaults(nextRun);
    const QMultiHash<QString, Setting> declared = declaredSettings(nextRun);
    for (const DeclaredCase &c : declaredCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (!c.tag) {
            EXPECT_FALSE(values.contains(name));
            continue;
        }
        EXPECT_TRUE(values.value(name).toObject().contains(QString::fromLatin1(c.tag)))
            << QJsonDocument(values.value(name).toObject()).toJson().toStdString();
        for (const Setting &setting : declared.values(name))
            EXPECT_EQ(setting.value(), otherValue(c));
        const Setting setting = declared.values(name).first();
        setting.reset();
        EXPECT_EQ(setting.value(), nextRun.registeredDefault(name));
        if (!c.foundOnTheDesktop) {
            EXPECT_EQ(setting.value(), c.fallback);
        }
    }
}

// The times of the Shortcuts tool are numbers of either kind, as they always were: an integer
// in the file stays (it is no value of the wrong type) and reads as that number.
TEST(QuillaryDefaultsKey, ANumberSettingKeepsAnIntegerFromTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    {
        platform::UserDefaults store(path);
        store.setValue(QStringLiteral("shortcutsRunTimeout"), qint64(60));
        store.setValue(QStringLiteral("shortcutsLaunchEndDelay"), QStringLiteral("soon"));
        ASSERT_TRUE(store.synchronize());
    }
    platform::UserDefaults nextRun(path);
    QuillaryDefaults::registerDefaults(nextRun);
    EXPECT_EQ(nextRun.condition(), platform::UserDefaults::Condition::sound);
    EXPECT_EQ(ResourceDefaults::setting(ResourceDefaultsKey::shortcutsRunTimeout, nextRun).toNumber(), 60.0);
    EXPECT_EQ(ResourceDefaults::setting(ResourceDefaultsKey::shortcutsLaunchEndDelay, nextRun).toNumber(), 500.0)
        << "not a number: the default";
}

} // namespace
