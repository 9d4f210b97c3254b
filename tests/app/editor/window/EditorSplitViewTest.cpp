/*
 * Checks that the editor's selection, its two lists and the panes beside them stay in step when
 * the user selects, removes or moves by keyboard. A selected row sets the selection, which fills
 * the next list and picks the tabs, while select() goes the other way and reveals a given element
 * in the lists. Some tests use a bare selection object to see its own rules without a list
 * reacting. The last ones follow the keyboard focus between the lists and the short time in which
 * keys are dropped.
 */
#include "tests/app/editor/window/EditorWindowTestSupport.h"

#include "app/model/Separator.h"
#include "app/models/ResourceListModel.h"
#include "app/models/WorkspaceListModel.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

class EditorSplitViewTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        // The interval is static and so shared by all split views. One test sets it to an hour,
        // and without this reset the value would carry over into later tests in the same process.
        EditorSplitView::setKeyBlockInterval(std::chrono::milliseconds(500));
        EditorFixture::TearDown();
    }

    // The role names the model's own way to hand out the object behind a row. The result is null
    // when no row is selected, so it can be compared directly with the get() of an empty pointer.
    static QObject *selectedObject(const QAbstractItemView &list, int role)
    {
        const QModelIndexList rows = list.selectionModel()->selectedRows();
        return rows.isEmpty() ? nullptr : rows.first().data(role).value<QObject *>();
    }
    QString elementText() const
    {
        // The cast is unchecked and relies on the element column being a
        // SimpleElementEditorColumn, as it is with the fixture's default columns.
        return static_cast<SimpleElementEditorColumn *>(split().elementEditorColumn())->text();
    }
    using WorkspaceTab = EditorSplitView::WorkspaceTab;
    using ElementTab = EditorSplitView::ElementTab;
};

// A selection in one list drives the next column and the panes that show.
TEST_F(EditorSplitViewTest, TheSelectionDrivesTheNextColumnAndThePanes)
{
    owner->show();
    EXPECT_EQ(split().workspaceTab(), WorkspaceTab::empty);
    EXPECT_FALSE(split().isResourceListShown());
    EXPECT_EQ(resourceList().model()->rowCount(), 0);

    selectRow(workspaceList(), rowNamed(workspaceList(), u"Writing"_s));
    EXPECT_EQ(selection().workspace(), store->workspace(u"w-1"_s));
    EXPECT_EQ(split().workspaceTab(), WorkspaceTab::workspace);
    EXPECT_EQ(split().elementTab(), ElementTab::nothing);
    EXPECT_TRUE(split().isResourceListShown());
    EXPECT_EQ(resourceList().model()->rowCount(), 5);

    selectRow(resourceList(), rowNamed(resourceList(), u"Two"_s));
    EXPECT_EQ(selection().element(), store->element(u"a-2"_s));
    EXPECT_EQ(split().elementTab(), ElementTab::action);
    EXPECT_EQ(elementText(), u"Two"_s);

    // Losing the row clears only the element. The workspace stays selected, so the pane changes to
    // "nothing" and not to the empty workspace tab.
    resourceList().selectionModel()->clearSelection();
    EXPECT_EQ(selection().element(), nullptr);
    EXPECT_EQ(split().elementTab(), ElementTab::nothing);
    EXPECT_EQ(elementText(), QString()) << "the editor lets go of the element";

    // An element is selected again first, so that changing the workspace has something to drop.
    selectRow(resourceList(), rowNamed(resourceList(), u"One"_s));
    selectRow(workspaceList(), rowNamed(workspaceList(), u"Spaced"_s));
    EXPECT_EQ(selection().element(), nullptr) << "another workspace drops the element";
    EXPECT_EQ(split().elementTab(), ElementTab::nothing);
    // Spaced has no elements, so zero rows is right here even though a workspace is selected.
    EXPECT_EQ(resourceList().model()->rowCount(), 0);

    workspaceList().selectionModel()->clearSelection();
    EXPECT_EQ(selection().workspace(), nullptr);
    EXPECT_EQ(split().workspaceTab(), WorkspaceTab::empty);
    EXPECT_FALSE(split().isResourceListShown());
    EXPECT_TRUE(split().workspaceListColumn()->isVisible());
}

// Dragging a divider to the edge never collapses a pane: each keeps at least its least width.
TEST_F(EditorSplitViewTest, DividersNeverCollapseAPane)
{
    owner->show();
    selectRow(workspaceList(), rowNamed(workspaceList(), u"Writing"_s));
    window().resize(1000, 500);
    for (const char *name : {"editorSplitter", "workspaceSplitView"}) {
        SCOPED_TRACE(name);
        auto *splitter = split().findChild<QSplitter *>(QString::fromLatin1(name));
        ASSERT_TRUE(splitter);
        // Each pair asks for one side to be squeezed to nothing, first the left and then the
        // right. A pane that could collapse would take the 0, while one that cannot keeps a
        // positive width.
        for (const QList<int> &sizes : {QList<int> {0, 1000}, QList<int> {1000, 0}}) {
            splitter->setSizes(sizes);
            // Pending layout events are handled before the sizes are read.
            QCoreApplication::processEvents();
            for (int pane = 0; pane < splitter->count(); ++pane)
                EXPECT_GT(splitter->sizes().at(pane), 0) << "pane " << pane;
        }
    }
}

TEST_F(EditorSplitViewTest, RemovedSelectionsAreLetGo)
{
    // The selection on its own, with no list to choose a neighbour.
    EditorSelection chosen(*store);
    QSignalSpy workspaces(&chosen, &EditorSelection::workspaceChanged);
    QSignalSpy elements(&chosen, &EditorSelection::elementChanged);
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    chosen.setWorkspace(writing);
    // The workspace has to be set before this, because the selection refuses an element that is
    // not in its current workspace.
    ASSERT_TRUE(chosen.setElement(store->element(u"a-2"_s)));

    writing->removeAction(u"a-1"_s);
    EXPECT_EQ(chosen.element(), store->element(u"a-2"_s)) << "another element went";
    writing->removeAction(u"a-2"_s);
    EXPECT_EQ(chosen.element(), nullptr);
    // One change came from selecting a-2 and one from its removal. Removing a-1, which was not
    // selected, added none.
    EXPECT_EQ(elements.size(), 2);
    EXPECT_EQ(chosen.workspace(), writing);

    store->remove(*store->workspace(u"ab cd"_s));
    EXPECT_EQ(chosen.workspace(), writing) << "another workspace went";
    store->remove(*writing);
    EXPECT_EQ(chosen.workspace(), nullptr);
    // Selecting w-1 and removing it make two changes, and the removal of "ab cd" in between counts
    // for nothing.
    EXPECT_EQ(workspaces.size(), 2);
}

// In the window the lists choose what is selected after a removal; the columns show that.
TEST_F(EditorSplitViewTest, AfterARemovalTheColumnsShowWhatTheListsSelect)
{
    owner->show();
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    ASSERT_TRUE(split().select(store->element(u"a-2"_s)));
    writing->removeAction(u"a-2"_s);
    const WorkspaceElementPointer element = selection().element();
    EXPECT_NE(element, store->element(u"a-2"_s));
    // Which row the list moves to is left open. What matters is that the row, the selection and
    // the pane agree, and a null element goes with no selected row and the "nothing" tab.
    EXPECT_EQ(selectedObject(resourceList(), ResourceListModel::ElementRole), element.get());
    EXPECT_EQ(split().elementTab(), element ? ElementTab::action : ElementTab::nothing);

    store->remove(*writing);
    const WorkspacePointer workspace = selection().workspace();
    EXPECT_NE(workspace, writing);
    EXPECT_EQ(selectedObject(workspaceList(), WorkspaceListModel::WorkspaceRole), workspace.get());
    EXPECT_EQ(split().workspaceTab(), workspace ? WorkspaceTab::workspace : WorkspaceTab::empty);
}

TEST_F(EditorSplitViewTest, SelectionRefusesAnElementOfAnotherWorkspace)
{
    EditorSelection &chosen = selection();
    QSignalSpy workspaces(&chosen, &EditorSelection::workspaceChanged);
    QSignalSpy elements(&chosen, &EditorSelection::elementChanged);
    EXPECT_FALSE(chosen.setElement(store->element(u"a-1"_s))) << "no workspace selected";
    // The selection accepts the archived w-2 although the window's list does not show it, and a-3
    // is an element of that workspace.
    chosen.setWorkspace(store->workspace(u"w-2"_s));
    EXPECT_FALSE(chosen.setElement(store->element(u"a-1"_s)));
    EXPECT_TRUE(chosen.setElement(store->element(u"a-3"_s)));
    chosen.setWorkspace(store->workspace(u"w-2"_s));
    EXPECT_EQ(workspaces.size(), 1) << "selecting the same workspace again is no change";
    // The two refused calls emitted nothing, and selecting w-2 again neither signalled nor dropped
    // a-3, so a single change is left.
    EXPECT_EQ(elements.size(), 1);
    EXPECT_EQ(chosen.element(), store->element(u"a-3"_s));
}

TEST_F(EditorSplitViewTest, SelectRevealsAnElementOfAStoredWorkspaceOnly)
{
    owner->show();
    // One call selects in both lists: first the workspace that holds the element, then the
    // element's row.
    EXPECT_TRUE(split().select(store->element(u"a-1"_s)));
    EXPECT_EQ(selectedName(workspaceList()), u"Writing"_s);
    EXPECT_EQ(selectedName(resourceList()), u"One"_s);
    EXPECT_EQ(split().elementTab(), ElementTab::action);

    // This separator was never put into a workspace, so there is no row to reveal. select()
    // returns false and the earlier selection stays, and null is refused as well.
    const auto loose = std::make_shared<Separator>(u"Loose"_s);
    EXPECT_FALSE(split().select(loose));
    EXPECT_EQ(selection().element(), store->element(u"a-1"_s)) << "nothing changed";
    EXPECT_FALSE(split().select(nullptr));
}

TEST_F(EditorSplitViewTest, RightArrowFocusesTheResourceListOfAWorkspaceWithElements)
{
    owner->show();
    struct Case
    {
        QString workspace;
        bool movesFocus;
    };
    // The order matters. Spaced has nothing to move to and keeps the focus in the workspace list,
    // while Writing comes last and leaves it in the resource list, where the Left key below needs
    // it.
    for (const Case &c : {Case {u"Spaced"_s, false}, Case {u"Writing"_s, true}}) {
        SCOPED_TRACE(c.workspace.toStdString());
        workspaceList().setFocus();
        selectRow(workspaceList(), rowNamed(workspaceList(), c.workspace));
        QTest::keyClick(&workspaceList(), Qt::Key_Right);
        // focusWidget() is the window's own record of its focused child and does not need the
        // window to be active, so the test does not wait for activation.
        EXPECT_EQ(window().focusWidget() == &resourceList(), c.movesFocus);
        // Moving right also selects the first resource, and when the focus stays nothing gets
        // selected.
        EXPECT_EQ(selectedName(resourceList()), c.movesFocus ? u"One"_s : QString());
    }
    QTest::keyClick(&resourceList(), Qt::Key_Left);
    EXPECT_EQ(window().focusWidget(), &workspaceList());
}

TEST_F(EditorSplitViewTest, KeysReachingTheWorkspaceListAreDroppedForAMomentAfterFocusMovesBack)
{
    owner->show();
    selectRow(workspaceList(), 0);
    resourceList().setFocus();
    // An hour cannot run out during the test, so the Down key below surely falls within the block.
    EditorSplitView::setKeyBlockInterval(std::chrono::hours(1));
    split().moveFocusToWorkspaceList(true);
    EXPECT_EQ(window().focusWidget(), &workspaceList());
    ASSERT_TRUE(split().isBlockingWorkspaceKeys());
    QTest::keyClick(&workspaceList(), Qt::Key_Down);
    EXPECT_EQ(workspaceList().currentIndex().row(), 0) << "dropped while blocked";

    // The new interval applies to the next move of the focus, which is why the move is repeated.
    // Polling then waits until the block has lifted.
    EditorSplitView::setKeyBlockInterval(std::chrono::milliseconds(1));
    split().moveFocusToWorkspaceList(true);
    ASSERT_TRUE(waitUntil([&] { return !split().isBlockingWorkspaceKeys(); }));
    QTest::keyClick(&workspaceList(), Qt::Key_Down);
    EXPECT_EQ(workspaceList().currentIndex().row(), 1);

    // With false the focus moves without starting a block.
    split().moveFocusToWorkspaceList(false);
    EXPECT_FALSE(split().isBlockingWorkspaceKeys());
}

} // namespace
