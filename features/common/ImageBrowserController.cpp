/*
 * Pages through a list of photos in a horizontal scroll area and offers a like or a cover action
 * on the photo on view. viewDidLoad builds the widgets and takes the list from `mutarray`, or lets
 * loadImage fetch it in mode 1, so the opener's fields must be set before the view loads. Once
 * m_imageData holds entries, createimage sizes the scroll area and moves to `index`. From then on
 * the scroll offset decides which photo is current: afterScroll derives title, buttons and pages
 * from it, and button, zan and conver read it through currentPage.
 */
#include "features/common/ImageBrowserController.h"

#include "features/common/PageRecycling.h"
#include "features/common/PhotoPager.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"

#include <cmath>

namespace rwa {

namespace {

QColor coverOrange()
{
    return rgb255(255, 155, 95);
}
QColor likedPink()
{
    return rgb255(237, 94, 111);
}

void styleStepButton(QPushButton* b, char16_t glyph)
{
    b->setFont(iconFont(20));
    b->setText(glyphText(glyph));
    b->setFlat(true);
}

// The button is really disabled, not just greyed, so a grey step button sends no clicked signal.
void setStepLook(QPushButton* b, bool active)
{
    b->setEnabled(active);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background-color: rgb(24,24,24); border: none; }")
                         .arg(active ? QStringLiteral("white") : QStringLiteral("gray")));
}

} // namespace

ImageBrowserController::ImageBrowserController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setPageViewName(QStringLiteral("查看图片"));
}

ImageBrowserController::~ImageBrowserController() = default;

void ImageBrowserController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    QWidget* v = view();
    v->setObjectName(QStringLiteral("ImageBrowserController"));
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::black);
    v->setPalette(p);

    scroll = new PagedScrollView(v);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setAutoFillBackground(true);
    scroll->setPalette(p);
    // Leaves 44 points free at the top and 44 at the bottom, where the step buttons sit. With a
    // screen height of 800 the photos span 44 to 756.
    scroll->setGeometry(QRectF(0, 44, screenWidth(), screenHeight() - 88).toRect());
    connect(scroll, &PagedScrollView::scrolled, this, [this] { afterScroll(); });
    connect(scroll, &PagedScrollView::didEndDecelerating, this, [this] { didEndDecelerating(); });

    lastbutton = new QPushButton(v);
    lastbutton->setObjectName(QStringLiteral("lastbutton"));
    // button() tells the two step buttons apart by this tag: 1 steps back, anything else steps
    // forward.
    setTag(lastbutton, 1);
    styleStepButton(lastbutton, 0xE62E);
    lastbutton->setGeometry(QRectF(0, screenHeight() - 44, screenWidth() / 2, 44).toRect());
    nextbutton = new QPushButton(v);
    nextbutton->setObjectName(QStringLiteral("nextbutton"));
    styleStepButton(nextbutton, 0xE62F);
    nextbutton->setGeometry(QRectF(screenWidth() / 2, screenHeight() - 44, screenWidth() / 2, 44).toRect());
    connect(lastbutton, &QPushButton::clicked, this, [this] { button(lastbutton); });
    connect(nextbutton, &QPushButton::clicked, this, [this] { button(nextbutton); });

    zanbutton = new QPushButton(v);
    zanbutton->setObjectName(QStringLiteral("zanbutton"));
    zanbutton->setFlat(true);
    zanbutton->setFont(iconFont(50));
    // Lies over the photos, not below them: at a screen height of 800 it spans 676 to 746 while
    // the scroll area ends at 756. The cover button, 706 to 742, overlaps them too, hence the
    // raise() calls further down.
    zanbutton->setGeometry(QRectF(screenWidth() - 80, screenHeight() - 124, 70, 70).toRect());
    connect(zanbutton, &QPushButton::clicked, this, [this] { zan(); });

    coverbutton = new QPushButton(v);
    coverbutton->setObjectName(QStringLiteral("coverbutton"));
    coverbutton->setFont(systemFontOfSize(15));
    coverbutton->setGeometry(QRectF(screenWidth() / 2 - 70, screenHeight() - 94, 140, 36).toRect());
    connect(coverbutton, &QPushButton::clicked, this, [this] { conver(); });

    // The viewer works on its own list from here on; a like changes m_imageData and leaves
    // `mutarray` as the opener set it.
    m_imageData = mutarray;
    // Both action buttons start hidden; createimage and setCoverState show them once a record of
    // the matching mode is known.
    zanbutton->hide();
    coverbutton->hide();
    setLikedLook(false);
    coverbutton->setText(QStringLiteral("设为封面头像"));
    setStepState(StepState::Gray); // inert until there is something to step through
    zanbutton->raise();
    coverbutton->raise();

    if (!modeIsKnown()) {
        m_imageData.clear();
        return;
    }
    // Mode 1 ignores the opener's list and waits for the reply, so the screen stays empty with
    // grey step buttons until loadImage calls createimage. The other modes have their entries
    // already.
    if (index1 == MemberPhotos) {
        m_imageData.clear();
        loadImage();
    } else {
        createimage();
    }
}

void ImageBrowserController::viewWillDisappear(bool animated)
{
    OneBaseViewController::viewWillDisappear(animated);
    // The screen below gets its bar back when this one hid it.
    if (m_hidBar || chromeFading()) showChrome();
    // The bar's items are drawn by each screen in its own colours: nothing to
    // put back here (greying the title would leave the next screen's title grey).
}

// A fade still running counts as "bar not shown", so a second call in the middle of it brings the
// bar and buttons back instead of starting another fade.
void ImageBrowserController::showOrHiden()
{
    NavigationController* nav = navigationController();
    const bool barShown = nav && !nav->isNavigationBarHidden() && !chromeFading();
    if (!barShown) {
        showChrome();
        return;
    }
    // Set when the fade starts, not when it ends, so that viewWillDisappear restores the bar in
    // either case.
    m_hidBar = true;
    QPointer<QWidget> bar(nav->navigationBar());
    QPointer<NavigationController> navp(nav);
    // Guarded pointers, because the bar belongs to the navigation controller and the animation
    // steps run later.
    const QList<QPointer<QWidget>> views{bar, QPointer<QWidget>(lastbutton), QPointer<QWidget>(nextbutton)};
    m_chromeFade = Animation::start(
        this, kChromeFadeMs, AnimationCurve::EaseInOut,
        [views](double p) {
            for (const auto& v : views) setOpacity(v, 1 - p);
        },
        [this, navp](bool finished) {
            // An interrupted fade must not hide anything, otherwise it would undo the showChrome
            // that stopped it.
            if (!finished) return;
            if (navp) navp->setNavigationBarHidden(true);
            for (QPushButton* b : {lastbutton, nextbutton})
                if (b) b->hide();
        });
}

void ImageBrowserController::showChrome()
{
    // The fade goes first: a later step of it would lower the opacity again after the effects are
    // removed below.
    if (chromeFading()) m_chromeFade->stop();
    m_hidBar = false;
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->navigationBar()->setGraphicsEffect(nullptr);
    }
    for (QPushButton* b : {lastbutton, nextbutton}) {
        if (!b) continue;
        b->setGraphicsEffect(nullptr);
        b->show();
    }
}

// m_pinchScale holds the product of the ended pinches and changes only on Ended. After a pinch
// that ended at 2, a running one at 1.5 shows 3; cancelling it goes back to 2, ending it stores 3.
void ImageBrowserController::changeBigandSmall(QWidget* view, GestureRecognizer::State state, double scale)
{
    if (!view || !std::isfinite(scale) || scale <= 0) return;
    switch (state) {
    case GestureRecognizer::State::Began:
    case GestureRecognizer::State::Changed:
        applyPinchScale(view, m_pinchScale * scale);
        break;
    case GestureRecognizer::State::Ended:
        m_pinchScale *= scale;
        applyPinchScale(view, m_pinchScale);
        break;
    default: // a cancelled pinch leaves the scale of the ended ones
        applyPinchScale(view, m_pinchScale);
        break;
    }
}

void ImageBrowserController::applyPinchScale(QWidget* view, double scale)
{
    if (auto* page = qobject_cast<ZoomingPhotoPage*>(view)) {
        page->setZoomScale(scale);
        return;
    }
    // Any other view grows or shrinks about its centre from the frame it had
    // before its first pinch.
    static const char* const kBase = "rwaPinchBase";
    // Stored once and kept on the view itself. `scale` is already the whole product, so applying
    // it to the current frame would multiply the earlier pinches in again.
    if (!view->property(kBase).isValid()) view->setProperty(kBase, frameOf(view));
    const QRectF base = view->property(kBase).toRectF();
    // A base frame of 100 x 60 at the origin with scale 2 becomes 200 x 120 around the same centre
    // (50, 30), so its top left corner moves to (-50, -30).
    QRectF r(0, 0, base.width() * scale, base.height() * scale);
    r.moveCenter(base.center());
    setFrame(view, r);
}

// Fetches the list for mode 1. The miaoyimiao flag picks the path and its parameters: one request
// names the member by ToMemberID, the other sends the own member ID together with photoMemberID.
void ImageBrowserController::loadImage()
{
    const bool guest = AppState::shared()->miaoyimiao;
    QVariantMap params;
    QString path;
    if (guest) {
        path = QStringLiteral("/Member/GetPhotoBrowserJson");
        params.insert(QStringLiteral("ToMemberID"), QString::number(ToMemberID));
    } else {
        path = QStringLiteral("/Personal/GetPhotoBrowserJson");
        params.insert(QStringLiteral("memberID"), memberIdText());
        params.insert(QStringLiteral("photoMemberID"), photoMemberID);
    }
    // The reply can arrive after the screen is gone; the guarded pointer is then null and the
    // reply is dropped.
    QPointer<ImageBrowserController> self(this);
    CKHttpCommunicate::createRequest(
        path, params, 1,
        [self](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            const QVariant list = reply.toMap().value(QStringLiteral("photoArr"));
            if (!isList(list)) return;
            // Entries that do not fill a DetPModel are skipped, so positions and the count in the
            // title refer to the readable photos. If none is left, createimage is not called and
            // the screen stays as viewDidLoad left it.
            for (const QVariant& element : list.toList())
                if (std::optional<DetPModel> m = fillFromDictionary<DetPModel>(element))
                    self->m_imageData.append(QVariant::fromValue(*m));
            if (!self->m_imageData.isEmpty()) self->createimage();
        },
        CKHttpCommunicate::clientMessageOnly(), nullptr);
}

// Joins the image root and the entry's path, which sits in a different place for each mode. An
// index outside the list gives an empty URL.
QUrl ImageBrowserController::checkImage(int i) const
{
    if (i < 0 || i >= count()) return {};
    const QVariant& e = m_imageData[i];
    const QString root = AppState::shared()->imgdomain;
    // Restaurant and date pictures arrive with the small size in their path; swapping it asks for
    // the large one, so "/a_100×100.jpg" becomes "/a_414×310.jpg". The sign is "×", not the letter
    // x, and a path without it stays unchanged.
    static const QString small = QStringLiteral("100×100");
    static const QString large = QStringLiteral("414×310");
    QString text;
    switch (index1) {
    case MemberPhotos:
        text = root + e.value<DetPModel>().photoPath();
        break;
    case PhotoPaths:
        text = root + e.toString();
        break;
    case RestaurantPictures: {
        // An entry may be a map with "PicPath" or the bare path.
        QString path = isDictionary(e) ? e.toMap().value(QStringLiteral("PicPath")).toString() : e.toString();
        text = root + path.replace(small, large);
        break;
    }
    case OwnAlbum:
        text = root + e.toMap().value(QStringLiteral("photo")).toString();
        break;
    case DatePictures: {
        QString path = e.toString();
        text = root + path.replace(small, large);
        break;
    }
    default:
        return {};
    }
    const QUrl url = PhotoPager::escapedUrl(text);
    // The check runs on the finished URL, after escaping, because the path part comes from data
    // and could change where the whole text points.
    return isOnImageRoot(url) ? url : QUrl();
}

// Sets up the first view of a filled list. The empty case has to return first, since clamping to
// 1..0 is not defined.
void ImageBrowserController::createimage()
{
    const int n = count();
    if (n == 0) return;
    // `index` counts from 1 and the list from 0. With three photos an `index` of 9 becomes 3 and
    // reads entry 2.
    index = std::clamp<qint64>(index, 1, n);
    if (n == 1) setStepState(StepState::Gray);
    else if (index == 1) setStepState(StepState::LastGray);
    else if (index == n) setStepState(StepState::NextGray);
    else setStepState(StepState::Normal);
    const QVariant& record = m_imageData[int(index - 1)];
    if (index1 == MemberPhotos) {
        if (!AppState::shared()->miaoyimiao) zanbutton->show();
        isSelect = record.value<DetPModel>().isZan();
        setLikedLook(isSelect);
    } else if (index1 == OwnAlbum) {
        setCoverState(record.toMap());
    }
    scroll->setContentSize(QSize(int(screenWidth() * n), 0));
    // At a screen width of 400, `index` 3 starts at offset 800.
    scroll->setContentOffset(QPointF(screenWidth() * (index - 1), 0));
    setTitle(QStringLiteral("%1 / %2").arg(index).arg(n));
    // Places the first pages directly, so that they do not depend on the offset change above
    // reporting a scroll.
    showImages();
}

// A page's tag is the index of its photo. pages::place reads it to match the pages in m_visible
// with the range on view, and showImageViewAtIndex supplies a page for an index.
void ImageBrowserController::showImages()
{
    if (count() == 0) return;
    pages::place<ZoomingPhotoPage>(
        m_visible, m_reused, pages::visibleRange(scroll->contentOffset().x(), scroll->width(), count()),
        [](const ZoomingPhotoPage* p) { return tagOf(p); }, [this](int i) { showImageViewAtIndex(i); });
}

void ImageBrowserController::showImageViewAtIndex(int i)
{
    ZoomingPhotoPage* page = pages::takeReused(m_reused);
    if (page) {
        // A reused page may still carry the zoom of the photo it showed before.
        page->resetZoom();
    } else {
        page = new ZoomingPhotoPage(scroll->contentView());
        page->setObjectName(QStringLiteral("photoBrowserPage"));
        ++m_made;
    }
    // Must be set for new and reused pages alike; a stale tag would make showImages take this page
    // for another photo.
    setTag(page, i);
    page->setGeometry(QRectF(i * scroll->width(), 0, screenWidth(), scroll->height()).toRect());
    page->setImageUrl(checkImage(i));
    m_visible.insert(page);
    page->show();
}

// The division is cut off, not rounded. At a width of 400, offset 399 is page 0 and 400 is page 1,
// so a forward swipe counts when the next page has fully arrived, a backward one as soon as it
// starts.
int ImageBrowserController::currentPage() const
{
    const double w = screenWidth();
    return w > 0 ? int(scroll->contentOffset().x() / w) : 0;
}

// Runs on each scroll report, also in the middle of a swipe or an animated step. It leaves `index`
// alone; the position comes from the offset.
void ImageBrowserController::afterScroll()
{
    const int n = count();
    if (n == 0) return;
    // Keeps the list access below in range even if the offset lies outside the pages.
    const int page = std::clamp(currentPage(), 0, n - 1);
    showImages();
    const QVariant& record = m_imageData[page];
    if (index1 == MemberPhotos) {
        isSelect = record.value<DetPModel>().isZan();
        setLikedLook(isSelect);
    } else if (index1 == OwnAlbum) {
        setCoverState(record.toMap());
    }
    if (n == 1) setStepState(StepState::Gray);
    else if (page == 0) setStepState(StepState::LastGray);
    else if (page + 1 == n) setStepState(StepState::NextGray);
    else setStepState(StepState::Normal);
    setTitle(QStringLiteral("%1 / %2").arg(page + 1).arg(n));
}

// When a swipe comes to rest, the pages in m_visible lose their zoom, including the one on view.
void ImageBrowserController::didEndDecelerating()
{
    for (ZoomingPhotoPage* p : std::as_const(m_visible)) p->resetZoom();
}

// A state names the button that is grey: LastGray, on the first photo, leaves only nextbutton
// active, NextGray, on the last, only lastbutton. Gray turns both off, Normal turns both on.
void ImageBrowserController::setStepState(StepState s)
{
    setStepLook(lastbutton, s == StepState::NextGray || s == StepState::Normal);
    setStepLook(nextbutton, s == StepState::LastGray || s == StepState::Normal);
}

void ImageBrowserController::button(QPushButton* sender)
{
    if (count() == 0 || !modeIsKnown()) return;
    const int page = currentPage();
    const int target = tagOf(sender) == 1 ? page - 1 : page + 1;
    // Checked here as well because this is a public slot and can be called without the button
    // being enabled.
    if (target < 0 || target >= count()) return;
    scroll->setContentOffset(QPointF(target * screenWidth(), 0), true);
    // A tap lock apart from the step state: both answer no taps for a moment.
    lastbutton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The scroll above is animated, and a tap during it would count from an offset between two
    // pages. The enabled flag could not serve as the lock, since afterScroll sets it anew while
    // the scroll runs.
    nextbutton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    Scheduler::shared().after(
        kButtonLockMs, [this] { openBtnEnable(); }, this);
}

void ImageBrowserController::openBtnEnable()
{
    lastbutton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    nextbutton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// Changes the look only; the liked state itself lives in the record and in isSelect.
void ImageBrowserController::setLikedLook(bool liked)
{
    zanbutton->setText(glyphText(liked ? 0xE6AE : 0xE663));
    zanbutton->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                 .arg(liked ? likedPink().name() : QStringLiteral("white")));
    zanbutton->setProperty("liked", liked);
}

// The cover button appears only for photos whose "ApproveStatus" is 1, and it is inert on the
// photo that is the cover already.
void ImageBrowserController::setCoverState(const QVariantMap& photo)
{
    if (readInteger(photo.value(QStringLiteral("ApproveStatus"))) != 1) {
        coverbutton->hide();
        return;
    }
    coverbutton->show();
    // In this mode photoMemberID is compared with photo IDs, so the opener has to put the current
    // cover's photo ID there, not a member's.
    const bool current = readInteger(photo.value(QStringLiteral("ID"))) == photoMemberID;
    if (current) {
        coverbutton->setText(QStringLiteral("已设为封面头像"));
        coverbutton->setEnabled(false);
        coverbutton->setStyleSheet(
            QStringLiteral("QPushButton { color: rgb(255,155,95); border: none; background: transparent; }"));
    } else {
        coverbutton->setText(QStringLiteral("设为封面头像"));
        coverbutton->setEnabled(true);
        coverbutton->setStyleSheet(QStringLiteral(
            "QPushButton { color: rgb(255,155,95); border: 1.2px solid rgb(255,155,95); background: transparent; }"));
    }
}

// The request is the same for liking and unliking; after a "success" of 1 the local flag is
// flipped. The page is fixed at the tap, so the reply changes the right record even if the user
// has moved on.
void ImageBrowserController::zan()
{
    const int page = currentPage();
    if (index1 != MemberPhotos || page < 0 || page + 1 > count()) return;
    const DetPModel record = m_imageData[page].value<DetPModel>();
    QVariantMap params;
    params.insert(QStringLiteral("memberID"), memberIdText());
    params.insert(QStringLiteral("photoMemberID"), photoMemberID);
    params.insert(QStringLiteral("photoID"), record.photoID());
    QPointer<ImageBrowserController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/ZanPhoto"), params, 0,
        [self, page](const QVariant& reply) {
            if (!self || !isDictionary(reply)) return;
            if (reply.toMap().value(QStringLiteral("success")).toString() != QStringLiteral("1")) return;
            if (page >= self->count()) return;
            DetPModel m = self->m_imageData[page].value<DetPModel>();
            m.setIsZan(!m.isZan());
            // value() returned a copy, so the changed record must be written back or the next
            // scroll would show the old state.
            self->m_imageData[page] = QVariant::fromValue(m);
            self->isSelect = m.isZan();
            // The button shows the photo on view, so it is redrawn only if that is still the photo
            // the request was for.
            if (self->currentPage() == page) self->setLikedLook(self->isSelect);
            logFunctionEvent(self->isSelect ? "Onclick 点赞" : "Onclick 取消点赞");
        },
        [](const NetworkError&) { logFunctionEvent("Onclick 点赞异常"); }, nullptr);
}

// Asks for the photo on view to become the cover. The map is captured by value, so an accepted
// reply can still update the app state and send the reload notice after this screen has closed.
void ImageBrowserController::conver()
{
    const int page = currentPage();
    if (index1 != OwnAlbum || page < 0 || page >= count()) return;
    const QVariantMap photo = m_imageData[page].toMap();
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    params.insert(QStringLiteral("photoID"), readInteger(photo.value(QStringLiteral("ID"))));
    QPointer<ImageBrowserController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/SetCoverPicture"), params, 0,
        [self, photo](const QVariant& reply) {
            if (!isDictionary(reply)) return;
            const QVariantMap r = reply.toMap();
            // Shown for an acceptance and a refusal alike, before the status is looked at.
            Alert::showMessage(r.value(QStringLiteral("Message")).toString(), screenHeight() - 100);
            // Only an accepted change moves the cover; a refusal leaves all as it was.
            if (!readBool(r.value(QStringLiteral("Status")))) return;
            // Stored before the reload notice goes out, so that a receiver reading Photo1 finds
            // the new cover.
            AppState::shared()->Photo1 = photo.value(QStringLiteral("photo")).toString();
            // Only closing the screen needs the viewer; nothing after the pop touches `self`,
            // which may be gone by then.
            if (self) {
                if (NavigationController* nav = self->navigationController()) nav->popViewControllerAnimated(false);
            }
            NotificationCenter::defaultCenter().post(notify::kMineReload);
            logFunctionEvent("Onclick 设为封面头像");
        },
        [](const NetworkError&) { logFunctionEvent("Onclick 设置头像异常"); }, nullptr);
}

} // namespace rwa
