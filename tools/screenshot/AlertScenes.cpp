// Scenes of the alert dialog, the toasts and the two banners.
#include "app/AppDelegate.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

#include <QLabel>

namespace {

// Something behind the overlays, so the backdrop shows.
void fillBackground(rwa::Window* window)
{
    // The label is a child of the window, which owns and deletes it. It spans the full width in a
    // band from y 120 to 160.
    auto* label = new QLabel(QStringLiteral("约会推荐"), window);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 120, window->width(), 40);
    label->show();
}

} // namespace

RWA_SCENE("alert")
{
    fillBackground(window);
    window->makeKeyAndVisible();
    auto* alert = new rwa::Alert(QStringLiteral("提示"), QStringLiteral("确定要退出登录吗？"), nullptr, QStringLiteral("取消"),
                                 {QStringLiteral("确定")});
    alert->show();
    rwa::shots::settle();
    // Settling alone leaves the clock where it was, so it is moved on by the full presentation
    // time to shoot the dialog at the end of its entrance.
    rwa::shots::clock().advance(rwa::Alert::kPresentationMs);
    return window;
}

RWA_SCENE("alert.input")
{
    fillBackground(window);
    window->makeKeyAndVisible();
    auto* alert = new rwa::Alert(QStringLiteral("举报"), QStringLiteral("请输入举报理由"), nullptr, QStringLiteral("取消"),
                                 {QStringLiteral("确定")});
    // The style is set before show(), so the dialog is presented with its text field already
    // chosen.
    alert->setAlertStyle(rwa::Alert::StylePlainText);
    alert->show();
    rwa::shots::settle();
    rwa::shots::clock().advance(rwa::Alert::kPresentationMs);
    return window;
}

RWA_SCENE("alert.column")
{
    fillBackground(window);
    window->makeKeyAndVisible();
    // Two other titles plus the cancel title make three buttons, against two in the "alert" scene.
    auto* alert = new rwa::Alert(QStringLiteral("上传照片"), QStringLiteral("请选择照片来源"), nullptr, QStringLiteral("取消"),
                                 {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    alert->show();
    rwa::shots::settle();
    rwa::shots::clock().advance(rwa::Alert::kPresentationMs);
    return window;
}

RWA_SCENE("toast")
{
    fillBackground(window);
    window->makeKeyAndVisible();
    const double h = rwa::Application::mainScreenSize().height();
    // The divisors place the toasts at different heights so both can be read: a screen 667 high
    // gives about 494 for this one and 551 for the next.
    rwa::Alert::showMessage(QStringLiteral("请输入手机号码"), h / 1.35);
    rwa::Alert::showMessage(QStringLiteral("您的身份证照片已经提交成功，我们会在一个工作日内完成审核，请耐心等待"), h / 1.21, 3);
    rwa::shots::settle();
    return window;
}

RWA_SCENE("banner.network")
{
    window->makeKeyAndVisible();
    auto* view = new QWidget(window);
    view->setGeometry(window->rect());
    view->show();
    // The static pointer outlives this function, which returns while the banner is still to be
    // shot, and QPointer turns null by itself once the alert is deleted.
    static QPointer<rwa::Alert> alert;
    rwa::networkErrorBanner::show(alert, nullptr, view);
    rwa::shots::settle();
    return window;
}

RWA_SCENE("banner.push")
{
    fillBackground(window);
    window->makeKeyAndVisible();
    auto* carrier = new rwa::Alert(window);
    carrier->showMessage2(QStringLiteral("小美向您发出了约会邀请，快去看看吧"), nullptr, QString(), 0);
    // Moves the clock to the end of the slide, so the banner is not caught partway in.
    rwa::shots::clock().advance(rwa::Alert::kPushSlideMs);
    return window;
}
