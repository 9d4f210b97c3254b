#pragma once

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/core/AppServices.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/favicons/WebsiteAddressSource.h"
#include "framework/foundation/DataPath.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Answers every alert with the given response and keeps what it was asked to show.
class RecordingAlertPresenter : public AlertPresenter
{
public:
    explicit RecordingAlertPresenter(QList<Alert> &alerts, int answer = alertFirstButtonReturn)
        : m_alerts(&alerts)
        , m_answer(answer)
    { }
protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_alerts->append(alert);
        answer({m_answer, false});
    }

private:
    QList<Alert> *m_alerts;
    int m_answer;
};

// Services that write what they are asked to do into one log, in order.
struct RecordingLog
{
    QStringList entries;
    void add(const QString &entry) { entries.append(entry); }
};

class RecordingStatusItem : public StatusItemService
{
public:
    explicit RecordingStatusItem(RecordingLog &log)
        : m_log(&log)
    { }
    void setButtonHighlighted(bool highlighted) override
    {
        m_highlighted = highlighted;
        m_log->add(highlighted ? QStringLiteral("highlight") : QStringLiteral("unhighlight"));
    }
    bool isButtonHighlighted() const override { return m_highlighted; }

private:
    RecordingLog *m_log;
    bool m_highlighted = false;
};

class RecordingSearchWindow : public SearchWindowService
{
public:
    explicit RecordingSearchWindow(RecordingLog &log)
        : m_log(&log)
    { }
    bool isVisible() const override { return visible; }
    void show() override
    {
        visible = true;
        m_log->add(QStringLiteral("search:front"));
    }
    void close() override
    {
        visible = false;
        m_log->add(QStringLiteral("search:close"));
    }
    void toggle() override { m_log->add(QStringLiteral("search:toggle")); }
    void navigateBack() override { m_log->add(QStringLiteral("search:back")); }
    int selectedIndex() const override { return index; }
    void setSelectedIndex(int newIndex) override
    {
        index = newIndex;
        m_log->add(QStringLiteral("search:page %1").arg(newIndex));
    }
    WorkspacePointer selectedWorkspace() const override { return workspace.lock(); }
    void setSelectedWorkspace(const WorkspacePointer &shown) override
    {
        workspace = shown;
        m_log->add(QStringLiteral("search:workspace %1").arg(shown ? shown->id() : QString()));
    }
    bool selectResource(const ActionPointer &action) override
    {
        m_log->add(QStringLiteral("search:resource %1").arg(action->id()));
        return true;
    }
    void setSearchText(const QString &text) override { m_log->add(QStringLiteral("search:text ") + text); }

    bool visible = false;
    int index = 0;
    std::weak_ptr<Workspace> workspace;

private:
    RecordingLog *m_log;
};

class RecordingEditor : public EditorService
{
public:
    explicit RecordingEditor(RecordingLog &log)
        : m_log(&log)
    { }
    bool isVisible() const override { return visible; }
    void hide() override
    {
        visible = false;
        m_log->add(QStringLiteral("editor:out"));
    }
    void show() override
    {
        visible = true;
        m_log->add(QStringLiteral("editor:front"));
    }
    QAbstractItemView *workspaceTableView() const override { return nullptr; }
    QAbstractItemView *resourceTableView() const override { return nullptr; }
    bool selectWorkspace(const WorkspacePointer &workspace) override
    {
        m_log->add(QStringLiteral("editor:workspace ") + workspace->id());
        return true;
    }
    bool selectElement(const WorkspaceElementPointer &element) override
    {
        m_log->add(QStringLiteral("editor:element ") + element->id());
        return true;
    }
    void reloadElementEditor() override { m_log->add(QStringLiteral("editor:reload")); }
    void showWorkspacesListMode() override { m_log->add(QStringLiteral("editor:workspacesMode")); }

    bool visible = false;

private:
    RecordingLog *m_log;
};

class RecordingWindows : public WindowsService
{
public:
    explicit RecordingWindows(RecordingLog &log)
        : m_log(&log)
    { }
    void openSettings(const std::optional<QString> &tab) override
    {
        m_log->add(QStringLiteral("settings %1").arg(tab.value_or(QStringLiteral("-"))));
    }
    void showWhatsNewIfNeeded() override { m_log->add(QStringLiteral("whatsNewIfNeeded")); }
    void showWhatsNewWindow() override { m_log->add(QStringLiteral("whatsNew")); }
    void showAbout() override { m_log->add(QStringLiteral("about")); }
    void showLicenseIfNeeded(std::function<void(bool)> answered) override
    {
        m_log->add(QStringLiteral("license"));
        answered(true);
    }
    void showTutorial(std::function<void()> finished) override
    {
        m_log->add(QStringLiteral("tutorial"));
        tutorialFinished = std::move(finished);
    }
    void runImporterIfNeeded() override { m_log->add(QStringLiteral("importer")); }

    std::function<void()> tutorialFinished;

private:
    RecordingLog *m_log;
};

class RecordingIntegration : public IntegrationService
{
public:
    explicit RecordingIntegration(RecordingLog &log)
        : m_log(&log)
    { }
    void bindScripting(App &) override { m_log->add(QStringLiteral("bindScripting")); }
    void rebuildSearchIndex() override { m_log->add(QStringLiteral("rebuildSearchIndex")); }

private:
    RecordingLog *m_log;
};

// Logs what the add-resource windows were given: each resource as "<kind> <name> <target>".
class RecordingAddResourceWindows : public AddResourceWindowService
{
public:
    explicit RecordingAddResourceWindows(RecordingLog &log)
        : m_log(&log)
    { }
    void showAddResourceWindow(App &, const QList<ActionPointer> &candidates) override
    {
        m_log->add(QStringLiteral("addResource ") + describe(candidates));
    }
    void showAddResourcesWindow(
        App &, const QList<ActionPointer> &resources, const std::optional<QString> &workspace) override
    {
        m_log->add(QStringLiteral("addResources ") + describe(resources)
            + (workspace ? QStringLiteral(" to ") + *workspace : QString()));
    }

    static QString describe(const QList<ActionPointer> &actions)
    {
        QStringList parts;
        for (const ActionPointer &action : actions) {
            QUrl target = action->previewItemURL();
            if (const auto *withURL = dynamic_cast<const URLContainingActionType *>(action->type().get()))
                target = withURL->url().value_or(target);
            parts.append(QStringLiteral("%1 %2 %3").arg(action->type() ? action->type()->identifier() : QString(),
                action->name(), target.toString(QUrl::FullyEncoded)));
        }
        return QStringLiteral("[") + parts.join(QStringLiteral("; ")) + QStringLiteral("]");
    }

private:
    RecordingLog *m_log;
};

class RecordingStartup : public StartupService
{
public:
    explicit RecordingStartup(RecordingLog &log)
        : m_log(&log)
    { }
    void registerValueTransformers() override { m_log->add(QStringLiteral("registerValueTransformers")); }
    void observeAppearance() override { m_log->add(QStringLiteral("observeAppearance")); }
    void recordFirstInstall(const QString &key) override { m_log->add(QStringLiteral("recordFirstInstall ") + key); }
    void refreshFavicons(App &app) override
    {
        QStringList texts;
        for (const QUrl &url : WorkspaceStoreWebsiteAddresses(app.workspaceStore()).websiteAddresses())
            texts.append(url.toString());
        m_log->add(QStringLiteral("refreshFavicons [%1]").arg(texts.join(QLatin1Char(' '))));
    }
    void loadShortcutsList() override { m_log->add(QStringLiteral("loadShortcutsList")); }
    void loadPlugins() override { m_log->add(QStringLiteral("loadPlugins")); }
    void startPluginUpdates() override { m_log->add(QStringLiteral("startPluginUpdates")); }

private:
    RecordingLog *m_log;
};

// Writes the starts and runs that reach the store into the log: "start <workspace id>" when
// a workspace's run count changes, "run <resource id>" when a resource's does.
class RunRecorder : public QObject, public WorkspaceStoreDataChangeDelegate
{
public:
    RunRecorder(WorkspaceStore &store, RecordingLog &log)
        : m_log(&log)
    {
        store.dataChangeDelegates().add(this);
    }
    void workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key) override
    {
        if (key != QLatin1String("numberOfRuns"))
            return;
        if (const auto *workspace = qobject_cast<Workspace *>(changed))
            m_log->add(QStringLiteral("start ") + workspace->id());
        else if (const auto *action = qobject_cast<Action *>(changed))
            m_log->add(QStringLiteral("run ") + action->id());
    }

private:
    RecordingLog *m_log;
};

inline AppServices recordingServices(RecordingLog &log)
{
    AppServices services;
    services.statusItem = std::make_unique<RecordingStatusItem>(log);
    services.searchWindow = std::make_unique<RecordingSearchWindow>(log);
    services.editor = std::make_unique<RecordingEditor>(log);
    services.windows = std::make_unique<RecordingWindows>(log);
    services.integration = std::make_unique<RecordingIntegration>(log);
    services.addResourceWindows = std::make_unique<RecordingAddResourceWindows>(log);
    services.startup = std::make_unique<RecordingStartup>(log);
    return services;
}

// The fixture's workspaces, in store order:
//   w-1 "Writing": a-1 (with target), a-2 (without), w-3 (a resource whose identifier is
//     that of the later template), x/start/y; a website resource
//   w-2 "Archive", archived: a-3
//   w-3 "Template", template
//   "ab cd" "Spaced"
inline QJsonArray fixtureWorkspaces()
{
    QJsonObject website {
        {QLatin1String("identifier"), QStringLiteral("action")},
        {QLatin1String("id"), QStringLiteral("site")},
        {QLatin1String("name"), QStringLiteral("Site")},
        {QLatin1String("isHidden"), false},
        {QLatin1String("isEnabled"), true},
        {QLatin1String("numberOfRuns"), 0},
        {QLatin1String("launchDelay"), QJsonValue(QJsonValue::Null)},
        {QLatin1String("launch"), QStringLiteral("manually")},
        {QLatin1String("isAutomatic"), false},
        {QLatin1String("type"),
            QJsonObject {{QLatin1String("identifier"), QStringLiteral("website_address")},
                {QLatin1String("url"), QStringLiteral("https://example.org/page")},
                {QLatin1String("application"), QJsonValue(QJsonValue::Null)}}},
    };
    QJsonObject archived = workspaceJson(QStringLiteral("w-2"), QStringLiteral("Archive"),
        QJsonArray {testActionJson(QStringLiteral("a-3"), QStringLiteral("Three"))});
    archived.insert(QLatin1String("isArchived"), true);
    QJsonObject templateWorkspace = workspaceJson(QStringLiteral("w-3"), QStringLiteral("Template"));
    templateWorkspace.insert(QLatin1String("isTemplate"), true);
    return QJsonArray {
        workspaceJson(QStringLiteral("w-1"), QStringLiteral("Writing"),
            QJsonArray {testActionJson(QStringLiteral("a-1"), QStringLiteral("One")),
                testActionJson(QStringLiteral("a-2"), QStringLiteral("Two"), QString()),
                testActionJson(QStringLiteral("w-3"), QStringLiteral("Shadow")),
                testActionJson(QStringLiteral("x/start/y"), QStringLiteral("Slashed")), website}),
        archived,
        templateWorkspace,
        workspaceJson(QStringLiteral("ab cd"), QStringLiteral("Spaced")),
    };
}

// The website kind as far as start-up looks at it: its address under "url".
class WebsiteTestKind : public TestActionType
{
public:
    QString identifier() const override { return QStringLiteral("website_address"); }
    QJsonObject jsonObject() const override
    {
        return QJsonObject {{QLatin1String("identifier"), identifier()}, {QLatin1String("url"), target}};
    }
    std::shared_ptr<ActionType> copy() const override { return std::make_shared<WebsiteTestKind>(*this); }
    QUrl previewItemURL() const override { return QUrl(target); }
};

// The test kind's descriptor under the website kind's identifier, reading "url".
inline ActionTypeDescriptor websiteTestKindDescriptor()
{
    ActionTypeDescriptor descriptor = testActionTypeDescriptor();
    descriptor.identifier = QStringLiteral("website_address");
    descriptor.make = [] { return std::make_shared<WebsiteTestKind>(); };
    descriptor.fromJson = [](const QJsonObject &dictionary) -> Result<ActionTypePointer> {
        auto kind = std::make_shared<WebsiteTestKind>();
        kind->target = dictionary.value(QLatin1String("url")).toString();
        return kind;
    };
    return descriptor;
}

// The data folder's workspaces.json holding the fixture, and the shared store over it.
inline WorkspaceStore &fixtureStore()
{
    registerTestActionType();
    ActionTypeStore::registerActionType(std::make_shared<const ActionTypeClass>(websiteTestKindDescriptor()));
    writeFile(DataPath::directory() + QStringLiteral("/workspaces.json"), QJsonDocument(fixtureWorkspaces()).toJson());
    // The shared store outlives the test. Before the next one, it reads the emptied folder
    // and writes at once what it still owed, so that neither its throttled save nor a late
    // change (a favicon that arrives after the test) rewrites a later test's file.
    static const bool resets = testing_support::resetBetweenTests([] {
        WorkspaceStore &shared = WorkspaceStore::shared();
        shared.load();
        shared.flush();
    });
    Q_UNUSED(resets);
    return WorkspaceStore::shared();
}

// An application object over the fixture store with recording services: its alerts are
// answered with their first button and kept, starts and runs go into the log.
class FixtureAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        store = &fixtureStore();
        store->load();
        recorder = std::make_unique<RunRecorder>(*store, log);
        app = std::make_unique<App>(*store, recordingServices(log));
        log.entries.clear();
    }
    void TearDown() override { AlertPresenter::setShared(nullptr); }

    RecordingLog log;
    QList<Alert> alerts;
    std::unique_ptr<RunRecorder> recorder;
    WorkspaceStore *store = nullptr;
    std::unique_ptr<App> app;
};
