/*
 * Offers two ways to go on after sign-in and turns the tapped one into the next screen on the
 * navigation stack. viewDidLoad builds both buttons from a small table and gives them tags;
 * userOnclick reads the tag back to pick the screen, so the table and that test must agree.
 * Leaving goes through goBackAction, which dismisses or pops depending on how the screen was
 * opened.
 */
#include "features/account/ChooseUserViewController.h"

#include "features/account/BindViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/RegistrationKit.h"
#include "platform/views/ViewTags.h"
#include "platform/views/NavigationController.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Window.h"

namespace rwa {

ChooseUserViewController::ChooseUserViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("完善资料"));
}

ChooseUserViewController::~ChooseUserViewController() = default;

QPushButton* ChooseUserViewController::backBBI()
{
    return m_backBBI.getOrMake([this] {
        return backBarItem(
            this, [this] { goBackAction(); }, Qt::black);
    });
}

void ChooseUserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("完善资料"));
    m_spacer.getOrMake([] { return emptyBarItem(QStringLiteral("leftSpacerItem")); });
    QWidget* root = view();
    // A plain QWidget may not paint a style sheet background without this attribute. The
    // "#chooseRoot" selector keeps the colour off the child labels and buttons.
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setObjectName(QStringLiteral("chooseRoot"));
    root->setStyleSheet(QStringLiteral("#chooseRoot { background: rgb(250, 250, 250); }"));
    const double W = screenWidth();
    reg::label(root, QStringLiteral("chooseTip"), QStringLiteral("欢迎来到珂维约会，请选择"), QRectF(20, 94, W - 40, 30), 16,
               QColor(80, 80, 80), Qt::AlignCenter);
    const struct {
        const char* name;
        const char* title;
        const char* hint;
        int tag;
        double y;
    } choices[] = {
        {"newUserButton", "我是新用户", "完善资料，创建新账号", 10111, 144},
        {"oldUserButton", "我是老用户", "绑定已注册的手机号", 10112, 264},
    };
    // The first button spans y 144 to 194 and its hint 200 to 224, which leaves 40 points before
    // the second button at 264.
    for (const auto& c : choices) {
        QPushButton* b =
            reg::actionButton(root, QString::fromLatin1(c.name), QString::fromUtf8(c.title), QRectF(40, c.y, W - 80, 50));
        setTag(b, c.tag);
        reg::label(root, QString::fromLatin1(c.name) + QStringLiteral("Hint"), QString::fromUtf8(c.hint),
                   QRectF(40, c.y + 56, W - 80, 24), 13, QColor(150, 150, 150), Qt::AlignCenter);
        connect(b, &QPushButton::clicked, this, [this, b] { userOnclick(b); });
    }
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    item.leftItems = {backBBI(), m_spacer.get()};
    updateNavigationBar();
}

void ChooseUserViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(title());
}

void ChooseUserViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Must get the same title as beginLogPageView did, so the title should not change while the
    // screen is showing.
    UsageStats::shared().endLogPageView(title());
}

void ChooseUserViewController::userOnclick(QWidget* sender)
{
    // The casts give both branches one type; two different derived pointers would not compile
    // here.
    ViewController* next = tagOf(sender) == 10111 ? static_cast<ViewController*>(new MeansViewController())
                                                  : static_cast<ViewController*>(new BindViewController());
    // The new screen has no parent, so without a stack to take it over it is deleted here instead
    // of leaking.
    if (NavigationController* nav = navigationController()) nav->pushViewController(next, false);
    else delete next;
}

void ChooseUserViewController::goBackAction()
{
    // The stack it heads was presented: it goes. Pushed on another stack (a screen opened
    // by name), it leaves that stack instead of doing nothing.
    NavigationController* nav = navigationController();
    // With a stack, the stack is what may have been presented; without one, this screen is. A
    // stack's first screen has nothing below it to pop to, so it is dismissed too.
    ViewController* presented = nav ? static_cast<ViewController*>(nav) : this;
    if (presented->presentingViewController() || !nav || nav->viewControllers().value(0) == this)
        dismissViewControllerAnimated(false);
    else nav->popViewControllerAnimated(false);
}

} // namespace rwa
