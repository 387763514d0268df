#include "app/TabBarController.h"

#include "app/PushRouting.h"
#include "features/dating/DeterDetailViewController.h"
#include "features/dating/MemberViewController.h"
#include "features/messages/ChattingViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/AppState.h"
#include "foundation/models/DeterModel.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/PushPayload.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/Bundle.h"
#include "platform/core/HeapPages.h"
#include "platform/core/LogCategories.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace rwa {

namespace {

// How long the member gives no input, with nothing moving, before each step that makes
// another tab's screen ahead.
constexpr qint64 kTabsAheadQuietMs = 300;

const QString kBadgePath = QStringLiteral("/Member/GetMemberDigitalAngleJson");
const QString kBrandPink = QStringLiteral("#f7aaa5");
const QColor kTabGlyphGrey(0x8e, 0x8e, 0x93);

struct TabGlyphs {
    char16_t normal;
    char16_t selected;
};
constexpr TabGlyphs kTabGlyphs[kTabCount] = {
    {0xE6BE, 0xE6C0}, {0xE6BA, 0xE6BB}, {0xE6CA, 0xE6C9}, {0xE6C8, 0xE6C7}, {0xE70A, 0xE70B},
};

// "%@" of a count of the badge reply; its integer value is what the tabs add up.
QString countText(const QVariantMap& r, const char* key)
{
    return describe(r.value(QString::fromLatin1(key)));
}

void post(const QString& name, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
}

// The pop-ups that a push opening a screen clears away, by class name (some live in
// feature code that this file does not know).
bool isPopupClass(const QWidget* w)
{
    return w->inherits("rwa::RWAlretView") || w->inherits("rwa::AimLookTangkuangView");
}

// An action sheet: a widget whose class name ends in "ActionSheet".
bool isActionSheet(const QWidget* w)
{
    for (const QMetaObject* mo = w->metaObject(); mo; mo = mo->superClass())
        if (QByteArray(mo->className()).endsWith("ActionSheet")) return true;
    return false;
}

void removeFromSuperview(QWidget* view)
{
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

} // namespace

char16_t TabBarController::normalGlyph(int index)
{
    return index >= 0 && index < kTabCount ? kTabGlyphs[index].normal : 0;
}

char16_t TabBarController::selectedGlyph(int index)
{
    return index >= 0 && index < kTabCount ? kTabGlyphs[index].selected : 0;
}

TabBarController::TabBarController(QObject* parent) : TabBarControllerBase(parent)
{}

TabBarController::~TabBarController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (view1 && !view1->parent()) delete view1.data();
}

// ---- tabs ---------------------------------------------------------------------------

void TabBarController::viewDidLoad()
{
    TabBarControllerBase::viewDidLoad();
    createUI();
    getData();
    isGodata = false;
    AppState* app = AppState::shared();
    app->setDelegate(this, this);

    // The push that launched the app is routed by the first tab bar of the run only:
    // a later sign-in in the same run must not open its screen again.
    PushRouting& routing = PushRouting::shared();
    if (!app->launchOptionsDic.isEmpty() && !routing.launchPushRouted()) {
        routing.setLaunchPushRouted(true);
        networkDidReceiveMessage222(app->launchOptionsDic);
    }

    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kSignedInElsewhere, [this](const Notification&) {
        if (isWindowRoot()) pushtypeboolController();
    });
    nc.addObserver(this, notify::kPushDateFollowUp, [this](const Notification& n) {
        if (isWindowRoot()) safetyHome(n.userInfo);
    });
    nc.addObserver(this, notify::kReloadBadges, [this](const Notification&) {
        if (isWindowRoot()) getData();
    });
    afterIdle([this] { buildNextTabAhead(); });
    // The heap has grown with the signed-in screens: the new part in huge pages too, and
    // its free top ready for the tabs' first pictures.
    heappages::readyOnAWorker();
}

void TabBarController::afterIdle(std::function<void()> step)
{
    MemberIdle::whenIdle(kTabsAheadQuietMs, std::move(step), {}, this);
}

void TabBarController::buildNextTabAhead()
{
    const QList<ViewController*> tabs = viewControllers();
    for (int i = 0; i < tabs.size(); ++i) {
        if (i == selectedIndex()) continue;
        auto* nav = qobject_cast<NavigationController*>(tabs[i]);
        ViewController* root = nav ? nav->viewControllers().value(0) : nullptr;
        if (!root) continue;
        QPointer<QWidget> built = root->buildViewAhead();
        if (!built) continue; // loaded or made already
        afterIdle([this, built] {
            if (built) TextWarmUp::drawShownTexts(built);
            afterIdle([this] { buildNextTabAhead(); });
        });
        return;
    }
}

bool TabBarController::isWindowRoot() const
{
    if (!isViewLoaded()) return false;
    auto* window = qobject_cast<Window*>(const_cast<TabBarController*>(this)->view()->window());
    return window && window->rootViewController() == this;
}

void TabBarController::createUI()
{
    const QVariant list = Bundle::propertyList(QStringLiteral("tabbar"));
    const QVariantList entries = isList(list) ? list.toList() : QVariantList();
    AppState* app = AppState::shared();
    QPointer<NavigationController>* stacks[kTabCount] = {&app->nav1, &app->nav2, &app->nav3, &app->nav4, &app->nav5};

    QList<ViewController*> navs;
    QStringList titles;
    m_normalImages.clear();
    m_selectedImages.clear();
    for (int i = 0; i < kTabCount; ++i) {
        const QVariantMap entry = i < entries.size() && isDictionary(entries[i]) ? entries[i].toMap() : QVariantMap();
        const QString className =
            isText(entry.value(QStringLiteral("view"))) ? entry.value(QStringLiteral("view")).toString() : QString();
        const QVariant titleValue = entry.value(QStringLiteral("title"));
        const QString title = isText(titleValue) ? titleValue.toString() : QString();

        ViewController* root = ScreenRegistry::create(className);
        if (!root) {
            qCWarning(lcApp, "TabBarController: the tab list names no known screen for tab %d", i);
            root = new ViewController();
        }
        ATNavigationController* nav = ATNavigationController::createAppNavigationController(root);
        // The first tab's screen loads in the turn after the tab bar's (the window keeps
        // what it shows until it is in): one turn making the tab bar and the proposals
        // screen both blocked the loop for more than a frame.
        if (i == TabProposals) nav->setLoadsRootViewLater(true);
        // The proposals and "我的" bars show no title; their tab items keep it.
        root->setTitle(i == TabProposals || i == TabMine ? QString() : title);

        m_normalImages << iconImage(normalGlyph(i), kTabGlyphSize, kTabGlyphGrey);
        m_selectedImages << iconImage(selectedGlyph(i), kTabGlyphSize, colorWithHexString(kBrandPink));
        navs << nav;
        titles << title;
        *stacks[i] = nav;
    }
    setViewControllers(navs);
    for (int i = 0; i < titles.size(); ++i) setItemTitle(i, titles[i]);
    decorateTabItems();
}

void TabBarController::decorateTabItems()
{
    // Selected titles in the app's pink; the glyph images keep their own colours.
    setItemTitleColors(itemTitleColor(false), colorWithHexString(kBrandPink));
    for (int i = 0; i < m_normalImages.size() && i < m_selectedImages.size(); ++i)
        setItemImages(i, m_normalImages[i], m_selectedImages[i]);
}

QPixmap TabBarController::tabItemImage(int index, bool selected) const
{
    const QList<QPixmap>& images = selected ? m_selectedImages : m_normalImages;
    return index >= 0 && index < images.size() ? images[index] : QPixmap();
}

NavigationController* TabBarController::formNav(qint64 index) const
{
    AppState* app = AppState::shared();
    switch (index) {
    case TabProposals:
        return app->nav1;
    case TabArrangement:
        return app->nav2;
    case TabConfirmed:
        return app->nav3;
    case TabMessages:
        return app->nav4;
    case TabMine:
        return app->nav5;
    default:
        return nullptr;
    }
}

// ---- badge counts -------------------------------------------------------------------

void TabBarController::getData()
{
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    QPointer<TabBarController> self(this);
    CKHttpCommunicate::createRequest(
        kBadgePath, params, 1,
        [self](const QVariant& reply) {
            if (self) self->applyBadgeReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), nullptr);
}

QString TabBarController::maskedMobile(const QString& mobileText)
{
    if (mobileText.isEmpty() || mobileText == QLatin1String("(null)")) return QString(QLatin1String(""));
    if (mobileText.size() < 9) return mobileText;
    return mobileText.left(3) + QStringLiteral("******") + mobileText.mid(9);
}

void TabBarController::applyBadgeReply(const QVariant& reply)
{
    // The counts come as the first element of a list; any other shape changes nothing.
    if (!isList(reply)) return;
    const QVariantList list = reply.toList();
    if (list.isEmpty() || !isDictionary(list.first())) return;
    const QVariantMap r = list.first().toMap();
    AppState* app = AppState::shared();

    // 1. The four notice counts and the chat count.
    const QString profileLikes = countText(r, "profileSayGoodCount");
    const QString photoLikes = countText(r, "PhotoComment");
    const QString visitors = countText(r, "profileReadCount");
    const QString notices = countText(r, "SystemMessageCount");
    const QString chats = countText(r, "MessageCount");
    // 2 - 6. The member's counters.
    app->PhotoNo = readCount(countText(r, "UploadPhotoCount"));
    const QString validateStatus = countText(r, "validateStatus");
    app->MatchmakerCount = readCount(countText(r, "MatchmakerCount"));
    app->mobile = maskedMobile(countText(r, "mobile"));
    app->PhoneVerifyStatus = countText(r, "PhoneVerifyStatus");
    // 7. The identity state follows only after an identity-verification push.
    if (isValistaus) {
        app->dic = {
            {QStringLiteral("validateSatus"), readInteger(validateStatus) == 1 ? QStringLiteral("1") : QStringLiteral("0")}};
    }
    // 8. The date counts.
    const qint64 arrangementSum = readCount(countText(r, "DatingMatchCount")) + readCount(countText(r, "DatingNoPayCount"));
    const QString confirmedText = countText(r, "ConfirmDatingCount");
    const qint64 confirmed = readCount(confirmedText);
    app->change3 = countText(r, "ReachUntreatedCount");
    app->change4 = countText(r, "ReachTreatedCount");

    // 9. The tab badges; a badge that reads "0" goes. Each is set once, to what it ends
    //    as: a badge shown and hidden again in one turn still costs its show.
    for (int i = 0; i < kTabCount; ++i) {
        const bool confirmedCount = i == TabConfirmed && confirmed >= 1;
        std::optional<QString> next;
        if (i == TabMessages) {
            const qint64 sum =
                readCount(chats) + readCount(profileLikes) + readCount(photoLikes) + readCount(visitors) + readCount(notices);
            next = QString::number(sum);
        } else if (i == TabArrangement) {
            next = QString::number(arrangementSum);
        } else if (confirmedCount) {
            next = confirmedText;
        }
        QString value = next.value_or(badgeValue(i));
        if (value == QLatin1String("0")) value = QString();
        if (next || value != badgeValue(i)) setBadgeValue(i, value);
        if (confirmedCount && app->AFNetWorkNumber == TabConfirmed) post(notify::kConfirmedBadgeChanged);
    }

    // 10. The notice counts for the messages tab.
    noticeArray = {readCount(profileLikes), readCount(photoLikes), readCount(visitors), readCount(notices)};
    app->noticeArray = noticeArray;

    // 11. The messages tab reads "profileReadCount" as its photo-likes row and
    //     "PhotoComment" as its visitors row: the two keys carry each other's counts.
    if (readInteger(profileLikes) != 0 || readInteger(photoLikes) != 0 || readInteger(visitors) != 0
        || readInteger(notices) != 0) {
        post(notify::kNoticeCounts, {{QStringLiteral("profileSayGoodCount"), profileLikes},
                                     {QStringLiteral("profileReadCount"), photoLikes},
                                     {QStringLiteral("PhotoComment"), visitors},
                                     {QStringLiteral("SystemMessageCount"), notices}});
    }
    // 12.
    post(notify::kActivityCount, {{QStringLiteral("ActivityCount"), countText(r, "ActivityCount")}});
    // 13.
    app->change1 = countText(r, "DatingMatchCount");
    app->change2 = countText(r, "DatingNoPayCount");
    // 14, 15. The date tabs on view refresh.
    if (arrangementSum >= 1 && app->isDating) post(notify::kArrangementBadgeChanged);
    if (confirmed >= 1 && app->isConfirm) post(notify::kConfirmedCountChanged);
}

// ---- screen openers -----------------------------------------------------------------

void TabBarController::goChaingControler()
{
    NavigationController* nav = formNav(selectedIndex());
    if (!nav) return;
    AppState* app = AppState::shared();
    auto* chat = new ChattingViewController();
    chat->number = app->sendPushMemberNumber;
    // A push names no member type: the chat opens as with an ordinary member.
    chat->MemberNumber = 0;
    nav->pushViewController(chat, false);
    app->pushNumber = 88;
    app->notReaderString = QStringLiteral("12345678");
}

void TabBarController::DatingCounfontroll()
{
    NavigationController* nav = formNav(selectedIndex());
    // A push that named no date (its number not above 0) opens no detail.
    if (!nav || AppState::shared()->datingNoNumber <= 0) return;
    auto* detail = new DeterDetailViewController();
    const QVariantMap one{{QStringLiteral("DatingNo"), QString::number(AppState::shared()->datingNoNumber)}};
    if (std::optional<DeterModel> model = fillFromDictionary<DeterModel>(one)) detail->setDeterModel(*model);
    nav->pushViewController(detail, true);
}

void TabBarController::push()
{
    NavigationController* nav = formNav(selectedIndex());
    if (!nav) return;
    ViewController* screen = ScreenRegistry::create(QStringLiteral("AuthentiController"));
    if (!screen) {
        qCWarning(lcApp, "TabBarController: no identity verification screen is registered");
        return;
    }
    nav->pushViewController(screen, false);
}

void TabBarController::presentDateFollowUp(const QString& datingNo)
{
    // A push that names no date (missing, not a number, not above 0) opens no follow-up:
    // the member would answer for nothing.
    bool isNumber = false;
    if (datingNo.toLongLong(&isNumber) <= 0 || !isNumber) return;
    Window* window = Application::shared().keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    auto* followUp = new MemberViewController();
    followUp->setDatingNo(datingNo);
    root->presentViewController(ATNavigationController::createAppNavigationController(followUp), true);
}

void TabBarController::safetyHome(const QVariantMap& userInfo)
{
    presentDateFollowUp(PushPayload(userInfo).datingNoText());
    Scheduler::shared().after(
        kSafetyResetMs, [] { AppState::shared()->safetyBool = false; }, AppDelegate::shared());
}

// ---- pop-ups and keyboard -----------------------------------------------------------

void TabBarController::closeModalView()
{
    for (Window* window : Application::shared().windows()) {
        if (!window) continue;
        const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QList<QPointer<QWidget>> guarded(children.begin(), children.end());
        for (const QPointer<QWidget>& child : guarded)
            if (child) dismissActionSheetAndAletrtViewInView(child);
    }
}

void TabBarController::dismissActionSheetAndAletrtViewInView(QWidget* view)
{
    if (!view) return;
    if (auto* sheet = qobject_cast<ActionSheet*>(view)) {
        // Dismissed with its cancel button's index, not animated.
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        return;
    }
    if (isActionSheet(view)) {
        const QMetaObject* mo = view->metaObject();
        if (mo->indexOfMethod("dismissWithCancelButton()") >= 0)
            QMetaObject::invokeMethod(view, "dismissWithCancelButton", Qt::DirectConnection);
        else removeFromSuperview(view);
        return;
    }
    if (auto* a = qobject_cast<Alert*>(view)) {
        a->dismiss();
        return;
    }
    if (auto* picker = qobject_cast<ZHPickView*>(view)) {
        picker->remove();
        return;
    }
    if (isPopupClass(view)) {
        removeFromSuperview(view);
        return;
    }
    const QList<QWidget*> children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QPointer<QWidget>> guarded(children.begin(), children.end());
    for (const QPointer<QWidget>& child : guarded)
        if (child) dismissActionSheetAndAletrtViewInView(child);
}

void TabBarController::hideKeyBoard()
{
    for (Window* window : Application::shared().windows()) {
        if (!window) continue;
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            dismissAllKeyBoardInView(child);
    }
}

bool TabBarController::dismissAllKeyBoardInView(QWidget* view)
{
    if (!view) return false;
    if (view->window() && view->window()->focusWidget() == view) {
        view->clearFocus();
        return true;
    }
    for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dismissAllKeyBoardInView(child)) return true;
    return false;
}

// ---- push roads ---------------------------------------------------------------------

void TabBarController::networkDidReceiveMessage222(const QVariantMap& userInfo)
{
    // No member is signed in (sent off line, the login screen over the tabs): the push
    // has nothing to open and nobody to ask the service for.
    if (!AppDelegate::hasStoredMember()) return;
    AppState* app = AppState::shared();
    // The member opened the push from outside: as with a tap on its banner, what was up
    // over the screens goes (a sheet left up would act on a screen no longer on view).
    closeModalView();
    hideKeyBoard();
    extras = PushPayload::workingCopyFromRemote(userInfo);
    const PushPayload push(extras);
    isValistaus = push.pushType() == PushTypeIdentityResult;
    app->pushNumber = push.pushType();
    if (push.messageType() == PushMessageNotice) PushRouting::noticePushRouting(PushRoad::A, extras, this);
    else if (push.messageType() == PushMessageChat) PushRouting::chatPushRouting(PushRoad::A, extras, this);
    getData();
}

void TabBarController::networkDidReceiveMessage111(const QVariantMap& userInfo)
{
    if (!AppDelegate::hasStoredMember()) return; // as above
    extras = PushPayload::workingCopyFromRemote(userInfo);
    const PushPayload push(extras);
    isValistaus = push.pushType() == PushTypeIdentityResult;
    PushRouting::noticePushRouting(PushRoad::B, extras, this);
    if (push.pushType() != PushTypeSignedInElsewhere) {
        if (push.messageType() == PushMessageChat) PushRouting::chatPushRouting(PushRoad::B, extras, this);
        else showPushBanner();
    }
    getData();
}

void TabBarController::showPushBanner()
{
    const PushPayload push(extras);
    if (view1 && !view1->parent()) {
        // The carrier of an earlier banner goes with its banner.
        Alert* old = view1;
        if (QWidget* banner = old->showview()) connect(banner, &QObject::destroyed, old, &QObject::deleteLater);
        else old->deleteLater();
    }
    view1 = new Alert();
    view1->showMessage2(push.contentText(), this, push.mainPhoto(), 0);
}

void TabBarController::onTap3(QAbstractButton* sender)
{
    closeModalView();
    hideKeyBoard();
    if (sender) sender->setEnabled(false);
    post(notify::kPushBannerTapped);

    const PushPayload push(extras);
    AppState::shared()->pushNumber = push.pushType();
    if (push.messageType() == PushMessageNotice) PushRouting::noticePushRouting(PushRoad::C, extras, this);
    else if (push.messageType() == PushMessageChat) PushRouting::chatPushRouting(PushRoad::C, extras, this);
}

// ---- forced log-out -----------------------------------------------------------------

void TabBarController::pushtypeboolController()
{
    if (!PushRouting::shared().takeForcedOfflineOnce()) return;
    AppState* app = AppState::shared();
    if (app->changebtn) return;
    app->changebtn = true;
    auto* a = new Alert(QStringLiteral("下线通知"), QStringLiteral("您的帐号在另一个设备上登录，您被迫下线。"), this,
                        QStringLiteral("确认"), {});
    alert = a;
    a->setContentAlignment(1);
    QPointer<TabBarController> self(this);
    a->setClickBlock([self](Alert*, qint64 index) {
        if (self && index == 0) self->initData();
    });
    a->show();
}

void TabBarController::initData()
{
    CKHttpCommunicate::clearStoredSession();
    post(notify::kLoggedOut);
}

} // namespace rwa
