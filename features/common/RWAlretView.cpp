/*
 * Builds four verification panels up front, all hidden, and shows the one the type field asks for.
 * needsDisplay() picks the panel, and showPanel() centres it and hands it to the base class as the
 * card. A successful phone binding changes the type and runs needsDisplay() again, so the same
 * pop-up moves on to the next panel. The identity panel has no form parts until userMessage()
 * brings a status and applyStatus() chooses among them; commit() then checks the input and
 * UploadIdCardPhoto() sends it. Replies may outlive the pop-up, so their callbacks hold it through
 * a QPointer and test it before use.
 */
#include "features/common/RWAlretView.h"

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/Gestures.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

// These code points lie in Unicode's private use area, so they only show as icons in a widget that
// carries the icon font. The approved and the verified mark share one glyph.
constexpr char16_t kCloseGlyph = 0xE6D4;
constexpr char16_t kBoundGlyph = 0xE641;
constexpr char16_t kNameGlyph = 0xE6EA;
constexpr char16_t kApprovedGlyph = 0xE6D7;
constexpr char16_t kPhotoGlyph = 0xE6E9;
constexpr char16_t kVerifiedGlyph = 0xE6D7;

QString obtainTitle()
{
    return QStringLiteral("获取验证码");
}

// Hides the HUD a request showed (not whatever HUD is on top by then).
void hideWaiting(const QPointer<HUDView>& hud)
{
    // The QPointer turns null once the HUD is deleted, so one that has already gone is skipped.
    if (hud) hud->hideAnimated(true);
}

// The parent owns the field. The object name is part of the contract: findChild() lookups and the
// list in the header depend on it.
QLineEdit* makeField(QWidget* parent, const QString& name, const QString& placeholder, const QRectF& frame)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->setFont(systemFontOfSize(15));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid rgb(220,220,220);"
                                        " border-radius: 3px; padding-left: 6px; color: black; }"));
    setFrame(field, frame);
    return field;
}

// Qt::NoFocus keeps a click from taking the keyboard focus away from the field being typed in.
// With pink false the button is drawn as an outline, which sets the second choice of panel 1 apart
// from the first.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& title, const QRectF& frame, bool pink = true)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(systemFontOfSize(15));
    b->setStyleSheet(pink ? QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none;"
                                           " border-radius: 3px; } QPushButton:pressed { color: rgb(230,230,230); }")
                          : QStringLiteral("QPushButton { background: white; color: #f7aaa5; border: 1px solid #f7aaa5;"
                                           " border-radius: 3px; }"));
    setFrame(b, frame);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRectF& frame, double size = 14,
                  const QColor& color = QColor(80, 80, 80))
{
    QLabel* l = IdentityForm::textLabel(parent, name, size, color);
    l->setText(text);
    l->setWordWrap(true);
    setFrame(l, frame);
    return l;
}

// The label starts without text. The icons of panel 2 get their glyph in applyStatus(), once the
// status tells which part is shown.
QLabel* makeIconLabel(QWidget* parent, const QString& name, const QRectF& frame)
{
    QLabel* l = IdentityForm::glyphLabel(parent, name, 22);
    setFrame(l, frame);
    return l;
}

} // namespace

// All panels are built here because the type is not known yet: the opener sets it after
// construction, and needsDisplay() reads it later.
RWAlretView::RWAlretView(QWidget* parent) : PopupCardPresentation(parent)
{
    setObjectName(QStringLiteral("RWAlretView"));
    setScaleTarget(ScaleTarget::WholeView);
    build();
}

RWAlretView::~RWAlretView() = default;

double RWAlretView::panelWidth() const
{
    // One margin on each side: a screen 414 wide gives a panel of 374.
    return screenWidth() - 2 * kSideMargin;
}

QWidget* RWAlretView::makePanel(const QString& name, double height)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(name);
    // A plain child QWidget paints no background of its own, so without this the white palette
    // colour below would have no effect.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    ps::setLayerWithCr(panel, 6);
    setFrame(panel, QRectF(kSideMargin, (screenHeight() - height) / 2, panelWidth(), height));
    // Hidden until showPanel() picks it; otherwise all four panels would lie on top of each other
    // in the middle of the screen.
    panel->hide();
    return panel;
}

QPushButton* RWAlretView::makeClose(QWidget* panel, const QString& name)
{
    auto* close = new QPushButton(panel);
    close->setObjectName(name);
    close->setFocusPolicy(Qt::NoFocus);
    close->setFont(iconFont(20));
    close->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: rgb(160,160,160); }"));
    // The button is 34 wide and starts 40 before the right edge, which leaves a gap of 6 there,
    // the same as at the top. The position is relative to the panel, so it holds when showPanel()
    // moves the panel.
    setFrame(close, QRectF(panelWidth() - 40, 6, 34, 34));
    close->hide();
    connect(close, &QPushButton::clicked, this, &RWAlretView::dismiss);
    markCloseItem(close);
    return close;
}

void RWAlretView::build()
{
    const double W = panelWidth();

    // Panel 0: bind a phone number with a code.
    m_noCallView = makePanel(QStringLiteral("noCallView"), 240);
    makeLabel(m_noCallView, QStringLiteral("noCallTitle"), QStringLiteral("绑定手机号"), QRectF(20, 14, W - 80, 26), 17,
              Qt::black);
    makeLabel(m_noCallView, QStringLiteral("noCallTip"), QStringLiteral("该操作需要先绑定手机号码"), QRectF(20, 42, W - 40, 20),
              13, QColor(150, 150, 150));
    m_noCallPhone =
        makeField(m_noCallView, QStringLiteral("noCallPhone"), QStringLiteral("请输入手机号码"), QRectF(20, 72, W - 40, 40));
    // The code field and the send button share a row. With W = 374 the field runs from 20 to 244
    // and the button from 254 to 354, so the gap is 10 and the right margin matches the 20 on the
    // left.
    m_noCallyzm =
        makeField(m_noCallView, QStringLiteral("noCallyzm"), QStringLiteral("请输入验证码"), QRectF(20, 124, W - 150, 40));
    m_obtain = makeButton(m_noCallView, QStringLiteral("Obtain"), obtainTitle(), QRectF(W - 120, 124, 100, 40));
    m_confirm = makeButton(m_noCallView, QStringLiteral("confirm"), QStringLiteral("确定绑定"), QRectF(20, 182, W - 40, 40));
    m_delete1 = makeClose(m_noCallView, QStringLiteral("delete1"));
    connect(m_obtain, &QPushButton::clicked, this, &RWAlretView::obtain);
    connect(m_confirm, &QPushButton::clicked, this, &RWAlretView::confirmBinding);

    // Panel 1: bound, not verified.
    m_passCallView = makePanel(QStringLiteral("passCallView"), 230);
    m_number = makeLabel(m_passCallView, QStringLiteral("number"), QString(), QRectF(20, 18, W - 70, 30), 17, Qt::black);
    // Replaces the plain font from makeLabel(), because needsDisplay() puts an icon glyph and
    // ordinary text into this one label.
    m_number->setFont(IdentityForm::glyphAndTextFont(17));
    makeLabel(m_passCallView, QStringLiteral("passCallTip"),
              QStringLiteral("您的手机号码尚未通过验证，请致电客服完成验证，或预约客服给您回电的时间。"),
              QRectF(20, 56, W - 40, 56), 14, QColor(120, 120, 120));
    m_callButton =
        makeButton(m_passCallView, QStringLiteral("callButton"), QStringLiteral("拨打客服电话"), QRectF(20, 124, W - 40, 40));
    m_timeButton = makeButton(m_passCallView, QStringLiteral("timeButton"), QStringLiteral("预约通话时间"),
                              QRectF(20, 174, W - 40, 40), false);
    m_delete2 = makeClose(m_passCallView, QStringLiteral("delete2"));
    connect(m_callButton, &QPushButton::clicked, this, &RWAlretView::call);
    connect(m_timeButton, &QPushButton::clicked, this, &RWAlretView::appointment);

    // Panel 2: the identity form.
    m_noUserView = makePanel(QStringLiteral("noUserView"), kPanelHeight);
    makeLabel(m_noUserView, QStringLiteral("noUserTitle"), QStringLiteral("实名认证"), QRectF(20, 14, W - 80, 26), 17, Qt::black);
    // The name form and the approved name below take the same place, 48 from the top, and the two
    // photo parts share the place at 150. applyStatus() shows one of each pair; a new part has to
    // join that choice or it will overlap.
    m_noUserPassView = new QWidget(m_noUserView);
    m_noUserPassView->setObjectName(QStringLiteral("noUserPassView"));
    setFrame(m_noUserPassView, QRectF(0, 48, W, 100));
    m_userIcon = new QPushButton(m_noUserPassView);
    m_userIcon->setObjectName(QStringLiteral("userIcon"));
    m_userIcon->setFont(iconFont(22));
    m_userIcon->setFocusPolicy(Qt::NoFocus);
    m_userIcon->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: #f7aaa5; }"));
    setFrame(m_userIcon, QRectF(14, 0, 30, 30));
    m_nouserName =
        makeField(m_noUserPassView, QStringLiteral("nouserName"), QStringLiteral("请输入真实姓名"), QRectF(50, 0, W - 70, 38));
    m_nouserNum =
        makeField(m_noUserPassView, QStringLiteral("nouserNum"), QStringLiteral("请输入身份证号码"), QRectF(50, 48, W - 70, 38));
    m_noUserPassView->hide();

    m_passView = new QWidget(m_noUserView);
    m_passView->setObjectName(QStringLiteral("passView"));
    setFrame(m_passView, QRectF(0, 48, W, 100));
    m_nameIcon = makeIconLabel(m_passView, QStringLiteral("nameIcon"), QRectF(14, 0, 30, 30));
    m_passname = makeLabel(m_passView, QStringLiteral("passname"), QString(), QRectF(50, 4, W - 70, 24), 15, Qt::black);
    m_passnum = makeLabel(m_passView, QStringLiteral("passnum"), QString(), QRectF(50, 40, W - 70, 24), 15, Qt::black);
    m_passView->hide();

    m_nouserView = new QWidget(m_noUserView);
    m_nouserView->setObjectName(QStringLiteral("nouserView"));
    setFrame(m_nouserView, QRectF(0, 150, W, 170));
    m_UserIcon1 = makeIconLabel(m_nouserView, QStringLiteral("UserIcon1"), QRectF(14, 0, 30, 30));
    makeLabel(m_nouserView, QStringLiteral("photoTip"), QStringLiteral("上传身份证正面照片（点击图片选择）"),
              QRectF(50, 4, W - 70, 22), 13, QColor(120, 120, 120));
    m_userImage = new RWImageView(m_nouserView);
    m_userImage->setObjectName(QStringLiteral("userImage"));
    m_userImage->setContentMode(RWImageView::ScaleAspectFill);
    setFrame(m_userImage, QRectF(50, 36, 170, 110));
    // The placeholder goes to the view only. m_chosenPhoto stays null, so hasChosenPhoto() keeps
    // answering false until the member picks an image.
    IdentityForm::showPlaceholder(m_userImage);
    m_nouserView->hide();

    m_userPassView = new QWidget(m_noUserView);
    m_userPassView->setObjectName(QStringLiteral("userPassView"));
    setFrame(m_userPassView, QRectF(0, 150, W, 60));
    m_userIcon2 = makeIconLabel(m_userPassView, QStringLiteral("userIcon2"), QRectF(14, 0, 30, 30));
    makeLabel(m_userPassView, QStringLiteral("userPassText"), QStringLiteral("身份证照片审核中，请耐心等待"),
              QRectF(50, 4, W - 70, 24), 14, QColor(120, 120, 120));
    m_userPassView->hide();

    m_commitButton = makeButton(m_noUserView, QStringLiteral("commitButton"), QStringLiteral("提交认证"),
                                QRectF(20, kPanelHeight - 60, W - 40, 40));
    m_delete3 = makeClose(m_noUserView, QStringLiteral("delete3"));
    connect(m_commitButton, &QPushButton::clicked, this, &RWAlretView::commit);
    m_photoTap = new TapGestureRecognizer(m_userImage);
    m_photoTap->setAction([this](GestureRecognizer&) { setImage(); });
    // Off until applyStatus() finds that the photo form is open, so no photo can be chosen before
    // the status is known.
    m_photoTap->setEnabled(false);

    // Panel 3: phone verified.
    m_passPhoneView = makePanel(QStringLiteral("passPhoneView"), 200);
    auto* mark = makeIconLabel(m_passPhoneView, QStringLiteral("passPhoneIcon"), QRectF((W - 50) / 2, 24, 50, 50));
    mark->setFont(iconFont(44));
    mark->setText(glyphText(kVerifiedGlyph));
    auto* info = makeLabel(m_passPhoneView, QStringLiteral("passPhoneText"), QStringLiteral("您的手机号码已通过验证"),
                           QRectF(20, 84, W - 40, 30), 16, Qt::black);
    info->setAlignment(Qt::AlignCenter);
    m_sureButton = makeButton(m_passPhoneView, QStringLiteral("sureButton"), QStringLiteral("确定"), QRectF(20, 134, W - 40, 40));
    m_delete4 = makeClose(m_passPhoneView, QStringLiteral("delete4"));
    connect(m_sureButton, &QPushButton::clicked, this, &RWAlretView::sure);
}

// Computes the frame again from the current screen size and the height passed in, since the
// identity panel may be taller than it was built. On a screen 736 high, a panel of 240 starts at
// (736 - 240) / 2 = 248. It does not hide a panel shown before; a caller that switches panels does
// that first.
void RWAlretView::showPanel(QWidget* panel, QPushButton* close, double height)
{
    setFrame(panel, QRectF(kSideMargin, (screenHeight() - height) / 2, panelWidth(), height));
    panel->show();
    panel->raise();
    close->setText(glyphText(kCloseGlyph));
    close->show();
    // Goes above the panel's other children, so that none of them covers the button and takes its
    // clicks.
    close->raise();
    setCard(panel);
}

void RWAlretView::needsDisplay()
{
    PopupCardPresentation::needsDisplay();
    // Runs again when the type changes while the pop-up is open, as confirmBinding() does, so each
    // case has to set up its panel completely.
    switch (type) {
    case BindPhone:
        setMainButton(m_confirm);
        showPanel(m_noCallView, m_delete1, frameOf(m_noCallView).height());
        break;
    case CallService:
        // The two-argument arg() fills both places in one pass, so a percent sign in the number is
        // not taken for a marker. The number comes from AppState, which must be up to date before
        // this runs.
        m_number->setText(QStringLiteral("%1%2已绑定").arg(glyphText(kBoundGlyph), AppState::shared()->mobile));
        showPanel(m_passCallView, m_delete2, frameOf(m_passCallView).height());
        break;
    case Identity:
        setMainButton(m_commitButton);
        // Only a height of exactly 736 gives the tall panel; any other gives the normal one. The
        // commit button was built for the normal height and moves along: its top is at 430 - 60 =
        // 370 in the tall panel and at 400 - 60 = 340 in the other.
        m_viewHeight = screenHeight() == kTallScreenHeight ? kTallPanelHeight : kPanelHeight;
        setFrame(m_commitButton, QRectF(20, m_viewHeight - 60, panelWidth() - 40, 40));
        showPanel(m_noUserView, m_delete3, m_viewHeight);
        // The panel is shown first and its form parts follow with the reply, so the member sees
        // the title and the commit button while the status loads.
        userMessage();
        break;
    // Any type other than the three above ends up here, not just PhoneVerified.
    default:
        setMainButton(m_sureButton);
        showPanel(m_passPhoneView, m_delete4, frameOf(m_passPhoneView).height());
        break;
    }
}

void RWAlretView::resignInputs()
{
    // Covers the fields of both forms, whichever panel is up; clearing the focus of a field that
    // does not have it does nothing.
    for (QLineEdit* f : {m_noCallPhone.data(), m_noCallyzm.data(), m_nouserName.data(), m_nouserNum.data()})
        if (f) f->clearFocus();
}

bool RWAlretView::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

QString RWAlretView::maskedNumber(const QString& number)
{
    // Keeps the first three characters and whatever follows the ninth: "12345678901" becomes
    // "123******01". At exactly nine characters mid(9) is empty and the result ends with the
    // asterisks.
    if (number.size() < 9) return number;
    return number.left(3) + QStringLiteral("******") + number.mid(9);
}

// ---- panel 0 ----------------------------------------------------------------------

void RWAlretView::restoreObtain()
{
    // Puts the button back to its first title and makes it clickable, so the member can ask for a
    // code again after a failed request.
    if (!m_obtain) return;
    m_obtain->setText(obtainTitle());
    m_obtain->setEnabled(true);
}

void RWAlretView::obtain()
{
    resignInputs();
    const QString phone = m_noCallPhone->text();
    // The height for the two input messages: on a screen 736 high this is 736 / 1.35, about 545.
    // Messages from the server use the other divisor and appear lower, at about 608.
    const double y = screenHeight() / kPhoneToastDivisor;
    if (phone.isEmpty()) {
        Alert::showMessage(QStringLiteral("请输入手机号码"), y);
        return;
    }
    if (!checkTelNumber(phone)) {
        Alert::showMessage(QStringLiteral("请输入正确的手机号码"), y);
        return;
    }
    QPointer<HUDView> hud = HUDHelper::showMessage(QString());
    m_obtain->setText(QStringLiteral("发送中..."));
    // Blocks a second click while the request is out, which would send another code. Each way out
    // of the request has to enable the button again.
    m_obtain->setEnabled(false);
    QPointer<RWAlretView> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/SendValidateCodeToPhone"), {{QStringLiteral("phone"), phone}}, 0,
        [self, hud](const QVariant& reply) {
            // Comes before the test of self, so the HUD also goes away when the pop-up was closed
            // during the request.
            hideWaiting(hud);
            if (!self) return;
            // A reply that is not a dictionary has neither status nor message to read, so it is
            // handled like a failed request, without a toast.
            if (!isDictionary(reply)) {
                self->restoreObtain();
                return;
            }
            const QVariantMap object = reply.toMap();
            if (readBool(object.value(QStringLiteral("Status")))) {
                self->m_obtain->setEnabled(true);
                self->startTime();
            } else {
                self->restoreObtain();
            }
            // The message is shown for accepted and rejected replies alike, as long as the server
            // sent one that is not empty.
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!isAbsent(object.value(QStringLiteral("Message"))) && !message.isEmpty())
                Alert::showMessage(message, screenHeight() / kReplyToastDivisor, kReplyToastSeconds);
        },
        [self, hud](const NetworkError&) {
            hideWaiting(hud);
            if (self) self->restoreObtain();
        });
}

void RWAlretView::startTime()
{
    SmsCodeCountdownStyle style;
    // obtain() has already put its own sending text on the button and the reply is in by now, so
    // the countdown leaves that stage out.
    style.showsSending = false;
    smsCodeCountdown(m_obtain, style);
}

void RWAlretView::freshUI()
{
    if (!m_noCallView) return;
    const QString labelBackground = QStringLiteral("background-color: rgb(240,240,240);");
    const auto greyLabel = [&](const char* name, int grey) {
        // The two labels have no member, so they are found by the object names given in build().
        // If a name changes there, the label is silently left as it was.
        if (auto* l = m_noCallView->findChild<QLabel*>(QLatin1String(name)))
            l->setStyleSheet(labelBackground + QStringLiteral(" color: rgb(%1,%1,%1);").arg(grey));
    };
    greyLabel("noCallTitle", 152);
    greyLabel("noCallTip", 190);
    for (QLineEdit* f : {m_noCallPhone.data(), m_noCallyzm.data()}) {
        if (!f) continue;
        // The style sheet here replaces the one from makeField() as a whole, so the border, radius
        // and padding are repeated to keep the field's shape.
        f->setEnabled(false);
        f->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(240,240,240); border: 1px solid rgb(220,220,220);"
                                        " border-radius: 3px; padding-left: 6px; color: rgb(152,152,152); }"));
    }
    for (QPushButton* b : {m_obtain.data(), m_confirm.data()}) {
        if (!b) continue;
        b->setEnabled(false);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(217,217,217); color: rgb(152,152,152);"
                                        " border: none; border-radius: 3px; }"));
    }
}

void RWAlretView::confirmBinding()
{
    resignInputs();
    QPointer<HUDView> hud = HUDHelper::showMessage(QString());
    // Read once and captured by the callback, so the number masked and stored later is the one
    // that was sent, even if the field is edited in the meantime.
    const QString phone = m_noCallPhone->text();
    QVariantMap params{{QStringLiteral("MemberID"), memberIdText()},
                       {QStringLiteral("mobile"), phone},
                       {QStringLiteral("verifyCode"), m_noCallyzm->text()}};
    QPointer<RWAlretView> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/MemberBindMobile"), params, 0,
        [self, phone, hud](const QVariant& reply) {
            // The HUD goes on every reply, accepted or not.
            hideWaiting(hud);
            if (!self || !isDictionary(reply)) return;
            const QVariantMap object = reply.toMap();
            if (readBool(object.value(QStringLiteral("Status")))) {
                // From here on both the field and AppState hold the masked form. It must be in
                // AppState before needsDisplay() below, because panel 1 takes its number from
                // there.
                const QString masked = maskedNumber(phone);
                self->m_noCallPhone->setText(masked);
                AppState::shared()->mobile = masked;
                // showPanel() only adds the new panel, so the old one and its close button are
                // hidden here before the type changes.
                self->m_noCallView->hide();
                self->m_delete1->hide();
                self->type = CallService;
                self->needsDisplay();
            }
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!isAbsent(object.value(QStringLiteral("Message"))) && !message.isEmpty())
                Alert::showMessage(message, screenHeight() / kReplyToastDivisor, kReplyToastSeconds);
        },
        [self, hud](const NetworkError&) {
            hideWaiting(hud);
            if (self && self->m_obtain) self->m_obtain->setText(obtainTitle());
        });
}

// ---- panel 1 ----------------------------------------------------------------------

void RWAlretView::call()
{
    // Copied before dismiss(), because the pop-up deletes itself on closing and its members should
    // not be read after that. The confirmation then opens without the pop-up over it.
    const QString number = tell;
    dismiss();
    PhoneCallConfirm::confirmCall(number);
}

void RWAlretView::appointment()
{
    // Taken before dismiss() for the same reason as the number in call(). As a QPointer it also
    // turns null if the opener goes away, and then nothing is opened.
    QPointer<ViewController> opener = controller;
    dismiss();
    if (!opener) return;
    NavigationController* nav = opener->navigationController();
    if (!nav) return;
    // The screen is made by its registered name. If create() returns null, nothing is pushed and
    // the pop-up is simply closed.
    if (ViewController* screen = ScreenRegistry::create(QStringLiteral("TimeOptViewController")))
        nav->pushViewController(screen, false);
}

// ---- panel 2 ----------------------------------------------------------------------

void RWAlretView::userMessage()
{
    QPointer<RWAlretView> self(this);
    // The reply may come after the member has closed the pop-up; in that case the status is
    // dropped.
    IdentityForm::loadStatus(this, [self](const IdentityStatus& status) {
        if (self) self->applyStatus(status);
    });
}

void RWAlretView::applyStatus(const IdentityStatus& status)
{
    m_status = status;
    m_statusLoaded = true;
    // Any status other than IdentityApproved leaves the name form open for input. Once approved,
    // the name and number are shown as text from the status instead.
    if (m_status.IDApproved != IdentityApproved) {
        m_noUserPassView->show();
        m_passView->hide();
        m_userIcon->setText(glyphText(kNameGlyph));
    } else {
        m_noUserPassView->hide();
        m_passView->show();
        m_passname->setText(QStringLiteral("真实姓名：%1").arg(m_status.memberName()));
        m_passnum->setText(QStringLiteral("身份证号：%1").arg(m_status.idInfo()));
        m_nameIcon->setText(glyphText(kApprovedGlyph));
    }
    GestureRecognizer* tap = m_photoTap;
    // Only a photo under review closes the photo form and its tap. With any other status the
    // member can choose a photo.
    if (m_status.IDImgApproved == IdentityUnderReview) {
        m_nouserView->hide();
        m_userPassView->show();
        m_userIcon2->setText(glyphText(kPhotoGlyph));
        // The part starts at 150, so with a height of 250 it reaches down to 400 and overlaps the
        // commit button. That is why the button is raised at the end.
        ps::setHeight(m_userPassView, kReviewPartHeight);
        if (tap) tap->setEnabled(false);
    } else {
        m_userPassView->hide();
        m_nouserView->show();
        m_UserIcon1->setText(glyphText(kPhotoGlyph));
        if (tap) tap->setEnabled(true);
    }
    m_commitButton->raise();
    // The name form comes with the status: its first field takes the keys then.
    if (isVisible()) desktop::focusFirstField(this);
}

void RWAlretView::setImage()
{
    QPointer<RWAlretView> self(this);
    // The field the member was in gets the keys back when the pop-up comes back.
    QWidget* focused = window()->focusWidget();
    // Only a focused widget inside the pop-up is remembered. The QPointer covers the case that it
    // is deleted while the picker is open.
    QPointer<QWidget> typing(focused && isAncestorOf(focused) ? focused : nullptr);
    // The sheet and the picker go over the whole window: the pop-up steps aside meanwhile.
    IdentityForm::choosePhoto(
        Application::shared().keyWindow(), this,
        [self] {
            if (self) self->hide();
        },
        [self](const QImage& image) {
            if (!self) return;
            // The full image is kept for the upload, while the view only gets a pixmap for
            // display. Choosing again replaces both.
            self->m_chosenPhoto = image;
            self->m_userImage->setImage(QPixmap::fromImage(image));
            const QRectF f = frameOf(self->m_userImage);
            // Only the width changes: the frame goes from 170 x 110 to 85 x 110 and keeps its left
            // edge. A second choice sets the same width again.
            setFrame(self->m_userImage, QRectF(f.x(), f.y(), kPickedImageWidth, f.height()));
        },
        [self, typing] {
            if (!self) return;
            self->setVisible(true);
            // Comes after setVisible(true), since a hidden field cannot take the focus. If the
            // earlier field cannot get it back, or there was none, the first field is used.
            if (!desktop::giveKeysBack(typing)) desktop::focusFirstField(self);
        });
}

void RWAlretView::commit()
{
    resignInputs();
    const bool nameApproved = m_status.IDApproved == IdentityApproved;
    // Asks whether the photo form is shown within its panel. isVisible() would also depend on the
    // panel and the whole window being visible.
    const bool photoForm = m_nouserView->isVisibleTo(m_noUserView);
    const QString problem =
        IdentityForm::firstProblem(m_nouserName->text(), m_nouserNum->text(), nameApproved, photoForm, hasChosenPhoto());
    // Only the first problem is reported and nothing is sent, so the member corrects the entries
    // one at a time.
    if (!problem.isEmpty()) {
        IdentityForm::toast(problem);
        return;
    }
    UploadIdCardPhoto();
}

void RWAlretView::UploadIdCardPhoto()
{
    const bool nameApproved = m_status.IDApproved == IdentityApproved;
    // With an approved name the input fields are hidden and may be empty, so name and number are
    // taken from the status.
    const QString realName = nameApproved ? m_status.memberName() : m_nouserName->text();
    const QString idCard = nameApproved ? m_status.idInfo() : m_nouserNum->text();
    // Only a photo the member chose goes up; the placeholder never does.
    const QImage photo = m_nouserView->isVisibleTo(m_noUserView) ? m_chosenPhoto : QImage();
    QPointer<RWAlretView> self(this);
    IdentityForm::upload(realName, idCard, photo, this, [self](bool accepted, const QString& message) {
        if (!self) return;
        IdentityForm::toast(message);
        // After a rejection the pop-up stays open with its input, so the member can correct it and
        // commit again.
        if (accepted) self->dismiss();
    });
}

} // namespace rwa
