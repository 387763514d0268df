/*
 * Lets a guest go through a list of members one at a time on a single reused card. viewDidLoad
 * puts up the card and a cover and requests the list; takeList stores it, and loadData fills the
 * card from the current member. Passing on a member asks the server first and nextUser advances
 * when it agrees, until the end panel takes over. Inviting opens the sign-in prompt, whose answer
 * returns through inputString and leads to registration or a third-party sign-in. Separately,
 * isConnectionAvailableZero switches between banner, reload panel and content as the network
 * changes.
 */
#include "features/browse/AimLookViewController.h"

#include "features/common/LoginSession.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/MemberList.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ImageSequenceView.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// Takes a view off its superview at once and frees it later.
void removeFromSuperview(QWidget* view)
{
    // Callers pass pointers that may be unset, so null is accepted.
    if (!view) return;
    view->hide();
    // Once unparented, the view is no longer found among its old parent's children, for instance
    // by a search for its tag.
    view->setParent(nullptr);
    // Deferred because a view can be removed from within its own button's click: the reload
    // button's click runs updata(), which removes the panel holding that button.
    view->deleteLater();
}

} // namespace

AimLookViewController::AimLookViewController(QObject* parent) : ViewController(parent)
{}

AimLookViewController::~AimLookViewController()
{
    // The observer's callback captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The prompt belongs to the window and can outlive this screen, while its delegate is a plain
    // pointer that would dangle.
    if (m_prompt) m_prompt->delegate = nullptr;
    // A long list is torn down on a worker, not on the main thread.
    releaseOffMainThread(std::move(memberInfos));
}

MemberCard* AimLookViewController::card() const
{
    return m_card;
}
// Null until viewDidLoad has made the card, and the callers test for that.
QWidget* AimLookViewController::webView() const
{
    return m_card ? m_card->webView.data() : nullptr;
}
QWidget* AimLookViewController::datingView() const
{
    return m_card ? m_card->datingView.data() : nullptr;
}

// False for an empty list and also after the last member, when memberIndex equals the list's size.
bool AimLookViewController::hasMemberOnView() const
{
    return memberIndex >= 0 && memberIndex < memberInfos.size();
}

QPushButton* AimLookViewController::backBBI()
{
    return m_backBBI.getOrMake([this] {
        return backBarItem(
            this, [this] { goBackAction(); }, Qt::black);
    });
}

void AimLookViewController::loadView()
{
    ViewController::loadView();
    view()->setObjectName(QStringLiteral("AimLookView"));
}

void AimLookViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    memberIndex = 0;
    var11 = 0;
    appdele = AppState::shared();
    view()->setAttribute(Qt::WA_StyledBackground, true);
    view()->setStyleSheet(QStringLiteral("#AimLookView { background-color: white; }"));
    // The card, built once and filled for every member. The loading cover hides it until
    // the list is in: its first part is made now, the rest a turn at a time behind the
    // cover (or at once, should the list come first), so no frame shows it half made.
    m_card = new MemberCard(MemberCard::Config::forHost(MemberCard::Host::Guest), this);
    m_card->host = this;
    // The card's first controls go in before initData() raises the cover, so the cover ends up
    // above them.
    m_card->beginControls(view(), QRectF(0, 64, screenWidth(), screenHeight() - 64).toRect());
    m_card->onNoInterest = [this] { tapOnclick(); };
    m_card->onInvite = [this] { tapOnclick1(); };
    // The viewer shows the member's photos as a guest sees them.
    m_card->pager()->photoMemberID = [this] { return member.ToIDNo(); };
    // Like the callback above, this reads member when it is called, so the one card follows
    // whichever member is shown.
    m_card->pager()->toMemberID = [this] { return member.MemberID(); };
    m_card->relayout();
    // Has to come before buildRestLater(), since the cover it puts up is what hides the card being
    // completed.
    initData();
    m_card->buildRestLater();
    NotificationCenter::defaultCenter().addObserver(this, notify::kReachableOnProposals,
                                                    [this](const Notification&) { isConnectionAvailableZero(); });
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    item.leftItem = backBBI();
    updateNavigationBar();
}

void AimLookViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Checked on each appearance, because viewWillDisappear hides the banner and the connection
    // may have changed meanwhile.
    isConnectionAvailableZero();
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    // Raised on each appearance; the ways on to registration, to the user choice and to a
    // completed sign-in lower it again.
    AppState::shared()->miaoyimiao = true;
}

void AimLookViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Paired with endLogPageView in viewDidDisappear, which must use the same page name.
    UsageStats::shared().beginLogPageView(pageName());
    AppState::shared()->AFNetWorkNumber = 0;
}

void AimLookViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    networkErrorBanner::hide(alert);
}

void AimLookViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(pageName());
    AppState::shared()->AFNetWorkNumber = 5;
}

// ---- the list ---------------------------------------------------------------------

void AimLookViewController::showLoadingCover()
{
    // Clears an earlier cover, so a repeated call does not stack a second one.
    removeLoadingCover();
    const double W = screenWidth();
    m_cover = new QWidget(view());
    m_cover->setObjectName(QStringLiteral("loadingCover"));
    m_cover->setAttribute(Qt::WA_StyledBackground, true);
    m_cover->setStyleSheet(QStringLiteral("#loadingCover { background-color: white; }"));
    m_cover->setGeometry(view()->rect());
    m_coverImage = new ImageSequenceView(m_cover);
    m_coverImage->setObjectName(QStringLiteral("loadingImage"));
    QList<QPixmap> frames;
    for (int i = 1; i <= 8; ++i) frames << Bundle::image(QStringLiteral("lod%1").arg(i));
    m_coverImage->setAnimationImages(frames);
    m_coverImage->setAnimationDuration(kLoadingCycleMs);
    m_coverImage->setAnimationRepeatCount(0);
    // Half the screen width at a ratio of 440 to 450: at W = 375 the image is 187.5 wide and about
    // 191.8 high, centred in the cover.
    const double w = W / 2;
    const double h = w * 450 / 440;
    setFrame(m_coverImage, QRectF((m_cover->width() - w) / 2, (m_cover->height() - h) / 2, w, h));
    m_cover->show();
    m_cover->raise();
    m_coverImage->startAnimating();
}

void AimLookViewController::removeLoadingCover()
{
    // What the cover hid shows whole.
    if (m_card && m_cover) m_card->finishControls();
    // The image is a child of the cover and goes with it, so it is stopped first and both pointers
    // are cleared together.
    if (m_coverImage) m_coverImage->stopAnimating();
    removeFromSuperview(m_cover);
    m_cover = nullptr;
    m_coverImage = nullptr;
}

void AimLookViewController::initData()
{
    showLoadingCover();
    params = QVariantMap{{QStringLiteral("DeviceToken"), DeviceToken}, {QStringLiteral("Sex"), Sex}};
    // The reply can arrive after this screen is gone; the guarded pointer then reads null and the
    // handlers do nothing.
    QPointer<AimLookViewController> self(this);
    // The reply is read into members on a worker; the list comes over in one step.
    CKHttpCommunicate::createModelRequest<MemberList>(
        listPath(), params, 1, [](const QVariant& reply) { return memberListFrom(reply, QStringLiteral("MYM")); },
        [self](MemberList& list) {
            if (self) self->takeList(list);
        },
        [self](const NetworkError&) {
            // A failed request takes the cover away and leaves memberInfos as it was; the reload
            // panel comes from the connection check.
            if (self) self->removeLoadingCover();
        },
        nullptr);
}

// Ends in one of three ways: an error message for a reply of the wrong shape, the end panel for an
// empty list, or the first member on the card. The cover is removed in each.
void AimLookViewController::takeList(MemberList& list)
{
    if (!list.shaped) {
        // Not the list's shape: a failed load.
        removeLoadingCover();
        HUDHelper::showError(loadFailedText());
        return;
    }
    if (list.members.isEmpty()) {
        removeLoadingCover();
        setTitle(pageName());
        showEndPanel();
        return;
    }
    // The swap leaves the previous members in list, and the next line hands those to a worker to
    // be freed.
    std::swap(memberInfos, list.members);
    releaseOffMainThread(std::move(list.members));
    memberIndex = 0;
    member = memberInfos.first();
    countNumber = memberInfos.size();
    // var11 is the position shown in the title and counts from 1, while memberIndex counts from 0;
    // nextUser() advances both together.
    var11 = 1;
    setTitle(QStringLiteral("%1的约会(1/%2)").arg(member.displayName()).arg(countNumber));
    // The card is filled before the cover goes, so it is never uncovered without its member.
    loadData();
    removeLoadingCover();
}

void AimLookViewController::loadData()
{
    if (!m_card) return;
    // Only the MemberInfo part of the record is filled; whatever PreviewModel adds keeps its
    // default values.
    PreviewModel record;
    static_cast<MemberInfo&>(record) = member;
    m_card->loadData(record);
    // The card is reused, so without this the next member would open at the previous one's scroll
    // position.
    m_card->webView->setContentOffset(QPointF(0, 0));
    if (m_card->datingView) m_card->datingView->raise();
}

// With three members, the call made while the title shows 3/3 brings memberIndex to 3, which
// equals countNumber and shows the end panel.
void AimLookViewController::nextUser()
{
    ++memberIndex;
    ++var11;
    // A pass reply that arrives after the end is reached raises memberIndex above countNumber and
    // stops here, so the end panel is not made again.
    if (memberIndex > countNumber) return;
    // Added before the content changes below, so the new content is what moves in.
    if (QWidget* scroll = webView())
        LayerTransition::add(scroll, LayerTransition::Type::MoveIn, LayerTransition::Subtype::FromRight, kStepMs);
    if (memberIndex != countNumber) {
        member = memberInfos.at(memberIndex);
        setTitle(QStringLiteral("%1的约会(%2/%3)").arg(member.displayName()).arg(var11).arg(countNumber));
        loadData();
    } else {
        setTitle(pageName());
        showEndPanel();
    }
}

// ---- passing ---------------------------------------------------------------------

void AimLookViewController::tapOnclick(QAbstractButton*)
{
    // Nothing to pass on before a list arrived, after a failed load or past the end.
    if (!hasMemberOnView()) return;
    // Read at the time of the tap, so the request names the member who was on the card then.
    const QVariantMap fields{{QStringLiteral("DeviceToken"), DeviceToken},
                             {QStringLiteral("Sex"), Sex},
                             {QStringLiteral("ToMemberID"), member.MemberID()}};
    QPointer<AimLookViewController> self(this);
    CKHttpCommunicate::createRequest(
        passPath(), fields, 0,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            // The card advances only on a true Status; otherwise the same member stays. The
            // message further down is shown in both cases.
            if (readBool(object.value(QStringLiteral("Status")))) {
                self->nextUser();
                logFunctionEvent(QStringLiteral("Onclick 没兴趣"));
            }
            const QString message = describe(object.value(QStringLiteral("Message")));
            // The delayed call captures the text and not the screen, so it can still run after
            // this screen has closed.
            Scheduler::shared().after(kMessageDelayMs, [message] { Alert::showMessage(message, screenHeight() / 1.21, 3); });
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 没兴趣无效")); }, nullptr);
}

void AimLookViewController::tapOnclick1(QAbstractButton*)
{
    auto* prompt = new AimLookTangkuangView();
    prompt->delegate = this;
    m_prompt = prompt;
    // Forgets the prompt once it closes, so the destructor clears the delegate only of one that is
    // still open.
    connect(prompt, &PopupCardPresentation::dismissed, this, [this] { m_prompt = nullptr; });
    prompt->show();
}

// ---- network ---------------------------------------------------------------------

void AimLookViewController::isConnectionAvailableZero()
{
    // Everything below works on the view, so before it is loaded there is nothing to update.
    if (!isViewLoaded()) return;
    if (AppState::shared()->AFNetWork) {
        networkErrorBanner::hide(alert);
        removeFromSuperview(NotDataView);
        NotDataView = nullptr;
        // heartNum records that an offline check found no members. If the list is still empty once
        // the network is back, the end panel appears; clearing the flag keeps later online checks
        // from adding another.
        if (memberInfos.isEmpty() && heartNum) showEndPanel();
        heartNum = false;
        return;
    }
    // An empty card is hidden offline, while members already loaded stay readable under the
    // banner.
    if (QWidget* scroll = webView()) scroll->setVisible(!memberInfos.isEmpty());
    networkErrorBanner::show(alert, this, view());
    // With nothing to read, the full reload panel takes the place of both the banner just shown
    // and the end panel.
    if (memberInfos.isEmpty()) {
        heartNum = true;
        networkErrorBanner::hide(alert);
        removeFromSuperview(bgview);
        bgview = nullptr;
        // Looked up by tag first, so repeated offline checks reuse the panel instead of stacking
        // new ones.
        QWidget* panel = viewWithTag(view(), kReloadPanelTag);
        if (!panel) panel = offlineReloadPanel();
        NotDataView = panel;
        panel->show();
        panel->raise();
    }
}

// The three parts touch: with H = 667 the glyph spans 163.5 to 293.5, the text runs to 343.5 and
// the button to 393.5.
QWidget* AimLookViewController::offlineReloadPanel()
{
    const double W = screenWidth();
    const double H = screenHeight();
    auto* panel =
        new LoadFailedPanel(view(), Qt::white, {.glyph = QStringLiteral("reloadGlyph"), .text = QStringLiteral("reloadText")});
    setTag(panel, kReloadPanelTag);
    setFrame(panel, QRectF(0, 0, W, H));
    setFrame(panel->glyphView(), QRectF(W / 2 - 65, H / 2 - 170, 130, 130));
    setFrame(panel->textLabel(), QRectF(W / 2 - 50, H / 2 - 40, 100, 50));
    panel->reloadButton()->setFocusPolicy(Qt::NoFocus);
    setFrame(panel->reloadButton(), QRectF(W / 2 - 75, H / 2 + 10, 150, 50));
    connect(panel->reloadButton(), &QPushButton::clicked, this, &AimLookViewController::updata);
    NotDataView = panel;
    return panel;
}

void AimLookViewController::onTap2(QAbstractButton*)
{
    networkErrorBanner::hide(alert);
}

// Takes the panel down at once and looks at the connection after a delay. If there is still no
// network and no member, the check puts up a new panel.
void AimLookViewController::updata()
{
    removeFromSuperview(NotDataView);
    NotDataView = nullptr;
    QPointer<AimLookViewController> self(this);
    Scheduler::shared().after(kRecheckDelayMs, [self] {
        if (self) self->isConnectionAvailableZero();
    });
}

// ---- the end -----------------------------------------------------------------------

void AimLookViewController::showEndPanel()
{
    bgview = EmptyStatePanel::createGuestEnd(view(), [this] { loginOnclick(); });
    if (bgview) {
        bgview->show();
        bgview->raise();
    }
}

void AimLookViewController::loginOnclick()
{
    logFunctionEvent(QStringLiteral("Onclick 瞄一瞄－立即登录"));
    // The notification is handed to the dismissal as a callback that captures nothing, so it does
    // not depend on this screen still existing.
    dismissViewControllerAnimated(false, [] { NotificationCenter::defaultCenter().post(notify::kGuestBrowsingClose); });
}

void AimLookViewController::goBackAction()
{
    // Unlike loginOnclick(), this posts no notification; the screen just closes.
    dismissViewControllerAnimated(false);
}

// ---- the sign-in prompt's choice ------------------------------------------------------

void AimLookViewController::inputString(const QString& text)
{
    // The text is the tapped button's tag, so "10002" selects QQ. The phone tag has no case of its
    // own and falls to default, as does any other value.
    switch (readInteger(text)) {
    case AimLookTangkuangView::kWeChatTag:
        socialSignIn(SocialKit::Platform::WeChatSession, QStringLiteral("wx"));
        break;
    case AimLookTangkuangView::kQQTag:
        socialSignIn(SocialKit::Platform::QQ, QStringLiteral("qq"));
        break;
    case AimLookTangkuangView::kWeiboTag:
        // The earlier authorisation goes first; the sign-in does not wait for it.
        SocialKit::shared().cancelAuthorization(SocialKit::Platform::SinaWeibo, [](int) {});
        socialSignIn(SocialKit::Platform::SinaWeibo, QStringLiteral("wb"));
        break;
    default:
        AppState::shared()->miaoyimiao = false;
        if (ViewController* registration = ScreenRegistry::create(QStringLiteral("RegisterViewController")))
            presentViewController(registration, true);
        break;
    }
}

// The account is stored in members because kuiLogin() takes no arguments and reads it from there,
// so all three must be set before the call.
void AimLookViewController::socialSignIn(SocialKit::Platform platform, const QString& type)
{
    signInWithSocialKit(platform, view(), type, this, [this, type](const SocialKit::Account& account) {
        OpenID = account.openId;
        Token = account.accessToken;
        SocialType = type;
        kuiLogin();
    });
}

void AimLookViewController::kuiLogin()
{
    // A value the kit did not deliver goes as empty text.
    auto text = [](const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    // Starts from the device fields; insert() replaces an entry that already has the same key.
    QVariantMap fields = signInDeviceFields(true);
    fields.insert(QStringLiteral("OpenID"), text(OpenID));
    fields.insert(QStringLiteral("Token"), text(Token));
    fields.insert(QStringLiteral("SocialType"), text(SocialType));
    QPointer<AimLookViewController> self(this);
    CKHttpCommunicate::createRequest(
        signInPath(), fields, 0,
        [self](const QVariant& reply) {
            if (self) self->handleSignInReply(reply);
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 快速登录异常")); }, view());
}

void AimLookViewController::handleSignInReply(const QVariant& reply)
{
    // Anything but a reply object changes nothing.
    if (!isDictionary(reply)) return;
    const QVariantMap object = reply.toMap();
    const qint64 status = readInteger(object.value(QStringLiteral("Status")));
    AppState* app = AppState::shared();
    // Copied up front because the sign-in notification below can bring this screen down, after
    // which its members must not be read.
    const QString socialType = SocialType;
    // Status 1 goes on to the user choice and 2 completes the sign-in. Any other value opens
    // nothing, and just the SocialType is stored at the end.
    if (status == 1) {
        app->miaoyimiao = false;
        if (ViewController* choice = ScreenRegistry::create(QStringLiteral("ChooseUserViewController")))
            presentViewController(ATNavigationController::createAppNavigationController(choice), true);
    } else if (status == 2) {
        // The tab bar replaces the window's root and with it this screen.
        setupLoginSession(object);
        logFunctionEvent(QStringLiteral("Onclick 引导页的第三方登录成功"));
        app->MatchmakerCount = readCount(object.value(QStringLiteral("MatchmakerCount")));
        app->changebtn = false;
        app->miaoyimiao = false;
        // Posted last in this branch, so listeners find the session and the app state already set.
        NotificationCenter::defaultCenter().post(notify::kSignedIn);
    }
    // Uses the local copy and touches no member, and runs for every reply object whatever its
    // Status.
    UserDefaults::standard().setObject(QStringLiteral("SocialType"), socialType);
    UserDefaults::standard().synchronize();
}

} // namespace rwa
