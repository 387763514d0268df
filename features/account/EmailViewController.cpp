/*
 * Collects a QQ number, a WeChat id or both and passes them to the photo step. doneClicked drops
 * the keyboard focus, checks the input and presents a new PhotoViewController with both texts,
 * leaving one empty if it was not filled in. The format rules sit in the two static validate
 * methods, which do not need a screen.
 */
#include "features/account/EmailViewController.h"

#include "features/account/PhotoViewController.h"
#include "features/account/RegistrationKit.h"
#include "foundation/ui/FormChecks.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

namespace rwa {

EmailViewController::EmailViewController(QObject* parent) : RegistrationStep(QString(), parent)
{
    setTitle(QStringLiteral("联系方式"));
}

EmailViewController::~EmailViewController()
{
    // Observers registered under this object must not be called once it is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool EmailViewController::validateQQ(const QString& text)
{
    return formCheck::isQQNumber(text);
}

bool EmailViewController::validateWeiXin(const QString& text)
{
    // Length is the sole test: "abcd" is refused and "abcde" passes.
    return text.size() > 4;
}

void EmailViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QStringLiteral("联系方式"));
    const double W = screenWidth();
    // The panel rests 35 points from the top of the page. Its top strip is the page, with
    // the step dots in white; the white surface below holds the heading and the form.
    m_bgview = reg::panelUnderStrip(root, QStringLiteral("bgview"), QRectF(20, kPanelRestY, W - 40, kPanelHeight), kPanelStrip);
    // Puts the heading at 22 + 4 = 26, just below the strip with the dots.
    moveHeadingOntoPanel(m_bgview, kPanelStrip + 4);
    const double pw = W - 40;
    reg::showDotsOnPage(reg::registrationStepDots(m_bgview, m_bgview, 6, 2));
    reg::label(m_bgview, QStringLiteral("tipLabel"), QStringLiteral("QQ号或者微信号至少要填写一项"), QRectF(20, 56, pw - 40, 30),
               14, QColor(120, 120, 120), Qt::AlignCenter);
    m_qq = reg::field(m_bgview, QStringLiteral("textfield2"), 200, QStringLiteral("请输入QQ号"), QRectF(20, 100, pw - 40, 44));
    m_wx = reg::field(m_bgview, QStringLiteral("textfield3"), 300, QStringLiteral("请输入微信号"), QRectF(20, 154, pw - 40, 44));
    m_done = reg::actionButton(m_bgview, QStringLiteral("done"), QStringLiteral("下一步"), QRectF(20, 240, pw - 40, 44));
    connect(m_done.data(), &QPushButton::clicked, this, &EmailViewController::doneClicked);
    setMainButton(m_done);
    // The first number is the panel's lower edge at rest, 320 + 35 = 355.
    reg::followKeyboard(this, m_bgview, kPanelHeight + kPanelRestY, kPanelHeight, kPanelRestY);
    reg::resignOnTouch(root, {m_qq, m_wx});
}


void EmailViewController::next()
{
    // Despite its name this opens no screen; it takes the focus from both fields.
    m_qq->clearFocus();
    m_wx->clearFocus();
}

void EmailViewController::doneClicked()
{
    next();
    const QString qq = m_qq->text(), wx = m_wx->text();
    // An empty field passes as long as the other is valid, but a filled one must be valid itself:
    // a good QQ number with the WeChat id "abc" is still refused.
    if (qq.isEmpty() && wx.isEmpty()) return reg::toast(QStringLiteral("QQ号或者微信号至少要填写一项"), 1.25);
    if (!qq.isEmpty() && !validateQQ(qq)) return reg::toast(QStringLiteral("请输入正确的QQ号"), 1.25);
    if (!wx.isEmpty() && !validateWeiXin(wx)) return reg::toast(QStringLiteral("请输入正确的微信号"), 1.25);
    auto* step2 = new PhotoViewController();
    step2->qq = qq;
    step2->wx = wx;
    presentViewController(step2, true);
}

} // namespace rwa
