#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class App;
class QScreen;
class SearchPanel;
class WindowFrameManager;
namespace platform {
class UserDefaults;
}

// The flow of the search window, without widgets: showing, toggling and closing it, where it
// opens, the frame it remembers per screen, and the size it keeps for the results page.
//
// Where the window opens: under the status item's icon while the tray reports where that
// is; otherwise at the frame remembered for the screen under the pointer (WindowFrameManager);
// otherwise centred on that screen, a third of the way down. Every move and resize is
// remembered, while the window is shown.
//
// Closing fades the window out and then hides it; showing it again during the fade keeps it
// (the window drops the pending hide). The status item's button is highlighted while the
// toggle or Ctrl+W have it shown. Main-thread object.
class SearchWindowController : public QObject
{
    Q_OBJECT

public:
    // Who asks for the toggle. The global shortcut and the status item's own paths follow the
    // Alt rule (Alt alone shows the results page instead of toggling) and close only a window
    // that has the keyboard (a shown window without it is brought forward); a click on the
    // icon itself ignores Alt and closes a shown window.
    enum class Sender { statusItem, statusItemButton };

    SearchWindowController(SearchPanel &panel, App *app, platform::UserDefaults &settings, QObject *parent = nullptr);
    ~SearchWindowController() override;

    SearchPanel &panel() const { return *m_panel; }
    WindowFrameManager &windowFrameManager() const { return *m_frameManager; }

    // Where the status item's icon is on screen; an empty rectangle while the tray does not
    // say. Without it the window never opens under the icon.
    void setStatusItemGeometry(std::function<QRect()> geometry) { m_statusItemGeometry = std::move(geometry); }
    // The keyboard modifiers held now (the toggle's Alt rule); the application's by default.
    void setKeyboardModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { m_modifiers = std::move(modifiers); }
    // The size the window takes when it is shown for the first time.
    static QSize defaultSize() { return QSize(440, 420); }

    bool isVisible() const;
    // Shown and active at some moment since (see SearchWindowService::hadKeyboardSinceShown).
    bool hadKeyboardSinceShown() const { return isVisible() && m_hadKeyboard; }
    // Shows the window where it opens (see above), raises it and gives it the keyboard; a
    // window already on screen only comes forward, where it is. A click outside the
    // application still waiting to close the window is dropped: the window was asked after it.
    void show();
    // Fades the window out and hides it.
    void close();
    void toggle(Sender sender = Sender::statusItem);
    // Ctrl+W while the window is active: closes it like the toggle does.
    void closeFromShortcut();

    // The frame the window opens at now (see above), for a window of the given size.
    QRect openingFrame(const QSize &size) const;
    // Under the icon, horizontally centred on it and kept on the icon's screen; above it when
    // the icon is in the lower half of the screen (a panel at the bottom).
    static QRect frameUnderStatusItem(const QRect &icon, const QSize &size, const QScreen *screen);
    // Centred horizontally, its middle a third of the way down the screen's free area.
    static QRect centredFrame(const QSize &size, const QScreen *screen);

    // The size of the window without the workspace page's notes: recorded from a proposed
    // window size, less the notes' width while they are shown. None until first recorded.
    const std::optional<QSize> &preferredSize() const { return m_preferredSize; }
    void updatePreferredSize(const QSize &size, int notesWidth = 0);

    // What the window reports; its owner connects them. Every move and resize of the shown
    // window is remembered for its screen.
    void windowFrameChanged();
    // The window became the active one.
    void windowActivated() { m_hadKeyboard = true; }

private:
    void statusHighlight(bool highlighted);

    SearchPanel *m_panel;
    QPointer<App> m_app;
    std::unique_ptr<WindowFrameManager> m_frameManager;
    std::function<QRect()> m_statusItemGeometry;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    std::optional<QSize> m_preferredSize;
    bool m_hadKeyboard = false;
};
