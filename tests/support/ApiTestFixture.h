#pragma once
// Fixture for tests that drive the real API client against service doubles on
// loopback: a primary and a backup double, the client pointed at them, a key window
// for HUDs and overlays, and the scheduler on a virtual clock.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "servicedouble/ServiceDouble.h"

namespace rwa::test {

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// What a request's callbacks received, in order. The callbacks write into shared
// state, so a request that outlives a failed test writes nowhere dangerous.
struct CallRecord {
    struct Data {
        int successes = 0;
        int failures = 0;
        QVariant reply;
        NetworkError error;
        QStringList order; // "success" / "failure"
    };
    std::shared_ptr<Data> d = std::make_shared<Data>();
    int& successes = d->successes;
    int& failures = d->failures;
    QVariant& reply = d->reply;
    NetworkError& error = d->error;
    QStringList& order = d->order;

    CallRecord() = default;
    CallRecord(const CallRecord&) = delete;
    CallRecord& operator=(const CallRecord&) = delete;

    CKHttpCommunicate::SuccessFn success()
    {
        return [d = d](const QVariant& r) {
            ++d->successes;
            d->reply = r;
            d->order << QStringLiteral("success");
        };
    }
    CKHttpCommunicate::FailureFn failure()
    {
        return [d = d](const NetworkError& e) {
            ++d->failures;
            d->error = e;
            d->order << QStringLiteral("failure");
        };
    }
    int calls() const { return d->successes + d->failures; }
};

class ApiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        ASSERT_GT(primary.start(), 0);
        ASSERT_GT(backup.start(), 0);
        pointClientAt(qs(primary.root()), qs(backup.root()));
        AppDelegate::shared()->resetToLaunchValues();
        newWindow();
    }

    void TearDown() override
    {
        primary.stop();
        backup.stop();
        processEvents();
        window.reset();
        processEvents();
        CKHttpCommunicate::sharedInstance().resetToLaunchState();
        ServiceConfig::setApiRoot(QString());
        ServiceConfig::setBackupRoot(QString());
        ServiceConfig::setImageRoot(QString());
    }

    // Points the hosts at the given roots and restarts the client as on a new launch.
    void pointClientAt(const QString& apiRoot, const QString& backupRoot)
    {
        ServiceConfig::setApiRoot(apiRoot);
        ServiceConfig::setBackupRoot(backupRoot);
        ServiceConfig::setImageRoot(apiRoot + QStringLiteral("/img"));
        AppState::shared()->imgdomain = ServiceConfig::imageRoot();
        CKHttpCommunicate::sharedInstance().resetToLaunchState();
    }

    // A fresh key window with a plain root screen (the login screen is presented over it).
    void newWindow()
    {
        window = std::make_unique<Window>();
        root = new ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        AppDelegate::shared()->setWindow(window.get());
        processEvents(2);
    }

    QStringList hudTexts() const
    {
        QStringList texts;
        for (HUDView* hud : HUDView::allIn(window.get())) texts << hud->text();
        return texts;
    }

    static std::string v5(const std::string& path) { return "/v5" + path; }

    // The parameters, as "path key", of the requests the primary double received whose
    // value holds a line break (CR or LF).
    std::vector<std::string> paramsWithLineBreaks() const
    {
        std::vector<std::string> found;
        for (const dbl::Request& r : primary.requests())
            for (const auto* params : {&r.form, &r.query})
                for (const auto& [key, value] : *params)
                    if (value.find_first_of("\r\n") != std::string::npos) found.push_back(r.path + " " + key);
        return found;
    }

    // A screen coming or going takes no taps until it is in place: the clock moves on
    // until every such slide has ended, as a member's next tap would come after it.
    void finishTransitions()
    {
        if (Scheduler::shared().isVirtual()) {
            for (int i = 0; i < 100 && Animation::tapsHeld(); ++i) {
                clock.advance(Animation::kFrameMs);
                processEvents(1);
            }
        } else {
            waitFor([] { return !Animation::tapsHeld(); }, 5000);
        }
        ASSERT_FALSE(Animation::tapsHeld()) << "a screen still slides";
    }

    bool waitCalls(const CallRecord& r, int n, int ms = 5000)
    {
        return waitFor([&] { return r.calls() >= n; }, ms);
    }

    VirtualClock clock;
    dbl::ServiceDouble primary;
    dbl::ServiceDouble backup;
    std::unique_ptr<Window> window;
    ViewController* root = nullptr;
};

} // namespace rwa::test
