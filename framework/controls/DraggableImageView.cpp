/*
 * Paints one image fitted into a frame and cross-fades to another as the pointer or a drag comes
 * and goes. dragEnterEvent asks the delegate and keeps the answer in m_dragAccepted for the moves
 * that follow; a drop is handed over after a second question. The fades go through transition,
 * which puts the new image in m_image and the old one in m_fadingImage, and paintEvent mixes the
 * two by the animation's progress. Without a living delegate, clicks do nothing and drags are
 * refused.
 */
#include "framework/controls/DraggableImageView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVariantAnimation>

DraggableImageView::DraggableImageView(const QImage &image, QWidget *parent)
    : QFrame(parent)
    , m_image(image)
    , m_originalImage(image.copy())
{
    setAcceptDrops(true);
}

DraggableImageView::~DraggableImageView() = default;

DraggableImageViewDelegate *DraggableImageView::delegate() const
{
    // The raw pointer is handed out only while the QPointer still sees its object, so a destroyed
    // pane reads as null rather than as a dangling pointer.
    return m_delegateObject ? m_delegate : nullptr;
}

void DraggableImageView::setDelegate(DraggableImageViewDelegate *delegate)
{
    // The interface is no QObject, so this casts across to the object's QObject side. Where
    // asserts are compiled out, a delegate that is no QObject is stored as null.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    Q_ASSERT_X(!delegate || m_delegateObject, "DraggableImageView::setDelegate", "the delegate must be a QObject");
    m_delegate = m_delegateObject ? delegate : nullptr;
}

void DraggableImageView::setImage(const QImage &image)
{
    // Only the shown image changes; sizeHint and the fades back still use m_originalImage.
    m_image = image;
    update();
}

bool DraggableImageView::isTransitioning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QSize DraggableImageView::sizeHint() const
{
    // The original comes first so that a hover image of another size does not change the hint. An
    // image 128 pixels wide with a device pixel ratio of 2 asks for 64.
    const QImage &shown = m_originalImage.isNull() ? m_image : m_originalImage;
    if (shown.isNull())
        return QSize(64, 64);
    return shown.deviceIndependentSize().toSize();
}

bool DraggableImageView::event(QEvent *event)
{
    const bool result = QFrame::event(event);
    if (event->type() == QEvent::Polish && !m_wasPolished) {
        m_wasPolished = true;
        firstPolishEvent();
    }
    return result;
}

void DraggableImageView::firstPolishEvent()
{
    // The option is read once here; calling setEnableMouseEvents later does not change the
    // tracking.
    m_isTrackingMouse = m_enableMouseEvents;
    if (m_isTrackingMouse)
        setAttribute(Qt::WA_Hover);
}

void DraggableImageView::transition(const QImage &from, const QImage &to)
{
    // Disconnecting first keeps the old fade's finished handler from clearing the image of the new
    // fade.
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        delete m_animation;
    }
    // Callers pass m_image itself by reference as from, so it must be saved before setImage
    // overwrites it.
    m_fadingImage = from;
    setImage(to);
    // Seconds to milliseconds: 0.1 gives 100. Zero or less shows the new image with no fade.
    const int duration = qRound(m_animationDuration * 1000);
    if (duration <= 0) {
        m_fadingImage = QImage();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_fadingImage = QImage();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// A 200 by 100 image in a 64 by 64 area is drawn 64 by 32, with 16 free above and below.
void DraggableImageView::drawImage(QPainter &painter, const QImage &image, double opacity) const
{
    if (image.isNull() || opacity <= 0)
        return;
    // Scaled down to fit, never up, centred: the well shows the whole image.
    const QRectF bounds = contentsRect();
    QSizeF size = image.deviceIndependentSize();
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size.scale(bounds.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(bounds.center());
    painter.setOpacity(opacity);
    painter.drawImage(target, image);
}

void DraggableImageView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At progress 0.3 the old image is drawn at opacity 0.7 and the new one over it at 0.3. With
    // no fade running, only m_image is drawn.
    const double progress = isTransitioning() ? m_animation->currentValue().toDouble() : 1.0;
    if (progress < 1.0)
        drawImage(painter, m_fadingImage, 1.0 - progress);
    drawImage(painter, m_image, progress);
}

void DraggableImageView::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    if (m_isTrackingMouse)
        transition(m_image, m_mouseEnterImage);
}

void DraggableImageView::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (m_isTrackingMouse)
        transition(m_image, m_originalImage);
}

void DraggableImageView::mousePressEvent(QMouseEvent *event)
{
    // The well is a button for its pane: it starts no drag of its own.
    event->accept();
    if (DraggableImageViewDelegate *pane = delegate())
        pane->imageViewClicked(this);
}

void DraggableImageView::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragAccepted = false;
    DraggableImageViewDelegate *pane = delegate();
    if (!pane || !pane->canAcceptDrop(this, *event)) {
        event->ignore();
        return;
    }
    m_dragAccepted = true;
    if (!m_acceptableDropImage.isNull())
        transition(m_image, m_acceptableDropImage);
    // Set before accept(), so the drag is answered as a copy even when its source proposes a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DraggableImageView::dragMoveEvent(QDragMoveEvent *event)
{
    // What the drag's entry answered holds while it moves over the well.
    if (m_dragAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DraggableImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QFrame::dragLeaveEvent(event);
    m_dragAccepted = false;
    if (!m_acceptableDropImage.isNull())
        transition(m_image, m_originalImage);
}

void DraggableImageView::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the kept answer is cleared here.
    m_dragAccepted = false;
    DraggableImageViewDelegate *pane = delegate();
    // The pane is asked again at the drop: what it takes may have changed meanwhile.
    if (!pane || !pane->canAcceptDrop(this, *event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    pane->performDrop(this, event->mimeData());
}
