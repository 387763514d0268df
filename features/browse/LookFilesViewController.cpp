#include "features/browse/LookFilesViewController.h"

#include "features/browse/MemberReportDialog.h"
#include "features/account/VerificationGates.h"
#include "features/browse/MemberCard.h"
#include "features/dating/ArrangementActions.h"
#include "features/profile/RequirementViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/DatingModel.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/RWUIFactory.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"

#include <QTextEdit>
#include <algorithm>

namespace rwa {

namespace {

double W() { return Application::mainScreenSize().width(); }
double H() { return Application::mainScreenSize().height(); }
constexpr qint64 kLaterMs = 500;

void logEvent(const QString& label) { UsageStats::shared().event(QStringLiteral("function"), label); }

MemberCard::Config cardConfig(bool isOther)
{
    MemberCard::Config config = MemberCard::Config::forHost(MemberCard::Host::Profile);
    config.isOther = isOther;
    return config;
}

// The card starts under the opaque navigation bar and fills the rest of the screen.
QRect cardFrame() { return QRect(0, NavigationBar::kHeight, int(W()), int(H()) - NavigationBar::kHeight); }

} // namespace

LookFilesViewController::LookFilesViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("会员资料"));
}

LookFilesViewController::~LookFilesViewController() = default;

QPushButton* LookFilesViewController::backBBI()
{
    if (!m_backBBI) {
        m_backBBI = RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
        m_backBBI->setObjectName(QStringLiteral("backBBI"));
    }
    return m_backBBI;
}

void LookFilesViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, Qt::white);
    root->setPalette(p);
    NavigationController::itemFor(this).leftItem = backBBI();

    m_card = MemberCard::create(cardConfig(isOther), root, cardFrame(), this);
    m_card->host = this;
    m_card->onNoInterest = [this] { tapOnclick(); };
    m_card->onInvite = [this] { tapOnclick1(); };
    m_card->onLike = [this](QPushButton* b) { ZanRequest(b); };
    // Nothing on the bar acts before the record is here.
    if (m_card->noView) m_card->noView->setEnabled(false);
    if (m_card->considerView) m_card->considerView->setEnabled(false);

    initData();
    createRightItem();
}

void LookFilesViewController::makeCardAhead(QWidget* keeper)
{
    MemberCard::makeAhead(cardConfig(true), cardFrame(), keeper);
}

void LookFilesViewController::initData()
{
    m_params = {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("ToMemberID"), ToMemberID}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(QStringLiteral("/Member/ViewToMember"), m_params, 1, [self](const QVariant& reply) {
        if (self) self->applyProfileReply(reply);
    }, CKHttpCommunicate::clientMessageOnly(), view());
}

void LookFilesViewController::applyProfileReply(const QVariant& reply)
{
    if (!reply.isValid() || isAbsent(reply)) return;
    std::optional<PreviewModel> filled = fillFromDictionary<PreviewModel>(reply);
    if (!filled) {
        showWrongShape();
        return;
    }
    m_member = std::move(filled);
    if (m_card) m_card->loadData(*m_member);
}

void LookFilesViewController::createRightItem()
{
    auto* button = new QPushButton(glyphText(0xE6E3));
    button->setObjectName(QStringLiteral("menuButton"));
    button->setFont(iconFont(28));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    button->setFixedSize(38, 38);
    connect(button, &QPushButton::clicked, this, [this] { change(); });
    NavigationController::itemFor(this).rightItem = button;
    m_menuButton = button;
    if (NavigationController* nav = navigationController()) nav->updateBar();
}

// --- bottom bar ---------------------------------------------------------------------

void LookFilesViewController::tapOnclick()
{
    if (!m_member) return;
    if (readInteger(m_member->OperationFlag()) == 2) {
        dating(DatingReplyRefuse);
        return;
    }
    if (m_member->MatchID().isEmpty()) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("MatchID"), m_member->MatchID()}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/NoInterest"), params, 0,
        [self](const QVariant& reply) {
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& r = *dict;
            Alert::showMessage(replyText(r.value(QStringLiteral("Message"))), H() / 1.21, 3);
            if (readBool(r.value(QStringLiteral("Status")))) {
                self->m_isfCod = true;
                if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
                logEvent(QStringLiteral("Onclick 没兴趣"));
            }
        },
        [](const NetworkError&) { logEvent(QStringLiteral("Onclick 没兴趣无效")); }, view());
}

void LookFilesViewController::tapOnclick1()
{
    if (!m_member) return;
    if (!phoneVerificationGate(this, m_member->csTelephone())) return;
    if (readInteger(m_member->OperationFlag()) == 2) {
        dating(DatingReplyAccept);
        return;
    }
    AppState* app = AppState::shared();
    const QString agent = app->MatchmakerCount > 0 ? QStringLiteral("专员邀约(%1)").arg(app->MatchmakerCount)
                                                   : QStringLiteral("专员邀约");
    QPointer<LookFilesViewController> self(this);
    auto* sheet = new ActionSheet(QStringLiteral("邀请方式"), QStringLiteral("取消"), QStringLiteral("我来邀请"), {agent},
                                  [self](ActionSheet&, int index) {
                                      if (!self) return;
                                      if (index == 0) self->tapOnClick(QStringLiteral("2"));
                                      else if (index == 1) self->tapOnClick(QStringLiteral("3"));
                                  });
    sheet->setObjectName(QStringLiteral("inviteSheet"));
    sheet->showInView(view());
}

void LookFilesViewController::tapOnClick(const QString& mode)
{
    if (!m_member || m_member->MatchID().isEmpty()) return;
    QVariantMap params{{QStringLiteral("MatchID"), m_member->MatchID()},
                       {QStringLiteral("Status"), mode},
                       {QStringLiteral("MemberID"), memberIdText()}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/SendDating"), params, 0,
        [self, mode](const QVariant& reply) {
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& r = *dict;
            const QString message = replyText(r.value(QStringLiteral("Message")));
            if (readBool(r.value(QStringLiteral("Status")))) {
                Alert::showMessage(message, H() / 1.21, 3);
                self->closeBar(0);
                if (mode.toInt() == 3) {
                    AppState* app = AppState::shared();
                    app->MatchmakerCount = std::max<qint64>(0, app->MatchmakerCount - 1);
                }
                self->m_isfCod = true;
                return;
            }
            if (readInteger(r.value(QStringLiteral("DatingStatus"))) == -1)
                Scheduler::shared().after(kLaterMs, [self] { if (self) showVerificationPopup(self, QString(), 2); }, self);
            Scheduler::shared().after(kLaterMs, [message] { Alert::showMessage(message, H() / 1.21, 5); });
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void LookFilesViewController::dating(qint64 code)
{
    if (!m_member) return;
    bool ok = false;
    const qint64 datingNo = m_member->DatingNo().trimmed().toLongLong(&ok);
    if (!ok) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                       {QStringLiteral("DatingNo"), datingNo},
                       {QStringLiteral("UpdateStatus"), code}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/AcceptDating"), params, 0,
        [self, code](const QVariant& reply) {
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& r = *dict;
            Alert::showMessage(replyText(r.value(QStringLiteral("Message"))), H() / 1.21, 3);
            if (!readBool(r.value(QStringLiteral("Status")))) return;
            self->m_isfCod = true;
            if (code == DatingReplyRefuse) {
                if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
                logEvent(QStringLiteral("Onclick 拒绝"));
            } else {
                self->closeBar(3);
            }
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void LookFilesViewController::closeBar(int look)
{
    if (!m_card) return;
    const QString left = m_card->noLbl ? m_card->noLbl->text() : QString();
    const QString right = m_card->considerLbl ? m_card->considerLbl->text() : QString();
    m_card->setBarState(look);
    // The texts stay as they were.
    if (m_card->noLbl) m_card->noLbl->setText(left);
    if (m_card->considerLbl) m_card->considerLbl->setText(right);
}

void LookFilesViewController::ZanRequest(QPushButton*)
{
    if (!m_member) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("TargetMemID"), ToMemberID}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/MemberDianZan"), params, 1,
        [self](const QVariant& reply) {
            if (!self || !reply.isValid() || isAbsent(reply) || !self->m_member) return;
            const QString message = isDictionary(reply) ? replyText(reply.toMap().value(QStringLiteral("Message"))) : QString();
            if (message != QStringLiteral("success")) {
                Alert::showMessage(QStringLiteral("点赞失败"), H() / 1.35);
                return;
            }
            const bool liked = self->m_member->SayGood() == 0;
            self->m_member->setSayGood(liked ? 1 : 0);
            if (self->m_card) self->m_card->setLiked(liked);
            logEvent(liked ? QStringLiteral("Onclick 点赞") : QStringLiteral("Onclick 取消点赞"));
        },
        [](const NetworkError&) { logEvent(QStringLiteral("Onclick 点赞异常")); }, nullptr);
}

// --- menu ---------------------------------------------------------------------------

void LookFilesViewController::change()
{
    showMemberCardMenu(this, m_menuButton ? static_cast<QWidget*>(m_menuButton) : view(), true);
}

void LookFilesViewController::callService()
{
    if (!m_member) return;
    logEvent(QStringLiteral("Onclick 咨询专员"));
    placeServiceCall(this, m_member->csTelephone());
}

void LookFilesViewController::changeRequirement()
{
    logEvent(QStringLiteral("Onclick 改变择偶条件"));
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(true);
    auto* editor = new RequirementViewController();
    editor->isChange = true;
    editor->isDimss = isDimss;
    nav->pushViewController(editor, false);
}

void LookFilesViewController::showReport()
{
    if (!m_member) return;
    // The dialog hands its text over only while this screen lives.
    showMemberReportDialog(this, [this](const QString& text) { loadReport(text); });
}

void LookFilesViewController::loadReport(const QString& text)
{
    if (text.isEmpty()) {
        Alert::showMessage(QStringLiteral("请输入举报信息"), H() - 85);
        return;
    }
    if (!m_member || m_member->MemberID() == 0) return;
    // The member of this profile, whatever another card last recorded app-wide.
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                       {QStringLiteral("toMemberID"), QString::number(m_member->MemberID())},
                       {QStringLiteral("info"), text}};
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/ComplaintMember"), params, 0,
        [](const QVariant& reply) {
            if (!reply.isValid() || isAbsent(reply)) return;
            if (!isDictionary(reply)) {
                showWrongShape();
                return;
            }
            const QVariantMap r = reply.toMap();
            if (readBool(r.value(QStringLiteral("success")))) {
                Alert::showMessage(QStringLiteral("我们已经收到有关会员的举报，在24小时内我们的工作人员将会处理"), H() / 1.21, 3);
                logEvent(QStringLiteral("Onclick 举报成功"));
                return;
            }
            QString message = replyText(r.value(QStringLiteral("info")));
            if (message.isEmpty()) message = replyText(r.value(QStringLiteral("Message")));
            Alert::showMessage(message.isEmpty() ? QStringLiteral("举报失败") : message, H() - 85);
        },
        [](const NetworkError&) { logEvent(QStringLiteral("Onclick 举报异常")); }, nullptr);
}

void LookFilesViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

// --- lifecycle ----------------------------------------------------------------------

void LookFilesViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(true);
}

void LookFilesViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(title());
}

void LookFilesViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(title());
    PopupMenu::hideMenu();
    if (m_isfCod) NotificationCenter::defaultCenter().post(notify::kArrangementReloadAfterProfile);
    AppState::shared()->notiLookBool = false;
}

} // namespace rwa
