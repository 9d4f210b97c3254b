#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace KivApp {

// Lets the user move a window by dragging any part of it that takes no click itself (the
// background, labels, images): through the window manager where it allows that, else by
// following the pointer. Lives as the window's child.
class MoveWindowByBackground : public QObject
{
    Q_OBJECT

public:
    explicit MoveWindowByBackground(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::optional<QPoint> m_dragOffset;
};

// A root view in a window of the module's look: titled, centred on the screen, movable by
// its background, and sized by the view (following its preferred size as its content
// changes) unless a size is given. The controller owns the window; show() may come any
// number of times. A modal presentation never runs a loop of its own: showModal() returns at
// once, and stopModal() (called by the view's own buttons) closes the window and says so.
class WidgetWindowController : public QObject
{
    Q_OBJECT

public:
    WidgetWindowController(QWidget *rootView, const QString &title, std::optional<QSize> size = std::nullopt,
        QObject *parent = nullptr);
    ~WidgetWindowController() override;

    QWidget *window() const { return m_window; }
    QWidget *rootView() const { return m_rootView; }

    // Shows the window, in front and active, not modal.
    void show();
    // Shows the window modal for the whole application; modalEnded() follows stopModal() or
    // the window being closed.
    void showModal();
    void stopModal();
    bool isModalRunning() const { return m_modal; }

Q_SIGNALS:
    void modalEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();

    QPointer<QWidget> m_window;
    QWidget *m_rootView;
    bool m_modal = false;
};

// Lets code outside a window bring the application's main window back after the user closed
// it: showMainWindow() posts a request, and every listener made by makeListener() that still
// exists asks its host to open the window named by mainWindowID. Main thread only.
class ShowMainWindowHandler : public QObject
{
    Q_OBJECT

public:
    explicit ShowMainWindowHandler(QString mainWindowID, QObject *parent = nullptr);
    const QString &mainWindowID() const { return m_mainWindowID; }

    // A listener living as the child of `owner` (the host's hidden window or application
    // object); while it exists each request calls openWindow(mainWindowID).
    QObject *makeListener(std::function<void(const QString &windowID)> openWindow, QObject *owner) const;

    static void showMainWindow();

private:
    QString m_mainWindowID;
};

// Where the requests to show the main window travel; one per process.
class MainWindowRequests : public QObject
{
    Q_OBJECT

public:
    static MainWindowRequests &center();

Q_SIGNALS:
    void showMainWindow();
};

} // namespace KivApp
