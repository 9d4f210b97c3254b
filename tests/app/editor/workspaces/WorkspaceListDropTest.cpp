/*
 * Sends synthetic drag events to the viewport of a shown workspace list and checks what each drop
 * changes. Expected results are read twice over: from the controller's visible rows and from the
 * workspaces.json that the fixture's store saves. The store, controller and view are built in that
 * order and released in reverse, because each is made from the one before.
 */
#include "WorkspaceListFixture.h"
#include "app/editor/workspaces/WorkspaceListTableView.h"
#include "app/editor/workspaces/WorkspaceListView.h"
#include "app/models/RowDrag.h"
#include "app/resources/kinds/ActionTypes.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drops delivered to the workspace list's view: its own rows between rows, resource rows and
// data from outside on a row.
class WorkspaceListDropTest : public WorkspaceListFixture
{
protected:
    void SetUp() override
    {
        // Registered before the base SetUp, which loads the store and its resources from JSON.
        registerActionTypes();
        WorkspaceListFixture::SetUp();
        view = std::make_unique<WorkspaceListView>(*controller);
        view->resize(260, 420);
        view->show();
        // The tests aim at row rectangles, so the view has to be on screen first; a failure here
        // skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The view was built on the controller, so it goes before the base TearDown destroys that.
        view.reset();
        WorkspaceListFixture::TearDown();
    }

    WorkspaceListTableView *table() const { return view->tableView(); }
    // visualRect answers in viewport coordinates, which is why drop() can send these points to the
    // viewport unconverted.
    QRect rowRect(int row) const { return table()->visualRect(controller->model()->index(row, 0)); }
    QPoint onRow(int row) const { return rowRect(row).center(); }
    // Two pixels below the row's top edge, to aim between rows, where the centre aims at the row
    // itself.
    QPoint aboveRow(int row) const { return {rowRect(row).center().x(), rowRect(row).top() + 2}; }

    // Returns whether the drop event itself was accepted; the enter and move answers are not
    // looked at. sendEvent is synchronous, so the list has handled the drop on return.
    bool drop(const QMimeData &data, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // As a drag arrives: entering makes the list the drag's target, then it moves and drops.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table()->viewport(), &move);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table()->viewport(), &event);
        return event.isAccepted();
    }
    // Waits, through savedWorkspace(), for the file to catch up with the store. An unknown id
    // gives an empty list, just as a workspace without resources does.
    QStringList elementNames(const QString &id) const
    {
        QStringList names;
        for (const QJsonValue &element : savedWorkspace(id).value(u"elements"_s).toArray())
            names.append(element.toObject().value(u"name"_s).toString());
        return names;
    }

    std::unique_ptr<WorkspaceListView> view;
};

} // namespace

TEST_F(WorkspaceListDropTest, WorkspaceRowsMoveOrCopyBetweenRows)
{
    ASSERT_EQ(rows(), QStringList({u"Writing"_s, u"Spaced"_s}));
    std::unique_ptr<QMimeData> data(controller->model()->mimeData({controller->model()->index(1, 0)}));
    ASSERT_TRUE(data);
    ASSERT_TRUE(drop(*data, aboveRow(0)));
    EXPECT_EQ(rows(), QStringList({u"Spaced"_s, u"Writing"_s}));
    // The same data is dropped again although Spaced is now row 0 and Writing row 1: a second
    // Spaced shows that the data stands for the workspace, not for its old row number.
    ASSERT_TRUE(drop(*data, aboveRow(0), Qt::ControlModifier));
    EXPECT_EQ(rows(), QStringList({u"Spaced"_s, u"Spaced"_s, u"Writing"_s}));
    // The file also holds the archived and template workspaces that the list hides; they keep
    // their order behind the moved rows.
    EXPECT_EQ(savedNames(), QStringList({u"Spaced"_s, u"Spaced"_s, u"Writing"_s, u"Archive"_s, u"Template"_s, u"Old"_s}));
}

TEST_F(WorkspaceListDropTest, ResourceRowsDroppedOnAWorkspaceMoveIntoItOrAreCopiedWithCtrl)
{
    QMimeData one;
    RowDrag::setElementRows(one, {u"w-1"_s, {u"a-1"_s}});
    // Row 1 is Spaced (w-4), which starts without resources. One leaves w-1 for it, while Two,
    // dropped with Ctrl, ends up in both.
    ASSERT_TRUE(drop(one, onRow(1)));
    QMimeData two;
    RowDrag::setElementRows(two, {u"w-1"_s, {u"a-2"_s}});
    ASSERT_TRUE(drop(two, onRow(1), Qt::ControlModifier));
    EXPECT_EQ(elementNames(u"w-4"_s), QStringList({u"One"_s, u"Two"_s}));
    EXPECT_EQ(elementNames(u"w-1"_s), QStringList({u"Two"_s}));
}

TEST_F(WorkspaceListDropTest, DataFromOutsideOnAWorkspaceRowBecomesItsLastResources)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"Alpha"_s);
    QDir(root.path()).mkpath(u"Beta"_s);
    QMimeData folders;
    folders.setUrls({QUrl::fromLocalFile(root.path() + u"/Alpha"_s), QUrl::fromLocalFile(root.path() + u"/Beta"_s)});
    // Row 0 is Writing, which already holds One and Two; the folders follow in the order of their
    // URLs, named after the folders.
    ASSERT_TRUE(drop(folders, onRow(0)));
    EXPECT_EQ(elementNames(u"w-1"_s), QStringList({u"One"_s, u"Two"_s, u"Alpha"_s, u"Beta"_s}));

    QMimeData words;
    words.setText(u"plain words"_s);
    EXPECT_FALSE(drop(words, onRow(1)));
    // Below the last row there is no workspace to take it.
    QMimeData link;
    link.setUrls({QUrl(u"https://example.org/"_s)});
    EXPECT_FALSE(drop(link, {10, table()->viewport()->height() - 4}));
    // w-4 is both the row the words were dropped on and the last row above the link, so neither
    // refused drop may leave anything there.
    EXPECT_TRUE(elementNames(u"w-4"_s).isEmpty());
}
