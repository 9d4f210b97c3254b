#pragma once

#include "framework/foundation/QualityOfService.h"

#include <functional>
#include <memory>

// Throttles a piece of work: the first request runs at once, at most one further request
// waits, and every run is followed by a pause of `interval` seconds before the next one may
// begin. Requests made while a run is pending are merged into it, so the last request of a
// burst is never lost as long as the work reads the state it acts on when it runs.
//
// The work runs on a private worker thread, never on the caller's. In the completion form
// the work may finish asynchronously: it is handed a Completion and the next run (and the
// pause) waits until that completion has been signalled.
//
// Destroying the controller runs a pending request at once and waits for it (see flush()).
// Both wait without running an event loop: the work must never wait for the thread that
// flushes or destroys the controller (hand results to the main thread with a queued call,
// never a waiting one).
class LimitActionController
{
public:
    // Signals the end of one run of the completion form. Copies share one state: the first
    // signal() counts, later ones do nothing, and when the last copy is dropped without a
    // signal the run counts as finished all the same, so a run that fails on a path that
    // forgets to signal (or throws) cannot stall every later run.
    class Completion
    {
    public:
        void signal() const;

    private:
        friend class LimitActionController;
        struct State;
        explicit Completion(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    using Action = std::function<void()>;
    using CompletionAction = std::function<void(Completion)>;

    LimitActionController(double interval, QualityOfService qualityOfService, Action action);
    LimitActionController(double interval, QualityOfService qualityOfService, CompletionAction action);
    ~LimitActionController();
    LimitActionController(const LimitActionController &) = delete;
    LimitActionController &operator=(const LimitActionController &) = delete;

    double interval() const;

    // Requests a run; returns at once. Safe from any thread.
    void perform();

    // Makes sure that a pending request runs now, without waiting for the pause, and waits
    // until it and the run in progress have finished. Meant for the main thread before the
    // process exits: it runs no event loop, so nothing posted to the caller's thread runs
    // inside it. Requests made while it waits are handled as usual and are not waited for.
    void flush();

private:
    class Private;
    std::unique_ptr<Private> d;
};
