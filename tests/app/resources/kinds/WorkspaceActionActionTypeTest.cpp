/*
 * Checks the kind that runs a plug-in bundle: how it is stored and read, which bundles it accepts,
 * which changes it reports and what a run hands to the plug-in. The tests write small bundles
 * below the temporary root and build kinds from their file URLs. A kind keeps a reference to its
 * application, while questions about showing it follow what is on disk at the time of the call. To
 * run, the kind also needs an Action that holds it, because the run URL carries that action's
 * identifier.
 */
#include "app/resources/kinds/WorkspaceActionActionType.h"

#include "KindTestSupport.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/OpenActionTypeError.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QMimeData>

#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

struct CountingDelegate : QObject, ActionTypeDelegate
{
    int updates = 0;
    // The number of notices is all the tests compare, so the sender is not recorded.
    void actionTypeDidUpdate(ActionType &) override { ++updates; }
};

QString pluginsFolder()
{
    return temporaryRoot() + QStringLiteral("/Plugins");
}

// Returns the bundle's path, which the tests turn into a file URL. The default entries mark the
// bundle as a Quillary action.
QString writeClipper(const QString &entries = QStringLiteral("<key>IsQuillaryAction</key><true/>"))
{
    return writePluginBundle(pluginsFolder(), QStringLiteral("Clipper"), QStringLiteral("clipper"), entries);
}

// Callers dereference the returned pointer within a single expression; the temporary owner lives
// until that whole expression ends, so the data stays valid for the call.
std::unique_ptr<QMimeData> mimeDataWith(const QUrl &url)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setUrls({url});
    return mimeData;
}

} // namespace

TEST(WorkspaceActionActionType, AnEmptyKindIsStoredWithNulls)
{
    // QJsonObject tells a null value from a missing key, so leaving out either of the two null
    // entries would fail the comparison.
    const QJsonObject expected {{QStringLiteral("identifier"), QStringLiteral("action_resource")},
        {QStringLiteral("application"), QJsonValue::Null}, {QStringLiteral("configuration"), QJsonValue::Null}};
    EXPECT_EQ(WorkspaceActionActionType().jsonObject(), expected);
    EXPECT_EQ(WorkspaceActionActionType::actionTypeClass()->identifier(), QStringLiteral("action_resource"));
    EXPECT_EQ(WorkspaceActionActionType::actionTypeClass()->name(), QStringLiteral("Action"));
}

TEST(WorkspaceActionActionType, ReadingNeverFailsAndTheConfigurationNeedsAnApplicationDictionary)
{
    struct Case
    {
        const char *json;
        std::optional<QString> applicationPath;
        std::optional<QString> configuration;
    };
    // The configuration is kept if application is a dictionary, even one that yields no
    // application: {"name":"Clipper"} gives none, but "kept" survives. With application null,
    // absent or a plain string, the configuration is dropped. A configuration that is not a
    // string, such as 7, is read as none without harming the application.
    const Case cases[] = {
        {R"({"application":{"path":"/opt/Clipper.app"},"configuration":"{\"x\":1}"})",
            QStringLiteral("/opt/Clipper.app"), QStringLiteral("{\"x\":1}")},
        {R"({"application":null,"configuration":"kept?"})", std::nullopt, std::nullopt},
        {R"({"configuration":"kept?"})", std::nullopt, std::nullopt},
        {R"({"application":{"name":"Clipper"},"configuration":"kept"})", std::nullopt, QStringLiteral("kept")},
        {R"({"application":{"path":"/opt/Clipper.app"},"configuration":7})", QStringLiteral("/opt/Clipper.app"),
            std::nullopt},
        {R"({"application":"/opt/Clipper.app","configuration":"c"})", std::nullopt, std::nullopt},
        {R"({})", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto read = KindClass<WorkspaceActionActionType>::fromJson(QJsonDocument::fromJson(c.json).object());
        // Two separate conditions: the reading reported no error, and the pointer inside is not
        // null, which it would be if the wrapper's cast met a kind of another class.
        ASSERT_TRUE(read && *read);
        const auto &kind = *read;
        // The test creates no bundle at /opt/Clipper.app, yet expects the stored path back.
        EXPECT_EQ(kind->application() ? std::optional(kind->application()->path()) : std::nullopt, c.applicationPath);
        EXPECT_EQ(kind->configuration(), c.configuration);
    }
}

TEST(WorkspaceActionActionType, StoredAndArchivedFormsRoundTripThroughTheRegistry)
{
    const ActionTypeStore store;
    auto kind = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(writeClipper()));
    ASSERT_TRUE(kind && kind->application());
    // The configuration is itself JSON text, so its quotes have to survive being escaped inside
    // the outer document.
    kind->setConfiguration(QStringLiteral("{\"folder\":\"/home/ada\"}"));

    const QJsonObject json = kind->jsonObject();
    // Goes through serialised text and back, so the comparison covers what would be stored and not
    // just the object in memory.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    const auto loaded = std::dynamic_pointer_cast<WorkspaceActionActionType>(store.actionType(reread));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jsonObject(), json);
    const auto unarchived
        = std::dynamic_pointer_cast<WorkspaceActionActionType>(store.actionTypeFromArchive(kind->archiveObject()));
    // The archived form is compared through jsonObject(), so both ways of saving must restore the
    // same address-independent state: application and configuration.
    ASSERT_TRUE(unarchived);
    EXPECT_EQ(unarchived->jsonObject(), json);
}

TEST(WorkspaceActionActionType, AnyApplicationBundleInMimeDataOrInAUrlMakesTheKind)
{
    const QString clipper = writeClipper();
    const QString plain
        = writePluginBundle(pluginsFolder(), QStringLiteral("Plain Editor"), QStringLiteral("plain"), QString(), false);
    const auto kindClass = WorkspaceActionActionType::actionTypeClass();

    EXPECT_TRUE(kindClass->isCompatibleWith(*mimeDataWith(QUrl::fromLocalFile(plain))))
        << "no plug-in, still a bundle";
    // Compatibility goes by the name and not by the disk: this path need not exist, but the suffix
    // must be .app in lower case, as the next check shows.
    EXPECT_TRUE(kindClass->isCompatibleWith(*mimeDataWith(QUrl::fromLocalFile(QStringLiteral("/nowhere/X.app")))));
    EXPECT_FALSE(kindClass->isCompatibleWith(*mimeDataWith(QUrl::fromLocalFile(QStringLiteral("/nowhere/X.APP")))));
    EXPECT_FALSE(kindClass->isCompatibleWith(*mimeDataWith(QUrl(QStringLiteral("https://example.com/")))));
    EXPECT_FALSE(kindClass->isCompatibleWith(QMimeData()));

    EXPECT_EQ(kindClass->titleFor(*mimeDataWith(QUrl::fromLocalFile(plain))), QStringLiteral("Plain Editor"));
    EXPECT_EQ(kindClass->titleFor(QMimeData()), QStringLiteral("Application"));
    EXPECT_EQ(kindClass->titleForURL(QUrl::fromLocalFile(clipper)), QStringLiteral("Clipper"));

    const auto dropped = std::dynamic_pointer_cast<WorkspaceActionActionType>(
        kindClass->fromMimeData(*mimeDataWith(QUrl::fromLocalFile(clipper)), MimeDataUse::resourcePerKind));
    ASSERT_TRUE(dropped && dropped->application());
    EXPECT_EQ(dropped->application()->path(), clipper);
    // Asking for oneResource does not force a kind out of empty data.
    EXPECT_FALSE(kindClass->fromMimeData(QMimeData(), MimeDataUse::oneResource));

    EXPECT_FALSE(KindClass<WorkspaceActionActionType>::fromURL(
        QUrl::fromLocalFile(pluginsFolder() + QStringLiteral("/Clipper.APP"))));
    // A URL with the right suffix but no bundle behind it still builds a kind, only without an
    // application; a wrong suffix, as above, builds none.
    const auto missing
        = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(QStringLiteral("/nowhere/X.app")));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->application());
}

TEST(WorkspaceActionActionType, ChangesAreToldForANewTextOrANewReference)
{
    const QString clipper = writeClipper();
    const QString other
        = writePluginBundle(pluginsFolder(), QStringLiteral("Other"), QStringLiteral("other"), QString(), false);
    struct Case
    {
        const char *name;
        std::function<void(WorkspaceActionActionType &)> change;
        bool told;
        bool keepsApplication;
    };
    // An application counts as changed when its reference changes, so setting the URL of the same
    // bundle again is told. A missing URL is ignored and keeps the application, whereas a URL
    // where no application is found clears it, as setApplication() with none does.
    const Case cases[] = {
        {"no configuration again", [](auto &kind) { kind.setConfiguration(std::nullopt); }, false, true},
        {"a configuration", [](auto &kind) { kind.setConfiguration(QStringLiteral("a")); }, true, true},
        {"the same reference", [](auto &kind) { kind.setApplication(kind.application()); }, false, true},
        {"a new reference to the same bundle", [&](auto &kind) { kind.setUrl(QUrl::fromLocalFile(clipper)); }, true,
            true},
        {"another bundle", [&](auto &kind) { kind.setUrl(QUrl::fromLocalFile(other)); }, true, true},
        {"no URL", [](auto &kind) { kind.setUrl(std::nullopt); }, false, true},
        {"a URL where no application is", [](auto &kind) { kind.setUrl(QUrl::fromLocalFile(temporaryRoot())); }, true,
            false},
        {"no application", [](auto &kind) { kind.setApplication(std::nullopt); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new kind with the Clipper application, so the cases do not depend on
        // their order.
        auto kind = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(clipper));
        ASSERT_TRUE(kind->application());
        CountingDelegate delegate;
        // Attached after the kind is built, so that setting it up is not counted.
        kind->setDelegate(&delegate);
        c.change(*kind);
        EXPECT_EQ(delegate.updates, c.told ? 1 : 0);
        EXPECT_EQ(kind->application().has_value(), c.keepsApplication);
    }

    WorkspaceActionActionType empty;
    CountingDelegate delegate;
    empty.setDelegate(&delegate);
    empty.setUrl(QUrl::fromLocalFile(temporaryRoot()));
    empty.setConfiguration(QStringLiteral("x"));
    empty.setConfiguration(QStringLiteral("x"));
    // The URL finds no application and replaces none with none, which is silent; the first "x" is
    // a change and the second is not: 0 + 1 + 0 = 1.
    EXPECT_EQ(delegate.updates, 1) << "none and none are the same application";
}

TEST(WorkspaceActionActionType, TheBundleIsShownWhileItExists)
{
    const QString clipper = writeClipper();
    auto kind = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(clipper));
    EXPECT_TRUE(kind->hasResource());
    EXPECT_TRUE(kind->canShowInFileManager());
    EXPECT_EQ(kind->fileManagerURL(), QUrl::fromLocalFile(clipper));
    EXPECT_EQ(kind->previewURL(), QUrl::fromLocalFile(clipper));
    EXPECT_EQ(kind->previewItemURL(), QUrl::fromLocalFile(clipper));
    EXPECT_EQ(kind->url(), QUrl::fromLocalFile(clipper));
    // The plug-in is its own opening application, so this is the same bundle as the one shown.
    EXPECT_EQ(kind->openingApplication()->path(), clipper);

    // Without this flag, the expectation inside the callback would pass unnoticed if the callback
    // were not called.
    bool called = false;
    kind->loadFallbackImage(true, QSizeF(32, 32), [&](std::optional<QImage> image) {
        called = true;
        EXPECT_TRUE(image && !image->isNull());
    });
    EXPECT_TRUE(called) << "before it returns";

    const auto copied = std::dynamic_pointer_cast<WorkspaceActionActionType>(kind->copy());
    ASSERT_TRUE(copied && copied->application());
    EXPECT_EQ(copied->jsonObject(), kind->jsonObject());

    // The same kind object is asked again after its bundle is gone, so its answers must come from
    // the disk and not from an earlier result.
    ASSERT_TRUE(QDir(clipper).removeRecursively());
    EXPECT_FALSE(kind->hasResource());
    EXPECT_FALSE(kind->canShowInFileManager());
    EXPECT_FALSE(kind->fileManagerURL());
    EXPECT_FALSE(kind->previewURL());
    EXPECT_TRUE(kind->previewItemURL().isEmpty());
    EXPECT_TRUE(kind->url()) << "the reference stays";
    // The copy made while the bundle existed had an application, but this one has none: copying
    // looks the bundle up again, although the original keeps its reference.
    EXPECT_FALSE(std::dynamic_pointer_cast<WorkspaceActionActionType>(kind->copy())->application());
}

TEST(WorkspaceActionActionType, RunningHandsThePluginItsRunUrl)
{
    desktop::isolate();
    auto kind = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(writeClipper()));
    // The identifier contains a slash and a space on purpose. In the run URL "R/1 x" becomes
    // R%2F1%20x, so the slash cannot be taken for a path separator.
    Action action(
        QStringLiteral("R/1 x"), QStringLiteral("Clip"), Action::Launch::manually, false, true, kind, 0, std::nullopt);
    action.setIsLaunching(true);
    EXPECT_EQ(kind->launchingStateTime(), 1s);
    // The default of one second was checked just above; the shorter time keeps the wait at the end
    // of the test brief.
    kind->setLaunchingStateTime(600ms);
    int started = 0;
    ASSERT_TRUE(kind->runAsHidden(false, [&] { ++started; }));

    const QStringList record = desktop::waitForRecord(QStringLiteral("clipper"));
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record.at(1), QStringLiteral("quillaryplugin://run/R%2F1%20x"));
    // The callback may arrive after the program has written its record, so it is waited for and
    // not checked at once.
    EXPECT_TRUE(waitUntil([&] { return started == 1; }));

    // The launching state ends the kind's time after the run, before the resource's own time-out.
    EXPECT_TRUE(action.isLaunching());
    // The limit is three times the 600 ms set above, which leaves room for a slow machine.
    EXPECT_TRUE(waitUntil([&] { return !action.isLaunching(); }, 1800ms));
}

TEST(WorkspaceActionActionType, ARunFailsWithoutAPluginAResourceOrAProgram)
{
    WorkspaceActionActionType empty;
    auto outcome = empty.runAsHidden(false, {});
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().is(ApplicationActionTypeError::noApplicationSpecified));

    const QString bundle = writePluginBundle(pluginsFolder(), QStringLiteral("Hollow"), QStringLiteral("hollow"),
        QStringLiteral("<key>IsQuillaryAction</key><true/>"), false);
    // No Action holds this kind yet, so there is no identifier to build a run URL from, and the
    // run fails before the missing program matters.
    auto hollow = KindClass<WorkspaceActionActionType>::fromURL(QUrl::fromLocalFile(bundle));
    outcome = hollow->runAsHidden(false, {});
    ASSERT_FALSE(outcome) << "no resource, no run URL";
    EXPECT_TRUE(outcome.error().is(OpenActionTypeError::cannotOpen));

    // Holding the kind in an action supplies the identifier that was missing, so the next failure
    // has a different cause. The variable has to stay alive until that run, although it is not
    // used by name.
    Action action(QStringLiteral("R-2"), QStringLiteral("Hollow"), Action::Launch::manually, false, true, hollow, 0,
        std::nullopt);
    outcome = hollow->runAsHidden(false, {});
    ASSERT_FALSE(outcome) << "a bundle without its program opens neither way";
}
