#include "features/profile/ChangeImageController.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

ChangeImageController::ChangeImageController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("相册管理"));
    setPageViewName(QStringLiteral("相册管理"));
}

ChangeImageController::~ChangeImageController() = default;

void ChangeImageController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    auto* tip = new QLabel(QStringLiteral("上传照片并通过审核后即可进行实名认证"), view());
    tip->setObjectName(QStringLiteral("albumTip"));
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    tip->setFont(systemFontOfSize(15));
    setFrame(tip, QRectF(20, 200, Application::mainScreenSize().width() - 40, 60));
}

void ChangeImageController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
    AppState* app = AppState::shared();
    if (app->toiuxiangBool) app->toiuxiangBool = false;
}

} // namespace rwa
