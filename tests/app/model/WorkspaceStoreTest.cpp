#include "app/model/WorkspaceStore.h"

#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::fixturePath;
using testing_support::spinEventLoop;
using testing_support::temporaryRoot;
using testing_support::waitUntil;

namespace {

class RecordingStoreDelegate : public QObject, public WorkspaceStoreDataChangeDelegate
{
public:
    struct Notice
    {
        QObject *changed;
        QString key;
    };
    QList<Notice> notices;
    void workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key) override
    {
        notices.append(Notice {changed, key});
    }
};

QString dataPath(const QString &name = QStringLiteral("workspaces.json"))
{
    return temporaryRoot() + QStringLiteral("/data/store/") + name;
}

QStringList siblings(const QString &path, const QString &pattern)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + pattern}, QDir::Files);
}

WorkspacePointer workspaceWith(
    const QString &name, bool isTemplate, bool isArchived, QList<WorkspaceElementPointer> elements = {})
{
    auto workspace = Workspace::create(name);
    workspace->setIsTemplate(isTemplate);
    workspace->setIsArchived(isArchived);
    workspace->setElements(std::move(elements));
    return workspace;
}

} // namespace

TEST(WorkspaceStore, FirstStartWritesAnEmptyListRightAfterLoading)
{
    const QString path = dataPath();
    platform::Bundle::setMainForTesting({QStringLiteral("com.kivora.Quillary"), QStringLiteral("2.4"), {}, {}, {}});
    WorkspaceStore store(path);
    store.load();
    EXPECT_TRUE(store.workspaces().isEmpty());
    EXPECT_FALSE(store.isKeepingUnreadableFile());
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array(), QJsonArray());
    EXPECT_TRUE(siblings(path, QStringLiteral(".backup-before-*")).isEmpty());
}

TEST(WorkspaceStore, BackupIsMadeOncePerVersionAndNeverReplaced)
{
    const QString path = dataPath();
    const QByteArray original = readFile(fixturePath(u"fixtures/workspaces-current.json"_s));
    writeFile(path, original);
    platform::Bundle::setMainForTesting({QStringLiteral("com.kivora.Quillary"), QStringLiteral("2.4"), {}, {}, {}});
    {
        // A change saved at once after the load is written after the backup is made.
        WorkspaceStore store(path);
        store.load();
        store.add(workspaceWith(QStringLiteral("Added"), false, false));
        store.flush();
    }
    const QString backup = path + QStringLiteral(".backup-before-2.4");
    EXPECT_EQ(readFile(backup), original);
    EXPECT_NE(readFile(path), original);

    writeFile(path, QByteArray("[]"));
    {
        WorkspaceStore store(path);
        store.backup();
    }
    EXPECT_EQ(readFile(backup), original);

    // Without a version text there is no backup.
    platform::Bundle::setMainForTesting({QStringLiteral("com.kivora.Quillary"), QString(), {}, {}, {}});
    WorkspaceStore(path).backup();
    EXPECT_EQ(
        siblings(path, QStringLiteral(".backup-before-*")), QStringList({u"workspaces.json.backup-before-2.4"_s}));
}

TEST(WorkspaceStore, ListViewsAndLookups)
{
    auto tools = std::make_shared<Separator>(QStringLiteral("Tools"));
    auto hidden = std::make_shared<Separator>(QStringLiteral("Hidden"));
    auto archivedAction = std::make_shared<Action>(QStringLiteral("Arch-1"), QStringLiteral("Old"),
        Action::Launch::manually, false, true, std::make_shared<TestActionType>(), 0, std::nullopt);
    auto active = workspaceWith(QStringLiteral("Active"), false, false, {tools});
    auto both = workspaceWith(QStringLiteral("Both"), true, true, {hidden});
    auto archived = workspaceWith(QStringLiteral("Archived"), false, true, {archivedAction});
    WorkspaceStore store(dataPath());
    store.setWorkspaces({active, both, archived});

    EXPECT_EQ(store.activeWorkspaces(), QList<WorkspacePointer>({active}));
    EXPECT_EQ(store.templates(), QList<WorkspacePointer>({both}));
    EXPECT_EQ(store.archivedWorkspaces(), QList<WorkspacePointer>({both, archived}));
    EXPECT_EQ(store.separators(), QList<std::shared_ptr<Separator>>({tools}));
    EXPECT_EQ(store.element(QStringLiteral("Arch-1")), archivedAction);
    EXPECT_EQ(store.element(QStringLiteral("arch-1")), nullptr);
    EXPECT_EQ(store.workspace(*archivedAction), archived);
    EXPECT_EQ(store.workspace(both->id()), both);
}

// A lookup by identifier answers what the store holds now, whatever changed since the last
// one: the index of identifiers behind it never answers an element that left the store, left
// its workspace or was given up, and finds elements that came since.
TEST(WorkspaceStore, ALookupByIdentifierFollowsEveryChangeOfTheStore)
{
    const auto action = [](const QString &id) {
        return std::make_shared<Action>(id, id, Action::Launch::manually, false, true,
            std::make_shared<TestActionType>(), 0, std::nullopt);
    };
    const struct
    {
        const char *name;
        std::function<void(WorkspaceStore &, const WorkspacePointer &, const WorkspacePointer &)> change;
        const char *lookedUp;
        // The workspace expected to hold the answer (0: none, 1: the first, 2: the second).
        int holder;
    } cases[] = {
        {"unchanged", [](WorkspaceStore &, const WorkspacePointer &, const WorkspacePointer &) {}, "A-1", 1},
        {"its workspace removed", [](WorkspaceStore &store, const WorkspacePointer &first, const WorkspacePointer &) {
             store.remove(*first);
         }, "A-1", 0},
        {"removed from its workspace", [](WorkspaceStore &, const WorkspacePointer &first, const WorkspacePointer &) {
             first->removeAction(QStringLiteral("A-1"));
         }, "A-1", 0},
        {"moved to another workspace", [](WorkspaceStore &, const WorkspacePointer &first, const WorkspacePointer &second) {
             const WorkspaceElementPointer moved = first->elements().constFirst();
             first->removeAction(QStringLiteral("A-1"));
             second->setElements(second->elements() + QList<WorkspaceElementPointer> {moved});
         }, "A-1", 2},
        {"added since", [action](WorkspaceStore &, const WorkspacePointer &, const WorkspacePointer &second) {
             second->setElements(second->elements() + QList<WorkspaceElementPointer> {action(QStringLiteral("N-1"))});
         }, "N-1", 2},
        {"replaced by another of the same id", [action](WorkspaceStore &, const WorkspacePointer &first, const WorkspacePointer &) {
             first->setElements({action(QStringLiteral("A-1"))});
         }, "A-1", 1},
        {"the whole list replaced", [action](WorkspaceStore &store, const WorkspacePointer &, const WorkspacePointer &) {
             auto other = workspaceWith(QStringLiteral("Other"), false, false, {action(QStringLiteral("A-1"))});
             store.setWorkspaces({other});
         }, "A-1", -1},
    };
    for (const auto &c : cases) {
        auto first = workspaceWith(QStringLiteral("First"), false, false, {action(QStringLiteral("A-1")), action(QStringLiteral("A-2"))});
        auto second = workspaceWith(QStringLiteral("Second"), false, false, {action(QStringLiteral("B-1"))});
        WorkspaceStore store(dataPath());
        store.setWorkspaces({first, second});
        // Looked up once before the change, so that the index is made.
        ASSERT_TRUE(store.element(QStringLiteral("A-2"))) << c.name;
        c.change(store, first, second);
        const WorkspaceElementPointer found = store.element(QString::fromLatin1(c.lookedUp));
        // What a walk through the store finds.
        WorkspaceElementPointer walked;
        for (const WorkspacePointer &workspace : store.workspaces()) {
            for (const WorkspaceElementPointer &element : workspace->elements()) {
                if (!walked && element->id() == QString::fromLatin1(c.lookedUp))
                    walked = element;
            }
        }
        EXPECT_EQ(found, walked) << c.name;
        if (c.holder == 0) {
            EXPECT_FALSE(found) << c.name;
        } else if (c.holder > 0) {
            EXPECT_EQ(found ? found->workspace() : nullptr, (c.holder == 1 ? first : second).get()) << c.name;
        }
    }
}

TEST(WorkspaceStore, ListChangesAndWorkspaceChangesReachTheDelegates)
{
    WorkspaceStore store(dataPath());
    RecordingStoreDelegate delegate;
    store.dataChangeDelegates().add(&delegate);
    auto first = Workspace::create(QStringLiteral("First"));
    store.add(first);
    ASSERT_EQ(delegate.notices.size(), 1);
    EXPECT_EQ(delegate.notices.at(0).changed, &store);
    EXPECT_EQ(delegate.notices.at(0).key, QStringLiteral("workspaces"));
    EXPECT_EQ(first->delegate(), &store);

    // Removing a workspace that is not in the list changes nothing and tells nobody.
    store.remove(*Workspace::create(QStringLiteral("Stranger")));
    EXPECT_EQ(delegate.notices.size(), 1);

    first->setName(QStringLiteral("Renamed"));
    ASSERT_EQ(delegate.notices.size(), 2);
    EXPECT_EQ(delegate.notices.at(1).changed, first.get());
    EXPECT_EQ(delegate.notices.at(1).key, QStringLiteral("name"));

    // Equality is by id: an equal workspace removes the stored one.
    Workspace twin(first->id(), QStringLiteral("Twin"), {}, false, false, std::nullopt, std::nullopt, 0, QString());
    store.remove(twin);
    EXPECT_TRUE(store.workspaces().isEmpty());
    EXPECT_EQ(delegate.notices.size(), 3);
}

// A deleted workspace that something still holds (a window, a late favicon) keeps naming the
// store as its owner: its changes must not rewrite the file, which no longer holds it.
TEST(WorkspaceStore, AWorkspaceThatLeftTheListWritesNothingWhenItChanges)
{
    const QString path = dataPath();
    writeFile(path, QByteArray("[]"));
    WorkspaceStore store(path);
    store.load();
    auto kept = Workspace::create(QStringLiteral("Kept"));
    auto action = std::make_shared<Action>(QStringLiteral("a-1"), QStringLiteral("Resource"),
        Action::Launch::manually, false, true, std::make_shared<TestActionType>(), 0, std::nullopt);
    auto gone = workspaceWith(QStringLiteral("Gone"), false, false, {action});
    store.add(kept);
    store.add(gone);
    store.remove(*gone);
    store.flush();
    const int writes = store.writeCount();
    QSignalSpy rowChanges(&store, &WorkspaceStore::workspaceChanged);

    gone->setName(QStringLiteral("Late"));
    action->setName(QStringLiteral("Late resource"));
    store.flush();
    EXPECT_EQ(store.writeCount(), writes);
    EXPECT_TRUE(rowChanges.isEmpty());

    kept->setName(QStringLiteral("Renamed"));
    store.flush();
    EXPECT_EQ(store.writeCount(), writes + 1);
    ASSERT_EQ(rowChanges.size(), 1);
    EXPECT_EQ(rowChanges.at(0).at(0).toInt(), 0);
    const QJsonArray written = QJsonDocument::fromJson(readFile(path)).array();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.at(0).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Renamed"));
}

TEST(WorkspaceStore, AddedWorkspacesAreIndexedOnceTheApplicationServesTheStore)
{
    WorkspaceStore store(dataPath());
    QStringList indexed;
    store.setWorkspaceIndexer([&](const WorkspacePointer &workspace) { indexed.append(workspace->name()); });
    store.add(Workspace::create(QStringLiteral("Before")));
    EXPECT_TRUE(indexed.isEmpty());
    store.setServedByApplication(true);
    store.add(Workspace::create(QStringLiteral("Added")));
    store.insert(Workspace::create(QStringLiteral("Inserted")), 0);
    EXPECT_EQ(indexed, QStringList({u"Added"_s, u"Inserted"_s}));
    EXPECT_EQ(store.workspaces().at(0)->name(), QStringLiteral("Inserted"));
}

TEST(WorkspaceStore, TenChangesWithinTheSaveIntervalGiveAtMostTwoWrites)
{
    const QString path = dataPath();
    writeFile(path, readFile(fixturePath(u"fixtures/workspaces-current.json"_s)));
    WorkspaceStore store(path);
    EXPECT_EQ(store.saveInterval(), 1s);
    store.setSaveInterval(300ms);
    store.load();
    const WorkspacePointer workspace = store.workspaces().at(0);
    workspace->setNote(QStringLiteral("note 0"));
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    for (int i = 1; i <= 10; ++i)
        workspace->setNote(QStringLiteral("note %1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 2; }));
    spinEventLoop(450ms);
    EXPECT_EQ(store.writeCount(), 2);
    const QJsonArray written = QJsonDocument::fromJson(readFile(path)).array();
    EXPECT_EQ(written.at(0).toObject().value(QLatin1String("note")).toString(), QStringLiteral("note 10"));
}

TEST(WorkspaceStore, UnknownKindsAndElementsSurviveALoadSaveCycle)
{
    const QString path = dataPath();
    const QByteArray original = readFile(fixturePath(u"fixtures/workspaces-current.json"_s));
    writeFile(path, original);
    WorkspaceStore store(path);
    store.load();
    ASSERT_EQ(store.workspaces().size(), 2);
    const WorkspacePointer writing = store.workspaces().at(0);
    // Neither shown nor run: the resource of the unknown kind and the unknown element.
    EXPECT_EQ(writing->elements().size(), 3);
    EXPECT_EQ(writing->actions().size(), 2);
    EXPECT_FALSE(store.isKeepingUnreadableFile());
    store.requestSave();
    store.flush();
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    const QByteArray written = readFile(path);
    EXPECT_EQ(QJsonDocument::fromJson(written).array(), QJsonDocument::fromJson(original).array());
    EXPECT_TRUE(written.contains("\n        \"elements\": [")) << "pretty-printed";
}

TEST(WorkspaceStore, AnUnreadableFileIsCopiedAsideAndKeptUntilTheDataChanges)
{
    const QString path = dataPath();
    const QByteArray damaged = readFile(fixturePath(u"fixtures/workspaces-damaged.json"_s));
    writeFile(path, damaged);
    WorkspaceStore store(path);
    store.setSaveInterval(300ms);
    LogCapture log;
    store.load();
    EXPECT_TRUE(store.workspaces().isEmpty());
    EXPECT_TRUE(store.isKeepingUnreadableFile());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.at(0).contains(QStringLiteral("kept a copy")));
    const QStringList copies = siblings(path, QStringLiteral(".unreadable-*"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path).absolutePath() + QLatin1Char('/') + copies.at(0)), damaged);

    // The saves that follow the load leave the file alone...
    store.flush();
    spinEventLoop(300ms);
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_EQ(store.writeCount(), 0);

    // ...until the user changes something.
    store.add(Workspace::create(QStringLiteral("New")));
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array().size(), 1);
    EXPECT_EQ(siblings(path, QStringLiteral(".unreadable-*")).size(), 1);
}

TEST(WorkspaceStore, AWorkspaceThatCannotBeReadIsDroppedTheOthersLoad)
{
    const QString path = dataPath();
    const QByteArray file = readFile(fixturePath(u"fixtures/workspaces-one-bad.json"_s));
    writeFile(path, file);
    WorkspaceStore store(path);
    LogCapture log;
    store.load();
    ASSERT_EQ(store.workspaces().size(), 2);
    EXPECT_EQ(store.workspaces().at(1)->name(), QStringLiteral("Third"));
    EXPECT_EQ(log.count(QStringLiteral("Error while reading the file:")), 1);
    EXPECT_EQ(log.count(QStringLiteral("kept a copy")), 1);
    store.flush();
    EXPECT_EQ(readFile(path), file);

    store.workspaces().at(0)->setNumberOfRuns(7);
    store.flush();
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array().size(), 2);
}

TEST(WorkspaceStore, ACustomIconChangeIsSavedWithoutANotice)
{
    const QString path = dataPath();
    writeFile(path, QByteArray("[]"));
    WorkspaceStore store(path);
    store.load();
    store.flush();
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));
    auto workspace = Workspace::create(QStringLiteral("Icon"));
    store.add(workspace);
    store.flush();
    RecordingStoreDelegate delegate;
    store.dataChangeDelegates().add(&delegate);
    const int writes = store.writeCount();
    workspace->setIsCustomIcon(true);
    store.flush();
    EXPECT_TRUE(delegate.notices.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() > writes; }));
    EXPECT_TRUE(
        QJsonDocument::fromJson(readFile(path)).array().at(0).toObject().value(QLatin1String("isCustomIcon")).toBool());
}

TEST(WorkspaceStore, FlushWritesWhatIsPendingWithoutRunningTheEventLoop)
{
    // At quit nothing posted to the main thread may run inside the flush (a start-up step
    // would open its window there): the pending save is written all the same.
    const QString path = dataPath();
    writeFile(path, QByteArray("[]"));
    WorkspaceStore store(path);
    store.setSaveInterval(50ms);
    store.load();
    store.add(Workspace::create(QStringLiteral("First")));
    bool postedRan = false;
    platform::dispatchMain([&postedRan] { postedRan = true; });
    store.flush();
    EXPECT_FALSE(postedRan);
    QJsonArray written = QJsonDocument::fromJson(readFile(path)).array();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.at(0).toObject().value(QLatin1String("name")).toString(), QStringLiteral("First"));

    // A change that falls inside the pause between two writes.
    store.workspaces().at(0)->setNote(QStringLiteral("Last word"));
    store.flush();
    EXPECT_FALSE(postedRan);
    written = QJsonDocument::fromJson(readFile(path)).array();
    EXPECT_EQ(written.at(0).toObject().value(QLatin1String("note")).toString(), QStringLiteral("Last word"));
    // The throttle's own run, once the loop runs, has nothing left to write.
    const int writes = store.writeCount();
    spinEventLoop(300ms);
    EXPECT_TRUE(postedRan);
    EXPECT_EQ(store.writeCount(), writes);
}

// A save encodes only the workspaces changed since the last one; the kept texts of the others
// join the file, which holds the same bytes as the whole list encoded at once.
TEST(WorkspaceStore, ASaveEncodesOnlyTheWorkspacesChangedSinceTheLast)
{
    const QString path = dataPath();
    writeFile(path, readFile(fixturePath(u"fixtures/workspaces-current.json"_s)));
    WorkspaceStore store(path);
    store.setSaveInterval(50ms);
    store.load();
    for (int i = 0; i < 3; ++i)
        store.add(workspaceWith(QStringLiteral("Added %1").arg(i), false, i == 2));
    store.flush();
    const auto wholeList = [&store] { return QJsonDocument(store.snapshot()).toJson(QJsonDocument::Indented); };
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(store.encodedWorkspaceCount(), 5);
    ASSERT_EQ(readFile(path), wholeList());
    // The writer's texts reach the store through the main thread's queue.
    spinEventLoop(100ms);

    struct Case
    {
        const char *name;
        std::function<void()> change;
        int encoded;
    };
    const QList<Case> cases {
        {"a note", [&store] { store.workspaces().at(1)->setNote(QStringLiteral("changed")); }, 1},
        {"a resource of one workspace", [&store] { store.workspaces().at(0)->actions().at(0)->setName(u"Renamed"_s); },
            1},
        {"two workspaces", [&store] {
             store.workspaces().at(2)->setIsArchived(true);
             store.workspaces().at(3)->setNumberOfRuns(9);
         },
            2},
        {"the list's order", [&store] {
             QList<WorkspacePointer> list = store.workspaces();
             list.move(0, 4);
             store.setWorkspaces(list);
         },
            0},
        {"a removal", [&store] { store.remove(*store.workspaces().at(2)); }, 0},
        {"an addition", [&store] { store.add(Workspace::create(QStringLiteral("Late"))); }, 1},
    };
    for (const Case &c : cases) {
        const int writes = store.writeCount();
        const int encoded = store.encodedWorkspaceCount();
        c.change();
        store.flush();
        ASSERT_TRUE(waitUntil([&] { return store.writeCount() > writes; })) << c.name;
        EXPECT_EQ(store.encodedWorkspaceCount() - encoded, c.encoded) << c.name;
        EXPECT_EQ(readFile(path), wholeList()) << c.name;
    }
}

// A file this program wrote is not written again by loading it, and a save after a change
// encodes only what changed; a file in another layout or form ends up laid out as the saves
// write it, each workspace that did not change as it was read.
TEST(WorkspaceStore, ALoadKeepsTheFilesTextsOfTheWorkspacesUntilTheyChange)
{
    const QString path = dataPath();
    {
        WorkspaceStore writer(path);
        writer.load();
        QList<WorkspacePointer> list;
        for (int i = 0; i < 4; ++i) {
            auto action = std::make_shared<Action>(QStringLiteral("R-%1").arg(i), QStringLiteral("Resource %1").arg(i),
                Action::Launch::onStart, false, true, std::make_shared<TestActionType>(), i, std::nullopt);
            list.append(workspaceWith(QStringLiteral("Workspace %1").arg(i), false, i == 3, {action}));
        }
        writer.setWorkspaces(list);
        writer.flush();
    }
    const QByteArray ours = readFile(path);
    ASSERT_TRUE(ours.contains("Workspace 3"));
    const QByteArray fixture = readFile(fixturePath(u"fixtures/workspaces-current.json"_s));
    // Another program's file where one workspace lacks a key that its form writes: until it
    // changes, it is written as it was read (laid out as the saves lay it out), as in a file of
    // the saves' own layout.
    QJsonArray missingKey = QJsonDocument::fromJson(ours).array();
    QJsonObject third = missingKey.at(2).toObject();
    ASSERT_TRUE(third.contains(u"isCustomIcon"_s));
    third.remove(u"isCustomIcon"_s);
    missingKey.replace(2, third);

    struct Case
    {
        const char *name;
        QByteArray file;
        int encodedByTheLoad; // -1: the load writes nothing
        int encodedByTheChange;
    };
    const QList<Case> cases {
        {"a file the saves wrote", ours, -1, 1},
        // Keys in another order: texts kept, but each is written as the saves encode it.
        {"the saves' layout, keys in another order", fixture, -1, 2},
        {"compact", QJsonDocument::fromJson(ours).toJson(QJsonDocument::Compact), 4, 1},
    };
    for (const Case &c : cases) {
        writeFile(path, c.file);
        WorkspaceStore store(path);
        store.setSaveInterval(20ms);
        store.load();
        const auto wholeList = [&store] { return QJsonDocument(store.snapshot()).toJson(QJsonDocument::Indented); };
        store.flush();
        if (c.encodedByTheLoad < 0) {
            EXPECT_EQ(store.writeCount(), 0) << c.name;
            EXPECT_EQ(readFile(path), c.file) << c.name;
        } else {
            EXPECT_EQ(store.encodedWorkspaceCount(), c.encodedByTheLoad) << c.name;
            EXPECT_EQ(readFile(path), wholeList()) << c.name;
        }
        const int encoded = store.encodedWorkspaceCount();
        const int writes = store.writeCount();
        store.workspaces().at(0)->setNote(QStringLiteral("changed"));
        store.flush();
        ASSERT_TRUE(waitUntil([&] { return store.writeCount() > writes; })) << c.name;
        EXPECT_EQ(store.encodedWorkspaceCount() - encoded, c.encodedByTheChange) << c.name;
        EXPECT_EQ(readFile(path), wholeList()) << c.name;
        // A second change encodes only its own workspace: the texts checked by the first stay.
        store.workspaces().at(1)->setNote(QStringLiteral("changed too"));
        store.flush();
        ASSERT_TRUE(waitUntil([&] { return store.encodedWorkspaceCount() > encoded + c.encodedByTheChange; }))
            << c.name;
        EXPECT_EQ(store.encodedWorkspaceCount() - encoded, c.encodedByTheChange + 1) << c.name;
        EXPECT_EQ(readFile(path), wholeList()) << c.name;
    }

    writeFile(path, QJsonDocument(missingKey).toJson(QJsonDocument::Compact));
    WorkspaceStore store(path);
    store.setSaveInterval(20ms);
    store.load();
    store.flush();
    EXPECT_EQ(store.encodedWorkspaceCount(), 4);
    EXPECT_EQ(readFile(path), QJsonDocument(missingKey).toJson(QJsonDocument::Indented));
    store.workspaces().at(0)->setNote(QStringLiteral("changed"));
    store.flush();
    QJsonArray expected = QJsonDocument(store.snapshot()).array();
    expected.replace(2, third);
    EXPECT_EQ(readFile(path), QJsonDocument(expected).toJson(QJsonDocument::Indented));
}

// The store keeps no text of the file, only where each lies: a file that another program wrote
// after the load (in place at the same length, replaced whole, or removed) is never the source
// of a save. The save finds the texts gone, writes nothing from them, and writes the list from
// its forms instead, through the throttle and through a flush alike.
TEST(WorkspaceStore, ASaveAfterAnotherProgramWroteTheFileWritesTheListNotTheOtherBytes)
{
    const QString path = dataPath();
    {
        WorkspaceStore writer(path);
        writer.load();
        QList<WorkspacePointer> list;
        for (int i = 0; i < 4; ++i)
            list.append(workspaceWith(QStringLiteral("Workspace %1").arg(i), false, false));
        writer.setWorkspaces(list);
        writer.flush();
    }
    const QByteArray ours = readFile(path);
    QByteArray renamedInPlace = ours;
    renamedInPlace.replace("\"Workspace 2\"", "\"Workspace 7\"");
    ASSERT_NE(renamedInPlace, ours);
    ASSERT_EQ(renamedInPlace.size(), ours.size());

    struct Case
    {
        const char *name;
        std::function<void()> otherProgram;
        bool flush;
    };
    const QList<Case> cases {
        {"renamed in place, by the throttle", [&] { writeFile(path, renamedInPlace); }, false},
        {"renamed in place, by a flush", [&] { writeFile(path, renamedInPlace); }, true},
        {"replaced by a shorter file", [&] { writeFile(path, QByteArrayLiteral("[\n]\n")); }, false},
        {"removed", [&] { QFile::remove(path); }, true},
    };
    for (const Case &c : cases) {
        writeFile(path, ours);
        WorkspaceStore store(path);
        store.setSaveInterval(20ms);
        store.load();
        ASSERT_EQ(store.workspaces().size(), 4) << c.name;
        const auto wholeList = [&store] { return QJsonDocument(store.snapshot()).toJson(QJsonDocument::Indented); };
        c.otherProgram();
        const int encoded = store.encodedWorkspaceCount();
        store.workspaces().at(0)->setNote(QStringLiteral("changed"));
        if (c.flush) {
            EXPECT_TRUE(store.flush()) << c.name;
        } else {
            QSignalSpy saved(&store, &WorkspaceStore::didSave);
            ASSERT_TRUE(saved.wait(5000)) << c.name;
            EXPECT_TRUE(saved.first().first().toBool()) << c.name;
        }
        EXPECT_EQ(readFile(path), wholeList()) << c.name;
        EXPECT_EQ(store.encodedWorkspaceCount() - encoded, 4) << c.name << ": every workspace from its form";
        EXPECT_FALSE(store.hasUnsavedChanges()) << c.name;
        // The places the writer noted are those of the new file: the next change encodes only
        // its own workspace.
        const int before = store.encodedWorkspaceCount();
        store.workspaces().at(1)->setNote(QStringLiteral("changed too"));
        EXPECT_TRUE(store.flush()) << c.name;
        EXPECT_EQ(store.encodedWorkspaceCount() - before, 1) << c.name;
        EXPECT_EQ(readFile(path), wholeList()) << c.name;
    }
}

// Saves follow one another while earlier ones are still being written: each finds the texts it
// takes from the file where the write before it put them, so none of them takes the file for one
// that another program changed (and re-encodes the whole list), and the file ends with the list.
TEST(WorkspaceStore, SavesInQuickSuccessionFindTheTextsWhereTheWriteBeforeThemPutThem)
{
    const QString path = dataPath();
    {
        WorkspaceStore writer(path);
        writer.load();
        QList<WorkspacePointer> list;
        for (int i = 0; i < 40; ++i)
            list.append(workspaceWith(QStringLiteral("Workspace %1").arg(i), false, false));
        writer.setWorkspaces(list);
        writer.flush();
    }
    WorkspaceStore store(path);
    store.setSaveInterval(1ms);
    store.load();
    LogCapture log;
    const int writes = store.writeCount();
    constexpr int changes = 60;
    for (int i = 0; i < changes; ++i) {
        store.workspaces().at(i % 40)->setNote(QStringLiteral("change %1").arg(i));
        spinEventLoop(2ms);
    }
    EXPECT_TRUE(store.flush());
    EXPECT_GT(store.writeCount() - writes, 2);
    EXPECT_EQ(log.count(QStringLiteral("The file changed since")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Error while writing")), 0);
    EXPECT_EQ(readFile(path), QJsonDocument(store.snapshot()).toJson(QJsonDocument::Indented));
}

// A disk without room for the list (a file-size limit stands for it): the failed write says
// why, the edit is counted as unsaved, and what would be lost goes to a recovery file beside
// the data: the whole list where it fits, else only the changed workspace. Once there is room
// again, a flush writes the list without a new change.
TEST(WorkspaceStore, WhatTheDiskHasNoRoomForIsKeptInARecoveryFile)
{
    const QString path = dataPath();
    writeFile(path, QByteArray("[]"));
    WorkspaceStore store(path);
    store.setSaveInterval(50ms);
    store.load();
    auto large = Workspace::create(QStringLiteral("Large"));
    large->setNote(QString(24 * 1024, QLatin1Char('n')));
    auto small = Workspace::create(QStringLiteral("Small"));
    store.add(large);
    store.add(small);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.unsavedWorkspaceNames().isEmpty());
    const QByteArray stored = readFile(path);
    const QString renamed = QStringLiteral("Small ") + QString(8 * 1024, QLatin1Char('s'));

    WorkspaceStore::Recovery recovery;
    {
        testing_support::FileSizeLimit nearlyFull(quint64(stored.size()) + 2048);
        ASSERT_TRUE(nearlyFull.isSet());
        small->setName(renamed);
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_TRUE(store.lastWriteError().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << store.lastWriteError().toStdString();
        EXPECT_EQ(store.unsavedWorkspaceNames(), QStringList {renamed});
        EXPECT_FALSE(store.flush()) << "a failed write is tried again, and fails again";

        const Result<WorkspaceStore::Recovery> kept = store.writeRecoveryFile();
        ASSERT_TRUE(kept.has_value()) << kept.error().localizedDescription().toStdString();
        recovery = *kept;
        EXPECT_FALSE(recovery.holdsWholeList);
        const QJsonArray copy = QJsonDocument::fromJson(readFile(recovery.path)).array();
        ASSERT_EQ(copy.size(), 1);
        EXPECT_EQ(copy.at(0).toObject().value(QLatin1String("name")).toString(), renamed);
        // Asked again with nothing changed: the same copy, no second file.
        const Result<WorkspaceStore::Recovery> again = store.writeRecoveryFile();
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->path, recovery.path);
        EXPECT_EQ(WorkspaceStore::recoveryFiles(path), QStringList {recovery.path});
    }
    EXPECT_EQ(readFile(path), stored) << "the failed writes left the file whole";
    ASSERT_TRUE(store.flush()) << "with room again, the failed write is tried again without a new change";
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array(), store.snapshot());
    // The file holds all that the copy held: the copy went with the save.
    EXPECT_TRUE(WorkspaceStore::recoveryFiles(path).isEmpty());

    // With room, a later copy holds the whole list, and is the only one (its name is of the
    // second it is made in: not necessarily the first copy's).
    large->setNote(QStringLiteral("short"));
    const Result<WorkspaceStore::Recovery> whole = store.writeRecoveryFile();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(WorkspaceStore::recoveryFiles(path), QStringList {whole->path});
    EXPECT_TRUE(whole->holdsWholeList);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(whole->path)).array(), store.snapshot());

    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.lastWriteError().isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).array(), store.snapshot());
}

// The next start looks for the copies by the names the store gives, not for whatever begins
// like one (a temporary file a write left behind, another program's file).
TEST(WorkspaceStore, RecoveryFilesAreFoundByTheirOwnNamesOnly)
{
    const QString path = dataPath(QStringLiteral("recovered/workspaces.json"));
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList names {
        QStringLiteral("workspaces.json.recovered-20261219-181500"),
        QStringLiteral("workspaces.json.recovered-20261219-181500-2"),
        QStringLiteral("workspaces.json.recovered-20261219-181500.Ab12Cd"),
        QStringLiteral("workspaces.json.recovered-notes"),
        QStringLiteral("statistics.json.recovered-20261219-181500"),
    };
    for (const QString &name : names)
        writeFile(folder + QLatin1Char('/') + name, QByteArray("[]"));
    EXPECT_EQ(WorkspaceStore::recoveryFiles(path),
        QStringList({folder + QLatin1Char('/') + names.at(0), folder + QLatin1Char('/') + names.at(1)}));
}
