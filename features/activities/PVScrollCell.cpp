/*
 * Builds a horizontal strip of pictures and its position counter in two passes. refreshUI asks the
 * image loader for the size of each path's picture and counts the replies down; the last reply
 * hands the sizes to place(), which swaps the old picture views for new ones, after which the
 * caller's callback runs and stripBuilt is emitted. A generation number ties replies to the
 * refreshUI call that asked for them. place() also records the placed paths in m_shown, and
 * onClick relies on their order matching the view tags.
 */
#include "features/activities/PVScrollCell.h"

#include "features/common/ImageBrowserController.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

namespace rwa {

namespace {
// Tags run upward from here without gaps; pictureViews() filters on this value, and onClick
// subtracts 99 so that the first picture becomes 1.
constexpr int kFirstTag = 100;

QLabel* counterLabel(QWidget* parent, const char* name, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

PVScrollCell::PVScrollCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PVScrollCell"));
    scrollview = new PagedScrollView(this);
    scrollview->setObjectName(QStringLiteral("scrollview"));
    scrollview->setPagingEnabled(true);
    counterBack = new QWidget(this);
    counterBack->setObjectName(QStringLiteral("counterBack"));
    counterBack->setAttribute(Qt::WA_StyledBackground);
    counterBack->setAttribute(Qt::WA_TransparentForMouseEvents);
    counterBack->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 115); border-radius: 10px;"));
    frist = counterLabel(this, "frist", Qt::AlignRight);
    line = counterLabel(this, "line", Qt::AlignHCenter);
    line->setText(QStringLiteral("/"));
    coutntitle = counterLabel(this, "coutntitle", Qt::AlignLeft);
    connect(scrollview, &PagedScrollView::scrolled, this, [this] { scrollViewDidScroll(); });
}

PVScrollCell::~PVScrollCell() = default;

// A later call supersedes an earlier one: the old replies still run down their own counter, but
// their finish() sees a different generation and returns before touching the strip.
void PVScrollCell::refreshUI(const QStringList& paths, std::function<void()> built)
{
    data = paths;
    width = Application::mainScreenSize().width();
    const int generation = ++m_generation;
    m_built = false;
    // Each picture is fetched once for its size (decoded at the strip's width, off the
    // main thread); the strip is built when all are in.
    auto sizes = std::make_shared<QList<QSize>>(paths.size());
    // Shared on the heap because the loader callbacks run on after this function has returned.
    auto left = std::make_shared<int>(int(paths.size()));
    auto finish = [this, generation, sizes, built] {
        if (generation != m_generation) return;
        place(*sizes);
        if (built) built();
        emit stripBuilt();
    };
    // With no paths no reply would ever bring the counter to zero, so the empty strip is finished
    // here.
    if (paths.isEmpty()) {
        finish();
        return;
    }
    const QString domain = AppState::shared()->imgdomain;
    const DisplaySize stripWidth = DisplaySize::ofWidth(width, devicePixelRatioF());
    for (int k = 0; k < paths.size(); ++k) {
        QUrl url(domain + paths.at(k), QUrl::TolerantMode);
        // A refused address still goes to the loader as an empty one, because the countdown
        // expects one callback per path.
        if (!isOnImageRoot(url)) url = QUrl();
        ImageLoader::shared().load(url, stripWidth, this, [sizes, left, k, finish](const QPixmap& picture, const QSize& size) {
            // A failed picture keeps the default QSize, which is invalid, and place() skips it.
            if (!picture.isNull()) (*sizes)[k] = size;
            if (--*left == 0) finish();
        });
    }
}

void PVScrollCell::place(const QList<QSize>& sizes)
{
    // deleteLater leaves the old views among the children for a while, with the same tags as the
    // new ones; the "leaving" mark keeps pictureViews() from returning them.
    for (RWImageView* old : pictureViews()) {
        old->setProperty("leaving", true);
        old->hide();
        old->deleteLater();
    }
    height = 0;
    count = 0;
    m_shown.clear();
    const QString domain = AppState::shared()->imgdomain;
    const QPixmap placeholder = Bundle::image(QStringLiteral("noavatar_middle.png"));
    int k = 0;
    for (int n = 0; n < sizes.size(); ++n) {
        const QSize size = sizes.at(n);
        if (!size.isValid() || size.width() <= 0) continue; // nothing came back: left out
        // Scales to the page width: a 750 x 500 picture on a 375 wide page is 250 high. The check
        // above keeps the divisor from being zero.
        const double h = width * size.height() / size.width();
        // A running maximum: scaled heights of 200, 300 and 250 give views 200, 300 and 300 high.
        if (h >= height) height = h;
        auto* view = new RWImageView(scrollview->contentView());
        view->setObjectName(QStringLiteral("stripPicture"));
        // k counts placed pictures while n counts paths. If the second of three fails, the others
        // get tags 100 and 101 at pages 0 and 1, and m_shown holds just those two.
        setTag(view, kFirstTag + k);
        view->setGeometry(int(k * width), 0, int(width), int(std::lround(height)));
        view->setContentMode(RWImageView::ScaleAspectFill);
        view->setClipsToBounds(true);
        view->addTarget(this, [this](RWImageView* sender) { onClick(sender); });
        const QUrl url(domain + data.at(n), QUrl::TolerantMode);
        view->setImageWithURL(isOnImageRoot(url) ? url : QUrl(), placeholder);
        view->show();
        m_shown << data.at(n);
        count = ++k;
    }
    frist->setText(QStringLiteral("1"));
    coutntitle->setText(QString::number(count));
    scrollview->setContentSize(QSize(int(width * count), 0));
    // Set before finish() calls back, so isBuilt() is already true for the callback and for
    // stripBuilt listeners.
    m_built = true;
    if (i == 0) i = 1;
    resize(int(width), int(std::lround(height)));
    // resize() brings no immediate resizeEvent when the size is unchanged or the widget is hidden,
    // so the labels are placed here as well.
    layoutLabels();
}

QList<RWImageView*> PVScrollCell::pictureViews() const
{
    QList<RWImageView*> out;
    for (QObject* child : scrollview->contentView()->children())
        if (auto* v = qobject_cast<RWImageView*>(child); v && tagOf(v) >= kFirstTag && !v->property("leaving").toBool()) out << v;
    // Child order changes when a view is raised, so the tags decide the page order.
    std::sort(out.begin(), out.end(), [](RWImageView* a, RWImageView* b) { return tagOf(a) < tagOf(b); });
    return out;
}

void PVScrollCell::scrollViewDidScroll()
{
    // width stays 0 until refreshUI has run, and the next line divides by it.
    if (width <= 0) return;
    // Rounding switches the number halfway between pages: on a 375 wide page, offset 200 gives
    // 1.53 and shows 2, offset 750 shows 3.
    frist->setText(QString::number(std::lround(scrollview->contentOffset().x() / width + 1)));
}

void PVScrollCell::onClick(RWImageView* sender)
{
    if (!sender || !fuself) return;
    NavigationController* nav = fuself->navigationController();
    if (!nav) return;
    auto* viewer = new ImageBrowserController();
    viewer->index = tagOf(sender) - 99;
    viewer->index1 = ImageBrowserController::PhotoPaths;
    // The viewer pages through what the strip shows: its count is the strip's, and the
    // tapped picture's place among them is the tag's.
    QVariantList paths;
    for (const QString& p : m_shown) paths << p;
    viewer->mutarray = paths;
    nav->pushViewController(viewer, false);
}

void PVScrollCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The qualifier is needed: the data members width and height hide the QWidget functions of the
    // same names.
    scrollview->setGeometry(0, 0, QWidget::width(), QWidget::height());
    layoutLabels();
}

void PVScrollCell::layoutLabels()
{
    const int W = QWidget::width(), H = QWidget::height();
    const int y = std::max(0, H - 28);
    // With W = 375 the three labels touch at 147-181, 181-193 and 193-227, and the pill spans
    // 143-231, 4 beyond them on each side.
    frist->setGeometry(W / 2 - 40, y, 34, 20);
    line->setGeometry(W / 2 - 6, y, 12, 20);
    coutntitle->setGeometry(W / 2 + 6, y, 34, 20);
    counterBack->setGeometry(W / 2 - 44, y, 88, 20);
    // The pill is raised first so that the labels raised after it stay on top.
    counterBack->raise();
    frist->raise();
    line->raise();
    coutntitle->raise();
}

} // namespace rwa
