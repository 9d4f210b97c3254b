#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The base of the application's modal windows (the importer, the add-resource windows, the
// tutorial): whatever way the window closes, the modal run it is shown in ends with it.
// Main thread only.
class ModalWindowController : public QObject
{
    Q_OBJECT

public:
    explicit ModalWindowController(QWidget *window = nullptr, QObject *parent = nullptr);
    ~ModalWindowController() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window);

    // Runs the window in the application's modal run (ModalRun) and answers its response.
    int runModal();

    // The window is closing: its close was accepted and it is about to hide.
    virtual void windowWillClose();
    // Stops the application's modal run when its window is this controller's window (a
    // controller without a window and a run whose window is gone count as the same).
    virtual void stopModalIfNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};
