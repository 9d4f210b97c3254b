#include "modules/KivApp/CloudKitStatusModel.h"

#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using KivApp::CloudEvent;
using KivApp::CloudKitStatusModel;
using Kind = CloudKitStatusModel::StatusKind;

class ManualSource : public KivApp::CloudEventSource
{
public:
    bool isAvailable() const override { return true; }
    void report(const CloudEvent &event) { Q_EMIT eventReported(event); }
};

CloudEvent started(int type)
{
    return {type, QDateTime::currentDateTime(), std::nullopt, true, std::nullopt};
}

CloudEvent ended(int type, bool succeeded = true, std::optional<QString> error = std::nullopt)
{
    return {type, QDateTime::currentDateTime(), QDateTime::currentDateTime(), succeeded, std::move(error)};
}

TEST(CloudKitStatusModel, TheProgramsSourceIsUnavailable)
{
    KivApp::UnavailableCloudEventSource source;
    CloudKitStatusModel model(&source);
    EXPECT_FALSE(model.isAvailable());
    EXPECT_FALSE(source.unavailableReason().isEmpty());
    EXPECT_FALSE(model.lastStatus().has_value());
    EXPECT_EQ(KivApp::CloudSynchronizationStatusFormatter::text(model.status()), QStringLiteral("Idle"));
}

TEST(CloudKitStatusModel, AStartThatRunsOnShowsAsWorkingUntilItsEnd)
{
    ManualSource source;
    CloudKitStatusModel model(&source);
    model.setWorkingDelay(std::chrono::milliseconds(1));
    source.report(started(CloudEvent::import));
    EXPECT_EQ(model.lastStatus()->kind, CloudKitStatusModel::LastStatus::Kind::start);
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.isWorking(); }));
    EXPECT_EQ(model.status().kind, Kind::importing);
    source.report(ended(CloudEvent::import));
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(model.status().kind, Kind::none);
    EXPECT_EQ(model.lastStatus()->kind, CloudKitStatusModel::LastStatus::Kind::end);
}

TEST(CloudKitStatusModel, AnEndWithinTheDelayDropsTheWaitingStart)
{
    ManualSource source;
    CloudKitStatusModel model(&source);
    model.setWorkingDelay(std::chrono::hours(1));
    source.report(started(CloudEvent::exportData));
    source.report(ended(CloudEvent::setup));
    QSignalSpy changed(&model, &CloudKitStatusModel::changed);
    testing_support::spinEventLoop(std::chrono::milliseconds(0));
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(changed.count(), 0);
}

TEST(CloudKitStatusModel, AFailedEndShowsItsError)
{
    ManualSource source;
    CloudKitStatusModel model(&source);
    source.report(ended(CloudEvent::exportData, false, QStringLiteral("quota exceeded")));
    EXPECT_EQ(KivApp::CloudSynchronizationStatusFormatter::text(model.status()), QStringLiteral("Error: quota exceeded"));
    EXPECT_EQ(model.lastStatus()->status.kind, Kind::exporting);
}

} // namespace
