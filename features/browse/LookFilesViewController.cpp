#include "features/browse/LookFilesViewController.h"

#include "app/AppDelegate.h"

namespace rwa {

LookFilesViewController::LookFilesViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("会员资料"));
}

LookFilesViewController::~LookFilesViewController() = default;

void LookFilesViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppDelegate::shared()->notiLookBool = false;
}

} // namespace rwa
