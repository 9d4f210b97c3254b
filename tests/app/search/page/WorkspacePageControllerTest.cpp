#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WorkspaceController.h"
#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "tests/app/search/page/WorkspacePageTestSupport.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/MenuKinds.h"
#include "tests/support/PluginBundleFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using Kind = WorkspacePageController::ButtonKind;

class PageControllerTest : public WorkspacePageTest
{
protected:
    WorkspacePageController &make(const WorkspacePointer &shown)
    {
        controller = std::make_unique<WorkspacePageController>(*app, pageAlerts, settings());
        controller->setWorkspace(shown);
        return *controller;
    }
    // Waits until the resources asked to open have opened (their runs are counted at once,
    // the launch follows on the event loop).
    static bool opened(const ActionPointer &action)
    {
        return testing_support::waitUntil([&] { return kind(action).openCount > 0; });
    }

    std::unique_ptr<WorkspacePageController> controller;
};

// A resource dragged out gives its target to copy or to link, never to move; kinds that have
// nothing to give, and separators, are not dragged at all.
TEST_F(PageControllerTest, DraggingOutCopiesOrLinksTheTargetOfDraggableKindsOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(u"notes <1>.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto address = std::make_shared<WebsiteAddressActionType>();
    address->setUrl(QUrl(u"https://example.org/a"_s));
    auto mail = std::make_shared<EmailActionType>();
    mail->setUrl(QUrl(u"mailto:a@example.org"_s));
    const auto with = [](const QString &id, ActionTypePointer kind) {
        return std::make_shared<Action>(id, id, Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt);
    };
    WorkspacePageRows &rows = make(addWorkspace(u"drag"_s, u"Drag"_s,
        {std::make_shared<Separator>(u"Top"_s), with(u"file"_s, FileActionType::fromUrl(QUrl::fromLocalFile(file.fileName()))),
            with(u"web"_s, address), with(u"mail"_s, mail), with(u"plugin"_s, std::make_shared<WorkspaceActionActionType>())}))
                                     .rows();
    const struct
    {
        int row;
        std::optional<QUrl> dragged;
    } cases[] = {
        {0, std::nullopt},
        {1, QUrl::fromLocalFile(file.fileName())},
        {2, QUrl(u"https://example.org/a"_s)},
        {3, std::nullopt},
        {4, std::nullopt},
    };
    for (const auto &c : cases) {
        const QModelIndex index = rows.index(c.row, 0);
        EXPECT_EQ(rows.flags(index).testFlag(Qt::ItemIsDragEnabled), c.dragged.has_value()) << c.row;
        EXPECT_FALSE(rows.flags(index).testFlag(Qt::ItemIsDropEnabled)) << c.row;
        std::unique_ptr<QMimeData> data(rows.mimeData({index}));
        ASSERT_EQ(data != nullptr, c.dragged.has_value()) << c.row;
        if (data) {
            EXPECT_EQ(data->urls(), QList<QUrl> {*c.dragged}) << c.row;
        }
    }
    // Only the first dragged row counts.
    std::unique_ptr<QMimeData> two(rows.mimeData({rows.index(2, 0), rows.index(1, 0)}));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->urls(), QList<QUrl> {QUrl(u"https://example.org/a"_s)});

    EXPECT_EQ(rows.supportedDragActions(), Qt::CopyAction | Qt::LinkAction);
    // A drag that ends as a move, or a drop, changes nothing in the workspace.
    EXPECT_FALSE(rows.removeRows(1, 1));
    QMimeData dropped;
    dropped.setUrls({QUrl(u"https://example.org/b"_s)});
    EXPECT_FALSE(rows.canDropMimeData(&dropped, Qt::CopyAction, 0, 0, {}));
    EXPECT_FALSE(rows.dropMimeData(&dropped, Qt::CopyAction, 0, 0, {}));
    EXPECT_EQ(store->workspace(u"drag"_s)->elements().size(), 5);
    EXPECT_EQ(rows.rowCount(), 5);
}

TEST_F(PageControllerTest, ListsEnabledResourcesAndSeparatorsInOrder)
{
    const WorkspacePageRows &rows = make(desk).rows();

    EXPECT_EQ(rowTexts(rows), (QStringList {u"Tools"_s, u"one"_s, u"two"_s, u"bye"_s}));
    EXPECT_FALSE(rows.flags(rows.index(0, 0)).testFlag(Qt::ItemIsSelectable)) << "a separator";
    EXPECT_TRUE(rows.flags(rows.index(1, 0)).testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(rows.resource(0), nullptr);
    EXPECT_EQ(rows.resource(1), element(u"one"_s));
    EXPECT_EQ(rows.firstResourceRow(), 1);
}

TEST_F(PageControllerTest, ARenamedResourceUpdatesTheRowThatShowsIt)
{
    const WorkspacePageRows &rows = make(desk).rows();
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&rows, &QAbstractItemModel::layoutChanged);

    // Among the enabled resources "two" is the second (index 1, the row of "one"); the page
    // shows it in row 2, under the separator.
    element(u"two"_s)->setName(u"Two renamed"_s);

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 2);
    EXPECT_EQ(rowTexts(rows), (QStringList {u"Tools"_s, u"one"_s, u"Two renamed"_s, u"bye"_s}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(layout.count(), 0);
}

TEST_F(PageControllerTest, ResourcesEnabledAddedOrDisabledComeAndGoAsRows)
{
    const WorkspacePageRows &rows = make(desk).rows();
    // Read once, as the page's list does when it shows.
    ASSERT_EQ(rows.rowCount(), 4);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layout(&rows, &QAbstractItemModel::layoutChanged);

    element(u"off"_s)->setIsEnabled(true);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(rowTexts(rows), (QStringList {u"Tools"_s, u"off"_s, u"one"_s, u"two"_s, u"bye"_s}));
    element(u"one"_s)->setIsEnabled(false);
    EXPECT_EQ(rowTexts(rows), (QStringList {u"Tools"_s, u"off"_s, u"two"_s, u"bye"_s}));
    QList<WorkspaceElementPointer> elements = desk->elements();
    elements.append(resource(u"new"_s));
    desk->setElements(elements);
    EXPECT_EQ(rowTexts(rows), (QStringList {u"Tools"_s, u"off"_s, u"two"_s, u"bye"_s, u"new"_s}));

    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(layout.count(), 0);
}

TEST_F(PageControllerTest, TheButtonStartsTheWorkspaceAndThenFinishesIt)
{
    WorkspacePageController &page = make(desk);
    QSignalSpy close(&page, &WorkspacePageController::closeWindowRequested);
    QSignalSpy button(&page, &WorkspacePageController::buttonKindChanged);
    ASSERT_EQ(page.buttonKind(), Kind::start);

    page.startOrFinish();

    EXPECT_EQ(log.entries.value(0), u"start desk"_s);
    EXPECT_EQ(close.count(), 1) << "a start closes the window";
    EXPECT_TRUE(app->launchedFromSearchWindow);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.buttonKind() == Kind::finish; }));
    EXPECT_EQ(app->startedWorkspace(), desk);
    EXPECT_EQ(kind(element(u"two"_s)).openCount, 1);
    EXPECT_EQ(kind(element(u"bye"_s)).openCount, 0);
    EXPECT_EQ(button.count(), 1);

    log.entries.clear();
    page.startOrFinish();

    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_EQ(page.buttonKind(), Kind::start);
    EXPECT_EQ(close.count(), 1) << "a finish leaves the window open";
    EXPECT_TRUE(pageAlerts.shown.isEmpty());
}

TEST_F(PageControllerTest, FinishingAWorkspaceWithoutFinishResourcesDoesNothing)
{
    WorkspacePageController &page = make(desk);
    page.startOrFinish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.buttonKind() == Kind::finish; }));
    // Its only finish resource disabled since the start.
    element(u"bye"_s)->setIsEnabled(false);
    log.entries.clear();

    page.startOrFinish();

    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.join(u", "_s).toStdString();
    EXPECT_EQ(app->startedWorkspace(), desk);
}

// Another workspace runs and has finish resources: the page asks first.
struct RunningOtherCase
{
    const char *name;
    int answer;
    QStringList log; // starts and runs that reach the store
    bool shownStarted;
    bool windowClosed;
};

void PrintTo(const RunningOtherCase &c, std::ostream *out)
{
    *out << c.name;
}

class PageRunningOtherTest : public PageControllerTest, public ::testing::WithParamInterface<RunningOtherCase>
{
};

TEST_P(PageRunningOtherTest, AsksWhetherToFinishTheRunningWorkspaceFirst)
{
    const RunningOtherCase &c = GetParam();
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other"_s, {resource(u"end"_s, Action::Launch::onFinish)});
    app->setStartedWorkspace(other);
    log.entries.clear();
    pageAlerts.answers = {c.answer};
    WorkspacePageController &page = make(desk);
    QSignalSpy close(&page, &WorkspacePageController::closeWindowRequested);

    page.startOrFinish();

    ASSERT_EQ(pageAlerts.shown.size(), 1);
    EXPECT_TRUE(pageAlerts.shown.at(0).messageText.contains(u"Other"_s))
        << pageAlerts.shown.at(0).messageText.toStdString();
    // A start goes on with the shown workspace's own resources.
    EXPECT_EQ(log.entries.mid(0, c.log.size()), c.log);
    EXPECT_EQ(log.entries.contains(u"run end"_s), c.answer == alertFirstButtonReturn);
    EXPECT_EQ(close.count() == 1, c.windowClosed);
    if (c.shownStarted) {
        EXPECT_TRUE(testing_support::waitUntil([&] { return app->startedWorkspace() == desk; }));
    } else {
        testing_support::spinEventLoop(std::chrono::milliseconds(20));
        EXPECT_NE(app->startedWorkspace(), desk);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, PageRunningOtherTest,
    ::testing::Values(RunningOtherCase {"Finish", alertFirstButtonReturn, {u"run end"_s}, false, false},
        RunningOtherCase {"Cancel", alertSecondButtonReturn, {}, false, false},
        RunningOtherCase {"FinishImmediately", alertThirdButtonReturn, {u"start desk"_s}, true, true}),
    [](const ::testing::TestParamInfo<RunningOtherCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PageControllerTest, StartingAsksNothingWhileTheRunningWorkspaceCannotBeFinished)
{
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other"_s, {resource(u"solo"_s)});
    app->setStartedWorkspace(other);
    log.entries.clear();

    make(desk).startOrFinish();

    EXPECT_TRUE(pageAlerts.shown.isEmpty());
    EXPECT_EQ(log.entries.value(0), u"start desk"_s);
}

// Running a row by hand, with and without the setting that closes the window after a launch.
struct RunCase
{
    const char *name;
    bool hideAfterLaunch;
    int closes;
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

class PageRunTest : public PageControllerTest, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(PageRunTest, RunsTheRowsResourceByHand)
{
    const RunCase &c = GetParam();
    settings().setValue(rawValue(QuillaryDefaultsKey::hidePopoverAfterLaunchingAnyAction), c.hideAfterLaunch);
    WorkspacePageController &page = make(desk);
    QSignalSpy close(&page, &WorkspacePageController::closeWindowRequested);

    ASSERT_TRUE(page.runRow(2));

    EXPECT_EQ(log.entries, QStringList {u"run two"_s});
    ASSERT_TRUE(opened(element(u"two"_s)));
    EXPECT_FALSE(kind(element(u"two"_s)).lastHidden) << "by hand, never hidden";
    EXPECT_TRUE(testing_support::waitUntil([&] { return app->launchedFromSearchWindow; }));
    EXPECT_EQ(close.count(), c.closes);
    EXPECT_EQ(app->startedWorkspace(), nullptr) << "running one resource starts nothing";
}

INSTANTIATE_TEST_SUITE_P(Settings, PageRunTest,
    ::testing::Values(RunCase {"WindowStays", false, 0}, RunCase {"WindowCloses", true, 1}),
    [](const ::testing::TestParamInfo<RunCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PageControllerTest, RowsWithoutAResourceRunNothing)
{
    WorkspacePageController &page = make(desk);

    EXPECT_FALSE(page.runRow(0)) << "a separator";
    EXPECT_FALSE(page.runRow(4)) << "past the end";
    EXPECT_FALSE(page.runRow(-1));
    testing_support::spinEventLoop(std::chrono::milliseconds(20));
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_FALSE(app->launchedFromSearchWindow);
}

TEST_F(PageControllerTest, AResourceWithoutTargetIsOfferedForEditingInsteadOfRun)
{
    const WorkspacePointer lost
        = addWorkspace(u"lost"_s, u"Lost"_s, {resource(u"gone"_s, Action::Launch::manually, true, false)});
    WorkspacePageController &page = make(lost);
    QSignalSpy close(&page, &WorkspacePageController::closeWindowRequested);
    log.entries.clear();

    ASSERT_TRUE(page.runRow(0));

    ASSERT_EQ(alerts.size(), 1) << "the missing-file alert";
    EXPECT_EQ(kind(element(u"gone"_s)).openCount, 0);
    EXPECT_FALSE(log.entries.contains(u"run gone"_s));
    EXPECT_FALSE(app->launchedFromSearchWindow);
}

// The shown workspace changed elsewhere (the editor, scripting).
struct StoreChangeCase
{
    const char *name;
    std::function<void(WorkspaceStore &, const WorkspacePointer &)> change;
    bool goesBack;
};

void PrintTo(const StoreChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PageStoreChangeTest : public PageControllerTest, public ::testing::WithParamInterface<StoreChangeCase>
{
};

TEST_P(PageStoreChangeTest, TheDeletedOrArchivedWorkspaceSendsThePageBack)
{
    const StoreChangeCase &c = GetParam();
    WorkspacePageController &page = make(desk);
    QSignalSpy back(&page, &WorkspacePageController::backRequested);

    c.change(*store, desk);

    EXPECT_EQ(back.count(), c.goesBack ? 1 : 0);
    EXPECT_EQ(page.workspace() == nullptr, c.goesBack);
}

INSTANTIATE_TEST_SUITE_P(Changes, PageStoreChangeTest,
    ::testing::Values(
        StoreChangeCase {"Deleted", [](WorkspaceStore &s, const WorkspacePointer &w) { s.remove(*w); }, true},
        StoreChangeCase {"Archived", [](WorkspaceStore &, const WorkspacePointer &w) { w->setIsArchived(true); }, true},
        StoreChangeCase {
            "Renamed", [](WorkspaceStore &, const WorkspacePointer &w) { w->setName(u"Desk 2"_s); }, false},
        StoreChangeCase {"AnotherDeleted",
            [](WorkspaceStore &s, const WorkspacePointer &) { s.remove(*s.workspace(u"w-1"_s)); }, false}),
    [](const ::testing::TestParamInfo<StoreChangeCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PageControllerTest, APageThatShowsNothingHasNothingToGoBackFrom)
{
    WorkspacePageController &page = make(nullptr);
    QSignalSpy back(&page, &WorkspacePageController::backRequested);

    store->remove(*desk);
    store->workspace(u"w-1"_s)->setIsArchived(true);

    EXPECT_EQ(back.count(), 0);
}

TEST_F(PageControllerTest, NameAndNoteChangesReachThePage)
{
    WorkspacePageController &page = make(desk);
    QSignalSpy details(&page, &WorkspacePageController::detailsChanged);

    desk->setNote(u"call back"_s);
    EXPECT_EQ(details.count(), 1);
    EXPECT_EQ(page.note(), u"call back"_s);
    desk->setName(u"Desk 2"_s);
    EXPECT_EQ(details.count(), 2);
    EXPECT_EQ(page.workspaceName(), u"Desk 2"_s);
    store->workspace(u"w-1"_s)->setNote(u"elsewhere"_s);
    EXPECT_EQ(details.count(), 2) << "another workspace's note";
}

TEST_F(PageControllerTest, EscapeClosesAnOpenNoteFirstAndThenGoesBack)
{
    WorkspacePageController &page = make(desk);
    QSignalSpy back(&page, &WorkspacePageController::backRequested);
    page.toggleNote();
    ASSERT_TRUE(page.noteIsVisible());

    page.hideNoteOrGoBack();
    EXPECT_FALSE(page.noteIsVisible());
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(page.workspace(), desk);

    page.hideNoteOrGoBack();
    EXPECT_EQ(back.count(), 1);
}

TEST_F(PageControllerTest, EditingSelectsTheRowsResourceOrElseTheWorkspace)
{
    WorkspacePageController &page = make(desk);

    page.edit(2);
    EXPECT_TRUE(log.entries.contains(u"editor:element two"_s)) << log.entries.join(u", "_s).toStdString();
    EXPECT_TRUE(log.entries.contains(u"editor:front"_s));
    log.entries.clear();
    page.edit(0);
    EXPECT_TRUE(log.entries.contains(u"editor:workspace desk"_s)) << log.entries.join(u", "_s).toStdString();
    EXPECT_FALSE(log.entries.join(u" "_s).contains(u"editor:element"_s));
}

// Hears the page's enter and leave notices on the session bus, in order.
class WorkspaceNoticeListener : public QObject
{
    Q_OBJECT

public:
    // A connection of its own, as another program has: the notices come back from the bus in
    // the order they were sent, through one hook for the whole interface. It stays open for the
    // rest of the process: closed while the listener still exists, the bus's own thread would
    // take down the listener's hook as this thread takes down the listener.
    explicit WorkspaceNoticeListener(
        QStringList heard = {u"QYDidEnterWorkspace"_s, u"QYDidLeaveWorkspace"_s})
        : heard(std::move(heard))
        , connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"notice-listener"_s))
    {
        connection.connect(QString(), u"/com/kivora/Quillary"_s, u"com.kivora.Quillary"_s, QString(), this,
            SLOT(received(QDBusMessage)));
        // Once the bus has answered a later call of this connection, it has the match rule too,
        // before anything is sent.
        connection.interface()->isServiceRegistered(u"org.freedesktop.DBus"_s);
    }
    QStringList heard;
    QDBusConnection connection;
    QStringList notices;

public Q_SLOTS:
    void received(const QDBusMessage &message)
    {
        if (!heard.contains(message.member()))
            return;
        notices.append(message.member().mid(5) + u' ' + message.arguments().value(0).toString());
    }
};

TEST_F(PageControllerTest, TellsOtherProgramsWhichWorkspaceItShows)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    WorkspaceNoticeListener listener;
    WorkspacePageController &page = make(desk);
    page.setWorkspace(desk);
    page.setWorkspace(store->workspace(u"w-1"_s));
    page.goBack();

    const QStringList expected {u"EnterWorkspace desk"_s, u"LeaveWorkspace desk"_s, u"EnterWorkspace desk"_s,
        u"LeaveWorkspace desk"_s, u"EnterWorkspace w-1"_s, u"LeaveWorkspace w-1"_s};
    EXPECT_TRUE(testing_support::waitUntil([&] { return listener.notices.size() >= expected.size(); }));
    EXPECT_EQ(listener.notices, expected);
}

TEST_F(PageControllerTest, StartAndFinishAreHeardOnTheBus)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    WorkspaceNoticeListener listener({u"QYDidStartWorkspace"_s, u"QYDidFinishWorkspace"_s});
    WorkspacePageController &page = make(desk);

    page.startOrFinish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.buttonKind() == Kind::finish; }));
    page.startOrFinish();
    EXPECT_EQ(page.buttonKind(), Kind::start);

    const QStringList expected {u"StartWorkspace desk"_s, u"FinishWorkspace desk"_s};
    EXPECT_TRUE(testing_support::waitUntil([&] { return listener.notices.size() >= expected.size(); }));
    EXPECT_EQ(listener.notices, expected);
}

TEST_F(PageControllerTest, WithAltAloneTheButtonFinishesTheShownWorkspaceAndLeavesTheRunningOne)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    WorkspaceNoticeListener listener({u"QYDidStartWorkspace"_s, u"QYDidFinishWorkspace"_s});
    const WorkspacePointer other = addWorkspace(u"other"_s, u"Other"_s, {resource(u"end"_s, Action::Launch::onFinish)});
    app->setStartedWorkspace(other);
    log.entries.clear();
    WorkspacePageController &page = make(desk);
    QSignalSpy close(&page, &WorkspacePageController::closeWindowRequested);
    ASSERT_EQ(page.buttonKind(), Kind::start);

    // Only Alt alone turns the view on; the keypad flag is no held key.
    const struct
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        Kind kind;
    } holds[] = {
        {"Alt", Qt::AltModifier, Kind::finish},
        {"Alt+Ctrl", Qt::AltModifier | Qt::ControlModifier, Kind::start},
        {"Alt+Shift", Qt::AltModifier | Qt::ShiftModifier, Kind::start},
        {"none", Qt::NoModifier, Kind::start},
        {"Alt on the keypad", Qt::AltModifier | Qt::KeypadModifier, Kind::finish},
    };
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.name);
        page.setModifiers(hold.modifiers);
        EXPECT_EQ(page.buttonKind(), hold.kind);
        EXPECT_EQ(app->startedWorkspace(), other) << "the view never rewrites the running workspace";
    }

    page.startOrFinish();

    // The shown workspace's finish resources run by hand, not the running one's; nothing is asked.
    EXPECT_TRUE(opened(element(u"bye"_s)));
    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
    EXPECT_EQ(app->startedWorkspace(), other);
    EXPECT_TRUE(pageAlerts.shown.isEmpty());
    EXPECT_EQ(close.count(), 0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !listener.notices.isEmpty(); }));
    testing_support::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(listener.notices, QStringList {u"FinishWorkspace desk"_s});

    // Alt released: the shown workspace is not the running one, the button starts it again.
    page.setModifiers(Qt::NoModifier);
    EXPECT_EQ(page.buttonKind(), Kind::start);
    EXPECT_FALSE(page.alternativeViewIsShown());
}

TEST_F(PageControllerTest, WithAltTheRunningShownWorkspaceFinishesAsWithoutIt)
{
    WorkspacePageController &page = make(desk);
    app->setStartedWorkspace(desk);
    page.setModifiers(Qt::AltModifier);
    ASSERT_EQ(page.buttonKind(), Kind::finish);

    page.startOrFinish();

    EXPECT_EQ(log.entries, QStringList {u"run bye"_s});
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    page.setModifiers(Qt::NoModifier);
    EXPECT_EQ(page.buttonKind(), Kind::start);
}

TEST_F(PageControllerTest, WithAltAWorkspaceWithoutFinishResourcesFinishesNothing)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    WorkspaceNoticeListener listener({u"QYDidFinishWorkspace"_s});
    element(u"bye"_s)->setIsEnabled(false);
    log.entries.clear();
    WorkspacePageController &page = make(desk);
    page.setModifiers(Qt::AltModifier);

    page.startOrFinish();

    testing_support::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.join(u", "_s).toStdString();
    EXPECT_TRUE(listener.notices.isEmpty());
    EXPECT_EQ(app->startedWorkspace(), nullptr);
}

// A test kind with a local item to show in the file manager: its target path.
TEST_F(PageControllerTest, TheRowMenuOffersWhatTheRowsKindCanDo)
{
    using Menu = WorkspacePageController::RowMenu;
    const MenuKinds kinds;
    const auto &editablePlugin = kinds.editablePlugin;
    const auto &plainPlugin = kinds.plainPlugin;
    const auto &namedShortcut = kinds.namedShortcut;
    const auto &goneShortcut = kinds.goneShortcut;
    const auto &revealable = kinds.revealable;

    const WorkspacePageController::MenuItemState on {true, true};
    const WorkspacePageController::MenuItemState off {true, false};
    const auto menu = [&](WorkspacePageController::MenuItemState editAction, WorkspacePageController::MenuItemState editShortcut,
                          WorkspacePageController::MenuItemState reveal) {
        return Menu {true, Action::Launch::onFinish, on, editAction, editShortcut, reveal, on};
    };
    const struct
    {
        const char *name;
        std::shared_ptr<ActionType> kind;
        Menu expected;
    } cases[] = {
        {"a plain resource", std::make_shared<TestActionType>(), menu({}, {}, {})},
        // A plug-in's bundle is its local item.
        {"a plug-in that edits", editablePlugin, menu(on, {}, on)},
        {"a plug-in that does not", plainPlugin, menu(off, {}, on)},
        {"a plug-in without application", std::make_shared<WorkspaceActionActionType>(), menu(off, {}, {})},
        {"a shortcut", namedShortcut, menu({}, on, {})},
        {"a shortcut the list does not hold", goneShortcut, menu({}, off, {})},
        {"a resource with a local item", revealable, menu({}, {}, on)},
    };
    for (const auto &c : cases) {
        const WorkspacePointer holder = addWorkspace(QStringLiteral("holder"), QStringLiteral("Holder"),
            {std::make_shared<Separator>(QStringLiteral("Above")),
                std::make_shared<Action>(QStringLiteral("gizmo"), QStringLiteral("Gizmo"), Action::Launch::onFinish,
                    false, true, c.kind, 0, std::nullopt)});
        WorkspacePageController &page = make(holder);
        EXPECT_EQ(page.rowMenu(1), c.expected) << c.name;
        EXPECT_EQ(page.rowMenu(0), Menu()) << "a separator has its own menu";
        EXPECT_EQ(page.rowMenu(2), Menu()) << "below the last row";
        controller.reset();
        store->remove(*holder);
    }
}

TEST_F(PageControllerTest, ShowingInTheFileManagerRevealsTheRowsLocalItem)
{
    auto revealable = std::make_shared<RevealableKind>();
    revealable->target = QStringLiteral("/tmp/a b");
    desk->setElements({std::make_shared<Separator>(QStringLiteral("Above")), resource(QStringLiteral("plain")),
        std::make_shared<Action>(QStringLiteral("local"), QStringLiteral("Local"), Action::Launch::manually, false,
            true, revealable, 0, std::nullopt)});
    WorkspacePageController &page = make(desk);
    QList<QUrl> revealed;
    page.setRevealer([&](const QUrl &url) { revealed.append(url); });

    page.showInFileManager(0);
    page.showInFileManager(1);
    page.showInFileManager(2);

    EXPECT_EQ(revealed, QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))});
}

} // namespace

#include "WorkspacePageControllerTest.moc"
