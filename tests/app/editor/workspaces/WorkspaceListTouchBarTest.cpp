/*
 * Checks which buttons the touch bar offers for each list mode and selection, when it announces a
 * change, and what pressing a button does. The bar is driven through the fixture's controller
 * alone, with no list view: tests change the mode or selection there, then read items() or call
 * press(). Effects are checked in the saved file, in the controller's selection and in the
 * questions kept by the recording presenter.
 */
#include "WorkspaceListFixture.h"

#include "app/editor/workspaces/WorkspaceListTouchBar.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using Bar = WorkspaceListTouchBar;

class WorkspaceListTouchBarTest : public WorkspaceListFixture
{
protected:
    void SetUp() override
    {
        WorkspaceListFixture::SetUp();
        bar = std::make_unique<WorkspaceListTouchBar>(*controller);
    }
    void TearDown() override
    {
        // The bar was built on the controller, so it is released before the base TearDown destroys
        // that.
        bar.reset();
        WorkspaceListFixture::TearDown();
    }

    QStringList identifiers() const
    {
        QStringList result;
        for (const Bar::Item &item : bar->items())
            result.append(item.identifier);
        return result;
    }
    // Relies on delete being the last item, as it is in every case of the table below; last()
    // needs a list that is not empty.
    bool deleteEnabled() const { return bar->items().last().isEnabled; }

    std::unique_ptr<WorkspaceListTouchBar> bar;
};

TEST_F(WorkspaceListTouchBarTest, ItemsFollowTheModeAndTheSelection)
{
    struct Case
    {
        const char *name;
        WorkspaceListMode mode;
        const char *selected; // none: nothing selected
        QStringList identifiers;
    };
    // Archive and make active appear only with a selection, while delete is listed either way and
    // is merely disabled without one.
    const Case cases[] {
        {"workspaces", WorkspaceListMode::workspaces, nullptr,
            {Bar::addWorkspaceIdentifier, Bar::deleteWorkspaceIdentifier}},
        {"workspaces, selected", WorkspaceListMode::workspaces, "w-1",
            {Bar::addWorkspaceIdentifier, Bar::archiveIdentifier, Bar::deleteWorkspaceIdentifier}},
        {"archived", WorkspaceListMode::archived, nullptr, {Bar::deleteWorkspaceIdentifier}},
        {"archived, selected", WorkspaceListMode::archived, "w-2",
            {Bar::makeActiveIdentifier, Bar::deleteWorkspaceIdentifier}},
        {"templates, selected", WorkspaceListMode::templates, "w-3",
            {Bar::addTemplateIdentifier, Bar::deleteWorkspaceIdentifier}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->setMode(c.mode);
        // Cleared after the mode change, so that no selection from the previous case or from the
        // switch itself reaches the cases that expect none.
        controller->selectionModel()->clear();
        if (c.selected) {
            ASSERT_TRUE(controller->selectWorkspace(workspace(c.selected)));
        }
        EXPECT_EQ(identifiers(), c.identifiers);
        EXPECT_EQ(deleteEnabled(), c.selected != nullptr);
    }
    // The bar is still in the state of the last case, templates with w-3 selected, so the first
    // item is the add button.
    EXPECT_EQ(bar->items().first().title, u"Add Template"_s);
}

TEST_F(WorkspaceListTouchBarTest, TheBarIsMadeAgainWhenTheModeOrTheSelectionChanges)
{
    // Attached after SetUp has built the bar, so only later changes are counted.
    QSignalSpy changes(bar.get(), &WorkspaceListTouchBar::itemsChanged);
    controller->selectWorkspace(workspace("w-1"));
    EXPECT_EQ(changes.count(), 1);
    controller->showArchivedListMode();
    // A lower bound, because switching the mode may change the selection too and announce more
    // than once.
    EXPECT_GE(changes.count(), 2);
}

TEST_F(WorkspaceListTouchBarTest, ButtonsActOnTheSelectedWorkspace)
{
    controller->selectWorkspace(workspace("w-4"));
    EXPECT_TRUE(bar->press(Bar::archiveIdentifier));
    // savedWorkspace() waits for the throttled save, so this reads the state after the press.
    EXPECT_TRUE(savedWorkspace(u"w-4"_s).value(QLatin1String("isArchived")).toBool());

    controller->showArchivedListMode();
    // Nothing selected: the delete button is there but does nothing; make active is not there.
    EXPECT_FALSE(bar->press(Bar::deleteWorkspaceIdentifier));
    EXPECT_FALSE(bar->press(Bar::makeActiveIdentifier));
    EXPECT_FALSE(bar->press(Bar::addWorkspaceIdentifier));
    controller->selectWorkspace(workspace("w-4"));
    EXPECT_TRUE(bar->press(Bar::makeActiveIdentifier));
    EXPECT_FALSE(savedWorkspace(u"w-4"_s).value(QLatin1String("isArchived")).toBool());

    controller->selectWorkspace(workspace("w-2"));
    // A true result means only that the press was acted on: the workspace stays until the
    // presenter's question is answered.
    EXPECT_TRUE(bar->press(Bar::deleteWorkspaceIdentifier));
    // Stops the test before first() is called on an empty list.
    ASSERT_EQ(presenter.questions.size(), 1);
    EXPECT_EQ(presenter.questions.first().workspace, workspace("w-2"));
    // Stands in for the user's confirmation; w-2 is gone from the file only after it.
    presenter.questions.first().answer(true);
    EXPECT_TRUE(savedWorkspace(u"w-2"_s).isEmpty());

    controller->showTemplatesListMode();
    EXPECT_TRUE(bar->press(Bar::addTemplateIdentifier));
    // Adding also selects the new workspace, so the selection tells which kind was made.
    EXPECT_TRUE(controller->selectedWorkspace()->isTemplate());
    controller->showWorkspacesListMode();
    EXPECT_TRUE(bar->press(Bar::addWorkspaceIdentifier));
    EXPECT_FALSE(controller->selectedWorkspace()->isTemplate());
    // The template and the ordinary workspace get the same name, and the file holds both kinds,
    // hence two.
    EXPECT_EQ(savedNames().count(u"New Workspace"_s), 2);
}

} // namespace
