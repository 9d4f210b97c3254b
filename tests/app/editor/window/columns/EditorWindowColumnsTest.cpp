#include "app/editor/iconchooser/ChooseWorkspaceIconController.h"
#include "app/editor/iconchooser/ChooseWorkspaceIconView.h"
#include "app/editor/iconchooser/WorkspaceIconListModel.h"
#include "app/editor/window/EditorSelection.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindow.h"
#include "app/editor/window/EditorWindowOwner.h"
#include "app/search/SearchServices.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowOwner.h"
#include "app/editor/workspaces/WorkspaceListColumn.h"
#include "app/editor/workspaces/WorkspaceListController.h"
#include "app/editor/elements/ElementEditor.h"
#include "app/editor/panes/ResourcePane.h"
#include "app/editor/resources/ResourceListRowDelegate.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "framework/controls/Popover.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

QJsonObject resourceJson(const QString &id, const QString &name, const QJsonObject &kind)
{
    return QJsonObject {
        {u"identifier"_s, u"action"_s},
        {u"id"_s, id},
        {u"name"_s, name},
        {u"isHidden"_s, false},
        {u"isEnabled"_s, true},
        {u"numberOfRuns"_s, 0},
        {u"launchDelay"_s, QJsonValue(QJsonValue::Null)},
        {u"launch"_s, u"manually"_s},
        {u"isAutomatic"_s, false},
        {u"type"_s, kind},
    };
}

QJsonObject website(const QString &id, const QString &name, const QString &url)
{
    return resourceJson(id, name,
        QJsonObject {{u"identifier"_s, u"website_address"_s}, {u"url"_s, url},
            {u"application"_s, QJsonValue(QJsonValue::Null)}});
}

QJsonObject customURL(const QString &id, const QString &name, const QString &url)
{
    return resourceJson(id, name, QJsonObject {{u"identifier"_s, u"custom_url"_s}, {u"url"_s, url}});
}

QJsonObject separator(const QString &title)
{
    return QJsonObject {{u"identifier"_s, u"separator"_s}, {u"title"_s, title}};
}

QJsonObject workspace(const QString &id, const QString &name, const QString &icon, const QJsonArray &elements)
{
    QJsonObject json = workspaceJson(id, name, elements);
    json.insert(u"iconName"_s, icon);
    json.insert(u"isCustomIcon"_s, false);
    return json;
}

// A few workspaces of real resource kinds, in a data file of their own, served by a real
// editor window with the program's columns.
class EditorWindowColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        path = testing_support::temporaryRoot() + u"/columns-data/workspaces.json"_s;
        const QJsonArray workspaces {
            workspace(u"w-1"_s, u"Writing"_s, u"writing.png"_s,
                QJsonArray {website(u"r-1"_s, u"Project board"_s, u"https://example.org/board"_s),
                    website(u"r-2"_s, u"Dictionary"_s, u"https://example.org/words"_s), separator(u"Tools"_s),
                    customURL(u"r-3"_s, u"Notes app"_s, u"notes://open"_s)}),
            workspace(u"w-2"_s, u"Music"_s, u"music.png"_s,
                QJsonArray {website(u"r-4"_s, u"Radio"_s, u"https://example.org/radio"_s)}),
            workspace(u"w-3"_s, u"Travel plans"_s, u"travel.png"_s, {}),
            workspace(u"w-4"_s, u"Shopping"_s, u"shopping.png"_s, {}),
        };
        writeFile(path, QJsonDocument(workspaces).toJson());
        store = std::make_unique<WorkspaceStore>(path);
        store->setSaveInterval(std::chrono::milliseconds(20));
        store->load();
        AppServices services = recordingServices(log);
        addServices(services);
        auto made = std::make_unique<EditorWindowOwner>(EditorColumnFactories::defaults());
        owner = made.get();
        services.editor = std::move(made);
        app = std::make_unique<App>(*store, std::move(services));
        owner->attach(*app);
        owner->show();
        owner->window().resize(980, 560);
    }
    void TearDown() override
    {
        app.reset();
        store->flush();
        store.reset();
        AlertPresenter::setShared(nullptr);
    }

    // What a fixture adds to the application object's services before it is made.
    virtual void addServices(AppServices &) { }

    EditorSplitView &split() const { return owner->window().splitView(); }
    // The picture of the screen, written when a folder is named for pictures.
    static void picture(const QString &name)
    {
        const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // The panes fade in and previews arrive: a moment for the picture to settle.
        testing_support::spinEventLoop(std::chrono::milliseconds(800));
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QDir(folder).filePath(name.startsWith(u"search") ? QString(name + u".png"_s)
                                                                                 : QString(u"editorwin-"_s + name + u".png"_s))));
    }

    RecordingLog log;
    QList<Alert> alerts;
    QString path;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    EditorWindowOwner *owner = nullptr;
};

// What the tray and the search window do reaches the program's columns: the workspace list
// selects, the resource list shows that workspace's elements, the element editor its element.
TEST_F(EditorWindowColumnsTest, TheSelectionIsCarriedThroughTheProgramsColumns)
{
    EXPECT_EQ(split().workspaceTab(), EditorSplitView::WorkspaceTab::empty);
    owner->showWorkspacesListMode();
    ASSERT_TRUE(owner->selectWorkspace(store->workspace(u"w-2"_s)));
    EXPECT_EQ(split().selection().workspace(), store->workspace(u"w-2"_s));
    ASSERT_TRUE(owner->resourceTableView());
    EXPECT_EQ(owner->resourceTableView()->model()->rowCount(), 1);
    EXPECT_EQ(split().elementTab(), EditorSplitView::ElementTab::nothing);

    ASSERT_TRUE(owner->selectWorkspace(store->workspace(u"w-1"_s)));
    EXPECT_EQ(owner->resourceTableView()->model()->rowCount(), 4);
    ASSERT_TRUE(owner->selectElement(store->element(u"r-2"_s)));
    EXPECT_EQ(split().selection().element(), store->element(u"r-2"_s));
    EXPECT_EQ(split().elementTab(), EditorSplitView::ElementTab::action);
    const QModelIndexList rows = owner->resourceTableView()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().data(Qt::DisplayRole).toString(), u"Dictionary"_s);

    // Revealing a resource of another workspace selects that workspace first.
    ASSERT_TRUE(split().select(store->element(u"r-4"_s)));
    EXPECT_EQ(split().selection().workspace(), store->workspace(u"w-2"_s));
    EXPECT_EQ(split().selection().element(), store->element(u"r-4"_s));
    picture(u"editor"_s);
}

TEST_F(EditorWindowColumnsTest, TheIconChooserOpensBesideTheWorkspaceRow)
{
    auto *column = qobject_cast<WorkspaceListColumn *>(split().workspaceListColumn());
    ASSERT_TRUE(column);
    ASSERT_TRUE(owner->selectWorkspace(store->workspace(u"w-3"_s)));
    column->controller()->chooseIcon(u"w-3"_s);
    auto *popover = owner->window().findChild<Popover *>(u"chooseWorkspaceIconPopover"_s);
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isVisible());
    auto *view = qobject_cast<ChooseWorkspaceIconView *>(popover->content());
    ASSERT_TRUE(view);
    const WorkspaceIconListModel &model = view->controller().model();
    view->controller().selectionModel().select(model.index(model.row(u"house.png"_s)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view->controller().selectedIcon()->identifier, u"house.png"_s);
    picture(u"icon-chooser"_s);

    QTest::keyClick(view->collectionView(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !owner->window().findChild<Popover *>(u"chooseWorkspaceIconPopover"_s); }));
    EXPECT_EQ(store->workspace(u"w-3"_s)->iconName(), u"house.png"_s);
}

// Whether two images show the same picture, at the size of a list row.
bool samePicture(const QImage &a, const QImage &b)
{
    const auto small = [](const QImage &image) {
        return image.convertToFormat(QImage::Format_ARGB32)
            .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage left = small(a);
    const QImage right = small(b);
    qint64 difference = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const QColor l = left.pixelColor(x, y);
            const QColor r = right.pixelColor(x, y);
            difference += std::abs(l.red() - r.red()) + std::abs(l.green() - r.green()) + std::abs(l.blue() - r.blue())
                + std::abs(l.alpha() - r.alpha());
        }
    }
    // A few levels per channel on average: scaling, not another picture.
    return difference / (24 * 24 * 4) < 12;
}

// Every kind of resource, each with a target where it takes one, in a workspace of its own.
class EveryKindTest : public EditorWindowColumnsTest
{
protected:
    void SetUp() override
    {
        // No icon theme: our own pictures stand in wherever one is asked for.
        QIcon::setThemeName(u"quillary-no-such-theme"_s);
        QIcon::setFallbackThemeName(u"quillary-no-such-theme"_s);
        EditorWindowColumnsTest::SetUp();
        const QString folder = testing_support::temporaryRoot() + u"/every-kind"_s;
        QDir().mkpath(folder);
        QFile file(folder + u"/notes.txt"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes\n");
        file.close();
        const QList<QPair<QString, QUrl>> targets {
            {u"file"_s, QUrl::fromLocalFile(file.fileName())},
            {u"folder"_s, QUrl::fromLocalFile(folder)},
            {u"terminal-directory"_s, QUrl::fromLocalFile(folder)},
            // Refused at once: no favicon, and no wait for the network.
            {u"website_address"_s, QUrl(u"http://127.0.0.1:9/"_s)},
            {u"custom_url"_s, QUrl(u"notes://open"_s)},
            {u"application"_s,
                QUrl::fromLocalFile(testing_support::desktop::writeEntry(
                    {u"quillary-test-viewer.desktop"_s, u"Viewer"_s, u"true"_s, {}, {}, u"quillary-no-such-icon"_s, {}}))},
            {u"action_resource"_s,
                QUrl::fromLocalFile(testing_support::writePluginBundle(folder, u"Helper"_s, u"helper"_s, QString(), false))},
        };
        QList<WorkspaceElementPointer> elements;
        const ActionTypeStore kinds;
        for (const ActionTypeStore::ClassPointer &kindClass : kinds.actionTypes()) {
            QUrl target;
            for (const auto &[identifier, url] : targets) {
                if (identifier == kindClass->identifier())
                    target = url;
            }
            ActionTypePointer kind = target.isEmpty() ? nullptr : kindClass->fromURL(target);
            if (!kind)
                kind = kindClass->make();
            ASSERT_TRUE(kind) << kindClass->identifier().toStdString();
            // A message is dropped from a mail program, not made from an address.
            if (auto *email = dynamic_cast<EmailActionType *>(kind.get()))
                email->setUrl(QUrl(u"message://%3Cid@example.org%3E"_s));
            elements.append(std::make_shared<Action>(u"kind-"_s + kindClass->identifier(), kindClass->name(),
                Action::Launch::manually, false, true, kind, 0, std::nullopt));
        }
        everyKind = std::make_shared<Workspace>(u"w-kinds"_s, u"Every kind"_s, QList<WorkspaceElementPointer>(), false,
            false, std::nullopt, std::nullopt, 0, QString());
        store->add(everyKind);
        everyKind->setElements(elements);
    }
    void TearDown() override
    {
        EditorWindowColumnsTest::TearDown();
        QIcon::setThemeName(QString());
        QIcon::setFallbackThemeName(u"hicolor"_s);
    }
    // The picture the element pane shows now.
    QImage paneImage() const
    {
        const auto *editor = owner->window().findChild<ElementEditor *>();
        QWidget *pane = editor ? editor->currentPane() : nullptr;
        if (!pane)
            return {};
        for (const PaneImageView *view : pane->findChildren<PaneImageView *>()) {
            if (view->isVisible() && !view->image().isNull())
                return view->image();
        }
        return {};
    }

    // The search window too, for its pictures.
    void addServices(AppServices &services) override { services.searchWindow = makeSearchWindowService(); }

    WorkspacePointer everyKind;
};

// Without an icon theme, each resource still shows a picture of its kind, and its row in the
// list shows the very picture its pane shows: never the placeholder of a missing preview.
TEST_F(EveryKindTest, EachResourceShowsOnePictureInItsRowAndItsPane)
{
    ASSERT_TRUE(owner->selectWorkspace(everyKind));
    QAbstractItemView *list = owner->resourceTableView();
    ASSERT_TRUE(list);
    auto *rows = qobject_cast<ResourceListRowDelegate *>(list->itemDelegate());
    ASSERT_TRUE(rows);
    ASSERT_EQ(list->model()->rowCount(), everyKind->elements().size());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const WorkspaceElementPointer element = everyKind->elements().at(row);
        SCOPED_TRACE(element->id().toStdString());
        ASSERT_TRUE(waitUntil([&] { return !rows->isWaitingForPreview(index) && !rows->rowImage(index).isNull(); }));
        const QImage rowImage = rows->rowImage(index);
        EXPECT_FALSE(isPreviewPlaceholderImage(rowImage));
        ASSERT_TRUE(owner->selectElement(element));
        ASSERT_TRUE(waitUntil([&] { return !paneImage().isNull() && !isPreviewPlaceholderImage(paneImage()); }));
        // The kind's own picture is the very image; a picture made for the item (an
        // application's icon) is made at each view's size.
        if (paneImage().cacheKey() != rowImage.cacheKey()) {
            EXPECT_TRUE(samePicture(paneImage(), rowImage));
        }
    }
    // Every row in sight, the first one's pane beside them.
    owner->window().resize(980, 720);
    ASSERT_TRUE(owner->selectElement(everyKind->elements().constFirst()));
    picture(u"every-kind"_s);
}

// Not part of the suite's checks: with QUILLARY_SCREENSHOT_DIR set (under a display server with
// a window manager), pictures of the search window with the program's own icons: the colon
// commands, resources found by a search, and the page of a workspace of every kind.
TEST_F(EveryKindTest, SearchWindowPictures)
{
    if (qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "QUILLARY_SCREENSHOT_DIR is not set";
    auto *search = dynamic_cast<SearchWindowOwner *>(app->services().searchWindow.get());
    ASSERT_TRUE(search);
    owner->window().hide();
    search->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search->window()));
    QLineEdit *field = search->pagesView()->resultsPage()->searchField();
    const auto searchFor = [&](const QString &text) {
        field->setText(text);
        ASSERT_TRUE(waitUntil([&] { return search->resultsController()->searchText() == text; }));
    };
    searchFor(u":"_s);
    picture(u"search-commands"_s);
    searchFor(u"e"_s);
    picture(u"search-resources"_s);
    search->showWorkspace(everyKind);
    picture(u"search-workspace-page"_s);
}

// Every control a user can reach in the editor, with the pane of each kind shown, has a name a
// screen reader reads.
TEST_F(EveryKindTest, EveryControlOfTheWindowHasAName)
{
    ASSERT_TRUE(owner->selectWorkspace(everyKind));
    EXPECT_EQ(testing_support::unnamedControls(owner->window()), QStringList());
    for (const WorkspaceElementPointer &element : everyKind->elements()) {
        ASSERT_TRUE(owner->selectElement(element));
        EXPECT_EQ(testing_support::unnamedControls(owner->window()), QStringList()) << element->id().toStdString();
    }
}

} // namespace
