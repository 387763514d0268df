/*
 * Gives a pushed screen its grey page, its bar items and its back step. Loading the view fills the
 * screen's navigation item with buttons that are made on demand and kept in holders, and later
 * calls swap or clear the right side of that same item. Each change to the item is followed by
 * updateNavigationBar.
 */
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
{
    // The name is read through a lambda because a subclass can set it only after this constructor
    // has run.
    timePageView(this, {[this] { return m_pageViewName; }, PushedPageView::From::AboutToAppear,
                        PushedPageView::Until::AboutToDisappear, PushedPageView::Unnamed::NotLogged});
}

OneBaseViewController::~OneBaseViewController() = default;

QPushButton* OneBaseViewController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
}

QPushButton* OneBaseViewController::ModifyBBI()
{
    return m_modifyBBI.getOrMake([this] {
        // Modify is virtual, so a click reaches a subclass's replacement although the button is
        // made here.
        QPushButton* b = RWUIFactory::createModifyBarButtonItemWithTarget(this, [this] { Modify(); });
        b->setObjectName(QStringLiteral("ModifyBBI"));
        return b;
    });
}

QPushButton* OneBaseViewController::rightSpacer()
{
    return m_rightSpacer.getOrMake([] { return emptyBarItem(QStringLiteral("rightSpacerItem")); });
}

void OneBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    fillPageBackground(view());

    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    QPushButton* leftSpacer = m_leftSpacer.getOrMake([] { return emptyBarItem(QStringLiteral("leftSpacerItem")); });
    QPushButton* rightSpacer = this->rightSpacer();
    item.leftItems = {backBBI(), leftSpacer};
    item.rightItems = {rightSpacer, ModifyBBI()};
    updateNavigationBar();
}

void OneBaseViewController::hiderightItem()
{
    NavigationItem& item = NavigationController::itemFor(this);
    // Both the list and the single item are emptied, so neither leaves a button on the right.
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
    NavigationController::itemFor(this).rightItems = {rightSpacer(), rightItem};
    updateNavigationBar();
}

void OneBaseViewController::goBackAction()
{
    NavigationController* nav = navigationController();
    // A screen outside a navigation stack has nowhere to go back to, so the call does nothing.
    if (!nav) return;
    // At the head of a stack that was presented (a screen opened by itself), back leaves
    // the stack; else it goes back a screen.
    if (nav->viewControllers().value(0) == this && nav->presentingViewController()) dismissViewControllerAnimated(false);
    else nav->popViewControllerAnimated(false);
}

void OneBaseViewController::Modify()
{}

} // namespace rwa
