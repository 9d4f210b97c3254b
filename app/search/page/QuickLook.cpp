/*
 * Shows a resource's picture, name and location in a small tool window beside another window.
 * setResource() fills in the texts and the type's own image at once, then asks the loader for a
 * better preview that may arrive later. A request counter ties each answer to the resource it was
 * asked for. Hiding the window clears the resource through the same method, which also makes
 * outstanding answers stale.
 */
#include "app/search/page/QuickLook.h"

#include "platform/Async.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

QuickLook::QuickLook(PreviewLoader loader, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("quickLook"));
    setAccessibleName(tr("Quick Look"));
    // Shown beside the list without taking its keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("quickLookImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFixedSize(previewSide, previewSide);

    const auto plainLabel = [this](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        // Names and addresses come from the user and from outside: never markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        return label;
    };
    m_name = plainLabel(QStringLiteral("quickLookName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_location = plainLabel(QStringLiteral("quickLookLocation"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_name);
    layout->addWidget(m_location);
    // The width is fixed, so long names and locations wrap and add height instead. Doubling the
    // left margin counts on the right one being equal.
    setFixedWidth(previewSide + 2 * layout->contentsMargins().left());
}

QString QuickLook::locationText(const Action &resource)
{
    const ActionTypePointer &kind = resource.type();
    if (!kind)
        return {};
    // The preview address comes first and the file manager's is the fallback; with neither, the
    // text is empty and setResource() hides the label.
    QUrl url = kind->previewItemURL();
    if (url.isEmpty())
        url = kind->fileManagerURL().value_or(QUrl());
    if (url.isEmpty())
        return {};
    if (url.isLocalFile())
        return url.toLocalFile();
    // A password inside the address is left out of the text on screen.
    return url.toDisplayString(QUrl::RemovePassword);
}

void QuickLook::setResource(const ActionPointer &resource)
{
    // Raised even for a null resource, so an answer still on its way no longer matches.
    ++m_request;
    m_resource = resource;
    if (!resource) {
        m_name->clear();
        m_location->clear();
        m_image->clear();
        return;
    }
    m_name->setText(resource->name());
    m_name->setAccessibleName(resource->name());
    const QString location = locationText(*resource);
    m_location->setText(location);
    m_location->setVisible(!location.isEmpty());
    const ActionTypePointer kind = resource->type();
    // Stays in place if the loader gives no image or a null one.
    showImage(kind ? kind->image() : QImage());
    if (!kind || !m_loader)
        return;
    const quint64 request = m_request;
    m_loader(kind, this, QSizeF(previewSide, previewSide),
        platform::whileAlive(this, [this, request](std::optional<QImage> image) {
            // If resource A is request 1 and B is request 2, a late answer for A finds m_request
            // at 2 and is dropped.
            if (m_request != request || !image || image->isNull())
                return;
            showImage(*image);
        }));
}

void QuickLook::showImage(const QImage &image)
{
    if (image.isNull()) {
        m_image->clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels: at a ratio of 2 the box is twice previewSide each way, and setting
    // the ratio on the result brings it back to previewSide on screen.
    QImage scaled = image.scaled(QSizeF(previewSide * ratio, previewSide * ratio).toSize(), Qt::KeepAspectRatio,
        Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    m_image->setPixmap(QPixmap::fromImage(scaled));
}

void QuickLook::keyPressEvent(QKeyEvent *event)
{
    // With a modifier held, these keys go to the base class like the rest.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) && event->modifiers() == Qt::NoModifier) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickLook::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden window asks for nothing more and keeps no resource alive.
    setResource(nullptr);
}

void QuickLook::showBeside(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QSize shownSize = size();
    // QRect::right() is the last column inside the frame, so the next free one is right() + 1.
    QPoint at(frame.right() + 1, frame.top());
    if (const QScreen *screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        // With a screen ending at column 1919 and a frame at 1799, a 300 wide panel would start at
        // 1800 and end past 1920, so it goes to the left side.
        if (at.x() + shownSize.width() > room.right() + 1)
            at.setX(frame.left() - shownSize.width());
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a panel wider than the screen then starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - shownSize.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - shownSize.height())));
    }
    move(at);
    show();
}
