#pragma once

#include "app/search/window/SearchPanel.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QPropertyAnimation;
class QSizeGrip;

// The search window: a frameless tool window that stays above the others, takes the keyboard
// when it is shown and fades in and out by its window opacity. It floats above the windows of
// other programs only: while another window of this program has the keyboard (the editor or
// the settings it opened, an alert of their own) it is an ordinary window that they cover; it
// floats again once it, a window of its own (its menus, its alerts) or another program is
// active. It draws nothing itself; its
// content (the search pages) draws the panel: rounded in a translucent window where the
// display has a compositor, square in an opaque one where it has none. Without a frame, a grip in
// its lower right corner resizes it. The user drags it by its
// background and by the areas added with addDragArea (the results list): a press that moves
// past the drag distance moves the window, a press without movement stays a click.
//
// A fade-out that is under way when the window is presented again is dropped with its
// completion, so the completion never hides a window that the user has just brought back.
class SearchWindow : public QWidget, public SearchPanel
{
    Q_OBJECT

public:
    explicit SearchWindow(QWidget *parent = nullptr);
    ~SearchWindow() override;

    void setContent(QWidget *content);

    // Translucent (rounded panel) or opaque (square panel); set from the platform at
    // construction, to be changed before the window is first shown.
    void setComposited(bool composited);
    bool isComposited() const;
    QWidget *content() const { return m_content; }

    // How long each fade lasts: 0.1 s; tests shorten it.
    std::chrono::milliseconds fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(std::chrono::milliseconds duration) { m_fadeDuration = duration; }

    // A press on the widget that then moves drags the window; its release is not a click.
    void addDragArea(QWidget *area);

    // Whether the window stays on top of the others now (see above).
    bool isFloating() const;
    // Follows the window that has the keyboard (QGuiApplication::focusWindowChanged).
    void followFocusWindow(QWindow *focus);

    QWidget *panelWidget() override { return this; }
    bool isShown() const override { return isVisible(); }
    bool isActive() const override { return isActiveWindow(); }
    bool isFadingOut() const override;
    QRect frame() const override { return geometry(); }
    void present(const std::optional<QRect> &frame) override;
    void fadeOut(std::function<void()> completion) override;
    void hideNow() override;

Q_SIGNALS:
    // The window moved or was resized by anyone (the user, the window manager, the program).
    void frameChanged();
    // The window became the active window.
    void activated();

protected:
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each a step of a drag; answers whether the event belongs to a drag under way.
    void beginPress(const QPointF &globalPosition);
    bool continueDrag(const QPointF &globalPosition);
    bool endPress();
    void animateOpacity(qreal to);
    void setFloating(bool floating);

    QPointer<QWidget> m_content;
    QSizeGrip *m_sizeGrip = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    std::chrono::milliseconds m_fadeDuration {100};
    // Every present() and fadeOut() starts a new generation: a completion of an earlier one
    // does not run.
    quint64 m_fadeGeneration = 0;
    bool m_fadingOut = false;
    std::optional<QPointF> m_pressPosition;
    QPoint m_pressFrameOrigin;
    bool m_dragging = false;
};
