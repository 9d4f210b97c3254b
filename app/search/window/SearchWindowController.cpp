#include "app/search/window/SearchWindowController.h"

#include "app/core/App.h"
#include "app/core/ClickOutsideAppEventObserver.h"
#include "app/core/WindowFrameManager.h"
#include "app/search/window/SearchPanel.h"
#include "framework/foundation/ScreenWithMouse.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The gap between the icon's panel and the window.
constexpr int statusItemGap = 4;

QScreen *screenUnderPointer()
{
    if (QScreen *screen = screenWithMouse())
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

SearchWindowController::SearchWindowController(
    SearchPanel &panel, App *app, platform::UserDefaults &settings, QObject *parent)
    : QObject(parent)
    , m_panel(&panel)
    , m_app(app)
    , m_frameManager(std::make_unique<WindowFrameManager>(panel.panelWidget(), settings))
    , m_modifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
{ }

SearchWindowController::~SearchWindowController() = default;

bool SearchWindowController::isVisible() const
{
    // A window that fades out is on its way: showing it again brings it back.
    return m_panel->isShown() && !m_panel->isFadingOut();
}

void SearchWindowController::show()
{
    if (m_app)
        m_app->outsideAppEventObserver().cancelPendingOutsideClick();
    // A window on screen stays where the user has it; it only comes forward.
    if (isVisible()) {
        m_panel->present(std::nullopt);
        return;
    }
    // A window fading out may still be the active one: then it gets no new activation.
    m_hadKeyboard = m_panel->isActive();
    m_panel->present(openingFrame(m_panel->frame().size()));
    // Placing the window is a move like any other: remembered for the screen it is on now.
    m_frameManager->saveFrame();
}

void SearchWindowController::close()
{
    if (!m_panel->isShown() || m_panel->isFadingOut())
        return;
    SearchPanel *panel = m_panel;
    // Hiding the application when this was its last visible window hides no more than this
    // window on the Linux desktops: the window manager gives the focus back by itself.
    m_panel->fadeOut([panel] { panel->hideNow(); });
}

void SearchWindowController::toggle(Sender sender)
{
    if (sender == Sender::statusItem && m_modifiers && m_modifiers() == Qt::AltModifier) {
        if (m_app)
            m_app->showSearchWindow();
        else
            show();
        return;
    }
    // A click on the tray takes the keyboard from the window on some trays (the old embedded
    // icons are windows of ours): there, being shown is enough to close it.
    if (isVisible() && (m_panel->isActive() || sender == Sender::statusItemButton)) {
        statusHighlight(false);
        close();
        return;
    }
    show();
    statusHighlight(true);
}

void SearchWindowController::closeFromShortcut()
{
    if (!isVisible())
        return;
    statusHighlight(false);
    close();
}

void SearchWindowController::statusHighlight(bool highlighted)
{
    if (m_app)
        m_app->services().statusItem->setButtonHighlighted(highlighted);
}

QRect SearchWindowController::openingFrame(const QSize &size) const
{
    if (m_statusItemGeometry) {
        const QRect icon = m_statusItemGeometry();
        if (!icon.isEmpty()) {
            const QScreen *screen = QGuiApplication::screenAt(icon.center());
            return frameUnderStatusItem(icon, size, screen ? screen : QGuiApplication::primaryScreen());
        }
    }
    if (const std::optional<QRectF> restored = m_frameManager->restoredFrame())
        return restored->toRect();
    return centredFrame(size, screenUnderPointer());
}

QRect SearchWindowController::frameUnderStatusItem(const QRect &icon, const QSize &size, const QScreen *screen)
{
    QRect frame(QPoint(icon.x() + (icon.width() - size.width()) / 2, icon.bottom() + 1 + statusItemGap), size);
    if (!screen)
        return frame;
    const QRect free = screen->availableGeometry();
    if (icon.center().y() > screen->geometry().center().y())
        frame.moveBottom(icon.top() - 1 - statusItemGap);
    // Kept on the screen, its left edge first when the window is wider than the screen.
    frame.moveRight(std::min(frame.right(), free.right()));
    frame.moveLeft(std::max(frame.left(), free.left()));
    frame.moveBottom(std::min(frame.bottom(), free.bottom()));
    frame.moveTop(std::max(frame.top(), free.top()));
    return frame;
}

QRect SearchWindowController::centredFrame(const QSize &size, const QScreen *screen)
{
    if (!screen)
        return QRect(QPoint(0, 0), size);
    const QRect free = screen->availableGeometry();
    const int top = free.y() + free.height() / 3 - size.height() / 2;
    return QRect(QPoint(free.x() + (free.width() - size.width()) / 2, std::max(top, free.y())), size);
}

void SearchWindowController::updatePreferredSize(const QSize &size, int notesWidth)
{
    m_preferredSize = QSize(size.width() - std::max(notesWidth, 0), size.height());
}

void SearchWindowController::windowFrameChanged()
{
    if (m_panel->isShown())
        m_frameManager->saveFrame();
}
