#pragma once

#include "app/search/SearchServices.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowOwner.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The fixture's application object (CoreTestSupport.h) served by the real search window, with
// the window's fades and the search's pause shortened.
class SearchWindowAppTest : public FixtureAppTest
{
protected:
    // Makes `served`; `install` adds parts of its own to it before the window is looked up
    // (false: it could not).
    void serveSearchWindow(const std::function<bool(App &)> &install = {})
    {
        AppServices services = recordingServices(log);
        services.searchWindow = makeSearchWindowService();
        served = std::make_unique<App>(*store, std::move(services));
        if (install) {
            ASSERT_TRUE(install(*served));
        }
        owner = dynamic_cast<SearchWindowOwner *>(served->services().searchWindow.get());
        ASSERT_TRUE(owner);
        window = owner->window();
        ASSERT_TRUE(window);
        window->setFadeDuration(std::chrono::milliseconds(1));
        owner->resultsController()->setUpdateDelay(std::chrono::milliseconds(1));
        log.entries.clear();
    }
    void TearDown() override
    {
        served.reset();
        FixtureAppTest::TearDown();
    }

    SearchWindowService &service() const { return *served->services().searchWindow; }
    void showAndWait()
    {
        service().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(testing_support::waitUntil([&] { return window->windowOpacity() == 1.0; }));
    }

    std::unique_ptr<App> served;
    SearchWindowOwner *owner = nullptr;
    SearchWindow *window = nullptr;
};
