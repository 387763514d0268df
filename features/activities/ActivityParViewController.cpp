/*
 * Lets the member pick a payment channel for an activity and takes the payment from the service's
 * order to the confirmed join. Confirming asks the service for a charge object, notes the activity
 * in AppState and passes the charge to the payment kit, after which the screen leaves by itself. A
 * success from the kit is not believed on its own: the activity detail is fetched again, and only
 * when it says the member has joined is the paid notification posted. AppState carries the
 * activity ID between these steps because the screen may be gone by then. The opener must set
 * charge, ID and title before the view loads.
 */
#include "features/activities/ActivityParViewController.h"

#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/KitSettings.h"
#include "platform/kits/PaymentKit.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <cmath>

namespace rwa {

namespace {

const QString kRed = QStringLiteral("#e72433");

QLabel* makeLabel(QWidget* parent, const QString& name, double px, bool bold, const QString& colour, const QRectF& frame)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(px, bold));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    setFrame(l, frame);
    return l;
}

// A payment "success" counts once the service says the member has joined the activity
// whose charge went to the kit; then the activity detail is told. Needs no screen: the
// result may come after the payment screen has gone.
void confirmSuccess()
{
    AppState* app = AppState::shared();
    // payOnclick stores this ID just before it calls the kit. Zero means no payment is waiting,
    // for example when a second success comes after the first was confirmed and cleared.
    const qint64 activity = app->payActivityID;
    if (activity <= 0) {
        HUDHelper::showError(QStringLiteral("支付未确认"));
        return;
    }
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Activity/GetActivitydetailJson"),
        {{QStringLiteral("id"), QString::number(activity)}, {QStringLiteral("memberId"), memberIdText()}}, 1,
        [activity](const QVariant& reply) {
            // An unreadable reply counts as not joined. The ID is then kept in AppState, so
            // another success can be checked again.
            const bool joined = isDictionary(reply) && readBool(reply.toMap().value(QStringLiteral("activityPay")));
            if (!joined) {
                HUDHelper::showError(QStringLiteral("支付未确认"));
                return;
            }
            AppState* state = AppState::shared();
            // Another payment may have started while this reply was on its way. If 7 was being
            // checked and AppState now holds 9, the 9 stays for its own confirmation.
            if (state->payActivityID == activity) state->payActivityID = 0;
            HUDHelper::showSuccess(QStringLiteral("支付成功"));
            // The activity detail listens for this and reads the 1 as true, which sets its button
            // to "已参加".
            NotificationCenter::defaultCenter().post(notify::kActivityPaid, nullptr, {{QStringLiteral("SystemMessageCount"), 1}});
        },
        [](const NetworkError&) { HUDHelper::showError(QStringLiteral("支付未确认")); });
}

} // namespace

ActivityParViewController::ActivityParViewController(QObject* parent) : ViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }, PushedPageView::From::AboutToAppear});
    setTitle(QStringLiteral("活动支付方式"));
}

ActivityParViewController::~ActivityParViewController() = default;

// Tag 0 belongs to the UnionPay button and falls to the default, as would any tag outside 1 to 3,
// so the service always gets a channel name.
QString ActivityParViewController::payWayForTag(int tag)
{
    switch (tag) {
    case 1:
        return QStringLiteral("alipay");
    case 2:
        return QStringLiteral("wx");
    case 3:
        return QStringLiteral("bfb");
    default:
        return QStringLiteral("upacp");
    }
}

QString ActivityParViewController::consumeText(const QString& charge)
{
    // Read as a decimal: "0.50" is a charge; only zero, empty, missing or unreadable is not.
    bool ok = false;
    const QString trimmed = charge.trimmed();
    const double amount = trimmed.toDouble(&ok);
    if (ok && std::isfinite(amount) && amount > 0) return QStringLiteral("消费：%1元").arg(trimmed);
    return QStringLiteral("消费：0元");
}

// A tag that no button carries gives the UnionPay button, matching the default in payWayForTag.
QPushButton* ActivityParViewController::channelButton(int tag) const
{
    for (const QPointer<QPushButton>& b : m_channels)
        if (b && tagOf(b) == tag) return b;
    return m_upacpBtn;
}

QPushButton* ActivityParViewController::makeChannel(QWidget* root, int tag, const QString& text, const QString& mark,
                                                    const QString& colour, double y)
{
    const double W = Application::mainScreenSize().width();
    auto* b = new QPushButton(text, root);
    // Tag 0 is not written to the button: payWayForTag and channelButton both treat it as the
    // default channel.
    if (tag) setTag(b, tag);
    b->setFont(systemFontOfSize(16));
    b->setCursor(Qt::PointingHandCursor);
    setFrame(b, QRectF(10, y, W - 20, 50));
    // The channel's mark on the left; taps go through it to the button.
    auto* badge = new QLabel(mark, b);
    badge->setObjectName(QStringLiteral("channelMark"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(systemFontOfSize(15, true));
    badge->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(colour));
    ps::setLayerWithCr(badge, 15);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mark is 30 square with a corner radius of 15, so it is drawn as a circle. It ends at x
    // 45, which leaves 15 before the text that markChosen starts with a padding of 60.
    setFrame(badge, QRectF(15, 10, 30, 30));
    connect(b, &QPushButton::clicked, this, [this, b] { selectPay(b); });
    markChosen(b, false);
    return b;
}

// Sets the look only; m_currentSelectPayBtn is what decides the channel, so a caller that changes
// one must change the other.
void ActivityParViewController::markChosen(QPushButton* button, bool chosen)
{
    if (!button) return;
    // Corner radius 5 with clipping; the border red when chosen, clear otherwise.
    button->setProperty("rwaBorderColor", chosen ? QStringLiteral("red") : QStringLiteral("clear"));
    // The border is 1px wide in both states and only its colour changes, so the text does not move
    // when a channel is picked.
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #333333; text-align: left; padding-left: 60px;"
                                         " border-radius: 5px; border: 1px solid %1; }")
                              .arg(chosen ? QStringLiteral("red") : QStringLiteral("transparent")));
}

void ActivityParViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width();
    const double H = screen.height();
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, QColor(214, 214, 214));
    root->setPalette(p);

    NavigationItem& item = NavigationController::itemFor(this);
    // The standard back button gives way to an item of this screen's own, so that going back runs
    // goBackAction.
    item.hidesBackButton = true;
    m_backBBI = backBarItem(this, [this] { goBackAction(); });
    m_spacerBBI = emptyBarItem(QStringLiteral("spacerItem"));
    item.leftItems = {m_backBBI.get(), m_spacerBBI.get()};
    updateNavigationBar();

    // The activity: title, what the payment is for, the charge.
    auto* card = new QWidget(root);
    card->setObjectName(QStringLiteral("activityCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#activityCard { background: white; }"));
    setFrame(card, QRectF(0, 74, W, 108));
    m_titleLabel = makeLabel(card, QStringLiteral("titleLabel"), 17, true, QStringLiteral("#222222"), QRectF(15, 10, W - 30, 30));
    m_explainLabel =
        makeLabel(card, QStringLiteral("explainLabel"), 14, false, QStringLiteral("#666666"), QRectF(15, 44, W - 30, 22));
    m_consumeLabel = makeLabel(card, QStringLiteral("consumeLabel"), 16, false, kRed, QRectF(15, 72, W - 30, 26));
    // The labels are filled once, here. Changing titlestr or paystr after the view has loaded does
    // not change what is shown.
    m_titleLabel->setText(titlestr);
    m_explainLabel->setText(QStringLiteral("说明：参加"));
    m_consumeLabel->setText(consumeText(paystr));

    auto* section =
        makeLabel(root, QStringLiteral("channelHeader"), 13, false, QStringLiteral("#666666"), QRectF(15, 192, W - 30, 24));
    section->setText(QStringLiteral("选择支付方式"));

    // The channels; "upacp" is the channel until the member picks another.
    m_upacpBtn = makeChannel(root, 0, QStringLiteral("银联支付"), QStringLiteral("银"), QStringLiteral("#1d5a9c"), 222);
    m_upacpBtn->setObjectName(QStringLiteral("upacpBtn"));
    m_channels = {m_upacpBtn};
    const struct {
        int tag;
        const char* text;
        const char* mark;
        const char* colour;
    } channels[] = {
        {1, "支付宝支付", "支", "#1296db"},
        {2, "微信支付", "微", "#1aad19"},
        {3, "百度钱包支付", "百", "#e0262d"},
    };
    // The UnionPay button takes 222 to 272. The others start at 282, 342 and 402: a height of 50
    // and a gap of 10 make the step of 60.
    double y = 282;
    for (const auto& c : channels) {
        QPushButton* b =
            makeChannel(root, c.tag, QString::fromUtf8(c.text), QString::fromUtf8(c.mark), QString::fromUtf8(c.colour), y);
        b->setObjectName(QStringLiteral("payChannel%1").arg(c.tag));
        m_channels << b;
        y += 60;
    }
    // Mark and pointer are set together, so one channel is chosen from the start and confirming
    // works without a tap on any of them.
    markChosen(m_upacpBtn, true);
    m_currentSelectPayBtn = m_upacpBtn;

    m_confirmBuyBtn = new QPushButton(QStringLiteral("确认支付"), root);
    m_confirmBuyBtn->setObjectName(QStringLiteral("confirmBuyBtn"));
    m_confirmBuyBtn->setFont(systemFontOfSize(18));
    m_confirmBuyBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 2px; }"
                       "QPushButton:disabled { background: #c8c8c8; }")
            .arg(kRed));
    setFrame(m_confirmBuyBtn, QRectF(10, H - 70, W - 20, 50));
    connect(m_confirmBuyBtn, &QPushButton::clicked, this, [this] { payOnclick(m_confirmBuyBtn); });
    setMainButton(m_confirmBuyBtn);
}

void ActivityParViewController::selectPay(QPushButton* sender)
{
    // A second tap on the chosen channel changes nothing, so a choice can be moved but not taken
    // away.
    if (!sender || sender == m_currentSelectPayBtn) return;
    markChosen(m_currentSelectPayBtn, false);
    markChosen(sender, true);
    m_currentSelectPayBtn = sender;
}

void ActivityParViewController::payOnclick(QPushButton*)
{
    // The channel and the activity are fixed at the moment of the tap; picking another channel
    // while the request runs does not change the order already sent.
    const QString payWay = payWayForTag(m_currentSelectPayBtn ? tagOf(m_currentSelectPayBtn) : 0);
    const qint64 activity = activitiNumber;
    QPointer<HUDView> waiting = HUDHelper::showMessage(QStringLiteral("跳转中"));
    // The button stays off until the reply or failure, so a second tap cannot ask for a second
    // charge meanwhile.
    if (m_confirmBuyBtn) m_confirmBuyBtn->setEnabled(false);
    QPointer<ActivityParViewController> self(this);
    // Shared by the reply and the failure. The notice and the screen are each checked, as either
    // may have gone before the answer comes; after a network failure the button is usable again.
    auto done = [waiting, self] {
        if (waiting) waiting->hideAnimated(true);
        if (self && self->m_confirmBuyBtn) self->m_confirmBuyBtn->setEnabled(true);
    };
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Payment/ActivityPayment"),
        {{QStringLiteral("memberID"), memberIdText()},
         {QStringLiteral("ActivityID"), activity},
         {QStringLiteral("payWay"), payWay}},
        0,
        [self, done, activity](const QVariant& reply) {
            done();
            // Only an object that says "success" and carries a charge object goes to the kit.
            if (!isDictionary(reply)) {
                HUDHelper::showError(QStringLiteral("支付失败"));
                return;
            }
            const QVariantMap answer = reply.toMap();
            const QVariant charge = answer.value(QStringLiteral("charge"));
            // When the service refuses, "charge" may hold its reason as text, and that is shown.
            // Without such text, or with an empty one, the general message stands in.
            if (!readBool(answer.value(QStringLiteral("success")))) {
                const QString text = isText(charge) ? charge.toString() : QString();
                HUDHelper::showError(text.isEmpty() ? QStringLiteral("支付失败") : text);
                return;
            }
            if (!isDictionary(charge)) {
                HUDHelper::showError(QStringLiteral("支付失败"));
                return;
            }
            AppState* app = AppState::shared();
            app->payOnclick = true;
            // Stored before the kit is called, because confirmSuccess reads it when the result
            // comes. The captured value is used, so this works even if the screen has already
            // closed.
            app->payActivityID = activity;
            PaymentKit::shared().createPayment(
                charge, KitSettings::value(KitSettings::PaymentScheme), [](const QString& result, const PaymentError& error) {
                    // An error message and the result are looked at separately: a non-empty error
                    // is shown whatever the result says.
                    if (!error.isEmpty())
                        Alert::showMessage(error.message, Application::mainScreenSize().height() / kToastDivisor);
                    if (result == QLatin1String("success")) {
                        // The payment screen is popped soon after the kit starts, so its result
                        // cannot rely on it. A local controller is enough to call handleResult,
                        // which uses no field of the object and leaves the shared state in
                        // AppState.
                        ActivityParViewController handler;
                        handler.handleResult(result, error.toVariant(), &handler);
                    }
                });
            if (!self) return;
            // done has just enabled the button again, so it is turned off once more to stop
            // another payment during the short wait before the pop.
            if (self->m_confirmBuyBtn) self->m_confirmBuyBtn->setEnabled(false); // the screen is leaving
            Scheduler::shared().after(
                kPopDelayMs,
                [self] {
                    // The member may go back during the delay, so the screen and its navigation
                    // controller are both checked again before the pop.
                    if (!self) return;
                    if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
                },
                self);
        },
        [done](const NetworkError&) { done(); });
}

// Clears the payment flag for whatever result it is given, then acts on the three known words; any
// other result shows nothing.
void ActivityParViewController::handleResult(const QString& result, const QVariant& error, ViewController* currentViewController)
{
    Q_UNUSED(error);
    Q_UNUSED(currentViewController);
    AppState::shared()->payOnclick = false;
    if (result == QLatin1String("success")) {
        // Does not announce success yet: that waits for the service's reply, so the member may see
        // "支付未确认" even after the kit has said "success".
        confirmSuccess();
    } else if (result == QLatin1String("cancel")) {
        HUDHelper::showSuccess(QStringLiteral("取消订单"));
    } else if (result == QLatin1String("fail")) {
        HUDHelper::showError(QStringLiteral("支付失败"));
    }
}

// Leaves without cancelling a request under way; its reply still runs and can still start the kit.
void ActivityParViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

} // namespace rwa
