/*
 * Gives the edit pages a common frame around their own content. viewDidLoad paints the background,
 * a subclass then calls setBarItems, and the appear and disappear calls hide the tab bar and time
 * the page view. The bar buttons are made on first use and held by QPointer, because the bar may
 * take them over. Taps reach the page through the virtual goBackAction and Modify.
 */
#include "features/profile/ProfilePageController.h"

#include "foundation/ui/RWUIFactory.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"

namespace rwa {

namespace {

QPushButton* spacerItem(const char* name)
{
    auto* b = new QPushButton();
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    // Zero size: the item takes a place in the bar's list without showing anything.
    b->resize(0, 0);
    return b;
}

} // namespace

void PageViewLog::begin(const QString& page)
{
    // A second begin without an end between them is ignored, so the statistics get matching pairs.
    if (m_open) return;
    m_open = true;
    UsageStats::shared().beginLogPageView(page);
}

void PageViewLog::end(const QString& page)
{
    if (!m_open) return;
    m_open = false;
    UsageStats::shared().endLogPageView(page);
}

void fillPageBackground(QWidget* view)
{
    // Qt paints a child widget's Window colour only with this switched on.
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, screenBackground());
    view->setPalette(p);
}

ProfilePageController::ProfilePageController(QObject* parent) : ViewController(parent) {}

ProfilePageController::~ProfilePageController()
{
    // Items that no bar took are this page's own.
    for (const QPointer<QPushButton>& b : {m_backBBI, m_modifyBBI, m_leftSpacer, m_rightSpacer})
        if (b && !b->parent()) delete b.data();
}

QPushButton* ProfilePageController::backBBI()
{
    if (!m_backBBI) {
        m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
        m_backBBI->setObjectName(QStringLiteral("backBBI"));
    }
    return m_backBBI;
}

QPushButton* ProfilePageController::ModifyBBI()
{
    if (!m_modifyBBI) {
        m_modifyBBI = RWUIFactory::createModifyBarButtonItemWithTarget(this, [this] { Modify(); });
        m_modifyBBI->setObjectName(QStringLiteral("ModifyBBI"));
    }
    return m_modifyBBI;
}

void ProfilePageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    fillPageBackground(view());
}

void ProfilePageController::setBarItems(QPushButton* rightItem)
{
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    if (!m_leftSpacer) m_leftSpacer = spacerItem("leftSpacerItem");
    item.leftItems = {backBBI(), m_leftSpacer.data()};
    // Without a right item the bar's right side is left as it was, not emptied.
    if (rightItem) {
        if (!m_rightSpacer) m_rightSpacer = spacerItem("rightSpacerItem");
        item.rightItems = {m_rightSpacer.data(), rightItem};
    }
    if (NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->updateBar();
}

void ProfilePageController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

void ProfilePageController::Modify() {}

void ProfilePageController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(true);
}

void ProfilePageController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_pageView.begin(title());
}

void ProfilePageController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // begin and end both read the title, so it must not change while the page is on view.
    m_pageView.end(title());
}

} // namespace rwa
