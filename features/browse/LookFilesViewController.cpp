#include "features/browse/LookFilesViewController.h"

#include "foundation/models/AppState.h"

namespace rwa {

LookFilesViewController::LookFilesViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("会员资料"));
}

LookFilesViewController::~LookFilesViewController() = default;

void LookFilesViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->notiLookBool = false;
}

} // namespace rwa
