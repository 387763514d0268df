/*
 * Shows a sign-in card whose four choices end in one report to a delegate. The constructor creates
 * the widgets and wires their clicks, while needsDisplay supplies what depends on the screen,
 * namely fonts, images and the card width, and then calls layoutCard. The choice buttons share
 * allloginOnclick, which tells them apart by tag alone, closes the pop-up and passes the tag on as
 * text. The cancel button takes a separate path that closes without a report.
 */
#include "features/browse/AimLookTangkuangView.h"

#include "foundation/ui/StateImageButton.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

// Fixed height; the rows in layoutCard are placed at fixed offsets inside it, so moving or adding
// one has to stay within 250.
constexpr double kCardHeight = 250;
constexpr double kSocialSide = 50;

// The tag is the button's identity: it is what allloginOnclick reads and the delegate receives.
StateImageButton* socialButton(QWidget* parent, const QString& name, int tag)
{
    auto* b = new StateImageButton(parent);
    b->setObjectName(name);
    setTag(b, tag);
    return b;
}

} // namespace

AimLookTangkuangView::AimLookTangkuangView(QWidget* parent) : PopupCardPresentation(parent)
{
    setObjectName(QStringLiteral("AimLookTangkuangView"));
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The #card selector keeps the white background and rounded corners from passing to the labels
    // and buttons inside.
    card->setStyleSheet(QStringLiteral("#card { background-color: white; border-radius: 8px; }"));
    setCard(card);

    m_title = new QLabel(QStringLiteral("登录后即可发出约会邀请"), card);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: rgb(249,23,94); }"));

    m_caption = new QLabel(QStringLiteral("—— 使用第三方账号登录 ——"), card);
    m_caption->setObjectName(QStringLiteral("qulLaben"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("QLabel { color: rgb(153,153,153); }"));

    m_wx = socialButton(card, QStringLiteral("wxbtn"), kWeChatTag);
    m_qq = socialButton(card, QStringLiteral("qqbtn"), kQQTag);
    m_wb = socialButton(card, QStringLiteral("wbbtn"), kWeiboTag);

    m_phone = new QPushButton(QStringLiteral("手机号注册"), card);
    m_phone->setObjectName(QStringLiteral("phoBtn"));
    m_phone->setFocusPolicy(Qt::NoFocus);
    setTag(m_phone, kPhoneTag);
    m_phone->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: #f7aaa5; border: none;"
                                          " border-radius: 4px; } QPushButton:pressed { color: rgb(230,230,230); }"));

    m_cancel = new QPushButton(card);
    m_cancel->setObjectName(QStringLiteral("cancelbtn"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: rgb(177,178,177); background: transparent; border: none; }"));

    // The casts give the list one element type, as the social buttons and the phone button differ
    // in class. The cancel button stays out because it must not report a tag.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_wx.data()), static_cast<QAbstractButton*>(m_qq.data()),
                               static_cast<QAbstractButton*>(m_wb.data()), static_cast<QAbstractButton*>(m_phone.data())}) {
        QPointer<QAbstractButton> sender(b);
        connect(b, &QAbstractButton::clicked, this, [this, sender] {
            if (sender) allloginOnclick(sender);
        });
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelOnclick(m_cancel); });
}

AimLookTangkuangView::~AimLookTangkuangView() = default;

// Sizes follow the screen width: at 375 the card is 335 wide and the title font 18.75. m_width has
// to be set before layoutCard() reads it.
void AimLookTangkuangView::needsDisplay()
{
    PopupCardPresentation::needsDisplay();
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width();
    m_width = W - 40;
    // layoutCard() uses the same W / 10.7, plus 6, as the side of the button, so the two must
    // change together.
    PopupCardPresentation::setCloseGlyph(m_cancel, W / 10.7);
    m_caption->setFont(systemFontOfSize(W / 22));
    m_phone->setFont(systemFontOfSize(W / 22));
    m_title->setFont(systemFontOfSize(W / 20, true));
    m_wx->setImage(QStringLiteral("wxdisclick1"), StateImageButton::Normal);
    m_wx->setImage(QStringLiteral("wxclick1"), StateImageButton::Highlighted);
    m_qq->setImage(QStringLiteral("qqdisclick1"), StateImageButton::Normal);
    m_qq->setImage(QStringLiteral("qqclick1"), StateImageButton::Highlighted);
    m_wb->setImage(QStringLiteral("wbdisclick1"), StateImageButton::Normal);
    m_wb->setImage(QStringLiteral("wbclick1"), StateImageButton::Highlighted);
    layoutCard();
}

// On a 375 x 667 screen with m_width 335 the card sits at (20, 208.5). The frames after the card's
// own use coordinates inside the card.
void AimLookTangkuangView::layoutCard()
{
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width();
    const double H = screen.height();
    const double cw = m_width;
    setFrame(card(), QRectF((W - cw) / 2, (H - kCardHeight) / 2, cw, kCardHeight));
    const double close = W / 10.7 + 6;
    // Kept 4 from the top and right edges; at W = 375 the side is about 41, which puts the left
    // edge near 290.
    setFrame(m_cancel, QRectF(cw - close - 4, 4, close, close));
    setFrame(m_title, QRectF(20, 30, cw - 40, 30));
    setFrame(m_caption, QRectF(20, 72, cw - 40, 24));
    // Four equal gaps around three buttons: (335 - 150) / 4 = 46.25, so they start at 46.25, 142.5
    // and 238.75 and the last leaves 46.25 on its right.
    const double gap = (cw - 3 * kSocialSide) / 4;
    int i = 0;
    for (StateImageButton* b : {m_wx.data(), m_qq.data(), m_wb.data()}) {
        setFrame(b, QRectF(gap + i * (kSocialSide + gap), 108, kSocialSide, kSocialSide));
        ++i;
    }
    setFrame(m_phone, QRectF(30, 182, cw - 60, 44));
}

void AimLookTangkuangView::dismiss()
{
    PopupCardPresentation::dismiss();
}

void AimLookTangkuangView::allloginOnclick(QAbstractButton* sender)
{
    const int tag = sender ? tagOf(sender) : 0;
    // The tag and the delegate are copied before dismiss(), so the report after it reads nothing
    // from the pop-up. The delegate therefore hears of the choice once closing has begun, and may
    // be null.
    AimLookTangkuangDelegate* target = delegate;
    dismiss();
    if (target) target->inputString(QString::number(tag));
}

// The delegate is not told, so its owner learns of a cancel only through the pop-up's own
// dismissal.
void AimLookTangkuangView::cancelOnclick(QAbstractButton*)
{
    dismiss();
}

} // namespace rwa
