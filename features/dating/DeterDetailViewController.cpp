#include "features/dating/DeterDetailViewController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"

namespace rwa {

DeterDetailViewController::DeterDetailViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("约会详情"));
}

DeterDetailViewController::~DeterDetailViewController() = default;

void DeterDetailViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void DeterDetailViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

} // namespace rwa
