/*
 * Registers a phone number in two exchanges with the service: one asks for an SMS code, the other
 * has that code checked. Both buttons go through next() to Modify, which tells them apart by tag,
 * checks the fields and posts the request; handleReply then starts the countdown or opens the
 * photo step. Modify disables the code button on every attempt, so each way out has to deal with
 * it: refused input enables it at once, a failure after a delay, and a sent code hands it to the
 * countdown. The phone number and password go into RegistrationDraft only once the code is
 * accepted.
 */
#include "features/account/RegisterViewController.h"

#include "features/account/PhotoViewController.h"
#include "features/account/RegistrationKit.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {
constexpr double kToastDivisor = 1.35;
} // namespace

RegisterViewController::RegisterViewController(QObject* parent) : RegistrationStep(QStringLiteral("注册界面1"), parent)
{
    setTitle(QStringLiteral("注册"));
}

RegisterViewController::~RegisterViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool RegisterViewController::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

bool RegisterViewController::checkCaptcha(const QString& text)
{
    return formCheck::isSmsCode(text);
}

void RegisterViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QStringLiteral("注册"));
    const double W = screenWidth();

    // The form panel rests 31 points from the top of the page. Its top strip is the page:
    // the step dots lie there in white, and the back button beside them ends above the
    // white surface, which holds the heading (the nib's label) and the form.
    m_bgview = reg::panelUnderStrip(root, QStringLiteral("bgview"), QRectF(20, kPanelRestY, W - 40, 350), kPanelStrip);
    if (QWidget* heading = moveHeadingOntoPanel(m_bgview, kPanelStrip + 8)) heading->setObjectName(QStringLiteral("title1"));
    const double pw = W - 40;
    m_text1 = reg::field(m_bgview, QStringLiteral("text1"), 10, QStringLiteral("请输入手机号码"), QRectF(20, 78, pw - 40, 44));
    m_text2 = reg::field(m_bgview, QStringLiteral("text2"), 11, QStringLiteral("请输入验证码"), QRectF(20, 126, pw - 150, 44));
    m_text3 = reg::field(m_bgview, QStringLiteral("text3"), 12, QStringLiteral("请输入6-16位密码"), QRectF(20, 174, pw - 40, 44));
    // The hints only suggest a digit keyboard to the input method and do not filter what is typed,
    // so Modify still has to check both fields.
    m_text1->setInputMethodHints(Qt::ImhDigitsOnly);
    m_text2->setInputMethodHints(Qt::ImhDigitsOnly);
    m_text3->setEchoMode(QLineEdit::Password);
    m_button1 =
        reg::actionButton(m_bgview, QStringLiteral("button1"), QStringLiteral("获取验证码"), QRectF(pw - 120, 131, 100, 34));
    // next() reads this tag back from the pressed button. Modify treats any tag other than
    // kCodeTag as the wish to go on.
    setTag(m_button1, kCodeTag);
    m_nextbutton =
        reg::actionButton(m_bgview, QStringLiteral("nextbutton"), QStringLiteral("下一步"), QRectF(20, 272, pw - 40, 44));
    setTag(m_nextbutton, kNextTag);
    setMainButton(m_nextbutton);

    m_gouxuanBtn = new QPushButton(m_bgview);
    m_gouxuanBtn->setObjectName(QStringLiteral("gouxuanBtn"));
    m_gouxuanBtn->setCheckable(true);
    m_gouxuanBtn->setFocusPolicy(Qt::NoFocus);
    m_gouxuanBtn->setFont(iconFont(20));
    m_gouxuanBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: black; }"));
    setFrame(m_gouxuanBtn, QRectF(20, 228, 24, 24));
    auto* agreement = new QPushButton(QStringLiteral("我已阅读并同意《APP会员协议》"), m_bgview);
    agreement->setObjectName(QStringLiteral("xieyiBtn"));
    agreement->setFocusPolicy(Qt::NoFocus);
    agreement->setFont(systemFontOfSize(13));
    agreement->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: #f7aaa5; text-align: left; }"));
    setFrame(agreement, QRectF(48, 228, pw - 68, 24));

    // Each connection captures its own copy of the button pointer, so the shared handler knows
    // which of the two was pressed.
    for (QPushButton* b : {m_button1.data(), m_nextbutton.data()})
        connect(b, &QPushButton::clicked, this, [this, b] { next(b); });
    connect(m_gouxuanBtn.data(), &QPushButton::clicked, this, &RegisterViewController::gouxuanOnclick);
    connect(agreement, &QPushButton::clicked, this, &RegisterViewController::xieyiOnClick);
    // Has to come after the panel and the tick box exist, since createPage puts the dots on the
    // one and sets the state of the other.
    createPage();
    reg::followKeyboard(this, m_bgview, ps::height(m_bgview) + kPanelRestY, ps::height(m_bgview), kPanelRestY);
    reg::resignOnTouch(root, {m_text1, m_text2, m_text3});
}

void RegisterViewController::createPage()
{
    QWidget* root = view();
    auto* back = new QPushButton(root);
    back->setObjectName(QStringLiteral("backButton"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setFont(iconFont(29));
    back->setText(glyphText(0xE71E));
    back->setStyleSheet(
        QStringLiteral("QPushButton { color: #ffffff; border: none; background: transparent; border-radius: 20px; }"));
    setFrame(back, QRectF(10, 20, 40, 40));
    connect(back, &QPushButton::clicked, this, &RegisterViewController::back1);
    reg::showDotsOnPage(reg::registrationStepDots(m_bgview, m_bgview, 6, 1));
    // The agreement starts ticked.
    auto paint = [this] { m_gouxuanBtn->setText(glyphText(m_gouxuanBtn->isChecked() ? 0xE6F2 : 0xE6F3)); };
    // The box is ticked before the signal is connected, so this change does not repaint it and
    // paint() is called once by hand. From then on toggled also covers changes made from code,
    // which clicked would miss.
    m_gouxuanBtn->setChecked(true);
    paint();
    connect(m_gouxuanBtn.data(), &QPushButton::toggled, this, paint);
}


void RegisterViewController::next(QWidget* sender)
{
    Modify(tagOf(sender));
}

void RegisterViewController::back1()
{
    dismissViewControllerAnimated(false);
}

void RegisterViewController::gouxuanOnclick()
{
    // The button flips itself (checkable); an unticked box is told at once.
    if (!m_gouxuanBtn->isChecked()) reg::toast(QStringLiteral("必须同意勾选服务协议"), kToastDivisor);
}

void RegisterViewController::xieyiOnClick()
{
    AppState::shared()->xieyiBool = true;
    ViewController* page = ScreenRegistry::create(
        QStringLiteral("ASViewController"),
        {{QStringLiteral("urlStr"), QStringLiteral("%1/rwainfo/getInformation?").arg(ServiceConfig::primaryBase())},
         {QStringLiteral("urlziduanStr"), QStringLiteral("ID=99")},
         {QStringLiteral("title1"), QStringLiteral("APP会员协议")},
         {QStringLiteral("ShareImg"), QString()},
         {QStringLiteral("shareRWAInfo"), QStringLiteral("9")}});
    // If the registry cannot create the page, nothing is logged or presented and the form stays as
    // it is.
    if (!page) return;
    logFunctionEvent(QStringLiteral("Onclick APP会员协议"));
    presentViewController(reg::inAppStack(page), false);
}

// Handles both buttons. The checks run from the top of the form down and stop at the first
// failure, so the user is told one thing at a time and nothing is sent until all the checks for
// that button have passed.
void RegisterViewController::Modify(int tag)
{
    for (QLineEdit* f : {m_text1.data(), m_text2.data(), m_text3.data()}) f->clearFocus();
    // Disabled before the checks, also when the other button was pressed, so no new code can be
    // requested while a code is being checked. Any early return from here on must go through
    // refuse, or the button stays disabled.
    m_button1->setEnabled(false);
    const QString phone = m_text1->text(), code = m_text2->text(), password = m_text3->text();
    auto refuse = [this](const QString& text) {
        reg::toast(text, kToastDivisor);
        m_button1->setEnabled(true);
    };
    QVariantMap params{{QStringLiteral("phone"), phone}};
    QString endpoint;
    if (tag == kCodeTag) {
        if (!checkTelNumber(phone)) return refuse(QStringLiteral("请输入有效的手机号码"));
        // Set only after the number has passed, as refuse enables the button but does not put its
        // text back.
        m_button1->setText(QStringLiteral("发送中..."));
        endpoint = QStringLiteral("/Personal/SendValidateCodeToPhone");
    } else {
        if (!checkTelNumber(phone)) return refuse(QStringLiteral("请输入有效的手机号码"));
        if (!checkCaptcha(code)) return refuse(QStringLiteral("请输入有效的验证码"));
        if (password.isEmpty()) return refuse(QStringLiteral("请输入密码"));
        // Lengths from 6 to 16 pass, both ends included: 5 characters are refused here and 17 by
        // the next check.
        if (password.size() < 6) return refuse(QStringLiteral("请输入6位以上的密码"));
        if (password.size() > 16) return refuse(QStringLiteral("密码长度不能大于16位"));
        if (!m_gouxuanBtn->isChecked()) return refuse(QStringLiteral("请勾选服务协议"));
        // Only the number and the code are sent for checking; the password stays in its field
        // until handleReply keeps it.
        params.insert(QStringLiteral("verifyCode"), code);
        endpoint = QStringLiteral("/Personal/CheckValidateCode");
    }
    QPointer<RegisterViewController> self(this);
    CKHttpCommunicate::createRequest(
        endpoint, params, CKRequestTypePOST,
        [self, tag](const QVariant& reply) {
            if (self) self->handleReply(tag, reply);
        },
        [self](const NetworkError&) {
            if (!self) return;
            // The text returns at once, but the button itself stays disabled until the delay in
            // restoreCodeButtonLater is over, which holds off an immediate new attempt.
            self->m_button1->setText(QStringLiteral("获取验证码"));
            self->restoreCodeButtonLater();
            logFunctionEvent(QStringLiteral("Onclick 第一注册界面下一步异常"));
        });
}

void RegisterViewController::restoreCodeButtonLater()
{
    // The delayed call holds the button through a guarded pointer, so it does nothing if the
    // button has been destroyed by then.
    QPointer<QPushButton> button(m_button1);
    Scheduler::shared().after(
        1500,
        [button] {
            if (button) button->setEnabled(true);
        },
        this);
}

// Settles the code button on each path before any message is shown. A readable reply ends with the
// service's message, whether it reports success or refusal; an unreadable one returns early
// without a message.
void RegisterViewController::handleReply(int tag, const QVariant& reply)
{
    if (!isDictionary(reply)) {
        // Nothing readable came back: the button is offered again.
        m_button1->setText(QStringLiteral("获取验证码"));
        restoreCodeButtonLater();
        return;
    }
    const QVariantMap object = reply.toMap();
    if (!readBool(object.value(QStringLiteral("Status")))) {
        // This also runs when the refused request came from the next button, because Modify
        // disabled the code button for that one too.
        m_button1->setText(QStringLiteral("获取验证码"));
        restoreCodeButtonLater();
    } else if (tag == kCodeTag) {
        // The button is not enabled on this path: it is still disabled from Modify when the
        // countdown takes it over.
        startTime();
        logFunctionEvent(QStringLiteral("Onclick 获取验证码成功"));
    } else {
        RegistrationDraft::keep(m_text1->text(), m_text3->text());
        auto* step2 = new PhotoViewController();
        step2->qq = QString();
        step2->wx = QString();
        logFunctionEvent(QStringLiteral("Onclick 第一注册界面下一步成功"));
        presentViewController(step2, true);
        // Modify disabled the code button for this request as well; without this line it would
        // still be disabled if the user came back from the photo step.
        m_button1->setEnabled(true);
    }
    const QString message = describe(object.value(QStringLiteral("Message")));
    if (!message.isEmpty()) reg::toast(message, kToastDivisor);
}

void RegisterViewController::startTime()
{
    smsCodeCountdown(m_button1, {true, QStringLiteral("获取验证码"), true});
}

} // namespace rwa
