/*
 * Builds the phone sign-in screen in code and runs the sign-in request from it. The views are made
 * once, when the view loads, and the keyboard observers and a touch filter are attached after
 * that. A tap on the sign-in button disables it and posts the two fields; the reply either starts
 * the session or, like a network error, gives the button back after a delay. The button's enabled
 * state is what stops a second request, so each way out of a request has to restore it. Text
 * handed in before the view exists waits in members and is copied into the fields when they are
 * built.
 */
#include "features/account/LoginViewController.h"

#include "foundation/ui/ATNavigationController.h"
#include "foundation/models/AppState.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/common/LoginSession.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/FormChecks.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/views/Animation.h"
#include "platform/core/Bundle.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QLabel>
#include <cmath>

namespace rwa {

namespace {

// Replaces kScreenCode in AFNetWorkNumber when the screen goes, so that the app no longer takes
// the login screen to be on view.
constexpr int kNoScreenCode = 5;
// These code points lie in Unicode's private use area, so they show as icons only when drawn with
// the icon font.
constexpr char16_t kPhoneGlyph = 0xE6CE;
constexpr char16_t kPasswordGlyph = 0xE6CF;
constexpr char16_t kBackGlyph = 0xE602;

// The style sheet of the forget button spells out the same colour, so a change here has to be made
// there too.
QColor lineGrey()
{
    return rgb255(189, 189, 189);
}

// Both the first button text and the one put back after a request come from here, so the two
// cannot drift apart.
QString signInTitle()
{
    return QStringLiteral("登录");
}
QString signingInTitle()
{
    return QStringLiteral("登录中...");
}

// The frame, the palette's base and the style sheet's background are all cleared so that the
// background picture shows through; the line under a field is a separate widget made by addLine.
// The parent owns the field.
QLineEdit* makeField(QWidget* parent, const QString& objectName, const QString& placeholder, int tag)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    // Without this macOS draws its own focus ring around the otherwise frameless field.
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, lineGrey());
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::black);
    field->setPalette(p);
    field->setAutoFillBackground(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field->setFont(systemFontOfSize(17));
    setTag(field, tag);
    return field;
}

// A 20 x 20 icon left of a field, drawn from a glyph of the icon font at 24.
void addFieldIcon(QWidget* parent, char16_t glyph, double fieldTop, const QString& objectName)
{
    auto* icon = new RWImageView(parent);
    icon->setObjectName(objectName);
    icon->setUserInteractionEnabled(false);
    icon->setContentMode(RWImageView::ScaleAspectFit);
    icon->setImage(iconImage(glyph, 24, brandPink()));
    // In a field 40 high the icon covers 7.5 to 27.5, a little above the middle.
    setFrame(icon, QRectF(18, fieldTop + 7.5, 20, 20));
}

void addLine(QWidget* parent, double y, const QString& objectName)
{
    auto* line = new QWidget(parent);
    line->setObjectName(objectName);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, lineGrey());
    line->setPalette(p);
    setFrame(line, QRectF(20, y, screenWidth() - 40, 1));
}

// A frame of `size` whose centre is `centre`.
QRectF centred(QPointF centre, QSizeF size)
{
    // A centre of (260, 15) with a size of 80 x 25 gives the corner (220, 2.5).
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

LoginViewController::LoginViewController(QObject* parent) : ViewController(parent)
{
    setTitle(signInTitle());
}

LoginViewController::~LoginViewController() = default;

QString LoginViewController::pageName()
{
    return QStringLiteral("登录");
}

bool LoginViewController::checkTelNumber(const QString& text)
{
    return formCheck::isMobileNumber(text);
}

// Works before and after the view is loaded: buildLayout reads the member, and a field that
// already exists is set directly. Typing is not written back, so phoneNumber() returns what was
// handed in, not what the field shows now.
void LoginViewController::setPhoneNumber(const QString& phone)
{
    m_phone = phone;
    if (m_nametext) m_nametext->setText(phone);
}

void LoginViewController::setPassword(const QString& password)
{
    m_password = password;
    if (m_pwdtext) m_pwdtext->setText(password);
}

// view() is called for its side effect: it loads the view, which runs buildLayout and fills the
// member. Without it an early caller would get null. The three accessors below work the same way.
QWidget* LoginViewController::viewbg()
{
    view();
    return m_viewbg;
}

QLineEdit* LoginViewController::nametext()
{
    view();
    return m_nametext;
}

QLineEdit* LoginViewController::pwdtext()
{
    view();
    return m_pwdtext;
}

QPushButton* LoginViewController::logbutton()
{
    view();
    return m_logbutton;
}

// ---- layout ---------------------------------------------------------------------

void LoginViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildLayout();
    hideNavigationBar();
    // A touch outside the fields takes the keyboard away.
    view()->installEventFilter(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::willShowNotification(), [this](const Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, Keyboard::willHideNotification(), [this](const Notification& n) { keyboardWillHide(n); });
}

// Call this before making the other children of `root`: sibling widgets stack in order of
// creation, so a picture added later would cover them. `root` owns the picture.
RWImageView* LoginViewController::addBackgroundPicture(QWidget* root)
{
    auto* bg = new RWImageView(root);
    bg->setObjectName(QStringLiteral("backgroundImage"));
    bg->setUserInteractionEnabled(false);
    bg->setContentMode(RWImageView::ScaleAspectFill);
    bg->setImage(Bundle::image(QStringLiteral("bg1.jpg")));
    setFrame(bg, QRectF(QPointF(0, 0), QSizeF(Application::mainScreenSize())));
    return bg;
}

void LoginViewController::buildLayout()
{
    QWidget* root = view();
    const double W = screenWidth();

    // 1. Background picture over the whole view.
    addBackgroundPicture(root);

    // 2. Clear top bar: round back button and the title.
    auto* topBar = new QWidget(root);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setAttribute(Qt::WA_TranslucentBackground);
    setFrame(topBar, QRectF(0, 0, W, kTopBarHeight));

    auto* backButton = new QPushButton(topBar);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setFocusPolicy(Qt::NoFocus);
    backButton->setFont(iconFont(20));
    backButton->setText(glyphText(kBackGlyph));
    backButton->setStyleSheet(QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none;"
                                             " border-radius: 15px; padding: 0; }"));
    // The radius of 15 is half of the 30 x 30 frame, which makes the button a circle; the frame,
    // the style sheet's radius and the call below have to change together.
    setFrame(backButton, QRectF(10, 20, 30, 30));
    ps::setLayerWithCr(backButton, 15);
    connect(backButton, &QPushButton::clicked, this, &LoginViewController::back);

    auto* titleLabel = new QLabel(signInTitle(), topBar);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(systemFontOfSize(20));
    titleLabel->setAlignment(Qt::AlignCenter);
    QPalette tp = titleLabel->palette();
    tp.setColor(QPalette::WindowText, Qt::black);
    titleLabel->setPalette(tp);
    const QSizeF titleSize = sizeWithFont(signInTitle(), titleLabel->font());
    // The measured size is rounded up so that a fraction of a pixel cannot clip the title.
    setFrame(titleLabel, centred(QPointF(W / 2, 42), QSizeF(std::ceil(titleSize.width()), std::ceil(titleSize.height()))));

    // 3. The content panel.
    m_viewbg = new QWidget(root);
    m_viewbg->setObjectName(QStringLiteral("viewbg"));
    m_viewbg->setAttribute(Qt::WA_TranslucentBackground);

    // The positions below hang on this side. At a width of 375 it is 60, so the phone field starts
    // at 115 and its line lies at 155, the password field starts at 170 and its line lies at 210,
    // and the panel becomes 295 high.
    const double logoSide = W / 6.25;
    auto* logo = new RWImageView(m_viewbg);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setUserInteractionEnabled(false);
    logo->setContentMode(RWImageView::ScaleAspectFill);
    logo->setImage(Bundle::image(QStringLiteral("logo")));
    setFrame(logo, QRectF((W - logoSide) / 2, 0, logoSide, logoSide));

    const double nameTop = logoSide + 55;
    m_nametext = makeField(m_viewbg, QStringLiteral("nametext"), QStringLiteral("请输入手机号"), kPhoneFieldTag);
    m_nametext->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    // Starting at 45 with a width of W - 65, the field ends at W - 20, level with the right end of
    // its line.
    setFrame(m_nametext, QRectF(45, nameTop, W - 65, 40));
    m_nametext->setText(m_phone);
    addFieldIcon(m_viewbg, kPhoneGlyph, nameTop, QStringLiteral("nameIcon"));
    const double nameBottom = nameTop + 40;
    addLine(m_viewbg, nameBottom, QStringLiteral("nameLine"));

    const double pwdTop = nameBottom + 15;
    m_pwdtext = makeField(m_viewbg, QStringLiteral("pwdtext"), QStringLiteral("请输入密码"), kPasswordFieldTag);
    m_pwdtext->setEchoMode(QLineEdit::Password);
    m_pwdtext->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_pwdtext->setProperty("returnKeyType", QStringLiteral("done"));
    setFrame(m_pwdtext, QRectF(45, pwdTop, W - 65, 40));
    m_pwdtext->setText(m_password);
    addFieldIcon(m_viewbg, kPasswordGlyph, pwdTop, QStringLiteral("pwdIcon"));
    const double pwdBottom = pwdTop + 40;
    addLine(m_viewbg, pwdBottom, QStringLiteral("pwdLine"));
    // The return key (Done) of the password field takes the keyboard away from it.
    connect(m_pwdtext, &QLineEdit::returnPressed, m_pwdtext.data(), [field = m_pwdtext] {
        if (field) field->clearFocus();
    });

    auto* forget = new QPushButton(QStringLiteral("忘记密码?"), m_viewbg);
    forget->setObjectName(QStringLiteral("forgetButton"));
    forget->setFocusPolicy(Qt::NoFocus);
    forget->setFont(systemFontOfSize(14));
    forget->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: rgb(189,189,189);"
                                         " text-align: right; padding: 0; }"
                                         "QPushButton:pressed { color: rgb(211,211,211); }"));
    setFrame(forget, centred(QPointF(W - 60, pwdBottom + 15), QSizeF(80, 25)));
    connect(forget, &QPushButton::clicked, this, &LoginViewController::passOnclick);

    m_logbutton = new QPushButton(signInTitle(), m_viewbg);
    m_logbutton->setObjectName(QStringLiteral("logbutton"));
    // The button takes no focus when tapped, so the field being edited keeps it until
    // logbuttonclick1 calls resignFields.
    m_logbutton->setFocusPolicy(Qt::NoFocus);
    m_logbutton->setFont(systemFontOfSize(18));
    m_logbutton->setStyleSheet(QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none;"
                                              " border-radius: 3px; }"
                                              "QPushButton:pressed { color: rgb(230,230,230); }"));
    setFrame(m_logbutton, centred(QPointF(W / 2, pwdBottom + 60), QSizeF(W - 80, 40)));
    ps::setLayerWithCr(m_logbutton, 3);
    connect(m_logbutton, &QPushButton::clicked, this, &LoginViewController::logbuttonclick1);
    setMainButton(m_logbutton); // Enter in the password field signs in

    // The sign-in button ends at pwdBottom + 80 (its centre 60 down plus half its height), which
    // leaves 5 below it. keyboardWillShow computes with this height, so anything added lower needs
    // a taller panel.
    setFrame(m_viewbg, QRectF(0, kTopBarHeight, W, pwdBottom + 85));
    // The panel was created after the bar and would lie on top of it. keyboardWillShow can move
    // the panel up into the bar's area, and the back button must stay reachable there.
    topBar->raise();
}

void LoginViewController::hideNavigationBar()
{
    // As the window's root or a presented screen this controller may have no navigation stack, and
    // then there is no bar to hide.
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
}

// ---- lifecycle ------------------------------------------------------------------

void LoginViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Repeated at each appearance because the bar belongs to the whole stack, and another screen
    // may have shown it in the meantime.
    hideNavigationBar();
}

void LoginViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Paired with endLogPageView in viewDidDisappear; both take the name from pageName() so that
    // the two calls match.
    UsageStats::shared().beginLogPageView(pageName());
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void LoginViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(pageName());
    AppState::shared()->AFNetWorkNumber = kNoScreenCode;
}

bool LoginViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the base class, so the press is noticed but not swallowed.
    // Presses that a button or field accepts do not reach the root view and leave the focus alone.
    if (watched == view() && event->type() == QEvent::MouseButtonPress) resignFields();
    return ViewController::eventFilter(watched, event);
}

void LoginViewController::resignFields()
{
    if (m_nametext) m_nametext->clearFocus();
    if (m_pwdtext) m_pwdtext->clearFocus();
}

// ---- keyboard -------------------------------------------------------------------

void LoginViewController::keyboardWillShow(const Notification& n)
{
    if (!m_viewbg) return;
    const double keyboardHeight = Keyboard::height(n);
    const QRectF frame = frameOf(m_viewbg);
    const double H = screenHeight();
    // The test uses the panel's resting place below the bar, not where it is now, so a repeated
    // notification leads to the same target. Example: with a screen of 320 x 568 the panel is
    // 286.2 high; a keyboard of 253 makes 603.2, more than 568, so the panel's top goes to 28.8
    // and its bottom meets the keyboard. If the sum fits, the panel stays put.
    if (keyboardHeight + frame.height() + kTopBarHeight > H) {
        const QRectF to(frame.x(), H - keyboardHeight - frame.height(), frame.width(), frame.height());
        Animation::frame(m_viewbg, to, kPanelMoveMs);
    }
}

void LoginViewController::keyboardWillHide(const Notification&)
{
    if (!m_viewbg) return;
    const QRectF frame = frameOf(m_viewbg);
    // The target is fixed, so no old position has to be remembered; a panel that was not moved is
    // already there.
    Animation::frame(m_viewbg, QRectF(frame.x(), kTopBarHeight, frame.width(), frame.height()), kPanelMoveMs);
}

// ---- actions --------------------------------------------------------------------

void LoginViewController::logbuttonclick1()
{
    // Loads the view if needed, because the lines below use the fields and the slot can be called
    // from code before the screen appears.
    view();
    if (!m_logbutton || !m_logbutton->isEnabled()) return; // a request is on its way
    resignFields();
    m_logbutton->setText(signingInTitle());
    // Disabled before the request is made, so that another tap or Enter ends at the check above.
    m_logbutton->setEnabled(false);

    QVariantMap params;
    params.insert(QStringLiteral("username"), m_nametext->text());
    params.insert(QStringLiteral("password"), m_pwdtext->text());
    // Inserting a map replaces equal keys, so the device fields would win over the two typed
    // values if their names ever met.
    params.insert(signInDeviceFields(false));

    // The reply may come after the screen is destroyed. The pointer is null by then and the reply
    // is dropped, a successful one included.
    QPointer<LoginViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/Login"), params, 0,
        [self](const QVariant& reply) {
            if (self) self->handleReply(reply);
        },
        [self](const NetworkError&) {
            if (!self) return;
            logFunctionEvent(QStringLiteral("Onclick 登录异常"));
            self->returnButtonLater();
        },
        view());
}

void LoginViewController::handleReply(const QVariant& reply)
{
    // Anything but a JSON object (a list, the text of a body that was no JSON, or
    // nothing at all) is a refusal without a message.
    if (!isDictionary(reply)) {
        returnButtonLater();
        return;
    }
    const QVariantMap object = reply.toMap();
    if (readInteger(object.value(QStringLiteral("Status"))) == 2) {
        UserDefaults::standard().setObject(QStringLiteral("SocialType"), QStringLiteral("mobile"));
        // The session is set up before the notification is posted, so that its observers already
        // find it in place.
        setupLoginSession(object);
        NotificationCenter::defaultCenter().post(notify::kSignedIn);
        // Given back at once, without the delay of a refusal, so the button is ready if this
        // screen is seen again.
        if (m_logbutton) {
            m_logbutton->setText(signInTitle());
            m_logbutton->setEnabled(true);
        }
        AppState* app = AppState::shared();
        app->changebtn = false;
        app->pushtypebool2 = false;
        logFunctionEvent(QStringLiteral("Onclick 登录成功"));
        return;
    }
    // Dividing by 1.21 puts the message low on the screen: at a height of 667 it sits at about
    // 551.
    Alert::showMessage(describe(object.value(QStringLiteral("Message"))), screenHeight() / kToastDivisor,
                       Alert::kToastDefaultSeconds);
    returnButtonLater();
}

void LoginViewController::returnButtonLater()
{
    // The button stays disabled for the 1.5 seconds of kButtonReturnMs, which limits how fast
    // refused sign-ins can be repeated. The callback works on this copy of the pointer and does
    // nothing once the button is gone.
    QPointer<QPushButton> button = m_logbutton;
    Scheduler::shared().after(
        kButtonReturnMs,
        [button] {
            if (!button) return;
            button->setText(signInTitle());
            button->setEnabled(true);
        },
        this);
}

void LoginViewController::passOnclick()
{
    presentViewController(ATNavigationController::createAppNavigationController(new ForgetPasswordViewController()), false);
    logFunctionEvent(QStringLiteral("Onclick 忘记密码"));
}

void LoginViewController::back()
{
    // Presenting a new screen instead of dismissing this one also works when this one is the
    // window's root, with nothing beneath it to return to.
    presentViewController(new GuideViewController(), false);
}

} // namespace rwa
