#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The base of the application's modal windows (the add-resource windows): the window is shown
// application-modal without an event loop of its own, and whatever way it closes (a button,
// Escape, its close button, a quit), finished() tells so once. Main thread only.
class ModalWindowController : public QObject
{
    Q_OBJECT

public:
    explicit ModalWindowController(QWidget *window = nullptr, QObject *parent = nullptr);
    ~ModalWindowController() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window);

    // Shows the window application-modal, in front with the keyboard, and returns at once.
    void open();
    // Between open() and the window's closing.
    bool isOpen() const { return m_open; }

    // The window is closing: its close was accepted (a dialog ended) and it is about to hide.
    // Ends the open and emits finished().
    virtual void windowWillClose();

Q_SIGNALS:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_dialogFinished;
    QMetaObject::Connection m_windowDestroyed;
    bool m_open = false;
};
