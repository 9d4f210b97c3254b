/*
 * Places a popup window beside an anchor and tells when it is hidden. show() turns the anchor's
 * area into screen coordinates, picks the screen, and lets placement() choose the position from
 * plain rectangles; hideEvent() then reports the end of each showing through closed().
 */
#include "framework/controls/Popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// QRect's bottom() and right() are the last pixels inside, hence the + 1 on those sides. An anchor
// at y 100 and 20 high has bottom() 119, so a popover below starts at 124 and leaves pixels 120 to
// 123 free.
QRect besideEdge(const QRect &anchor, QSize size, Qt::Edge edge)
{
    const int gap = Popover::gap;
    switch (edge) {
    case Qt::TopEdge:
        return {QPoint(anchor.x() + anchor.width() / 2 - size.width() / 2, anchor.top() - gap - size.height()), size};
    case Qt::BottomEdge:
        return {QPoint(anchor.x() + anchor.width() / 2 - size.width() / 2, anchor.bottom() + 1 + gap), size};
    case Qt::LeftEdge:
        return {QPoint(anchor.left() - gap - size.width(), anchor.y() + anchor.height() / 2 - size.height() / 2), size};
    case Qt::RightEdge:
        break;
    }
    return {QPoint(anchor.right() + 1 + gap, anchor.y() + anchor.height() / 2 - size.height() / 2), size};
}

Qt::Edge opposite(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return Qt::BottomEdge;
    case Qt::BottomEdge:
        return Qt::TopEdge;
    case Qt::LeftEdge:
        return Qt::RightEdge;
    case Qt::RightEdge:
        break;
    }
    return Qt::LeftEdge;
}

bool vertical(Qt::Edge edge)
{
    return edge == Qt::TopEdge || edge == Qt::BottomEdge;
}

// Whether the popover has room on its side of the anchor (the axis away from the anchor).
bool hasRoom(const QRect &rect, Qt::Edge edge, const QRect &available)
{
    if (vertical(edge))
        return rect.top() >= available.top() && rect.bottom() <= available.bottom();
    return rect.left() >= available.left() && rect.right() <= available.right();
}

// With 1000 pixels from 0, a length of 200 and a start of 900 give 800; a length of 1200 gives
// min(900, -200), which is raised to 0.
int clampStart(int start, int length, int availableStart, int availableLength)
{
    // Too large to fit: the start stays visible.
    return std::max(availableStart, std::min(start, availableStart + availableLength - length));
}

} // namespace

Popover::Popover(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    // Closing only hides the popover, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 10, 12, 10);
}

void Popover::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // Deleting the old widget also takes it out of the layout.
    delete m_content;
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

QRect Popover::placement(const QRect &anchor, QSize size, Qt::Edge preferredEdge, const QRect &available)
{
    QRect rect = besideEdge(anchor, size, preferredEdge);
    // If neither side has room the preferred one stays, and the clamping below may then push the
    // popover over its anchor.
    if (!hasRoom(rect, preferredEdge, available)) {
        const QRect flipped = besideEdge(anchor, size, opposite(preferredEdge));
        if (hasRoom(flipped, opposite(preferredEdge), available))
            rect = flipped;
    }
    // Both axes are clamped, since hasRoom looks only at the axis away from the anchor.
    rect.moveTo(clampStart(rect.x(), size.width(), available.x(), available.width()),
        clampStart(rect.y(), size.height(), available.y(), available.height()));
    return rect;
}

void Popover::show(QWidget *anchor, const QRect &rect, Qt::Edge preferredEdge)
{
    if (!anchor)
        return;
    const QRect local = rect.isEmpty() ? anchor->rect() : rect;
    const QRect global(anchor->mapToGlobal(local.topLeft()), local.size());
    // No screen is found when the anchor's centre lies outside them all.
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = anchor->screen();
    // The size must be settled before size() is passed to placement().
    adjustSize();
    const QRect available = screen ? screen->availableGeometry() : global.adjusted(-10000, -10000, 10000, 10000);
    setGeometry(placement(global, size(), preferredEdge, available));
    // On Wayland a popup is placed relative to a parent surface, and has none without this.
    create();
    if (QWindow *handle = windowHandle(); handle && anchor->window()->windowHandle())
        handle->setTransientParent(anchor->window()->windowHandle());
    QFrame::show();
    raise();
    activateWindow();
}

void Popover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}
