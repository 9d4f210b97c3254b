#pragma once

#include "modules/KivIntroduction/IntroductionConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

namespace KivIntroduction {

class IntroductionView;

// The introduction's window: no title bar and no window buttons, not resizable, at the
// introduction's window level, moved by dragging its background. It closes only through the
// model (finishing, dismissing) or code.
class IntroductionWindow : public QWidget
{
    Q_OBJECT
public:
    IntroductionWindow(IntroductionConfiguration configuration, IntroductionStyle style, QSize size);
    IntroductionView *view() const { return m_view; }

Q_SIGNALS:
    void windowWillClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    IntroductionView *m_view;
};

// Shows the introduction window, normally or application-modal. A modal run never runs an
// event loop of its own: it returns at once and modalRunEnded() comes when the window closes
// (the last page finished, or code closed it). Main thread only.
class IntroductionWindowController : public QObject
{
    Q_OBJECT
public:
    IntroductionWindowController(IntroductionConfiguration configuration, IntroductionStyle style, QSize size);
    ~IntroductionWindowController() override;

    IntroductionWindow *window() const { return m_window; }
    IntroductionView *view() const;
    // The values it was made with (changing them later changes neither view nor window).
    IntroductionConfiguration configuration;
    IntroductionStyle style;
    QSize size;
    bool isModal() const { return m_isModal; }

    void show();
    // Shows the window application-modal; when it closes, the run ends (and, asked so, the
    // window is closed once more, which does nothing to a closed window).
    void runModal(bool closeAfterwards);
    // Ends a modal run; does nothing otherwise.
    void stopModal();

Q_SIGNALS:
    void modalRunEnded();

private:
    QPointer<IntroductionWindow> m_window;
    bool m_isModal = false;
    bool m_closeAfterwards = false;
};

// What a client opens the introduction through: unless forced, only when the configuration's
// checker agrees.
class IntroductionController : public QObject
{
    Q_OBJECT
public:
    IntroductionController(IntroductionConfiguration configuration, IntroductionStyle style, QSize size,
        QObject *parent = nullptr);
    ~IntroductionController() override;

    IntroductionWindowController &windowController() const { return *m_windowController; }

    // Shows the window without blocking; false (nothing shown) when the checker declines,
    // unless forced.
    bool show(bool force = false);
    // Shows the window application-modal when the checker agrees, and returns at once;
    // ended() runs when the window has closed. False (nothing shown, ended() never runs) when
    // the checker declines.
    bool runModal(bool closeAfterwards, std::function<void()> ended = {});

private:
    std::unique_ptr<IntroductionWindowController> m_windowController;
};

} // namespace KivIntroduction
