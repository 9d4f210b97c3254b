#include "framework/foundation/DelegateCollection.h"

#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

class Listener
{
public:
    virtual ~Listener() = default;
    virtual void notify() = 0;
};

// What every listener records: how often it was told, and whether always on the main thread.
struct Calls
{
    std::atomic<int> count = 0;
    std::atomic<bool> allOnMainThread = true;
    void record()
    {
        ++count;
        if (!platform::isMainThread())
            allOnMainThread = false;
    }
};

class ObjectListener : public QObject, public Listener
{
public:
    void notify() override { calls.record(); }
    Calls calls;
};

class SharedListener : public Listener
{
public:
    void notify() override { calls.record(); }
    Calls calls;
};

// Runs the block on a worker thread while the main thread waits without running its event
// loop, so nothing queued for the main thread can run before the worker is done.
void onWorkerWhileMainIsBlocked(const std::function<void()> &block)
{
    QThread *worker = QThread::create(block);
    worker->start();
    worker->wait();
    delete worker;
}

} // namespace

TEST(DelegateCollection, CallOnTheMainThreadNotifiesEveryMemberOnceBeforeReturning)
{
    DelegateCollection<Listener> delegates;
    ObjectListener object;
    auto shared = std::make_shared<SharedListener>();
    delegates.add(&object);
    delegates.add(&object);
    delegates.add(shared);
    delegates.add(shared);
    EXPECT_EQ(delegates.count(), 2);

    delegates.call([](Listener &listener) { listener.notify(); });
    EXPECT_EQ(object.calls.count, 1);
    EXPECT_EQ(shared->calls.count, 1);
    EXPECT_TRUE(object.calls.allOnMainThread);

    // One remove takes out a member that was added twice.
    delegates.remove(&object);
    delegates.remove(shared);
    EXPECT_EQ(delegates.count(), 0);
    delegates.call([](Listener &listener) { listener.notify(); });
    EXPECT_EQ(object.calls.count, 1);
    EXPECT_EQ(shared->calls.count, 1);
}

TEST(DelegateCollection, MembershipDoesNotKeepMembersAlive)
{
    DelegateCollection<Listener> delegates;
    auto shared = std::make_shared<SharedListener>();
    std::weak_ptr<SharedListener> weakShared = shared;
    auto *object = new ObjectListener;
    auto survivor = std::make_shared<SharedListener>();
    delegates.add(shared);
    delegates.add(object);
    delegates.add(survivor);

    shared.reset();
    delete object;
    EXPECT_TRUE(weakShared.expired());
    EXPECT_EQ(delegates.count(), 1);

    int notified = 0;
    delegates.call([&](Listener &) { ++notified; });
    EXPECT_EQ(notified, 1);
}

TEST(DelegateCollection, CallFromAnotherThreadReturnsFirstAndDeliversOnTheMainThread)
{
    DelegateCollection<Listener> delegates;
    ObjectListener object;
    auto shared = std::make_shared<SharedListener>();
    delegates.add(&object);
    delegates.add(shared);

    int notifiedWhenCallReturned = -1;
    onWorkerWhileMainIsBlocked([&] {
        delegates.call([](Listener &listener) { listener.notify(); });
        notifiedWhenCallReturned = object.calls.count + shared->calls.count;
    });
    EXPECT_EQ(notifiedWhenCallReturned, 0);

    ASSERT_TRUE(waitUntil([&] { return object.calls.count == 1 && shared->calls.count == 1; }));
    EXPECT_TRUE(object.calls.allOnMainThread);
    EXPECT_TRUE(shared->calls.allOnMainThread);
}

TEST(DelegateCollection, ANotificationInFlightKeepsItsSharedMembersAlive)
{
    DelegateCollection<Listener> delegates;
    auto shared = std::make_shared<SharedListener>();
    std::weak_ptr<SharedListener> weak = shared;
    delegates.add(shared);
    std::atomic<int> notified = 0;

    onWorkerWhileMainIsBlocked([&] { delegates.call([&](Listener &) { ++notified; }); });
    shared.reset(); // everyone else lets go after the snapshot
    EXPECT_FALSE(weak.expired());

    ASSERT_TRUE(waitUntil([&] { return notified == 1; }));
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}

TEST(DelegateCollection, AQObjectMemberDestroyedBeforeItsQueuedCallIsSkipped)
{
    DelegateCollection<Listener> delegates;
    auto *object = new ObjectListener;
    auto shared = std::make_shared<SharedListener>();
    delegates.add(object);
    delegates.add(shared);
    std::atomic<int> others = 0;

    onWorkerWhileMainIsBlocked([&] {
        delegates.call([&](Listener &listener) {
            if (&listener == shared.get())
                listener.notify();
            else
                ++others;
        });
    });
    delete object;

    // The queued calls run in order; by the time the shared member has been told, the call
    // for the destroyed object has been dropped.
    ASSERT_TRUE(waitUntil([&] { return shared->calls.count == 1; }));
    testing_support::spinEventLoop(std::chrono::milliseconds(10));
    EXPECT_EQ(others, 0);
}

TEST(DelegateCollection, MembersChangedInsideTheActionAffectOnlyLaterCalls)
{
    DelegateCollection<Listener> delegates;
    auto first = std::make_shared<SharedListener>();
    auto second = std::make_shared<SharedListener>();
    auto added = std::make_shared<SharedListener>();
    delegates.add(first);
    delegates.add(second);

    // Adding and removing from inside the action takes the lock again: it must not deadlock.
    delegates.call([&](Listener &listener) {
        listener.notify();
        delegates.add(added);
        delegates.remove(second);
    });
    EXPECT_EQ(first->calls.count, 1);
    EXPECT_EQ(second->calls.count, 1);
    EXPECT_EQ(added->calls.count, 0);
    EXPECT_EQ(delegates.count(), 2);
}

TEST(DelegateCollection, CallAfterNotifiesTheSnapshotLaterOnTheMainThread)
{
    DelegateCollection<Listener> delegates;
    auto member = std::make_shared<SharedListener>();
    delegates.add(member);
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> notifiedAt = -1;

    delegates.callAfter(0.2, [&](Listener &listener) {
        listener.notify();
        notifiedAt = clock.elapsed();
    });
    EXPECT_EQ(member->calls.count, 0);
    // Removed after the snapshot: still notified by this call.
    delegates.remove(member);

    ASSERT_TRUE(waitUntil([&] { return notifiedAt >= 0; }));
    EXPECT_GE(notifiedAt, 190);
    EXPECT_EQ(member->calls.count, 1);
    EXPECT_TRUE(member->calls.allOnMainThread);
}
