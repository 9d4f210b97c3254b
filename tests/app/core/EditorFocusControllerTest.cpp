#include "app/core/EditorFocusController.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The application object's part: an editor window with its two lists and a field that has
// the focus to begin with.
class FakeApp : public QObject, public EditorListsProvider
{
public:
    FakeApp()
    {
        auto *layout = new QVBoxLayout(&editor);
        layout->addWidget(field = new QLineEdit);
        layout->addWidget(workspaces = new QTreeView);
        layout->addWidget(resources = new QTreeView);
        workspaces->setModel(&workspaceModel);
        resources->setModel(&resourceModel);
        workspaceModel.appendRow(new QStandardItem(QStringLiteral("Writing")));
    }

    QAbstractItemView *editorWorkspaceTableView() const override { return hasLists ? workspaces : nullptr; }
    QAbstractItemView *editorResourceTableView() const override { return hasLists ? resources : nullptr; }

    QWidget editor;
    QLineEdit *field = nullptr;
    QTreeView *workspaces = nullptr;
    QTreeView *resources = nullptr;
    QStandardItemModel workspaceModel;
    QStandardItemModel resourceModel;
    bool hasLists = true;
};

class EditorFocusControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<FakeApp>();
        app->editor.show();
        app->editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->editor));
        app->field->setFocus();
        ASSERT_EQ(focused(), app->field);
        controller = std::make_unique<EditorFocusController>(app.get());
    }

    QWidget *focused() const { return app->editor.focusWidget(); }

    std::unique_ptr<FakeApp> app;
    std::unique_ptr<EditorFocusController> controller;
};

} // namespace

TEST_F(EditorFocusControllerTest, FocusesTheWorkspaceList)
{
    controller->focusWorkspaceList();
    EXPECT_EQ(focused(), app->workspaces);
    EXPECT_TRUE(app->workspaces->hasFocus());
}

TEST_F(EditorFocusControllerTest, FocusesTheResourceListOnlyWhenItHasRows)
{
    controller->focusResourceList();
    EXPECT_EQ(focused(), app->field) << "an empty resource list does not take the focus";

    app->resourceModel.appendRow(new QStandardItem(QStringLiteral("Notes.txt")));
    controller->focusResourceList();
    EXPECT_EQ(focused(), app->resources);
}

TEST_F(EditorFocusControllerTest, WithoutListsOrApplicationNothingIsFocused)
{
    app->hasLists = false;
    app->resourceModel.appendRow(new QStandardItem(QStringLiteral("Notes.txt")));
    controller->focusWorkspaceList();
    controller->focusResourceList();
    EXPECT_EQ(focused(), app->field);

    FakeApp *appObject = app.get();
    EditorFocusController orphan(appObject);
    app.reset();
    orphan.focusWorkspaceList(); // must not touch the destroyed application object
    orphan.focusResourceList();
    EditorFocusController none(nullptr);
    none.focusWorkspaceList();
    none.focusResourceList();
}
