#pragma once

#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// What the search window's controller needs of its window, so the flow runs without the
// widget's own header. SearchWindow is the one implementation.
class SearchPanel
{
public:
    virtual ~SearchPanel() = default;

    // The window as a widget, for the frame bookkeeping.
    virtual QWidget *panelWidget() = 0;
    // Shown on screen (also while it fades out).
    virtual bool isShown() const = 0;
    // The active window: it has the keyboard.
    virtual bool isActive() const = 0;
    virtual bool isFadingOut() const = 0;
    virtual QRect frame() const = 0;
    // Places the window at the frame (when given), shows it, raises it, gives it the keyboard
    // and fades it in. A fade-out under way is dropped with its completion.
    virtual void present(const std::optional<QRect> &frame) = 0;
    // Fades the window out; the completion runs when the fade ends, unless the window was
    // presented again meanwhile.
    virtual void fadeOut(std::function<void()> completion) = 0;
    // Hides the window at once.
    virtual void hideNow() = 0;
};
