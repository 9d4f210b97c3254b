#include "modules/KivUtilities/IntervalObjectObserver.h"
#include "modules/KivUtilities/ObjectReferenceStore.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace KivUtilities;
using namespace std::chrono_literals;

namespace {

TEST(IntervalObjectObserver, ReportsTheValueOnceAndThenItsChanges)
{
    int value = 1;
    QList<int> reports;
    IntervalObjectObserver<int> observer([&] { return value; }, 5ms,
        [&](const int &current, IntervalObjectObserver<int> &) { reports.append(current); });
    EXPECT_TRUE(observer.isRunning());
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports.size() == 1; }));
    // Unchanged: nothing more over several intervals.
    testing_support::spinEventLoop(40ms);
    EXPECT_EQ(reports, QList<int>({1}));

    value = 2;
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports, QList<int>({1, 2}));

    observer.stop();
    EXPECT_FALSE(observer.isRunning());
    value = 3;
    testing_support::spinEventLoop(40ms);
    EXPECT_EQ(reports, QList<int>({1, 2}));
}

TEST(IntervalObjectObserver, CanStopItselfFromItsReport)
{
    int reports = 0;
    IntervalObjectObserver<QString> observer([] { return QStringLiteral("same"); }, 5ms,
        [&](const QString &, IntervalObjectObserver<QString> &self) { ++reports, self.stop(); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports == 1; }));
    EXPECT_FALSE(observer.isRunning());
}

TEST(ObjectReferenceStore, ForgetsADestroyedWindow)
{
    ObjectReferenceStore<QWidget> store;
    EXPECT_EQ(store.object(), nullptr);
    auto window = std::make_unique<QWidget>();
    store.setObject(window.get());
    EXPECT_EQ(store.object(), window.get());
    window.reset();
    EXPECT_EQ(store.object(), nullptr);
}

} // namespace
