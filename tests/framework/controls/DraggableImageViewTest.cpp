/*
 * Drives a DraggableImageView with hand-made drag, mouse and pointer events and checks which image
 * it reports and what reaches its delegate. The fixture gives the view three plain images of
 * different colours and a Pane as delegate, so comparing image() tells which state the view is in.
 * enter() and drop() send an event straight to the view and answer whether it was accepted. The
 * drag tests keep the order of a real drag: show the window, enter, then leave or drop.
 */
#include "framework/controls/DraggableImageView.h"

#include "tests/support/TestSupport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

namespace {

QImage filled(const QColor &color)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

const QImage well = filled(Qt::gray);
const QImage dropHere = filled(Qt::green);
const QImage hover = filled(Qt::blue);

// The editor pane: takes file URLs only.
class Pane : public QObject, public DraggableImageViewDelegate
{
public:
    // Judges by the first URL alone: a drag whose first URL is a local file passes whatever
    // follows it. hasUrls() is tested first because constFirst() needs a list that is not empty.
    bool canAcceptDrop(DraggableImageView *, const QDropEvent &drag) override
    {
        ++asked;
        return drag.mimeData()->hasUrls() && drag.mimeData()->urls().constFirst().isLocalFile();
    }
    void performDrop(DraggableImageView *, const QMimeData *mimeData) override { dropped.append(mimeData->urls()); }
    void imageViewClicked(DraggableImageView *) override { ++clicks; }

    int asked = 0;
    int clicks = 0;
    QList<QUrl> dropped;
};

class DraggableImageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<DraggableImageView>(well);
        view->setAcceptableDropImage(dropHere);
        view->setMouseEnterImage(hover);
        view->setDelegate(&pane);
    }

    void show()
    {
        view->resize(64, 64);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    static std::unique_ptr<QMimeData> urls(const QString &url)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl(url)});
        return data;
    }

    // Sends a drag's entry; answers whether the view took it.
    bool enter(const QMimeData &data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        // Starts the event as not accepted, so a true answer comes from the view's own handling.
        // Copy and link are both offered above; the check below wants the view to settle on copy.
        event.ignore();
        QCoreApplication::sendEvent(view.get(), &event);
        if (event.isAccepted()) {
            EXPECT_EQ(event.dropAction(), Qt::CopyAction);
        }
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view.get(), &event);
    }
    bool drop(const QMimeData &data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        event.ignore();
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }

    // Declared before the view and so destroyed after it: the delegate outlives the view that was
    // given its address.
    Pane pane;
    std::unique_ptr<DraggableImageView> view;
};

} // namespace

TEST_F(DraggableImageViewTest, KeepsACopyOfItsOwnImage)
{
    EXPECT_EQ(view->originalImage(), well);
    EXPECT_EQ(view->image(), well);
    EXPECT_EQ(view->animationDuration(), 0.1);
    EXPECT_FALSE(view->enableMouseEvents());
}

TEST_F(DraggableImageViewTest, AnAcceptedDragShowsTheDropImageUntilItLeaves)
{
    show();
    const auto file = urls(QStringLiteral("file:///home/user/Notes.txt"));
    EXPECT_TRUE(enter(*file));
    EXPECT_EQ(view->image(), dropHere);
    // image() already reports the drop image while the change to it is still running.
    EXPECT_TRUE(view->isTransitioning());
    leave();
    EXPECT_EQ(view->image(), well);
    EXPECT_TRUE(pane.dropped.isEmpty());
}

TEST_F(DraggableImageViewTest, ADeclinedDragChangesNothing)
{
    show();
    const auto web = urls(QStringLiteral("https://example.org/"));
    EXPECT_FALSE(enter(*web));
    EXPECT_EQ(view->image(), well);
    EXPECT_FALSE(view->isTransitioning());
    EXPECT_FALSE(drop(*web));
    EXPECT_TRUE(pane.dropped.isEmpty());
}

TEST_F(DraggableImageViewTest, ADropGoesToThePane)
{
    show();
    const auto file = urls(QStringLiteral("file:///home/user/Notes.txt"));
    ASSERT_TRUE(enter(*file));
    EXPECT_TRUE(drop(*file));
    EXPECT_EQ(pane.dropped, QList<QUrl> {QUrl(QStringLiteral("file:///home/user/Notes.txt"))});
}

TEST_F(DraggableImageViewTest, WithoutAPaneNothingIsTaken)
{
    show();
    auto other = std::make_unique<Pane>();
    // Replaces the fixture's pane, then destroys the new delegate while it is set. The view has to
    // notice by itself: delegate() turns null, drags are declined and a click must not reach a
    // dead object. The fixture's pane counts no click because it is no longer the delegate.
    view->setDelegate(other.get());
    other.reset();
    EXPECT_EQ(view->delegate(), nullptr);
    const auto file = urls(QStringLiteral("file:///home/user/Notes.txt"));
    EXPECT_FALSE(enter(*file));
    EXPECT_FALSE(drop(*file));
    QTest::mouseClick(view.get(), Qt::LeftButton);
    EXPECT_EQ(pane.clicks, 0);
}

TEST_F(DraggableImageViewTest, AClickCallsThePaneOnce)
{
    show();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pane.clicks, 1);
}

TEST_F(DraggableImageViewTest, ThePointerChangesTheImageOnlyWithTracking)
{
    show();
    // sendEvent() leaves the event with its sender, so this one object can serve both views and
    // both passes below.
    QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(view.get(), &enterEvent);
    EXPECT_FALSE(view->isTrackingMouse());
    EXPECT_EQ(view->image(), well) << "tracking is off";

    DraggableImageView tracking(well);
    tracking.setEnableMouseEvents(true);
    tracking.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tracking));
    EXPECT_TRUE(tracking.isTrackingMouse());
    QCoreApplication::sendEvent(&tracking, &enterEvent);
    EXPECT_TRUE(tracking.image().isNull()) << "without a mouse-enter image the well shows nothing";
    QEvent leaveEvent(QEvent::Leave);
    QCoreApplication::sendEvent(&tracking, &leaveEvent);
    EXPECT_EQ(tracking.image(), well);

    // The same entry as before now has an image to show, so the null image above came from the
    // unset image and not from the event.
    tracking.setMouseEnterImage(hover);
    QCoreApplication::sendEvent(&tracking, &enterEvent);
    EXPECT_EQ(tracking.image(), hover);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !tracking.isTransitioning(); }));
}
