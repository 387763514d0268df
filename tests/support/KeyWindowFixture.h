#pragma once
// Fixture for widgets shown on the application's key window: shared state reset, the
// virtual clock installed and flushed, one window made key and shown offscreen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Scheduler.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

namespace rwa::test {

class KeyWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        clock.flush();
    }
    void TearDown() override { window.reset(); }

    VirtualClock clock;
    std::unique_ptr<Window> window;
};

} // namespace rwa::test
