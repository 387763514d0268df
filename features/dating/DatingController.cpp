/*
 * Shows the day's proposed members one at a time and lets the user decline, consider, invite, like
 * or report the one on the card. Loading the view puts up a cover, fetches the whole list once and
 * fills the card from its first entry; a successful decline, consideration or invitation then
 * calls nextUser, which steps position on until the list runs out and the end panel appears. The
 * actions work on member, a copy of the entry at position, and first ask hasMemberOnShow whether
 * there is one. Network changes swap the content for a banner or a reload panel, and the prompts
 * about photo, update, identity and notifications start from photoCheck once the reply is dealt
 * with.
 */
#include "features/dating/DatingController.h"

#include "features/common/BasicInfoView.h"
#include "features/common/MemberActions.h"
#include "features/common/MemberReportDialog.h"
#include "features/common/PhotoPager.h"
#include "features/common/RWAlretView.h"
#include "features/common/VerificationGates.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/MemberList.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/NotificationPermissionKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Gestures.h"
#include "platform/views/ImageSequenceView.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextEdit>

namespace rwa {

namespace {

// The title used when there is no member to show: for a reply with an empty list and for a list
// walked to its end.
QString endTitle()
{
    return QStringLiteral("找约会");
}

// The adviser badge over the card: a square of a 3.75th of the screen's width, its
// picture stretched over it.
double adviserBadgeSide()
{
    // On a screen 375 wide the side is 100.
    return screenWidth() / 3.75;
}
// The prefetch and viewDidLoad both take their size from here, so the picture made ahead has the
// size asked for later. A different size or ratio in one of them would miss the prepared picture
// and scale it again.
DisplaySize adviserBadgeBox(qreal ratio)
{
    return DisplaySize::of(QSizeF(adviserBadgeSide(), adviserBadgeSide()), ratio, Qt::IgnoreAspectRatio);
}

// Read afresh at each call, so a change to the stored entry is seen by the next prompt. With
// nothing stored the map is empty.
QVariantMap storedUser()
{
    return UserDefaults::standard().objectForKey(QStringLiteral("user")).toMap();
}

} // namespace

DatingController::DatingController(QObject* parent) : ViewController(parent)
{}

DatingController::~DatingController()
{
    // The alert that carries the network banner belongs to no widget: it goes with the screen.
    delete alert.data();
    // A long list is torn down on a worker, not on the main thread.
    releaseOffMainThread(std::move(memberInfos));
}

// Gate for the actions on a member. The end panel counts as soon as bgview exists, even while
// networkStatusChanged keeps it hidden, and position may equal the list's size once the last
// member is dealt with. The member field still holds that last member then, so it must not be used
// without this check.
bool DatingController::hasMemberOnShow() const
{
    return !bgview && position >= 0 && position < memberInfos.size();
}

// ---- loading the screen --------------------------------------------------------------------

void DatingController::viewDidLoad()
{
    ViewController::viewDidLoad();
    position = 0;
    var11 = 0;
    QWidget* v = view();
    v->setObjectName(QStringLiteral("DatingController"));
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::white);
    v->setPalette(p);

    // The card, under the status and navigation bars. The loading cover hides it until the
    // day's members are in: its first part is made now, the rest a turn at a time behind
    // the cover (or at once, should the members come first), so no frame shows it half made.
    m_card = new MemberCard(MemberCard::Config::forHost(MemberCard::Host::Proposals), this);
    m_card->host = this;
    // The card starts at 64, below the bars, and loses that and the tab bar's height from the
    // screen's, so its lower edge meets the tab bar.
    m_card->beginControls(v, QRectF(0, 64, screenWidth(), screenHeight() - 64 - TabBarControllerBase::kBarHeight).toRect());
    m_card->onNoInterest = [this] { tapOnclick(); };
    m_card->onInvite = [this] { tapOnclick1(); };
    m_card->onLike = [this](QPushButton* b) { ZanRequest(b); };
    // Asks for the id when it is needed instead of storing it here, so the pager follows member
    // from card to card.
    m_card->pager()->photoMemberID = [this] { return member.ToIDNo(); };

    // The "考虑" tab on the card.
    QWidget* content = m_card->webView->content();
    // With a screen 375 wide the tab is about 68 by 32, its left edge at 297 and its corner radius
    // 14. The plus sign takes the first 28 of the width and the word the remaining 40.
    const double tw = screenWidth() / 5.5, th = tw / 2.1030927835051547;
    considerView = new QWidget(content);
    considerView->setObjectName(QStringLiteral("considerView"));
    considerView->setGeometry(QRectF(screenWidth() - tw - 10, 15, tw, th).toRect());
    considerView->setStyleSheet(QStringLiteral("background-color: rgba(121,190,237,153);"));
    considerView->setAttribute(Qt::WA_StyledBackground);
    ps::setLayerWithCr(considerView, tw / 4.8);
    auto* plus = new QLabel(QStringLiteral("＋"), considerView);
    plus->setFont(systemFontOfSize(20, true));
    plus->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    plus->setAlignment(Qt::AlignCenter);
    plus->setGeometry(QRectF(0, 0, tw / 3 + 5, th).toRect());
    auto* word = new QLabel(QStringLiteral("考虑"), considerView);
    word->setFont(systemFontOfSize(15));
    word->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    word->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    word->setGeometry(QRectF(tw / 3 + 5, 0, tw - tw / 3 - 5, th).toRect());
    // A tap acts on its release; a double click is one tap.
    auto* considerTap = new TapGestureRecognizer(considerView);
    considerTap->setAction([this](GestureRecognizer&) { consider(); });

    // The adviser badge on the bar.
    const double zs = adviserBadgeSide();
    ZYtjimage = new QLabel(content);
    ZYtjimage->setObjectName(QStringLiteral("ZYtjimage"));
    ZYtjimage->setScaledContents(true);
    // Made at the size it is drawn at (ahead, on a worker): its first paint scales nothing.
    ZYtjimage->setPixmap(Bundle::imageDrawnIn(QStringLiteral("zytj"), adviserBadgeBox(v->devicePixelRatioF())));
    ZYtjimage->hide();
    // The badge stands on the upper edge of datingView, whose place is known only once the card is
    // laid out, so it is placed again at each layout. On a 375 wide screen it is 100 square with
    // its left edge at 255. The consider tab is raised last, so the badge cannot cover it and take
    // its taps.
    connect(m_card, &MemberCard::laidOut, this, [this, zs] {
        if (!ZYtjimage || !m_card->datingView) return;
        ZYtjimage->setGeometry(QRectF(screenWidth() - zs - 20, m_card->datingView->y() - zs, zs, zs).toRect());
        ZYtjimage->raise();
        if (considerView) considerView->raise();
    });
    // Comes after the connection, so a laidOut signal from this pass finds its handler and places
    // the badge.
    m_card->relayout();

    // The cover must be up before the rest of the card is built, or the half-made card would be
    // seen.
    loadProposals();
    m_card->buildRestLater();
    NotificationCenter& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kChatOpenedFromMember, [this](const Notification&) {
        if (TabBarControllerBase* tabs = tabBarController()) tabs->setSelectedIndex(TabMessages);
    });
    nc.addObserver(this, notify::kProposalsPrompt, [this](const Notification&) { showArlet(); });
    createRightItem();
    // Coverage of network changes while the screen stays open; viewWillAppear makes the same check
    // for changes that came while it was away.
    nc.addObserver(this, notify::kReachableOnProposals, [this](const Notification&) { networkStatusChanged(); });
}

void DatingController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    networkStatusChanged();
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    if (TabBarControllerBase* tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
        // While activitiChange is set, this tab hands over to TabMine each time it is about to
        // appear. The flag is only read here, not cleared.
        if (AppState::shared()->activitiChange) tabs->setSelectedIndex(TabMine);
    }
}

void DatingController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Under the tab's title: the screen's own title changes with the day's count.
    if (TabBarControllerBase* tabs = tabBarController()) UsageStats::shared().beginLogPageView(tabs->itemTitle(TabProposals));
    // Marks this screen as the one on view; viewDidDisappear puts ScreenCodeNone back, so the two
    // must stay paired, as must the begin and end of the page log under the same tab title.
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void DatingController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(false);
    // The banner and the menu are taken down with the screen, so that neither is left over the one
    // that follows.
    networkErrorBanner::hide(alert);
    PopupMenu::hideMenu();
}

void DatingController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) UsageStats::shared().endLogPageView(tabs->itemTitle(TabProposals));
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

// ---- the day's proposals -------------------------------------------------------------------

void DatingController::prefetchPictures()
{
    // Loads ahead what viewDidLoad and loadProposals will ask for, so the names and the count of
    // cover frames must match theirs. No view exists to give a pixel ratio, so the application's
    // is used, or 1.0 when there is no application object.
    for (const char* name : {"jianbain", "dating_bu", "dating_buSelect", "dating_go", "dating_goSelect"})
        Bundle::prefetchImage(QString::fromLatin1(name));
    // The adviser badge is shown only at its drawn size.
    Bundle::prefetchImageDrawnIn(QStringLiteral("zytj"), adviserBadgeBox(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
    const QString placeholder = MemberCard::Config::forHost(MemberCard::Host::Proposals).placeholder;
    Bundle::prefetchImage(placeholder);
    // The first card's photo pages show it at their size until their photos come.
    PhotoPager::prefetchPagePlaceholder(placeholder);
    for (int i = 1; i <= 8; ++i) Bundle::prefetchImage(QStringLiteral("lod%1").arg(i));
}

// Runs in two halves: the cover goes up at once, then the reply decides what it uncovers. A failed
// request or a reply without a list only removes the cover, an empty list shows the end panel, and
// a filled one fills the card. Each path has to reach removeCover, or the screen stays white.
void DatingController::loadProposals()
{
    QWidget* v = view();
    m_cover = new QWidget(v);
    m_cover->setObjectName(QStringLiteral("loadingCover"));
    m_cover->setAutoFillBackground(true);
    QPalette p = m_cover->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_cover->setPalette(p);
    // The view may have no size yet while it is loading; the cover then takes the whole screen's.
    m_cover->setGeometry(v->rect().isEmpty() ? QRect(0, 0, int(screenWidth()), int(screenHeight())) : v->rect());
    m_coverImage = new ImageSequenceView(m_cover);
    // Half the screen's width, with the height kept at 450 to 440: on a 375 wide screen 187.5 by
    // about 192, centred on the cover.
    const double iw = screenWidth() / 2, ih = iw * 450 / 440;
    m_coverImage->setGeometry(QRectF(m_cover->width() / 2.0 - iw / 2, m_cover->height() / 2.0 - ih / 2, iw, ih).toRect());
    QList<QPixmap> frames;
    for (int i = 1; i <= 8; ++i) frames << Bundle::image(QStringLiteral("lod%1").arg(i));
    m_coverImage->setAnimationImages(frames);
    // Eight frames share the 2000, so each stays for 250.
    m_coverImage->setAnimationDuration(2000);
    m_coverImage->setAnimationRepeatCount(0);
    m_coverImage->startAnimating();
    m_cover->show();
    m_cover->raise();

    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}};
    // The request can outlast the screen, so the replies hold a guarded pointer and test it before
    // touching anything.
    QPointer<DatingController> self(this);
    // The reply is read into members on a worker; the list comes over in one step.
    CKHttpCommunicate::createModelRequest<MemberList>(
        QStringLiteral("/Dating/MemberDatingJson"), params, 1,
        [](const QVariant& reply) { return memberListFrom(reply, QStringLiteral("dating")); },
        [self](MemberList& reply) {
            if (!self) return;
            if (!reply.shaped) {
                // No object, or no list of members: a failed load.
                HUDHelper::showError(QStringLiteral("网络异常"));
                self->removeCover();
                return;
            }
            // Taken before the list is looked at, so the telephone number is there for callService
            // and the verification popups even when no members came.
            self->tell = reply.csTelephone;
            if (reply.members.isEmpty()) {
                self->setTitle(endTitle());
                self->showEndPanel();
            } else {
                // After the swap reply.members holds the old list, which is then destroyed off the
                // main thread instead of at the end of this callback.
                std::swap(self->memberInfos, reply.members);
                releaseOffMainThread(std::move(reply.members));
                self->position = 0;
                self->member = self->memberInfos.first();
                // Place of the first member within its day. With AllDatingCount 5 and MatchCount 3
                // it is 5 + 1 - 3 = 3, and the title ends in (3/5); with MatchCount 5 it is 1.
                const qint64 number = self->member.AllDatingCount() + 1 - self->member.MatchCount();
                self->setTitleFor(self->member, number);
                // var11 keeps the number last shown, and nextUser adds one before showing it. When
                // the day's last number is on view it goes to 0, so the following member starts a
                // new count at 1. From 3 of 5 the titles go on with 4, 5 and then 1.
                self->var11 = number == self->member.AllDatingCount() ? 0 : number;
                self->fillCard();
                // The cover comes off two turns on: the card's texts are drawn off screen
                // in the turn between, so that its first paint finds their glyphs made.
                TextWarmUp::drawThenPlace(
                    self, [self] { TextWarmUp::drawShownTexts(self->webView()); },
                    [self] {
                        self->removeCover();
                        self->photoCheck();
                    });
                // Leaves before the common ending below: here the cover and photoCheck wait for
                // the two later turns.
                return;
            }
            self->removeCover();
            self->photoCheck();
        },
        [self](const NetworkError&) {
            if (self) self->removeCover();
        },
        nullptr);
}

// Takes the cover off after making sure the card is complete, since buildRestLater may still have
// parts to make. The cover is hidden at once but deleted later, and m_cover is cleared, so a
// second call passes it by.
void DatingController::removeCover()
{
    // What the cover hid shows whole.
    if (m_card) m_card->finishControls();
    if (m_coverImage) m_coverImage->stopAnimating();
    if (m_cover) m_cover->deleteLater(), m_cover->hide(), m_cover = nullptr;
}

void DatingController::setTitleFor(const MemberInfo& m, qint64 number)
{
    setTitle(QStringLiteral("%1的约会(%2/%3)").arg(m.DayInfo()).arg(number).arg(m.AllDatingCount()));
}

// Needs member to be set first. The member is copied into the MemberInfo part of a fresh
// PreviewModel, so nothing of the card before carries over and the record's other fields keep
// their defaults. The adviser badge is decided anew for each member, and the card scrolls back to
// its top.
void DatingController::fillCard()
{
    PreviewModel record;
    static_cast<MemberInfo&>(record) = member;
    m_card->loadData(record);
    if (ZYtjimage) ZYtjimage->setVisible(readBool(member.ifAdviser()));
    m_card->webView->setContentOffset(QPointF(0, 0));
}

// Moves on to the next member after an action has succeeded. In a list of three, position goes 0,
// 1, 2 and then 3, where the end panel is shown; a further call makes it 4 and returns early, so
// the end is neither animated nor shown twice.
void DatingController::nextUser()
{
    position += 1;
    var11 += 1;
    if (position > memberInfos.size()) return;
    LayerTransition::add(m_card->webView, LayerTransition::Type::MoveIn, LayerTransition::Subtype::FromRight, kTransitionMs,
                         AnimationCurve::EaseInOut);
    if (position < memberInfos.size()) {
        member = memberInfos[position];
        setTitleFor(member, var11);
        // Cleared only after the title has used it: the entry after a day's last one belongs to a
        // new count and gets number 1.
        if (var11 == member.AllDatingCount()) var11 = 0;
        fillCard();
    } else {
        setTitle(endTitle());
        showEndPanel();
        // loadReport reads this id, so it is emptied when no member is left on the card.
        AppState::shared()->ToIDNoStr = QString();
    }
}

// The panel is made once and only shown again afterwards. Its existence makes hasMemberOnShow
// false, and m_endShown changes the menu that change() opens; nothing here sets either back.
void DatingController::showEndPanel()
{
    if (!bgview) bgview = EmptyStatePanel::createPicture(view());
    bgview->show();
    bgview->raise();
    m_endShown = true;
}

// ---- the network ---------------------------------------------------------------------------

void DatingController::networkStatusChanged()
{
    if (!isViewLoaded()) return;
    if (AppState::shared()->AFNetWork) {
        networkErrorBanner::hide(alert);
        if (NotDataView) NotDataView->deleteLater(), NotDataView->hide(), NotDataView = nullptr;
        if (memberInfos.isEmpty() && heartNum) showEndPanel();
        heartNum = false;
        return;
    }
    if (m_card) m_card->webView->setVisible(!memberInfos.isEmpty());
    networkErrorBanner::show(alert, this, view(), 64);
    if (memberInfos.isEmpty()) {
        heartNum = true;
        // The reload panel already says that the network is gone, so the banner just shown is
        // taken away again.
        networkErrorBanner::hide(alert);
        if (bgview) bgview->hide();
        showReloadPanel();
    }
}

void DatingController::showReloadPanel()
{
    QWidget* v = view();
    // Looks for a panel already in the view, so repeated offline calls do not stack new ones. The
    // view itself is ruled out because a search by tag may return its starting point.
    if (QWidget* existing = viewWithTag(v, kReloadPanelTag); existing && existing != v) {
        NotDataView = existing;
        existing->show();
        existing->raise();
        return;
    }
    const double w = screenWidth(), h = screenHeight();
    auto* panel = new LoadFailedPanel(v, Qt::white,
                                      {.panel = QStringLiteral("offlineReloadPanel"),
                                       .glyph = QStringLiteral("offlineGlyph"),
                                       .text = QStringLiteral("offlineText")});
    setTag(panel, kReloadPanelTag);
    panel->setGeometry(QRectF(0, 0, w, h).toRect());
    panel->glyphView()->setGeometry(QRectF(w / 2 - 65, h / 2 - 170, 130, 130).toRect());
    panel->textLabel()->setGeometry(QRectF(w / 2 - 50, h / 2 - 40, 100, 50).toRect());
    panel->reloadButton()->setGeometry(QRectF(w / 2 - 75, h / 2 + 10, 150, 50).toRect());
    connect(panel->reloadButton(), &QPushButton::clicked, this, [this] { updata(); });
    panel->show();
    panel->raise();
    NotDataView = panel;
}

// Runs from a click on a button inside the panel, so the panel is deleted later, not during its
// own button's signal. The wait also lets that deletion happen before showReloadPanel searches by
// tag again. If the network is still gone, the check puts up a new panel.
void DatingController::updata()
{
    if (NotDataView) NotDataView->deleteLater(), NotDataView->hide(), NotDataView = nullptr;
    Scheduler::shared().after(
        kRecheckMs, [this] { networkStatusChanged(); }, this);
}

void DatingController::onTap2(QAbstractButton*)
{
    networkErrorBanner::hide(alert);
}

// ---- actions -------------------------------------------------------------------------------

void DatingController::tapOnclick()
{
    if (!hasMemberOnShow()) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("MatchID"), member.MatchID()}};
    memberActions::sendNoInterest(this, params, view(), memberActions::Replies::Lenient, [this](const QVariantMap& r) {
        if (readBool(r.value(QStringLiteral("Status")))) {
            logFunctionEvent(QStringLiteral("Onclick 没兴趣"));
            // The card moves on first and the server's message follows after kToastDelayMs. The
            // message is shown whether or not the Status was good, and since it is held by value
            // it does not need this screen.
            nextUser();
        }
        const QString message = r.value(QStringLiteral("Message")).toString();
        Scheduler::shared().after(kToastDelayMs, [message] { Alert::showMessage(message, screenHeight() / 1.21, 3); });
    });
}

// Unlike the decline and the invitation, this sends its own request, so it guards the screen
// pointer itself and drops a reply that is no dictionary. The card moves on only with a good
// Status; the message is shown either way.
void DatingController::consider()
{
    if (!hasMemberOnShow()) return;
    QVariantMap params{{QStringLiteral("MatchID"), member.MatchID()}, {QStringLiteral("MemberID"), memberIdText()}};
    QPointer<DatingController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/ConsiderDating"), params, 0,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariantMap r = reply.toMap();
            if (readBool(r.value(QStringLiteral("Status")))) {
                logFunctionEvent(QStringLiteral("Onclick 考虑成功"));
                self->nextUser();
                // Posted only once the server has accepted, so a listener that loads its list on
                // this finds the member there.
                NotificationCenter::defaultCenter().post(notify::kArrangementShowConsidered);
            }
            Alert::showMessage(r.value(QStringLiteral("Message")).toString(), screenHeight() / 1.21);
        },
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 考虑异常")); }, view());
}

// First half of an invitation: it checks the member, then the phone gate, and only then offers the
// sheet. The chosen mode goes to tapOnClick, which sends the request.
void DatingController::tapOnclick1()
{
    if (!hasMemberOnShow()) return;
    logFunctionEvent(QStringLiteral("Onclick 约会邀请"));
    if (!phoneVerificationGate(this, tell)) return;
    AppState* app = AppState::shared();
    // A count below zero is raised to 0 before the sheet is opened.
    if (app->MatchmakerCount < 0) app->MatchmakerCount = 0;
    memberActions::showInvitationSheet(this, [this](const QString& mode) {
        logFunctionEvent(mode == QLatin1String("2") ? QStringLiteral("Onclick 我来邀请") : QStringLiteral("Onclick 专员邀约"));
        tapOnClick(mode);
    });
}

void DatingController::tapOnClick(const QString& mode)
{
    // Checked again because the sheet stays open for a while, and the card may have reached its
    // end since tapOnclick1 looked.
    if (!hasMemberOnShow()) return;
    // Text that is no number gives 0. The same value goes out as Status and is compared with
    // InviteThroughAgent in the reply.
    const int kind = mode.toInt();
    QVariantMap params{{QStringLiteral("MatchID"), member.MatchID()},
                       {QStringLiteral("Status"), kind},
                       {QStringLiteral("MemberID"), memberIdText()}};
    memberActions::sendInvitation(this, params, view(), memberActions::Replies::Lenient, [this, kind](const QVariantMap& r) {
        if (readBool(r.value(QStringLiteral("Status")))) {
            logFunctionEvent(QStringLiteral("Onclick 邀约成功"));
            nextUser();
            if (kind == InviteThroughAgent) {
                // Done before the redraw is posted, so that the listeners draw the state after the
                // invitation was used. It applies to the agent's kind only.
                memberActions::useAgentInvitation();
                NotificationCenter::defaultCenter().post(notify::kMineRedraw);
            }
        } else if (readInteger(r.value(QStringLiteral("DatingStatus"))) == -1) {
            QPointer<DatingController> self(this);
            Scheduler::shared().after(
                kToastDelayMs,
                [self] {
                    if (self) self->showVerification(2);
                },
                this);
        }
        const QString message = r.value(QStringLiteral("Message")).toString();
        Scheduler::shared().after(kToastDelayMs, [message] { Alert::showMessage(message, screenHeight() / 1.21, 5); });
    });
}

// Toggles the like on the member shown: a HasProfileSayGood of 0 becomes 1, and any other value
// becomes 0.
void DatingController::ZanRequest(QPushButton*)
{
    if (!hasMemberOnShow()) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("TargetMemID"), member.ToIDNo()}};
    // The place is remembered when the request is sent. If the card has moved on by the time the
    // function is called, it returns nothing, so the like is not put on the wrong member.
    const int at = position;
    memberActions::sendLike(this, params, 0, memberActions::Replies::Lenient, [this, at]() -> std::optional<bool> {
        if (at != position || at >= memberInfos.size()) return std::nullopt;
        const bool liked = member.HasProfileSayGood() == 0;
        member.setHasProfileSayGood(liked ? 1 : 0);
        // member is a copy, so the list entry has to be changed too, or the two would disagree.
        memberInfos[at].setHasProfileSayGood(liked ? 1 : 0);
        m_card->setLiked(liked);
        return liked;
    });
}

void DatingController::createRightItem()
{
    menuButton = new QPushButton(glyphText(0xE6E3));
    menuButton->setObjectName(QStringLiteral("menuButton"));
    menuButton->setFont(iconFont(28));
    menuButton->setFlat(true);
    menuButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    menuButton->setFixedSize(38, 38);
    connect(menuButton, &QPushButton::clicked, this, [this] { change(); });
    NavigationItem& item = NavigationController::itemFor(this);
    item.rightItem = menuButton;
}

void DatingController::change()
{
    // The menu hangs from the button, or from the whole view if the button is gone. The last
    // argument is false once the end panel has been shown.
    showMemberCardMenu(this, menuButton ? static_cast<QWidget*>(menuButton) : view(), !m_endShown);
}

void DatingController::callService()
{
    logFunctionEvent(QStringLiteral("Onclick 咨询专员"));
    // tell comes with the reply of the member list, so there is no number to offer before that
    // reply.
    PhoneCallConfirm::confirmCall(tell);
}

void DatingController::changeRequirement()
{
    memberActions::openCriteriaEditor(this, false);
}

void DatingController::showReport()
{
    // The dialog hands its text over only while this screen lives.
    showMemberReportDialog(this, [this](const QString& text) { loadReport(text); });
}

// The id is handed on only while a member is on the card; otherwise an absent value goes with the
// text. It is read when the dialog delivers its text, not when the dialog opens.
void DatingController::loadReport(const QString& text)
{
    const std::optional<QString> reported =
        hasMemberOnShow() ? std::optional<QString>(AppState::shared()->ToIDNoStr) : std::nullopt;
    memberActions::sendReport(text, reported, memberActions::Replies::Lenient);
}

// ---- prompts -------------------------------------------------------------------------------

void DatingController::photoCheck()
{
    if (readInteger(storedUser().value(QStringLiteral("PhotoNo"))) > 0) {
        showArlet();
        return;
    }
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (ViewController* upload = ScreenRegistry::create(QStringLiteral("UploadPhotoViewController")))
        nav->pushViewController(upload, false);
}

// Picks one prompt at most, in a fixed order. An AppVersionCode of 6 or more brings the update
// prompt even if validateSatus is not 1; below that, validateSatus decides between the identity
// prompt and the notification one.
void DatingController::showArlet()
{
    const QVariantMap user = storedUser();
    const qint64 version = readInteger(user.value(QStringLiteral("AppVersionCode")));
    if (version >= 6) {
        showAlert();
    } else if (readInteger(user.value(QStringLiteral("validateSatus"))) != 1) {
        showVali();
    } else {
        alertShow();
    }
}

// isShowOne is shared with showAlert: while one of the two prompts is open, neither opens another.
// Answering clears it, so the prompt can come back at a later call.
void DatingController::showVali()
{
    AppState* app = AppState::shared();
    if (!app->isShowOne) {
        auto* a = new Alert(QStringLiteral("温馨提示"),
                            QStringLiteral("珂维约会为了确保您的安全，会员必须进行身份认证，才能使用以下功能：\n"
                                           "1.展示你的档案给其他会员\n2.发出约会邀请\n3.接受约会邀请"),
                            nullptr, std::nullopt, {QStringLiteral("以后再做"), QStringLiteral("马上去身份认证")});
        a->setObjectName(QStringLiteral("identityPrompt"));
        a->setContentAlignment(0);
        QPointer<DatingController> self(this);
        a->setClickBlock([self](Alert*, qint64 index) {
            // Cleared before the screen is tested, because the alert may outlive the screen and
            // the flag would otherwise block both prompts from then on.
            AppState::shared()->isShowOne = false;
            if (!self || index != 1) return;
            if (NavigationController* nav = self->navigationController())
                if (ViewController* vc = ScreenRegistry::create(QStringLiteral("AuthentiController")))
                    nav->pushViewController(vc, false);
        });
        a->show();
    }
    app->isShowOne = true;
}

// Does not use isShowOne; the permission itself decides, so the prompt returns at each call until
// notifications are allowed.
void DatingController::alertShow()
{
    if (NotificationPermissionKit::shared().isAllowed()) return;
    auto* a = new Alert(QStringLiteral("“珂维约会”给您发送推送通知"),
                        QStringLiteral("“珂维约会”请求在“通知中心显示”，是否允许【您也可以在“设置”>“通知中心”更改权限配置】。"),
                        nullptr, QStringLiteral("取消"), {QStringLiteral("进入")});
    a->setObjectName(QStringLiteral("pushPrompt"));
    a->setClickBlock([](Alert*, qint64 index) {
        if (index == 1) NotificationPermissionKit::shared().openSettings();
    });
    a->show();
}

void DatingController::showAlert()
{
    AppState* app = AppState::shared();
    if (!app->isShowOne) {
        const QVariantMap user = storedUser();
        auto* a = new Alert(QStringLiteral("更新提示"), user.value(QStringLiteral("UpdateRemark")).toString(), nullptr,
                            std::nullopt, {QStringLiteral("忽略更新"), QStringLiteral("立即更新")});
        a->setObjectName(QStringLiteral("updatePrompt"));
        a->setContentAlignment(0);
        if (readBool(user.value(QStringLiteral("ForceUpdateFlag")))) a->setIsGray(true);
        // Taken when the prompt is built and held by the block, so the link opened belongs to the
        // update text on view, even if the stored user changes meanwhile.
        const QString address = user.value(QStringLiteral("AppDownloadURL")).toString();
        a->setClickBlock([address](Alert*, qint64 index) {
            AppState::shared()->isShowOne = false;
            if (index != 1) return;
            WebLinkHandOff::open(address, QStringLiteral("更新地址无效"));
        });
        a->show();
    }
    app->isShowOne = true;
}

void DatingController::showVerification(int type)
{
    showVerificationPopup(this, tell, type);
}

} // namespace rwa
