#include "app/core/CheckForUpdatesMenuItem.h"

#include "app/core/SoftwareUpdateService.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class FakeUpdateService : public SoftwareUpdateService
{
public:
    bool canCheckForUpdates() const override { return canCheck; }
    bool isUpdateAvailable() const override { return version.has_value(); }
    std::optional<QString> availableVersion() const override { return version; }

    void offer(std::optional<QString> newVersion)
    {
        version = std::move(newVersion);
        Q_EMIT availableVersionChanged();
    }

    bool canCheck = true;
    std::optional<QString> version;
};

} // namespace

TEST(CheckForUpdatesMenuItem, FollowsTheUpdateService)
{
    FakeUpdateService service;
    CheckForUpdatesMenuItem item(service);
    EXPECT_TRUE(item.isVisible());
    EXPECT_EQ(item.title(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(item.text(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(item.badge(), std::nullopt);

    service.offer(QStringLiteral("2.4"));
    EXPECT_EQ(item.title(), QStringLiteral("Install Update"));
    EXPECT_EQ(item.badge(), QStringLiteral("2.4"));
    EXPECT_EQ(item.text(), QStringLiteral("Install Update\t2.4")) << "the badge in the menu's right-hand column";

    service.offer(std::nullopt);
    EXPECT_EQ(item.title(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(item.badge(), std::nullopt);

    service.canCheck = false;
    service.offer(QStringLiteral("2.5"));
    EXPECT_FALSE(item.isVisible());
}

TEST(CheckForUpdatesMenuItem, IsHiddenWhereUpdatesCannotBeChecked)
{
    CheckForUpdatesMenuItem withoutUpdates;
    EXPECT_FALSE(withoutUpdates.isVisible()) << "this program has no way of updating itself yet";

    FakeUpdateService installed;
    SoftwareUpdateService::setShared(&installed);
    CheckForUpdatesMenuItem item;
    EXPECT_TRUE(item.isVisible());
    SoftwareUpdateService::setShared(nullptr);

    auto service = std::make_unique<FakeUpdateService>();
    CheckForUpdatesMenuItem orphan(*service);
    service.reset();
    orphan.update();
    EXPECT_FALSE(orphan.isVisible()) << "a service that is gone cannot check";
}
