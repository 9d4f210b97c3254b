#pragma once

#include <QObject>

#include <functional>

namespace platform {

// An object whose thread runs the calls posted to it (postCall), one at a time and in the
// order of posting, on later passes of that thread's event loop. Calls still waiting when the
// receiver is destroyed are dropped: their blocks are destroyed unrun.
//
// This is a queued QMetaObject::invokeMethod whose hand-over ThreadSanitizer can follow: Qt
// passes a queued call's callable through its event queue inside its own libraries, where the
// sanitizer sees neither the lock nor the wake-up, so every use of the callable's captures on
// the receiving thread looked like a race with their making on the posting one. Here the event
// is made and unpacked in our code and marks the hand-over itself.
class CallReceiver : public QObject
{
public:
    explicit CallReceiver(QObject *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};

// Posts the block to the receiver's thread. Safe from any thread while the receiver exists.
void postCall(CallReceiver &receiver, std::function<void()> block);

// Posts the block and waits until it has run, or has been dropped unrun (its thread's event
// loop ended first): a blocking queued call. Must not be called on the receiver's thread.
void postCallAndWait(CallReceiver &receiver, const std::function<void()> &block);

} // namespace platform
