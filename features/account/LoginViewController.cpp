#include "features/account/LoginViewController.h"

#include "app/AppDelegate.h"
#include "platform/UsageStats.h"

namespace rwa {

namespace {
constexpr int kNoScreenCode = 5;
}

LoginViewController::LoginViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("登录"));
}

LoginViewController::~LoginViewController() = default;

QString LoginViewController::pageName() { return QStringLiteral("登录"); }

void LoginViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(pageName());
    AppDelegate::shared()->AFNetWorkNumber = kScreenCode;
}

void LoginViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(pageName());
    AppDelegate::shared()->AFNetWorkNumber = kNoScreenCode;
}

} // namespace rwa
