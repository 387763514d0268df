/*
 * Shows one activity and lets the member join or share it. Loading the view starts the detail
 * request; the first readable reply fills the fields and builds the page, the bottom bar and the
 * share item, so the widgets are null until then. Joining passes two checks and then either posts
 * a free join or hands charge, ID and title to the payment screen. The button turns to its joined
 * state by three ways: the detail reply, the free join's reply, or the notification sent after a
 * confirmed payment. Callbacks hold the screen through a QPointer because it may be gone when they
 * run.
 */
#include "features/activities/ActivityDetailController.h"

#include "features/activities/ActivityParViewController.h"
#include "features/common/VerificationGates.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceOrigins.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/ShareSheet.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

QColor joinRed()
{
    return QColor(255, 0, 0);
}
QColor joinGrey()
{
    return QColor(128, 128, 128);
}

} // namespace

ActivityDetailController::ActivityDetailController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }});
    setTitle(screenTitle());
}

ActivityDetailController::~ActivityDetailController()
{
    // The observer was registered under this object, so it is taken out with it and the
    // notification centre keeps no entry for a screen that has gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// "0", "0.00" and a blank text are free; "0.50" is not, since the text is read as a decimal and
// not cut to a whole number.
bool ActivityDetailController::isFreeCharge(const QString& charge)
{
    const QString text = charge.trimmed();
    if (text.isEmpty()) return true;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A charge that is no number is not taken as free: the payment screen and the
    // service decide about it.
    return ok && value == 0;
}

QString ActivityDetailController::escapeHtml(const QString& text)
{
    QString out = text.toHtmlEscaped(); // & < > "
    // This comes after toHtmlEscaped: the other way round, the & of "&#39;" would itself be
    // escaped and the entity would show as text. The quote matters because pageHtml puts the cover
    // address between single quotes.
    out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return out;
}

QString ActivityDetailController::pageHtml(const QString& imgdomain, const ActivityObj& obj)
{
    const QString cover = QStringLiteral("<div><img src='%1' width='100%' /></div>").arg(escapeHtml(imgdomain + obj.CoverImgUrl));
    const QString heading = QStringLiteral("<h3>%1</h3>").arg(escapeHtml(obj.Title));
    const QString remark = QStringLiteral("<p>%1</p>").arg(escapeHtml(obj.BreifRemark));
    // The parts are joined with + and not put through arg, so a "%1" inside the activity's own
    // text stays as it is and is not taken for a place marker.
    return QStringLiteral("<html><head><meta charset='utf-8'/><title>") + pageTitle() + QStringLiteral("</title></head><body>")
           + cover + heading + remark + obj.Content + QStringLiteral("</body></html>");
}

void ActivityDetailController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(screenTitle());
    hiderightItem();
    QWidget* v = view();
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::white);
    v->setPalette(p);
    QPointer<ActivityDetailController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, notify::kActivityPaid, [self](const Notification& n) {
        if (!self) return;
        // The payment screen posts the number 1 under this key, which reads as true. The value is
        // stored as well as shown, so that buildPage can use it.
        self->actiPayNumber = readBool(n.userInfo.value(QStringLiteral("SystemMessageCount")));
        if (self->actiPayNumber) self->setJoined();
    });
    loadData();
}

void ActivityDetailController::loadData()
{
    QPointer<ActivityDetailController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Activity/GetActivitydetailJson"),
        {{QStringLiteral("id"), QString::number(actiNumberID)}, {QStringLiteral("memberId"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            if (self) self->applyDetail(reply);
        },
        [self](const NetworkError&) {
            // A failed request is only counted; the page is not built and no message is shown from
            // here.
            if (self) ++self->m_answers;
        });
}

void ActivityDetailController::applyDetail(const QVariant& reply)
{
    ++m_answers;
    // Once a page is built, later replies are counted but change nothing, so the widgets are not
    // made twice. An unreadable reply leaves m_loaded false, and a later good one can still build
    // the page.
    if (m_loaded) return;
    const QVariant detail = isDictionary(reply) ? reply.toMap().value(QStringLiteral("activityDetail")) : QVariant();
    if (!isDictionary(detail)) {
        // Nothing to show the activity from: the screen stays empty.
        HUDHelper::showError(QStringLiteral("网络异常"));
        return;
    }
    const QVariantMap map = reply.toMap();
    const QVariantMap d = detail.toMap();
    // A missing or null value becomes an empty string here, which isFreeCharge and share both test
    // for, and never reaches describe.
    auto text = [](const QVariant& v) { return isAbsent(v) ? QString() : describe(v); };
    actiPayNumber = readBool(map.value(QStringLiteral("activityPay")));
    paystr = text(d.value(QStringLiteral("Charge")));
    // Both ways of joining send this ID from the reply; actiNumberID from the opener serves only
    // to ask for the detail.
    activitiNumber = readInteger(d.value(QStringLiteral("ID")));
    CoverImgUrl = text(d.value(QStringLiteral("CoverImgUrl")));
    activitiName = text(d.value(QStringLiteral("Title")));
    shareUrlStr = text(map.value(QStringLiteral("ShareUrl")));
    tell = text(map.value(QStringLiteral("csTelephone")));
    m_loaded = true;
    buildPage();
}

void ActivityDetailController::buildPage()
{
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width(), H = screen.height();
    QWidget* v = view();

    m_scrollView = new QWidget(v);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    setFrame(m_scrollView, QRectF(0, NavigationBar::kHeight, W, H - NavigationBar::kHeight - 50));
    m_webView = new WebView(m_scrollView);
    m_webView->setObjectName(QStringLiteral("webView"));
    setFrame(m_webView, QRectF(0, 0, W, H - NavigationBar::kHeight - 50));
    // The body is the service's HTML as it stands: it is shown, never run, and its
    // pictures come from the service's hosts only.
    m_webView->setJavaScriptEnabled(false);
    // Script setting and allowed origins are both in place before loadHtml, so they already hold
    // when the page starts to load its pictures.
    m_webView->setServiceOrigins(serviceOrigins());
    m_html = pageHtml(AppState::shared()->imgdomain, activityObj);
    m_webView->loadHtml(m_html);
    contentHeight = m_webView->height();
    m_scrollView->show();
    m_webView->show();

    m_bottomBar = new QWidget(v);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setAutoFillBackground(true);
    QPalette bp = m_bottomBar->palette();
    bp.setColor(QPalette::Window, Qt::white);
    m_bottomBar->setPalette(bp);
    // The bar begins at H - 60 while the scroll view ends at H - 50, so they share 10 points; the
    // raise below keeps the bar on top there.
    setFrame(m_bottomBar, QRectF(0, H - 60, W, 60));
    m_goSignupBtn = new QPushButton(m_bottomBar);
    m_goSignupBtn->setObjectName(QStringLiteral("goSignupBtn"));
    m_goSignupBtn->setFont(systemFontOfSize(17));
    m_goSignupBtn->setFocusPolicy(Qt::NoFocus);
    setFrame(m_goSignupBtn, QRectF(10, 5, W - 20, 50));
    connect(m_goSignupBtn, &QPushButton::clicked, this, &ActivityDetailController::join);
    // The order decides the result: the last state that applies wins. An activity that is over and
    // already joined therefore shows "已参加", not "活动已结束".
    setButtonState(QStringLiteral("立即参加"), true);
    if (actiTypeNumber == 0) setButtonState(QStringLiteral("活动已结束"), false);
    if (actiPayNumber) setJoined();
    // The page is built after the view was loaded, and Qt does not show a child added to a visible
    // parent by itself, hence the explicit show calls. The join button appears together with its
    // bar.
    m_bottomBar->show();
    m_bottomBar->raise();

    // The item scales with the screen and is cut to a whole number: a width of 320 gives 21, used
    // for both the glyph and the square around it.
    const int side = int(W / 15);
    auto* item = new QPushButton(glyphText(0xE6D0));
    item->setObjectName(QStringLiteral("shareItem"));
    item->setFont(iconFont(side));
    item->setFixedSize(side, side);
    item->setFlat(true);
    item->setFocusPolicy(Qt::NoFocus);
    item->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    connect(item, &QPushButton::clicked, this, &ActivityDetailController::share);
    m_share = item;
    NavigationController::itemFor(this).rightItems = {item};
    updateNavigationBar();
}

void ActivityDetailController::setButtonState(const QString& title, bool enabled)
{
    // There is no button before buildPage has run. A paid notification that comes earlier passes
    // through here without effect.
    if (!m_goSignupBtn) return;
    m_goSignupBtn->setText(title);
    m_goSignupBtn->setEnabled(enabled);
    const QColor back = enabled ? joinRed() : joinGrey();
    // QColor::name gives the form a style sheet takes: "#ff0000" for the enabled button and
    // "#808080" for the disabled one.
    m_goSignupBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 3px;"
                                                " background: %1; }")
                                     .arg(back.name()));
}

void ActivityDetailController::setJoined()
{
    setButtonState(QStringLiteral("已参加"), false);
}

void ActivityDetailController::join()
{
    logFunctionEvent(QStringLiteral("Onclick 立即参加"));
    // Each check that returns false ends the join here, before a request or payment screen exists.
    // The phone check comes first and is given the service telephone number from the reply.
    if (!phoneVerificationGate(this, tell)) return;
    if (!identityVerificationGate(this)) return;
    if (isFreeCharge(paystr)) {
        auto* alert = new Alert(QStringLiteral("温馨提示"), QStringLiteral("加入%1，一起寻找那个他（她）").arg(activitiName),
                                nullptr, QStringLiteral("取消"), {QStringLiteral("参加")});
        alert->setObjectName(QStringLiteral("freeJoinAlert"));
        alert->setContentAlignment(1);
        QPointer<ActivityDetailController> self(this);
        // Index 1 is the "参加" button; any other index closes the question without a request. The
        // screen is checked again because the answer comes later.
        alert->setClickBlock([self](Alert*, qint64 index) {
            if (self && index == 1) self->postFreeJoin();
        });
        alert->show();
        return;
    }
    NavigationController* nav = navigationController();
    if (!nav) return;
    // The fields are set before the push because the payment screen's viewDidLoad copies the
    // charge and title into its labels once.
    auto* pay = new ActivityParViewController();
    pay->paystr = paystr;
    pay->activitiNumber = activitiNumber;
    pay->titlestr = activitiName;
    nav->pushViewController(pay, false);
}

void ActivityDetailController::postFreeJoin()
{
    // The height for the messages is worked out now and captured by value, so they can be shown
    // even when the screen has gone. A screen 968 high gives 800.
    const double y = Application::mainScreenSize().height() / 1.21;
    QPointer<ActivityDetailController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Activity/ActivityRegistration"),
        {{QStringLiteral("ActivityID"), activitiNumber}, {QStringLiteral("MemberID"), memberIdText()}}, 0,
        [self, y](const QVariant& reply) {
            if (!isDictionary(reply)) {
                // Nothing readable came back: the join is not known to have worked.
                Alert::showMessage(QStringLiteral("参加失败"), y);
                return;
            }
            const QVariantMap map = reply.toMap();
            const QVariant message = map.value(QStringLiteral("Message"));
            Alert::showMessage(isAbsent(message) ? QString() : describe(message), y, 2);
            // The service's message is shown whatever the outcome; only a true Status turns the
            // button, and only while the screen still exists.
            if (self && readBool(map.value(QStringLiteral("Status")))) self->setJoined();
        },
        [y](const NetworkError&) { Alert::showMessage(QStringLiteral("参加失败"), y); });
}

void ActivityDetailController::share()
{
    logFunctionEvent(QStringLiteral("Onclick 分享按钮"));
    // Without a cover the picture address stays empty; adding imgdomain to nothing would give an
    // address that names no picture.
    const QString picture = CoverImgUrl.isEmpty() ? QString() : AppState::shared()->imgdomain + CoverImgUrl;
    appShareSheet(this, activitiName, shareUrlStr, QStringLiteral("珂维约会邀你分享更多珂维活动，%1").arg(shareUrlStr),
                  sharePictureOr(picture));
}

} // namespace rwa
