#pragma once
// Fixture of the guest screens: the real API client against a service double that
// serves the sample data (the guest area included), a key window with the landing
// screen as its root, the kit drivers, delays on the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/ShownToasts.h"

#include "features/account/GuideViewController.h"
#include "features/browse/AimLookViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/browse/TakeAimViewController.h"
#include "foundation/models/AppState.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/Animation.h"
#include "servicedouble/SampleGuest.h"
#include "servicedouble/SampleWorld.h"

#include <QLabel>
#include <QPointer>
#include <map>
#include <set>
#include <string>

namespace rwa::test {

inline std::set<std::string> formKeys(const dbl::Request& r)
{
    std::set<std::string> keys;
    for (const auto& [k, v] : r.form) keys.insert(k);
    for (const auto& [k, v] : r.query) keys.insert(k);
    return keys;
}

class GuestFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        world = primary.sampleWorld();
        AppState::shared()->AFNetWork = true;
        guide = new GuideViewController();
        window->setRootViewController(guide);
        processEvents(2);
    }

    void TearDown() override
    {
        // A call still under way (such as a re-send to the backup host after a refused
        // connection) would end in the next case and move the client there.
        EXPECT_TRUE(waitForNoCallUnderWay()) << "a call of this case outlived it";
        ApiFixture::TearDown();
    }

    // Waits until every call the client sent has ended, re-sends included.
    static bool waitForNoCallUnderWay()
    {
        return waitFor([] { return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0; }, 5000);
    }

    // The toasts on view, top to bottom of their arrival, as (text, top y).
    QList<QPair<QString, double>> toasts() const
    {
        QList<QPair<QString, double>> out;
        for (QWidget* w : shownToasts(window.get())) out.append({toastText(w), frameOf(w).y()});
        return out;
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (const auto& t : toasts()) out << t.first;
        return out;
    }

    // The guest entry, opened from the landing screen's "瞄一瞄".
    TakeAimViewController* openEntry()
    {
        guide->AimLook();
        processEvents(2);
        finishTransitions();
        auto* nav = qobject_cast<NavigationController*>(guide->presentedViewController());
        return nav ? qobject_cast<TakeAimViewController*>(nav->topViewController()) : nullptr;
    }

    // The guest browsing screen that the entry presented, if any.
    static AimLookViewController* browsingOver(ViewController* entry)
    {
        ViewController* p = entry ? entry->presentedViewController() : nullptr;
        if (!p && entry && entry->navigationController()) p = entry->navigationController()->presentedViewController();
        auto* nav = qobject_cast<NavigationController*>(p);
        return nav ? qobject_cast<AimLookViewController*>(nav->topViewController()) : nullptr;
    }

    // Guest browsing presented over the landing screen for `sex` and `key`, its list
    // request answered (the loading cover gone) unless `waitForList` is false.
    AimLookViewController* openBrowsing(const QString& sex = QStringLiteral("false"),
                                        const QString& key = QString(64, QLatin1Char('a')), bool waitForList = true)
    {
        auto* browsing = new AimLookViewController();
        browsing->Sex = sex;
        browsing->DeviceToken = key;
        guide->presentViewController(ATNavigationController::createAppNavigationController(browsing), false);
        processEvents(2);
        if (waitForList) waitForListAnswer(browsing);
        return browsing;
    }

    bool waitForListAnswer(AimLookViewController* browsing)
    {
        const bool done =
            waitFor([&] { return !primary.requestsTo(v5("/Dating/GetMYMMatch")).empty() && !browsing->loadingCover(); });
        processEvents(2);
        return done;
    }

    // Taps "没兴趣" and waits for its answer.
    bool passOn(AimLookViewController* browsing)
    {
        const size_t before = primary.requestsTo(v5("/Dating/DeleteMYMMatchMember")).size();
        const QString title = browsing->title();
        browsing->tapOnclick();
        if (!waitFor([&] { return primary.requestsTo(v5("/Dating/DeleteMYMMatchMember")).size() > before; }, 5000)) return false;
        // The reply is handled once the client has no request running.
        waitFor([&] { return browsing->title() != title || !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); },
                5000);
        processEvents(3);
        return true;
    }

    dbl::SampleWorld* world = nullptr;
    QPointer<GuideViewController> guide;
};

} // namespace rwa::test
