/*
 * Drives the window that offers resources for adding to a workspace, using real mouse clicks and
 * key presses, and checks what ends up in the store. The helper open() builds the controller over
 * the fixture's current store and shows its window, and the tests then reach the widgets through
 * view() and the checked rows through controller().itemModel(). Workspaces reported through
 * onAdded collect in one list that the windows of a test share. A test that needs fresh workspaces
 * rebuilds the store before it opens a window, because the controller is handed the raw store
 * pointer at construction.
 */
#include "AddResourcesFixture.h"
#include "app/editor/add/AddResourceWindows.h"
#include "app/editor/add/AddResourcesView.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The id is a fresh UUID on each call, so resources with equal names or addresses still count as
// different ones.
ActionPointer customResource(const QString &name, const QString &url)
{
    auto kind = CustomURLActionType::actionTypeClass()->fromURL(QUrl(url));
    return std::make_shared<Action>(QUuid::createUuid().toString(QUuid::WithoutBraces), name,
        Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt);
}

// The order matters to the tests below: they click by row number, and unchecking row 1 leaves
// Alpha and Gamma, which the expected summaries spell out.
QList<ActionPointer> threeResources()
{
    return {customResource(u"Alpha"_s, u"myapp://a"_s), customResource(u"Beta"_s, u"myapp://b"_s),
        customResource(u"Gamma"_s, u"myapp://c"_s)};
}

class AddResourcesWindowTest : public AddResourcesFixture
{
protected:
    // The callback captures the fixture, so the returned window has to be destroyed before the
    // fixture is; the tests keep it in a local variable.
    std::unique_ptr<AddResourcesWindowController> open(
        QList<ActionPointer> resources, std::optional<QString> forced = std::nullopt)
    {
        auto window = std::make_unique<AddResourcesWindowController>(
            AddResourcesController::Services {store.get(), lastOpened(), {}}, std::move(resources), std::move(forced));
        window->onAdded = [this](const WorkspacePointer &workspace) { added.append(workspace); };
        // Shown before it is returned, since clickRow() needs laid-out rows and the later
        // isVisible() checks mean something only for a window that was on screen.
        window->window()->show();
        return window;
    }

    // An item view receives its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click is sent there and not to the list itself.
    static void clickRow(AddResourcesView &view, int row)
    {
        QListView *list = view.resourceList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }

    // Joins each choice's identifier and its text, as in "w-4 Recent", so one comparison covers
    // the order, the ids and the names.
    static QStringList options(AddResourcesView &view)
    {
        QStringList list;
        for (int i = 0; i < view.workspacePicker()->count(); ++i)
            list.append(view.workspacePicker()->itemData(i).toString() + u" "_s + view.workspacePicker()->itemText(i));
        return list;
    }

    // Filled by onAdded in the order of the calls. It lives as long as the test, so a loop over
    // several windows has to clear it between cases.
    QList<WorkspacePointer> added;
};

} // namespace

TEST_F(AddResourcesWindowTest, OffersNewThenActiveWorkspacesMostRecentFirstAndPreselectsTheLastOpened)
{
    auto window = open(threeResources());
    AddResourcesView &view = window->view();
    EXPECT_EQ(window->window()->windowTitle(), u"Add to Quillary"_s);
    EXPECT_EQ(window->window()->size(), QSize(460, 560));
    ASSERT_TRUE(view.workspacePicker());
    // The workspaces w-2 and w-3 are left out, one being archived and the other a template.
    EXPECT_EQ(options(view),
        QStringList({u"new-workspace New Workspace"_s, u"w-4 Recent"_s, u"w-1 Writing"_s, u"w-5 Never"_s}));
    // The last opened workspace is preselected even though the new one stands above it in the
    // picker.
    EXPECT_EQ(view.selectedWorkspaceOptionIdentifier(), u"w-4"_s);
    EXPECT_TRUE(view.findChild<QLabel *>(u"resourcesTitle"_s));

    // Without active workspaces, the new one is the only choice and is preselected.
    makeStore(QJsonArray {});
    auto empty = open(threeResources());
    EXPECT_EQ(options(empty->view()), QStringList({u"new-workspace New Workspace"_s}));
    EXPECT_EQ(empty->view().selectedWorkspaceOptionIdentifier(), u"new-workspace"_s);
}

// A forced identifier takes effect when it names an active workspace. Otherwise the window falls
// back to the picker and the general title, just as if nothing had been forced.
TEST_F(AddResourcesWindowTest, AForcedWorkspaceHidesThePickerUnlessItIsNoActiveWorkspace)
{
    const struct
    {
        const char *forced;
        QString title;
        bool picker;
    } cases[] = {
        {"w-1", u"Add to Writing"_s, false},
        {"w-2", u"Add to Quillary"_s, true}, // archived
        {"w-3", u"Add to Quillary"_s, true}, // a template
        {"nothing", u"Add to Quillary"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.forced);
        auto window = open(threeResources(), QString::fromUtf8(c.forced));
        EXPECT_EQ(window->window()->windowTitle(), c.title);
        // With a forced workspace the picker does not exist at all, so workspacePicker() returns
        // null and callers must check it before use.
        EXPECT_EQ(bool(window->view().workspacePicker()), c.picker);
        EXPECT_EQ(bool(window->view().findChild<QLabel *>(u"resourcesTitle"_s)), c.picker);
    }
}

TEST_F(AddResourcesWindowTest, EveryRowShowsItsKindAndTargetAndStartsChecked)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"Projects"_s);
    // One folder gives two proposals, the folder itself and a terminal opened in it, so the three
    // sources here make four rows.
    QList<ActionPointer> proposed = MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(root.path() + u"/Projects"_s));
    proposed.append(MultiActionTypeBuilder::buildActions(QUrl(u"https://example.org/a?b=1"_s)));
    proposed.append(customResource(u"Mine"_s, u"myapp://x"_s));
    auto window = open(proposed);
    const AddResourcesItemModel &model = window->controller().itemModel();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // Nothing has been clicked yet, so this is the state each row starts with, and Add would
        // take the whole list.
        EXPECT_EQ(index.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        EXPECT_FALSE(index.data(Qt::AccessibleTextRole).toString().isEmpty());
        rows.append(index.data(AddResourcesItemModel::TitleRole).toString() + u" | "_s
            + index.data(AddResourcesItemModel::DetailRole).toString());
    }
    const QString folder = root.path() + u"/Projects"_s;
    // The detail is the kind, a dash and the full target. The website's title is cut down to its
    // host, while its detail keeps the path and the query.
    EXPECT_EQ(rows,
        QStringList({u"Projects | Folder \u2014 "_s + folder, u"Projects (Terminal) | Terminal \u2014 "_s + folder,
            u"example.org | Website \u2014 https://example.org/a?b=1"_s, u"Mine | URL \u2014 myapp://x"_s}));
}

// The loader stores the completion and does not answer, which lets the test look at the item
// before the preview, after it, and after the item is gone.
TEST_F(AddResourcesWindowTest, ThePreviewIsAskedForOnceAndReplacesTheKindsIcon)
{
    QList<std::function<void(std::optional<QImage>)>> requests;
    const ResourcePreviewLoader loader = [&requests](const ActionTypePointer &, QObject *,
                                             std::function<void(std::optional<QImage>)> completion) {
        requests.append(std::move(completion));
    };
    const ActionPointer website = MultiActionTypeBuilder::buildActions(QUrl(u"https://example.org/"_s)).value(0);
    // value(0) gives a null pointer for an empty list, so this stops the test before the item is
    // built from nothing.
    ASSERT_TRUE(website);
    auto item = std::make_unique<AddResourcesItem>(website, loader);
    // The constructor itself sends the request; no view has to ask for the icon first.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(item->didRequestPreview());
    // Until an answer comes, the item shows the image of its kind.
    EXPECT_EQ(item->icon(), website->type()->image());
    QImage preview(8, 8, QImage::Format_ARGB32);
    preview.fill(Qt::red);
    requests.first()(preview);
    EXPECT_EQ(item->icon(), preview);
    // An answer after the item is gone touches nothing.
    item.reset();
    requests.first()(preview);
}

TEST_F(AddResourcesWindowTest, ClicksOnRowsAndTheHeaderButtonDecideWhatAddTakes)
{
    auto window = open(threeResources());
    AddResourcesView &view = window->view();
    EXPECT_EQ(view.selectAllButton()->text(), u"Deselect All"_s);
    EXPECT_TRUE(view.addButton()->isEnabled());

    // A click toggles a row. With three rows checked at the start, clicking rows 0 and 2 leaves
    // row 1 as the one selected action.
    clickRow(view, 0);
    clickRow(view, 2);
    EXPECT_EQ(window->controller().itemModel().selectedActions().size(), 1);
    EXPECT_EQ(view.selectAllButton()->text(), u"Deselect All"_s);
    // A partly checked list is cleared, not completed.
    QTest::mouseClick(view.selectAllButton(), Qt::LeftButton);
    EXPECT_TRUE(window->controller().itemModel().selectedActions().isEmpty());
    // The button offers "Select All" once no row is checked, and Add is disabled in the same
    // state.
    EXPECT_EQ(view.selectAllButton()->text(), u"Select All"_s);
    EXPECT_FALSE(view.addButton()->isEnabled());
    QTest::mouseClick(view.selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(window->controller().itemModel().selectedActions().size(), 3);

    // Space flips the current row, as a click does.
    view.resourceList()->setCurrentIndex(view.resourceList()->model()->index(1, 0));
    // All three rows were checked again just above, so one key press has to leave row 1 unchecked.
    QTest::keyClick(view.resourceList(), Qt::Key_Space);
    EXPECT_EQ(window->controller().itemModel().index(1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(AddResourcesWindowTest, WithoutResourcesNothingCanBeAdded)
{
    auto window = open({});
    AddResourcesView &view = window->view();
    EXPECT_TRUE(view.findChild<QLabel *>(u"emptyLabel"_s)->isVisible());
    EXPECT_EQ(view.findChild<QLabel *>(u"emptyLabel"_s)->text(), u"No resources found to add."_s);
    // An empty list counts as having nothing checked, hence this text, but the button is disabled
    // because there is nothing to select.
    EXPECT_EQ(view.selectAllButton()->text(), u"Select All"_s);
    EXPECT_FALSE(view.selectAllButton()->isEnabled());
    EXPECT_FALSE(view.addButton()->isEnabled());
}

// Each case unchecks Beta and adds the rest, then compares the summary of the whole store, so a
// write to a wrong workspace shows up as well.
TEST_F(AddResourcesWindowTest, AddsTheCheckedRowsToTheChosenForcedOrNewWorkspaceAndSaves)
{
    // The summaries of the five workspaces before anything is added. A workspace without elements
    // keeps the space after its colon.
    const QString writing = u"Writing: One"_s, archive = u"Archive: "_s, templ = u"Template: "_s,
                  recent = u"Recent: "_s, never = u"Never: "_s;
    const struct
    {
        const char *name;
        std::optional<QString> forced;
        QString chosen; // picker choice; empty: as preselected
        QString destination;
        QStringList saved;
    } cases[] = {
        {"the preselected workspace", std::nullopt, {}, u"Recent"_s, {writing, archive, templ, u"Recent: Alpha, Gamma"_s, never}},
        {"a chosen workspace, after its own elements", std::nullopt, u"w-1"_s, u"Writing"_s,
            {u"Writing: One, Alpha, Gamma"_s, archive, templ, recent, never}},
        {"a forced workspace", u"w-5"_s, {}, u"Never"_s, {writing, archive, templ, recent, u"Never: Alpha, Gamma"_s}},
        {"a new workspace, at the end of the store", std::nullopt, u"new-workspace"_s, u"New Workspace"_s,
            {writing, archive, templ, recent, never, u"New Workspace: Alpha, Gamma"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same five workspaces. This has to come before open(), which
        // hands the current store to the controller.
        makeStore(fixtureJson());
        added.clear();
        auto window = open(threeResources(), c.forced);
        AddResourcesView &view = window->view();
        if (!c.chosen.isEmpty())
            view.setSelectedWorkspaceOptionIdentifier(c.chosen);
        // Unchecks Beta, so Alpha and Gamma are left to add, in that order.
        clickRow(view, 1);
        if (c.forced)
            QTest::keyClick(view.resourceList(), Qt::Key_Return); // Return is Add
        else
            QTest::mouseClick(view.addButton(), Qt::LeftButton);
        EXPECT_FALSE(window->window()->isVisible());
        // A second Add (a double click) adds nothing more.
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
        EXPECT_EQ(savedSummary(), c.saved);
        // Exactly one report after two attempts; the check also guards the first() calls below
        // against an empty list.
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added.first()->name(), c.destination);
        // Looks the reported workspace up by id, which for the new workspace shows that it really
        // entered the store.
        EXPECT_TRUE(store->workspace(added.first()->id()));
    }
}

// The three ways out are the Cancel button, the Escape key and closing the window itself. Each
// must end in a single finished signal.
TEST_F(AddResourcesWindowTest, ClosingOrCancellingFinishesTheWindowAndAddsNothing)
{
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        auto window = open(threeResources());
        // The spy is attached before open() so that no early signal is missed.
        QSignalSpy finished(window.get(), &ModalWindowController::finished);
        window->open();
        if (way == 0)
            QTest::mouseClick(window->view().cancelButton(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(window->view().resourceList(), Qt::Key_Escape);
        else
            window->window()->close();
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(window->window()->isVisible());
        EXPECT_TRUE(added.isEmpty());
        EXPECT_EQ(store->workspaces().size(), 5);
        // w-4 is the preselected workspace, where the resources would have landed had one of these
        // ways out added them.
        EXPECT_EQ(store->workspace(u"w-4"_s)->elements().size(), 0);
    }
}
