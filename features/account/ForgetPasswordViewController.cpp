/*
 * Resets a password with a code sent to the member's phone. Both buttons run through
 * yanzhenOnclick into Modify, where the tag decides which input is checked and which request is
 * sent; handleReply then reads the answer for either. Modify turns both buttons off first, so the
 * paths that follow have to bring them back. A successful reset and the back button both end in
 * presentLogin, the first with the phone number and new password, the second with neither.
 */
#include "features/account/ForgetPasswordViewController.h"

#include "features/account/LoginViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "foundation/ui/SmsCodeCountdown.h"

#include <QEvent>

namespace rwa {

namespace {

QColor lineGrey()
{
    return rgb255(189, 189, 189);
}
QString codeTitle()
{
    return QStringLiteral("获取验证码");
}

void toast(const QString& text)
{
    // The toast's position is a fraction of the screen height, so it moves with the size of the
    // screen.
    Alert::showMessage(text, screenHeight() / ForgetPasswordViewController::kToastDivisor);
}

// A reply text worth showing: present, not empty and not "(null)".
bool showable(const QVariantMap& reply, const QString& key)
{
    const QVariant v = reply.value(key);
    if (isAbsent(v)) return false;
    const QString text = describe(v);
    return !text.isEmpty() && text != QStringLiteral("(null)");
}

QLineEdit* makeField(QWidget* parent, const QString& name, const QString& placeholder, int tag, const QRectF& frame)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setFrame(false);
    f->setPlaceholderText(placeholder);
    f->setClearButtonEnabled(true);
    // The palette can colour the placeholder apart from the typed text; the style sheet below just
    // removes background and border.
    QPalette p = f->palette();
    p.setColor(QPalette::PlaceholderText, lineGrey());
    p.setColor(QPalette::Text, Qt::black);
    f->setPalette(p);
    f->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    f->setFont(systemFontOfSize(17));
    setTag(f, tag);
    setFrame(f, frame);
    return f;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& title, int tag, const QRectF& frame)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    // Pressing the button does not take the focus from a field; Modify clears the focus itself.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(systemFontOfSize(16));
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none; border-radius: 3px; }"
                                    "QPushButton:pressed { color: rgb(230,230,230); }"));
    setTag(b, tag);
    setFrame(b, frame);
    ps::setLayerWithCr(b, 3);
    return b;
}

} // namespace

ForgetPasswordViewController::ForgetPasswordViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("修改密码"));
}

ForgetPasswordViewController::~ForgetPasswordViewController()
{
    // The keyboard callbacks added in viewDidLoad capture a bare this, so they must be removed
    // before the object goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The widgets are made in build(), which runs when the view loads. Calling view() first makes sure
// of that; without it the member could still be null. The accessors below do the same.
QWidget* ForgetPasswordViewController::viewbg()
{
    view();
    return m_viewbg;
}
QLineEdit* ForgetPasswordViewController::nametext()
{
    view();
    return m_nametext;
}
QLineEdit* ForgetPasswordViewController::yanzhentext()
{
    view();
    return m_yanzhentext;
}
QLineEdit* ForgetPasswordViewController::pwdtext()
{
    view();
    return m_pwdtext;
}
QPushButton* ForgetPasswordViewController::yanzhenBtn()
{
    view();
    return m_yanzhenBtn;
}
QPushButton* ForgetPasswordViewController::yanzhenBtn2()
{
    view();
    return m_yanzhenBtn2;
}

QPushButton* ForgetPasswordViewController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
}

bool ForgetPasswordViewController::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

bool ForgetPasswordViewController::checkCaptcha(const QString& text)
{
    return formCheck::isSmsCode(text);
}

void ForgetPasswordViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Again here: the navigation stack it is presented in names its root with an empty title.
    setTitle(QStringLiteral("修改密码"));
    build();
    NavigationItem& item = NavigationController::itemFor(this);
    item.hidesBackButton = true;
    m_spacer.getOrMake([] { return emptyBarItem(QStringLiteral("leftSpacerItem")); });
    item.leftItems = {backBBI(), m_spacer.get()};
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    updateNavigationBar();
    // Lets eventFilter see presses on the page itself, outside the fields, to close the keyboard.
    view()->installEventFilter(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::willShowNotification(), [this](const Notification& n) { keyboardWillShow1(n); });
    center.addObserver(this, Keyboard::willHideNotification(), [this](const Notification& n) { keyboardWillHide1(n); });
}

void ForgetPasswordViewController::build()
{
    QWidget* root = view();
    const double W = screenWidth();
    LoginViewController::addBackgroundPicture(root);

    m_viewbg = new QWidget(root);
    m_viewbg->setObjectName(QStringLiteral("viewbg"));
    m_viewbg->setAttribute(Qt::WA_TranslucentBackground);
    // The panel rests directly below the top bar. Both keyboard handlers count on this position
    // and height, so a change here affects them too.
    setFrame(m_viewbg, QRectF(0, kTopBarHeight, W, kPanelHeight));

    m_nametext =
        makeField(m_viewbg, QStringLiteral("nametext"), QStringLiteral("请输入手机号"), 201, QRectF(45, 20, W - 135, 40));
    m_nametext->setInputMethodHints(Qt::ImhDigitsOnly);
    m_yanzhentext =
        makeField(m_viewbg, QStringLiteral("yanzhentext"), QStringLiteral("请输入验证码"), 202, QRectF(45, 75, W - 175, 40));
    m_yanzhentext->setInputMethodHints(Qt::ImhPreferNumbers);
    m_pwdtext = makeField(m_viewbg, QStringLiteral("pwdtext"), QStringLiteral("请输入新密码"), 203, QRectF(45, 130, W - 135, 40));
    m_pwdtext->setEchoMode(QLineEdit::Password);
    m_pwdtext->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Return in these two fields gives up the focus. The field is also the connection's context,
    // so the connection ends with it.
    for (QLineEdit* f : {m_yanzhentext.data(), m_pwdtext.data()})
        connect(f, &QLineEdit::returnPressed, f, [f] { f->clearFocus(); });

    // The lines lie on the lower edges of the three fields: 20 + 40, 75 + 40 and 130 + 40.
    for (double y : {60.0, 115.0, 170.0}) {
        auto* line = new QWidget(m_viewbg);
        line->setObjectName(QStringLiteral("line"));
        // A plain child widget does not paint its Window colour unless this is on.
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, lineGrey());
        line->setPalette(p);
        setFrame(line, QRectF(20, y, W - 40, 1));
    }
    struct Icon {
        char16_t glyph;
        QColor color;
        QRectF frame;
    };
    const Icon icons[] = {{0xE6CE, Qt::red, QRectF(18, 30, 20, 20)},
                          {0xE6FA, rgb255(251, 71, 73), QRectF(16, 83, 24, 24)},
                          {0xE6CF, Qt::red, QRectF(18, 140, 20, 20)}};
    for (const Icon& i : icons) {
        auto* icon = new RWImageView(m_viewbg);
        icon->setUserInteractionEnabled(false);
        icon->setContentMode(RWImageView::ScaleAspectFit);
        icon->setImage(iconImage(i.glyph, 24, i.color));
        setFrame(icon, i.frame);
    }
    // Starts 10 points right of the code field, which ends at 45 + W - 175 = W - 130. This is why
    // that field is narrower than the other two.
    m_yanzhenBtn = makeButton(m_viewbg, QStringLiteral("yanzhenBtn"), codeTitle(), kCodeButtonTag, QRectF(W - 120, 75, 100, 37));
    m_yanzhenBtn2 = makeButton(m_viewbg, QStringLiteral("yanzhenBtn2"), QStringLiteral("发送"), kSubmitButtonTag,
                               QRectF(40, 185, W - 80, 40));
    connect(m_yanzhenBtn, &QPushButton::clicked, this, [this] { yanzhenOnclick(m_yanzhenBtn); });
    connect(m_yanzhenBtn2, &QPushButton::clicked, this, [this] { yanzhenOnclick(m_yanzhenBtn2); });
    setMainButton(m_yanzhenBtn2);
}

void ForgetPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Repeated on each appearance, since the bar may have been hidden after viewDidLoad ran.
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ForgetPasswordViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(title());
}

void ForgetPasswordViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(title());
}

bool ForgetPasswordViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on to the base class, so closing the keyboard does not swallow the
    // press.
    if (watched == view() && event->type() == QEvent::MouseButtonPress) resignFields();
    return ViewController::eventFilter(watched, event);
}

void ForgetPasswordViewController::resignFields()
{
    // The pointers are null before build() and after the widgets are destroyed.
    for (QLineEdit* f : {m_nametext.data(), m_yanzhentext.data(), m_pwdtext.data()})
        if (f) f->clearFocus();
}

void ForgetPasswordViewController::setButtonsEnabled(bool on)
{
    if (m_yanzhenBtn) m_yanzhenBtn->setEnabled(on);
    if (m_yanzhenBtn2) m_yanzhenBtn2->setEnabled(on);
}

void ForgetPasswordViewController::keyboardWillShow1(const Notification& n)
{
    if (!m_viewbg) return;
    const double k = Keyboard::height(n);
    // Moves the panel only if the keyboard would cover part of it at rest, and then sets its lower
    // edge on the keyboard's top. Say the screen is 600, the keyboard 300, the panel 250 and the
    // bar 64: 614 exceeds 600, so y becomes 600 - 300 - 250 = 50. The test uses the resting
    // position and the result is absolute, so repeated notifications do not add up.
    if (k + kPanelHeight + kTopBarHeight > screenHeight()) {
        const QRectF f = frameOf(m_viewbg);
        Animation::frame(m_viewbg, QRectF(f.x(), screenHeight() - k - kPanelHeight, f.width(), f.height()), 250);
    }
}

void ForgetPasswordViewController::keyboardWillHide1(const Notification&)
{
    if (!m_viewbg) return;
    const QRectF f = frameOf(m_viewbg);
    // Goes back to the resting y whether or not the panel had moved.
    Animation::frame(m_viewbg, QRectF(f.x(), kTopBarHeight, f.width(), f.height()), 250);
}

void ForgetPasswordViewController::yanzhenOnclick(QPushButton* button)
{
    if (button) Modify(tagOf(button));
}

void ForgetPasswordViewController::Modify(int tag)
{
    // Makes sure the fields exist before they are read.
    view();
    resignFields();
    // Off before the checks, so a second tap cannot start another request. Early returns below
    // must go through refuse, which turns the buttons on again.
    setButtonsEnabled(false);
    const QString phone = m_nametext->text();
    const auto refuse = [this](const QString& text) {
        setButtonsEnabled(true);
        toast(text);
    };
    QVariantMap params;
    // Both requests need a valid phone number; the code and password are checked for the reset
    // alone.
    if (!checkTelNumber(phone)) return refuse(QStringLiteral("请输入有效的手机号码"));
    if (tag == kCodeButtonTag) {
        params = {{QStringLiteral("phone"), phone}, {QStringLiteral("codeType"), 1}};
        // Stays until the reply: a failure puts the normal title back, a success starts the
        // countdown on this button.
        m_yanzhenBtn->setText(QStringLiteral("发送中..."));
    } else {
        const QString code = m_yanzhentext->text();
        const QString pwd = m_pwdtext->text();
        if (!checkCaptcha(code)) return refuse(QStringLiteral("请输入有效的验证码"));
        // Lengths 6 to 16 are accepted, both ends included: 5 and 17 characters are refused. An
        // empty password is caught first to get its own message.
        if (pwd.isEmpty()) return refuse(QStringLiteral("请输入密码"));
        if (pwd.size() > 16) return refuse(QStringLiteral("密码长度不能大于16位"));
        if (pwd.size() < 6) return refuse(QStringLiteral("密码长度不能小于6位"));
        params = {{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}, {QStringLiteral("newPwd"), pwd}};
    }
    // Uses the same test as the branch above, so path and parameters always belong together; a tag
    // other than the code button's means a reset.
    const QString path =
        tag == kCodeButtonTag ? QStringLiteral("/Personal/SendValidateCodeToPhone") : QStringLiteral("/Personal/getBackPwd");
    QPointer<ForgetPasswordViewController> self(this);
    CKHttpCommunicate::createRequest(
        path, params, 0,
        [self, tag](const QVariant& reply) {
            // The tag goes along because the reply itself does not tell which request it answers.
            if (self) self->handleReply(tag, reply);
        },
        [self](const NetworkError&) {
            if (!self) return;
            // A network failure restores both buttons and the title, so either request can be sent
            // again.
            self->setButtonsEnabled(true);
            self->m_yanzhenBtn->setText(codeTitle());
            logFunctionEvent(QStringLiteral("Onclick 修改密码异常"));
        },
        view());
}

// Reads both reply shapes one after the other, whichever button was used. For a code request
// answered with "Status" true and "success" 0, the first part starts the countdown and keeps the
// code button off, and the second turns the submit button back on.
void ForgetPasswordViewController::handleReply(int tag, const QVariant& reply)
{
    // An unreadable reply is treated like a network failure: buttons on, title restored, no toast.
    if (!isDictionary(reply)) {
        setButtonsEnabled(true);
        m_yanzhenBtn->setText(codeTitle());
        return;
    }
    const QVariantMap object = reply.toMap();
    // First shape: "Status" and "Message" (a reply without "Status" reads as refused).
    if (readBool(object.value(QStringLiteral("Status")))) {
        if (tag == kCodeButtonTag) {
            startTime();
            m_yanzhenBtn->setEnabled(false);
            logFunctionEvent(QStringLiteral("Onclick 获取验证码成功"));
        }
    } else {
        // Also runs when a reset is refused; the code button then returns to its normal title and
        // can be used at once.
        m_yanzhenBtn->setText(codeTitle());
        m_yanzhenBtn->setEnabled(true);
    }
    if (showable(object, QStringLiteral("Message"))) toast(describe(object.value(QStringLiteral("Message"))));
    // Second shape: "success" and "info".
    if (readInteger(object.value(QStringLiteral("success"))) != 1) {
        // Undoes the switch-off in Modify, so the member can correct the input and submit again.
        m_yanzhenBtn2->setEnabled(true);
        if (showable(object, QStringLiteral("info"))) toast(describe(object.value(QStringLiteral("info"))));
    } else {
        if (showable(object, QStringLiteral("info"))) toast(describe(object.value(QStringLiteral("info"))));
        logFunctionEvent(QStringLiteral("Onclick 修改密码成功"));
        // Stays off after a success, so the reset is not sent twice while the login screen is
        // pending.
        m_yanzhenBtn2->setEnabled(false);
        QPointer<ForgetPasswordViewController> self(this);
        // Copied now, so typing during the delay does not change what the login screen receives.
        const QString pwd = m_pwdtext->text();
        const QString phone = m_nametext->text();
        Scheduler::shared().after(kLoginAfterMs, [self, pwd, phone] {
            if (self) self->push(pwd, phone);
        });
    }
    // Whatever came back, the code button takes taps again later.
    QPointer<QPushButton> button = m_yanzhenBtn;
    // Holds the button and not this object, so the timer does nothing once the button is
    // destroyed.
    Scheduler::shared().after(kCodeButtonBackMs, [button] {
        if (button) button->setEnabled(true);
    });
}

void ForgetPasswordViewController::startTime()
{
    smsCodeCountdown(m_yanzhenBtn);
}

void ForgetPasswordViewController::presentLogin(const QString& phone, const QString& password)
{
    auto* login = new LoginViewController();
    // A null string means "not given" and leaves the login screen's value alone. An empty but
    // non-null string would still be set, which is why the test is isNull and not isEmpty.
    if (!phone.isNull()) login->setPhoneNumber(phone);
    if (!password.isNull()) login->setPassword(password);
    // The login screen gets a navigation stack of its own and is presented from here; this screen
    // is not dismissed first.
    presentViewController(ATNavigationController::createAppNavigationController(login), false);
}

// Takes the password first, while presentLogin takes the phone number first. Both are strings, so
// the compiler would not notice a swap.
void ForgetPasswordViewController::push(const QString& password, const QString& phone)
{
    presentLogin(phone, password);
}

void ForgetPasswordViewController::goBackAction()
{
    // Null strings, so the new login screen opens without values from this form.
    presentLogin(QString(), QString());
}

} // namespace rwa
