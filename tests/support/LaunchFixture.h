#pragma once
// A launch-screen fixture: the API fixture at the 375 x 667 screen and scale 2,
// with no stored advertisement, empty image caches and the network reachable.
#include "tests/support/ApiTestFixture.h"

#include "app/RWAGuideViewController.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/views/Window.h"

#include <QFile>

namespace rwa::test {

class LaunchFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        Application::setMainScreenSize({375, 667});
        RWAGuideViewController::setScreenScaleOverride(2);
        QFile::remove(RWataQiDongTu::databasePath());
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        rwa::test::kits().reachability.setStatus(Reachability::ReachableViaWiFi);
    }
    void TearDown() override
    {
        RWAGuideViewController::setScreenScaleOverride(0);
        Application::setMainScreenSize({});
        ApiFixture::TearDown();
    }
};

} // namespace rwa::test
