#include "ResourceListTestSupport.h"
#include "app/editor/resources/ResourceListView.h"
#include "app/models/RowDrag.h"
#include "app/resources/pasteboard/DraggedResource.h"

#include <QDir>
#include <QDropEvent>
#include <QJsonDocument>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Data delivered to the list's view as a drop at a point, as a drag from anywhere ends.
class ResourceListDropTest : public ResourceListTest
{
protected:
    void SetUp() override
    {
        ResourceListTest::SetUp();
        view = std::make_unique<ResourceListView>(
            *controller, [](const ActionTypePointer &, QObject *, const QSizeF &, ResourceListRowDelegate::PreviewCompletion) {});
        view->resize(320, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->tableView()->setDragRunner(
            [this](std::unique_ptr<QMimeData> data, Qt::DropActions) { dragged = std::move(data); });
        QDir(root.path()).mkpath(u"Alpha"_s);
        QDir(root.path()).mkpath(u"Beta"_s);
    }
    void TearDown() override
    {
        view.reset();
        ResourceListTest::TearDown();
    }

    QPoint above(int row) const
    {
        const QRect rect = view->tableView()->visualRect(view->tableView()->model()->index(row, 0));
        return {rect.center().x(), rect.top() + 2};
    }
    QPoint belowAll() const { return {10, view->tableView()->viewport()->height() - 4}; }

    // Sends the drop; answers whether the list took it.
    bool drop(const QMimeData &data, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // As a drag arrives: entering makes the list the drag's target, then it moves and drops.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view->tableView()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view->tableView()->viewport(), &move);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view->tableView()->viewport(), &event);
        return event.isAccepted();
    }

    QUrl folder(const QString &name) const { return QUrl::fromLocalFile(root.path() + QLatin1Char('/') + name); }

    std::unique_ptr<ResourceListView> view;
    std::unique_ptr<QMimeData> dragged;
    QTemporaryDir root;
};

} // namespace

TEST_F(ResourceListDropTest, DropsFromOutsideGoInTheirOrderAtTheDropRowOfTheShownWorkspace)
{
    QMimeData folders;
    folders.setUrls({folder(u"Alpha"_s), folder(u"Beta"_s)});
    ASSERT_TRUE(drop(folders, above(1)));
    EXPECT_EQ(rowNames(), QStringList({u"one"_s, u"Alpha"_s, u"Beta"_s, u"two"_s, u"Tools"_s, u"three"_s}));

    QMimeData link;
    link.setData(u"text/x-moz-url"_s, QByteArrayLiteral("https://example.org/news\nNews"));
    ASSERT_TRUE(drop(link, belowAll()));
    EXPECT_EQ(rowNames().last(), u"News"_s);

    QMimeData text;
    text.setData(u"text/plain;charset=utf-8"_s, QByteArrayLiteral("myapp://open"));
    text.setText(u"myapp://open"_s);
    ASSERT_TRUE(drop(text, above(0)));
    EXPECT_EQ(rowNames().first(), u"Myapp"_s);

    // The workspace that was shown keeps them when the list moves on to another one.
    controller->setWorkspace(plan);
    ASSERT_TRUE(waitForFile([&] { return storedNames(u"desk"_s).size() == 8; }));
    EXPECT_EQ(storedNames(u"desk"_s),
        QStringList({u"Myapp"_s, u"one"_s, u"Alpha"_s, u"Beta"_s, u"two"_s, u"Tools"_s, u"three"_s, u"News"_s}));
    EXPECT_EQ(storedElement(u"desk"_s, u"Alpha"_s).value(u"type"_s).toObject().value(u"identifier"_s).toString(),
        u"folder"_s);
}

TEST_F(ResourceListDropTest, WhatNoKindTakesAndForeignResourceDataAreRefused)
{
    QMimeData words;
    words.setText(u"plain words"_s);
    EXPECT_FALSE(drop(words, above(1)));

    // The program's resource form, written by another process, beside a fitting folder.
    QMimeData genuine;
    DraggedResource::write(genuine, *resource(u"x"_s));
    QJsonObject payload = QJsonDocument::fromJson(genuine.data(DraggedResource::actionForWorkspaceType())).object();
    payload.insert(u"process"_s, QCoreApplication::applicationPid() + 1);
    QMimeData foreign;
    foreign.setUrls({folder(u"Alpha"_s)});
    foreign.setData(DraggedResource::actionForWorkspaceType(), QJsonDocument(payload).toJson());
    EXPECT_FALSE(drop(foreign, above(1)));

    EXPECT_EQ(rowNames(), QStringList({u"one"_s, u"two"_s, u"Tools"_s, u"three"_s}));
}

TEST_F(ResourceListDropTest, RowsDraggedOutCarryTheFirstResourceWholeAndReorderWithinTheList)
{
    // The list's own start of a drag, as a press that moves far enough begins it.
    struct Starter : ResourceListTableView
    {
        using ResourceListTableView::startDrag;
    };
    view->tableView()->selectionModel()->select(
        view->tableView()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    const auto startDrag = &Starter::startDrag;
    (view->tableView()->*startDrag)(Qt::CopyAction);
    ASSERT_TRUE(dragged);
    const DraggedResource::Reading reading = DraggedResource::read(*dragged);
    ASSERT_EQ(reading.presence, DraggedResource::Presence::readable);
    EXPECT_EQ(reading.action->id(), u"two"_s);
    EXPECT_EQ(DraggedResource::identifier(*dragged), u"two"_s);

    // Dropped back on the list: moved, or copied with Ctrl (named as a copy).
    ASSERT_TRUE(drop(*dragged, above(0)));
    EXPECT_EQ(rowNames(), QStringList({u"two"_s, u"one"_s, u"Tools"_s, u"three"_s}));
    ASSERT_TRUE(drop(*dragged, belowAll(), Qt::ControlModifier));
    EXPECT_EQ(rowNames(), QStringList({u"two"_s, u"one"_s, u"Tools"_s, u"three"_s, u"two (Copy)"_s}));
}
