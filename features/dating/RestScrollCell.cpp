/*
 * Shows two horizontal thumbnail strips, pictures and menu, of which the tabs above reveal one at
 * a time. One of the two setters fills the lists and chooses the mode, restaurant or date detail,
 * and fill then builds the thumbnails once. A tap on a thumbnail emits viewerRequested with the
 * active list and a position counted from one, then pushes the image viewer if fuself has a
 * navigation stack.
 */
#include "features/dating/RestScrollCell.h"

#include "features/common/ImageBrowserController.h"
#include "features/dating/ConfirmedPieces.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/ValueReading.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

namespace {

constexpr double kTabWidth = 90;
constexpr double kTabHeight = 40;
constexpr double kStripTop = 50;

// Two pairs of tabs: the first two serve the restaurant screen, the last two the date detail. Even
// indexes stand for pictures, odd ones for the menu.
const char* const kTitles[4] = {"餐厅图片", "菜单", "餐厅环境", "特色菜品"};

void setTitleColor(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(c.name()));
}

void setBarColor(QLabel* bar, const QColor& c)
{
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, c);
    bar->setPalette(p);
}

} // namespace

// The strips hold records in restaurant mode and plain path strings in date mode; this gives the
// path for either kind.
QString stripEntryPath(const QVariant& entry)
{
    if (isDictionary(entry)) return entry.toMap().value(QStringLiteral("PicPath")).toString();
    return entry.toString();
}

// Keeps all fields of the model under their own names, so the viewer receives whole records and
// not just paths.
QVariantMap pictureRecord(const PicsModel& m)
{
    return {{QStringLiteral("PicPath"), m.PicPath},
            {QStringLiteral("PicType"), m.PicType},
            {QStringLiteral("MerchantID"), m.MerchantID},
            {QStringLiteral("Actived"), m.Actived},
            {QStringLiteral("PicSize"), m.PicSize},
            {QStringLiteral("ID"), m.ID},
            {QStringLiteral("Sort"), m.Sort}};
}

RestScrollCell::RestScrollCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RestScrollCell"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    for (int n = 0; n < 4; ++n) {
        auto* b = new QPushButton(QString::fromUtf8(kTitles[n]), this);
        b->setObjectName(QStringLiteral("button%1").arg(n + 1));
        b->setCheckable(false);
        b->setFont(systemFontOfSize(15));
        b->setCursor(Qt::PointingHandCursor);
        // Both picture tabs share one tag and both menu tabs the other, so button() can tell the
        // kind without knowing the mode.
        setTag(b, n % 2 == 0 ? kPicturesTabTag : kMenuTabTag);
        connect(b, &QPushButton::clicked, this, [this, b] { button(b); });
        m_button[n] = b;
        auto* bar = new QLabel(this);
        bar->setObjectName(QStringLiteral("label%1").arg(n + 1));
        bar->setAutoFillBackground(true);
        m_bar[n] = bar;
    }
    for (int n = 0; n < 2; ++n) {
        m_review[n] = new QWidget(this);
        m_review[n]->setObjectName(QStringLiteral("review%1").arg(n + 1));
        m_review[n]->hide();
        m_strip[n] = new DocumentScrollView(this, Qt::Horizontal);
        m_strip[n]->setObjectName(n == 0 ? QStringLiteral("scrollview") : QStringLiteral("scrollview1"));
    }
    // Initial state: pictures tab chosen, menu strip hidden, the date-detail tabs hidden.
    m_button[0]->setProperty("selected", true);
    m_button[2]->setProperty("selected", false);
    m_strip[1]->hide();
    m_button[2]->hide();
    m_bar[2]->hide();
    m_button[3]->hide();
    m_bar[3]->hide();
    setTitleColor(m_button[0], brandPink());
    setTitleColor(m_button[1], Qt::black);
    setTitleColor(m_button[2], brandPink());
    setTitleColor(m_button[3], Qt::black);
    setBarColor(m_bar[0], brandPink());
    setBarColor(m_bar[1], Qt::black);
    setBarColor(m_bar[2], brandPink());
    setBarColor(m_bar[3], Qt::black);
    resize(int(screenWidth() - 20), int(panelHeight()));
    // Qt holds back the resize event of a widget that is not yet shown, so the parts are placed
    // here directly.
    layoutParts();
}

RestScrollCell::~RestScrollCell() = default;

double RestScrollCell::panelHeight()
{
    return kStripTop + kThumbSide + 10;
}

// The chosen tab is kept in the "selected" property of the picture buttons alone; false means the
// menu is active.
bool RestScrollCell::picturesTabActive() const
{
    return (isDeterDail ? m_button[2] : m_button[0])->property("selected").toBool();
}

// The mode is set before fill(), which picks the visible pair of tabs by it.
void RestScrollCell::setRestaurantPictures(const QList<PicsModel>& rooms, const QList<PicsModel>& menu)
{
    isDeterDail = false;
    imagedata.clear();
    menumdata.clear();
    for (const PicsModel& m : rooms) imagedata << pictureRecord(m);
    for (const PicsModel& m : menu) menumdata << pictureRecord(m);
    fill();
}

void RestScrollCell::setDatePictures(const QStringList& pictures, const QStringList& menu)
{
    isDeterDail = true;
    imagedata.clear();
    menumdata.clear();
    for (const QString& s : pictures) imagedata << s;
    for (const QString& s : menu) menumdata << s;
    fill();
}

// Runs its body once per widget. A later call of a setter replaces the lists but builds no further
// thumbnails.
void RestScrollCell::fill()
{
    if (m_filled) return;
    m_filled = true;
    // The constructor leaves the restaurant tabs visible, so only the date mode has to swap the
    // pairs.
    if (isDeterDail) {
        m_button[1]->hide();
        m_bar[1]->hide();
        m_button[0]->hide();
        m_bar[0]->hide();
        m_button[2]->show();
        m_bar[2]->show();
        m_button[3]->show();
        m_bar[3]->show();
        m_button[2]->setProperty("selected", true);
    }
    fillStrip(m_strip[0], imagedata);
    fillStrip(m_strip[1], menumdata);
}

void RestScrollCell::fillStrip(DocumentScrollView* strip, const QVariantList& entries)
{
    for (int i = 0; i < entries.size(); ++i) {
        auto* thumb = new RWImageView(strip->contentView());
        thumb->setObjectName(QStringLiteral("thumbnail"));
        thumb->setGeometry(int(i * kThumbStep), 0, int(kThumbSide), int(kThumbSide));
        thumb->setContentMode(RWImageView::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        // Tags count from one: the third thumbnail carries 3, and onClick passes this number on as
        // the index.
        setTag(thumb, i + 1);
        thumb->addTarget(this, [this](RWImageView* v) { onClick(v); });
        thumb->setImageWithURL(confirmed::escapedImageUrl(stripEntryPath(entries.at(i))));
        thumb->show();
    }
    // The width grows by one step per entry, so the last thumbnail can be scrolled into view; an
    // empty list gives width 0.
    strip->setContentSize(QSizeF(entries.size() * kThumbStep, 0));
}

// The two pairs lie on top of each other: tabs 0 and 2 start at x 0, tabs 1 and 3 at 90. Each
// underline is 60 wide, inset by 15, and fills the tab's lowest 2 points. Both strips share one
// rectangle as well, so just one of them may be visible.
void RestScrollCell::layoutParts()
{
    const double w = width();
    for (int n = 0; n < 4; ++n) {
        const double x = (n % 2) * kTabWidth;
        m_button[n]->setGeometry(int(x), 0, int(kTabWidth), int(kTabHeight));
        m_bar[n]->setGeometry(int(x + 15), int(kTabHeight - 2), int(kTabWidth - 30), 2);
    }
    for (int n = 0; n < 2; ++n) m_strip[n]->setGeometry(0, int(kStripTop), int(w), int(kThumbSide));
}

void RestScrollCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutParts();
}

// Updates the colours and states of both pairs, hidden ones included, so the two modes need no
// separate handling. The "selected" property has to follow the visible strip, because onClick
// takes its list from it.
void RestScrollCell::button(QPushButton* sender)
{
    const bool pictures = tagOf(sender) == kPicturesTabTag;
    setTitleColor(sender, brandPink());
    if (pictures) {
        setTitleColor(m_button[1], Qt::black);
        setTitleColor(m_button[3], Qt::black);
    } else {
        setTitleColor(m_button[0], Qt::black);
        setTitleColor(m_button[2], Qt::black);
    }
    setBarColor(m_bar[0], pictures ? brandPink() : QColor(Qt::black));
    setBarColor(m_bar[2], pictures ? brandPink() : QColor(Qt::black));
    setBarColor(m_bar[1], pictures ? QColor(Qt::black) : brandPink());
    setBarColor(m_bar[3], pictures ? QColor(Qt::black) : brandPink());
    m_button[0]->setProperty("selected", pictures);
    m_button[2]->setProperty("selected", pictures);
    m_strip[0]->setVisible(pictures);
    m_strip[1]->setVisible(!pictures);
}

// The request is stored and announced before the navigation stack is looked up, so listeners hear
// of a tap even when no viewer can be pushed.
void RestScrollCell::onClick(RWImageView* thumbnail)
{
    m_lastRequest.mode = isDeterDail ? kDateDetailMode : kRestaurantMode;
    m_lastRequest.list = picturesTabActive() ? imagedata : menumdata;
    m_lastRequest.index = tagOf(thumbnail);
    emit viewerRequested(m_lastRequest.mode, m_lastRequest.list, m_lastRequest.index);
    NavigationController* nav = fuself ? fuself->navigationController() : nullptr;
    if (!nav || m_lastRequest.list.isEmpty()) return;
    // Created only when there is a stack to take it and a list to show, so no path has to delete
    // it. Its fields are set before the push, so it has its data when it appears.
    auto* viewer = new ImageBrowserController();
    viewer->index1 = m_lastRequest.mode;
    viewer->mutarray = m_lastRequest.list;
    viewer->index = m_lastRequest.index;
    nav->pushViewController(viewer, false);
}

} // namespace rwa
