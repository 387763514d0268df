#include "features/profile/RequirementViewController.h"

#include "platform/views/NavigationController.h"

#include <QLabel>

namespace rwa {

RequirementViewController::RequirementViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("择偶条件"));
}

RequirementViewController::~RequirementViewController() = default;

void RequirementViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    view()->setObjectName(QStringLiteral("RequirementViewController"));
    auto* note = new QLabel(QStringLiteral("择偶条件"), view());
    note->setObjectName(QStringLiteral("requirementNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setGeometry(0, 200, 375, 40);
}

void RequirementViewController::goBackAction()
{
    NavigationController* nav = navigationController();
    if (nav && (isChange || isDimss)) nav->setNavigationBarHidden(false);
    OneBaseViewController::goBackAction();
}

} // namespace rwa
