#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/StatisticsStore.h"
#include "app/model/Workspace.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<Action> makeAction(const QString &id, Action::Launch launch = Action::Launch::manually)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = QStringLiteral("target");
    return std::make_shared<Action>(id, id, launch, false, true, kind, 0, std::nullopt);
}

struct Fixture
{
    RecordingWorkspaceDelegate store;
    std::shared_ptr<Action> first = makeAction(QStringLiteral("A-1"));
    std::shared_ptr<Action> second = makeAction(QStringLiteral("A-2"));
    std::shared_ptr<Separator> separator = std::make_shared<Separator>(QStringLiteral("Tools"));
    std::shared_ptr<Workspace> workspace;

    Fixture()
    {
        auto read = Workspace::fromJson(workspaceJson(QStringLiteral("W"), QStringLiteral("Work")));
        workspace = *read;
        workspace->setElements({first, separator, second});
        workspace->setDelegate(&store);
    }
};

} // namespace

TEST(ChangePropagation, WorkspaceSettersNotifyOnlyRealChanges)
{
    struct Case
    {
        const char *key;
        std::function<void(Workspace &)> assignSame;
        std::function<void(Workspace &)> assignNew;
    };
    const std::vector<Case> cases {
        {"name", [](Workspace &w) { w.setName(QStringLiteral("Work")); },
            [](Workspace &w) { w.setName(QStringLiteral("Play")); }},
        {"note", [](Workspace &w) { w.setNote(QString()); }, [](Workspace &w) { w.setNote(QStringLiteral("n")); }},
        {"isArchived", [](Workspace &w) { w.setIsArchived(false); }, [](Workspace &w) { w.setIsArchived(true); }},
        {"isTemplate", [](Workspace &w) { w.setIsTemplate(false); }, [](Workspace &w) { w.setIsTemplate(true); }},
        {"iconName", [](Workspace &w) { w.setIconName(std::nullopt); },
            [](Workspace &w) { w.setIconName(QStringLiteral("tv.png")); }},
        {"lastOpen", [](Workspace &w) { w.setLastOpen(w.lastOpen()); },
            [](Workspace &w) { w.setLastOpen(AbsoluteTime(1.5)); }},
        {"numberOfRuns", [](Workspace &w) { w.setNumberOfRuns(0); }, [](Workspace &w) { w.setNumberOfRuns(5); }},
    };
    for (const Case &c : cases) {
        Fixture f;
        c.assignSame(*f.workspace);
        EXPECT_TRUE(f.store.notices.isEmpty()) << c.key;
        c.assignNew(*f.workspace);
        ASSERT_EQ(f.store.notices.size(), 1) << c.key;
        EXPECT_EQ(f.store.notices.at(0).key, QLatin1String(c.key));
        EXPECT_EQ(f.store.notices.at(0).changed, f.workspace.get()) << c.key;
        EXPECT_EQ(f.store.saveRequests, 0) << c.key;
    }
}

TEST(ChangePropagation, CustomIconFlagOnlySaves)
{
    Fixture f;
    f.workspace->setIsCustomIcon(std::nullopt);
    EXPECT_EQ(f.store.saveRequests, 0);
    f.workspace->setIsCustomIcon(true);
    f.workspace->setIsCustomIcon(false);
    EXPECT_EQ(f.store.saveRequests, 2);
    EXPECT_TRUE(f.store.notices.isEmpty());
}

TEST(ChangePropagation, WorkspaceRunCountIsCountedBeforeTheNotice)
{
    Fixture f;
    f.workspace->setNumberOfRuns(4);
    const qint64 before = StatisticsStore::shared().runCounter().workspace;
    qint64 seenByNotice = -1;
    struct Probe : RecordingWorkspaceDelegate
    {
        qint64 *seen;
        void workspaceDidChange(Workspace &w, QObject *changed, const QString &key) override
        {
            *seen = StatisticsStore::shared().runCounter().workspace;
            RecordingWorkspaceDelegate::workspaceDidChange(w, changed, key);
        }
    } probe;
    probe.seen = &seenByNotice;
    f.workspace->setDelegate(&probe);
    f.workspace->setNumberOfRuns(5);
    EXPECT_EQ(seenByNotice, before + 1);
    f.workspace->setNumberOfRuns(5);
    EXPECT_EQ(StatisticsStore::shared().runCounter().workspace, before + 1);
    EXPECT_EQ(probe.keys(), QStringList({u"numberOfRuns"_s}));
}

TEST(ChangePropagation, ElementListChangesAreAnnouncedAndUpdateLastOpen)
{
    Fixture f;
    f.workspace->setLastOpen(AbsoluteTime(10));
    f.store.notices.clear();
    QSignalSpy aboutToChange(f.workspace.get(), &Workspace::availableAutomaticActionsAboutToChange);
    QSignalSpy changed(f.workspace.get(), &Workspace::availableAutomaticActionsChanged);

    // The same identifiers in the same order, even as new objects: nothing is announced.
    auto sameFirst = std::make_shared<Action>(QStringLiteral("A-1"), QStringLiteral("again"), Action::Launch::manually,
        false, true, std::make_shared<TestActionType>(), 0, std::nullopt);
    f.workspace->setElements({sameFirst, f.separator, f.second});
    EXPECT_TRUE(f.store.notices.isEmpty());
    EXPECT_EQ(f.workspace->lastOpen(), AbsoluteTime(10));
    EXPECT_EQ(aboutToChange.count(), 0);
    EXPECT_EQ(sameFirst->delegate(), f.workspace.get());

    f.workspace->setElements({f.second, f.separator, sameFirst});
    EXPECT_EQ(f.store.keys(), QStringList({u"elements"_s, u"lastOpen"_s}));
    EXPECT_EQ(f.store.notices.at(0).changed, f.workspace.get());
    EXPECT_GT(f.workspace->lastOpen()->secondsSinceReferenceDate(), 10.0);
    EXPECT_EQ(aboutToChange.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    f.store.notices.clear();
    f.workspace->removeAction(QStringLiteral("nothing"));
    EXPECT_TRUE(f.store.notices.isEmpty());
    f.workspace->removeAction(QStringLiteral("A-2"));
    EXPECT_EQ(f.workspace->elements().size(), 2);
    EXPECT_EQ(f.store.notices.at(0).key, QStringLiteral("elements"));
}

TEST(ChangePropagation, ActionSettersReachTheStoreThroughTheirWorkspace)
{
    struct Case
    {
        const char *key;
        std::function<void(Action &)> assignSame;
        std::function<void(Action &)> assignNew;
    };
    const std::vector<Case> cases {
        {"name", [](Action &a) { a.setName(QStringLiteral("A-1")); },
            [](Action &a) { a.setName(QStringLiteral("B")); }},
        {"launchDelay", [](Action &a) { a.setLaunchDelay(std::nullopt); }, [](Action &a) { a.setLaunchDelay(0.0); }},
        {"isHidden", [](Action &a) { a.setIsHidden(false); }, [](Action &a) { a.setIsHidden(true); }},
        {"isEnabled", [](Action &a) { a.setIsEnabled(true); }, [](Action &a) { a.setIsEnabled(false); }},
        {"launch", [](Action &a) { a.setIsAutomatic(false); },
            [](Action &a) { a.setLaunch(Action::Launch::onFinish); }},
        {"type", [](Action &a) { a.setType(a.type()); },
            [](Action &a) { a.setType(std::make_shared<TestActionType>()); }},
        {"numberOfRuns", [](Action &a) { a.setNumberOfRuns(0); }, [](Action &a) { a.setNumberOfRuns(3); }},
    };
    for (const Case &c : cases) {
        Fixture f;
        QSignalSpy observed(f.workspace.get(), &Workspace::availableAutomaticActionsChanged);
        c.assignSame(*f.first);
        EXPECT_TRUE(f.store.notices.isEmpty()) << c.key;
        c.assignNew(*f.first);
        ASSERT_EQ(f.store.notices.size(), 1) << c.key;
        EXPECT_EQ(f.store.notices.at(0).key, QLatin1String(c.key));
        EXPECT_EQ(f.store.notices.at(0).changed, f.first.get()) << c.key;
        EXPECT_EQ(observed.count(), 1) << c.key;
    }
}

TEST(ChangePropagation, LaunchAssignmentsAlwaysPostTheAutomaticObservation)
{
    Fixture f;
    QSignalSpy about(f.first.get(), &Action::isAutomaticAboutToChange);
    QSignalSpy changed(f.first.get(), &Action::isAutomaticChanged);
    f.first->setLaunch(Action::Launch::manually);
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(f.store.notices.isEmpty());

    f.first->setLaunch(Action::Launch::onFinish);
    f.first->setIsAutomatic(false);
    EXPECT_EQ(f.first->launch(), Action::Launch::manually);
    EXPECT_EQ(f.store.keys(), QStringList({u"launch"_s, u"launch"_s}));
}

TEST(ChangePropagation, KindUpdatesAndNewKindsBelongToTheResource)
{
    Fixture f;
    const auto kind = std::static_pointer_cast<TestActionType>(f.first->type());
    kind->setTarget(QStringLiteral("elsewhere"));
    EXPECT_EQ(f.store.keys(), QStringList({u"type"_s}));

    auto replacement = std::make_shared<TestActionType>();
    f.first->setType(replacement);
    EXPECT_EQ(replacement->action(), f.first.get());
    EXPECT_EQ(replacement->delegate(), f.first.get());
    // The previous kind is left alone; its updates still go to the resource.
    EXPECT_EQ(kind->action(), f.first.get());

    // A kind never owned notifies nobody.
    TestActionType loose;
    loose.setTarget(QStringLiteral("x"));
    EXPECT_EQ(f.store.keys(), QStringList({u"type"_s, u"type"_s}));
}

TEST(ChangePropagation, ResourceRunCountsAreCountedWithOrWithoutAWorkspace)
{
    auto alone = makeAction(QStringLiteral("lonely"));
    const RunCounter before = StatisticsStore::shared().runCounter();
    alone->setNumberOfRuns(3);
    alone->setNumberOfRuns(0);
    alone->setNumberOfRuns(0);
    const RunCounter &after = StatisticsStore::shared().runCounter();
    EXPECT_EQ(after.resource, before.resource + 2);
    EXPECT_EQ(after.actionTypes.value(QStringLiteral("test-kind")),
        before.actionTypes.value(QStringLiteral("test-kind")) + 2);
}

TEST(ChangePropagation, SeparatorTitleNotifiesWithoutTheAutomaticObservation)
{
    Fixture f;
    QSignalSpy observed(f.workspace.get(), &Workspace::availableAutomaticActionsChanged);
    f.separator->setTitle(QStringLiteral("Tools"));
    EXPECT_TRUE(f.store.notices.isEmpty());
    f.separator->setTitle(QStringLiteral("Apps"));
    ASSERT_EQ(f.store.notices.size(), 1);
    EXPECT_EQ(f.store.notices.at(0).key, QStringLiteral("title"));
    EXPECT_EQ(f.store.notices.at(0).changed, f.separator.get());
    EXPECT_EQ(observed.count(), 0);

    // The copy of a separator has its own identity and no owner.
    const auto copy = f.separator->copyElement();
    EXPECT_NE(copy->id(), f.separator->id());
    EXPECT_EQ(copy->workspace(), nullptr);
}

// A workspace made with its elements (as the version-1 import makes them) owns them at once:
// a later change of one reaches the store, which saves it.
TEST(ChangePropagation, ElementsGivenToTheConstructorReportToTheirWorkspace)
{
    RecordingWorkspaceDelegate store;
    auto action = makeAction(QStringLiteral("A-1"));
    auto separator = std::make_shared<Separator>(QStringLiteral("Tools"));
    auto workspace = std::make_shared<Workspace>(QStringLiteral("W"), QStringLiteral("Work"),
        QList<WorkspaceElementPointer> {action, separator}, false, false, std::nullopt, std::nullopt, 0, QString());
    workspace->setDelegate(&store);
    EXPECT_EQ(action->workspace(), workspace.get());
    EXPECT_EQ(separator->workspace(), workspace.get());

    action->setName(QStringLiteral("renamed"));
    separator->setTitle(QStringLiteral("Apps"));
    ASSERT_EQ(store.notices.size(), 2);
    EXPECT_EQ(store.notices.at(0).changed, action.get());
    EXPECT_EQ(store.notices.at(1).changed, separator.get());
}

TEST(ChangePropagation, WithoutADelegateOnlyTheLocalStepsRun)
{
    Fixture f;
    f.workspace->setDelegate(nullptr);
    f.workspace->setLastOpen(std::nullopt);
    f.workspace->setElements({f.second});
    EXPECT_TRUE(f.workspace->lastOpen().has_value());
    EXPECT_EQ(f.second->workspace(), f.workspace.get());
    f.first->setName(QStringLiteral("changed"));
    EXPECT_TRUE(f.store.notices.isEmpty());
}

TEST(WorkspaceQueries, DerivedListsFollowLaunchModesFlagsAndTargets)
{
    auto start = makeAction(QStringLiteral("S"), Action::Launch::onStart);
    auto startNoTarget = makeAction(QStringLiteral("S0"), Action::Launch::onStart);
    static_cast<TestActionType *>(startNoTarget->type().get())->target.clear();
    auto startDisabled = makeAction(QStringLiteral("SD"), Action::Launch::onStart);
    startDisabled->setIsEnabled(false);
    auto finish = makeAction(QStringLiteral("F"), Action::Launch::onFinish);
    auto manual = makeAction(QStringLiteral("M"));
    auto separator = std::make_shared<Separator>(QStringLiteral("-"));
    Workspace workspace(QStringLiteral("W"), QStringLiteral("W"),
        {start, startNoTarget, separator, startDisabled, finish, manual}, false, false, std::nullopt, std::nullopt, 0,
        QString());

    const auto ids = [](const QList<ActionPointer> &actions) {
        QStringList result;
        for (const auto &action : actions)
            result.append(action->id());
        return result;
    };
    EXPECT_EQ(ids(workspace.actions()), QStringList({u"S"_s, u"S0"_s, u"SD"_s, u"F"_s, u"M"_s}));
    EXPECT_EQ(ids(workspace.enabledActions()), QStringList({u"S"_s, u"S0"_s, u"F"_s, u"M"_s}));
    EXPECT_EQ(ids(workspace.availableAutomaticActions()), QStringList({u"S"_s}));
    EXPECT_EQ(ids(workspace.availableFinishActions()), QStringList({u"F"_s}));
    EXPECT_TRUE(workspace.isFinishable());
    EXPECT_TRUE(workspace.hasEnabledAutomaticActions());
    EXPECT_EQ(workspace.separators().size(), 1);
    EXPECT_EQ(workspace.action(QStringLiteral("F")), finish);
    EXPECT_EQ(workspace.action(QStringLiteral("f")), nullptr);

    auto earlier = workspace.elements();
    EXPECT_FALSE(workspace.elementsDiffer(earlier));
    earlier.removeLast();
    EXPECT_TRUE(workspace.elementsDiffer(earlier));

    const QList<SearchableText> texts = workspace.searchableTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(1).weight, 0.5);
}

namespace {

// An owner other than a workspace, as an editor or a test sets one.
class RecordingActionDelegate : public QObject, public ActionDelegate, public ActionTypeDelegate
{
public:
    QStringList resourceKeys;
    int kindUpdates = 0;
    void actionDidChange(Action &, const QString &key) override { resourceKeys.append(key); }
    void actionTypeDidUpdate(ActionType &) override { ++kindUpdates; }
};

} // namespace

TEST(ChangePropagation, AResourceTellsTheWorkspaceHoldingItAndItsKindTellsTheResourceUnlessAnotherOwnerWasSet)
{
    Fixture f;
    const auto kind = std::static_pointer_cast<TestActionType>(f.first->type());
    EXPECT_EQ(f.first->delegate(), static_cast<ActionDelegate *>(f.workspace.get()));
    EXPECT_EQ(kind->delegate(), static_cast<ActionTypeDelegate *>(f.first.get()));

    // Another owner hears the changes instead, and is held weakly.
    auto other = std::make_unique<RecordingActionDelegate>();
    f.first->setDelegate(other.get());
    kind->setDelegate(other.get());
    f.first->setName(QStringLiteral("Renamed"));
    kind->setTarget(QStringLiteral("elsewhere"));
    EXPECT_EQ(other->resourceKeys, QStringList {QStringLiteral("name")});
    EXPECT_EQ(other->kindUpdates, 1);
    EXPECT_TRUE(f.store.notices.isEmpty());
    other.reset();
    EXPECT_EQ(f.first->delegate(), nullptr);
    EXPECT_EQ(kind->delegate(), nullptr);
    f.first->setName(QStringLiteral("Unheard"));
    EXPECT_TRUE(f.store.notices.isEmpty());

    // Given back, the workspace and the resource hear them again.
    f.first->setDelegate(f.workspace.get());
    kind->setDelegate(f.first.get());
    kind->setTarget(QStringLiteral("back"));
    f.first->setName(QStringLiteral("Again"));
    EXPECT_EQ(f.store.keys(), (QStringList {QStringLiteral("type"), QStringLiteral("name")}));

    // A resource an editor hands the workspace it is about to join reports to it once it joined.
    const auto added = makeAction(QStringLiteral("A-3"));
    added->setDelegate(f.workspace.get());
    EXPECT_EQ(added->delegate(), static_cast<ActionDelegate *>(f.workspace.get()));
    f.workspace->setElements({f.first, f.separator, f.second, added});
    f.store.notices.clear();
    added->setName(QStringLiteral("Joined"));
    ASSERT_EQ(f.store.notices.size(), 1);
    EXPECT_EQ(f.store.notices.at(0).changed, added.get());
}

TEST(ChangePropagation, KindsThatOutliveTheirResourceNameNone)
{
    // Its kind, and kinds it let go for others (which still name it while it lives), as a pane
    // or a copy may hold them.
    Fixture f;
    const std::shared_ptr<ActionType> first = f.second->type();
    auto second = std::make_shared<TestActionType>();
    auto third = std::make_shared<TestActionType>();
    f.second->setType(second);
    f.second->setType(third);
    for (const ActionType *kind : {first.get(), static_cast<ActionType *>(second.get()), static_cast<ActionType *>(third.get())})
        ASSERT_EQ(kind->action(), f.second.get());
    f.workspace->setElements({f.first, f.separator});
    f.second.reset();
    for (const ActionType *kind : {first.get(), static_cast<ActionType *>(second.get()), static_cast<ActionType *>(third.get())}) {
        EXPECT_EQ(kind->action(), nullptr);
        EXPECT_EQ(kind->delegate(), nullptr);
    }
    f.store.notices.clear();
    second->setTarget(QStringLiteral("elsewhere"));
    EXPECT_TRUE(f.store.notices.isEmpty());
}

TEST(ChangePropagation, AKindCopiedWholeKeepsItsUnknownKeysAndHasNoOwner)
{
    Fixture f;
    const auto kind = std::static_pointer_cast<TestActionType>(f.first->type());
    kind->setUnknownJsonKeys(QJsonObject {{QStringLiteral("newer"), 1}});
    const TestActionType copied(*kind);
    EXPECT_EQ(copied.unknownJsonKeys(), kind->unknownJsonKeys());
    EXPECT_EQ(copied.action(), nullptr);
    EXPECT_EQ(copied.delegate(), nullptr);
    f.first.reset();
    f.workspace->setElements({f.separator, f.second});
    EXPECT_EQ(copied.action(), nullptr);
}
