/*
 * Feeds exported JSON to the migrator and checks what arrives in the workspace store, what the
 * outcome reports and which notices the store sends. Each migrator takes the bytes and a store,
 * and migrate() gives either an error or an outcome with a kind and two counts, added and skipped.
 * Importing twice into the same store shows how identifiers already there are treated. The last
 * suite goes through files that must leave the store empty.
 */
#include "app/settings/import/DataMigrator1To2.h"

#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = DataMigrator1To2::OutcomeKind;

// A missing fixture ends the whole run through qFatal(). Empty bytes would otherwise look like a
// bad file, and the tests that expect a failure would pass for the wrong reason.
QByteArray fixture(const char *name)
{
    QFile file(testing_support::fixturePath(QStringLiteral("import/fixtures/") + QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

class DataMigrator1To2Test : public ::testing::Test
{
protected:
    // Made anew for each test, so the counts below start from an empty store.
    WorkspaceStore store {testing_support::temporaryRoot() + QStringLiteral("/workspaces.json")};
};

// Looks into the result of one file closely: the fields of a workspace, two kinds of resource, the
// archived mark and what happens to missing or taken identifiers.
TEST_F(DataMigrator1To2Test, ImportsEveryWorkspaceWithItsResources)
{
    DataMigrator1To2 migrator(fixture("three-workspaces.json"), store);
    const auto outcome = migrator.migrate();
    ASSERT_TRUE(outcome) << outcome.error().localizedDescription().toStdString();
    EXPECT_EQ(outcome->kind, Kind::allImported);
    // Three added and none skipped. The resource that is left out of the third workspace does not
    // show in these counts, which are of workspaces.
    EXPECT_EQ(migrator.result(), (DataMigrator1To2::Result {3, 0}));
    ASSERT_EQ(store.workspaces().size(), 3);

    const WorkspacePointer writing = store.workspace(QStringLiteral("V1-WS-1"));
    ASSERT_TRUE(writing);
    EXPECT_EQ(writing->name(), QStringLiteral("Writing"));
    EXPECT_EQ(writing->iconName(), std::optional<QString>(QStringLiteral("book")));
    EXPECT_FALSE(writing->isTemplate());
    ASSERT_EQ(writing->elements().size(), 3);
    const auto docs = std::dynamic_pointer_cast<Action>(writing->elements().at(1));
    ASSERT_TRUE(docs);
    EXPECT_TRUE(docs->isHidden());
    // The cast gives null for another kind of resource, so it checks the kind before the address
    // is read.
    const auto *website = dynamic_cast<const WebsiteAddressActionType *>(docs->type().get());
    ASSERT_TRUE(website);
    EXPECT_EQ(website->url(), std::optional<QUrl>(QUrl(QStringLiteral("http://example.org/docs"))));
    const auto mail = std::dynamic_pointer_cast<Action>(writing->elements().at(2));
    const auto *email = dynamic_cast<const EmailActionType *>(mail->type().get());
    ASSERT_TRUE(email);
    EXPECT_EQ(email->emailTitle(), QStringLiteral("Hello"));

    EXPECT_TRUE(store.workspace(QStringLiteral("V1-WS-2"))->isArchived());
    // The third has no identifier of its own, and its resource's identifier was taken by
    // the first workspace in the same file: that resource is left out.
    const WorkspacePointer third = store.workspaces().at(2);
    // A workspace that comes without an identifier must be given one, as the store finds
    // workspaces by it.
    EXPECT_FALSE(third->id().isEmpty());
    EXPECT_TRUE(third->elements().isEmpty());
    EXPECT_EQ(third->isCustomIcon(), std::nullopt);
}

// Of the three workspaces, two have identifiers and are skipped the second time; the third is
// added once more. So 3 + 1 = 4 are in the store, and the outcome is a partial import.
TEST_F(DataMigrator1To2Test, ImportingAgainSkipsWhatIsThere)
{
    ASSERT_TRUE(DataMigrator1To2(fixture("three-workspaces.json"), store).migrate());
    DataMigrator1To2 again(fixture("three-workspaces.json"), store);
    const auto outcome = again.migrate();
    ASSERT_TRUE(outcome);
    // The workspace without an identifier is new every time.
    EXPECT_EQ(outcome->kind, Kind::partiallyImported);
    EXPECT_EQ(outcome->counts, (DataMigrator1To2::Result {1, 2}));
    EXPECT_EQ(store.workspaces().size(), 4);
}

TEST_F(DataMigrator1To2Test, AllThereAlreadyAddsNothing)
{
    // Its only workspace has an identifier, unlike the third in the fixture, so a second import
    // finds nothing new.
    const QByteArray one = R"([{"id": "A", "name": "A", "isArchived": false, "actions": []}])";
    ASSERT_TRUE(DataMigrator1To2(one, store).migrate());
    DataMigrator1To2 again(one, store);
    const auto outcome = again.migrate();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::alreadyImported);
    EXPECT_EQ(store.workspaces().size(), 1);
}

// A large file is added as one change of the store's list, beside a store that holds
// workspaces already: one insertion, one notice to the data-change delegates (the search
// index is made once), and the identifiers of both are told apart.
TEST_F(DataMigrator1To2Test, ALargeFileIsAddedInOneChange)
{
    // Makes count workspaces numbered from first, so two calls overlap where their ranges do:
    // file(0, 10) holds W-0 to W-9 and file(5, 500) holds W-5 to W-504. Resource identifiers carry
    // the workspace's number too, so they repeat only together with their workspace.
    const auto file = [](int first, int count) {
        QJsonArray workspaces;
        for (int i = first; i < first + count; ++i) {
            QJsonArray actions;
            for (int j = 0; j < 3; ++j) {
                actions.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("R-%1-%2").arg(i).arg(j)},
                    {QStringLiteral("name"), QStringLiteral("Site %1").arg(j)}, {QStringLiteral("isAutomatic"), true},
                    {QStringLiteral("type"), QJsonObject {{QStringLiteral("identifier"), QStringLiteral("custom_url")},
                                                 {QStringLiteral("url"), QStringLiteral("myapp://%1/%2").arg(i).arg(j)}}}});
            }
            workspaces.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("W-%1").arg(i)},
                {QStringLiteral("name"), QStringLiteral("Workspace %1").arg(i)}, {QStringLiteral("isArchived"), false},
                {QStringLiteral("actions"), actions}});
        }
        return QJsonDocument(workspaces).toJson(QJsonDocument::Compact);
    };
    store.load();
    ASSERT_TRUE(DataMigrator1To2(file(0, 10), store).migrate());

    // Counts the notices, so that one for each workspace can be told from one for the whole
    // import.
    struct Counter : WorkspaceStoreDataChangeDelegate
    {
        int calls = 0;
        void workspaceStoreDidChange(WorkspaceStore &, QObject *, const QString &) override { ++calls; }
    };
    // The test keeps its own pointer to the concrete type, since it reads calls after the delegate
    // has been removed from the store.
    const auto delegate = std::make_shared<Counter>();
    store.dataChangeDelegates().add(std::shared_ptr<WorkspaceStoreDataChangeDelegate>(delegate));
    // The spies start after the first import, so its signals are not counted.
    QSignalSpy inserted(&store, &WorkspaceStore::workspacesInserted);
    QSignalSpy changed(&store, &WorkspaceStore::workspacesChanged);
    // 5 of the 500 are there already.
    DataMigrator1To2 migrator(file(5, 500), store);
    const auto outcome = migrator.migrate();
    // Removed before the first ASSERT, which could leave the test early with the delegate still
    // registered.
    store.dataChangeDelegates().remove(delegate.get());
    ASSERT_TRUE(outcome);
    // W-5 to W-9 are skipped and W-10 to W-504 are added: 500 - 5 = 495, and with the 10 from
    // before the store holds 505.
    EXPECT_EQ(outcome->counts, (DataMigrator1To2::Result {495, 5}));
    EXPECT_EQ(store.workspaces().size(), 505);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_FALSE(inserted.isEmpty());
    // The first and last new rows, both included: 504 - 10 + 1 = 495 rows in a single insertion
    // behind the old ones.
    EXPECT_EQ(inserted.first(), (QVariantList {10, 504}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(store.workspaces().last()->id(), QStringLiteral("W-504"));
}

struct FailingFile
{
    const char *fixture;
    // Compared only when migrate() gives an outcome. For files that fail, the value in the table
    // has no effect.
    Kind kindIfAny;
    bool fails;
};

// Each file gets the fixture's empty store, so a workspace found afterwards can only come from
// that file.
class DataMigrator1To2Files : public DataMigrator1To2Test, public ::testing::WithParamInterface<FailingFile>
{ };

TEST_P(DataMigrator1To2Files, ABadFileAddsNothing)
{
    DataMigrator1To2 migrator(fixture(GetParam().fixture), store);
    const auto outcome = migrator.migrate();
    // The outcome is false when it holds an error, hence the negation.
    EXPECT_EQ(!outcome, GetParam().fails);
    if (outcome) {
        EXPECT_EQ(outcome->kind, GetParam().kindIfAny);
    }
    // Not even the workspaces that came before the fault.
    EXPECT_TRUE(store.workspaces().isEmpty());
}

// An empty file is no error: it gives an outcome of the kind noData. The other three must fail as
// a whole.
INSTANTIATE_TEST_SUITE_P(Files, DataMigrator1To2Files,
    ::testing::Values(FailingFile {"empty.json", Kind::noData, false}, FailingFile {"not-json.json", Kind::noData, true},
        FailingFile {"unknown-kind.json", Kind::noData, true}, FailingFile {"missing-name.json", Kind::noData, true}),
    [](const auto &param) {
        // GoogleTest allows no hyphens or dots in a test name, so both are taken out:
        // "not-json.json" becomes "notjson.json" and then "notjson".
        QString name = QString::fromLatin1(param.param.fixture);
        name.remove(QLatin1Char('-')).remove(QStringLiteral(".json"));
        return name.toStdString();
    });

} // namespace
