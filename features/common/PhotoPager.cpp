/*
 * Shows a member's photos as square pages in a scroll view, moving image views between a visible
 * set and a reuse set. With `imageData` filled first, setupScrollView() recycles the earlier pages
 * and lays page 0 or the no-photo picture. From then on each scroll signal runs showImages(),
 * which retires pages out of range and has showImageViewAtIndex() lay the missing ones. A view's
 * tag carries its page number, and both placement and taps read it.
 */
#include "features/common/PhotoPager.h"

#include "features/common/ImageBrowserController.h"
#include "features/common/PageRecycling.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QGuiApplication>
#include <cmath>

namespace rwa {

PhotoPager::PhotoPager(PagedScrollView* view, Config config, QObject* parent)
    : QObject(parent), scrollView(view), m_config(std::move(config))
{
    if (scrollView) {
        scrollView->setPagingEnabled(true);
        scrollView->setScrollEnabled(true);
        connect(scrollView, &PagedScrollView::scrolled, this, [this] { showImages(); });
    }
}

QUrl PhotoPager::escapedUrl(const QString& text)
{
    // Characters that may stand in a URL stay; everything else (spaces, "%",
    // letters beyond ASCII) becomes %XX of its UTF-8 bytes.
    static const QByteArray keep = QByteArrayLiteral(":/?#[]@!$&'()*+,;=-._~");
    // "%" is not among the kept characters, so text must come in unescaped: "a b" becomes "a%20b",
    // but "a%20b" would become "a%2520b".
    return QUrl::fromEncoded(QUrl::toPercentEncoding(text, keep), QUrl::StrictMode);
}

QUrl PhotoPager::imageUrl(const QString& path)
{
    const QUrl url = escapedUrl(AppState::shared()->imgdomain + path);
    // An address that isOnImageRoot() turns down becomes an empty URL, so the page is given
    // nothing to fetch.
    return isOnImageRoot(url) ? url : QUrl();
}

namespace {
// A page's frame: the main screen's width, square; its picture fitted in it.
constexpr RWImageView::ContentMode kPageMode = RWImageView::ScaleAspectFit;
double pageSide()
{
    return Application::mainScreenSize().width();
}
} // namespace

void PhotoPager::prefetchPagePlaceholder(const QString& name)
{
    // Side, ratio and content mode have to agree with those of a real page, or the picture made
    // ahead would have another size than the one drawn. Without an application object the ratio is
    // taken as 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    Bundle::prefetchImageDrawnIn(name, RWImageView::displaySizeFor(QSizeF(pageSide(), pageSide()), ratio, kPageMode));
}

QList<RWImageView*> PhotoPager::visibleImageViews() const
{
    return m_visible.values();
}
QList<RWImageView*> PhotoPager::reusedImageViews() const
{
    return m_reused.values();
}

void PhotoPager::updateContentSize()
{
    if (!scrollView) return;
    // One scroll view width per photo: three photos in a view 375 wide give 1125.
    scrollView->setContentSize(QSize(int(imageData.size()) * scrollView->width(), 0));
}

void PhotoPager::setupScrollView()
{
    if (!scrollView) return;
    QWidget* content = scrollView->contentView();
    // Every image view leaves the scroll view; page views wait for reuse.
    for (RWImageView* v : content->findChildren<RWImageView*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A placeholder (the pager's own, or one its host laid before the first fill) is
        // no page: it takes no tap and waits hidden for a member without photos.
        if (v == m_placeholder || v->objectName() == QLatin1String("photoPlaceholder")) {
            if (v != m_placeholder) {
                if (m_placeholder) {
                    // Only one placeholder is kept, so a further one is deleted. The loop walks a
                    // list that findChildren() returned, which deleting a child does not disturb.
                    delete v;
                    continue;
                }
                m_placeholder = v;
            }
            v->hide();
            continue;
        }
        v->hide();
        m_visible.remove(v);
        m_reused.insert(v);
        // Tag 0 lies below kFirstPageTag, so a waiting view stands for no page.
        setTag(v, 0);
    }
    // Splitting an empty string gives a list with one empty entry, so an empty first entry counts
    // as having no photos.
    if (imageData.isEmpty() || imageData.first().isEmpty()) imageData.clear();
    if (!m_config.servesManyMembers) updateContentSize();
    if (!imageData.isEmpty()) {
        showImageViewAtIndex(0);
    } else {
        const double w = Application::mainScreenSize().width();
        if (!m_placeholder) {
            auto* ph = new RWImageView(QRect(0, 0, int(w), int(w)), content);
            ph->setObjectName(QStringLiteral("photoPlaceholder"));
            ph->setImage(Bundle::image(m_config.noPhotoPicture.isEmpty() ? m_config.placeholder : m_config.noPhotoPicture));
            ph->setContentMode(RWImageView::ScaleAspectFill);
            ph->setClipsToBounds(true);
            m_placeholder = ph;
        }
        // The placeholder stays from one member to the next, so its action is attached once. The
        // handler is read at the time of the tap, so one that was replaced or cleared later is
        // respected.
        if (onNoPhotoTap && !m_placeholder->hasAction())
            m_placeholder->addTarget(this, [this](RWImageView*) {
                if (onNoPhotoTap) onNoPhotoTap();
            });
        m_placeholder->setGeometry(QRect(0, 0, int(w), int(w)));
        m_placeholder->show();
        m_placeholder->raise();
    }
    // Page 0 is already on view here, so if the reset to offset 0 signals a scroll, showImages()
    // finds it and does not lay it twice.
    if (m_config.servesManyMembers) {
        updateContentSize();
        scrollView->setContentOffset(QPointF(0, 0));
    }
}

void PhotoPager::showImages()
{
    if (!scrollView) return;
    // The range includes the page that starts at the right edge: at offset 0 and width 375 it is 0
    // to 1, so the second photo is requested before any swipe.
    pages::place<RWImageView>(
        m_visible, m_reused, pages::visibleRange(scrollView->contentOffset().x(), scrollView->width(), int(imageData.size())),
        [](const RWImageView* v) { return tagOf(v) - kFirstPageTag; }, [this](int i) { showImageViewAtIndex(i); });
}

// Does not check whether the page is already on view: a second call for the same index would lay a
// second view. showImages() asks only for missing pages, and setupScrollView() retires the old
// ones first.
void PhotoPager::showImageViewAtIndex(int index)
{
    if (!scrollView || index < 0 || index >= imageData.size()) return;
    RWImageView* v = pages::takeReused(m_reused);
    // Name, content mode and tap action stay with a view through reuse, so they are set only once;
    // tag, frame and picture are set each time.
    if (!v) {
        v = new RWImageView(scrollView->contentView());
        v->setObjectName(QStringLiteral("photoPage"));
        v->setContentMode(kPageMode);
        v->setClipsToBounds(true);
        v->addTarget(this, [this](RWImageView* sender) { onClick(sender); });
        ++m_made;
    }
    setTag(v, kFirstPageTag + index);
    const double sw = pageSide();
    v->setGeometry(QRectF(index * scrollView->width(), 0, sw, sw).toRect());
    // The placeholder at the size the page draws it (made ahead on a worker when prefetched).
    v->setImageWithURL(imageUrl(imageData[index]), Bundle::imageDrawnIn(m_config.placeholder, v->displaySize()));
    m_visible.insert(v);
    v->show();
    v->raise();
}

void PhotoPager::onClick(RWImageView* view)
{
    if (!view) return;
    if (onPageTap) {
        onPageTap(view);
        return;
    }
    if (m_config.logsTap) logFunctionEvent(QStringLiteral("Onclick 图片浏览器"));
    auto* viewer = new ImageBrowserController();
    viewer->index1 = ImageBrowserController::MemberPhotos;
    viewer->photoMemberID = photoMemberID ? qint32(photoMemberID()) : 0;
    if (toMemberID) viewer->ToMemberID = toMemberID();
    // This is one more than the page's own index: page 0 has tag 101 and gives 1.
    viewer->index = tagOf(view) - 100;
    ViewController* screen = host.data();
    NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (!nav) {
        // Without a stack nothing takes the viewer over, so it is freed here.
        delete viewer;
        return;
    }
    nav->pushViewController(viewer, false);
}

} // namespace rwa
