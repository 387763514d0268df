#include "features/dating/DeterDetailViewController.h"

#include "app/AppDelegate.h"
#include "app/TabIndex.h"

namespace rwa {

DeterDetailViewController::DeterDetailViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("约会详情"));
}

DeterDetailViewController::~DeterDetailViewController() = default;

void DeterDetailViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppDelegate::shared()->AFNetWorkNumber = kScreenCode;
}

void DeterDetailViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppDelegate::shared()->AFNetWorkNumber = ScreenCodeNone;
}

} // namespace rwa
