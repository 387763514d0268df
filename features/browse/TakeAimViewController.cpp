#include "features/browse/TakeAimViewController.h"

#include "foundation/ui/RWUIFactory.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

TakeAimViewController::TakeAimViewController(QObject* parent) : ViewController(parent)
{
    // Leaving guest browsing closes the guest screens.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("takeaimViewcontroller"),
                                                    [this](const Notification&) { dismissViewControllerAnimated(false); });
}

TakeAimViewController::~TakeAimViewController()
{
    if (m_backBBI && !m_backBBI->parent()) delete m_backBBI.data();
}

QPushButton* TakeAimViewController::backBBI()
{
    if (!m_backBBI) {
        m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
        m_backBBI->setObjectName(QStringLiteral("backBBI"));
    }
    return m_backBBI;
}

void TakeAimViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    item.leftItem = backBBI();
    if (NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->updateBar();
}

void TakeAimViewController::goBackAction()
{
    dismissViewControllerAnimated(false);
}

} // namespace rwa
