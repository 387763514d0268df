/*
 * Builds a small form and drives two requests from it: one sends an SMS code to the phone number,
 * the other submits number and code together with the stored social sign-in data. Each button
 * shows its progress in its own title, and the reply handlers put that title back. A successful
 * bind sets up the login session and then posts kSignedIn, so the rest of the app is told through
 * the notification centre. The social data comes from AppState's dataLoatDict, which has to be
 * filled before the bind button is tapped.
 */
#include "features/account/BindViewController.h"

#include "features/common/LoginSession.h"
#include "features/account/RegistrationKit.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

BindViewController::BindViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("完善资料"));
    setPageViewName(QString());
}

BindViewController::~BindViewController() = default;

bool BindViewController::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

bool BindViewController::checkCaptcha(const QString& text)
{
    return formCheck::isSmsCode(text);
}

void BindViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("完善资料"));
    hiderightItem();
    QWidget* root = view();
    const double W = screenWidth();
    QWidget* panel = reg::panel(root, QStringLiteral("bgview"), QRectF(15, 64 + 20, W - 30, 250));
    const double pw = W - 30;
    reg::label(panel, QStringLiteral("bindTip"), QStringLiteral("绑定已注册的手机号，以后可用手机号或第三方账号登录"),
               QRectF(15, 10, pw - 30, 40), 13, QColor(120, 120, 120));
    m_phone = reg::field(panel, QStringLiteral("phoneField"), 100, QStringLiteral("请输入手机号码"), QRectF(15, 60, pw - 30, 44));
    // The code field and the send button share a row. With W = 375 the panel is 345 wide: the
    // field spans 15 to 220 and the button 230 to 330, the same right edge as the phone field and
    // the bind button.
    m_code =
        reg::field(panel, QStringLiteral("codeField"), 200, QStringLiteral("请输入手机验证码"), QRectF(15, 114, pw - 140, 44));
    m_vfcBtn = reg::actionButton(panel, QStringLiteral("vfcBtn"), QStringLiteral("获取验证码"), QRectF(pw - 115, 119, 100, 34));
    m_phoneBtn = reg::actionButton(panel, QStringLiteral("phoneBtn"), QStringLiteral("确认绑定"), QRectF(15, 186, pw - 30, 44));
    connect(m_vfcBtn.data(), &QPushButton::clicked, this, &BindViewController::vfcOnclick);
    connect(m_phoneBtn.data(), &QPushButton::clicked, this, &BindViewController::phoneOnclick);
    setMainButton(m_phoneBtn);
    reg::resignOnTouch(root, {m_phone, m_code});
}

void BindViewController::viewDidAppear(bool animated)
{
    OneBaseViewController::viewDidAppear(animated);
    // The page name is built from title() here and again in viewDidDisappear. Both must give the
    // same text for begin and end to match, so the title should not change while the screen is
    // visible.
    UsageStats::shared().beginLogPageView(QStringLiteral("%1-老用户").arg(title()));
}

void BindViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(QStringLiteral("%1-老用户").arg(title()));
}

void BindViewController::vfcOnclick()
{
    m_phone->clearFocus();
    m_code->clearFocus();
    const QString phone = m_phone->text();
    // Checks stop at the first failure, so the member sees one toast at a time and no request is
    // sent.
    if (phone.isEmpty()) return reg::toast(QStringLiteral("请输入手机号码"), 1.35);
    if (!checkTelNumber(phone)) return reg::toast(QStringLiteral("请输入正确的手机号码"), 1.35);
    m_vfcBtn->setText(QStringLiteral("发送中..."));
    QPointer<BindViewController> self(this);
    // Shared by the failure paths below. It does nothing once the screen is gone, so the handlers
    // can call it without their own check.
    auto restore = [self] {
        if (self) self->m_vfcBtn->setText(QStringLiteral("获取验证码"));
    };
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/SendValidateCodeToPhone"), {{QStringLiteral("phone"), phone}}, CKRequestTypePOST,
        [self, restore](const QVariant& reply) {
            if (!self) return;
            if (!isDictionary(reply)) return restore();
            const QVariantMap object = reply.toMap();
            // On success the title is left to the countdown; on refusal it goes back at once so
            // the member can try again. The server's message, if not empty, is shown in both
            // cases.
            if (readBool(object.value(QStringLiteral("Status")))) self->startTime();
            else restore();
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!message.isEmpty()) reg::toastFor(message, 1.21, std::chrono::seconds(3));
        },
        [restore](const NetworkError&) { restore(); });
}

void BindViewController::startTime()
{
    smsCodeCountdown(m_vfcBtn, {false, QStringLiteral("获取验证码"), false});
}

// Undoes both changes phoneOnclick makes before sending. It runs after success, refusal and
// network failure alike, so the button cannot stay disabled while the screen lives.
void BindViewController::restoreBindButton()
{
    m_phoneBtn->setText(QStringLiteral("确认绑定"));
    m_phoneBtn->setEnabled(true);
}

void BindViewController::phoneOnclick()
{
    m_phone->clearFocus();
    m_code->clearFocus();
    const QString phone = m_phone->text(), code = m_code->text();
    if (phone.isEmpty()) return reg::toast(QStringLiteral("请输入手机号码"), 1.35);
    if (!checkTelNumber(phone)) return reg::toast(QStringLiteral("请输入正确的手机号码"), 1.35);
    if (code.isEmpty()) return reg::toast(QStringLiteral("请输入手机验证码"), 1.35);
    m_phoneBtn->setText(QStringLiteral("绑定中..."));
    // Disabled until the reply, so a second tap cannot submit the same code twice.
    m_phoneBtn->setEnabled(false);
    const QVariantMap params{
        {QStringLiteral("SocialInfo"), reg::jsonText(reg::socialInfoForBinding(AppState::shared()->dataLoatDict), false)},
        {QStringLiteral("mobile"), phone},
        {QStringLiteral("verifyCode"), code}};
    QPointer<BindViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/CheckValidateCodeAutoLogin"), params, CKRequestTypePOST,
        [self](const QVariant& reply) {
            // The reply is processed even if the screen has been destroyed meanwhile: the session
            // is still set up and the sign-in announced. Only the widget work depends on the
            // controller being alive.
            QPointer<QPushButton> button = self ? self->m_phoneBtn : nullptr;
            if (isDictionary(reply)) {
                const QVariantMap object = reply.toMap();
                // Success is exactly 2 here, unlike the SMS request, whose Status is read as a yes
                // or no. A Status of 1 therefore counts as a refusal and shows the server's
                // message.
                if (readInteger(object.value(QStringLiteral("Status"))) == 2) {
                    setupLoginSession(object);
                    logFunctionEvent(QStringLiteral("Onclick 注册界面登录成功"));
                    AppState::shared()->changebtn = false;
                    if (button) button->setEnabled(true);
                    // Posted last, so that observers find the login session and changebtn already
                    // updated.
                    NotificationCenter::defaultCenter().post(notify::kSignedIn);
                } else {
                    const QString message = describe(object.value(QStringLiteral("Message")));
                    if (!message.isEmpty()) reg::toastFor(message, 1.21, std::chrono::seconds(3));
                }
            }
            // Checked again after the post, because an observer of the sign-in may replace the
            // screens and destroy this one.
            if (self) self->restoreBindButton();
        },
        [self](const NetworkError&) {
            if (self) self->restoreBindButton();
        },
        view());
}

} // namespace rwa
