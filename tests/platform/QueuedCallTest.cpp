#include "platform/QueuedCall.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(QueuedCall, CallsRunOnTheReceiversThreadInTheOrderOfPosting)
{
    QThread thread;
    thread.start();
    auto *receiver = new platform::CallReceiver;
    receiver->moveToThread(&thread);

    // Touched on the receiver's thread only, and read here once the blocking call is back.
    std::vector<int> order;
    bool allOnItsThread = true;
    for (int i = 0; i < 5; ++i) {
        platform::postCall(*receiver, [&, i] {
            allOnItsThread = allOnItsThread && QThread::currentThread() == &thread;
            order.push_back(i);
        });
    }
    platform::postCallAndWait(*receiver, [&] { order.push_back(5); });
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(allOnItsThread);

    platform::postCallAndWait(*receiver, [receiver] { delete receiver; });
    thread.quit();
    thread.wait();
}

TEST(QueuedCall, ACallStillWaitingWhenTheReceiverGoesIsDroppedWithItsCaptures)
{
    auto receiver = std::make_unique<platform::CallReceiver>();
    const auto capture = std::make_shared<int>(0);
    bool ran = false;
    platform::postCall(*receiver, [&ran, capture] { ran = true; });
    EXPECT_EQ(capture.use_count(), 2);

    receiver.reset();
    EXPECT_EQ(capture.use_count(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
