#include "ResourceListTestSupport.h"
#include "app/editor/add/ResourceDrops.h"
#include "app/editor/resources/ResourceListView.h"
#include "app/models/RowDrag.h"
#include "app/resources/mimedata/DraggedResource.h"

#include <QDir>
#include <QDropEvent>
#include <QJsonDocument>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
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

// A drop of many items is checked against a set of what the workspace holds: thousands of
// files go in their order at the drop row in one change, and only a resource whose
// identifier the workspace (or the same drop) already holds goes in as a copy.
TEST_F(ResourceListDropTest, ManyItemsGoInOnceEachAndOnlyTakenIdentifiersAreCopied)
{
    constexpr int count = 2000;
    QList<QUrl> files;
    for (int i = 0; i < count; ++i) {
        const QString path = root.path() + u"/file-%1.txt"_s.arg(i, 4, 10, QLatin1Char('0'));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        files.append(QUrl::fromLocalFile(path));
    }
    QMimeData many;
    many.setUrls(files);
    QSignalSpy inserted(desk.get(), &Workspace::elementsInserted);
    ASSERT_TRUE(ResourceDrops::insert(many, desk, 1));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first(), (QVariantList {1, count}));
    QStringList names = rowNames();
    ASSERT_EQ(names.size(), 4 + count);
    EXPECT_EQ(names.mid(0, 3), QStringList({u"one"_s, u"file-0000"_s, u"file-0001"_s}));
    EXPECT_EQ(names.mid(count, 4), QStringList({u"file-1999"_s, u"two"_s, u"Tools"_s, u"three"_s}));
    QSet<QString> ids;
    for (const WorkspaceElementPointer &element : desk->elements())
        ids.insert(element->id());
    EXPECT_EQ(ids.size(), desk->elements().size());

    // The workspace's own resource, dropped back: a copy under an identifier of its own.
    const WorkspaceElementPointer first = desk->elements().first();
    QMimeData own;
    DraggedResource::write(own, *std::dynamic_pointer_cast<Action>(first));
    ASSERT_TRUE(ResourceDrops::insert(own, desk, -1));
    const WorkspaceElementPointer copy = desk->elements().last();
    EXPECT_EQ(desk->elements().first(), first);
    EXPECT_NE(copy->id(), first->id());
    EXPECT_EQ(rowNames().last(), u"one"_s);
    ids.insert(copy->id());
    EXPECT_EQ(ids.size(), desk->elements().size());
}
