/*
 * Loads another member's profile into a shared member card and turns the card's buttons and the
 * menu into requests about that member. viewDidLoad() builds the card and sends the profile
 * request; applyProfileReply() stores the record in m_member, and most actions return early while
 * that is empty. The two bar buttons have two roles, chosen by the record's OperationFlag:
 * declining or inviting a proposed member, or refusing or accepting an invitation. A successful
 * change of the date state sets m_isfCod, which viewDidDisappear() turns into a reload
 * notification for the arrangement lists.
 */
#include "features/browse/LookFilesViewController.h"

#include "features/common/MemberReportDialog.h"
#include "features/common/VerificationGates.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/common/MemberActions.h"
#include "features/common/MemberProfileScreen.h"
#include "features/common/ArrangementActions.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/DatingModel.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/PushedScreen.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/Window.h"

#include <QTextEdit>

namespace rwa {

namespace {

constexpr qint64 kLaterMs = 500;

} // namespace

LookFilesViewController::LookFilesViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("会员资料"));
    setUpPushedScreen(this, {[this] { return title(); }});
}

LookFilesViewController::~LookFilesViewController() = default;

QPushButton* LookFilesViewController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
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

    m_card = MemberCard::create(memberProfileCardConfig(isOther), root, memberProfileCardFrame(), this);
    m_card->host = this;
    // The card knows nothing of the requests: its left button, right button and like button come
    // back here as tapOnclick(), tapOnclick1() and ZanRequest().
    m_card->onNoInterest = [this] { tapOnclick(); };
    m_card->onInvite = [this] { tapOnclick1(); };
    m_card->onLike = [this](QPushButton* b) { ZanRequest(b); };
    // The viewer a photo opens shows this member's photos.
    m_card->pager()->photoMemberID = [this] { return m_member ? m_member->MemberID() : 0; };
    // Nothing on the bar acts before the record is here.
    if (m_card->noView) m_card->noView->setEnabled(false);
    if (m_card->considerView) m_card->considerView->setEnabled(false);

    // The card has to exist before the request goes out, because the reply is drawn into it.
    initData();
    createRightItem();
}

void LookFilesViewController::initData()
{
    m_params = {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("ToMemberID"), ToMemberID}};
    // The reply can come after the screen has been closed, so the callback holds a guarded pointer
    // and drops the reply once the screen is gone.
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/ViewToMember"), m_params, 1,
        [self](const QVariant& reply) {
            if (self) self->applyProfileReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void LookFilesViewController::applyProfileReply(const QVariant& reply)
{
    // An absent reply leaves everything as it was, without a message; a reply that cannot fill the
    // model is reported. In both cases m_member keeps its earlier value, so a failed load never
    // replaces a good record.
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
    // The item was assigned after the bar may already have been drawn, so the bar is asked to
    // refresh.
    if (NavigationController* nav = navigationController()) nav->updateBar();
}

// --- bottom bar ---------------------------------------------------------------------

void LookFilesViewController::tapOnclick()
{
    if (!m_member) return;
    // With flag 2 there is an invitation to answer, so the left button refuses it through dating()
    // and does not send a "no interest" for the match.
    if (readInteger(m_member->OperationFlag()) == 2) {
        dating(DatingReplyRefuse);
        return;
    }
    if (m_member->MatchID().isEmpty()) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("MatchID"), m_member->MatchID()}};
    memberActions::sendNoInterest(this, params, view(), memberActions::Replies::Strict, [this](const QVariantMap& r) {
        Alert::showMessage(replyText(r.value(QStringLiteral("Message"))), screenHeight() / 1.21, 3);
        if (readBool(r.value(QStringLiteral("Status")))) {
            // Set before the pop, because viewDidDisappear() reads the flag when the screen leaves
            // the stack.
            m_isfCod = true;
            if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
            logFunctionEvent(QStringLiteral("Onclick 没兴趣"));
        }
    });
}

void LookFilesViewController::tapOnclick1()
{
    if (!m_member) return;
    // The gate comes before the choice of role, so a member who does not pass it can neither
    // accept an invitation nor open the invitation sheet.
    if (!phoneVerificationGate(this, m_member->csTelephone())) return;
    if (readInteger(m_member->OperationFlag()) == 2) {
        dating(DatingReplyAccept);
        return;
    }
    memberActions::showInvitationSheet(this, [this](const QString& mode) { tapOnClick(mode); });
}

void LookFilesViewController::tapOnClick(const QString& mode)
{
    // The sheet calls back some time after tapOnclick1() made its check, so the record is tested
    // again here; without a match there is nothing to invite to.
    if (!m_member || m_member->MatchID().isEmpty()) return;
    QVariantMap params{{QStringLiteral("MatchID"), m_member->MatchID()},
                       {QStringLiteral("Status"), mode},
                       {QStringLiteral("MemberID"), memberIdText()}};
    memberActions::sendInvitation(this, params, view(), memberActions::Replies::Strict, [this, mode](const QVariantMap& r) {
        const QString message = replyText(r.value(QStringLiteral("Message")));
        if (readBool(r.value(QStringLiteral("Status")))) {
            Alert::showMessage(message, screenHeight() / 1.21, 3);
            // After a successful invitation the screen stays open, and the bar changes its state
            // instead.
            closeBar(0);
            // Mode "3" is the invitation through the agent, and only a successful one is counted
            // as used; mode "2" skips this.
            if (mode.toInt() == 3) memberActions::useAgentInvitation();
            m_isfCod = true;
            return;
        }
        QPointer<LookFilesViewController> self(this);
        // Reached only when the invitation was turned down. A DatingStatus of -1 brings up the
        // verification popup besides the service's message, both after half a second. The popup
        // needs this screen and checks for it, while the message holds just its text and can
        // appear without the screen.
        if (readInteger(r.value(QStringLiteral("DatingStatus"))) == -1)
            Scheduler::shared().after(
                kLaterMs,
                [self] {
                    if (self) showVerificationPopup(self, QString(), 2);
                },
                this);
        Scheduler::shared().after(kLaterMs, [message] { Alert::showMessage(message, screenHeight() / 1.21, 5); });
    });
}

void LookFilesViewController::dating(qint64 code)
{
    if (!m_member) return;
    bool ok = false;
    // The number arrives as text: " 1024 " is sent as 1024, while an empty or non-numeric text
    // fails the conversion and no request goes out.
    const qint64 datingNo = m_member->DatingNo().trimmed().toLongLong(&ok);
    if (!ok) return;
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                       {QStringLiteral("DatingNo"), datingNo},
                       {QStringLiteral("UpdateStatus"), code}};
    QPointer<LookFilesViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/AcceptDating"), params, 0,
        [self, code](const QVariant& reply) {
            // One test covers two cases: a screen that has gone and a reply that is no dictionary
            // both give an empty optional, so self is valid below this point.
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& r = *dict;
            Alert::showMessage(replyText(r.value(QStringLiteral("Message"))), screenHeight() / 1.21, 3);
            if (!readBool(r.value(QStringLiteral("Status")))) return;
            self->m_isfCod = true;
            // A refusal closes the profile, while an acceptance keeps it open with the bar in
            // state 3. The flag is already set, so the lists reload in either case when the screen
            // goes.
            if (code == DatingReplyRefuse) {
                if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
                logFunctionEvent(QStringLiteral("Onclick 拒绝"));
            } else {
                self->closeBar(3);
            }
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void LookFilesViewController::closeBar(int look)
{
    if (!m_card) return;
    // Both captions are read before setBarState() and written back after it, so the state changes
    // the bar but not its wording. A card without these labels is allowed for.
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
    // The block flips the stored like and returns the new state: SayGood 0 becomes 1 and gives
    // true, any other value becomes 0 and gives false. Record and card change together, so the
    // next tap starts from what the card shows. Without a record it returns nothing.
    memberActions::sendLike(this, params, 1, memberActions::Replies::Strict, [this]() -> std::optional<bool> {
        if (!m_member) return std::nullopt;
        const bool liked = m_member->SayGood() == 0;
        m_member->setSayGood(liked ? 1 : 0);
        if (m_card) m_card->setLiked(liked);
        return liked;
    });
}

// --- menu ---------------------------------------------------------------------------

void LookFilesViewController::change()
{
    // The menu opens at its button, or at the whole view if that button is gone.
    showMemberCardMenu(this, m_menuButton ? static_cast<QWidget*>(m_menuButton) : view(), true);
}

void LookFilesViewController::callService()
{
    if (!m_member) return;
    logFunctionEvent(QStringLiteral("Onclick 咨询专员"));
    placeServiceCall(this, m_member->csTelephone());
}

void LookFilesViewController::changeRequirement()
{
    memberActions::openCriteriaEditor(this, isDimss);
}

void LookFilesViewController::showReport()
{
    if (!m_member) return;
    // The dialog hands its text over only while this screen lives.
    showMemberReportDialog(this, [this](const QString& text) { loadReport(text); });
}

void LookFilesViewController::loadReport(const QString& text)
{
    // The member of this profile, whatever another card last recorded app-wide.
    std::optional<QString> reported;
    // An id of 0 counts as unknown, so the report is then sent with no member id; an id of 57 goes
    // out as "57".
    if (m_member && m_member->MemberID() != 0) reported = QString::number(m_member->MemberID());
    memberActions::sendReport(text, reported, memberActions::Replies::Strict);
}

void LookFilesViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

// --- lifecycle ----------------------------------------------------------------------

void LookFilesViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    PopupMenu::hideMenu();
    // The flag is not cleared, so after one change each further disappearance posts again. The
    // lists hear of the change here, once the profile is out of view, and not at the moment of the
    // reply.
    if (m_isfCod) NotificationCenter::defaultCenter().post(notify::kArrangementReloadAfterProfile);
    AppState::shared()->notiLookBool = false;
}

} // namespace rwa
