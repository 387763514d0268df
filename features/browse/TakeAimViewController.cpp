/*
 * Asks a guest for a sex, registers the guest with the service and opens guest browsing.
 * loadView() builds the two choices and the next button; choose() keeps the current choice in
 * m_selected and shows it by opacity. rightOnclick() turns the choice into a sex code, sends it
 * with the device's identity and, when the service agrees, hands the same code and key to the
 * browsing screen through openBrowsing(). A close notification or the back item dismisses the
 * guest screens, and m_pageOpen keeps the page statistics paired.
 */
#include "features/browse/TakeAimViewController.h"

#include "features/common/LoginSession.h"
#include "features/browse/AimLookViewController.h"
#include "features/browse/GuestIdentity.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"


namespace rwa {

namespace {

constexpr double kDimmed = 0.5;


QPushButton* choiceButton(QWidget* parent, const QString& name, int tag, char16_t glyph, const QColor& colour)
{
    auto* b = new QPushButton(glyphText(glyph), parent);
    b->setObjectName(name);
    setTag(b, tag);
    // Without this a click would move the keyboard focus to the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(iconFont(48));
    // The radius is half of the 100-point side loadView() gives the button, which makes it a
    // circle; the two sizes have to change together.
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: 3px solid white;"
                                    " border-radius: 50px; }")
                         .arg(colour.name()));
    return b;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(18));
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    return l;
}

} // namespace

TakeAimViewController::TakeAimViewController(QObject* parent) : ViewController(parent)
{}

TakeAimViewController::~TakeAimViewController()
{
    // The observer registered in viewDidLoad() captures this object, so it must not outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
}

double TakeAimViewController::alphaOf(const QWidget* view)
{
    // A missing view counts as fully opaque.
    return view ? opacityOf(view) : 1.0;
}

// This accessor and the four after it ask for view() first, so that the controls are built before
// the pointer is returned; read earlier, the pointer would be null.
QPushButton* TakeAimViewController::xbnanBtn()
{
    view();
    return m_man;
}
QLabel* TakeAimViewController::man()
{
    view();
    return m_manCaption;
}
QPushButton* TakeAimViewController::xbnvBtn()
{
    view();
    return m_woman;
}
QLabel* TakeAimViewController::woman()
{
    view();
    return m_womanCaption;
}
QPushButton* TakeAimViewController::nextBtn()
{
    view();
    return m_next;
}

QPushButton* TakeAimViewController::backBBI()
{
    return m_backBBI.getOrMake([this] {
        return backBarItem(
            this, [this] { goBackAction(); }, Qt::black);
    });
}

void TakeAimViewController::loadView()
{
    ViewController::loadView();
    QWidget* root = view();
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width();
    const double H = screen.height();

    // Created first, so the controls added later are stacked above it.
    auto* background = new RWImageView(root);
    background->setObjectName(QStringLiteral("bgImage"));
    background->setUserInteractionEnabled(false);
    setTag(background, kBackgroundTag);
    setFrame(background, QRectF(0, 0, W, H));

    auto* hint = new QLabel(QStringLiteral("选择您的性别，先看看有谁在等你"), root);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(systemFontOfSize(W / 22));
    hint->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    setFrame(hint, QRectF(20, 64 + H / 9, W - 40, 30));

    const double side = 100;
    const double top = H / 2 - 110;
    m_man = choiceButton(root, QStringLiteral("xbnanBtn"), kManTag, 0xE72D, QColor(0x6f, 0xa8, 0xdc));
    // The 10-point shifts pull both buttons toward the middle and keep them mirrored: on a width
    // of 375 this one starts at 53.75 and the other ends at 321.25, which is 53.75 from the right
    // edge.
    setFrame(m_man, QRectF(W / 4 - side / 2 + 10, top, side, side));
    m_manCaption = caption(root, QStringLiteral("man"), QStringLiteral("男"));
    setFrame(m_manCaption, QRectF(W / 4 - side / 2 + 10, top + side + 10, side, 24));
    m_woman = choiceButton(root, QStringLiteral("xbnvBtn"), kWomanTag, 0xE72E, QColor(0xf7, 0x8f, 0xa7));
    setFrame(m_woman, QRectF(3 * W / 4 - side / 2 - 10, top, side, side));
    m_womanCaption = caption(root, QStringLiteral("woman"), QStringLiteral("女"));
    setFrame(m_womanCaption, QRectF(3 * W / 4 - side / 2 - 10, top + side + 10, side, 24));

    m_next = new QPushButton(QStringLiteral("下一步"), root);
    m_next->setObjectName(QStringLiteral("nextBtn"));
    m_next->setFocusPolicy(Qt::NoFocus);
    m_next->setFont(systemFontOfSize(W / 20));
    m_next->setStyleSheet(QStringLiteral("QPushButton { color: #f7aaa5; background-color: white; border: none;"
                                         " border-radius: 22px; } QPushButton:pressed { color: rgb(189,189,189); }"));
    setFrame(m_next, QRectF(40, H - 150, W - 80, 44));

    // The handlers are the same public slots that other code can call directly, and they ignore
    // the button passed in.
    connect(m_man, &QPushButton::clicked, this, [this] { xbnanOnclick(m_man); });
    connect(m_woman, &QPushButton::clicked, this, [this] { xbnvOnclick(m_woman); });
    connect(m_next, &QPushButton::clicked, this, [this] { rightOnclick(m_next); });
}

void TakeAimViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(screenTitle());
    appdele = AppState::shared();
    // Found by its tag, since loadView() keeps no member for it. The image is set here, after the
    // fill mode and clipping that stop it from spilling over the frame.
    if (auto* background = qobject_cast<RWImageView*>(viewWithTag(view(), kBackgroundTag))) {
        background->setContentMode(RWImageView::ScaleAspectFill);
        background->setClipsToBounds(true);
        background->setImage(Bundle::image(QStringLiteral("bg2.jpg")));
    }
    // The browsing card's placeholders, smoothed on a worker to the sizes it draws them at
    // while the guest chooses.
    MemberCard::prefetchPlaceholder(MemberCard::Host::Guest);
    PhotoPager::prefetchPagePlaceholder(MemberCard::Config::forHost(MemberCard::Host::Guest).placeholder);
    // Both choices start dimmed, which matches an empty m_selected: nothing is chosen until the
    // guest taps.
    for (QWidget* v : {static_cast<QWidget*>(m_man.data()), static_cast<QWidget*>(m_manCaption.data()),
                       static_cast<QWidget*>(m_woman.data()), static_cast<QWidget*>(m_womanCaption.data())})
        setOpacity(v, kDimmed);

    // The stock back button is hidden so that the screen's own left item is the one shown, and the
    // bar is updated after both are set.
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    item.leftItem = backBBI();
    updateNavigationBar();

    // Leaving guest browsing with "立即登录" closes the guest screens.
    NotificationCenter::defaultCenter().addObserver(this, notify::kGuestBrowsingClose,
                                                    [this](const Notification&) { goBackAction(); });
}

void TakeAimViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The flag allows one begin for each end. Both appear methods test it and both disappear
    // methods clear it, so whichever comes first logs the event and the second does nothing.
    if (!m_pageOpen) {
        UsageStats::shared().beginLogPageView(title());
        m_pageOpen = true;
    }
    // Back from guest browsing.
    if (AppState::shared()->miaoyimiao) AppState::shared()->miaoyimiao = false;
}

void TakeAimViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!m_pageOpen) {
        UsageStats::shared().beginLogPageView(title());
        m_pageOpen = true;
    }
}

void TakeAimViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_pageOpen) {
        UsageStats::shared().endLogPageView(title());
        m_pageOpen = false;
    }
}

void TakeAimViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Normally already closed by viewWillDisappear(); this covers a disappearance that did not
    // pass through it.
    if (m_pageOpen) {
        UsageStats::shared().endLogPageView(title());
        m_pageOpen = false;
    }
}

void TakeAimViewController::choose(QPushButton* button, QLabel* caption, QPushButton* other, QLabel* otherCaption)
{
    // Tapping the current choice again changes nothing, so a choice can be switched but not taken
    // back.
    if (!button || button == m_selected) return;
    setOpacity(button, 1.0);
    setOpacity(caption, 1.0);
    setOpacity(other, kDimmed);
    setOpacity(otherCaption, kDimmed);
    // rightOnclick() reads the tag of this button, so it has to name the one just lit.
    m_selected = button;
}

void TakeAimViewController::xbnanOnclick(QAbstractButton*)
{
    choose(xbnanBtn(), m_manCaption, m_woman, m_womanCaption);
}

void TakeAimViewController::xbnvOnclick(QAbstractButton*)
{
    choose(xbnvBtn(), m_womanCaption, m_man, m_manCaption);
}

void TakeAimViewController::rightOnclick(QAbstractButton*)
{
    const double H = Application::mainScreenSize().height();
    // 0 stands for no choice, so the tags of both buttons have to differ from 0.
    const int tag = m_selected ? tagOf(m_selected) : 0;
    if (tag == 0) {
        Alert::showMessage(noChoiceText(), H / 1.25);
        return;
    }
    // The man's tag gives sexCode(false), which is "false"; the woman's tag gives "true".
    const QString sex = guestIdentity::sexCode(tag != kManTag);
    // Read once and captured for the reply. The browsing screen then uses the very key that was
    // registered, even if a push token arrives while the request is under way and would change
    // what deviceToken() returns.
    const QString deviceToken = guestIdentity::deviceToken();
    // The push service may not have registered the device yet: its id is then empty.
    const QVariantMap params{
        {QStringLiteral("Sex"), sex},
        {QStringLiteral("RegistrationID"), currentPushRegistrationId()},
        {QStringLiteral("DeviceToken"), deviceToken},
        {QStringLiteral("DeviceInfo"), guestIdentity::deviceInfo()},
        {QStringLiteral("AppVersion"), ServiceConfig::shortVersion()},
    };
    QPointer<TakeAimViewController> self(this);
    CKHttpCommunicate::createRequest(
        createPath(), params, 0,
        [self, sex, deviceToken, H](const QVariant& reply) {
            if (!self) return;
            // A reply of another shape becomes an empty map, so the lookups below still have
            // something to work on.
            const QVariantMap object = isDictionary(reply) ? reply.toMap() : QVariantMap();
            if (readBool(object.value(QStringLiteral("Status")))) {
                self->openBrowsing(sex, deviceToken);
            } else {
                Alert::showMessage(describe(object.value(QStringLiteral("Message"))), H / 1.21, 3);
            }
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 瞄一瞄注册异常")); }, view());
}

void TakeAimViewController::openBrowsing(const QString& sex, const QString& deviceToken)
{
    HUDHelper::hideHUD();
    auto* browsing = new AimLookViewController();
    // Both values are set before the presentation, since the browsing screen gets its guest
    // identity from these fields and not from its constructor.
    browsing->Sex = sex;
    browsing->DeviceToken = deviceToken;
    presentViewController(ATNavigationController::createAppNavigationController(browsing), true);
    logFunctionEvent(QStringLiteral("Onclick 瞄一瞄注册成功"));
}

// Serves the back item as well as the close notification from guest browsing, so both ways out end
// in the same dismissal without animation.
void TakeAimViewController::goBackAction()
{
    dismissViewControllerAnimated(false);
}

} // namespace rwa
