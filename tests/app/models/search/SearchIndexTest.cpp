#include "app/models/search/SearchIndex.h"

#include "../ModelsTestSupport.h"
#include "app/model/WorkspaceStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What the index offers the matcher, as text: "name|note" per workspace, "name@workspace"
// per resource, the prepared texts in the same order, and what a few queries find in the
// packed texts and in the property lists ("query: workspace indices / resource indices").
struct IndexState
{
    QStringList workspaces;
    QStringList resources;
    QStringList preparedWorkspaceTexts;
    QStringList preparedResourceTexts;
    QStringList foundInTexts;
    QStringList foundInProperties;
    bool operator==(const IndexState &) const = default;
};

QString foundText(const QString &query, const std::vector<FuzzyMatch> &workspaces, const std::vector<FuzzyMatch> &resources)
{
    QStringList parts;
    for (const std::vector<FuzzyMatch> *matches : {&workspaces, &resources}) {
        QStringList indices;
        for (const FuzzyMatch &match : *matches)
            indices.append(QString::number(match.index));
        parts.append(indices.join(QLatin1Char(',')));
    }
    return query + QStringLiteral(": ") + parts.join(QStringLiteral(" / "));
}

void PrintTo(const IndexState &state, std::ostream *out)
{
    *out << state.workspaces.join(QLatin1Char(',')).toStdString() << " / "
         << state.resources.join(QLatin1Char(',')).toStdString() << " / "
         << state.preparedWorkspaceTexts.join(QLatin1Char(',')).toStdString() << " / "
         << state.preparedResourceTexts.join(QLatin1Char(',')).toStdString();
}

IndexState stateOf(const SearchIndex &index)
{
    IndexState state;
    for (const WorkspacePointer &workspace : index.searchableWorkspaces())
        state.workspaces.append(workspace->name() + QLatin1Char('|') + workspace->note());
    for (qsizetype i = 0; i < index.allSearchableActions().size(); ++i)
        state.resources.append(
            index.allSearchableActions().at(i)->name() + QLatin1Char('@') + index.actionWorkspaces().at(i)->name());
    for (const QList<FuzzyProperty> &properties : index.workspaceProperties()) {
        QStringList texts;
        for (const FuzzyProperty &property : properties)
            texts.append(property.text.reachable() + QLatin1Char(':') + QString::number(property.weight));
        state.preparedWorkspaceTexts.append(texts.join(QLatin1Char(';')));
    }
    for (const QList<FuzzyProperty> &properties : index.actionProperties())
        state.preparedResourceTexts.append(properties.value(0).text.reachable());
    for (const QString &query : {u"e"_s, u"o"_s, u"th"_s, u"notes"_s}) {
        const FuzzyPattern pattern(query, index.options());
        state.foundInTexts.append(foundText(query, FuzzyMatcher::search(pattern, index.workspaceTexts()),
            FuzzyMatcher::search(pattern, index.actionTexts())));
        state.foundInProperties.append(foundText(query, FuzzyMatcher::search(pattern, index.workspaceProperties()),
            FuzzyMatcher::search(pattern, index.actionProperties())));
    }
    return state;
}

class SearchIndexTest : public ::testing::Test
{
public:
    // Public: the changes of the table below reach them through the fixture.
    void SetUp() override
    {
        registerTestActionType();
        // Alpha: One, a separator, Two (hidden), Three; Beta (archived): Four; Gamma (template):
        // Five; Delta: Six.
        alpha = Workspace::create(QStringLiteral("Alpha"));
        alpha->setNote(QStringLiteral("Morning NOTES"));
        alpha->setElements({resource(QStringLiteral("One")), std::make_shared<Separator>(QStringLiteral("Line")),
            resource(QStringLiteral("Two"), true), resource(QStringLiteral("Three"))});
        beta = Workspace::create(QStringLiteral("Beta"));
        beta->setElements({resource(QStringLiteral("Four"))});
        beta->setIsArchived(true);
        gamma = Workspace::create(QStringLiteral("Gamma"));
        gamma->setElements({resource(QStringLiteral("Five"))});
        gamma->setIsTemplate(true);
        delta = Workspace::create(QStringLiteral("Delta"));
        delta->setElements({resource(QStringLiteral("Six"))});
        store.setWorkspaces({alpha, beta, gamma, delta});
    }
    ActionPointer resource(const QString &name, bool hidden = false)
    {
        ActionPointer action = testAction(name);
        action->setIsHidden(hidden);
        return action;
    }
    ActionPointer action(const WorkspacePointer &workspace, int index) const
    {
        return std::dynamic_pointer_cast<Action>(workspace->elements().at(index));
    }

    QTemporaryDir folder;
    WorkspaceStore store {folder.filePath(QStringLiteral("workspaces.json"))};
    WorkspacePointer alpha, beta, gamma, delta;
};

TEST_F(SearchIndexTest, OffersActiveWorkspacesAndTheirShownResourcesInOrderLowerCasedOnce)
{
    SearchIndex index(store);
    const IndexState state = stateOf(index);
    EXPECT_EQ(state.workspaces, (QStringList {u"Alpha|Morning NOTES"_s, u"Delta|"_s}));
    // The separator is skipped, the hidden resource left out, archived and template workspaces' resources too.
    EXPECT_EQ(state.resources, (QStringList {u"One@Alpha"_s, u"Three@Alpha"_s, u"Six@Delta"_s}));
    EXPECT_EQ(state.preparedWorkspaceTexts, (QStringList {u"alpha:1;morning notes:0.5"_s, u"delta:1;:0.5"_s}));
    EXPECT_EQ(state.preparedResourceTexts, (QStringList {u"one"_s, u"three"_s, u"six"_s}));
}

// Each change leaves the index as a new index over the same store would be, prepares only
// the texts the change brought, and rewrites only its own row of the snapshot where it changed
// texts alone (every row where it changed which rows there are).
TEST_F(SearchIndexTest, FollowsEveryChangeOfTheStoreAndPreparesOnlyWhatChanged)
{
    const struct
    {
        const char *name;
        std::function<void(SearchIndexTest &)> change;
        int prepared;
        // Rows of the snapshot written again; -1: every row.
        int rowsWritten = -1;
    } cases[] = {
        {"rename a workspace", [](SearchIndexTest &t) { t.alpha->setName(QStringLiteral("Aleph")); }, 2, 1},
        {"change a note", [](SearchIndexTest &t) { t.delta->setNote(QStringLiteral("Evening")); }, 2, 1},
        {"archive a workspace", [](SearchIndexTest &t) { t.alpha->setIsArchived(true); }, 0},
        {"bring back an archived one", [](SearchIndexTest &t) { t.beta->setIsArchived(false); }, 0},
        {"turn a template into a workspace", [](SearchIndexTest &t) { t.gamma->setIsTemplate(false); }, 0},
        {"add a workspace first", [](SearchIndexTest &t) {
             auto added = Workspace::create(QStringLiteral("Epsilon"));
             added->setElements({testAction(QStringLiteral("Seven")), testAction(QStringLiteral("Eight"))});
             t.store.insert(added, 0);
         }, 4},
        {"remove a workspace", [](SearchIndexTest &t) { t.store.remove(*t.alpha); }, 0},
        {"move a workspace last", [](SearchIndexTest &t) { t.store.setWorkspaces({t.beta, t.gamma, t.delta, t.alpha}); }, 0},
        {"reverse the workspaces", [](SearchIndexTest &t) { t.store.setWorkspaces({t.delta, t.gamma, t.beta, t.alpha}); }, 0},
        {"rename a resource", [](SearchIndexTest &t) { t.action(t.alpha, 3)->setName(QStringLiteral("Trois")); }, 1, 1},
        {"rename a hidden resource", [](SearchIndexTest &t) { t.action(t.alpha, 2)->setName(QStringLiteral("Deux")); }, 1, 0},
        {"hide a resource", [](SearchIndexTest &t) { t.action(t.alpha, 0)->setIsHidden(true); }, 0},
        {"show a hidden resource", [](SearchIndexTest &t) { t.action(t.alpha, 2)->setIsHidden(false); }, 0},
        {"add a resource in the middle", [](SearchIndexTest &t) {
             QList<WorkspaceElementPointer> elements = t.alpha->elements();
             elements.insert(1, testAction(QStringLiteral("Nine")));
             t.alpha->setElements(elements);
         }, 1},
        {"remove a resource", [](SearchIndexTest &t) { t.alpha->removeAction(t.action(t.alpha, 0)->id()); }, 0},
        {"move a resource first", [](SearchIndexTest &t) {
             QList<WorkspaceElementPointer> elements = t.alpha->elements();
             elements.move(3, 0);
             t.alpha->setElements(elements);
         }, 0},
        {"replace the store's list whole", [](SearchIndexTest &t) {
             t.store.setWorkspaces({t.delta, Workspace::create(QStringLiteral("Zeta"))});
         }, 2},
    };
    for (const auto &c : cases) {
        SetUp();
        SearchIndex index(store);
        stateOf(index);
        const qint64 before = index.preparedTextCount();
        const qint64 rowsBefore = index.writtenRowCount();
        c.change(*this);
        const SearchIndex fresh(store);
        const IndexState state = stateOf(index);
        EXPECT_EQ(state, stateOf(fresh)) << c.name;
        EXPECT_EQ(state.foundInTexts, state.foundInProperties) << c.name;
        EXPECT_EQ(index.preparedTextCount() - before, c.prepared) << c.name;
        const qint64 rows = state.workspaces.size() + state.resources.size();
        EXPECT_EQ(index.writtenRowCount() - rowsBefore, c.rowsWritten < 0 ? rows : c.rowsWritten) << c.name;
    }
}

// The program's index prepares its texts on a worker: made, it has prepared nothing yet, and
// changes made before the worker's texts arrive are in the index once they have.
TEST_F(SearchIndexTest, AnIndexMadeInTheBackgroundTakesTheChangesMadeWhileItPrepared)
{
    const struct
    {
        const char *name;
        std::function<void(SearchIndexTest &)> change;
    } cases[] = {
        {"nothing", [](SearchIndexTest &) {}},
        {"rename a workspace", [](SearchIndexTest &t) { t.alpha->setName(QStringLiteral("Aleph")); }},
        {"change a note", [](SearchIndexTest &t) { t.delta->setNote(QStringLiteral("Evening")); }},
        {"archive a workspace", [](SearchIndexTest &t) { t.alpha->setIsArchived(true); }},
        {"add a workspace first", [](SearchIndexTest &t) {
             auto added = Workspace::create(QStringLiteral("Epsilon"));
             added->setElements({testAction(QStringLiteral("Seven"))});
             t.store.insert(added, 0);
         }},
        {"remove a workspace", [](SearchIndexTest &t) { t.store.remove(*t.alpha); }},
        {"reverse the workspaces", [](SearchIndexTest &t) { t.store.setWorkspaces({t.delta, t.gamma, t.beta, t.alpha}); }},
        {"rename a resource", [](SearchIndexTest &t) { t.action(t.alpha, 3)->setName(QStringLiteral("Trois")); }},
        {"hide a resource", [](SearchIndexTest &t) { t.action(t.alpha, 0)->setIsHidden(true); }},
        {"add a resource in the middle", [](SearchIndexTest &t) {
             QList<WorkspaceElementPointer> elements = t.alpha->elements();
             elements.insert(1, testAction(QStringLiteral("Nine")));
             t.alpha->setElements(elements);
         }},
        {"replace the store's list whole", [](SearchIndexTest &t) {
             t.store.setWorkspaces({t.delta, Workspace::create(QStringLiteral("Zeta"))});
         }},
    };
    for (const auto &c : cases) {
        SetUp();
        SearchIndex index(store, {}, nullptr, SearchIndex::Build::inBackground);
        EXPECT_FALSE(index.isReady()) << c.name;
        EXPECT_EQ(index.preparedTextCount(), 0) << c.name << ": nothing is prepared on this thread";
        QSignalSpy ready(&index, &SearchIndex::ready);
        c.change(*this);
        ASSERT_TRUE(ready.wait()) << c.name;
        ASSERT_TRUE(index.isReady()) << c.name;
        const SearchIndex fresh(store);
        EXPECT_EQ(stateOf(index), stateOf(fresh)) << c.name;
        // And it follows the store from there on.
        delta->setName(QStringLiteral("Delta later"));
        EXPECT_EQ(stateOf(index), stateOf(SearchIndex(store))) << c.name;
    }
}

// A read before the worker's texts arrive answers at once (the worker's texts, or texts
// prepared there when no worker has begun); the index tells it is ready from the event loop.
TEST_F(SearchIndexTest, AReadBeforeTheBackgroundTextsArriveAnswersAtOnce)
{
    SearchIndex index(store, {}, nullptr, SearchIndex::Build::inBackground);
    QSignalSpy ready(&index, &SearchIndex::ready);
    alpha->setName(QStringLiteral("Aleph"));
    EXPECT_EQ(stateOf(index), stateOf(SearchIndex(store)));
    EXPECT_TRUE(index.isReady());
    EXPECT_EQ(ready.count(), 0) << "not told inside the read";
    ASSERT_TRUE(ready.wait());
    EXPECT_EQ(ready.count(), 1);
}

// A list that shows rows of a snapshot keeps it: the index changes without touching it.
TEST_F(SearchIndexTest, AHeldSnapshotStaysAsItWasWhileTheIndexMovesOn)
{
    SearchIndex index(store);
    const std::shared_ptr<const SearchSnapshot> held = index.snapshot();
    EXPECT_EQ(index.snapshot(), held) << "no change, no new snapshot";
    const FuzzyPattern pattern(u"three"_s, index.options());
    const std::vector<FuzzyMatch> before = FuzzyMatcher::search(pattern, held->actionTexts);
    ASSERT_EQ(before.size(), 1u);

    action(alpha, 3)->setName(QStringLiteral("Trois"));
    alpha->setIsArchived(true);

    EXPECT_EQ(index.snapshot()->workspaces, (QList<WorkspacePointer> {delta}));
    EXPECT_TRUE(FuzzyMatcher::search(pattern, index.actionTexts()).empty());
    EXPECT_EQ(held->workspaces, (QList<WorkspacePointer> {alpha, delta}));
    EXPECT_EQ(held->actions.size(), 3);
    EXPECT_EQ(FuzzyMatcher::search(pattern, held->actionTexts), before);
}

// A long run of renames, read after each as a script's search would and with snapshots held on
// the way, writes one row each and ends as a fresh index would; the units replaced texts leave
// behind are dropped on the way (the same ten resources renamed over and over).
TEST_F(SearchIndexTest, ARunOfRenamesWritesOneRowEachAndEndsAsAFreshIndex)
{
    QList<WorkspacePointer> workspaces;
    for (int w = 0; w < 20; ++w) {
        QList<WorkspaceElementPointer> elements;
        for (int r = 0; r < 50; ++r)
            elements.append(testAction(u"Resource %1 of %2"_s.arg(r).arg(w)));
        workspaces.append(Workspace::create(u"Workspace %1"_s.arg(w)));
        workspaces.last()->setElements(elements);
    }
    store.setWorkspaces(workspaces);
    SearchIndex index(store);
    stateOf(index);
    const qint64 rowsBefore = index.writtenRowCount();
    std::vector<std::shared_ptr<const SearchSnapshot>> held;
    for (int i = 0; i < 1500; ++i) {
        action(workspaces.at(i % 10), i % 10)->setName(u"Renamed %1"_s.arg(i));
        if (i % 100 == 0)
            held.push_back(index.snapshot());
        ASSERT_EQ(index.allSearchableActions().size(), 20 * 50);
    }
    EXPECT_EQ(index.writtenRowCount() - rowsBefore, 1500);
    const SearchIndex fresh(store);
    EXPECT_EQ(stateOf(index), stateOf(fresh));
    // What was held kept the names of its moment: the second resource of the second workspace
    // was renamed only after the first snapshot was taken.
    const ActionPointer later = action(workspaces.at(1), 1);
    const qsizetype row = held.front()->actions.indexOf(later);
    ASSERT_GE(row, 0);
    EXPECT_EQ(held.front()->actionProperties.at(std::size_t(row)).value(0).text.reachable(), u"resource 1 of 1"_s);
    EXPECT_EQ(held.front()->actionProperties.front().value(0).text.reachable(), u"renamed 0"_s);

    // A burst without reads between is put in at the next read, one row each as well.
    const qint64 beforeBurst = index.writtenRowCount();
    for (int i = 0; i < 300; ++i)
        action(workspaces.at(19), i % 50)->setName(u"Burst %1"_s.arg(i));
    EXPECT_EQ(stateOf(index), stateOf(SearchIndex(store)));
    EXPECT_EQ(index.writtenRowCount() - beforeBurst, 300);
}

// The store tells its delegates of a rename before its row-level signal: a delegate that
// searches at once gets the new text through noteChange().
class SearchingDelegate : public QObject, public WorkspaceStoreDataChangeDelegate
{
public:
    explicit SearchingDelegate(SearchIndex &index) : m_index(&index) { }
    void workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key) override
    {
        m_index->noteChange(changed, key);
        seen = stateOf(*m_index);
    }
    IndexState seen;

private:
    SearchIndex *m_index;
};

TEST_F(SearchIndexTest, AChangeNotedBeforeItsSignalIsTakenOnceAndAtOnce)
{
    SearchIndex index(store);
    SearchingDelegate delegate(index);
    store.dataChangeDelegates().add(&delegate);
    const qint64 before = index.preparedTextCount();

    action(delta, 0)->setName(QStringLiteral("Sechs"));
    EXPECT_EQ(delegate.seen.preparedResourceTexts, (QStringList {u"one"_s, u"three"_s, u"sechs"_s}));
    alpha->setName(QStringLiteral("Aleph"));
    EXPECT_EQ(delegate.seen.preparedWorkspaceTexts.value(0), QStringLiteral("aleph:1;morning notes:0.5"));
    // The row-level signals that followed found the texts prepared already.
    EXPECT_EQ(index.preparedTextCount() - before, 3);
}

TEST_F(SearchIndexTest, ReportsChangesOfWorkspacesAndResourcesWithTheirKeys)
{
    SearchIndex index(store);
    QStringList reports;
    QObject::connect(&index, &SearchIndex::itemChanged, &index, [&reports](QObject *item, const QString &key) {
        if (auto *workspace = qobject_cast<Workspace *>(item))
            reports.append(workspace->name() + QLatin1Char(' ') + key);
        else if (auto *resource = qobject_cast<Action *>(item))
            reports.append(resource->name() + QLatin1Char(' ') + key);
    });
    delta->setNumberOfRuns(3);
    action(alpha, 3)->setName(QStringLiteral("Trois"));
    beta->setIconName(QStringLiteral("house.png"));
    EXPECT_EQ(reports, (QStringList {u"Delta numberOfRuns"_s, u"Trois name"_s, u"Beta iconName"_s}));
}

} // namespace
