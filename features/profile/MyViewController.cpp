/*
 * Builds the account screen in code and fills it from one "/Member/GetMemberAccount" reply.
 * viewDidLoad lays out the profile card and the invitation block with both of its panels hidden,
 * then calls loadData, which passes the reply through m_dic to freshUI. freshUI reads m_dic and
 * the app-wide identity state and leaves one of the two panels showing. It writes straight to the
 * labels, so the view must have been loaded before it runs.
 */
#include "features/profile/MyViewController.h"

#include "foundation/models/ServiceImage.h"
#include "features/common/VerificationGates.h"
#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

#include <QUrl>
#include <memory>

namespace rwa {

namespace {

// The text format is fixed to plain so that server text such as a display name is shown literally,
// never read as markup. The colour goes into a style sheet, so both "rgb(...)" and "#rrggbb" work.
QLabel* plainLabel(QWidget* parent, const char* name, double size, const QString& colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(size));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}

} // namespace

MyViewController::MyViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("账户情况"));
}

MyViewController::~MyViewController() = default;

void MyViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("账户情况"));
    setPageViewName(title());
    hiderightItem();
    const double W = Application::mainScreenSize().width();
    QWidget* root = view();

    auto* card = new QWidget(root);
    card->setObjectName(QStringLiteral("accountCard"));
    card->setStyleSheet(QStringLiteral("#accountCard { background: white; }"));
    // The card covers y 74 to 174 and the next block starts at 184, which leaves a gap of 10.
    // Changing one frame means moving those below it by hand.
    setFrame(card, QRectF(0, 74, W, 100));
    m_imageview = new RWImageView(card);
    m_imageview->setObjectName(QStringLiteral("imageview"));
    m_imageview->setContentMode(RWImageView::ScaleAspectFill);
    m_imageview->setUserInteractionEnabled(false);
    setFrame(m_imageview, QRectF(15, 15, 70, 70));
    // 35 is half of the 70 side, the radius at which a square becomes a circle.
    ps::setLayerWithCr(m_imageview, 35);
    m_name = plainLabel(card, "name", 16, QStringLiteral("rgb(60,60,60)"));
    m_name->setWordWrap(true);
    setFrame(m_name, QRectF(100, 15, W - 115, 70));

    m_Countview = new QWidget(root);
    m_Countview->setObjectName(QStringLiteral("Countview"));
    m_Countview->setStyleSheet(QStringLiteral("#Countview { background: white; }"));
    setFrame(m_Countview, QRectF(0, 184, W, 120));
    auto* heading = plainLabel(m_Countview, "countHeading", 15, QStringLiteral("rgb(60,60,60)"));
    heading->setText(QStringLiteral("专员邀约次数"));
    setFrame(heading, QRectF(15, 10, W - 30, 30));

    m_countPanel = new QWidget(m_Countview);
    m_countPanel->setObjectName(QStringLiteral("countPanel"));
    // Both panels take this same area under the heading (y 40 to 120 of a block 120 high), so they
    // must never show together.
    setFrame(m_countPanel, QRectF(0, 40, W, 80));
    m_makerCount = plainLabel(m_countPanel, "makerCount", 22, QStringLiteral("#f7aaa5"));
    m_makerCount->setAlignment(Qt::AlignCenter);
    // This label holds either a short count or the whole sentence saying none are left, hence the
    // wrapping.
    m_makerCount->setWordWrap(true);
    setFrame(m_makerCount, QRectF(15, 10, W - 30, 50));

    m_promptPanel = new QWidget(m_Countview);
    m_promptPanel->setObjectName(QStringLiteral("promptPanel"));
    setFrame(m_promptPanel, QRectF(0, 40, W, 80));
    m_frequency = plainLabel(m_promptPanel, "frequency", 22, QStringLiteral("#f7aaa5"));
    m_frequency->setAlignment(Qt::AlignCenter);
    setFrame(m_frequency, QRectF(15, 0, W - 30, 40));
    m_freTitle = plainLabel(m_promptPanel, "freTitle", 14, QStringLiteral("rgb(120,120,120)"));
    m_freTitle->setAlignment(Qt::AlignCenter);
    setFrame(m_freTitle, QRectF(15, 40, W - 30, 30));

    // Until the reply comes neither panel shows.
    m_countPanel->hide();
    m_promptPanel->hide();
    loadData();
}

// A reply that is no dictionary is dropped: m_dic keeps its old content and the panels stay as
// they were, both hidden on a first load.
void MyViewController::loadData()
{
    QPointer<MyViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetMemberAccount"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            // Stored off the main thread, shown on it.
            auto stored = std::make_shared<QVariantMap>();
            const QVariantMap object = reply.toMap();
            // The first closure writes the map and the second reads it, so they share ownership
            // through the pointer. The screen may go away between the two steps, which is why self
            // is tested a second time; m_dic itself is touched only in the second.
            Scheduler::shared().global([stored, object] { *stored = object; },
                                       [self, stored] {
                                           if (!self) return;
                                           self->m_dic = *stored;
                                           self->freshUI();
                                       });
        },
        CKHttpCommunicate::clientMessageOnly());
}

// Can run again after another loadData: every label is set anew and both panels are switched
// explicitly, so nothing depends on what was visible before.
void MyViewController::freshUI()
{
    m_filled = true;
    const QString photo = shownText(m_dic.value(QStringLiteral("mainPhoto")));
    m_imageview->setImageWithURL(serviceImageUrl(photo), Bundle::image(QStringLiteral("noavatar_middle.png")));
    m_name->setText(shownText(m_dic.value(QStringLiteral("displayName"))) + QLatin1Char('\n')
                    + QStringLiteral("ID：%1").arg(describe(m_dic.value(QStringLiteral("MemberID")))));
    const QVariant count = m_dic.value(QStringLiteral("MatchmakerCount"));
    const QString times = QStringLiteral("%1次").arg(describe(count));
    m_makerCount->setText(times);
    // An unverified member sees the count together with the offer, even when it is zero: a count
    // of 0 gives "0次" above the prompt text.
    if (!isIdentityVerified()) {
        m_frequency->setText(times);
        m_freTitle->setText(QStringLiteral("做身份认证，送3次免费专员邀约"));
        m_promptPanel->show();
        m_countPanel->hide();
        return;
    }
    m_promptPanel->hide();
    m_countPanel->show();
    // For a verified member a count of 2 shows "2次", while 0 or less replaces the number with the
    // sentence that none are left.
    m_makerCount->setText(readInteger(count) >= 1 ? times : QStringLiteral("你已经没有专员邀约次数了哦"));
}

} // namespace rwa
