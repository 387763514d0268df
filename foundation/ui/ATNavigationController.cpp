/*
 * Runs a stack of screens whose top one can be dragged away to the right over a picture of the
 * screen below. The stack operations keep m_screenShots in step with the controllers, and the
 * pan's callbacks decide whether a drag may start. paningGestureReceive then takes m_movingState
 * from Idle through the drag to Finishing, with moveViewWithX placing everything that follows the
 * finger. On release, releaseOutcome picks pop or return, and an animation shaped by
 * springProgress completes it, pops if due and goes back to Idle.
 */
#include "foundation/ui/ATNavigationController.h"

#include "foundation/ui/UIColorRW.h"
#include "platform/views/DrawnPicture.h"
#include "platform/views/Animation.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"

#include <QPainter>
#include <cmath>

namespace rwa {

namespace {

// Windows that stand for the on-screen keyboard follow a drag (property "rwaKeyboardWindow").
const char* const kKeyboardWindowProperty = "rwaKeyboardWindow";
// Holds a keyboard window's position from before the drag, on the window itself, for as long as it
// is shifted.
const char* const kKeyboardRestProperty = "rwaKeyboardRestPos";
} // namespace

// --- ATScreenShotView / ATDimmingView ---

ATScreenShotView::ATScreenShotView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lastScreenShotView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ATScreenShotView::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void ATScreenShotView::setScale(double s)
{
    m_scale = s;
    update();
}

void ATScreenShotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled about the centre, as a view transform scales: the view's own white
    // background shrinks with the shot, and the black background behind shows
    // around it as a frame.
    const QPointF c = QRectF(rect()).center();
    // Read from the last call up: the centre goes to the origin, is scaled there and goes back. In
    // a view 100 wide at scale 0.95, the left edge lands at 50 - 50 * 0.95 = 2.5.
    p.translate(c);
    p.scale(m_scale, m_scale);
    p.translate(-c);
    p.fillRect(QRectF(rect()), Qt::white);
    // The shot is stretched to the view's whole area whatever its pixel size; without one the page
    // stays plain white.
    if (!m_image.isNull()) p.drawPixmap(QRectF(rect()), m_image, QRectF(m_image.rect()));
}

ATDimmingView::ATDimmingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lastScreenBlackMask"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ATDimmingView::setAlpha(double a)
{
    // QColor::setAlphaF takes 0 to 1, so the value is limited here, before paintEvent uses it.
    m_alpha = std::clamp(a, 0.0, 1.0);
    update();
}

void ATDimmingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor black(Qt::black);
    black.setAlphaF(float(m_alpha));
    p.fillRect(rect(), black);
}

// --- construction ---

ATNavigationController::ATNavigationController(ViewController* root, QObject* parent) : NavigationController(root, parent)
{}

// The background may hang under the parent of this stack's view, not under the view itself, so it
// is deleted here by hand. The QPointer is null if that parent has already deleted it; the shot
// view and the mask go with it as its children.
ATNavigationController::~ATNavigationController()
{
    m_screenShots.clear();
    if (m_background) delete m_background.data();
}

ATNavigationController* ATNavigationController::initNoTransparentOverWithRootViewController(
    ViewController* rootViewController, const QColor& naviBackgroundColor, const QString& title,
    const TextAttributes& barButtonItemAttribute, const TextAttributes& barTitleAttribute)
{
    // The colour and title attributes stored below are read in viewDidLoad when m_styled is set,
    // so they must be in place before the view loads.
    if (!rootViewController) return nullptr;
    auto* nav = new ATNavigationController(rootViewController);
    // The bar's look goes on when the bar is built (the view's load); set here, in order.
    nav->m_barColor = naviBackgroundColor;
    NavigationBar::setBarButtonTitleTextAttributes(barButtonItemAttribute); // app-wide
    nav->m_titleAttributes = barTitleAttribute;
    nav->m_styled = true;
    rootViewController->setTitle(title);
    return nav;
}

ATNavigationController* ATNavigationController::createAppNavigationController(ViewController* rootViewController)
{
    return initNoTransparentOverWithRootViewController(rootViewController, colorWithHexString(QStringLiteral("#f7aaa5")),
                                                       QString(), TextAttributes::systemFont(Qt::black, 20),
                                                       TextAttributes::systemFont(Qt::white, 20));
}

void ATNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    if (m_styled) {
        NavigationBar* bar = m_bar;
        // An opaque bar: a plain view of the bar colour behind everything in the bar,
        // covering the status strip too; no hairline under the bar.
        bar->setBarTintColor(m_barColor);
        // The backdrop is a child of the bar, lowered beneath its siblings so that titles and
        // buttons draw over it, and it lets mouse events through to them.
        auto* backdrop = new QWidget(bar);
        backdrop->setObjectName(QStringLiteral("navigationBarBackdrop"));
        backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        backdrop->setAutoFillBackground(true);
        QPalette p = backdrop->palette();
        p.setColor(QPalette::Window, m_barColor);
        backdrop->setPalette(p);
        backdrop->setGeometry(0, 0, int(screenWidth()), NavigationBar::kHeight);
        backdrop->show();
        backdrop->lower();
        bar->setTitleTextAttributes(m_titleAttributes);
        bar->setShadowImageHidden(true);
    }
    m_pan = new PanGestureRecognizer(view());
    m_pan->setObjectName(QStringLiteral("dragBackPan"));
    m_pan->setAction([this](GestureRecognizer& r) { paningGestureReceive(r); });
    m_pan->setShouldReceiveTouch([this](GestureRecognizer& r, QPointF p) { return gestureRecognizerShouldReceiveTouch(r, p); });
    m_pan->setShouldRecognizeSimultaneously([this](GestureRecognizer& r, GestureRecognizer& other) {
        return gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(r, other);
    });
    // The drag-back is a drag of the screen to the right: a drag that first goes up or
    // down (or to the left) is not one, and stays with what lies under the finger (a
    // list scrolls, and pulls its refresh controls, from a bubble or a cell too). Nor is
    // one over a strip of photos past its first, or a zoomed photo: that goes back a
    // photo, or moves the picture.
    m_pan->setShouldBegin([](GestureRecognizer& r) {
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        const QPointF t = pan.translationInWindow();
        // The drag must go right, and further sideways than up or down: (12, 5) begins, while (5,
        // 5) and (-12, 5) do not.
        if (t.x() <= 0 || std::abs(t.x()) <= std::abs(t.y())) return false;
        return !(pan.view() && movesBackUnder(pan.view()->window(), pan.startInWindow()));
    });
}

// Climbs from the innermost widget under the start point to the window and stops at the first one
// that would use the drag itself. A scroller that is disabled or at its start does not end the
// climb, so an outer one can still claim the drag. The 0.5 margin keeps a fraction of a point left
// over from scrolling from counting as scrolled.
bool ATNavigationController::movesBackUnder(QWidget* window, QPointF startInWindow)
{
    if (!window) return false;
    for (QWidget* w = window->childAt(startInWindow.toPoint()); w && w != window; w = w->parentWidget()) {
        if (w->property("rwaClaimsPan").toBool()) return true;
        if (auto* paged = qobject_cast<PagedScrollView*>(w)) {
            if (paged->isScrollEnabled() && paged->contentOffset().x() > 0.5) return true;
        } else if (auto* scroller = qobject_cast<ScrollView*>(w)) {
            if (scroller->scrollAxis() == Qt::Horizontal && scroller->isScrollEnabled()
                && scroller->axisOffset() > scroller->minimumOffset() + 0.5)
                return true;
        }
    }
    return false;
}

// --- screenshots ---

QString ATNavigationController::pointer(const QObject* controller)
{
    // The key is an address, which a later controller can get once this one is deleted. Entries
    // therefore have to go when a controller leaves the stack, or a new screen could inherit an
    // old picture.
    return QString::asprintf("%p", static_cast<const void*>(controller));
}

QWidget* ATNavigationController::shotView()
{
    if (TabBarControllerBase* tab = tabBarController()) return tab->view();
    return view();
}

QPixmap ATNavigationController::capture()
{
    QWidget* v = shotView();
    // A view with no area gives a null picture, which the shot view shows as plain white.
    if (!v || v->size().isEmpty()) return {};
    const QPixmap drawn = drawnPicture(v);
    return drawn.isNull() ? v->grab(v->rect()) : drawn;
}

QPixmap ATNavigationController::lastScreenShot()
{
    const QList<ViewController*> vcs = viewControllers();
    // The picture belongs to the covered screen, not to the one on top: with A, B, C on the stack
    // this looks up B's.
    if (vcs.size() < 2) return {};
    return m_screenShots.value(pointer(vcs[vcs.size() - 2]));
}

// A null controller or one already on the stack is ignored. A running transition is finished first
// so that the picture shows a settled screen, and the picture is taken before the base push puts
// the new screen over it. On an empty stack there is nothing to picture.
void ATNavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc || viewControllers().contains(vc)) return;
    finishTransition();
    if (ViewController* top = topViewController()) m_screenShots.insert(pointer(top), capture());
    NavigationController::pushViewController(vc, animated);
}

ViewController* ATNavigationController::popViewControllerAnimated(bool animated)
{
    ViewController* popped = NavigationController::popViewControllerAnimated(animated);
    // The uncovered screen is in view again, so its picture is dropped; the next push over it
    // takes a current one.
    if (ViewController* top = topViewController()) forgetScreenShot(top);
    return popped;
}

// Compares the stack before and after the base call instead of predicting what it removes. Going
// from A, B, C, D to B drops the entries of C and D, then that of B as the new top, and keeps A's
// for the next drag.
void ATNavigationController::popToViewController(ViewController* vc, bool animated)
{
    const QList<ViewController*> before = viewControllers();
    NavigationController::popToViewController(vc, animated);
    const QList<ViewController*> after = viewControllers();
    for (ViewController* c : before)
        if (!after.contains(c)) forgetScreenShot(c);
    if (ViewController* top = topViewController()) forgetScreenShot(top);
}

void ATNavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<ViewController*> before = viewControllers();
    NavigationController::popToRootViewControllerAnimated(animated);
    const QList<ViewController*> after = viewControllers();
    // forgetScreenShot uses just the address of the controller, so this works whether or not the
    // base has deleted it.
    for (ViewController* c : before)
        if (!after.contains(c)) forgetScreenShot(c);
    if (ViewController* top = topViewController()) forgetScreenShot(top);
}

void ATNavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated)
{
    finishTransition();
    ViewController* top = topViewController();
    // The current top may end up covered in the new list, and this is the last moment it can be
    // pictured. If it is not in the list, no picture is needed.
    if (top && vcs.contains(top)) m_screenShots.insert(pointer(top), capture());
    NavigationController::setViewControllers(vcs, animated);
    // Rebuilds the table from the controllers now on the stack, which drops the entries of those
    // that left. Screens that were never on top here get no entry, so a drag over one shows a
    // white page.
    QHash<QString, QPixmap> kept;
    for (ViewController* c : viewControllers()) {
        const QString key = pointer(c);
        if (m_screenShots.contains(key)) kept.insert(key, m_screenShots.value(key));
    }
    m_screenShots = kept;
}

// --- the views under a dragged screen ---

QWidget* ATNavigationController::backgroundView()
{
    // Built on first use, and again if a former parent deleted it, since the QPointer is then
    // null.
    if (!m_background) {
        const QSize size = view()->size();
        auto* bg = new QWidget();
        bg->setObjectName(QStringLiteral("dragBackBackground"));
        bg->setAttribute(Qt::WA_TransparentForMouseEvents);
        bg->setAutoFillBackground(true);
        QPalette p = bg->palette();
        p.setColor(QPalette::Window, Qt::black);
        bg->setPalette(p);
        bg->resize(size);
        m_shotView = new ATScreenShotView(bg);
        m_shotView->setGeometry(0, 0, size.width(), size.height());
        // Created after the shot view, so it stacks above it and dims it.
        m_blackMask = new ATDimmingView(bg);
        m_blackMask->setGeometry(0, 0, size.width(), size.height());
        m_background = bg;
    }
    QWidget* navView = view();
    QWidget* super = navView->parentWidget();
    // stackUnder works among siblings, so the background first moves to the parent of the stack's
    // view. This repeats when that parent changes. setParent hides a widget, which is why the
    // start of a drag calls show().
    if (super && m_background->parentWidget() != super) {
        m_background->setParent(super);
        m_background->move(0, 0);
        m_background->stackUnder(navView);
    }
    return m_background;
}

ATScreenShotView* ATNavigationController::lastScreenShotView()
{
    // Called for its effect: it makes sure the child view exists before the pointer is returned.
    backgroundView();
    return m_shotView;
}

ATDimmingView* ATNavigationController::lastScreenBlackMask()
{
    backgroundView();
    return m_blackMask;
}

// --- drag-back ---

bool ATNavigationController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, QPointF touchInWindow)
{
    // On a screen 375 wide, a touch at x = 249 is taken and one at 250 is not. The root screen has
    // nothing below it, so at least two screens are needed.
    return touchInWindow.x() < 2.0 * screenWidth() / 3.0 && viewControllers().size() >= 2 && !m_disableDragBack;
}

bool ATNavigationController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                                 GestureRecognizer& other)
{
    auto* pan = qobject_cast<PanGestureRecognizer*>(&other);
    if (!pan) return false;
    const QPointF location = pan->locationInWindow();
    const QPointF translation = pan->translationInWindow();
    // Lets another pan run alongside when the finger is past the left third and moves mainly to
    // the left. On a width of 375, a finger at x = 200 moved by (-20, 5) passes; one moved by (20,
    // 5) does not.
    return location.x() > screenWidth() / 3.0 && translation.x() < 0 && std::abs(translation.x()) > std::abs(translation.y());
}

void ATNavigationController::paningGestureReceive(GestureRecognizer& recoginzer)
{
    if (viewControllers().size() < 2 || m_disableDragBack) return;
    auto* pan = qobject_cast<PanGestureRecognizer*>(&recoginzer);
    if (!pan) return;
    switch (recoginzer.state()) {
    case GestureRecognizer::State::Began:
        // A drag that begins while the last one is still sliding home is ignored. Its later events
        // are dropped too, as the state is then neither DragBegan nor Dragging.
        if (m_movingState != Idle) return;
        m_movingState = DragBegan;
        backgroundView()->show();
        lastScreenShotView()->setImage(lastScreenShot());
        break;
    case GestureRecognizer::State::Changed:
        if (m_movingState != DragBegan && m_movingState != Dragging) return;
        m_movingState = Dragging;
        moveViewWithX(float(pan->translationInWindow().x()));
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
        // DragBegan is accepted as well, for a release that comes before any movement was
        // reported. A cancelled pan is settled by the same rule as a release.
        if (m_movingState != DragBegan && m_movingState != Dragging) return;
        m_movingState = DragEnded;
        panGestureRecognizerDidFinish(*pan);
        break;
    default:
        break;
    }
}

// Takes the distance from the rest position, not a step, and limits it to the screen. On a width
// of 375, x = 150 is a fraction of 0.4: the mask's alpha is 0.36 and the picture's scale 0.97. At
// the far edge the picture is undimmed and full size, so it matches the real screen that replaces
// it.
void ATNavigationController::moveViewWithX(float x)
{
    const double width = screenWidth();
    const double clamped = std::clamp(double(x), 0.0, width);
    QWidget* v = view();
    v->move(int(std::lround(clamped)), v->y());
    const double fraction = width > 0 ? clamped / width : 0.0;
    lastScreenBlackMask()->setAlpha(0.6 * (1.0 - fraction));
    lastScreenShotView()->setScale(0.95 + 0.05 * fraction);
    setKeyboardTranslation(clamped);
}

ATNavigationController::ReleaseOutcome ATNavigationController::releaseOutcome(double translationX, double velocityX, double width)
{
    ReleaseOutcome out;
    // Adds 0.2 seconds of travel at the release speed. On a width of 375 the limit is about 112.5:
    // a drag of 60 at 400 points per second projects to 140 and pops, while one of 150 at -300
    // projects to 90 and returns.
    out.projectedEnd = std::max(translationX + velocityX * kProjectionSeconds, 0.0);
    out.pops = std::min(out.projectedEnd, width) > width * kPopThreshold;
    out.distance = out.pops ? width - translationX : translationX;
    // Nothing left to cover (a release at the rest position or at the far edge): the
    // spring starts at rest rather than with an endless velocity.
    const double v = out.distance != 0 ? std::abs(velocityX) / out.distance : 0.0;
    // For that drag of 60, 315 points remain and the spring starts at 400 / 315, about 1.27
    // distances per second.
    out.springVelocity = std::isfinite(v) ? v : 0.0;
    return out;
}

// The initial velocity is given per second while t runs over the whole animation, so it is first
// scaled by the 0.5 second duration: 2 becomes 1. The curve's slope at t = 0 then equals that
// value. From rest, progress is about 0.96 at t = 0.5.
double ATNavigationController::springProgress(double t, double initialVelocity)
{
    if (t <= 0) return 0.0;
    // The formula itself gives about 0.9995 at t = 1 from rest, so the exact end value is set
    // here.
    if (t >= 1) return 1.0;
    // A critically damped spring (damping 1) that settles within the duration.
    constexpr double k = 10.0;
    const double v = std::isfinite(initialVelocity) ? initialVelocity * (kFinishDurationMs / 1000.0) : 0.0;
    // With a scaled velocity above k the result passes 1 for a while; moveViewWithX limits the
    // position, so the screen does not overshoot its end.
    return 1.0 - (1.0 + (k - v) * t) * std::exp(-k * t);
}

void ATNavigationController::panGestureRecognizerDidFinish(PanGestureRecognizer& recoginzer)
{
    const double vx = recoginzer.velocityInWindow().x();
    const double tx = recoginzer.translationInWindow().x();
    const double width = screenWidth();
    const ReleaseOutcome outcome = releaseOutcome(tx, vx, width);
    m_lastRelease = outcome;
    m_movingState = Finishing;

    QWidget* v = view();
    // The drag changes x alone, so the place to return to is x = 0 with the present y and size.
    const QRect rest(0, v->y(), v->width(), v->height());
    TabBarControllerBase* tab = tabBarController();
    QPointer<QWidget> tabView = tab ? tab->view() : nullptr;
    // Noted before the animation: when the stack fills the tab bar controller's view, the widgets
    // between the two are put back as well.
    const bool tabBarCase = tabView && rest == tabView->geometry();

    // Starts from where the view really is. The pan's translation can lie outside the screen, and
    // starting there would make the view jump.
    const double startX = v->x();
    const double endX = outcome.pops ? width : 0.0;
    const double velocity = outcome.springVelocity;
    const bool pops = outcome.pops;
    // The curve is linear because springProgress does the easing; p serves as its normalised time.
    m_finishing = Animation::start(
        this, kFinishDurationMs, AnimationCurve::Linear,
        [this, startX, endX, velocity](double p) {
            moveViewWithX(float(startX + (endX - startX) * springProgress(p, velocity)));
        },
        [this, pops, rest, tabBarCase, tabView](bool) {
            if (m_background) m_background->hide();
            // The pop is not animated, as the slide has already been shown. It comes before the
            // view returns to x = 0, so the view comes back holding the screen below.
            if (pops) popViewControllerAnimated(false);
            QWidget* navView = view();
            navView->setGeometry(rest);
            // tabView is a QPointer because the tab bar controller's view may be deleted during
            // the animation.
            if (tabBarCase && tabView) {
                for (QWidget* w = navView; w && w != tabView; w = w->parentWidget()) w->setGeometry(rest);
            }
            // Set before the signal, so that a receiver finds the stack ready for another drag.
            m_movingState = Idle;
            // After a pop the keyboard windows stay shifted by the full width for another 300 ms
            // before they go back; after a return they are already at or near their place and are
            // reset at once.
            if (pops)
                Scheduler::shared().after(
                    kKeyboardResetDelayMs, [this] { setKeyboardTranslation(0); }, this);
            else setKeyboardTranslation(0);
            emit dragBackFinished(pops);
        });
    if (m_finishing) m_finishing->holdTaps();
}

// Looks the windows up on each call, so one that appears in the middle of a drag is moved from the
// next step on.
QList<QWidget*> ATNavigationController::keyboardWindows() const
{
    QList<QWidget*> out;
    for (Window* w : Application::shared().windows())
        if (w->property(kKeyboardWindowProperty).toBool()) out << w;
    return out;
}

// Offsets count from the saved rest position, so repeated calls do not add up: with a rest x of 0,
// calls with 50 and then 80 leave the window at 80.
void ATNavigationController::setKeyboardTranslation(double x)
{
    for (QWidget* w : keyboardWindows()) {
        if (!w->property(kKeyboardRestProperty).isValid()) w->setProperty(kKeyboardRestProperty, w->pos());
        const QPoint rest = w->property(kKeyboardRestProperty).toPoint();
        w->move(rest + QPoint(int(std::lround(x)), 0));
        // Setting an invalid QVariant removes the dynamic property, so the next drag saves the
        // window's position afresh.
        if (x == 0) w->setProperty(kKeyboardRestProperty, QVariant());
    }
}

} // namespace rwa
