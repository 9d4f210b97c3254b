// What is written back: keys of a newer version, copies of workspaces, run counts at their
// limit, and the kept JSON form of workspaces against the form built afresh.

#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/StatisticsStore.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using testing_support::fixturePath;
using testing_support::temporaryRoot;
using testing_support::waitUntil;

namespace {

// Both the JSON values and the counters hold this as a 64-bit integer. It is read back with
// toInteger(), because a double cannot represent 9223372036854775807 exactly.
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// Takes the object by value, so the caller's object stays as it was and calls can be nested. An
// existing key is replaced and a missing one added, which lets the tests both extend a stored form
// and override one value in it.
QJsonObject with(QJsonObject dictionary, const char *key, const QJsonValue &value)
{
    dictionary.insert(QLatin1String(key), value);
    return dictionary;
}

// A workspace as a newer version writes it: a key of its own on the workspace, on a
// resource, on the resource's kind and on a separator, and an element type of its own.
struct NewerFile
{
    QJsonObject kind = with(
        QJsonObject {{QLatin1String("identifier"), QStringLiteral("test-kind")}, {QLatin1String("target"), QStringLiteral("t")}},
        "colourProfile", QJsonObject {{QLatin1String("name"), QStringLiteral("warm")}});
    // The initialisers run in the order of declaration: this one reads kind, and workspace reads
    // the four element members. Moving a member below one that uses it would read it before it is
    // constructed.
    QJsonObject resource = with(with(testActionJson(QStringLiteral("A-1"), QStringLiteral("Mail")), "type", kind),
        "retryPolicy", QJsonArray {1, 2, 3});
    QJsonObject separator {{QLatin1String("identifier"), QStringLiteral("separator")},
        {QLatin1String("title"), QStringLiteral("Tools")}, {QLatin1String("collapsed"), true}};
    QJsonObject group {{QLatin1String("identifier"), QStringLiteral("group")}, {QLatin1String("members"), 2}};
    QJsonObject leading {{QLatin1String("identifier"), QStringLiteral("timer")}, {QLatin1String("minutes"), 5}};
    // The order of elements matters to the tests: an unknown one at index 0, the resource at 1, an
    // unknown one at 2 and the separator at 3. So one unknown element has nothing before it, and
    // the other sits between two known ones.
    QJsonObject workspace = with(workspaceJson(QStringLiteral("W-1"), QStringLiteral("Work"),
                                     QJsonArray {leading, resource, group, separator}),
        "syncState", QStringLiteral("pending"));
};

// Writes the object as JSON text and parses it again, so that the comparison is made on what a
// reader of the file would get.
QJsonObject throughText(const QJsonObject &dictionary)
{
    return QJsonDocument::fromJson(QJsonDocument(dictionary).toJson()).object();
}

// The written form without what a copy gets afresh: ids, run count, date.
QJsonObject withoutFreshValues(QJsonObject dictionary)
{
    // The name goes too, because the caller compares copies made with keepName both true and
    // false. Removing a key that is absent does nothing.
    for (const char *key : {"id", "numberOfRuns", "lastOpen", "name"})
        dictionary.remove(QLatin1String(key));
    // toArray() returns a copy, so the elements are collected in a new array that then replaces
    // the old one under the same key.
    QJsonArray elements;
    for (const QJsonValue &element : dictionary.value(QLatin1String("elements")).toArray()) {
        QJsonObject object = element.toObject();
        // Only elements marked as actions lose their id. Separators and unknown elements are
        // compared whole, so a copy that altered them would fail.
        if (object.value(QLatin1String("identifier")) == QStringLiteral("action"))
            object.remove(QLatin1String("id"));
        elements.append(object);
    }
    dictionary.insert(QLatin1String("elements"), elements);
    return dictionary;
}

} // namespace

TEST(StoredForm, KeysOfANewerVersionAreWrittenBackOnWorkspacesResourcesKindsAndSeparators)
{
    const NewerFile file;
    auto workspace = Workspace::fromJson(file.workspace);
    ASSERT_TRUE(workspace.has_value());
    // Of the four elements in the file only the resource counts as an action. The assertion also
    // guards the at(0) further down.
    ASSERT_EQ((*workspace)->actions().size(), 1);
    EXPECT_EQ(throughText((*workspace)->jsonObject()), file.workspace);

    // Changes of what this version knows leave the others alone, and a key this version
    // writes itself is never taken from what was read.
    const ActionPointer resource = (*workspace)->actions().at(0);
    resource->setName(QStringLiteral("Post"));
    // The cast is unchecked: it relies on the kind having been read as a TestActionType, which
    // needs that kind to be in the registry.
    std::static_pointer_cast<TestActionType>(resource->type())->setTarget(QStringLiteral("u"));
    (*workspace)->separators().at(0)->setTitle(QStringLiteral("Kit"));
    (*workspace)->setNote(QStringLiteral("n"));
    QJsonObject expected = with(file.workspace, "note", QStringLiteral("n"));
    // The date is taken from the workspace's own output, so it is left out of what this test
    // checks. If the output has no such key, inserting the undefined value leaves the key out here
    // as well.
    expected.insert(QLatin1String("lastOpen"), (*workspace)->jsonObject().value(QLatin1String("lastOpen")));
    // Built from the parts as they were read, with one known key replaced in each changed part.
    // The resource therefore still has its retryPolicy, the kind its colourProfile and the
    // separator its collapsed flag, while both unknown elements stay whole at indexes 0 and 2.
    expected.insert(QLatin1String("elements"),
        QJsonArray {file.leading,
            with(with(file.resource, "name", QStringLiteral("Post")), "type",
                with(file.kind, "target", QStringLiteral("u"))),
            file.group, with(file.separator, "title", QStringLiteral("Kit"))});
    // jsonObject() was already called before the changes, so this also fails if a form kept from
    // that call is returned.
    EXPECT_EQ(throughText((*workspace)->jsonObject()), expected);
}

TEST(StoredForm, ACopiedWorkspaceKeepsKeptElementsInTheirPlacesAndUnknownKeys)
{
    const NewerFile file;
    auto workspace = Workspace::fromJson(file.workspace);
    ASSERT_TRUE(workspace.has_value());
    for (const bool keepName : {true, false}) {
        SCOPED_TRACE(keepName);
        const WorkspacePointer copied = (*workspace)->copy(keepName);
        // The two are the timer and the group, which the copy carries although it has no objects
        // for them among its elements.
        EXPECT_EQ(copied->keptElementCount(), 2);
        EXPECT_EQ(withoutFreshValues(throughText(copied->jsonObject())), withoutFreshValues(file.workspace));
        const QJsonArray elements = copied->jsonObject().value(QLatin1String("elements")).toArray();
        ASSERT_EQ(elements.size(), 4);
        // Index 1 is the resource, since the kept timer is written before it. The written id has
        // to be that of the copy's live action, and a new one, not the A-1 of the source.
        EXPECT_EQ(elements.at(1).toObject().value(QLatin1String("id")).toString(), copied->actions().at(0)->id());
        EXPECT_NE(copied->actions().at(0)->id(), QStringLiteral("A-1"));
    }

    // Elements added to the copy go after those kept behind the element they follow.
    const WorkspacePointer copied = (*workspace)->copy(true);
    // The live list holds the resource and the separator. With the new separator that makes three,
    // and the two kept elements bring the written array to five.
    QList<WorkspaceElementPointer> elements = copied->elements();
    elements.append(std::make_shared<Separator>(QStringLiteral("End")));
    copied->setElements(elements);
    const QJsonArray written = copied->jsonObject().value(QLatin1String("elements")).toArray();
    ASSERT_EQ(written.size(), 5);
    // The group still follows the resource at index 2, the old separator is at 3, and the added
    // one comes last at 4.
    EXPECT_EQ(written.at(2).toObject(), file.group);
    EXPECT_EQ(written.at(4).toObject().value(QLatin1String("title")), QStringLiteral("End"));
}

TEST(StoredForm, RunCountsStopAtTheLargestValueAndTheRunIsStillCounted)
{
    auto workspace
        = Workspace::fromJson(with(workspaceJson(QStringLiteral("W"), QStringLiteral("Full"),
                                       QJsonArray {with(testActionJson(QStringLiteral("A"), QStringLiteral("R")),
                                           "numberOfRuns", kLargest)}),
            "numberOfRuns", kLargest));
    ASSERT_TRUE(workspace.has_value());
    // The store is shared by the whole process, so the counts may already be above zero. The test
    // compares with a copy taken after loading, and puts that copy back at the end.
    StatisticsStore &statistics = StatisticsStore::shared();
    statistics.load();
    const RunCounter before = statistics.runCounter();

    (*workspace)->countRun();
    // Adding one to the largest value would overflow a signed integer, which is undefined
    // behaviour in C++. The count has to stay where it is.
    EXPECT_EQ((*workspace)->numberOfRuns(), kLargest);
    EXPECT_EQ((*workspace)->jsonObject().value(QLatin1String("numberOfRuns")).toInteger(), kLargest);
    const ActionPointer resource = (*workspace)->actions().at(0);
    resource->countRun();
    EXPECT_EQ(resource->numberOfRuns(), kLargest);
    // The statistics count the run even though the object's own count could not rise: one for the
    // workspace and one for the resource.
    EXPECT_EQ(statistics.runCounter().workspace, before.workspace + 1);
    EXPECT_EQ(statistics.runCounter().resource, before.resource + 1);

    // Below the limit a run is one more.
    (*workspace)->setNumberOfRuns(kLargest - 1);
    (*workspace)->countRun();
    // From one below the limit the count must still reach the limit; a stop that came one too
    // early would leave kLargest - 1.
    EXPECT_EQ((*workspace)->numberOfRuns(), kLargest);

    // The totals of the statistics file stop there too.
    statistics.runCounter().workspace = kLargest;
    statistics.runCounter().resource = kLargest;
    statistics.runCounter().actionTypes.insert(TestActionType::kindIdentifier(), kLargest);
    statistics.countWorkspaceRun();
    statistics.countRun(*resource->type());
    // The flush has to come before the file is read, so that the counts just made are in it. A key
    // missing from the file would read as 0 and fail the comparison.
    statistics.flush();
    const QJsonObject saved = QJsonDocument::fromJson(readFile(statistics.path())).object();
    EXPECT_EQ(saved.value(QLatin1String("workspace")).toInteger(), kLargest);
    EXPECT_EQ(saved.value(QLatin1String("resource")).toInteger(), kLargest);
    EXPECT_EQ(saved.value(QLatin1String("actionTypes")).toObject().value(TestActionType::kindIdentifier()).toInteger(),
        kLargest);
    // The shared store goes on with ordinary counts for the tests that follow in this process.
    statistics.runCounter() = before;
    (void)statistics.save();
}

TEST(StoredForm, EveryChangeInsideAWorkspaceReachesItsKeptForm)
{
    struct Case
    {
        const char *name;
        std::function<void(Workspace &)> change;
    };
    // Finds the kind when the change runs, in the workspace passed in, because each case loads a
    // workspace of its own.
    const auto kindOf = [](Workspace &workspace) {
        return std::static_pointer_cast<TestActionType>(workspace.actions().at(0)->type());
    };
    const std::vector<Case> cases {
        {"the workspace's name", [](Workspace &w) { w.setName(QStringLiteral("Other")); }},
        {"the custom-icon flag, saved without a notice", [](Workspace &w) { w.setIsCustomIcon(true); }},
        {"a resource's flag", [](Workspace &w) { w.actions().at(0)->setIsHidden(true); }},
        {"a resource's run count", [](Workspace &w) { w.actions().at(0)->countRun(); }},
        {"a kind's target", [&](Workspace &w) { kindOf(w)->setTarget(QStringLiteral("deep")); }},
        {"a kind's stored form without a notice", [&](Workspace &w) { kindOf(w)->refreshTarget(QStringLiteral("found")); }},
        {"a new kind", [](Workspace &w) {
             // The target is set before the kind is attached, so the workspace can learn of it
             // only through setType().
             auto kind = std::make_shared<TestActionType>();
             kind->target = QStringLiteral("new");
             w.actions().at(0)->setType(kind);
         }},
        {"a separator's title", [](Workspace &w) { w.separators().at(0)->setTitle(QStringLiteral("Kit")); }},
        {"new objects with the same identities", [](Workspace &w) {
             // Actions stay the same objects and every other element is replaced by a new
             // separator. The list keeps its length, so a check of the element count alone would
             // miss this change.
             QList<WorkspaceElementPointer> elements;
             for (const WorkspaceElementPointer &element : w.elements()) {
                 const auto resource = std::dynamic_pointer_cast<Action>(element);
                 elements.append(resource ? element : std::make_shared<Separator>(QStringLiteral("Renewed")));
             }
             w.setElements(elements);
         }},
        {"the element list", [](Workspace &w) { w.removeElement(*w.elements().at(0)); }},
    };
    const NewerFile file;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto workspace = Workspace::fromJson(file.workspace);
        ASSERT_TRUE(workspace.has_value());
        // This call makes the kept form before the change. Without it there would be nothing stale
        // for the comparisons below to catch.
        const QJsonObject before = (*workspace)->jsonObject();
        c.change(**workspace);
        // Shows first that the change is visible at all, then that the kept form agrees in full
        // with one built from the objects.
        EXPECT_NE((*workspace)->jsonObject(), before);
        EXPECT_EQ((*workspace)->jsonObject(), (*workspace)->buildJsonObject());
    }
}

TEST(StoredForm, TheSavedFileIsTheSameByteForByteAsOneBuiltAfresh)
{
    const QString path = temporaryRoot() + QStringLiteral("/data/stored-form/workspaces.json");
    QJsonArray source {NewerFile().workspace};
    for (const QJsonValue &workspace :
        QJsonDocument::fromJson(readFile(fixturePath(u"fixtures/workspaces-current.json"_s))).array())
        source.append(workspace);
    writeFile(path, QJsonDocument(source).toJson());
    WorkspaceStore store(path);
    store.load();
    ASSERT_EQ(store.workspaces().size(), 3);
    // Nothing has changed since the load, so the save is asked for explicitly.
    store.requestSave();
    store.flush();
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 1; }));

    // Changes after the first save, at every depth, then a save that uses the kept forms.
    const WorkspacePointer first = store.workspaces().at(0);
    std::static_pointer_cast<TestActionType>(first->actions().at(0)->type())->refreshTarget(QStringLiteral("moved"));
    first->separators().at(0)->setTitle(QStringLiteral("Kit"));
    store.workspaces().at(1)->setNote(QStringLiteral("- [x] done"));
    store.add(store.workspaces().at(1)->copy(false));
    store.flush();
    ASSERT_TRUE(waitUntil([&] { return store.writeCount() >= 2; }));

    QJsonArray builtAfresh;
    for (const WorkspacePointer &workspace : store.workspaces())
        builtAfresh.append(workspace->buildJsonObject());
    const QString afreshPath = temporaryRoot() + QStringLiteral("/data/stored-form/afresh.json");
    // The same writer is used for both files, so any difference in bytes comes from the JSON forms
    // and not from the layout.
    ASSERT_TRUE(JsonStore<Workspace>::write(afreshPath, builtAfresh).has_value());
    const QByteArray saved = readFile(path);
    // Guards against both files agreeing because neither holds the change made deep inside the
    // first workspace.
    EXPECT_TRUE(saved.contains("\"target\": \"moved\""));
    EXPECT_EQ(saved, readFile(afreshPath));
}
