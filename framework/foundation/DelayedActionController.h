#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTimer;
namespace platform {
class CallReceiver;
}

// Debounces a piece of work: the action runs once, on the thread that owns the controller
// (the main thread), after requests have stopped for `interval` seconds. Every request
// restarts one timer; no thread sleeps. A controller destroyed with a request pending never
// runs its action.
class DelayedActionController
{
public:
    DelayedActionController(QString name, double interval, std::function<void()> action);
    ~DelayedActionController();
    DelayedActionController(const DelayedActionController &) = delete;
    DelayedActionController &operator=(const DelayedActionController &) = delete;

    QString name() const;
    double interval() const;
    // True while a request waits for its quiet interval.
    bool isPending() const;

    // Requests a run after the quiet interval; returns at once. Meant for the owning thread;
    // a request from another thread is handed over to it.
    void perform();

private:
    QString m_name;
    double m_interval;
    std::function<void()> m_action;
    std::unique_ptr<QTimer> m_timer;
    // Takes the requests of other threads to the timer's; declared last, so that it goes
    // first and drops the requests still on their way.
    std::unique_ptr<platform::CallReceiver> m_receiver;
};
