/*
 * Shows the details of one confirmed date: the restaurant's line, a pager of its pictures, and the
 * other member with time and address. refreshUI fills the texts, picks the pager's height, lays
 * the card out and then has scrollViewDidScroll create the pages in sight. Page views move between
 * m_visible and m_reused as the pager scrolls, each carrying its page index in its tag. Taps on
 * the member's photo and on the address go to the delegate.
 */
#include "features/dating/DeterDetailCell.h"

#include <QRegularExpression>

#include "features/dating/ConfirmedPieces.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include <cmath>

namespace rwa {

namespace {

QLabel* makeGlyph(QWidget* parent, const char* name, char16_t glyph)
{
    auto* l = new QLabel(glyphText(glyph), parent);
    l->setObjectName(QString::fromLatin1(name));
    // The glyph is a code point that has its picture in the icon font, so the label must use that
    // font.
    l->setFont(iconFont(16));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, brandPink());
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The pictures shown until the photos come, and the boxes they are drawn in (points).
const QString& noPhoto()
{
    static const QString name = QStringLiteral("noavatar_middle");
    return name;
}

const QString& noPictures()
{
    static const QString name = QStringLiteral("headImgNormal");
    return name;
}

constexpr double kLogoSide = 40;
constexpr double kPhotoSide = 64;

double pageSide()
{
    // Cut to whole points to match the int(pageWidth) used when the placeholders are shown; a
    // screen 414 wide gives 398. A fraction here could make the prefetched size differ from the
    // one looked up.
    return int(screenWidth() - 16);
}

// `name` as a view of `points` in `mode` draws it: made ahead when it was prefetched,
// else the picture as it is (the view scales it as it paints, as before).
QPixmap drawnPlaceholder(const QString& name, double side, RWImageView::ContentMode mode, qreal ratio)
{
    // Side, ratio and mode have to equal those given to prefetchPlaceholders, or the picture made
    // ahead is not found.
    const DisplaySize box = RWImageView::displaySizeFor(QSizeF(side, side), ratio, mode);
    return Bundle::imageDrawnInIfMade(name, box);
}

} // namespace

void DeterDetailCell::prefetchPlaceholders()
{
    // No cell exists yet to ask for its pixel ratio, so the application's is used, or 1 if there
    // is no application object.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const auto prefetch = [ratio](const QString& name, double side, RWImageView::ContentMode mode) {
        Bundle::prefetchImageDrawnIn(name, RWImageView::displaySizeFor(QSizeF(side, side), ratio, mode));
    };
    // The portrait placeholder serves the logo, the member's photo and the pages still loading,
    // hence three sizes. The other one only fills the pager of a date without pictures, so one
    // size is enough.
    prefetch(noPhoto(), kLogoSide, RWImageView::ScaleAspectFill);
    prefetch(noPhoto(), kPhotoSide, RWImageView::ScaleAspectFill);
    prefetch(noPhoto(), pageSide(), RWImageView::ScaleAspectFit);
    prefetch(noPictures(), pageSide(), RWImageView::ScaleAspectFit);
}

DeterDetailCell::DeterDetailCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DeterDetailCell"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    const QColor dark(51, 51, 51), grey(130, 130, 130);

    m_chantHeardImage = new RWImageView(this);
    m_chantHeardImage->setObjectName(QStringLiteral("chantHeardImage"));
    m_chantHeardImage->setContentMode(RWImageView::ScaleAspectFill);
    m_severName = confirmed::makeLabel(this, "severName", 16, dark, true);
    m_idtitle = confirmed::makeLabel(this, "idtitle", 12, grey);
    m_oktime = confirmed::makeLabel(this, "oktime", 12, grey);
    m_oktime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_scrollview = new PagedScrollView(this);
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    m_scrollview->setPagingEnabled(true);
    // Every scroll step goes through scrollViewDidScroll, which brings in the pages that come into
    // sight and takes back those that leave.
    connect(m_scrollview, &PagedScrollView::scrolled, this, [this] { scrollViewDidScroll(); });
    m_frist = confirmed::makeLabel(this, "frist", 14, Qt::white, true);
    m_frist->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line = confirmed::makeLabel(this, "line", 14, Qt::white);
    m_line->setText(QStringLiteral("/"));
    m_line->setAlignment(Qt::AlignCenter);
    m_coutntitle = confirmed::makeLabel(this, "coutntitle", 14, Qt::white);

    m_headReView = new QWidget(this);
    m_headReView->setObjectName(QStringLiteral("headReView"));
    m_imageview = new RWImageView(m_headReView);
    m_imageview->setObjectName(QStringLiteral("imageview"));
    m_imageview->setContentMode(RWImageView::ScaleAspectFill);
    m_name = confirmed::makeLabel(this, "name", 15, dark, true);
    m_titleIcon = makeGlyph(this, "titleIcon", 0xE6D5);
    m_timetitle = confirmed::makeLabel(this, "timetitle", 13, grey);
    m_timetitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_dresscum = new QWidget(this);
    m_dresscum->setObjectName(QStringLiteral("dresscum"));
    m_dresscum->setCursor(Qt::PointingHandCursor);
    m_dressIcon = makeGlyph(m_dresscum, "dressIcon", 0xE6FD);
    m_dress = confirmed::makeLabel(m_dresscum, "dress", 13, grey);
    m_dress->setWordWrap(true);
    m_dress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The icon and the text let the mouse through, so the whole strip receives the events that
    // eventFilter watches for.
    m_dressIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dresscum->installEventFilter(this);

    // Leaves 8 points on each side. The width is taken once from the screen and does not follow
    // later resizes of the card.
    pageWidth = screenWidth() - 16;
    i = 0;
    m_imageview->addTarget(this, [this](RWImageView*) {
        // The delegate is looked up at the time of the tap, so it can be set after construction;
        // without one the tap does nothing.
        if (delegate) delegate->goLook();
    });
}

DeterDetailCell::~DeterDetailCell()
{
    // Views waiting for reuse have no parent, so nobody else deletes them. Those in m_visible are
    // children of the pager's content and go with it.
    qDeleteAll(m_reused);
}

bool DeterDetailCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dresscum && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Counts as a tap only if the left button is released inside the strip; sliding off before
        // letting go cancels it. The release is consumed in either case.
        if (me->button() == Qt::LeftButton && m_dresscum->rect().contains(me->position().toPoint()) && delegate)
            delegate->position();
        return true;
    }
    // Consumed so that the press does not travel on to the parent widgets.
    if (watched == m_dresscum && event->type() == QEvent::MouseButtonPress) return true;
    return QWidget::eventFilter(watched, event);
}

void DeterDetailCell::refreshUI(const DeterDetailModel& model)
{
    m_severName->setText(model.MerchantName);
    // The number is shown with the prefix "RW": 123 becomes "约会ID:RW123".
    m_idtitle->setText(QStringLiteral("约会ID:%1").arg(QStringLiteral("RW%1").arg(model.DatingNo)));
    m_oktime->setText(QStringLiteral("达成时间:%1").arg(model.Modi_Date));
    m_imageview->setImageWithURL(
        confirmed::escapedImageUrl(model.MinMainPhoto),
        drawnPlaceholder(noPhoto(), kPhotoSide, RWImageView::ScaleAspectFill, m_imageview->devicePixelRatioF()));
    // Without a profession its slash is left out too. Passing all values to one arg() call fills
    // them in a single pass, so a "%2" inside a name is not replaced.
    m_name->setText(model.Professional.isEmpty()
                        ? QStringLiteral("%1/%2").arg(model.displayName, model.birthday)
                        : QStringLiteral("%1/%2/%3").arg(model.displayName, model.birthday, model.Professional));
    m_dress->setText(model.Address);
    // The day on the first line, what follows it on the second; the space that
    // separated them in the reply does not start the second line.
    QString when = model.ConfirmDate;
    when.replace(QStringLiteral("日"), QStringLiteral("日\n"));
    // \x{3000} is the full-width space. "5月3日 18:00" first becomes "5月3日", a break and " 18:00",
    // then loses the blank. A text without "日" stays on one line.
    static const QRegularExpression blanksAfterBreak(QStringLiteral("\n[ \t\\x{3000}]+"));
    when.replace(blanksAfterBreak, QStringLiteral("\n"));
    m_timetitle->setText(when);

    data = model.ServiceImgInfo.split(QLatin1Char(','));
    // Splitting an empty string gives one empty entry, not an empty list, so the first entry is
    // tested. A list that starts with a comma therefore counts as having no pictures.
    if (data.value(0).isEmpty()) data.clear();
    // Start over: the pager shows this record's pictures only.
    for (RWImageView* v : std::as_const(m_visible)) v->deleteLater();
    // With the set emptied, scrollViewDidScroll builds every page anew. Otherwise it would find a
    // view tagged with the same index and keep the former record's picture.
    m_visible.clear();
    if (m_placeholder) m_placeholder->deleteLater();
    if (!data.isEmpty()) {
        // Keeps the proportion 414 x 310: on a screen 414 wide the page is 398 wide and the pager
        // about 298 high.
        pagerHeight = (screenWidth() - 16) / 414.0 * 310.0;
        m_scrollview->setContentSize(QSize(int(std::round(pageWidth * data.size())), 0));
        m_frist->setText(QStringLiteral("1"));
        m_coutntitle->setText(QString::number(data.size()));
        m_frist->show();
        m_coutntitle->show();
        m_scrollview->setContentOffset(QPointF(0, 0));
    } else {
        // Without pictures the pager becomes a square with one still picture, and the counter is
        // hidden. data stays empty, so scrollViewDidScroll leaves this view alone.
        m_placeholder = new RWImageView(m_scrollview->contentView());
        m_placeholder->setObjectName(QStringLiteral("noPicture"));
        m_placeholder->setContentMode(RWImageView::ScaleAspectFit);
        m_placeholder->setImage(
            drawnPlaceholder(noPictures(), int(pageWidth), RWImageView::ScaleAspectFit, m_placeholder->devicePixelRatioF()));
        m_placeholder->setGeometry(0, 0, int(pageWidth), int(pageWidth));
        m_placeholder->show();
        m_scrollview->setContentSize(QSize(int(pageWidth), 0));
        m_frist->hide();
        m_coutntitle->hide();
        pagerHeight = pageWidth;
    }
    m_chantHeardImage->setImageWithURL(
        confirmed::plainImageUrl(model.Picture),
        drawnPlaceholder(noPhoto(), kLogoSide, RWImageView::ScaleAspectFill, m_chantHeardImage->devicePixelRatioF()));
    i = 0;
    // The layout comes first because the pages are placed by the scroll view's width, which
    // layoutCard sets.
    layoutCard();
    if (!data.isEmpty()) scrollViewDidScroll();
}

void DeterDetailCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ++i;
    layoutCard();
}

void DeterDetailCell::layoutCard()
{
    // Before the card has a width, the screen's is used.
    const double w = width() > 0 ? width() : screenWidth();
    m_imageHeight = pagerHeight;
    m_chantHeardImage->setGeometry(10, 10, int(kLogoSide), int(kLogoSide));
    ps::setLayerWithCr(m_chantHeardImage, 20);
    m_chantHeardImage->setClipsToBounds(true);
    m_severName->setGeometry(60, 8, int(w - 70), 22);
    m_idtitle->setGeometry(60, 32, int(w / 2 - 40), 18);
    m_oktime->setGeometry(int(w / 2), 32, int(w / 2 - 10), 18);
    m_scrollview->setGeometry(8, int(kPagerTop), int(pageWidth), int(std::round(pagerHeight)));
    // The counter is 22 high and starts 28 above the pager's lower edge, which leaves 6 below it.
    // It lies over the pager as a sibling, so it is raised to stay in front.
    const int counterTop = int(kPagerTop + pagerHeight - 28);
    m_frist->setGeometry(int(w - 78), counterTop, 30, 22);
    m_line->setGeometry(int(w - 48), counterTop, 10, 22);
    m_coutntitle->setGeometry(int(w - 38), counterTop, 30, 22);
    m_frist->raise();
    m_line->raise();
    m_coutntitle->raise();
    // isVisibleTo tells whether the page number would show once the card does. isVisible would be
    // false for a card not yet on screen and hide the slash there.
    m_line->setVisible(m_frist->isVisibleTo(this));

    const double top = kPagerTop + pagerHeight;
    // The ring is 68 wide with radius 34. The photo sits 2 inside it, 64 wide with radius 32, so
    // the border of 1.8 stays clear of it.
    m_headReView->setGeometry(10, int(top + 12), 68, 68);
    ps::setLayerWithCr(m_headReView, 34);
    ps::setBorderWithColor(m_headReView, QColor(130, 132, 133), 1.8);
    m_imageview->setGeometry(2, 2, int(kPhotoSide), int(kPhotoSide));
    ps::setLayerWithCr(m_imageview, 32);
    m_imageview->setClipsToBounds(true);
    m_name->setGeometry(90, int(top + 10), int(w - 100), 22);
    m_titleIcon->setGeometry(90, int(top + 36), 18, 18);
    m_timetitle->setGeometry(112, int(top + 36), int(w - 122), 36);
    m_dresscum->setGeometry(84, int(top + 78), int(w - 94), 34);
    m_dressIcon->setGeometry(6, 8, 18, 18);
    m_dress->setGeometry(28, 0, int(w - 94 - 28), 34);
    // The card sets its own height. The resize leads back here through resizeEvent, and the
    // comparison ends the round once the height fits.
    if (height() != int(std::round(viewHeight()))) resize(int(w), int(std::round(viewHeight())));
}

void DeterDetailCell::showPage(int index)
{
    RWImageView* page = nullptr;
    // A reused view keeps its name, mode and clipping, so only a new one is set up. Tag, place and
    // picture are set for both.
    if (!m_reused.isEmpty()) {
        page = m_reused.takeLast();
    } else {
        page = new RWImageView();
        page->setObjectName(QStringLiteral("pagerImage"));
        page->setContentMode(RWImageView::ScaleAspectFit);
        page->setClipsToBounds(true);
    }
    setTag(page, kFirstPageTag + index);
    const double pagerWidth = m_scrollview->width() > 0 ? m_scrollview->width() : pageWidth;
    page->setParent(m_scrollview->contentView());
    // Pages stand side by side at multiples of the pager's width: with 398, index 2 starts at 796.
    page->setGeometry(int(std::round(index * pagerWidth)), 0, int(pageWidth), int(pageWidth));
    page->setImageWithURL(confirmed::escapedImageUrl(data.at(index)),
                          drawnPlaceholder(noPhoto(), int(pageWidth), RWImageView::ScaleAspectFit, page->devicePixelRatioF()));
    // A change of parent hides a widget, and reused views were hidden before, so the page has to
    // be shown explicitly.
    page->show();
    m_visible.insert(page);
}

void DeterDetailCell::scrollViewDidScroll()
{
    if (data.isEmpty()) return;
    const double w = m_scrollview->width() > 0 ? m_scrollview->width() : pageWidth;
    const double minX = m_scrollview->contentOffset().x();
    const double maxX = minX + w;
    // With a width of 398 and an offset of 500, first is 1 and last is 2. At rest on offset 398
    // the right edge is 796, so page 2 is loaded before it is seen. The limits keep a pull beyond
    // either end within data.
    const int first = std::max(0, int(std::floor(minX / w)));
    const int last = std::min(int(data.size()) - 1, int(std::floor(maxX / w)));
    // Goes over a copy because the loop removes entries from m_visible.
    for (RWImageView* v : QSet<RWImageView*>(m_visible)) {
        const int index = tagOf(v) - kFirstPageTag;
        if (index < first || index > last) {
            m_visible.remove(v);
            v->hide();
            // Taken out of the pager, the view belongs to m_reused until showPage puts it back or
            // the destructor deletes it. This runs before the pages are added, so a view just
            // released can serve at once.
            v->setParent(nullptr);
            m_reused.append(v);
        }
    }
    for (int index = first; index <= last; ++index) {
        bool shown = false;
        for (RWImageView* v : std::as_const(m_visible))
            if (tagOf(v) - kFirstPageTag == index) shown = true;
        if (!shown) showPage(index);
    }
    // Rounded to the nearest page, so the number changes about halfway: with 398, offset 150 shows
    // 1 and offset 250 shows 2.
    m_frist->setText(QString::number(m_scrollview->contentOffset().x() / pageWidth + 1, 'f', 0));
}

} // namespace rwa
