/*
 * Turns a window's position into a form that can be carried from one screen to another and back.
 * saveFrame() picks the screen with the most overlap and stores its size together with the
 * window's offset from its top left corner. restoredFrame() chooses a target screen, reads the
 * stored size and hands both to frame(), which scales the offset and lets isOnSomeScreen() judge
 * the result. The two stored values belong together, since the offset is scaled against the size
 * it was measured in.
 */
#include "app/core/WindowFrameManager.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/ScreenWithMouse.h"
#include "framework/foundation/StringEnum.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <array>

namespace {

// The platform's rectangles reach from x to x + width: QRect's right() stops one short.
QRectF frameOf(const QScreen *screen)
{
    // QRectF takes over x, y, width and height, so a 1920 wide screen at 0 ends at 1920 here, not
    // at 1919.
    return QRectF(screen->geometry());
}

QRectF visibleFrameOf(const QScreen *screen)
{
    return QRectF(screen->availableGeometry());
}

// A corner on an edge counts as on the screen: containment with all four edges included.
bool containsIncludingEdges(const QRectF &frame, const QPointF &point)
{
    return point.x() >= frame.left() && point.x() <= frame.left() + frame.width() && point.y() >= frame.top()
        && point.y() <= frame.top() + frame.height();
}

} // namespace

WindowFrameManager::WindowFrameManager(QWidget *window)
    : WindowFrameManager(window, platform::UserDefaults::standard())
{ }

// The settings are held by plain pointer and not owned, so they must outlive this object.
WindowFrameManager::WindowFrameManager(QWidget *window, platform::UserDefaults &defaults)
    : m_window(window)
    , m_defaults(&defaults)
{ }

QWidget *WindowFrameManager::window() const
{
    return m_window;
}

QScreen *WindowFrameManager::screenContaining(const QRectF &rect)
{
    QScreen *best = nullptr;
    double bestArea = 0;
    // Rectangles that do not meet intersect to an empty one with area 0, which the strict
    // comparison turns down; on equal areas the screen listed first wins.
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRectF overlap = frameOf(screen).intersected(rect);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

void WindowFrameManager::saveFrame()
{
    if (!m_window)
        return;
    const QRectF windowFrame(m_window->geometry());
    const QScreen *screen = screenContaining(windowFrame);
    if (!screen)
        return;
    const QRectF screenFrame = frameOf(screen);
    // With the screen's corner at (1920, 0), a window at (2020, 50) is stored at (100, 50). The
    // offset is negative when the window hangs over the left or top edge.
    const QRectF relative = windowFrame.translated(-screenFrame.topLeft());
    m_defaults->setValue(rawValue(QuillaryDefaultsKey::searchWindowScreenSize),
        UserDefaultsConversion::dictionaryRepresentation(screenFrame.size()));
    m_defaults->setValue(
        rawValue(QuillaryDefaultsKey::searchWindowFrame), UserDefaultsConversion::dictionaryRepresentation(relative));
}

std::optional<QRectF> WindowFrameManager::restoredFrame() const
{
    QScreen *target = screenWithMouse();
    if (!target) {
        if (const QWindow *focus = QGuiApplication::focusWindow())
            target = focus->screen();
    }
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target && !QGuiApplication::screens().isEmpty())
        target = QGuiApplication::screens().constFirst();
    if (!target)
        return std::nullopt;
    // Without a readable stored size the target's own stands in, so the free space is the same on
    // both sides of the scaling and the stored offset is kept.
    const QSizeF storedSize = UserDefaultsConversion::sizeFromDictionary(
        m_defaults->value(rawValue(QuillaryDefaultsKey::searchWindowScreenSize)))
                                  .value_or(frameOf(target).size());
    return frame(target, storedSize);
}

std::optional<QRectF> WindowFrameManager::frame(const QScreen *screen, const QSizeF &storedScreenSize) const
{
    if (!screen)
        return std::nullopt;
    const std::optional<QRectF> stored
        = UserDefaultsConversion::rectFromDictionary(m_defaults->value(rawValue(QuillaryDefaultsKey::searchWindowFrame)));
    if (!stored)
        return std::nullopt;
    // For example, x 240 and w 960 on a 1920 wide screen give freeX = 240 + 720 = 960. A 2560 wide
    // target has targetFreeX 1600, so newX = 1600 * 240 / 960 = 400, with 1200 left on the right:
    // 1 to 3, as before.
    const double x = stored->x(), y = stored->y(), w = stored->width(), h = stored->height();
    // The free space around the window on the screen it was saved on, and on the target.
    const double freeX = x + (storedScreenSize.width() - (x + w));
    const double freeY = y + (storedScreenSize.height() - (y + h));
    const QRectF target = frameOf(screen);
    const double targetFreeX = target.width() - w;
    const double targetFreeY = target.height() - h;
    // The share of the free space before the window stays the same.
    double newX = freeX > 0 ? targetFreeX * x / freeX : targetFreeX * 0.5;
    // A window that filled the saved screen has no share to keep, and dividing by its free space
    // of 0 must be avoided, so it is centred.
    double newY = freeY > 0 ? targetFreeY * y / freeY : targetFreeY * 0.5;
    newX += target.left();
    newY += target.top();
    QRectF result(newX, newY, w, h);
    if (!isOnSomeScreen(result)) {
        const QRectF visible = visibleFrameOf(screen);
        // Only the position changes; the window keeps its stored size even where the visible frame
        // is smaller.
        result.moveTo(visible.center().x() - w * 0.5, visible.center().y() - h * 0.5);
    }
    return result;
}

bool WindowFrameManager::isOnSomeScreen(const QRectF &rect)
{
    const double minX = rect.left(), maxX = rect.left() + rect.width();
    const double minY = rect.top(), maxY = rect.top() + rect.height();
    const std::array<QPointF, 4> corners {
        QPointF(minX, minY), QPointF(minX, maxY), QPointF(maxX, minY), QPointF(maxX, maxY)};
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRectF visible = visibleFrameOf(screen);
        for (const QPointF &corner : corners) {
            if (containsIncludingEdges(visible, corner))
                return true;
        }
    }
    return false;
}
