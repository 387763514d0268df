#include "foundation/ui/OneBaseViewController.h"

#include "foundation/ui/RWUIFactory.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/views/NavigationController.h"

namespace rwa {

void fillPageBackground(QWidget* view)
{
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, screenBackground());
    view->setPalette(p);
}

OneBaseViewController::OneBaseViewController(QObject* parent) : ViewController(parent)
{}

OneBaseViewController::~OneBaseViewController()
{
    // Items that no bar took are this screen's own.
    for (const QPointer<QPushButton>& b : {m_backBBI, m_modifyBBI, m_leftSpacer, m_rightSpacer})
        if (b && !b->parent()) delete b.data();
}

QPushButton* OneBaseViewController::backBBI()
{
    if (!m_backBBI) {
        m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
        m_backBBI->setObjectName(QStringLiteral("backBBI"));
    }
    return m_backBBI;
}

QPushButton* OneBaseViewController::ModifyBBI()
{
    if (!m_modifyBBI) {
        m_modifyBBI = RWUIFactory::createModifyBarButtonItemWithTarget(this, [this] { Modify(); });
        m_modifyBBI->setObjectName(QStringLiteral("ModifyBBI"));
    }
    return m_modifyBBI;
}

QPushButton* OneBaseViewController::emptyCustomButton(const QString& name)
{
    // A custom-type button with no frame, title or image.
    auto* b = new QPushButton();
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(0, 0);
    return b;
}

void OneBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    fillPageBackground(view());

    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    if (!m_leftSpacer) m_leftSpacer = emptyCustomButton(QStringLiteral("leftSpacerItem"));
    if (!m_rightSpacer) m_rightSpacer = emptyCustomButton(QStringLiteral("rightSpacerItem"));
    item.leftItems = {backBBI(), m_leftSpacer.data()};
    item.rightItems = {m_rightSpacer.data(), ModifyBBI()};
    updateNavigationBar();
}

void OneBaseViewController::hiderightItem()
{
    NavigationItem& item = NavigationController::itemFor(this);
    item.rightItems.clear();
    item.rightItem = nullptr;
    updateNavigationBar();
}

void OneBaseViewController::setRightItem(QPushButton* rightItem)
{
    if (!rightItem) {
        hiderightItem();
        return;
    }
    if (!m_rightSpacer) m_rightSpacer = emptyCustomButton(QStringLiteral("rightSpacerItem"));
    NavigationController::itemFor(this).rightItems = {m_rightSpacer.data(), rightItem};
    updateNavigationBar();
}

void OneBaseViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

void OneBaseViewController::Modify()
{}

void OneBaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_pageViewName.isEmpty()) m_pageView.begin(m_pageViewName);
}

void OneBaseViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_pageView.end(m_pageViewName);
}

} // namespace rwa
