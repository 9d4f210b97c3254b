// The pacer of large answers tells when none is out any more: the service gives the heap the
// answers were written in back to the system then, not while one is still in a queue.

#include "app/scripting/AnswerPacer.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AnswerPacer, SaysOnceTheLastAnswerOutWasRead)
{
    AnswerPacer pacer(QDBusConnection::sessionBus(), nullptr);
    QSignalSpy allRead(&pacer, &AnswerPacer::allRead);
    // Callers without a name have their answers counted as read once sent.
    std::vector<AnswerPacer::Sent> made;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(pacer.run(QString(), [&made](AnswerPacer::Sent sent) { made.push_back(std::move(sent)); }));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(pacer.outCount(), 2);

    made.at(0)();
    ASSERT_TRUE(QTest::qWaitFor([&pacer] { return pacer.outCount() == 1; }, 10000));
    EXPECT_EQ(allRead.count(), 0);
    made.at(1)();
    ASSERT_TRUE(allRead.wait(10000));
    EXPECT_EQ(pacer.outCount(), 0);
    EXPECT_EQ(allRead.count(), 1);
}

} // namespace
