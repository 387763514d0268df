/*
 * Keeps a stack of screens under a bar and changes which one shows, with or without a slide. Each
 * stack operation ends any change under way through finishTransition, edits m_stack and hands the
 * former top to showTop, which places the new top, sends the appearance calls and refreshes the
 * bar. endTransition closes the change, at once or when the slide's animation completes, and
 * discards the removed screens. A screen's bar content sits in a table keyed by controller, which
 * updateBar reads. The root's view may load a turn later; until then appearance calls are held
 * back.
 */
#include "platform/views/NavigationController.h"

#include "platform/core/Scheduler.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/Window.h"

#include <QHash>
#include <QPainter>
#include <QResizeEvent>

namespace rwa {

namespace {
constexpr int kItemMargin = 8;
constexpr int kItemSpacing = 8;

// Built on first use, so no QFont is made during static initialisation. Buttons copy these values
// when they are created; changing them leaves existing buttons as they are.
TextAttributes& appBarButtonAttributes()
{
    static TextAttributes a = TextAttributes::systemFont(QColor(0, 122, 255), 17);
    return a;
}

void applyTextAttributes(QWidget* w, const TextAttributes& a)
{
    w->setFont(a.font);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, a.foregroundColor);
    p.setColor(QPalette::ButtonText, a.foregroundColor);
    w->setPalette(p);
}
} // namespace

TextAttributes TextAttributes::systemFont(const QColor& color, int pointSize)
{
    TextAttributes a;
    a.foregroundColor = color;
    a.font = QFont();
    // One point is one pixel of the phone-sized window.
    a.font.setPixelSize(pointSize);
    return a;
}

// --- NavigationBar ---

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), m_tint(QColor(0xf7, 0xf7, 0xf7))
{
    setObjectName(QStringLiteral("navigationBar"));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setTextFormat(Qt::PlainText); // titles often carry a member's or a merchant's name
    m_titleAttributes = TextAttributes::systemFont(Qt::white, 20);
    setTitleTextAttributes(m_titleAttributes);
    resize(Application::mainScreenSize().width(), kHeight);
}

void NavigationBar::setBarTintColor(const QColor& c)
{
    m_tint = c;
    update();
}

void NavigationBar::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}
QString NavigationBar::title() const
{
    return m_titleLabel->text();
}

void NavigationBar::setTitleColor(const QColor& c)
{
    m_titleAttributes.foregroundColor = c;
    QPalette p = m_titleLabel->palette();
    p.setColor(QPalette::WindowText, c);
    m_titleLabel->setPalette(p);
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& a)
{
    m_titleAttributes = a;
    applyTextAttributes(m_titleLabel, a);
}

void NavigationBar::setShadowImageHidden(bool hidden)
{
    m_shadowHidden = hidden;
    update();
}

void NavigationBar::setBarButtonTitleTextAttributes(const TextAttributes& a)
{
    appBarButtonAttributes() = a;
}
TextAttributes NavigationBar::barButtonTitleTextAttributes()
{
    return appBarButtonAttributes();
}

QPushButton* NavigationBar::createTextButton(const QString& title, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    const TextAttributes a = appBarButtonAttributes();
    applyTextAttributes(b, a);
    // The style sheet takes over the button's drawing, so the text colour is repeated here.
    // HexArgb keeps the alpha: the default colour becomes #ff007aff.
    b->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}").arg(a.foregroundColor.name(QColor::HexArgb)));
    b->resize(std::max(44, b->sizeHint().width()), 44);
    return b;
}

QPushButton* NavigationBar::backButton()
{
    if (!m_back) {
        m_back = createTextButton(QStringLiteral("\u2039"), this);
        m_back->setObjectName(QStringLiteral("navigationBackButton"));
        m_back->hide();
        connect(m_back, &QPushButton::clicked, this, &NavigationBar::backRequested);
    }
    return m_back;
}

void NavigationBar::setBackButtonShown(bool shown, const QString& previousTitle)
{
    m_backShown = shown;
    if (!shown) {
        if (m_back) m_back->hide();
        layoutItems();
        return;
    }
    QPushButton* b = backButton();
    const QString text = QStringLiteral("\u2039 ") + (previousTitle.isEmpty() ? QStringLiteral("返回") : previousTitle);
    b->setText(text);
    // At least 44 wide but at most a third of the bar: in a bar 375 wide a hint of 160 becomes
    // 125, and a hint of 30 becomes 44. The bar must have its width before this call, as
    // layoutItems keeps the button's size.
    b->resize(std::min(std::max(44, b->sizeHint().width()), width() / 3), 44);
    b->show();
    layoutItems();
}

QList<QWidget*> NavigationBar::leftItems() const
{
    QList<QWidget*> out;
    for (const auto& p : m_left)
        if (p) out << p;
    return out;
}

QList<QWidget*> NavigationBar::rightItems() const
{
    QList<QWidget*> out;
    for (const auto& p : m_right)
        if (p) out << p;
    return out;
}

// Replaces one side's items. Old widgets that are not in the new list are hidden rather than
// deleted, since their screen may show them again; itemFor removes them with the screen. One that
// has moved to another parent is left alone.
void NavigationBar::adopt(NavigationBar* bar, QList<QPointer<QWidget>>& slot, const QList<QWidget*>& items)
{
    for (const auto& old : slot)
        if (old && !items.contains(old.data()) && old->parent() == bar) old->hide();
    slot.clear();
    for (QWidget* item : items) {
        if (!item) continue;
        if (item->parent() != bar) item->setParent(bar);
        // setParent() hides a widget, so show() is needed even for one that was visible before.
        item->show();
        slot << item;
    }
}

void NavigationBar::setRightItem(QWidget* item)
{
    setRightItems(item ? QList<QWidget*>{item} : QList<QWidget*>{});
}

void NavigationBar::setLeftItems(const QList<QWidget*>& items)
{
    adopt(this, m_left, items);
    layoutItems();
}

void NavigationBar::setRightItems(const QList<QWidget*>& items)
{
    adopt(this, m_right, items);
    layoutItems();
}

// Places items by their present size and centres them in the 44 points below the status bar: one
// 30 high gets y = 20 + (44 - 30) / 2 = 27. The title keeps 60 points free on both sides and does
// not move for wide items.
void NavigationBar::layoutItems()
{
    const int w = width();
    m_titleLabel->setGeometry(60, kStatusBarHeight, std::max(0, w - 120), 44);
    auto sizeOf = [](QWidget* item) { return item->size().isValid() ? item->size() : QSize(44, 44); };
    int x = kItemMargin;
    if (m_backShown && m_back) {
        const QSize s = m_back->size();
        m_back->setGeometry(x, kStatusBarHeight + (44 - s.height()) / 2, s.width(), s.height());
        x += s.width() + kItemSpacing;
    }
    for (const auto& item : m_left) {
        if (!item) continue;
        const QSize s = sizeOf(item);
        item->setGeometry(x, kStatusBarHeight + (44 - s.height()) / 2, s.width(), s.height());
        if (s.width() > 0) x += s.width() + kItemSpacing;
    }
    // Works from the right edge inwards: in a bar 375 wide the first item, 44 wide, sits at 367 -
    // 44 = 323, and the next one ends at 315.
    int right = w - kItemMargin;
    for (const auto& item : m_right) {
        if (!item) continue;
        const QSize s = sizeOf(item);
        item->setGeometry(right - s.width(), kStatusBarHeight + (44 - s.height()) / 2, s.width(), s.height());
        if (s.width() > 0) right -= s.width() + kItemSpacing;
    }
}

void NavigationBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutItems();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_tint);
    if (!m_shadowHidden) p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 77));
}

// --- NavigationController ---

NavigationItem& NavigationController::itemFor(ViewController* vc)
{
    // Finds or creates the bar content of a screen. The reference points into the hash, so use it
    // at once: adding or removing another screen's entry may move it.
    static QHash<const ViewController*, NavigationItem> items;
    if (!items.contains(vc) && vc) {
        // Connected once, just before the entry is created below. By the time destroyed is sent
        // the derived part of vc is gone, so vc serves as a key and is not dereferenced. Taking
        // the entry out keeps a later controller at the same address from inheriting it.
        QObject::connect(vc, &QObject::destroyed, [vc] {
            // Bar items that the bar adopted go with their screen.
            const NavigationItem item = items.take(vc);
            QList<QPointer<QWidget>> all = item.leftItems + item.rightItems;
            all << item.leftItem << item.rightItem;
            for (const auto& w : all)
                if (w && qobject_cast<NavigationBar*>(w->parent())) w->deleteLater();
        });
    }
    return items[vc];
}

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent)
{
    if (root) {
        root->setParent(this);
        root->setParentViewController(this);
        m_stack << root;
    }
}

NavigationController::~NavigationController()
{
    // A running slide's animation goes with this object, without its completion.
    delete m_transition;
    m_transition = nullptr;
    if (m_rootTask) Scheduler::shared().cancel(m_rootTask);
    if (QPointer<QWidget> held = m_heldWindow) {
        // Drawing again in the next turn (the window may be what is deleting this controller).
        Scheduler::shared().async(
            [held] {
                if (held) held->setUpdatesEnabled(true);
            },
            held);
    }
}

void NavigationController::loadView()
{
    auto* v = new QWidget();
    v->resize(Application::mainScreenSize());
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(v);
    // The back button goes through the virtual pop, so a subclass's override applies to it too.
    connect(m_bar, &NavigationBar::backRequested, this, [this] { popViewControllerAnimated(true); });
    setView(v);
}

void NavigationController::viewDidLoad()
{
    if (ViewController* top = topViewController()) {
        // A root whose view is already loaded gains nothing from waiting and is shown at once.
        if (m_rootLater && !top->isViewLoaded()) {
            m_rootPending = true;
            m_rootTask = Scheduler::shared().async(
                [this] {
                    m_rootTask = 0;
                    loadPendingRootView();
                },
                this);
        } else {
            top->view()->setParent(m_content);
            top->view()->show();
        }
    }
    layoutTop();
    updateBar();
    view()->installEventFilter(this);
}

NavigationBar* NavigationController::navigationBar()
{
    view();
    return m_bar;
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) layoutTop();
    return ViewController::eventFilter(watched, event);
}

// The screen gets no extra room when the bar is hidden, since layoutTop gives it the full view
// either way.
void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    view();
    m_bar->setVisible(!hidden);
    layoutTop();
}

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& p : m_stack)
        if (p) out << p;
    return out;
}

ViewController* NavigationController::topViewController() const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i]) return m_stack[i];
    return nullptr;
}

void NavigationController::layoutTop()
{
    if (!isViewLoaded()) return;
    QWidget* v = view();
    const QSize size = v->size().isEmpty() ? Application::mainScreenSize() : v->size();
    m_bar->setGeometry(0, 0, size.width(), NavigationBar::kHeight);
    // Screens lay out under the bar in their own coordinates (y 64 is under the bars).
    m_content->setGeometry(0, 0, size.width(), size.height());
    m_bar->raise();
    // While the root is pending its view must not be touched, because view() would load it here
    // and undo the delay.
    if (ViewController* top = m_rootPending ? nullptr : topViewController()) {
        // During a slide x belongs to the animation step; a resize then changes the size without
        // making the screen jump to 0.
        const int x = m_transition ? top->view()->x() : 0;
        top->view()->setGeometry(x, 0, size.width(), size.height());
    }
}

void NavigationController::updateBar()
{
    if (!isViewLoaded()) return;
    ViewController* top = topViewController();
    if (!top) return;
    NavigationItem& item = itemFor(top);
    m_bar->setTitle(item.titleOverride.isEmpty() ? top->title() : item.titleOverride);
    auto widgets = [](const QList<QPointer<QWidget>>& list, const QPointer<QWidget>& single) {
        QList<QWidget*> out;
        for (const auto& p : list)
            if (p) out << p;
        if (list.isEmpty() && single) out << single;
        return out;
    };
    const QList<QWidget*> left = widgets(item.leftItems, item.leftItem);
    m_bar->setLeftItems(left);
    m_bar->setRightItems(widgets(item.rightItems, item.rightItem));
    const QList<ViewController*> vcs = viewControllers();
    const bool back = vcs.size() >= 2 && left.isEmpty() && !item.hidesBackButton;
    m_bar->setBackButtonShown(back, back ? vcs[vcs.size() - 2]->title() : QString());
}

void NavigationController::showTop(ViewController* oldTop, bool animated)
{
    showTop(oldTop, animated, {});
}

// Expects m_stack to hold its new content already and oldTop to be the top from before the change.
// Callers run finishTransition first, so m_transition is null here.
void NavigationController::showTop(ViewController* oldTop, bool animated, const QList<ViewController*>& discard)
{
    QList<QPointer<ViewController>> leaving;
    for (ViewController* d : discard) leaving << d;
    ViewController* top = topViewController();
    const bool onScreen = isOnScreen() || appearance() == Appearance::Appearing;
    // Changes below an unchanged top need no appearance calls; the removed screens go and
    // stackChanged is sent, without transitionFinished.
    if (!top || top == oldTop) {
        discardControllers(leaving);
        emit stackChanged();
        return;
    }
    // The direction follows from whether the old top is still in the stack. Replacing [A, B] by
    // [A, C] drops B and slides like a pop; [A, B] to [B, C] keeps B and slides like a push.
    const bool pop = oldTop && !viewControllers().contains(oldTop);
    // The keys leave the screen that goes before it hides (Qt would hand them to the next
    // widget in line, a button of the new screen's bar, or select a field's whole text):
    // a screen pushed over keeps its field for its return; the new screen's first field
    // takes them as it appears.
    if (QWidget* focused = view()->window() ? view()->window()->focusWidget() : nullptr;
        focused && oldTop && oldTop->isViewLoaded() && oldTop->view()->isAncestorOf(focused)) {
        if (!pop) m_focusOnReturn.insert(oldTop, focused);
        focused->clearFocus();
    }
    top->view()->setParent(m_content);
    if (oldTop && onScreen) oldTop->beginAppearanceTransition(false, animated);
    if (onScreen) top->beginAppearanceTransition(true, animated);
    top->view()->show();
    layoutTop();
    updateBar();

    const bool slide = animated && onScreen && oldTop && oldTop->isViewLoaded() && view()->isVisible();
    auto* t = new Transition;
    t->from = oldTop;
    t->to = top;
    t->discard = leaving;
    t->pop = pop;
    t->onScreen = onScreen;
    if (!slide) {
        endTransition(t);
        return;
    }
    m_transition = t;
    QWidget* fromView = oldTop->view();
    QWidget* toView = top->view();
    if (pop) fromView->raise();
    else toView->raise();
    const int w = m_content->width();
    auto step = [this, t, w](double p) {
        // Compared before t is read: endTransition clears m_transition and frees t.
        if (m_transition != t) return;
        QWidget* from = t->from && t->from->isViewLoaded() ? t->from->view() : nullptr;
        QWidget* to = t->to && t->to->isViewLoaded() ? t->to->view() : nullptr;
        if (t->pop) {
            // With a width of 400 and p = 0.25, a pop has the leaving screen at 100 and the one
            // below at -400 * 0.3 * 0.75 = -90.
            if (from) from->move(int(std::lround(w * p)), 0);
            if (to) to->move(int(std::lround(-w * kParallax * (1.0 - p))), 0);
        } else {
            if (to) to->move(int(std::lround(w * (1.0 - p))), 0);
            if (from) from->move(int(std::lround(-w * kParallax * p)), 0);
        }
    };
    step(0.0);
    emit stackChanged();
    t->animation = Animation::start(this, kTransitionMs, AnimationCurve::EaseInOut, step, [this, t](bool) {
        if (m_transition == t) endTransition(t);
    });
    t->animation->holdTaps();
}

void NavigationController::loadPendingRootView()
{
    if (!m_rootPending) return;
    // Cleared first, so that layoutTop below lays out the root and a nested call returns at once.
    m_rootPending = false;
    if (m_rootTask) Scheduler::shared().cancel(m_rootTask);
    m_rootTask = 0;
    if (ViewController* top = topViewController()) {
        // As it would have come with this controller's view, then appearing with it.
        top->view()->setParent(m_content);
        top->view()->show();
        layoutTop();
        updateBar();
        // Makes up for the calls forwardAppearance held back. If this controller is still
        // appearing, the root gets its begin now and its end later through forwardAppearance; if
        // it has already appeared, both are sent here.
        if (appearance() == Appearance::Appearing || appearance() == Appearance::Appeared)
            top->beginAppearanceTransition(true, m_pendingAnimatedAppearance);
        if (appearance() == Appearance::Appeared) top->endAppearanceTransition();
    }
    releaseHeldWindow();
}

void NavigationController::releaseHeldWindow()
{
    // Updates on again: the window draws once, whole, as it is now.
    if (m_heldWindow) m_heldWindow->setUpdatesEnabled(true);
    m_heldWindow = nullptr;
}

void NavigationController::finishTransition()
{
    loadPendingRootView();
    if (!m_transition) return;
    // Stopping the slide runs its completion, which ends the change at its end state.
    if (m_transition->animation && m_transition->animation->isRunning()) m_transition->animation->stop();
    // Covers a slide whose animation is missing or no longer running; after a normal stop the
    // completion has already cleared m_transition.
    if (m_transition) endTransition(m_transition);
}

// Takes ownership of t, which is the running slide or, for a change without one, was never put in
// m_transition.
void NavigationController::endTransition(Transition* t)
{
    const bool wasSliding = m_transition == t;
    // Cleared before the lifecycle calls and signals below, so an operation started from one of
    // them finds no change under way.
    m_transition = nullptr;
    ViewController* from = t->from;
    ViewController* to = t->to;
    if (from && from->isViewLoaded()) {
        from->view()->hide();
        from->view()->move(0, 0);
    }
    if (to && to->isViewLoaded()) to->view()->move(0, 0);
    if (from && t->onScreen) from->endAppearanceTransition();
    if (to && t->onScreen) to->endAppearanceTransition();
    // Back on top, a screen's field takes the keys it had, its text as it was.
    if (const QPointer<QWidget> back = to ? m_focusOnReturn.take(to) : nullptr; t->pop) desktop::giveKeysBack(back);
    const auto discard = t->discard;
    for (const auto& d : discard) m_focusOnReturn.remove(d.data());
    delete t;
    discardControllers(discard);
    // showTop already sent stackChanged when a slide began, so here it is sent for changes without
    // one.
    if (!wasSliding) emit stackChanged();
    emit transitionFinished();
}

// Deletion waits for the event loop, so the pointer popViewControllerAnimated returns stays usable
// in the caller's turn. The view is detached from m_content first, which also takes it off the
// screen.
void NavigationController::discardControllers(const QList<QPointer<ViewController>>& discard)
{
    for (const auto& r : discard) {
        if (!r) continue;
        if (r->isViewLoaded()) r->view()->setParent(nullptr);
        r->setParentViewController(nullptr);
        r->deleteLater();
    }
}

// A null controller or one already in the stack is ignored, and in that case a running slide goes
// on.
void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc || m_stack.contains(vc)) return;
    finishTransition();
    view();
    ViewController* old = topViewController();
    vc->setParent(this);
    vc->setParentViewController(this);
    m_stack << vc;
    showTop(old, animated);
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    finishTransition();
    if (viewControllers().size() <= 1) return nullptr;
    view();
    ViewController* old = topViewController();
    m_stack.removeAll(old);
    showTop(old, animated, {old});
    return old;
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    finishTransition();
    const auto vcs = viewControllers();
    if (vcs.size() <= 1) return;
    popToViewController(vcs.first(), animated);
}

// Popping to B in [A, B, C, D] gives idx 1, keeps [A, B] and discards C and D; D alone gets the
// disappear calls. A target that is on top already or not in the stack changes nothing.
void NavigationController::popToViewController(ViewController* target, bool animated)
{
    finishTransition();
    const auto vcs = viewControllers();
    const int idx = vcs.indexOf(target);
    if (idx < 0 || idx == vcs.size() - 1) return;
    view();
    ViewController* old = topViewController();
    QList<ViewController*> removed = vcs.mid(idx + 1);
    m_stack.clear();
    for (int i = 0; i <= idx; ++i) m_stack << vcs[i];
    showTop(old, animated, removed);
}

void NavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated)
{
    finishTransition();
    view();
    ViewController* old = topViewController();
    QList<ViewController*> previous = viewControllers();
    m_stack.clear();
    for (ViewController* vc : vcs) {
        if (!vc || m_stack.contains(vc)) continue;
        vc->setParent(this);
        vc->setParentViewController(this);
        m_stack << vc;
    }
    QList<ViewController*> removed;
    for (ViewController* p : previous)
        if (!vcs.contains(p)) removed << p;
    // Screens in the new list whose views are not the top are kept out of sight.
    for (ViewController* vc : viewControllers())
        if (vc != topViewController() && vc != old && vc->isViewLoaded()) vc->view()->hide();
    // The old top was left visible above, so it can slide out; endTransition hides it.
    showTop(old, animated, removed);
}

// Called with begin true for will-appear or will-disappear and false for the did call that
// follows. While the root is pending the calls are not passed on, and the animated flag is kept
// for loadPendingRootView.
void NavigationController::forwardAppearance(bool appearing, bool animated, bool begin)
{
    if (m_rootPending) {
        // The root appears once its view is in; the window keeps its picture till then.
        // Gone from the window first: the window draws what shows instead.
        if (!appearing && begin) releaseHeldWindow();
        if (appearing && begin && !m_heldWindow && isViewLoaded()) {
            QWidget* window = view()->window();
            // A window whose updates are already off is not held, so releasing does not turn them
            // on against whoever disabled them.
            if (window && window->updatesEnabled()) {
                window->setUpdatesEnabled(false);
                m_heldWindow = window;
            }
        }
        m_pendingAnimatedAppearance = animated;
        return;
    }
    // A slide ends first, so the screens get its remaining calls before the new pair starts.
    if (begin) finishTransition();
    ViewController* top = topViewController();
    if (!top) return;
    layoutTop();
    if (begin) top->beginAppearanceTransition(appearing, animated);
    else top->endAppearanceTransition();
}

} // namespace rwa
