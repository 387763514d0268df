#pragma once
// Fixture of the tests that put a signed-in member's tab bar on the key window: the real
// client against the double, member "1001" stored, the push service holding back its
// registration, and the tab bar's badge counts answered from the start.
#include "tests/support/ApiTestFixture.h"

#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"

#include <string>

namespace rwa::test {

// Where the tab bar asks for its badge counts.
inline constexpr const char* kBadgeCountsPath = "/v5/Member/GetMemberDigitalAngleJson";

class SignedInTabsFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        kits().push.reset();
        kits().push.withholdRegistration(true);
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), QStringLiteral("1001"));
        primary.on("GET", kBadgeCountsPath, dbl::Reply::json(badgeCountsReply()));
    }

    void TearDown() override
    {
        // Requests still under way are answered before the doubles go.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 2000);
        if (window) window->setRootViewController(nullptr);
        processEvents();
        ApiFixture::TearDown();
        AppDelegate::shared()->resetToLaunchValues();
    }

    // The screens' loads end and their HUDs and toasts go.
    void settle()
    {
        const auto idle = [] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); };
        // Twice: what the clock lets run may ask the network in turn (the tab bar's first
        // screen loads in the turn after the bar's), and its HUD goes on the clock again.
        for (int round = 0; round < 2; ++round) {
            processEvents(2);
            waitFor(idle, 5000);
            clock.advance(10000);
            processEvents(2);
        }
    }

    // The badge counts' reply body from the start: every count absent.
    virtual std::string badgeCountsReply() const { return "[{}]"; }
};

} // namespace rwa::test
