/*
 * Tests the choice of a workspace's icon at two levels. The first fixture joins a controller to a
 * catalogue of its own and one workspace, and checks ordering, selection, the details box, and
 * mouse and keyboard handling in the view. The second starts the editor window on a workspace
 * file, opens the chooser from the workspace list and follows the choice to the saved JSON. In
 * both, selecting alone leaves the workspace unchanged; choosing writes the icon and then asks for
 * the chooser to close.
 */
#include "app/editor/iconchooser/ChooseWorkspaceIconController.h"
#include "app/editor/iconchooser/ChooseWorkspaceIconView.h"
#include "app/editor/iconchooser/WorkspaceIconListModel.h"

#include "app/editor/window/EditorColumns.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindow.h"
#include "app/editor/window/EditorWindowOwner.h"
#include "app/editor/workspaces/WorkspaceListColumn.h"
#include "app/editor/workspaces/WorkspaceListController.h"
#include "framework/controls/Popover.h"
#include "framework/foundation/ImageExtensions.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// The identifier fills all the remaining text fields, so one string serves to find the icon's row
// and to check what was written into the workspace.
WorkspaceIcon custom(const QString &name, const QString &identifier)
{
    return WorkspaceIcon {false, name, identifier, identifier, identifier};
}

// A catalogue of its own: the built-in icons in another order, and custom icons (their images
// are not files of the catalogue, so they show empty).
class IconChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestActionType();
        // The starting order is wrong on purpose: Zebra, then the built-in icons backwards, then
        // Apple put in at index 3 among them. Any right order seen in the model must come from its
        // own sorting.
        QList<WorkspaceIcon> icons {custom(u"Zebra"_s, u"zebra.png"_s)};
        const QList<WorkspaceIcon> builtIn = catalogue.defaultIcons();
        for (auto it = builtIn.rbegin(); it != builtIn.rend(); ++it)
            icons.append(*it);
        icons.insert(3, custom(u"Apple"_s, u"apple.png"_s));
        catalogue.setIcons(icons);
        workspace = Workspace::create(u"Writing"_s);
        workspace->setIconName(u"business.png"_s);
        // Made last, when the catalogue is filled and the workspace has its first icon, so each
        // test starts from a complete state.
        controller = std::make_unique<ChooseWorkspaceIconController>(catalogue, workspace);
    }

    int row(const QString &identifier) const { return controller->model().row(identifier); }
    // Selects through the selection model and not by a click, so tests can use it with or without
    // a view. ClearAndSelect keeps it to one selected icon.
    void select(const QString &identifier)
    {
        controller->selectionModel().select(
            controller->model().index(row(identifier)), QItemSelectionModel::ClearAndSelect);
    }

    // The controller follows this catalogue's changes, so the catalogue is declared first and
    // outlives it.
    WorkspaceIconStore catalogue;
    WorkspacePointer workspace;
    std::unique_ptr<ChooseWorkspaceIconController> controller;
};

TEST_F(IconChooserTest, BuiltInIconsComeFirstThenCustomOnesEachByName)
{
    const WorkspaceIconListModel &model = controller->model();
    // The two extra rows are Zebra and Apple, the custom icons added in SetUp.
    ASSERT_EQ(model.rowCount(), catalogue.defaultIcons().size() + 2);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.icon(row)->name);
    // Splits the names where the built-in icons end, since each group is sorted by itself. One
    // sort over all names would put Apple among the built-in ones.
    const qsizetype builtIn = catalogue.defaultIcons().size();
    EXPECT_EQ(names.mid(builtIn), (QStringList {u"Apple"_s, u"Zebra"_s}));
    QStringList builtInNames = names.mid(0, builtIn);
    QStringList sortedNames = builtInNames;
    // Compares by locale, as a plain comparison by code unit could order the names differently.
    std::sort(sortedNames.begin(), sortedNames.end(),
        [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(builtInNames, sortedNames);
    EXPECT_EQ(names.first(), u"App"_s);

    // The catalogue's changes reach the list.
    catalogue.setIcons(catalogue.icons() + QList<WorkspaceIcon> {custom(u"Mango"_s, u"mango.png"_s)});
    // The custom group is now Apple, Mango, Zebra, so Mango is second from the end although it was
    // appended last. It also shows that the model sorts again on a change.
    EXPECT_EQ(model.icon(model.rowCount() - 2)->name, u"Mango"_s);
}

TEST_F(IconChooserTest, AnIconWithoutItsImageShowsEmptyButCanBeChosen)
{
    const WorkspaceIconListModel &model = controller->model();
    const QModelIndex house = model.index(row(u"house.png"_s));
    EXPECT_EQ(house.data(Qt::DisplayRole).toString(), u"Home"_s);
    EXPECT_TRUE(isTemplateImage(house.data(WorkspaceIconListModel::ImageRole).value<QImage>()));
    const QModelIndex zebra = model.index(row(u"zebra.png"_s));
    // No visible text and no image, so the cell looks blank. The name is left to the accessible
    // text role.
    EXPECT_EQ(zebra.data(Qt::DisplayRole).toString(), QString());
    EXPECT_FALSE(zebra.data(WorkspaceIconListModel::ImageRole).isValid());
    EXPECT_EQ(zebra.data(Qt::AccessibleTextRole).toString(), u"Zebra"_s) << "still named for assistive technology";

    select(u"zebra.png"_s);
    QSignalSpy dismissed(controller.get(), &ChooseWorkspaceIconController::dismissRequested);
    // A missing image does not block the choice: the identifier is written as usual and the
    // chooser asks to close once.
    controller->chooseSelectedIcon();
    EXPECT_EQ(workspace->iconName(), u"zebra.png"_s);
    EXPECT_EQ(dismissed.size(), 1);
}

// The details box shows for a selected custom icon only, with its name.
TEST_F(IconChooserTest, TheDetailsShowForACustomIconOnly)
{
    ChooseWorkspaceIconView view(*controller);
    // Needed for the checks below: a child widget counts as visible only when its window is shown.
    view.show();
    struct Case
    {
        QString select; // empty: clear the selection
        bool shown;
        QString name;
    };
    // Custom, built-in, custom, then nothing: the box has to open and close on each change, and
    // the name field has to empty again after Apple and Zebra.
    const std::vector<Case> cases {
        {u"apple.png"_s, true, u"Apple"_s},
        {u"house.png"_s, false, {}},
        {u"zebra.png"_s, true, u"Zebra"_s},
        {{}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        if (c.select.isEmpty())
            controller->selectionModel().clearSelection();
        else
            select(c.select);
        EXPECT_EQ(controller->areIconDetailsShown(), c.shown);
        EXPECT_EQ(view.box()->isVisible(), c.shown);
        EXPECT_EQ(view.iconNameTextField()->text(), c.name);
        EXPECT_FALSE(view.filenameExistWarningLabel()->isVisible());
    }
}

// Choosing writes the icon and its custom mark into the workspace, then closes the chooser.
TEST_F(IconChooserTest, ChoosingSetsTheIconAndItsCustomMark)
{
    struct Case
    {
        QString icon;
        bool isCustom;
    };
    // Both turns use the same workspace, so the second one must clear the custom mark that the
    // first one set, not just leave a default alone.
    for (const Case &c : {Case {u"apple.png"_s, true}, Case {u"house.png"_s, false}}) {
        SCOPED_TRACE(c.icon.toStdString());
        // A new spy for each turn, so that each choice is counted by itself and must ask for
        // closing exactly once.
        QSignalSpy dismissed(controller.get(), &ChooseWorkspaceIconController::dismissRequested);
        controller->choose(*controller->model().icon(row(c.icon)));
        EXPECT_EQ(workspace->iconName(), c.icon);
        EXPECT_EQ(workspace->isCustomIcon(), c.isCustom);
        EXPECT_EQ(dismissed.size(), 1);
    }

    // Without a workspace (it went away) nothing changes, and the chooser still closes.
    workspace.reset();
    QSignalSpy dismissed(controller.get(), &ChooseWorkspaceIconController::dismissRequested);
    // The fixture's pointer was the one keeping the workspace alive, so the controller must cope
    // with it being gone and must not extend its life.
    controller->choose(*controller->model().icon(row(u"music.png"_s)));
    EXPECT_EQ(dismissed.size(), 1);
}

TEST_F(IconChooserTest, ClicksAndReturnInTheGrid)
{
    ChooseWorkspaceIconView view(*controller);
    view.show();
    QListView &grid = *view.collectionView();
    QSignalSpy dismissed(controller.get(), &ChooseWorkspaceIconController::dismissRequested);
    // Scrolling comes first because visualRect depends on the scroll position; a point taken
    // before it could miss the cell. The clicks go to the viewport, which is where an item view
    // receives its mouse events.
    const auto centre = [&](const QString &identifier) {
        const QModelIndex index = controller->model().index(row(identifier));
        grid.scrollTo(index);
        return grid.visualRect(index).center();
    };

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(u"music.png"_s));
    EXPECT_EQ(controller->selectedIcon()->identifier, u"music.png"_s);
    EXPECT_EQ(workspace->iconName(), u"business.png"_s) << "a single click only selects";
    EXPECT_TRUE(dismissed.isEmpty());

    // Return acts on the current selection, music.png, so this is the first real choice and the
    // first request to close. The view stays open here, as nothing is connected to carry the
    // request out.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(workspace->iconName(), u"music.png"_s);
    EXPECT_EQ(dismissed.size(), 1);

    // While the custom icon's name is being edited, a double click does nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(u"apple.png"_s));
    // The name field sits in this box and cannot take the focus while hidden, so the steps after
    // it would be meaningless without this check.
    ASSERT_TRUE(view.box()->isVisible());
    view.iconNameTextField()->setFocus();
    // Focus may arrive only after the window has become active, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return view.iconNameTextField()->hasFocus(); }));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(u"zebra.png"_s));
    // The click before it still moves the selection to Zebra, but the double click is ignored
    // while the field has the focus: the icon stays music.png and the count stays at 1.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(u"zebra.png"_s));
    EXPECT_EQ(controller->selectedIcon()->identifier, u"zebra.png"_s);
    EXPECT_EQ(workspace->iconName(), u"music.png"_s);
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_TRUE(view.iconNameTextField()->hasFocus()) << "the editing goes on";

    select(u"apple.png"_s);
    QTest::keyClick(view.iconNameTextField(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return grid.hasFocus(); })) << "Return in the field ends the editing";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(u"travel.png"_s));
    // The same gesture as before now chooses, because the focus has left the field. The count goes
    // from 1 to 2, one for Return and one for this.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(u"travel.png"_s));
    EXPECT_EQ(workspace->iconName(), u"travel.png"_s);
    EXPECT_EQ(workspace->isCustomIcon(), false);
    EXPECT_EQ(dismissed.size(), 2);

    controller->selectionModel().clearSelection();
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(dismissed.size(), 2) << "Return without a selection does nothing";
}

// From the editor's workspace list to workspaces.json.
class IconChooserInEditorTest : public ::testing::Test
{
protected:
    // The file must exist before the store loads it, and the store must be loaded before the App
    // is built on it. The owner is attached last, since it needs the finished App.
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        registerTestActionType();
        path = testing_support::temporaryRoot() + u"/chooser-data/workspaces.json"_s;
        writeFile(path,
            QJsonDocument(QJsonArray {workspaceJson(u"w-1"_s, u"Writing"_s,
                                          QJsonArray {testActionJson(u"a-1"_s, u"One"_s)}),
                              workspaceJson(u"w-2"_s, u"Reading"_s)})
                .toJson());
        store = std::make_unique<WorkspaceStore>(path);
        // A short interval lets the change reach the file soon enough for the test to wait for it.
        store->setSaveInterval(std::chrono::milliseconds(20));
        store->load();
        AppServices services = recordingServices(log);
        auto made = std::make_unique<EditorWindowOwner>(EditorColumnFactories::defaults());
        // The plain pointer is taken before ownership moves into the services, since made is empty
        // afterwards.
        owner = made.get();
        services.editor = std::move(made);
        app = std::make_unique<App>(*store, std::move(services));
        owner->attach(*app);
        owner->show();
    }
    // The App works on the store, so it goes first. The flush then writes whatever is still
    // pending, and the alert presenter, which was made with this fixture's list, is taken out
    // before that list is destroyed.
    void TearDown() override
    {
        app.reset();
        store->flush();
        store.reset();
        AlertPresenter::setShared(nullptr);
    }

    // Waits until the file equals the store's snapshot, then reads it again. If the wait runs out,
    // the old content is returned and the caller's checks fail on it; an unknown id gives an empty
    // object.
    QJsonObject savedWorkspace(const QString &id) const
    {
        const QJsonArray expected = store->snapshot();
        waitUntil([&] { return QJsonDocument::fromJson(readFile(path)).array() == expected; });
        for (const QJsonValue &value : QJsonDocument::fromJson(readFile(path)).array()) {
            if (value.toObject().value(QLatin1String("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }

    RecordingLog log;
    QList<Alert> alerts;
    QString path;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    // Not owned here: the App holds the owner through its services, so this pointer is valid only
    // until TearDown resets the App.
    EditorWindowOwner *owner = nullptr;
};

TEST_F(IconChooserInEditorTest, AnIconChosenForAWorkspaceOfTheListIsSaved)
{
    auto *column = qobject_cast<WorkspaceListColumn *>(owner->window().splitView().workspaceListColumn());
    ASSERT_TRUE(column) << "the editor's program columns hold the workspace list";
    // Opens the chooser for the second workspace, so a choice applied to the first one by mistake
    // would be noticed.
    column->controller()->chooseIcon(u"w-2"_s);
    Popover *popover = owner->window().findChild<Popover *>(u"chooseWorkspaceIconPopover"_s);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    auto *view = qobject_cast<ChooseWorkspaceIconView *>(popover->content());
    ASSERT_TRUE(view);

    QListView &grid = *view->collectionView();
    const QModelIndex house = view->controller().model().index(view->controller().model().row(u"house.png"_s));
    grid.scrollTo(house);
    const QPoint centre = grid.visualRect(house).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
    // Searches anew each time and does not ask the old pointer, since the popover is destroyed on
    // closing. For the same reason view and grid must not be used after this point.
    EXPECT_TRUE(waitUntil([&] { return !owner->window().findChild<Popover *>(u"chooseWorkspaceIconPopover"_s); }))
        << "the chooser closes and goes away";

    const WorkspacePointer reading = store->workspace(u"w-2"_s);
    EXPECT_EQ(reading->iconName(), u"house.png"_s);
    const QJsonObject saved = savedWorkspace(u"w-2"_s);
    EXPECT_EQ(saved.value(QLatin1String("iconName")).toString(), u"house.png"_s);
    EXPECT_EQ(saved.value(QLatin1String("isCustomIcon")), QJsonValue(false));
    // The untouched workspace has an explicit null in the file. A missing key would read as
    // undefined, which does not equal null, so this also checks that the key is written.
    EXPECT_EQ(savedWorkspace(u"w-1"_s).value(QLatin1String("iconName")), QJsonValue(QJsonValue::Null))
        << "only that workspace";
}

} // namespace
