/*
 * Loads one date's detail and stacks it in a scrolling column: the card first, then, for a date
 * with a restaurant, picture strips, data rows and two tappable boxes. viewDidLoad sends the
 * request, handleReply builds the card and strips, and makeBelowTheFold adds the rest through the
 * scheduler. The position of each block derives from the bottom of the one above it, so a change
 * in the rows' height has to run through freshUI and placeBoxes. Taps come back in two ways: as
 * delegate calls from the card and through an event filter on the boxes.
 */
#include "features/dating/DeterDetailViewController.h"

#include "features/common/MemberProfileScreen.h"
#include "features/dating/ConfirmedPieces.h"
#include "features/dating/LittleTipView.h"
#include "features/dating/MapViewController.h"
#include "features/dating/RestDetailCell2.h"
#include "features/dating/RestScrollCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace rwa {

namespace {

constexpr int kNoScreenCode = 5;

// Empty parts are dropped, so "a.jpg,,b.jpg," gives a.jpg and b.jpg. An empty text, which split
// turns into one empty part, gives an empty list.
QStringList pathsOf(const QString& joined)
{
    QStringList paths;
    for (const QString& p : joined.split(QLatin1Char(',')))
        if (!p.isEmpty()) paths << p;
    return paths;
}

} // namespace

DeterDetailViewController::DeterDetailViewController(QObject* parent) : OneBaseViewController(parent)
{
    // The title is handed over as a lambda that reads m_model when it is called, because the
    // opener sets the date only after construction.
    setUpPushedScreen(this, {[this] { return QStringLiteral("%1的约会").arg(m_model.ToDisplayName()); }});
}

DeterDetailViewController::~DeterDetailViewController() = default;

void DeterDetailViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    hiderightItem();
    QWidget* v = view();
    m_scroll = new DocumentScrollView(v);
    m_scroll->setObjectName(QStringLiteral("scrollview"));
    confirmed::fillParent(m_scroll, confirmed::kBarBottom);
    m_scroll->show();
    // The card's placeholders, made on a worker while the date is asked for.
    DeterDetailCell::prefetchPlaceholders();
    NotificationCenter::defaultCenter().addObserver(this, notify::kDateDetailHeightChanged,
                                                    [this](const Notification&) { freshUI(); });

    // The reply may arrive after the screen has been closed and deleted; the callback then finds
    // self null and returns before touching a member.
    QPointer<DeterDetailViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/GetConfirmDatingDtl"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("DatingNo"), m_model.DatingNo()}}, 1,
        [self](const QVariant& reply) {
            if (!self || isAbsent(reply)) return;
            if (const std::optional<QVariantMap> object = confirmed::replyObject(reply)) self->handleReply(*object);
        },
        CKHttpCommunicate::clientMessageOnly(), v);
}

void DeterDetailViewController::handleReply(const QVariantMap& reply)
{
    // The first usable reply wins: a second one would otherwise build another card and more strips
    // on top of those already in the scroll view.
    if (m_deter) return;
    const QVariant dtl = reply.value(QStringLiteral("ConfirmDatingDtl"));
    if (!isDictionary(dtl)) {
        // A refusal shows its message; any other reply without the record is of the wrong shape.
        if (!confirmed::refusedReply(reply)) confirmed::replyObject(QVariant());
        return;
    }
    m_detail = fillFromDictionary<DeterDetailModel>(dtl).value_or(DeterDetailModel());
    // Taken straight from the reply's record and kept in the controller's own field, which is the
    // one cutView1 dials.
    csTelephone = textOf(dtl.toMap().value(QStringLiteral("csTelephone")));
    setTitle(QStringLiteral("和%1的约会").arg(m_detail.displayName));
    updateNavigationBar();

    QWidget* content = m_scroll->contentView();
    const double W = screenWidth();
    m_deter = new DeterDetailCell(content);
    m_deter->delegate = this;
    m_deter->refreshUI(m_detail);
    // The height comes from viewHeight, the pager's height plus 175, so the card is refreshed with
    // the model before it is measured: a pager of 187.5 gives 362.5, rounded to 363. The screen's
    // width stands in while the scroll view has no width yet.
    m_deter->setGeometry(0, 0, m_scroll->width() > 0 ? m_scroll->width() : int(W), int(std::round(m_deter->viewHeight())));
    m_deter->show();

    if (readInteger(m_detail.MerchantID) < 1) {
        m_scroll->setContentSize(QSizeF(0, m_deter->y() + m_deter->height()));
        return;
    }
    m_menuscroll = new RestScrollCell(content);
    m_menuscroll->fuself = this;
    m_menuscroll->setDatePictures(pathsOf(m_detail.ServiceImgInfo), pathsOf(m_detail.foodImgMin));
    m_menuscroll->setGeometry(10, m_deter->y() + m_deter->height() + 10, int(W - 20), int(RestScrollCell::panelHeight()));
    m_menuscroll->show();
    m_scroll->setContentSize(QSizeF(0, m_menuscroll->y() + m_menuscroll->height()));

    // The restaurant's rows and the two boxes lie below the first screenful: they are made
    // a frame later, so that the reply's own turn draws the card and the strips sooner.
    Scheduler::shared().after(
        kBelowTheFoldAfterMs, [this] { makeBelowTheFold(); }, this);
}

// Runs once per screen, since a second call finds m_presentview set. The rows start with a
// provisional height of 500 and the boxes are placed from that. The rows are shown last because
// their first layout can trigger freshUI, and placeBoxes does nothing until the rows and both
// boxes exist.
void DeterDetailViewController::makeBelowTheFold()
{
    if (m_presentview || !m_menuscroll) return;
    QWidget* content = m_scroll->contentView();
    const double W = screenWidth();
    m_presentview = new RestDetailCell2(content);
    m_presentview->refreshDeterDatilUI(m_detail);
    m_presentview->setGeometry(10, m_menuscroll->y() + m_menuscroll->height() + 5, int(W - 20), 500);

    m_kefuView = makeBox("kefuView", 0xE6D8, W / 15, W / 15, W / 4.69, QStringLiteral("联系客服"), m_presentButton);
    m_promptView = makeBox("promptView", 0xE736, W / 13.888, W / 16, W / 3.947, QStringLiteral("约会小提示"), m_promptButton);
    placeBoxes();
    m_presentview->show(); // its first layout sizes it and posts "freshHeight"
}

// Builds one pink box, with a glyph and a title centred in it as a pair, and stores the title's
// button in the caller's pointer. For a width of 375 the first box is 142.5 wide, its glyph 25 and
// its title about 80: the glyph starts at 18 and the title at 43, just where the glyph ends.
QWidget* DeterDetailViewController::makeBox(const char* name, char16_t glyph, double glyphSide, double glyphFont,
                                            double titleWidth, const QString& title, QPointer<QPushButton>& titleButton)
{
    const double W = screenWidth();
    auto* box = new QWidget(m_scroll->contentView());
    box->setObjectName(QString::fromLatin1(name));
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, brandPink());
    box->setPalette(p);
    ps::setLayerWithCr(box, 3);
    box->setCursor(Qt::PointingHandCursor);
    box->installEventFilter(this);
    const double w = W / 2 - 45;
    const double h = W / 7.653;
    box->resize(int(w), int(h));

    auto* glyphButton = new QPushButton(glyphText(glyph), box);
    glyphButton->setObjectName(QStringLiteral("%1Glyph").arg(QString::fromLatin1(name)));
    glyphButton->setFont(iconFont(glyphFont));
    glyphButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    glyphButton->setGeometry(int(w / 2 - titleWidth / 2 - glyphSide / 2), int(h / 2 - glyphSide / 2), int(glyphSide),
                             int(glyphSide));
    // Glyph and title are disabled and let mouse events through, so a tap anywhere on them lands
    // on the box itself, where the event filter handles it.
    glyphButton->setEnabled(false);
    glyphButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    titleButton = new QPushButton(title, box);
    // The QByteArrayView makes this a comparison of characters; two bare char pointers would
    // compare addresses.
    titleButton->setObjectName(name == QByteArrayView("kefuView") ? QStringLiteral("presentButton")
                                                                  : QStringLiteral("promptButton"));
    titleButton->setFont(systemFontOfSize(W / 20.833));
    titleButton->setStyleSheet(
        QStringLiteral("QPushButton, QPushButton:disabled { color: white; border: none; background: transparent; }"));
    titleButton->setEnabled(false);
    titleButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleButton->setGeometry(int(w / 2 - titleWidth / 2 + glyphSide / 2), 0, int(titleWidth), int(h));
    box->show();
    return box;
}

// Puts the boxes side by side, 15 below the rows, and ends the content 20 below them. Each is W /
// 2 - 45 wide, which leaves 30 at both edges and 30 between: at 375 they start at 30 and 202. Call
// it again whenever the rows move or change height.
void DeterDetailViewController::placeBoxes()
{
    if (!m_presentview || !m_kefuView || !m_promptView) return;
    const double W = screenWidth();
    const int y = m_presentview->y() + m_presentview->height() + 15;
    m_kefuView->setGeometry(30, y, int(W / 2 - 45), int(W / 7.653));
    m_promptView->setGeometry(int(W / 2 + 15), y, int(W / 2 - 45), int(W / 7.653));
    m_scroll->setContentSize(QSizeF(0, m_promptView->y() + m_promptView->height() + 20));
}

void DeterDetailViewController::freshUI()
{
    if (!m_presentview || !m_menuscroll) return;
    // The rows move first, because placeBoxes reads their bottom edge.
    m_presentview->move(10, m_menuscroll->y() + m_menuscroll->height() + 5);
    placeBoxes();
}

// Treats a box as a button: the action runs on releasing the left button inside the box, so
// dragging off it before letting go cancels the tap. Presses and releases on the boxes are
// consumed here either way; other events go on to the base class.
bool DeterDetailViewController::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_kefuView || watched == m_promptView) && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* box = static_cast<QWidget*>(watched);
        if (me->button() == Qt::LeftButton && box->rect().contains(me->position().toPoint())) {
            if (watched == m_promptView) cutView();
            else cutView1();
        }
        return true;
    }
    if ((watched == m_kefuView || watched == m_promptView) && event->type() == QEvent::MouseButtonPress) return true;
    return OneBaseViewController::eventFilter(watched, event);
}

void DeterDetailViewController::cutView()
{
    auto* tips = new LittleTipView();
    // Set before show(), because the tips page is built from this text once, at its first layout.
    tips->remarkLabel = m_detail.Remark;
    tips->show();
    logFunctionEvent(QStringLiteral("Onclick 约会小提示"));
}

void DeterDetailViewController::cutView1()
{
    confirmed::placeCall(csTelephone, view());
    logFunctionEvent(QStringLiteral("Onclick 联系客服"));
}

// Answers a tap on the partner's photo in the card.
void DeterDetailViewController::goLook()
{
    MemberProfileOpening opening;
    opening.memberId = readInteger(m_detail.MemberID);
    opening.title = m_detail.displayName;
    opening.isOther = false; // the date detail is the one opener that leaves isOther unset
    opening.isChang = true;
    ViewController* profile = makeMemberProfile(opening);
    NavigationController* nav = navigationController();
    if (!profile) return;
    // The new profile has no owner until it is pushed, so without a navigation controller it is
    // deleted here.
    if (!nav) {
        delete profile;
        return;
    }
    nav->setNavigationBarHidden(false);
    logFunctionEvent(QStringLiteral("Onclick %1的头像").arg(m_detail.displayName));
    nav->pushViewController(profile, false);
}

void DeterDetailViewController::position()
{
    auto* map = new MapViewController();
    // The map is given the restaurant's id, not the address text shown on the card.
    map->ServiceID = m_detail.MerchantID;
    if (NavigationController* nav = navigationController()) nav->pushViewController(map, false);
    else delete map;
}

void DeterDetailViewController::goBackAction()
{
    // Both controllers are looked up while this screen is still on the stack, ahead of the pop.
    NavigationController* nav = navigationController();
    TabBarControllerBase* tab = tabBarController();
    // The bar is shown before the pop, so the screen beneath has the last word on it
    // when it appears (the confirmed list hides it under its own head).
    if (nav) nav->setNavigationBarHidden(false);
    if (tab) tab->setTabBarHidden(false);
    if (nav) nav->popViewControllerAnimated(false);
}

void DeterDetailViewController::viewDidAppear(bool animated)
{
    OneBaseViewController::viewDidAppear(animated);
    // Set on every appearance, so the code is also restored on return from a profile or map pushed
    // over this screen, which had reset it in viewDidDisappear.
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void DeterDetailViewController::viewWillDisappear(bool animated)
{
    OneBaseViewController::viewWillDisappear(animated);
    // Repeated here because the screen can also be left without goBackAction.
    if (TabBarControllerBase* tab = tabBarController()) tab->setTabBarHidden(false);
}

void DeterDetailViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = kNoScreenCode;
}

} // namespace rwa
