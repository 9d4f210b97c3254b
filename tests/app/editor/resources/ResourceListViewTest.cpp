/*
 * Drives the real list widget with keys, mouse, menus, drags and an accessibility press, and
 * checks the effect in the controller, the saved file or the painted rows. Input goes to the table
 * or its viewport, the controller changes the workspace, and the view follows. Preview loading is
 * replaced by a list of requests that stay open until a test calls their completion, which makes
 * the moment and the order of arrival a test's choice. Editors, popovers and repaints may need a
 * turn of the event loop, hence the processEvents calls before some checks.
 */
#include "app/editor/resources/ResourceListView.h"

#include "app/editor/resources/ResourceListRowDelegate.h"
#include "app/models/ResourceListModel.h"
#include "app/models/RowDrag.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/search/page/QuickLook.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/PopoverController.h"
#include "tests/app/editor/resources/ResourceListTestSupport.h"
#include "tests/support/PaintRecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A test kind that shows a preview: a preview URL, and the image the preview controller keeps
// on it.
class PreviewKind : public TestActionType, public ActionTypeWithPreview
{
public:
    // A test sets this to nullopt for a kind without a preview. The URL only has to be there: the
    // image comes from a completion or from the cached member.
    std::optional<QUrl> url = QUrl(u"file:///preview"_s);
    std::optional<QImage> cached;

    std::optional<QUrl> previewURL() const override { return url; }
    QUrl previewItemURL() const override { return url.value_or(QUrl()); }
    void loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const override { completion(image()); }
    std::optional<QImage> cachedImage() const override { return cached; }
    void setCachedImage(std::optional<QImage> image) override { cached = std::move(image); }
    // Copies the whole object, with its URL and kept image. Without this override a copy would
    // fall back to what the base class makes and could lose the preview part.
    std::shared_ptr<ActionType> copy() const override { return std::make_shared<PreviewKind>(*this); }
};

// One flat colour at the row's icon size, so a single pixel at (0, 0) tells which image a row
// shows.
QImage filled(QColor color)
{
    QImage image(ResourceListRowDelegate::iconSize, ResourceListRowDelegate::iconSize, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

struct PreviewRequest
{
    // Used only to compare identities; it does not keep the kind alive.
    const ActionType *kind;
    ResourceListRowDelegate::PreviewCompletion completion;
};

class ResourceListViewTest : public ResourceListTest
{
protected:
    void SetUp() override
    {
        ResourceListTest::SetUp();
        // The loader records the request and returns, so a row stays without its preview until the
        // test answers.
        view = std::make_unique<ResourceListView>(*controller,
            [this](const ActionTypePointer &kind, QObject *, const QSizeF &, ResourceListRowDelegate::PreviewCompletion done) {
                requests.append({kind.get(), std::move(done)});
            });
        view->resize(320, 400);
        view->show();
        view->activateWindow();
        // Keyboard focus needs an active window: without it QApplication::focusWidget is null and
        // the checks for an open editor would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        table()->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The view was made from the controller, so it has to go before the base class destroys
        // that.
        view.reset();
        ResourceListTest::TearDown();
    }

    ResourceListTableView *table() const { return view->tableView(); }
    QWidget *viewport() const { return table()->viewport(); }
    // In viewport coordinates, so mouse events made from it have to be sent to the viewport and
    // not to the table.
    QPoint rowCenter(int row) const { return table()->visualRect(table()->model()->index(row, 0)).center(); }
    // The key goes straight to the table, whichever widget has the focus. To type into an open
    // editor a test sends the key to the focus widget instead.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(table(), Qt::Key(key), modifiers); }
    QString selectedName() const
    {
        // Empty without a selection, but also for a selected separator without a title.
        const std::optional<int> row = controller->selectedRow();
        return row ? controller->model().index(*row, 0).data().toString() : QString();
    }
    // A name editor of the list has the keyboard.
    bool isEditing() const
    {
        // A line edit elsewhere does not count; it has to sit inside the table's viewport, where
        // the in-place editors are.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && viewport()->isAncestorOf(editor);
    }
    DeletePopoverPane *deleteContent() const
    {
        // Null when there is no popover and also when its pane is of another type, so tests check
        // it before they use it.
        return view->deletePopover() ? qobject_cast<DeletePopoverPane *>(view->deletePopover()->pane())
                                     : nullptr;
    }
    // The default argument is evaluated at each call, so resources made without a kind do not
    // share a kept image. The resource goes to the end of the list: in "Desk" the first one
    // becomes row 4.
    ActionPointer addPreviewResource(const QString &id, std::shared_ptr<PreviewKind> kind = std::make_shared<PreviewKind>())
    {
        kind->target = u"t"_s;
        auto added = std::make_shared<Action>(id, id, Action::Launch::manually, false, true, kind, 0, std::nullopt);
        controller->appendElement(added, false);
        return added;
    }

    std::unique_ptr<ResourceListView> view;
    QList<PreviewRequest> requests;
};

TEST_F(ResourceListViewTest, KeysOfTheTable)
{
    QSignalSpy focus(view.get(), &ResourceListView::focusWorkspaceListRequested);

    // Ctrl+D without a selection does nothing; with one it appends a copy and edits its name.
    press(Qt::Key_D, Qt::ControlModifier);
    // Still the four elements of "Desk", as nothing was selected when the key came.
    EXPECT_EQ(controller->rowCount(), 4);
    controller->selectRow(0);
    press(Qt::Key_Down);
    EXPECT_EQ(selectedName(), u"two"_s);
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), u"one"_s);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(rowNames().last(), u"one (Copy)"_s);
    EXPECT_EQ(selectedName(), u"one (Copy)"_s);
    EXPECT_TRUE(isEditing());
    // Closes the name editor, which has the keyboard after a duplicate. The table then needs the
    // focus back for the keys that follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    table()->setFocus();

    // D alone is the list's own (type-select), never a duplicate.
    press(Qt::Key_D);
    EXPECT_EQ(controller->rowCount(), 5);

    press(Qt::Key_Left);
    // The argument is false for the Left key. Deleting the last row with the keyboard sends the
    // same signal with true.
    ASSERT_EQ(focus.count(), 1);
    EXPECT_FALSE(focus.first().value(0).toBool());

    // F2 edits the selected name in place.
    controller->selectRow(1);
    press(Qt::Key_F2);
    EXPECT_TRUE(isEditing());
}

TEST_F(ResourceListViewTest, SpaceShowsQuickLookWhichFollowsTheSelection)
{
    // Becomes row 4, right below "three", which has nothing to preview. One step up therefore
    // leaves the previewable row.
    const ActionPointer previewed = addPreviewResource(u"pic"_s);
    controller->selectRow(0);
    press(Qt::Key_Space);
    EXPECT_FALSE(view->quickLook()->isVisible()); // the test kind has nothing to preview
    controller->selectRow(4);
    press(Qt::Key_Space);
    ASSERT_TRUE(view->quickLook()->isVisible());
    EXPECT_EQ(view->quickLook()->resource(), previewed);
    // The list keeps the keys: Up moves to a separator... through "three" first.
    press(Qt::Key_Up);
    // The selection is now "three". The panel closes instead of going on showing the picture of a
    // row that is no longer selected.
    EXPECT_FALSE(view->quickLook()->isVisible());
    controller->selectRow(4);
    press(Qt::Key_Space);
    EXPECT_TRUE(view->quickLook()->isVisible());
    press(Qt::Key_Space);
    EXPECT_FALSE(view->quickLook()->isVisible());
}

TEST_F(ResourceListViewTest, DeleteAsksBesideTheRowAndTheListIgnoresKeysMeanwhile)
{
    controller->selectRow(1);
    press(Qt::Key_Delete);
    ASSERT_TRUE(view->deletePopover());
    ASSERT_TRUE(view->deletePopover()->isShown());
    ASSERT_TRUE(deleteContent());
    EXPECT_EQ(deleteContent()->question(), u"Are you sure you want to delete this resource from the workspace?"_s);

    // Keys do nothing while the question is open.
    for (int key : {Qt::Key_Delete, Qt::Key_Down, Qt::Key_Space}) {
        press(key);
        EXPECT_EQ(selectedName(), u"two"_s);
    }
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(controller->rowCount(), 4);

    deleteContent()->remove();
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"Tools"_s, u"three"_s}));
    // The selection moves up from the deleted row 1 to row 0.
    EXPECT_EQ(selectedName(), u"one"_s);
    EXPECT_TRUE(controller->keysEnabled());
    EXPECT_TRUE(waitForFile([this] { return storedNames(u"desk"_s) == rowNames(); }));
}

TEST_F(ResourceListViewTest, TheMenusDeleteRemovesTheClickedRowAfterTheSelectionMoved)
{
    controller->selectRow(0);
    // The caller owns the menu, and the menu is never opened: its actions are found by object name
    // and triggered directly.
    std::unique_ptr<QMenu> menu(table()->makeRowMenu(1));
    ASSERT_TRUE(menu);
    QAction *remove = menu->findChild<QAction *>(u"deleteMenuItem"_s);
    ASSERT_TRUE(remove);
    remove->trigger();
    ASSERT_TRUE(deleteContent());
    // The user goes on clicking in the list while the question is open.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowCenter(3));
    // The question was asked about "two" while the selection is now elsewhere, so an
    // implementation that deletes the selected row would remove the wrong one.
    EXPECT_EQ(selectedName(), u"three"_s);
    deleteContent()->remove();
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"Tools"_s, u"three"_s}));
    // The selection stays with its element, although the row of "three" moves from 3 to 2.
    EXPECT_EQ(selectedName(), u"three"_s);
}

TEST_F(ResourceListViewTest, CancellingKeepsTheElementAndTurnsTheKeysBackOn)
{
    controller->selectRow(2);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(deleteContent());
    EXPECT_EQ(deleteContent()->question(), u"Are you sure you want to delete this separator?"_s);
    deleteContent()->cancel();
    EXPECT_EQ(controller->rowCount(), 4);
    // Works only if cancelling turned the keys on again: from the separator in row 2 the selection
    // goes to row 3.
    press(Qt::Key_Down);
    EXPECT_EQ(selectedName(), u"three"_s);
}

TEST_F(ResourceListViewTest, DeletingTheLastRowWithTheKeyboardHandsTheFocusOn)
{
    // The workspace "Plan" has a single row, so deleting it leaves the list empty with nothing to
    // select.
    controller->setWorkspace(plan);
    QSignalSpy focus(view.get(), &ResourceListView::focusWorkspaceListRequested);
    controller->selectRow(0);
    table()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_TRUE(deleteContent());
    deleteContent()->remove();
    EXPECT_EQ(controller->rowCount(), 0);
    ASSERT_EQ(focus.count(), 1);
    EXPECT_TRUE(focus.first().value(0).toBool());
}

// Each command of the list, run on the row "two" through its key and through its action: the
// key triggers the action, and both do what the command does.
struct ListCommand
{
    // Becomes part of the test's name, so it has to differ from entry to entry and may hold only
    // letters, digits and underscores. The action below may repeat: "delete" has three keys.
    const char *name;
    QString action;
    QKeyCombination key;
    // Whether the command did its work; none where nothing here can see it (the plug-in
    // configuration opens through the application), and then only the key's route is checked.
    std::function<bool(const ResourceListViewTest &, const QSignalSpy &quickLook, const QSignalSpy &focus)> did;
};

class ResourceListCommandTest : public ResourceListViewTest,
                                public ::testing::WithParamInterface<std::tuple<ListCommand, bool>>
{
public:
    // Public because the lambdas in the command table call it from outside the class. It needs
    // both the open popover and the disabled keys, so a popover that leaves the list listening
    // does not count.
    bool asksToDelete() const
    {
        return view->deletePopover() && view->deletePopover()->isShown() && !controller->keysEnabled();
    }
};

TEST_P(ResourceListCommandTest, RunsThroughItsKeyAndItsAction)
{
    const auto &[command, throughKey] = GetParam();
    QAction *action = table()->actions()->action(command.action);
    ASSERT_TRUE(action);
    // Checked in both runs, so a command that lost its key is noticed even when it is run through
    // its action.
    EXPECT_TRUE(action->shortcuts().contains(QKeySequence(command.key)));
    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy quickLook(table(), &ResourceListTableView::quickLookToggleRequested);
    QSignalSpy focus(table(), &ResourceListTableView::focusWorkspaceListRequested);
    controller->selectRow(1);
    // The only difference between the two runs. Everything before and after is shared, so key and
    // action are held to the same result.
    if (throughKey)
        press(command.key.key(), command.key.keyboardModifiers());
    else
        action->trigger();
    // Exactly once: the key has to go through the action, and it must not run the command a second
    // time on its own.
    EXPECT_EQ(triggered.count(), 1);
    // An entry with nullptr makes an empty function, which counts as false here, so only the
    // trigger count is checked for it.
    if (command.did) {
        EXPECT_TRUE(command.did(*this, quickLook, focus));
    }
}

const ListCommand listCommands[] = {
    {"Duplicate", u"duplicate"_s, Qt::CTRL | Qt::Key_D,
        [](const ResourceListViewTest &test, const QSignalSpy &, const QSignalSpy &) {
            // The copy is added at the end of the list and not below its original.
            return test.rowNames().last() == u"two (Copy)"_s;
        }},
    {"QuickLook", u"quickLook"_s, QKeyCombination(Qt::Key_Space),
        [](const ResourceListViewTest &, const QSignalSpy &quickLook, const QSignalSpy &) { return quickLook.count() == 1; }},
    {"Delete", u"delete"_s, QKeyCombination(Qt::Key_Delete),
        [](const ResourceListViewTest &test, const QSignalSpy &, const QSignalSpy &) {
            // The table hands out the base type. The cast holds because the test body passes
            // itself, which is a ResourceListCommandTest.
            return static_cast<const ResourceListCommandTest &>(test).asksToDelete();
        }},
    {"Backspace", u"delete"_s, QKeyCombination(Qt::Key_Backspace),
        [](const ResourceListViewTest &test, const QSignalSpy &, const QSignalSpy &) {
            return static_cast<const ResourceListCommandTest &>(test).asksToDelete();
        }},
    {"ShiftDelete", u"delete"_s, Qt::SHIFT | Qt::Key_Delete,
        [](const ResourceListViewTest &test, const QSignalSpy &, const QSignalSpy &) {
            return static_cast<const ResourceListCommandTest &>(test).asksToDelete();
        }},
    {"FocusWorkspaceList", u"focusWorkspaceList"_s, QKeyCombination(Qt::Key_Left),
        [](const ResourceListViewTest &, const QSignalSpy &, const QSignalSpy &focus) { return focus.count() == 1; }},
    {"EditPluginConfigurationAlt", u"editPluginConfiguration"_s, Qt::CTRL | Qt::ALT | Qt::Key_E, nullptr},
    {"EditPluginConfigurationMeta", u"editPluginConfiguration"_s, Qt::CTRL | Qt::META | Qt::Key_E, nullptr},
};

// Eight commands, each by key and by action, make 16 tests with names such as "DeleteByKey" and
// "DeleteByAction".
INSTANTIATE_TEST_SUITE_P(Commands, ResourceListCommandTest, ::testing::Combine(::testing::ValuesIn(listCommands), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ListCommand, bool>> &param) {
        return std::string(std::get<0>(param.param).name) + (std::get<1>(param.param) ? "ByKey" : "ByAction");
    });

TEST_F(ResourceListViewTest, TheCommandsAreOffWhileADeleteQuestionIsOpen)
{
    controller->selectRow(1);
    QAction *duplicate = table()->actions()->action(u"duplicate"_s);
    ASSERT_TRUE(duplicate);
    table()->actions()->action(u"delete"_s)->trigger();
    ASSERT_TRUE(deleteContent());
    // Goes through the whole collection, so a command added later is covered as well. The object
    // name in the message tells which one failed.
    for (QAction *action : table()->actions()->actions())
        EXPECT_FALSE(action->isEnabled()) << qPrintable(action->objectName());
    // QAction::trigger does nothing on a disabled action, so the list keeps its four rows.
    duplicate->trigger();
    EXPECT_EQ(controller->rowCount(), 4);
    deleteContent()->cancel();
    for (QAction *action : table()->actions()->actions())
        EXPECT_TRUE(action->isEnabled()) << qPrintable(action->objectName());
}

TEST_F(ResourceListViewTest, ARightClickOpensTheRowsMenuWithoutSelectingIt)
{
    controller->selectRow(0);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, rowCenter(3));
    EXPECT_EQ(selectedName(), u"one"_s);

    // Made by hand for the same row, so its items can be looked at without working with the menu
    // that the click opened.
    std::unique_ptr<QMenu> resourceMenu(table()->makeRowMenu(3));
    ASSERT_TRUE(resourceMenu);
    EXPECT_EQ(resourceMenu->objectName(), u"actionMenu"_s);
    QAction *enable = resourceMenu->findChild<QAction *>(u"enableMenuItem"_s);
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->text(), u"Enable"_s);
    QStringList checked;
    for (const char16_t *name : {u"launchManuallyItem", u"launchOnStartItem", u"launchOnFinishItem"}) {
        QAction *item = resourceMenu->findChild<QAction *>(QString::fromUtf16(name));
        ASSERT_TRUE(item);
        if (item->isChecked())
            checked.append(item->objectName());
    }
    EXPECT_EQ(checked, QStringList {u"launchManuallyItem"_s});
    // QAction::isVisible is the action's own flag, so it can be read although this menu was never
    // shown.
    EXPECT_FALSE(resourceMenu->findChild<QAction *>(u"showInFinderMenuItem"_s)->isVisible());
    EXPECT_TRUE(resourceMenu->findChild<QAction *>(u"copyURLMenuItem"_s)->isVisible());

    resourceMenu->findChild<QAction *>(u"launchOnFinishItem"_s)->trigger();
    enable->trigger();
    // Both changes landed on row 3 while "one" in row 0 is still selected: a menu acts on the row
    // it was made for.
    const ActionPointer three = controller->resource(3);
    EXPECT_EQ(three->launch(), Action::Launch::onFinish);
    EXPECT_TRUE(three->isEnabled());

    std::unique_ptr<QMenu> separatorMenu(table()->makeRowMenu(2));
    ASSERT_TRUE(separatorMenu);
    EXPECT_EQ(separatorMenu->objectName(), u"separatorMenu"_s);
    EXPECT_FALSE(separatorMenu->findChild<QAction *>(u"startMenuItem"_s));
    // There is no row 7, so no menu is made and the result is null.
    EXPECT_FALSE(table()->makeRowMenu(7));
}

TEST_F(ResourceListViewTest, RenameFromTheMenuEditsInPlaceAndAnEmptyNameIsRefused)
{
    // Row 0 is a resource and row 2 a separator. The same empty input is refused for the first and
    // accepted for the second.
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        std::unique_ptr<QMenu> menu(table()->makeRowMenu(row));
        menu->findChild<QAction *>(u"renameMenuItem"_s)->trigger();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits after the key, from the event loop.
        QCoreApplication::processEvents();
    }
    // A resource keeps its name; a separator may have no title.
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"two"_s, QString(), u"three"_s}));

    std::unique_ptr<QMenu> menu(table()->makeRowMenu(1));
    menu->findChild<QAction *>(u"renameMenuItem"_s)->trigger();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->setText(u"Second"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Position 1 is "two", now renamed. The file follows the delayed save, so the check is
    // repeated until it matches.
    EXPECT_TRUE(waitForFile([this] { return storedNames(u"desk"_s).value(1) == u"Second"; }));
}

TEST_F(ResourceListViewTest, DraggingARowOutOffersCopyAndLinkOnly)
{
    QList<Qt::DropActions> offered;
    QStringList links;
    // Stands in for the real drag, which would hold the test in a loop of its own. The runner owns
    // the data and drops it on return, so the link is read in here.
    table()->setDragRunner([&](std::unique_ptr<QMimeData> data, Qt::DropActions actions) {
        offered.append(actions);
        if (!data->urls().isEmpty())
            links.append(data->urls().first().toString());
    });
    const QPoint start = rowCenter(1);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    // 20 pixels more than the distance at which Qt counts a movement as a drag, so the second move
    // is surely far enough.
    const QPoint end = start + QPoint(0, QApplication::startDragDistance() + 20);
    // The first move begins the drag, the next one beyond the distance starts it.
    for (const QPoint &at : {start + QPoint(0, 2), end}) {
        // A move event names no button of its own; the held left button goes into the button
        // state, without which the table would see no drag.
        QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, end);

    ASSERT_EQ(offered.size(), 1);
    // Move is not among the offered actions, so no target can answer that the row should leave the
    // list. The row count below confirms it.
    EXPECT_EQ(offered.first(), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(links, QStringList {u"quillary://start/two"_s});
    EXPECT_EQ(controller->rowCount(), 4);
}

TEST_F(ResourceListViewTest, RowsDroppedBackAreMovedOrWithCtrlCopiedAndTheDragStaysACopy)
{
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        QStringList after;
    } cases[] = {
        {Qt::NoModifier, {u"two"_s, u"Tools"_s, u"three"_s, u"one"_s}},
        {Qt::ControlModifier, {u"one"_s, u"two"_s, u"Tools"_s, u"three"_s, u"one (Copy)"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        // Starts each case from the same four rows, because the case before has changed their
        // order or number.
        desk->setElements({resource(u"one"_s), resource(u"two"_s), separator(u"Tools"_s), resource(u"three"_s)});
        std::unique_ptr<QMimeData> data(controller->model().mimeData({controller->model().index(0, 0)}));
        ASSERT_TRUE(data);
        const QRect last = table()->visualRect(table()->model()->index(3, 0));
        // Two pixels above the bottom edge of the last row, so the drop counts as below that row
        // and not as on it.
        const QPoint at(last.center().x(), last.bottom() - 2);
        // The drag offers what a drag out of the list offers.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // Copy in both cases, even where the row was moved: the drag never offered Move, and the
        // list has already rearranged its own rows.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        EXPECT_EQ(rowNames(), c.after);
    }
}

TEST_F(ResourceListViewTest, CellsShowPreviewsWhenTheyArriveAndRepaintOnlyTheirRow)
{
    // The four resources become rows 4 to 7: two that wait for a preview, one with a kept image
    // and one without a preview URL.
    const ActionPointer first = addPreviewResource(u"first"_s);
    const ActionPointer second = addPreviewResource(u"second"_s);
    auto cachedKind = std::make_shared<PreviewKind>();
    cachedKind->cached = filled(Qt::green);
    addPreviewResource(u"kept"_s, cachedKind);
    auto emptyKind = std::make_shared<PreviewKind>();
    emptyKind->url = std::nullopt;
    addPreviewResource(u"nothing"_s, emptyKind);
    QCoreApplication::processEvents();

    // One request per resource waiting for a preview; none for a kept one or one without a URL.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).kind, first->type().get());
    const QModelIndex firstRow = table()->model()->index(4, 0);
    const QModelIndex secondRow = table()->model()->index(5, 0);
    EXPECT_TRUE(view->rowDelegate()->isWaitingForPreview(firstRow));
    EXPECT_TRUE(view->rowDelegate()->rowImage(firstRow).isNull());
    EXPECT_EQ(view->rowDelegate()->rowImage(table()->model()->index(6, 0)).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(view->rowDelegate()->rowImage(table()->model()->index(7, 0)).isNull());
    // Painting asks for nothing more.
    viewport()->repaint();
    EXPECT_EQ(requests.size(), 2);

    // Installed only around the one completion, so earlier paints do not enter the record.
    PaintRecorder recorder;
    viewport()->installEventFilter(&recorder);
    // The second request is answered before the first, which shows that an answer finds its row by
    // its request and not by the order of arrival.
    requests.at(1).completion(filled(Qt::red));
    QCoreApplication::processEvents();
    viewport()->removeEventFilter(&recorder);
    EXPECT_FALSE(view->rowDelegate()->isWaitingForPreview(secondRow));
    EXPECT_EQ(view->rowDelegate()->rowImage(secondRow).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(view->rowDelegate()->isWaitingForPreview(firstRow));
    ASSERT_FALSE(recorder.painted.isEmpty());
    // The bounding rectangle spans everything that was painted, so a repaint of any other row
    // would push it outside this row.
    EXPECT_TRUE(table()->visualRect(secondRow).contains(recorder.painted.boundingRect()));

    // A preview for a resource no longer listed changes no row.
    desk->removeElement(*first);
    // The request outlived its resource: row 4 was removed while its preview was on the way. The
    // loop then finds blue in none of the remaining rows.
    requests.at(0).completion(filled(Qt::blue));
    QCoreApplication::processEvents();
    for (int row = 0; row < controller->rowCount(); ++row)
        EXPECT_NE(view->rowDelegate()->rowImage(table()->model()->index(row, 0)).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ResourceListViewTest, ARowWhoseKindIsPreviewedAnewKeepsItsIconAMomentThenWaitsForTheNewOne)
{
    auto kept = std::make_shared<PreviewKind>();
    kept->cached = filled(Qt::green);
    addPreviewResource(u"kept"_s, kept);
    const ActionPointer asked = addPreviewResource(u"asked"_s);
    ResourceListRowDelegate &rows = *view->rowDelegate();
    // The time a row keeps its old icon before it shows that it is waiting, cut to 1 ms so that
    // the test need not sit through the usual pause.
    rows.setLoadingDurationWithoutIndicator(std::chrono::milliseconds(1));
    const QModelIndex keptRow = table()->model()->index(4, 0);
    const QModelIndex askedRow = table()->model()->index(5, 0);
    const auto colour = [&rows](const QModelIndex &index) { return rows.rowImage(index).pixelColor(0, 0); };

    // The row does not wait at once. It shows the green icon until the pause has passed, so a
    // quick new preview causes no flicker.
    rows.previewStarted(kept.get());
    EXPECT_FALSE(rows.isWaitingForPreview(keptRow));
    EXPECT_EQ(colour(keptRow), QColor(Qt::green));
    ASSERT_TRUE(testing_support::waitUntil([&] { return rows.isWaitingForPreview(keptRow); }));
    // Row 0 has another kind, so the start of this preview must not touch it.
    EXPECT_FALSE(rows.isWaitingForPreview(table()->model()->index(0, 0)));
    // The new image has to be on the kind before previewFinished is called, because the row then
    // takes the kept image from there.
    kept->cached = filled(Qt::blue);
    rows.previewFinished(kept.get());
    EXPECT_FALSE(rows.isWaitingForPreview(keptRow));
    EXPECT_EQ(colour(keptRow), QColor(Qt::blue));

    // A preview that arrived for the row gives way to the kind's newer one (a favicon update).
    ASSERT_EQ(requests.size(), 1);
    requests.takeFirst().completion(filled(Qt::red));
    EXPECT_EQ(colour(askedRow), QColor(Qt::red));
    // The cast holds because addPreviewResource gave this resource a PreviewKind. The row already
    // shows red from its own request, and the kind's newer yellow image has to win over it.
    static_cast<PreviewKind &>(*asked->type()).cached = filled(Qt::yellow);
    rows.previewFinished(asked->type().get());
    EXPECT_EQ(colour(askedRow), QColor(Qt::yellow));
}

TEST_F(ResourceListViewTest, PaintsEveryKindOfRow)
{
    // A real file in a real folder for the two local kinds; the folder is removed again when the
    // test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString filePath = folder.filePath(u"Quarterly report.txt"_s);
    writeFile(filePath, QByteArrayLiteral("numbers"));
    QList<WorkspaceElementPointer> elements {
        builtIn(QUrl::fromLocalFile(filePath), ActionTypeIdentifier::file, u"Quarterly report"_s),
        builtIn(QUrl::fromLocalFile(folder.path()), ActionTypeIdentifier::folder, u"Project folder"_s),
        separator(u"On the web"_s),
        builtIn(QUrl(u"https://example.org/news"_s), ActionTypeIdentifier::websiteAddress, u"Morning news"_s),
        separator(QString()),
        builtIn(QUrl(u"zoommtg://example.org/join"_s), ActionTypeIdentifier::customURL, u"Daily call"_s),
    };
    // builtIn gives null when a URL yields no resource of the wanted kind, so this stops the test
    // before a null element reaches the workspace.
    for (const auto &listed : elements)
        ASSERT_TRUE(listed);
    const QString applicationPath = u"/usr/share/applications"_s;
    // Depends on the machine: with a desktop entry installed the list has seven rows, otherwise
    // six. The checks below therefore ask the controller for the number of rows.
    if (QDir(applicationPath).exists()) {
        const QStringList entries = QDir(applicationPath).entryList({u"*.desktop"_s}, QDir::Files);
        if (!entries.isEmpty()) {
            if (ActionPointer app = builtIn(QUrl::fromLocalFile(applicationPath + u'/' + entries.first()),
                    ActionTypeIdentifier::application, u"Editor"_s))
                elements.insert(2, app);
        }
    }
    // The last one is switched off: struck through and dimmed.
    std::static_pointer_cast<Action>(elements.last())->setIsEnabled(false);
    desk->setElements(elements);
    controller->selectRow(0);
    // The previews the rows asked for arrive as the kinds' own images.
    for (const PreviewRequest &request : std::as_const(requests))
        request.completion(std::nullopt);
    requests.clear();
    // Eight row heights leave room for up to seven rows, so the picture shows them without
    // scrolling.
    view->resize(340, 8 * ResourceListRowDelegate::rowHeight);
    QCoreApplication::processEvents();

    const QImage shot = view->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Every row is 32 pixels high; the selected first row is filled with the highlight.
    for (int row = 0; row < controller->rowCount(); ++row)
        EXPECT_EQ(table()->visualRect(table()->model()->index(row, 0)).height(), ResourceListRowDelegate::rowHeight);
    // Sampled 10 pixels from the right edge at half height, clear of the icon and the start of the
    // name. The point is mapped from the viewport to the view, because the picture covers the
    // whole view.
    const QRect selectedRow = table()->visualRect(table()->model()->index(0, 0));
    EXPECT_EQ(shot.pixelColor(viewport()->mapTo(view.get(), QPoint(selectedRow.right() - 10, selectedRow.center().y()))),
        table()->palette().color(QPalette::Highlight));
    // The picture is written only when this variable names a folder; otherwise the test leaves no
    // file behind.
    const QByteArray folderForShots = qgetenv("QUILLARY_SCREENSHOT_DIR");
    if (!folderForShots.isEmpty())
        shot.save(QString::fromLocal8Bit(folderForShots) + u"/reslist-resource-list.png"_s);
}

} // namespace

// Checking "On Start" in a row's menu, as a screen reader presses it, is one change of the
// row: one will-change before the resource is touched and one did-change after the store was
// told, whatever the resource and its workspace announce on the way. The controller's two
// toggles (running on start, enabled) are one change each too.
TEST_F(ResourceListViewTest, TogglingRunOnStartIsOneAnnouncedChange)
{
    // Row 0 runs manually, so choosing "On Start" below is a real change and not a repeat of the
    // current state.
    const ActionPointer one = controller->resource(0);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->launch(), Action::Launch::manually);
    QStringList seen;
    QObject::connect(controller.get(), &ResourceListController::resourceWillChange, controller.get(),
        [&](const ActionPointer &resource, const QString &key) {
            // Records the launch mode at the moment of the signal. A will-change that came too
            // late would already read onStart here.
            seen.append(u"will "_s + key + u" "_s + Action::jsonText(resource->launch()));
        });
    QObject::connect(controller.get(), &ResourceListController::resourceDidChange, controller.get(),
        [&](const ActionPointer &resource, const QString &key) {
            seen.append(u"did "_s + key + u" "_s + Action::jsonText(resource->launch()));
        });
    // The workspace's did-change of what runs on start comes after the store's notice.
    QObject::connect(desk.get(), &Workspace::availableAutomaticActionsChanged, controller.get(),
        [&] { seen.append(u"workspace told"_s); });

    std::unique_ptr<QMenu> menu(table()->makeRowMenu(0));
    ASSERT_TRUE(menu);
    QAction *launch = menu->findChild<QAction *>(u"launchMenuItem"_s);
    ASSERT_TRUE(launch && launch->menu());
    QMenu *modes = launch->menu();
    QAccessibleInterface *modesInterface = QAccessible::queryAccessibleInterface(modes);
    ASSERT_TRUE(modesInterface);
    QAccessibleInterface *onStart = nullptr;
    // The item is found by the name a screen reader would speak, so the test also fails if that
    // name is missing.
    for (int i = 0; i < modesInterface->childCount(); ++i) {
        if (modesInterface->child(i)->text(QAccessible::Name) == u"On Start"_s)
            onStart = modesInterface->child(i);
    }
    ASSERT_TRUE(onStart && onStart->actionInterface());
    onStart->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(one->launch(), Action::Launch::onStart);
    // The order is part of the check: old value, the workspace's notice, new value, and no
    // repeated entry between them.
    EXPECT_EQ(seen, QStringList({u"will launch manually"_s, u"workspace told"_s, u"did launch onStart"_s}));

    seen.clear();
    // The resource runs on start by now, so this toggle takes it back to manually.
    controller->toggleAutomaticity(0);
    controller->toggleEnabled(0);
    EXPECT_EQ(seen, QStringList({u"will launch onStart"_s, u"workspace told"_s, u"did launch manually"_s,
                        u"will isEnabled manually"_s, u"workspace told"_s, u"did isEnabled manually"_s}));
    // The entries for isEnabled show the launch mode, which that toggle leaves alone, so the flag
    // itself is checked here.
    EXPECT_FALSE(one->isEnabled());
}
