/*
 * Builds the landing screen and sends each of its buttons down one route: phone login,
 * registration, guest browsing or a platform account. loadView makes the widgets and their
 * connections, and viewDidLoad then adds fonts and pictures to those same widgets, so that order
 * is fixed. A platform button runs allwqwOnclick, which leaves the account in OpenID, Token and
 * SocialType. kuiLogin sends those three fields to the service, and handleSocialReply decides from
 * "Status" whether a profile step follows or the session starts.
 */
#include "features/account/GuideViewController.h"

#include "features/account/ChooseUserViewController.h"
#include "features/account/LoginViewController.h"
#include "features/common/LoginSession.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/StateImageButton.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/MadeAhead.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QScrollBar>
#include <QUrl>

namespace rwa {

namespace {

// The parent owns the button and the caller still has to give it a frame. With no focus policy, a
// press never moves the keyboard focus to it.
QPushButton* textButton(QWidget* parent, const QString& objectName, const QString& title, const QString& style)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(style);
    return b;
}

// The tag is more than a label: allwqwOnclick reads it back to choose the platform. The button
// stays without a picture until viewDidLoad sets one for each state.
StateImageButton* socialButton(QWidget* parent, const QString& objectName, int tag)
{
    auto* b = new StateImageButton(parent);
    b->setObjectName(objectName);
    setTag(b, tag);
    return b;
}

} // namespace

GuideViewController::GuideViewController(QObject* parent) : ViewController(parent)
{}

GuideViewController::~GuideViewController() = default;

// One source for the name, because the usage log has to see the same text when the page begins and
// when it ends.
QString GuideViewController::pageName()
{
    return QStringLiteral("引导页");
}

// view() comes first because the member is null until loadView has run; asking for the outlet
// therefore loads the screen. The getters below follow the same rule.
QPushButton* GuideViewController::login()
{
    view();
    return m_login;
}
QPushButton* GuideViewController::Register()
{
    view();
    return m_register;
}
QScrollArea* GuideViewController::Scrollview()
{
    view();
    return m_scrollview;
}
QPushButton* GuideViewController::aimBtn()
{
    view();
    return m_aimBtn;
}
StateImageButton* GuideViewController::wxbtn()
{
    view();
    return m_wxbtn;
}
StateImageButton* GuideViewController::qqbtn()
{
    view();
    return m_qqbtn;
}
StateImageButton* GuideViewController::wbbtn()
{
    view();
    return m_wbbtn;
}
QLabel* GuideViewController::loginLabel()
{
    view();
    return m_loginLabel;
}
QPushButton* GuideViewController::phoneBtn()
{
    view();
    return m_phoneBtn;
}

// ---- the screen's layout and its connections -------------------------------------

void GuideViewController::loadView()
{
    // The base call has to come first: the line after it needs a root widget, and the scroll area,
    // buttons and label below become its children.
    ViewController::loadView();
    QWidget* root = view();
    const double W = screenWidth();
    const double H = screenHeight();

    m_scrollview = new QScrollArea(root);
    m_scrollview->setObjectName(QStringLiteral("Scrollview"));
    m_scrollview->setFrameShape(QFrame::NoFrame);
    m_scrollview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollview->setWidgetResizable(false);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("ScrollviewContent"));
    content->resize(int(W), int(H));
    // The content widget was made without a parent; from here the scroll area owns it. As the area
    // may not resize it, it keeps the W by H size given above.
    m_scrollview->setWidget(content);
    setFrame(m_scrollview, QRectF(0, 0, W, H));

    // The buttons and the label are siblings of the scroll area and are created after it, so they
    // stack above it. Made earlier, they would be covered, since the area fills the screen.
    m_aimBtn = textButton(root, QStringLiteral("aimBtn"), QStringLiteral("瞄一瞄"),
                          QStringLiteral("QPushButton { color: white; background-color: rgba(0,0,0,60); border: none;"
                                         " border-radius: 15px; } QPushButton:pressed { color: rgb(230,230,230); }"));
    setFrame(m_aimBtn, QRectF(W - 95, 28, 80, 30));

    // The 55 is the left margin of 20, the gap of 15 and the right margin of 20. On a width of 375
    // each button is 160 wide: the first spans 20 to 180, the second 195 to 355.
    const double buttonWidth = (W - 55) / 2;
    // The lower rows all count up from the bottom edge. With a height of 667 these buttons span
    // 462 to 506, the label 532 to 552 and the round buttons 572 to 622.
    const double rowTop = H - 205;
    m_register = textButton(root, QStringLiteral("Register"), QStringLiteral("注册"),
                            QStringLiteral("QPushButton { color: white; background-color: #f7aaa5; border: 1px solid white;"
                                           " border-radius: 3px; } QPushButton:pressed { color: rgb(230,230,230); }"));
    m_register->setFont(systemFontOfSize(W / 22));
    setFrame(m_register, QRectF(20, rowTop, buttonWidth, 44));
    m_login = textButton(root, QStringLiteral("login"), QStringLiteral("登录"),
                         QStringLiteral("QPushButton { color: #f7aaa5; background-color: white; border: none;"
                                        " border-radius: 3px; } QPushButton:pressed { color: rgb(189,189,189); }"));
    setFrame(m_login, QRectF(35 + buttonWidth, rowTop, buttonWidth, 44));

    m_loginLabel = new QLabel(QStringLiteral("—— 快速登录 ——"), root);
    m_loginLabel->setObjectName(QStringLiteral("loginLabel"));
    m_loginLabel->setAlignment(Qt::AlignCenter);
    m_loginLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    setFrame(m_loginLabel, QRectF(0, H - 135, W, 20));

    // The sign-in row: phone, WeChat, QQ, Weibo.
    const double side = 50;
    const double rowCentreY = H - 70;
    // Subtracting 1.5 centres four columns, 0 to 3, on the middle of the screen. A width of 375
    // puts the centres at 75, 150, 225 and 300, which leaves 25 between buttons 50 wide.
    auto centreX = [W](int i) { return W / 2 + (i - 1.5) * 75; };
    // The radius of 25 is half the side, which makes this text button a circle; a change of side
    // needs a change here too.
    m_phoneBtn = textButton(root, QStringLiteral("phoneBtn"), QStringLiteral("手机"),
                            QStringLiteral("QPushButton { color: white; background-color: #f7aaa5; border: none;"
                                           " border-radius: 25px; } QPushButton:pressed { color: rgb(230,230,230); }"));
    setFrame(m_phoneBtn, QRectF(centreX(0) - side / 2, rowCentreY - side / 2, side, side));
    m_wxbtn = socialButton(root, QStringLiteral("wxbtn"), kWeChatTag);
    m_qqbtn = socialButton(root, QStringLiteral("qqbtn"), kQQTag);
    m_wbbtn = socialButton(root, QStringLiteral("wbbtn"), kWeiboTag);
    // Column 0 belongs to the phone button, so the platform buttons start at 1.
    int i = 1;
    for (StateImageButton* b : {m_wxbtn.data(), m_qqbtn.data(), m_wbbtn.data()})
        setFrame(b, QRectF(centreX(i++) - side / 2, rowCentreY - side / 2, side, side));

    connect(m_login, &QPushButton::clicked, this, &GuideViewController::Login);
    connect(m_phoneBtn, &QPushButton::clicked, this, &GuideViewController::Login);
    connect(m_register, &QPushButton::clicked, this, &GuideViewController::regis);
    connect(m_aimBtn, &QPushButton::clicked, this, &GuideViewController::AimLook);
    for (StateImageButton* b : {m_wxbtn.data(), m_qqbtn.data(), m_wbbtn.data()}) {
        // The clicked signal does not say which button sent it, and allwqwOnclick needs the sender
        // for its tag, so each connection carries its own button. The guarded pointer turns null
        // if the button is destroyed.
        QPointer<StateImageButton> sender(b);
        connect(b, &QPushButton::clicked, this, [this, sender] {
            if (sender) allwqwOnclick(sender);
        });
    }
}

void GuideViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // 1.
    appdele = AppState::shared();
    SocialType = QStringLiteral("mobile");

    // 2. The feature picture over the whole screen.
    const QSize screen = Application::mainScreenSize();
    // The picture is a child of the scroll content, not of the root, and so stays behind the
    // buttons although it is created after them.
    auto* feature = new RWImageView(m_scrollview->widget());
    feature->setObjectName(QStringLiteral("featureImage"));
    feature->setUserInteractionEnabled(false);
    feature->setContentMode(RWImageView::ScaleAspectFit);
    feature->setClipsToBounds(true);
    feature->setImage(Bundle::image(QStringLiteral("feature.jpg")));
    setFrame(feature, QRectF(QPointF(0, 0), QSizeF(screen)));

    // 3. Fonts.
    const double W = screenWidth();
    const QFont small = systemFontOfSize(W / 22);
    // About 17 on a width of 375. The register button is absent here because loadView already gave
    // it the same size.
    m_loginLabel->setFont(small);
    m_phoneBtn->setFont(small);
    m_login->setFont(small);
    m_aimBtn->setFont(systemFontOfSize(W / 19.74));

    // 4. The social buttons' pictures.
    m_wxbtn->setImage(QStringLiteral("wxdisclick"), StateImageButton::Normal);
    // The "disclick" pictures show the button at rest and the "click" pictures show it while
    // pressed.
    m_qqbtn->setImage(QStringLiteral("qqdisclick"), StateImageButton::Normal);
    m_wbbtn->setImage(QStringLiteral("wbdisclick"), StateImageButton::Normal);
    m_wxbtn->setImage(QStringLiteral("wxclick"), StateImageButton::Highlighted);
    m_qqbtn->setImage(QStringLiteral("qqclick"), StateImageButton::Highlighted);
    m_wbbtn->setImage(QStringLiteral("wbclick"), StateImageButton::Highlighted);
}

void GuideViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Pairs with endLogPageView in viewDidDisappear; both calls are needed for each showing of the
    // screen.
    UsageStats::shared().beginLogPageView(pageName());
}

void GuideViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(pageName());
}

// ---- the four roads ---------------------------------------------------------------

void GuideViewController::Login()
{
    // A missing member is recognised by the text "(null)", not by an empty string. The wide login
    // button and the round phone button both come through here and log the same event.
    const QString memberId = memberIdText();
    if (memberId != QLatin1String("(null)")) dismissViewControllerAnimated(true);
    else presentViewController(MadeAhead<LoginViewController>::take(), true);
    logFunctionEvent(QStringLiteral("Onclick 登录"));
}

void GuideViewController::regis()
{
    // The screen is looked up by its registered name, so this code needs no header for it. If the
    // registry returns null, the tap is still logged and nothing is presented.
    ViewController* registration = ScreenRegistry::create(QStringLiteral("RegisterViewController"));
    logFunctionEvent(QStringLiteral("Onclick 注册"));
    if (registration) presentViewController(registration, true);
}

void GuideViewController::AimLook()
{
    ViewController* guest = ScreenRegistry::create(QStringLiteral("TakeAimViewController"));
    // The guest screen gets its own navigation stack; a null from the registry is passed on as a
    // null stack, which the check below catches.
    ATNavigationController* nav = guest ? ATNavigationController::createAppNavigationController(guest) : nullptr;
    logFunctionEvent(QStringLiteral("Onclick 瞄一瞄注册"));
    if (nav) presentViewController(nav, true);
}

// ---- social sign-in -----------------------------------------------------------

void GuideViewController::allwqwOnclick(QAbstractButton* sender)
{
    // 1. The sender's tag chooses the platform.
    const int tag = sender ? tagOf(sender) : 0;
    // Weibo is the starting value rather than a tested case, so a null sender, whose tag is read
    // as 0, also ends up here.
    SocialKit::Platform platform = SocialKit::Platform::SinaWeibo;
    QString type = QStringLiteral("wb");
    if (tag == kWeChatTag) {
        platform = SocialKit::Platform::WeChatSession;
        type = QStringLiteral("wx");
    } else if (tag == kQQTag) {
        platform = SocialKit::Platform::QQ;
        type = QStringLiteral("qq");
    }
    SocialKit& kit = SocialKit::shared();
    // Weibo: the earlier authorisation goes first; the sign-in does not wait for it.
    if (platform == SocialKit::Platform::SinaWeibo) kit.cancelAuthorization(platform, [](int) {});

    // 2. The kit's own screens over this one; 3. cancelled or refused: nothing.
    // 4. The account the kit keeps for the platform signs in.
    signInWithSocialKit(platform, view(), type, this, [this, type](const SocialKit::Account& account) {
        // All three fields are filled before kuiLogin runs, because it takes no arguments and
        // reads them from the object. SocialType changes only here, so an attempt that yields no
        // account leaves the earlier value.
        OpenID = account.openId;
        Token = account.accessToken;
        SocialType = type;
        kuiLogin();
    });
}

void GuideViewController::kuiLogin()
{
    // The device fields form the base of the request; the inserts that follow would replace an
    // entry of the same name.
    QVariantMap params = signInDeviceFields(true);
    params.insert(QStringLiteral("OpenID"), OpenID);
    params.insert(QStringLiteral("Token"), Token);
    params.insert(QStringLiteral("SocialType"), SocialType);

    // The reply can arrive after this screen has been destroyed. The guarded pointer is null by
    // then and the reply is dropped.
    QPointer<GuideViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/SocialLogin"), params, 0,
        [self](const QVariant& reply) {
            if (self) self->handleSocialReply(reply);
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 快速登录异常")); }, view());
}

void GuideViewController::handleSocialReply(const QVariant& reply)
{
    // Anything but a JSON object is read as a refusal: nothing on screen changes.
    const QVariantMap object = isDictionary(reply) ? reply.toMap() : QVariantMap();
    // A reply that is not an object leaves the map empty. Both branches test isDictionary again,
    // so such a reply matches neither, whatever number the missing value is read as.
    const qint64 status = readInteger(object.value(QStringLiteral("Status")));
    if (isDictionary(reply) && status == 1) {
        // A first sign-in with this account: complete a profile or bind it.
        HUDHelper::hideHUD();
        presentViewController(ATNavigationController::createAppNavigationController(new ChooseUserViewController()), true);
    } else if (isDictionary(reply) && status == 2) {
        // The session is set up and changebtn cleared before kSignedIn is posted, so observers
        // react to a finished sign-in. This method presents no screen itself in this case.
        setupLoginSession(object);
        logFunctionEvent(QStringLiteral("Onclick 引导页的第三方登录成功"));
        AppState::shared()->changebtn = false;
        NotificationCenter::defaultCenter().post(notify::kSignedIn);
    }
    // Reached after each reply that finds the screen alive, whatever its status. A network failure
    // does not come here, as its handler only logs.
    UserDefaults::standard().setObject(QStringLiteral("SocialType"), SocialType);
    UserDefaults::standard().synchronize();
}

} // namespace rwa
