/*
 * Tests the controller of the workspace list without a window. The controller changes workspaces
 * through the store and passes renaming, icon choosing and the question before a deletion to a
 * presenter that records them, so a test can give the answer at a moment of its choosing. Results
 * are read from the rows of the current mode, the store's objects and the saved data. The fixture
 * holds w-1 "Writing" and w-4 "Spaced" (active), w-2 "Archive" and w-5 "Old" (archived) and w-3
 * "Template"; tests that need other workspaces call makeStore first.
 */
#include "WorkspaceListFixture.h"

#include "app/models/WorkspaceListModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using WorkspaceListTest = WorkspaceListFixture;

TEST_F(WorkspaceListTest, EachModeListsItsWorkspacesInStoreOrder)
{
    struct Case
    {
        WorkspaceListMode mode;
        QStringList rows;
        QString buttonTitle;
    };
    // The list starts in the workspaces mode, so that mode comes last here: every row of the table
    // is then a real change of mode.
    const Case cases[] {
        {WorkspaceListMode::archived, {u"Archive"_s, u"Old"_s}, u"Archived"_s},
        {WorkspaceListMode::templates, {u"Template"_s}, u"Templates"_s},
        {WorkspaceListMode::workspaces, {u"Writing"_s, u"Spaced"_s}, u"Workspaces"_s},
    };
    EXPECT_EQ(rows(), (QStringList {u"Writing"_s, u"Spaced"_s}));
    for (const Case &c : cases) {
        controller->setMode(c.mode);
        EXPECT_EQ(controller->mode(), c.mode);
        EXPECT_EQ(rows(), c.rows) << c.buttonTitle.toStdString();
        EXPECT_EQ(WorkspaceListModes::buttonTitle(c.mode), c.buttonTitle);
        // Nothing can be added among the archived, so the button is off there. It has a menu only
        // in the workspaces mode, where there is a choice between an empty workspace and one made
        // from a template.
        EXPECT_EQ(controller->addButtonIsEnabled(), c.mode != WorkspaceListMode::archived);
        EXPECT_EQ(controller->addButtonHasMenu(), c.mode == WorkspaceListMode::workspaces);
    }
}

TEST_F(WorkspaceListTest, EmptyListsExplainThemselvesFromTheStoresCounts)
{
    auto flagged = [](const char *id, const char *key) {
        QJsonObject workspace = workspaceJson(QString::fromUtf8(id), QString::fromUtf8(id));
        workspace.insert(QLatin1String(key), true);
        return workspace;
    };
    struct Case
    {
        const char *name;
        QJsonArray workspaces;
        WorkspaceListMode mode;
        bool hidden;
        QString text; // when shown
    };
    // The number in the text counts archived workspaces only: two of them give "You have 2
    // archived ones", while a single template leaves the text for a first workspace. The label is
    // hidden as soon as the current mode has a row, whatever the other modes hold.
    const Case cases[] {
        {"nothing at all", {}, WorkspaceListMode::workspaces, false, u"Click + to create your first workspace."_s},
        {"two archived only", {flagged("a", "isArchived"), flagged("b", "isArchived")}, WorkspaceListMode::workspaces,
            false, u"There are no workspaces. You have 2 archived ones."_s},
        {"a template only", {flagged("t", "isTemplate")}, WorkspaceListMode::workspaces, false,
            u"Click + to create your first workspace."_s},
        {"archived mode, two archived", {flagged("a", "isArchived"), flagged("b", "isArchived")},
            WorkspaceListMode::archived, true, {}},
        {"archived mode, none", {workspaceJson(u"w"_s, u"W"_s)}, WorkspaceListMode::archived, false,
            u"There are no archived workspaces."_s},
        {"templates mode, none", {workspaceJson(u"w"_s, u"W"_s)}, WorkspaceListMode::templates, false,
            u"Click + to create your first template."_s},
        {"templates mode, one", {flagged("t", "isTemplate")}, WorkspaceListMode::templates, true, {}},
        {"workspaces mode, one", {workspaceJson(u"w"_s, u"W"_s)}, WorkspaceListMode::workspaces, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeStore(c.workspaces);
        controller->setMode(c.mode);
        EXPECT_EQ(controller->infoLabelIsHidden(), c.hidden);
        // The text is left unchecked while the label is hidden; only the hiding matters then.
        if (!c.hidden) {
            EXPECT_EQ(controller->infoLabelText(), c.text);
        }
    }
}

TEST_F(WorkspaceListTest, TheInformationFollowsArchivingAndNewWorkspaces)
{
    QSignalSpy changes(controller.get(), &WorkspaceListController::infoLabelChanged);
    controller->setArchived(u"w-1"_s, true);
    EXPECT_TRUE(controller->infoLabelIsHidden());
    // With w-1 archived, w-4 still fills the list and the label stays hidden. Archiving w-4
    // empties it, and the count becomes the two archived at the start plus these two, so 4.
    controller->setArchived(u"w-4"_s, true);
    EXPECT_FALSE(controller->infoLabelIsHidden());
    EXPECT_EQ(controller->infoLabelText(), u"There are no workspaces. You have 4 archived ones."_s);
    // At least one, because the test does not fix how many times the signal is sent for two
    // archivings.
    EXPECT_GE(changes.count(), 1);
    controller->addNewWorkspace(false);
    EXPECT_TRUE(controller->infoLabelIsHidden());
}

TEST_F(WorkspaceListTest, SwitchingModesKeepsTheSelectionWhereTheNewModeListsIt)
{
    ASSERT_TRUE(controller->selectWorkspace(workspace("w-4")));
    controller->showTemplatesListMode();
    EXPECT_EQ(controller->selectedWorkspace(), nullptr);
    controller->showWorkspacesListMode();
    // Coming back does not restore the selection: it was given up when the templates mode did not
    // list w-4.
    EXPECT_EQ(controller->selectedWorkspace(), nullptr);

    ASSERT_TRUE(controller->selectWorkspace(workspace("w-4")));
    // A change to another row refreshes the list but must not move the selection away from w-4.
    workspace("w-1")->setName(u"Renamed elsewhere"_s);
    EXPECT_EQ(selectedName(), u"Spaced"_s);
    // Not listed in this mode: not selectable.
    EXPECT_FALSE(controller->selectWorkspace(workspace("w-2")));
    EXPECT_EQ(selectedName(), u"Spaced"_s);
}

TEST_F(WorkspaceListTest, TheSelectionIsAnnouncedForTheNextColumn)
{
    QList<WorkspacePointer> announced;
    QObject::connect(controller.get(), &WorkspaceListController::selectedWorkspaceChanged,
        controller.get(), [&](const WorkspacePointer &workspace) { announced.append(workspace); });
    controller->selectWorkspace(workspace("w-1"));
    // Selecting the same workspace again is not announced. Three selections and one removal
    // therefore give three announcements: w-1, w-4 and null.
    controller->selectWorkspace(workspace("w-1"));
    controller->selectWorkspace(workspace("w-4"));
    // Removed from the store elsewhere: the next column shows nothing.
    store->remove(*workspace("w-4"));
    ASSERT_EQ(announced.size(), 3);
    EXPECT_EQ(announced.at(0)->id(), u"w-1"_s);
    EXPECT_EQ(announced.at(1)->id(), u"w-4"_s);
    EXPECT_EQ(announced.at(2), nullptr);
    EXPECT_EQ(controller->selectedWorkspace(), nullptr);
}

TEST_F(WorkspaceListTest, RevealingFromOutsideShowsTheWorkspacesModeAndSelectsAnActiveWorkspaceOnly)
{
    controller->showTemplatesListMode();
    EXPECT_TRUE(controller->revealWorkspace(workspace("w-4")));
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(selectedName(), u"Spaced"_s);

    // Not found by this road: the list shows the workspaces, the selection stays.
    controller->selectWorkspace(workspace("w-1"));
    for (const char *hidden : {"w-2", "w-3"}) {
        EXPECT_FALSE(controller->revealWorkspace(workspace(hidden))) << hidden;
        EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
        EXPECT_EQ(selectedName(), u"Writing"_s) << hidden;
    }
    controller->showTemplatesListMode();
    controller->selectWorkspace(workspace("w-3"));
    // The mode changes even though the reveal fails. The selected template w-3 is not listed among
    // the workspaces, so here the selection ends up empty instead of staying as it did above.
    EXPECT_FALSE(controller->revealWorkspace(workspace("w-2")));
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(controller->selectedWorkspace(), nullptr);
}

TEST_F(WorkspaceListTest, NewWorkspacesAreAddedThroughTheStoreSelectedAndOpenedForRenaming)
{
    const WorkspacePointer first = controller->addNewWorkspace(false);
    // In the workspaces mode the button does the same as the direct call before it, so both ways
    // of adding are held to the same results.
    const WorkspacePointer second = controller->addDidClick();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(first->delegate(), store.get());
    EXPECT_TRUE(first->lastOpen().has_value());
    EXPECT_EQ(controller->selectedWorkspace(), second);
    // Each addition asks for its own renaming, and the second takes over the selection from the
    // first.
    ASSERT_EQ(presenter.renamed.size(), 2);
    EXPECT_EQ(presenter.renamed.at(1), second);
    EXPECT_EQ(rows(), (QStringList {u"Writing"_s, u"Spaced"_s, u"New Workspace"_s, u"New Workspace"_s}));
    // Both new workspaces have the same name, so the rows cannot show which of them is listed;
    // counting by pointer proves that the first is in the store just once.
    EXPECT_EQ(store->workspaces().count(first), 1);

    const QJsonObject saved = savedWorkspace(second->id());
    EXPECT_EQ(saved.value(QLatin1String("name")).toString(), u"New Workspace"_s);
    EXPECT_FALSE(saved.value(QLatin1String("isTemplate")).toBool());
    EXPECT_EQ(savedNames().count(u"New Workspace"_s), 2);
}

TEST_F(WorkspaceListTest, TheAddButtonAddsWhatTheModeShows)
{
    controller->showTemplatesListMode();
    const WorkspacePointer added = controller->addDidClick();
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isTemplate());
    EXPECT_EQ(rows(), (QStringList {u"Template"_s, u"New Workspace"_s}));
    EXPECT_TRUE(savedWorkspace(added->id()).value(QLatin1String("isTemplate")).toBool());

    controller->showArchivedListMode();
    const qsizetype count = store->workspaces().size();
    // A click that arrives although the button is off must add nothing, and says so by returning
    // null.
    EXPECT_EQ(controller->addDidClick(), nullptr);
    EXPECT_EQ(store->workspaces().size(), count);
}

TEST_F(WorkspaceListTest, ANewWorkspaceAddedInAnotherModeIsRenamedByIdentity)
{
    controller->showArchivedListMode();
    controller->selectWorkspace(workspace("w-5"));
    // The archived mode cannot show an active workspace, so adding one has to change the mode
    // before it can select the new row. Picking "the last row" too early would open "Old" for
    // renaming.
    const WorkspacePointer added = controller->addNewWorkspace(false);
    ASSERT_TRUE(added);
    // The archived list's last row is "Old": it is never the one opened for renaming.
    ASSERT_EQ(presenter.renamed.size(), 1);
    EXPECT_EQ(presenter.renamed.first(), added);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(controller->selectedWorkspace(), added);
    EXPECT_EQ(workspace("w-5")->name(), u"Old"_s);
}

TEST_F(WorkspaceListTest, AWorkspaceFromATemplateCopiesItAndLeavesTheTemplateAlone)
{
    // The whole saved object is kept for comparison, so any change to the template, not only to
    // its name or note, makes the test fail.
    const QJsonObject templateBefore = savedWorkspace(u"w-3"_s);
    const WorkspacePointer added = controller->addWorkspaceFromTemplate(u"w-3"_s);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->isTemplate());
    EXPECT_EQ(added->name(), u"Template"_s);
    EXPECT_EQ(added->note(), u"Steps to follow"_s);
    EXPECT_EQ(added->iconName(), std::optional<QString>(u"business.png"_s));
    ASSERT_EQ(added->elements().size(), 1);
    // The copied element gets an identifier of its own. Were it still t-1, looking an element up
    // by identifier could not tell the copy from the template's element.
    EXPECT_NE(added->elements().first()->id(), u"t-1"_s);
    EXPECT_EQ(controller->selectedWorkspace(), added);
    EXPECT_EQ(presenter.renamed.value(0), added);
    EXPECT_EQ(store->workspaces().count(added), 1);

    const QJsonObject saved = savedWorkspace(added->id());
    EXPECT_FALSE(saved.value(QLatin1String("isTemplate")).toBool());
    EXPECT_EQ(saved.value(QLatin1String("note")).toString(), u"Steps to follow"_s);
    EXPECT_EQ(savedWorkspace(u"w-3"_s), templateBefore);

    // Only templates make workspaces.
    EXPECT_EQ(controller->addWorkspaceFromTemplate(u"w-1"_s), nullptr);
    EXPECT_EQ(controller->addWorkspaceFromTemplate(u"gone"_s), nullptr);
}

TEST_F(WorkspaceListTest, DuplicatingAppendsACopySelectedForRenaming)
{
    controller->selectWorkspace(workspace("w-1"));
    // Works on the selection, as the key does, and returns the copy, or null where duplicating is
    // not offered.
    const WorkspacePointer copy = controller->duplicateSelectedWorkspace();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), u"Writing (Copy)"_s);
    EXPECT_EQ(rows().last(), u"Writing (Copy)"_s);
    EXPECT_EQ(controller->selectedWorkspace(), copy);
    EXPECT_EQ(presenter.renamed.value(0), copy);
    EXPECT_EQ(copy->elements().size(), 2);
    EXPECT_EQ(savedNames().last(), u"Writing (Copy)"_s);

    // Among the archived, the key does nothing.
    controller->showArchivedListMode();
    controller->selectWorkspace(workspace("w-2"));
    const qsizetype count = store->workspaces().size();
    EXPECT_EQ(controller->duplicateSelectedWorkspace(), nullptr);
    EXPECT_EQ(store->workspaces().size(), count);
}

TEST_F(WorkspaceListTest, SavingAsTemplateKeepsTheNameEmptiesTheNoteAndKeepsTheList)
{
    controller->selectWorkspace(workspace("w-1"));
    // Unlike duplicating, this neither selects the new entry nor opens it for renaming: the
    // current mode does not list templates, so the user stays on "Writing".
    const WorkspacePointer made = controller->saveAsTemplate(u"w-1"_s);
    ASSERT_TRUE(made);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(selectedName(), u"Writing"_s);
    EXPECT_TRUE(presenter.renamed.isEmpty());
    const QJsonObject saved = savedWorkspace(made->id());
    EXPECT_EQ(saved.value(QLatin1String("name")).toString(), u"Writing"_s);
    EXPECT_TRUE(saved.value(QLatin1String("isTemplate")).toBool());
    EXPECT_FALSE(saved.value(QLatin1String("isArchived")).toBool());
    EXPECT_EQ(saved.value(QLatin1String("note")).toString(), QString());
    EXPECT_EQ(saved.value(QLatin1String("elements")).toArray().size(), 2);
    // Only the template's note is emptied; the workspace it was made from keeps its own.
    EXPECT_EQ(workspace("w-1")->note(), u"Draft first"_s);
    controller->showTemplatesListMode();
    EXPECT_EQ(rows(), (QStringList {u"Template"_s, u"Writing"_s}));
}

TEST_F(WorkspaceListTest, DeletingAsksFirstAndOnlyDeleteDeletes)
{
    controller->askToDeleteWorkspace(u"w-4"_s);
    controller->showTemplatesListMode();
    // The wording differs between the two: w-4 is called a workspace and w-3, asked about in the
    // templates mode, a template.
    controller->askToDeleteWorkspace(u"w-3"_s);
    ASSERT_EQ(presenter.questions.size(), 2);
    EXPECT_EQ(presenter.questions.at(0).message, u"Are you sure you want to delete this workspace?"_s);
    EXPECT_EQ(presenter.questions.at(1).message, u"Are you sure you want to delete this template?"_s);
    EXPECT_EQ(presenter.questions.at(0).workspace, workspace("w-4"));

    // Both questions are open at once and are answered separately: refusing the first keeps w-4,
    // accepting the second removes w-3.
    presenter.questions.at(0).answer(false);
    EXPECT_TRUE(workspace("w-4"));
    presenter.questions.at(1).answer(true);
    EXPECT_FALSE(workspace("w-3"));
    EXPECT_TRUE(savedWorkspace(u"w-3"_s).isEmpty());
    EXPECT_FALSE(savedWorkspace(u"w-4"_s).isEmpty());
}

TEST_F(WorkspaceListTest, AnAnswerThatComesAfterTheListWentDeletesNothing)
{
    controller->askToDeleteWorkspace(u"w-4"_s);
    ASSERT_EQ(presenter.questions.size(), 1);
    // The recorded answer outlives the controller, so calling it must not reach into the destroyed
    // object. The store is still alive, which is how the test can see that w-4 was kept.
    controller.reset();
    presenter.questions.first().answer(true);
    EXPECT_TRUE(workspace("w-4"));
}

TEST_F(WorkspaceListTest, AConfirmedDeletionDeletesTheWorkspaceAskedAboutWhateverIsSelectedThen)
{
    controller->selectWorkspace(workspace("w-4"));
    controller->askToDeleteSelectedWorkspace();
    ASSERT_EQ(presenter.questions.size(), 1);
    // Before the answer: another selection, another mode, a new row above.
    controller->selectWorkspace(workspace("w-1"));
    // This pushes "Spaced" from row 1 to row 2, and row 1 is now "Writing". An answer that
    // remembered a row number would delete the wrong workspace.
    store->insert(Workspace::create(u"Inserted"_s), 0);
    controller->showArchivedListMode();
    controller->selectWorkspace(workspace("w-2"));
    presenter.questions.first().answer(true);

    EXPECT_FALSE(workspace("w-4"));
    for (const char *kept : {"w-1", "w-2", "w-3", "w-5"})
        EXPECT_TRUE(workspace(kept)) << kept;
    // The deletion happened in a mode that is not on screen, so the selection among the archived
    // stays as it was.
    EXPECT_EQ(selectedName(), u"Archive"_s);
    EXPECT_EQ(savedNames(), (QStringList {u"Inserted"_s, u"Writing"_s, u"Archive"_s, u"Template"_s, u"Old"_s}));

    // An answer for a workspace deleted meanwhile does nothing.
    controller->askToDeleteWorkspace(u"w-5"_s);
    store->remove(*workspace("w-5"));
    const qsizetype count = store->workspaces().size();
    // The workspace is already gone when the yes arrives, so the count must stay the same: no
    // other workspace may be taken in its place.
    presenter.questions.last().answer(true);
    EXPECT_EQ(store->workspaces().size(), count);
}

TEST_F(WorkspaceListTest, DeletingTheSelectedWorkspaceSelectsTheRowAboveOrElseBelow)
{
    struct Case
    {
        const char *name;
        QStringList names;
        int deleted;
        QString selectedAfter;
    };
    // Taking out row 1 of A, B, C selects A, the row above. Row 0 has none above, so B, the row
    // that was below, is selected. With a single row nothing is left, and selectedName() gives
    // "(none)".
    const Case cases[] {
        {"the only one", {u"A"_s}, 0, u"(none)"_s},
        {"the first of several", {u"A"_s, u"B"_s, u"C"_s}, 0, u"B"_s},
        {"a middle one", {u"A"_s, u"B"_s, u"C"_s}, 1, u"A"_s},
        {"the last one", {u"A"_s, u"B"_s, u"C"_s}, 2, u"B"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray workspaces;
        for (const QString &name : c.names)
            workspaces.append(workspaceJson(name, name));
        makeStore(workspaces);
        // Here workspace() takes a row of the current mode, not an identifier.
        controller->selectWorkspace(controller->workspace(c.deleted));
        controller->askToDeleteSelectedWorkspace();
        ASSERT_EQ(presenter.questions.size(), 1);
        // The question is taken out of the presenter's list, which is shared by all the cases;
        // left in, it would break the check for exactly one question in the next round.
        presenter.questions.takeFirst().answer(true);
        EXPECT_EQ(selectedName(), c.selectedAfter);
        EXPECT_EQ(rows().size(), c.names.size() - 1);
    }
}

TEST_F(WorkspaceListTest, DeletingAnotherRowLeavesTheSelection)
{
    controller->selectWorkspace(workspace("w-4"));
    // This deletes at once, without a question. "Spaced" moves from row 1 to row 0, and the
    // selection has to follow the workspace, not the row number.
    controller->deleteWorkspace(u"w-1"_s);
    EXPECT_EQ(selectedName(), u"Spaced"_s);
    EXPECT_EQ(rows(), QStringList {u"Spaced"_s});
}

TEST_F(WorkspaceListTest, ArchivingAndMakingActiveMoveWorkspacesBetweenTheModes)
{
    controller->selectWorkspace(workspace("w-1"));
    controller->archiveSelectedWorkspace();
    EXPECT_EQ(rows(), QStringList {u"Spaced"_s});
    // Archiving leaves nothing selected, whereas deleting moves the selection to a neighbouring
    // row.
    EXPECT_EQ(controller->selectedWorkspace(), nullptr);
    EXPECT_TRUE(savedWorkspace(u"w-1"_s).value(QLatin1String("isArchived")).toBool());

    controller->showArchivedListMode();
    // The order is that of the store, not of archiving: w-1 stands before w-2 there, so "Writing"
    // comes first although it was archived last.
    EXPECT_EQ(rows(), (QStringList {u"Writing"_s, u"Archive"_s, u"Old"_s}));
    controller->selectWorkspace(workspace("w-5"));
    controller->makeActiveSelectedWorkspace();
    // Given an identifier, the change applies to w-1 whatever is selected at the time.
    controller->setArchived(u"w-1"_s, false);
    EXPECT_EQ(rows(), QStringList {u"Archive"_s});
    EXPECT_FALSE(savedWorkspace(u"w-5"_s).value(QLatin1String("isArchived")).toBool());
    EXPECT_FALSE(savedWorkspace(u"w-1"_s).value(QLatin1String("isArchived")).toBool());
    controller->showWorkspacesListMode();
    EXPECT_EQ(rows(), (QStringList {u"Writing"_s, u"Spaced"_s, u"Old"_s}));
}

TEST_F(WorkspaceListTest, CopyingTheStartAddressPutsItOnTheClipboardAsTextAndUrl)
{
    // Emptied first, so that text left from an earlier copy cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(controller->copyStartAddress(u"w-4"_s));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), u"quillary://start/w-4"_s);
    ASSERT_EQ(copied->urls().size(), 1);
    EXPECT_EQ(copied->urls().first(), QUrl(u"quillary://start/w-4"_s));

    QStringList asked;
    // A second controller on the same store, with a copying service that only notes the
    // identifiers it gets. It shows that an unknown identifier is turned down before the service
    // is asked.
    WorkspaceListController watched(*store, WorkspaceListServices {[&](const QString &id) {
        asked.append(id);
        return true;
    }});
    EXPECT_FALSE(watched.copyStartAddress(u"gone"_s));
    EXPECT_TRUE(watched.copyStartAddress(u"w-1"_s));
    EXPECT_EQ(asked, QStringList {u"w-1"_s});
}

TEST_F(WorkspaceListTest, ChoosingAnIconNamesTheWorkspaceTheChooserChanges)
{
    controller->selectWorkspace(workspace("w-1"));
    // Another workspace is selected on purpose. The controller remembers the one whose icon is
    // being chosen apart from the selection, so the chooser changes w-4 and not w-1.
    controller->chooseIcon(u"w-4"_s);
    ASSERT_EQ(presenter.iconChoosers.size(), 1);
    EXPECT_EQ(presenter.iconChoosers.first(), workspace("w-4"));
    EXPECT_EQ(controller->lastEditingWorkspace(), workspace("w-4"));
    // What the chooser writes is saved.
    controller->lastEditingWorkspace()->setIconName(u"rocket"_s);
    EXPECT_EQ(savedWorkspace(u"w-4"_s).value(QLatin1String("iconName")).toString(), u"rocket"_s);
    // An unknown identifier opens no chooser, so the count stays at one.
    controller->chooseIcon(u"gone"_s);
    EXPECT_EQ(presenter.iconChoosers.size(), 1);
}

TEST_F(WorkspaceListTest, RenamingByIdentifierSelectsAndOpensThatWorkspace)
{
    controller->beginRenaming(u"w-4"_s);
    controller->beginRenaming(u"w-2"_s); // not listed here
    // Only the listed workspace is opened. The refused call for w-2 also leaves the selection on
    // "Spaced".
    ASSERT_EQ(presenter.renamed.size(), 1);
    EXPECT_EQ(presenter.renamed.first(), workspace("w-4"));
    EXPECT_EQ(selectedName(), u"Spaced"_s);
}

TEST(WorkspaceListMenuItems, ItemsFollowTheKindOfWorkspace)
{
    struct Case
    {
        const char *name;
        bool archived;
        bool isTemplate;
        WorkspaceMenuItems shown;
    };
    // No kind is offered both archive and makeActive: an active workspace gets the first, an
    // archived one the second, a template neither.
    const Case cases[] {
        {"active", false, false, {true, true, false, true, true}},
        {"archived", true, false, {false, false, true, true, true}},
        {"template", false, true, {true, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspacePointer workspace = Workspace::create(u"W"_s);
        workspace->setIsArchived(c.archived);
        workspace->setIsTemplate(c.isTemplate);
        const WorkspaceMenuItems shown = WorkspaceMenuItems::forWorkspace(*workspace);
        EXPECT_EQ(shown.duplicate, c.shown.duplicate);
        EXPECT_EQ(shown.archive, c.shown.archive);
        EXPECT_EQ(shown.makeActive, c.shown.makeActive);
        EXPECT_EQ(shown.copyURL, c.shown.copyURL);
        EXPECT_EQ(shown.saveAsTemplate, c.shown.saveAsTemplate);
    }
}

TEST_F(WorkspaceListTest, TheAddMenuOffersTheTemplatesInTheWorkspacesModeOnly)
{
    using Kind = AddWorkspaceMenuEntry::Kind;
    // Asks the controller again at every call, so the result follows the mode and the templates
    // present at that moment.
    auto kinds = [&] {
        QList<Kind> result;
        for (const AddWorkspaceMenuEntry &entry : controller->addMenuEntries())
            result.append(entry.kind);
        return result;
    };
    EXPECT_EQ(kinds(), (QList<Kind> {Kind::newWorkspace, Kind::templatesHeader, Kind::fromTemplate}));
    const AddWorkspaceMenuEntry entry = controller->addMenuEntries().last();
    EXPECT_EQ(entry.title, u"Template"_s);
    EXPECT_EQ(entry.templateId, u"w-3"_s);
    EXPECT_EQ(entry.iconName, std::optional<QString>(u"business.png"_s));
    controller->showTemplatesListMode();
    EXPECT_EQ(kinds(), QList<Kind> {Kind::newTemplate});
    controller->showArchivedListMode();
    EXPECT_TRUE(kinds().isEmpty());

    // With the last template gone its header goes too, and a single entry is left.
    store->remove(*workspace("w-3"));
    controller->showWorkspacesListMode();
    EXPECT_EQ(kinds(), QList<Kind> {Kind::newWorkspace});
}

TEST(WorkspaceListModeShortcuts, CtrlWithOneTwoOrThreeChoosesAMode)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<WorkspaceListMode> mode;
    };
    // Ctrl is required, while Alt or the keypad modifier beside it is ignored: Ctrl+Alt+3 still
    // chooses the templates, but Alt+2 alone chooses nothing. Keys past 3 have no mode even with
    // Ctrl.
    const Case cases[] {
        {Qt::Key_1, Qt::ControlModifier, WorkspaceListMode::workspaces},
        {Qt::Key_2, Qt::ControlModifier, WorkspaceListMode::archived},
        {Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, WorkspaceListMode::templates},
        {Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, WorkspaceListMode::archived},
        {Qt::Key_2, Qt::NoModifier, std::nullopt},
        {Qt::Key_2, Qt::AltModifier, std::nullopt},
        {Qt::Key_4, Qt::ControlModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkspaceListModes::modeForShortcut(c.key, c.modifiers), c.mode) << c.key << " " << c.modifiers;
}

} // namespace
