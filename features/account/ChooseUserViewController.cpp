#include "features/account/ChooseUserViewController.h"

#include "foundation/ui/RWUIFactory.h"
#include "platform/views/NavigationController.h"
#include "platform/kits/UsageStats.h"

namespace rwa {

ChooseUserViewController::ChooseUserViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("完善资料"));
}

ChooseUserViewController::~ChooseUserViewController()
{
    // Items that no bar took are this screen's own.
    for (const QPointer<QPushButton>& b : {m_backBBI, m_spacer})
        if (b && !b->parent()) delete b.data();
}

QPushButton* ChooseUserViewController::backBBI()
{
    if (!m_backBBI) {
        m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
        m_backBBI->setObjectName(QStringLiteral("backBBI"));
        // Tinted black.
        m_backBBI->setStyleSheet(m_backBBI->styleSheet().replace(QStringLiteral("color: white"), QStringLiteral("color: black")));
    }
    return m_backBBI;
}

void ChooseUserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("完善资料"));
    if (!m_spacer) {
        m_spacer = new QPushButton();
        m_spacer->setObjectName(QStringLiteral("leftSpacerItem"));
        m_spacer->setFlat(true);
        m_spacer->setFocusPolicy(Qt::NoFocus);
        m_spacer->resize(0, 0);
    }
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    item.leftItems = {backBBI(), m_spacer.data()};
    if (NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->updateBar();
}

void ChooseUserViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(title());
}

void ChooseUserViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(title());
}

void ChooseUserViewController::goBackAction()
{
    dismissViewControllerAnimated(false);
}

} // namespace rwa
