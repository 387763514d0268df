/*
 * Lays out the guest's member card inside a host view and forwards its two buttons to the actions
 * the host passed in. The constructor builds a scroll view with the name label in its content and
 * a button bar on top; load() then puts in a member's name and sets the scrolling height.
 */
#include "features/browse/GuestMemberCard.h"

#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// A vertical scroll view over one content widget.
class CardScroll : public ScrollView {
public:
    explicit CardScroll(QWidget* parent) : ScrollView(parent)
    {
        content = new QWidget(viewport());
        content->setObjectName(QStringLiteral("cardContent"));
    }
    QWidget* content;
    void setHeight(double h) { setContentSize(QSizeF(width(), h)); }

protected:
    void layoutContent() override
    {
        // The content moves against the offset: scrolled down by 120, it sits at y = -120.
        content->setGeometry(0, int(-contentOffset().y()), width(), int(contentSize().height()));
    }
};

} // namespace

GuestMemberCard::GuestMemberCard(QWidget* view, Action pass, Action invite) : QObject(view)
{
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width();
    const double H = screen.height();
    m_webView = new CardScroll(view);
    m_webView->setObjectName(QStringLiteral("webView"));
    setFrame(m_webView, QRectF(0, 64, W, H - 64));
    m_name = new QLabel(static_cast<CardScroll*>(m_webView.data())->content);
    m_name->setObjectName(QStringLiteral("nicknameLabel"));
    m_name->setTextFormat(Qt::PlainText);
    setFrame(m_name, QRectF(15, W + 10, W - 30, 30));

    m_datingView = new QWidget(m_webView);
    m_datingView->setObjectName(QStringLiteral("datingView"));
    // The bar is a child of the scroll view and not of its content, so it keeps its place while
    // the content moves. On a screen 667 high it starts at 667 - 64 - 80 = 523 and ends at 603,
    // the scroll view's own height.
    setFrame(m_datingView, QRectF(0, H - 64 - 80, W, 80));
    m_pass = new QPushButton(QStringLiteral("没兴趣"), m_datingView);
    m_pass->setObjectName(QStringLiteral("noInterestBtn"));
    setFrame(m_pass, QRectF(W / 5, 10, 60, 60));
    m_invite = new QPushButton(QStringLiteral("约会邀请"), m_datingView);
    m_invite->setObjectName(QStringLiteral("inviteBtn"));
    setFrame(m_invite, QRectF(3 * W / 5, 10, 60, 60));
    // Either action may be empty, and its button then does nothing.
    connect(m_pass, &QPushButton::clicked, this, [pass] { if (pass) pass(); });
    connect(m_invite, &QPushButton::clicked, this, [invite] { if (invite) invite(); });
}

GuestMemberCard::~GuestMemberCard() = default;

QWidget* GuestMemberCard::webView() const { return m_webView; }

void GuestMemberCard::load(const MemberInfo& member)
{
    m_name->setText(member.displayName());
    // A card 375 wide gets a content height of 575.
    static_cast<CardScroll*>(m_webView.data())->setHeight(m_webView->width() + 200);
    m_datingView->raise();
}

} // namespace rwa
