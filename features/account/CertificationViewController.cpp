/*
 * Shows two review states, real name and identity photo, and leads the member to the screen where
 * the next step is done. The parts are built once and hidden; load hides them again and asks the
 * server, and apply stores the two states and shows the parts that fit. A kIdentityCheckChanged
 * notification repeats the load, so apply must reset whatever an earlier reply left on the
 * widgets. The buttons all go through again, which chooses the destination from the stored name
 * state, the button's tag and the shared photo count.
 */
#include "features/account/CertificationViewController.h"

#include "features/common/IdentityForm.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

// These code points lie in Unicode's private use area, so they draw properly only in the icon
// font. A label or button showing them needs one of IdentityForm's glyph fonts.
constexpr char16_t kNotVerifiedGlyph = 0xE6D6;
constexpr char16_t kVerifiedGlyph = 0xE6D7;
constexpr char16_t kNextGlyph = 0xE62F;

QString buttonTitle(const QString& word)
{
    return word + QStringLiteral(" ") + glyphText(kNextGlyph);
}

QLabel* label(QWidget* parent, const QString& name, const QRectF& frame, double size, const QColor& color)
{
    QLabel* l = IdentityForm::textLabel(parent, name, size, color);
    setFrame(l, frame);
    return l;
}

QLabel* iconLabel(QWidget* parent, const QString& name, const QRectF& frame)
{
    QLabel* l = IdentityForm::glyphLabel(parent, name, 26);
    setFrame(l, frame);
    return l;
}

QWidget* part(QWidget* parent, const QString& name, const QRectF& frame)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    // A plain child widget does not paint its own background, so without this the white set in the
    // palette would not appear.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    setFrame(w, frame);
    // Parts start hidden, so no empty row is seen before the first reply arrives.
    w->hide();
    return w;
}

QPushButton* partButton(QWidget* parent, const QString& name, int tag, const QRectF& frame)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    // The title mixes ordinary words with an arrow glyph (see buttonTitle), so the font has to
    // cover both.
    b->setFont(IdentityForm::glyphAndTextFont(14));
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: #f7aaa5; text-align: right; }"));
    // again reads this tag to tell the two buttons apart.
    setTag(b, tag);
    setFrame(b, frame);
    return b;
}

} // namespace

CertificationViewController::CertificationViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("实名认证"));
    setPageViewName(QStringLiteral("实名认证"));
}

CertificationViewController::~CertificationViewController()
{
    // The observer's callback captures a bare this, so it must be removed before the object goes
    // away; otherwise the next notification would call into a destroyed screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void CertificationViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    build();
    // Registered after build, because load touches the parts that build creates.
    NotificationCenter::defaultCenter().addObserver(this, notify::kIdentityCheckChanged, [this](const Notification&) { load(); });
    load();
}

void CertificationViewController::build()
{
    QWidget* root = view();
    const double W = Application::mainScreenSize().width();
    const double rowH = 90;
    // Real-name part, two forms in one place.
    m_noPassView = part(root, QStringLiteral("noPassView"), QRectF(0, 74, W, rowH));
    m_nameIcon = iconLabel(m_noPassView, QStringLiteral("nameIcon"), QRectF(15, 20, 40, 40));
    label(m_noPassView, QStringLiteral("nameHeading"), QRectF(65, 14, W - 180, 24), 17, Qt::black)
        ->setText(QStringLiteral("实名认证"));
    m_nameTitle = label(m_noPassView, QStringLiteral("nameTitle"), QRectF(65, 44, W - 180, 22), 14, QColor(130, 130, 130));
    m_nameBtn = partButton(m_noPassView, QStringLiteral("nameBtn"), kNameButtonTag, QRectF(W - 135, 25, 120, 30));

    // Takes the same place as noPassView, so apply may show only one of the two. Both cover y 74
    // to 164, and the identity part starts at 74 + 90 + 10 = 174, leaving a gap of 10.
    m_passView = part(root, QStringLiteral("passView"), QRectF(0, 74, W, rowH));
    m_passIcon = iconLabel(m_passView, QStringLiteral("passIcon"), QRectF(15, 20, 40, 40));
    m_passTitle = label(m_passView, QStringLiteral("passTitle"), QRectF(W - 115, 8, 100, 20), 13, brandPink());
    m_passTitle->setText(QStringLiteral("已认证"));
    m_passTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_passName = label(m_passView, QStringLiteral("passName"), QRectF(65, 22, W - 80, 24), 15, Qt::black);
    m_numberTitle = label(m_passView, QStringLiteral("numberTitle"), QRectF(65, 52, W - 80, 24), 15, Qt::black);

    // Identity part.
    m_userView = part(root, QStringLiteral("userView"), QRectF(0, 74 + rowH + 10, W, rowH));
    m_userIcon = iconLabel(m_userView, QStringLiteral("userIcon"), QRectF(15, 20, 40, 40));
    label(m_userView, QStringLiteral("userHeading"), QRectF(65, 14, W - 180, 24), 17, Qt::black)
        ->setText(QStringLiteral("身份认证"));
    m_userTitle = label(m_userView, QStringLiteral("userTitle"), QRectF(65, 44, W - 180, 22), 14, QColor(130, 130, 130));
    m_userBtn = partButton(m_userView, QStringLiteral("userBtn"), kUserButtonTag, QRectF(W - 135, 25, 120, 30));

    connect(m_nameBtn, &QPushButton::clicked, this, [this] { again(m_nameBtn); });
    connect(m_userBtn, &QPushButton::clicked, this, [this] { again(m_userBtn); });
}

void CertificationViewController::viewDidAppear(bool animated)
{
    OneBaseViewController::viewDidAppear(animated);
    // The value is shared app state and holds only while this screen is visible. On leaving it is
    // set to 5, not to whatever it was before. AuthentiController names the same pair kScreenCode
    // and kNoScreenCode.
    AppState::shared()->AFNetWorkNumber = 7;
}

void CertificationViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = 5;
}

void CertificationViewController::load()
{
    // Makes sure the view and its parts exist before the loop uses them.
    view();
    // Clears the rows of the previous reply, since apply only shows parts and never hides one. If
    // the request fails or the reply is not a dictionary, they stay hidden until another load
    // succeeds.
    for (QWidget* w : {m_noPassView.data(), m_passView.data(), m_userView.data()}) w->hide();
    QPointer<CertificationViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/GetValidedMemeber"),
        {{QStringLiteral("memberId"), memberIdText()}, {QStringLiteral("type"), 1}}, 0,
        [self](const QVariant& reply) {
            if (self && isDictionary(reply)) self->apply(reply.toMap());
        },
        CKHttpCommunicate::clientMessageOnly(), view());
}

void CertificationViewController::apply(const QVariantMap& reply)
{
    m_loaded = true;
    m_IDApproved = readInteger(reply.value(QStringLiteral("IDApproved")));
    m_IDImgApproved = readInteger(reply.value(QStringLiteral("IDImgApproved")));

    // Not submitted and rejected share one form and differ only in wording: a rejected name gets
    // "返回重新认证" on the button, one not submitted gets "未认证". A state that is neither of these nor
    // approved shows no name part at all.
    if (m_IDApproved == IdentityNotSubmitted || m_IDApproved == IdentityRejected) {
        const bool rejected = m_IDApproved == IdentityRejected;
        m_noPassView->show();
        m_nameIcon->setText(glyphText(kNotVerifiedGlyph));
        m_nameBtn->setText(buttonTitle(rejected ? QStringLiteral("返回重新认证") : QStringLiteral("未认证")));
        m_nameTitle->setText(rejected ? QStringLiteral("实名认证不成功！") : QStringLiteral("实名认证未认证！"));
    } else if (m_IDApproved == IdentityApproved) {
        m_passView->show();
        m_passIcon->setText(glyphText(kVerifiedGlyph));
        m_passName->setText(QStringLiteral("真实姓名：%1").arg(describe(reply.value(QStringLiteral("MemberName")))));
        m_numberTitle->setText(QStringLiteral("身份证号：%1").arg(describe(reply.value(QStringLiteral("IDInfo")))));
    }

    m_userView->show();
    // Glyph, colour and button visibility are set to the unverified look first, and the cases
    // below change only what differs. Without this reset, a button hidden by an "under review"
    // reply would stay hidden when the next reply is a rejection.
    m_userIcon->setText(glyphText(kNotVerifiedGlyph));
    QPalette p = m_userIcon->palette();
    p.setColor(QPalette::WindowText, brandPink());
    m_userBtn->show();
    switch (m_IDImgApproved) {
    case IdentityNotSubmitted:
        m_userBtn->setText(buttonTitle(QStringLiteral("未认证")));
        m_userTitle->setText(QStringLiteral("身份认证未认证！"));
        break;
    case IdentityUnderReview:
        m_userBtn->hide();
        m_userTitle->setText(QStringLiteral("身份认证审核中！"));
        break;
    case IdentityApproved:
        m_userBtn->hide();
        m_userIcon->setText(glyphText(kVerifiedGlyph));
        p.setColor(QPalette::WindowText, QColor(250, 68, 117));
        m_userTitle->setText(QStringLiteral("身份认证成功！"));
        break;
    // Rejection lands here together with any value not listed above, so an unknown state offers
    // the member another try.
    default:
        m_userBtn->setText(buttonTitle(QStringLiteral("返回重新认证")));
        m_userTitle->setText(QStringLiteral("身份认证不成功！"));
        break;
    }
    // p is a copy of the label's palette, so the colour chosen above takes effect only when it is
    // set back here.
    m_userIcon->setPalette(p);
}

// Decides in order: with the name not approved, the identity button only shows a message, and the
// name button goes on to the photo count check. With the name approved, the identity button opens
// IdentityViewController. The buttons sit in parts that stay hidden until a reply is applied, so
// the stored states are filled in by the time one is tapped.
void CertificationViewController::again(QPushButton* sender)
{
    NavigationController* nav = navigationController();
    const bool userButton = sender && tagOf(sender) == kUserButtonTag;
    auto push = [nav](const QString& name) {
        if (!nav) return;
        // Screens are created by registered name, so this code needs none of their headers. A name
        // that yields no screen, or a missing navigation controller, makes the tap do nothing.
        if (ViewController* screen = ScreenRegistry::create(name)) nav->pushViewController(screen, false);
    };
    if (m_IDApproved != IdentityApproved) {
        if (userButton) {
            Alert::showMessage(QStringLiteral("请先进行实名认证"), Application::mainScreenSize().height() / 2 + 50);
            return;
        }
        // A count of 0 brings up the upload prompt, while 1 or more goes straight to the name
        // form.
        if (AppState::shared()->PhotoNo < 1) {
            auto* alert = new Alert(QStringLiteral("温馨提示"), QStringLiteral("照片通过审核才能进行实名认证"), nullptr,
                                    QStringLiteral("下次再说"), {QStringLiteral("立即上传")});
            alert->setObjectName(QStringLiteral("photoPrompt"));
            alert->setContentAlignment(1);
            alert->setClickBlock([push](Alert*, qint64 index) {
                // Index 1 is "立即上传"; any other choice just closes the prompt.
                if (index != 1) return;
                // Set before the push, so the flag is already true while ChangeImageController is
                // being created and shown.
                AppState::shared()->toiuxiangBool = true;
                push(QStringLiteral("ChangeImageController"));
            });
            alert->show();
            return;
        }
        push(QStringLiteral("AuthentiController"));
        return;
    }
    push(userButton ? QStringLiteral("IdentityViewController") : QStringLiteral("AuthentiController"));
}

} // namespace rwa
