#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>

class DraggableImageView;
class QDropEvent;
class QMimeData;
class QVariantAnimation;

// The editor pane that owns a DraggableImageView: it decides which drags the well takes,
// takes what is dropped, and answers clicks on the well. Panes are QObjects (held weakly).
class DraggableImageViewDelegate
{
public:
    virtual ~DraggableImageViewDelegate() = default;
    virtual bool canAcceptDrop(DraggableImageView *imageView, const QDropEvent &drag) = 0;
    virtual void performDrop(DraggableImageView *imageView, const QMimeData *mimeData) = 0;
    virtual void imageViewClicked(DraggableImageView *imageView) = 0;
};

// The image well of the resource editor panes: files and addresses are dropped on it, and a
// click on it is the pane's to answer. It shows the image it was built with, another image
// while an acceptable drag hovers over it and, when pointer tracking is on, another while
// the pointer is over it; every change of image cross-fades.
//
// Its images and options are set by the code that builds the pane, before the view is first
// polished (its "awake"); tracking is decided then. Main thread only.
class DraggableImageView : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QImage acceptableDropImage READ acceptableDropImage WRITE setAcceptableDropImage)
    Q_PROPERTY(QImage mouseEnterImage READ mouseEnterImage WRITE setMouseEnterImage)
    Q_PROPERTY(bool enableMouseEvents READ enableMouseEvents WRITE setEnableMouseEvents)
    Q_PROPERTY(double animationDuration READ animationDuration WRITE setAnimationDuration)

public:
    // The image is the well's own: a copy of it is kept as the original image.
    explicit DraggableImageView(const QImage &image = QImage(), QWidget *parent = nullptr);
    ~DraggableImageView() override;

    // The pane, held weakly; it must be a QObject.
    DraggableImageViewDelegate *delegate() const;
    void setDelegate(DraggableImageViewDelegate *delegate);

    // Null images stand for none.
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage originalImage() const { return m_originalImage; }
    QImage acceptableDropImage() const { return m_acceptableDropImage; }
    void setAcceptableDropImage(const QImage &image) { m_acceptableDropImage = image; }
    QImage mouseEnterImage() const { return m_mouseEnterImage; }
    void setMouseEnterImage(const QImage &image) { m_mouseEnterImage = image; }
    bool enableMouseEvents() const { return m_enableMouseEvents; }
    void setEnableMouseEvents(bool enable) { m_enableMouseEvents = enable; }
    // Seconds.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    bool isTrackingMouse() const { return m_isTrackingMouse; }
    bool isTransitioning() const;

    QSize sizeHint() const override;

    // Shows the new image at once and cross-fades to it from the old one.
    virtual void transition(const QImage &from, const QImage &to);

protected:
    // Runs once, when the view is first polished.
    virtual void firstPolishEvent();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void drawImage(QPainter &painter, const QImage &image, double opacity) const;

    QPointer<QObject> m_delegateObject;
    DraggableImageViewDelegate *m_delegate = nullptr;
    QImage m_image;
    QImage m_originalImage;
    QImage m_acceptableDropImage;
    QImage m_mouseEnterImage;
    bool m_enableMouseEvents = false;
    double m_animationDuration = 0.1;
    bool m_wasPolished = false;
    bool m_isTrackingMouse = false;
    bool m_dragAccepted = false;
    // The image faded out while the current one fades in.
    QImage m_fadingImage;
    QPointer<QVariantAnimation> m_animation;
};
