/*
 * Builds a member's card as one scrolling column and refills it for each record. Construction is
 * cut into parts counted by m_part, which run in one go, one per timer step, or ahead of time in a
 * hidden holder that create later empties. loadData finishes outstanding parts, stores the record
 * and fills the views, and relayout then stacks them from the heights the fill left behind. Taps
 * go to the callbacks the host sets, while the remark and the empty terms view are handled here.
 * Config decides which parts exist and which record fields are read.
 */
#include "features/common/MemberCard.h"

#include "features/common/BasicInfoView.h"
#include "features/common/PhotoPager.h"
#include "features/common/TermView.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "foundation/ui/WrappedLabel.h"
#include "platform/core/Bundle.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ShowTogether.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace rwa {

namespace {

// Serves both as the height of a collapsed remark and as the limit from which a remark counts as
// long enough to expand.
constexpr double kRemarkTapLimit = 40;

void fill(QWidget* w, const QColor& c)
{
    // A plain child widget does not paint its palette's Window colour unless auto fill is on.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QPixmap stretched(const QPixmap& src, const QSize& size, int capLeft, int capRight)
{
    // An image stretched with fixed left and right caps (the middle grows).
    if (src.isNull() || size.isEmpty()) return {};
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const int sw = src.width(), sh = src.height();
    // Each cap is held to half the source width so that the two cannot overlap: a source 60 wide
    // gets caps of 30 where 50 were asked for.
    const int l = std::min(capLeft, sw / 2), r = std::min(capRight, sw / 2);
    p.drawPixmap(QRect(0, 0, l, size.height()), src, QRect(0, 0, l, sh));
    // Only the middle changes its width. With caps of 50, a source 120 wide drawn 375 wide spreads
    // its 20 middle columns over 275.
    p.drawPixmap(QRect(l, 0, size.width() - l - r, size.height()), src, QRect(l, 0, sw - l - r, sh));
    p.drawPixmap(QRect(size.width() - r, 0, r, size.height()), src, QRect(sw - r, 0, r, sh));
    return out;
}

void setButtonImages(QPushButton* b, const QString& normal, const QString& highlighted)
{
    const QPixmap n = Bundle::image(normal);
    const QPixmap h = highlighted.isEmpty() ? QPixmap() : Bundle::image(highlighted);
    QIcon icon;
    icon.addPixmap(n, QIcon::Normal, QIcon::Off);
    if (!h.isNull()) icon.addPixmap(h, QIcon::Active, QIcon::On);
    b->setIcon(icon);
    // The icon takes the button's present size, so the button needs its geometry before this
    // function is called.
    b->setIconSize(b->size());
    b->setProperty("imageName", normal);
    b->setProperty("highlightedImageName", highlighted);
}

QLabel* makeBadge(QWidget* parent, const QString& text, int tag, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // The badge's words are no glyphs of the icon font: the system font draws them.
    l->setFont(systemFontOfSize(14));
    l->setAlignment(Qt::AlignCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, rgb255(96, 87, 66));
    p.setColor(QPalette::Window, colorWithHexString(QStringLiteral("#E5BE6F")));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    ps::setLayerWithCr(l, 4);
    setTag(l, tag);
    return l;
}

} // namespace

// ---- the card's scroll view --------------------------------------------------------------

CardScrollView::CardScrollView(QWidget* parent) : ScrollView(parent, Qt::Vertical)
{
    // The card's views are children of this widget rather than of the viewport, so moving it
    // scrolls them together.
    m_content = new QWidget(viewport());
    m_content->setObjectName(QStringLiteral("webViewContent"));
}

void CardScrollView::setContentHeight(double h)
{
    // The content is exactly as wide as the view, which leaves only vertical scrolling.
    setContentSize(QSizeF(width(), h));
    layoutContent();
}

// Moves the content against the offset: scrolled by 120, its top lies at -120. Its height never
// falls below the view's own, so a short card still covers the view.
void CardScrollView::layoutContent()
{
    m_content->setGeometry(
        QRectF(-contentOffset().x(), -contentOffset().y(), width(), std::max<double>(contentSize().height(), height())).toRect());
}

// ---- configuration -----------------------------------------------------------------------

MemberCard::Config MemberCard::Config::forHost(Host host)
{
    // Starts from the defaults of the fields, and each case sets only what differs for its host. A
    // changed default therefore reaches the hosts that do not set that field.
    Config c;
    c.host = host;
    switch (host) {
    case Host::Profile:
        c.sectionBand = rgb255(237, 237, 237);
        break;
    case Host::Proposals:
        c.barFollowsOperationFlag = false;
        c.basicInfoType = 0;
        c.sectionBand = rgb255(248, 248, 248);
        c.pagerServesManyMembers = true;
        c.logsPhotoTap = true;
        c.listsFromMemberFields = true;
        c.likeFromProfileSayGood = true;
        c.remarkCollapsesOnFill = true;
        // Takes the place of the height otherwise derived from the screen, (h - 8) / 14, which is
        // about 47 on a screen 667 high.
        c.remarkBuiltHeight = 21;
        break;
    case Host::Guest:
        c.hasTermViews = false;
        c.hasLikeButton = false; // a guest cannot like
        c.barFollowsOperationFlag = false;
        c.sectionBand = rgb255(248, 248, 248);
        c.placeholder = QStringLiteral("noavatar_middle");
        c.pagerServesManyMembers = true;
        c.logsPhotoTap = true;
        c.listsFromMemberFields = true;
        c.remarkCollapsesOnFill = true;
        break;
    case Host::Preview:
        // The own card as others see it: nothing to act on.
        c.hasTermViews = false;
        c.barFollowsOperationFlag = false;
        c.hasLikeButton = false;
        c.hasDatingBar = false;
        c.hasVipBadge = false;
        // Without a like button the name may run to the right edge: the label starts at 10 and is
        // the screen width less 10 wide.
        c.nameLabelRightInset = 10;
        c.placeholderBeforeFill = false;
        c.placeholder = QStringLiteral("noavatar_middle");
        c.noPhotoPicture = QStringLiteral("viewpager_img.jpg");
        c.sectionBand = rgb255(237, 237, 237);
        break;
    }
    return c;
}

// Makes no views. Until one of the build functions has run, webView is null and relayout returns
// at once.
MemberCard::MemberCard(Config config, QObject* parent) : QObject(parent), m_config(std::move(config))
{}

namespace {

// The box the card's square placeholder is drawn in: the card's width, aspect fill.
DisplaySize placeholderBox()
{
    // Prefetching and buildTop both take the box from here, so the size prepared is the size asked
    // for later.
    return RWImageView::displaySizeFor(QSizeF(screenWidth(), screenWidth()), qApp->devicePixelRatio(),
                                       RWImageView::ScaleAspectFill);
}

} // namespace

void MemberCard::prefetchPlaceholder(Host host)
{
    const QString name = Config::forHost(host).placeholder;
    Bundle::prefetchImageDrawnIn(name, placeholderBox());
}

MemberCard::~MemberCard() = default;

// A list whose first entry is empty counts as no list: "" and ",a" both give an empty result,
// while "a,,b" keeps its empty middle entry.
QStringList MemberCard::splitList(const QString& text)
{
    QStringList list = text.split(QLatin1Char(','));
    if (list.isEmpty() || list.first().isEmpty()) return {};
    return list;
}

// 0 is collapsed and 1 expanded, read from the label's tag; a card that is not built yet reports
// 0.
int MemberCard::remarkState() const
{
    return remarkLbl ? tagOf(remarkLbl) : 0;
}

// ---- building ----------------------------------------------------------------------------

void MemberCard::initControls(QWidget* container, const QRect& frame)
{
    // Records where the card goes, then builds every part within this call.
    m_container = container;
    m_frame = frame;
    m_part = TopPart;
    finishControls();
}

// Builds only the top part, so the card can appear quickly. The other parts need buildRestLater or
// finishControls; loadData also completes them.
void MemberCard::beginControls(QWidget* container, const QRect& frame)
{
    m_container = container;
    m_frame = frame;
    m_part = TopPart;
    buildNextPart();
}

// Builds one part per step and then schedules itself again, which spreads the work over several
// turns of the event loop. It does nothing before a build has begun, after the last part, or while
// a step is already waiting.
void MemberCard::buildRestLater(qint64 stepMs)
{
    if (m_part < 0 || isBuilt() || m_partTask) return;
    m_partTask = Scheduler::shared().after(
        stepMs,
        [this, stepMs] {
            // Cleared before the next call, because buildRestLater returns early while m_partTask
            // is set and the chain would stop after one part.
            m_partTask = 0;
            buildNextPart();
            buildRestLater(stepMs);
        },
        this);
}

void MemberCard::finishControls()
{
    if (m_part < 0) return;
    // Drops the waiting step, since the loop below builds what it would have built.
    if (m_partTask) Scheduler::shared().cancel(m_partTask);
    m_partTask = 0;
    while (!isBuilt()) buildNextPart();
}

namespace {

// The card made ahead, and the hidden view it is built into until a host takes it.
struct AheadCard {
    // Both pointers are weak: if the keeper is destroyed, holder and card go with it, the pointers
    // turn null and isMadeAhead answers false.
    QPointer<QWidget> holder;
    QPointer<MemberCard> card;
    QRect frame;
};

// A single slot for the whole process, so preparing a different card replaces the one waiting
// here.
AheadCard& aheadCard()
{
    static AheadCard ahead;
    return ahead;
}

} // namespace

// Prepares a card under a hidden child of `keeper` without building anything yet. A matching card
// that is already waiting is kept; one with another config or frame is deleted.
void MemberCard::makeAhead(const Config& config, const QRect& frame, QWidget* keeper)
{
    if (!keeper || isMadeAhead(config, frame)) return;
    AheadCard& ahead = aheadCard();
    // The card is a child of its holder, so this removes the earlier card as well.
    delete ahead.holder.data();
    auto* holder = new QWidget(keeper);
    holder->setObjectName(QStringLiteral("cardMadeAhead"));
    holder->hide();
    auto* card = new MemberCard(config, holder);
    // Sets the same state as beginControls but skips the first build, which is left to the timer.
    card->m_container = holder;
    card->m_frame = frame;
    card->m_part = TopPart;
    ahead = {holder, card, frame};
    // buildRestLater waits one more step before it builds, so that step is taken off here and the
    // first part comes kAheadStartMs after this call.
    card->m_partTask = Scheduler::shared().after(
        kAheadStartMs - kAheadStepMs,
        [card] {
            card->m_partTask = 0;
            card->buildRestLater(kAheadStepMs);
        },
        card);
}

// Frame and config must both match, since the views are built from them. The card may still be
// only partly built.
bool MemberCard::isMadeAhead(const Config& config, const QRect& frame)
{
    const AheadCard& ahead = aheadCard();
    return ahead.card && ahead.frame == frame && ahead.card->config() == config;
}

// Takes over the waiting card when it matches, otherwise builds a complete one on the spot. Either
// way the caller gets a card with all its parts and no data.
MemberCard* MemberCard::create(const Config& config, QWidget* container, const QRect& frame, QObject* parent)
{
    if (isMadeAhead(config, frame)) {
        AheadCard& ahead = aheadCard();
        MemberCard* card = ahead.card;
        QWidget* holder = ahead.holder;
        // The slot is emptied at once, so the card now being handed over cannot be offered or
        // deleted as the waiting one.
        ahead = {};
        // Has to come before the move: webView does not exist until the top part is built.
        card->finishControls();
        // Card and scroll view must both leave the holder before it is deleted below, or Qt would
        // delete them as its children.
        card->setParent(parent);
        card->m_container = container;
        card->webView->setParent(container);
        card->webView->setGeometry(frame);
        // Put under its host, the view stays hidden until shown again.
        card->webView->show();
        delete holder;
        return card;
    }
    auto* card = new MemberCard(config, parent);
    card->initControls(container, frame);
    return card;
}

// Builds the part m_part points at and moves on, also when the config leaves that part out. A
// preview card thus takes the same four calls, two of which add nothing. The layout waits for the
// last part because it needs views from several of them.
void MemberCard::buildNextPart()
{
    switch (m_part) {
    case TopPart:
        buildTop();
        break;
    case TermPart:
        if (m_config.hasTermViews) buildTermViews();
        break;
    case DatingBarPart:
        if (m_config.hasDatingBar) initDatingEvent();
        break;
    case BasicInfoPart:
        buildBasicInfo();
        break;
    default:
        return;
    }
    // Counted up only after the part exists, so isBuilt cannot turn true while the last part is
    // still being made.
    ++m_part;
    if (isBuilt()) relayout();
}

void MemberCard::buildTop()
{
    const double w = screenWidth(), h = screenHeight();
    webView = new CardScrollView(m_container);
    webView->setObjectName(QStringLiteral("webView"));
    webView->setGeometry(m_frame);
    fill(webView, Qt::white);
    QWidget* c = webView->content();

    scrollView = new PagedScrollView(c);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    fill(scrollView, rgb255(238, 238, 238));
    // One of the few positions set here; most views of the top part get theirs in relayout.
    scrollView->setGeometry(QRectF(0, 0, w, w).toRect());
    PhotoPager::Config pc;
    pc.placeholder = m_config.placeholder;
    pc.servesManyMembers = m_config.pagerServesManyMembers;
    pc.logsTap = m_config.logsPhotoTap;
    pc.noPhotoPicture = m_config.noPhotoPicture;
    m_pager = new PhotoPager(scrollView, pc, this);
    // Stands in for the photos until the first fill; a host that turns this off starts with the
    // bare grey pager.
    if (m_config.placeholderBeforeFill) {
        auto* placeholder = new RWImageView(QRect(0, 0, int(w), int(w)), scrollView->contentView());
        placeholder->setObjectName(QStringLiteral("photoPlaceholder"));
        // Smoothed to the size it is drawn at when its screen asked for that ahead; else
        // the whole picture, which the view scales as it paints.
        placeholder->setImage(Bundle::imageDrawnInIfMade(m_config.placeholder, placeholderBox()));
        placeholder->setContentMode(RWImageView::ScaleAspectFill);
        placeholder->setClipsToBounds(true);
    }

    playview = new QWidget(c);
    playview->setObjectName(QStringLiteral("playview"));
    playview->hide();

    nicknameView = new QWidget(c);
    nicknameView->setObjectName(QStringLiteral("nicknameView"));
    fill(nicknameView, rgb255(244, 244, 244));
    // A provisional height until buildNameLine knows which badges are shown.
    m_nickHeight = (h - 8) / 10;

    // A remark longer than its rows shows the lines that fit, the last ending in "…".
    remarkLbl = new WrappedLabel(c);
    remarkLbl->setText(QStringLiteral("未填写"));
    remarkLbl->setObjectName(QStringLiteral("remarkLbl"));
    remarkLbl->setTextFormat(Qt::PlainText);
    remarkLbl->setFont(systemFontOfSize(15));
    remarkLbl->setWordWrap(true);
    remarkLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(remarkLbl, Qt::black);
    // A label has no clicked signal, so taps on the remark are caught in eventFilter.
    remarkLbl->installEventFilter(this);
    setTag(remarkLbl, 0);
    m_remarkHeight = m_config.remarkBuiltHeight > 0 ? m_config.remarkBuiltHeight : (h - 8) / 14;

    remarkLine = new QLabel(c);
    remarkLine->setObjectName(QStringLiteral("remarkLine"));
    fill(remarkLine, rgb255(239, 236, 236));

    remarkImage = new QLabel(c);
    remarkImage->setObjectName(QStringLiteral("remarkImage"));
    remarkImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setArrow(false, false);
    webView->show();
}

void MemberCard::buildTermViews()
{
    QWidget* c = webView->content();
    goview = new TermView(c);
    goview->setObjectName(QStringLiteral("goview"));
    goview->actionIcon->setText(glyphText(0xE62F));
    ps::setBorderWithColor(goview->numberLabel, rgb255(109, 162, 216), 1);
    goview->isBlue = true;
    // Only the member's own terms react to a tap; the recommended ones get no handler and have
    // their action icon hidden.
    connect(goview, &TermView::tapped, this, [this] { setDatingCondition(); });

    recommendview = new TermView(c);
    recommendview->setObjectName(QStringLiteral("recommendview"));
    recommendview->title->setText(QStringLiteral("推荐的条件"));
    recommendview->actionTitle->setText(QStringLiteral("暂无推荐"));
    fill(recommendview->line, rgb255(240, 151, 163));
    recommendview->numberLabel->setStyleSheet(QStringLiteral("color: rgb(240,151,163);"));
    ps::setBorderWithColor(recommendview->numberLabel, rgb255(240, 151, 163), 1);
    recommendview->actionIcon->hide();
    goview->show();
    recommendview->show();
}

void MemberCard::buildBasicInfo()
{
    basicInfoView = new BasicInfoView(webView->content());
    // Set before loadData hands the view its record.
    basicInfoView->type = m_config.basicInfoType;
    basicInfoView->show();
}

void MemberCard::initDatingEvent()
{
    QWidget* c = webView->content();
    // The bar is divided into fifths. At width 375 a fifth is 75: the bar is 105 high and the two
    // areas, each 75 wide, start at 75 and 225, which leaves equal gaps of 75.
    const double u = screenWidth() / 5;
    datingView = new QWidget(c);
    datingView->setObjectName(QStringLiteral("datingView"));
    datingBackground = new QLabel(datingView);
    datingBackground->setObjectName(QStringLiteral("datingBackground"));
    datingBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize barSize(int(screenWidth()), int(u + 30));
    datingView->resize(barSize);
    datingBackground->setGeometry(QRect(QPoint(0, 0), barSize));
    datingBackground->setPixmap(stretched(Bundle::image(QStringLiteral("jianbain")), barSize, 50, 50));

    // Makes one tappable area with a square button above a caption and stores the views in the
    // members passed by reference. The name also decides what the button and the caption are
    // called.
    auto area = [&](const QString& name, double left, QPointer<QWidget>& areaView, QPointer<QPushButton>& button,
                    QPointer<QLabel>& label, const QString& text, std::function<void()> action) {
        areaView = new QWidget(datingView);
        areaView->setObjectName(name);
        areaView->setGeometry(QRectF(left, 5, u, u + 25).toRect());
        // The button handles clicks on itself; the filter catches those on the rest of the area.
        areaView->installEventFilter(this);
        button = new QPushButton(areaView);
        button->setObjectName(name == QStringLiteral("noView") ? QStringLiteral("noImgView") : QStringLiteral("considerImgView"));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        button->setGeometry(QRectF(0, 0, u, u).toRect());
        connect(button, &QPushButton::clicked, this, [action] {
            if (action) action();
        });
        label = new QLabel(text, areaView);
        label->setObjectName(name == QStringLiteral("noView") ? QStringLiteral("noLbl") : QStringLiteral("considerLbl"));
        label->setFont(systemFontOfSize(14));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(QRectF(0, u, u, 25).toRect());
        // Lets a tap on the caption through to the area, where the event filter sees it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    // The callback is looked up at the moment of the tap, so the host may set or replace it after
    // the card is built.
    area(QStringLiteral("noView"), u, noView, noImgView, noLbl, QStringLiteral("没兴趣"), [this] {
        if (onNoInterest) onNoInterest();
    });
    area(m_config.host == Host::Proposals ? QStringLiteral("inviteView") : QStringLiteral("considerView"), 3 * u, considerView,
         considerImgView, considerLbl, QStringLiteral("约会邀请"), [this] {
             if (onInvite) onInvite();
         });
    // A bar that follows the flag gets its images and colours from setBarState during the fill
    // instead.
    if (!m_config.barFollowsOperationFlag) {
        // A bar without states: pass and invite, always active.
        setButtonImages(noImgView, QStringLiteral("dating_bu"), QStringLiteral("dating_buSelect"));
        setButtonImages(considerImgView, QStringLiteral("dating_go"), QStringLiteral("dating_goSelect"));
        setTextColour(noLbl, Qt::white);
        setTextColour(considerLbl, Qt::white);
    }
    datingView->show();
    datingView->raise();
}

// Handles the release of the left button on the remark and on the two bar areas, and consumes it.
// An area disabled by setBarState falls through to the default handling, so its callback does not
// run.
bool MemberCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            if (watched == remarkLbl) {
                showRemarkInfo();
                return true;
            }
            if (watched == noView && noView->isEnabled()) {
                if (onNoInterest) onNoInterest();
                return true;
            }
            if (watched == considerView && considerView->isEnabled()) {
                if (onInvite) onInvite();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- filling -----------------------------------------------------------------------------

void MemberCard::loadData(const PreviewModel& record)
{
    // The fill shows views all over the card: they come on screen with it, at once.
    const ShowsHeld held(webView);
    // Data may arrive while parts are still waiting for their step, and the lines below use views
    // from all of them.
    finishControls();
    m_member = record;
    m_filled = true;
    // Splitting an empty text yields one empty entry rather than an empty list, so the pager
    // receives a single blank path for a member without photos.
    m_pager->imageData = m_member.MemberPhotoPaths().split(QLatin1Char(','));
    m_pager->host = host;
    m_pager->setupScrollView();

    buildNameLine();
    if (m_config.barFollowsOperationFlag) {
        // The flag is text: " 2 " gives state 2, while an empty or non-numeric one falls back to
        // 0, the greyed-out bar.
        bool ok = false;
        const QString flag = m_member.OperationFlag().trimmed();
        const int value = flag.isEmpty() ? 0 : flag.toInt(&ok);
        setBarState(flag.isEmpty() || ok ? value : 0);
    }
    // The record holds two like fields, and the config says which of them this host goes by.
    setLiked(m_config.likeFromProfileSayGood ? m_member.HasProfileSayGood() != 0 : m_member.SayGood() != 0);
    setRemark();
    if (goview) goview->refreshTerm(splitList(m_member.MateInfo()));
    if (recommendview) recommendview->refreshTerm(splitList(m_member.RecommendInfo()));
    basicInfoView->initData(m_member);
    buildSections();
    // Comes after the fill, because name line, remark, terms, basic info and sections each
    // determine a height that is used here.
    relayout();
    // Stacking order from here on: basic info, then playview, then the bar on top.
    basicInfoView->raise();
    playview->raise();
    if (datingView) datingView->raise();
}

void MemberCard::buildNameLine()
{
    // The name line's views are made once and refilled for every member.
    const double w = screenWidth();
    // Runs for the first member only; later fills change texts, visibility and positions.
    if (!nameLabel) {
        for (QWidget* child : nicknameView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
        nameLabel = new QLabel(nicknameView);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setFont(systemFontOfSize(16));
        setTextColour(nameLabel, Qt::black);
        nameLabel->setGeometry(QRectF(10, 5, w - m_config.nameLabelRightInset, 21).toRect());
        validateBadge = makeBadge(nicknameView, QStringLiteral("已认证"), 2, QStringLiteral("validateBadge"));
        if (m_config.hasVipBadge) vipBadge = makeBadge(nicknameView, QStringLiteral("VIP"), 3, QStringLiteral("vipBadge"));
        if (m_config.hasLikeButton) {
            likeButton = new QPushButton(nicknameView);
            likeButton->setObjectName(QStringLiteral("likeButton"));
            likeButton->setFlat(true);
            likeButton->setFont(iconFont(20));
            likeButton->setGeometry(QRectF(w - 30, 0, 30, 26).toRect());
            connect(likeButton, &QPushButton::clicked, this, [this] {
                if (onLike) onLike(likeButton);
            });
            likeButton->show();
        }
        nameLabel->show();
    }
    QString professional = m_member.Professional();
    // "名字 · 26岁 · 设计": the line puts one blank after the age, so the profession's
    // part starts at its dot ("名字 · 26岁 " without a profession).
    const QString suffix = professional.isEmpty() ? QString() : QStringLiteral("· %1").arg(professional);
    nameLabel->setText(QStringLiteral("%1 · %2岁 %3").arg(m_member.displayName()).arg(m_member.birthday()).arg(suffix));
    // Both badges are placed anew on each fill, because the VIP badge may have been moved for the
    // member before.
    validateBadge->setGeometry(QRectF(12, 31, 60, 20).toRect());
    const bool validated = m_member.validateStatus();
    // False when the host has no VIP badge, so the lines below may use vipBadge whenever vip is
    // true.
    const bool vip = vipBadge && readBool(m_member.VIPFlag());
    validateBadge->setVisible(validated);
    if (vipBadge) {
        vipBadge->setGeometry(QRectF(12 + 60 + 8, 31, 40, 20).toRect());
        vipBadge->setVisible(vip);
    }
    // Room for the name and a row of badges, which spans 31 to 51. Without a badge the line
    // shrinks to 31.
    m_nickHeight = 58;
    // A lone VIP badge takes the place of the verification badge at 12 instead of standing at 80
    // behind a gap.
    if (vip && !validated) vipBadge->move(12, 31);
    if (!vip && !validated) m_nickHeight = 31;
}

void MemberCard::setLiked(bool liked)
{
    // Remembered even when the card has no like button to show it.
    m_liked = liked;
    if (!likeButton) return;
    likeButton->setText(glyphText(liked ? 0xE6AE : 0xE663));
    QPalette p = likeButton->palette();
    p.setColor(QPalette::ButtonText, liked ? rgb255(237, 94, 111) : QColor(Qt::gray));
    likeButton->setPalette(p);
    likeButton->setProperty("liked", liked);
}

void MemberCard::setBarState(int flag)
{
    if (!datingView) return;
    struct Look {
        const char* left;
        const char* right;
        const char* leftImg;
        const char* leftHi;
        const char* rightImg;
        const char* rightHi;
        bool white;
        bool active;
    };
    // Indexed by the flag: 0 and 1 are pass and invite, greyed out and active; 2 and 3 are refuse
    // and accept, active and greyed out. The order of the rows is therefore fixed.
    static const Look looks[] = {
        {"没兴趣", "约会邀请", "dating_graybu", "", "dating_graygo", "", false, false},
        {"没兴趣", "约会邀请", "dating_bu", "dating_buSelect", "dating_go", "dating_goSelect", true, true},
        {"拒绝", "接受", "refuse", "refuseSelect", "accept", "acceptSelect", true, true},
        {"拒绝", "接受", "refuseGary", "", "acceptGary", "", false, false},
    };
    // A flag outside the table leaves the bar as it is.
    if (flag < 0 || flag > 3) return;
    const Look& l = looks[flag];
    noLbl->setText(QString::fromUtf8(l.left));
    considerLbl->setText(QString::fromUtf8(l.right));
    setButtonImages(noImgView, QString::fromUtf8(l.leftImg), QString::fromUtf8(l.leftHi));
    setButtonImages(considerImgView, QString::fromUtf8(l.rightImg), QString::fromUtf8(l.rightHi));
    const QColor colour = l.white ? QColor(Qt::white) : rgb255(199, 199, 199);
    setTextColour(noLbl, colour);
    setTextColour(considerLbl, colour);
    // Disabling an area also disables the button inside it, so neither a click nor the event
    // filter reaches the callback.
    noView->setEnabled(l.active);
    considerView->setEnabled(l.active);
}

double MemberCard::measureRemark() const
{
    // The width must equal the one relayout gives the label, or the measured line breaks would
    // differ from the drawn ones. The huge height leaves the text unbounded.
    return sizeWithFont(m_remarkText, remarkLbl->font(), QSizeF(screenWidth() - 30, 1e7)).height();
}

void MemberCard::setArrow(bool shown, bool expanded)
{
    // The glyph is drawn again only when it turns.
    const int rotation = expanded ? -90 : 90;
    // m_arrowLook holds the rotation last drawn; when it is unchanged only the visibility is
    // updated.
    if (rotation != m_arrowLook) {
        QPixmap glyph = iconImage(char16_t(0xE62F), 24, Qt::gray);
        remarkImage->setPixmap(glyph.transformed(QTransform().rotate(rotation)));
        remarkImage->setProperty("rotation", rotation);
        m_arrowLook = rotation;
    }
    remarkImage->setVisible(shown);
}

void MemberCard::setRemark()
{
    const QString remarks = m_member.Remarks();
    m_remarkText = remarks.isEmpty() ? QStringLiteral("未填写") : remarks;
    remarkLbl->setText(m_remarkText);
    const double h = measureRemark();
    // Hosts that collapse here start each member at height 40. The others keep the height and the
    // tag the remark already had.
    if (m_config.remarkCollapsesOnFill) {
        m_remarkHeight = kRemarkTapLimit;
        setTag(remarkLbl, 0);
    }
    setArrow(h >= kRemarkTapLimit, false);
}

// Toggles the remark between collapsed and full height. A text measuring 72 grows to 73 on the
// first tap and returns to 40 on the second; one below 40 stays collapsed and shows no arrow.
void MemberCard::showRemarkInfo()
{
    const double h = measureRemark();
    if (tagOf(remarkLbl) == 0) {
        if (h < kRemarkTapLimit) {
            setArrow(false, false);
            m_remarkHeight = kRemarkTapLimit;
        } else {
            m_remarkHeight = h + 1;
            setTag(remarkLbl, 1);
            setArrow(true, true);
        }
    } else {
        m_remarkHeight = kRemarkTapLimit;
        if (h >= kRemarkTapLimit) {
            setTag(remarkLbl, 0);
            setArrow(true, false);
        } else {
            setArrow(false, false);
        }
    }
    // Everything below the remark moves with its height, so the whole card is laid out again.
    relayout();
}

void MemberCard::setDatingCondition()
{
    // The editor opens only while no terms are filled in; otherwise the tap does nothing.
    if (!m_member.MateInfo().isEmpty()) return;
    ViewController* screen = host.data();
    NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (!nav) return;
    ViewController* editor =
        ScreenRegistry::create(QStringLiteral("RequirementViewController"), {{QStringLiteral("isChange"), m_config.isOther}});
    if (!editor) return;
    nav->pushViewController(editor, false);
}

void MemberCard::buildSections()
{
    // The sections are refilled in place: their titles, containers and grids (and the
    // grids' cells) are made on the first member that has them.
    QWidget* c = webView->content();
    const QString interests = m_config.listsFromMemberFields ? m_member.MemberInterest() : m_member.Interest();
    const QString sports = m_config.listsFromMemberFields ? m_member.MemberLikeSports() : m_member.LikeSports();
    // `made` keeps the widgets for reuse, while `label` and `box` say whether the section is on
    // show. relayout tests the latter, so they are null for a member without that text even though
    // the widgets still exist.
    auto section = [&](const QString& text, const QString& title, const QString& name, Section& made, QPointer<QLabel>& label,
                       QPointer<QWidget>& box, QStringList& entries, QPointer<QWidget>& gridBox, int tag) {
        entries = text.isEmpty() ? QStringList() : splitList(text);
        if (text.isEmpty()) {
            if (made.label) made.label->hide();
            if (made.box) made.box->hide();
            label = nullptr;
            box = nullptr;
            gridBox = nullptr;
            return;
        }
        if (!made.label) {
            made.label = new QLabel(title, c);
            made.label->setObjectName(name + QStringLiteral("Lbl"));
            made.label->setFont(systemFontOfSize(17));
            setTextColour(made.label, Qt::black);
            fill(made.label, m_config.sectionBand);
            made.box = new QWidget(c);
            made.box->setObjectName(name + QStringLiteral("View"));
        }
        label = made.label;
        box = made.box;
        // Must be set before the grid is built, since initInterestAndSports returns without doing
        // anything when its container is null.
        gridBox = box;
        // Drops the height left by the previous member. The grid sets it again, 90 per row;
        // without entries it stays 0.
        box->resize(int(screenWidth()), 0);
        // A text such as ",a" is not empty but yields no entries: the title is shown and the old
        // grid is hidden.
        if (entries.isEmpty()) {
            if (auto* grid = box->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) grid->hide();
        } else {
            m_grid.initInterestAndSports(tag);
        }
        label->show();
        box->show();
    };
    section(interests, QStringLiteral("   业余爱好"), QStringLiteral("interest"), m_interestSection, interestLbl, interestView,
            m_grid.interestArr, m_grid.interestView, InterestSportsGrid::kInterestsTag);
    section(sports, QStringLiteral("   喜欢的体育运动"), QStringLiteral("sports"), m_sportsSection, sportsLbl, sportsView,
            m_grid.sportsArr, m_grid.sportsView, InterestSportsGrid::kSportsTag);
}

void MemberCard::relayout()
{
    // A card built in parts is laid out once its last part is in.
    if (!webView || !isBuilt()) return;
    // Stacks the card from top to bottom. On a screen 375 wide, with a name line of 58 and a
    // remark of 40, the remark starts at 433, the separator lies at 473 and the next view follows
    // from 474.
    const double w = screenWidth(), h = screenHeight();
    const double u = w / 5;
    scrollView->setGeometry(QRectF(0, 0, w, w).toRect());
    nicknameView->setGeometry(QRectF(0, w, w, m_nickHeight).toRect());
    playview->setGeometry(QRectF(w / 2 - 60, 10, 120, 30).toRect());
    // The bar lies over the lower edge of the photos: at width 375 it is 105 high and starts at
    // 270.
    if (datingView) datingView->setGeometry(QRectF(0, w - (u + 30), w, u + 30).toRect());
    const double remarkTop = w + m_nickHeight;
    remarkLbl->setGeometry(QRectF(10, remarkTop, w - 30, m_remarkHeight).toRect());
    const double sepTop = remarkTop + m_remarkHeight;
    remarkLine->setGeometry(QRectF(0, sepTop, w, 1).toRect());
    remarkImage->setGeometry(QRectF(w - 20, sepTop - 19, 20, 20).toRect());
    double y = sepTop + 1;
    // Both terms views are made together, so testing one is enough.
    if (goview) {
        y += 5;
        goview->setGeometry(QRectF(0, y, w, goview->height).toRect());
        y += goview->height;
        recommendview->setGeometry(QRectF(0, y, w, recommendview->height).toRect());
        y += recommendview->height;
    }
    basicInfoView->setGeometry(QRectF(0, y, w, basicInfoView->viewHeight).toRect());
    const double basicBottom = y + basicInfoView->QWidget::height();
    // The 20 of blank space applies only when basic info is the last block; a section below
    // replaces this value with its own lower edge.
    double end = basicBottom + 20;
    double sy = basicBottom;
    const double titleH = (h - 8) / 14;
    if (interestLbl) {
        interestLbl->setGeometry(QRectF(0, sy, w, titleH).toRect());
        interestView->setGeometry(QRectF(0, sy + titleH, w, interestView->height()).toRect());
        // Moves the start of the sports section below the interests. Without interests it stays
        // directly under basic info.
        sy = sy + titleH + interestView->height();
        end = sy;
    }
    if (sportsLbl) {
        sportsLbl->setGeometry(QRectF(0, sy, w, titleH).toRect());
        sportsView->setGeometry(QRectF(0, sy + titleH, w, sportsView->height()).toRect());
        end = sy + titleH + sportsView->height();
    }
    m_contentEnd = end;
    webView->setContentHeight(end);
    if (datingView) datingView->raise();
    // Sent last, so listeners find the final positions and content height.
    emit laidOut();
}

} // namespace rwa
