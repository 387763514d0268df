/*
 * Keeps a stack of screens and shows the topmost one under a title bar. Pushes, pops and
 * whole-stack replacements edit m_stack first and then call showTop with the screen that was on
 * top before; it swaps the views, refreshes the bar and pairs the appearance calls. Bar contents
 * live in a table keyed by screen, reached through itemFor, and updateBar puts them into the bar.
 * Stack entries are weak pointers, so readers skip screens that were deleted elsewhere.
 */
#include "platform/NavigationController.h"

#include "platform/Window.h"

#include <QHash>
#include <QPainter>
#include <QResizeEvent>

namespace rwa {

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), m_tint(QColor(0xf7, 0xf7, 0xf7))
{
    setObjectName(QStringLiteral("navigationBar"));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont f = m_titleLabel->font();
    f.setPixelSize(20);
    m_titleLabel->setFont(f);
    setTitleColor(Qt::white);
    resize(Application::mainScreenSize().width(), kHeight);
}

void NavigationBar::setBarTintColor(const QColor& c)
{
    m_tint = c;
    update();
}

void NavigationBar::setTitle(const QString& title) { m_titleLabel->setText(title); }
QString NavigationBar::title() const { return m_titleLabel->text(); }

void NavigationBar::setTitleColor(const QColor& c)
{
    QPalette p = m_titleLabel->palette();
    p.setColor(QPalette::WindowText, c);
    m_titleLabel->setPalette(p);
}

void NavigationBar::setLeftItem(QWidget* item)
{
    // An item that has since moved to another parent is left alone; one still in the bar is only
    // hidden and stays the bar's child.
    if (m_left && m_left != item && m_left->parent() == this) m_left->hide();
    m_left = item;
    if (item) {
        item->setParent(this);
        item->show();
    }
    layoutItems();
}

void NavigationBar::setRightItem(QWidget* item)
{
    if (m_right && m_right != item && m_right->parent() == this) m_right->hide();
    m_right = item;
    if (item) {
        item->setParent(this);
        item->show();
    }
    layoutItems();
}

void NavigationBar::layoutItems()
{
    const int w = width();
    m_titleLabel->setGeometry(60, kStatusBarHeight, std::max(0, w - 120), 44);
    if (m_left) {
        // An item with an empty size gets 44x44; a 30x30 one keeps its size and is centred below
        // the status bar, at y 20 + 7 = 27.
        const QSize s = m_left->size().isValid() && !m_left->size().isEmpty() ? m_left->size() : QSize(44, 44);
        m_left->setGeometry(8, kStatusBarHeight + (44 - s.height()) / 2, s.width(), s.height());
    }
    if (m_right) {
        const QSize s = m_right->size().isValid() && !m_right->size().isEmpty() ? m_right->size() : QSize(44, 44);
        m_right->setGeometry(w - 8 - s.width(), kStatusBarHeight + (44 - s.height()) / 2, s.width(), s.height());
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
}

NavigationItem& NavigationController::itemFor(ViewController* vc)
{
    static QHash<const ViewController*, NavigationItem> items;
    static bool hooked = false;
    Q_UNUSED(hooked);
    // Checked before items[vc] creates the entry, so each screen is hooked once. Its entry goes
    // with it, and a later screen at the same address starts with no items.
    if (!items.contains(vc) && vc) QObject::connect(vc, &QObject::destroyed, [vc] { items.remove(vc); });
    // Adds an empty entry on first use. Don't hold on to the reference: adding another screen can
    // move the entries.
    return items[vc];
}

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent)
{
    if (root) {
        // The root is only recorded here; viewDidLoad puts its view in place once this
        // controller's view is built.
        root->setParent(this);
        root->setParentViewController(this);
        m_stack << root;
    }
}

void NavigationController::loadView()
{
    auto* v = new QWidget();
    v->resize(Application::mainScreenSize());
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(v);
    setView(v);
}

void NavigationController::viewDidLoad()
{
    if (ViewController* top = topViewController()) {
        top->view()->setParent(m_content);
        top->view()->show();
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
    // No Qt layout manages the bar, the content and the top screen, so they are sized again by
    // hand.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) layoutTop();
    return ViewController::eventFilter(watched, event);
}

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

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    if (presentedViewController()) return presentedViewController();
    return top;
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
    if (ViewController* top = topViewController()) top->view()->setGeometry(0, 0, size.width(), size.height());
}

void NavigationController::updateBar()
{
    if (!isViewLoaded()) return;
    ViewController* top = topViewController();
    if (!top) return;
    NavigationItem& item = itemFor(top);
    m_bar->setTitle(item.titleOverride.isEmpty() ? top->title() : item.titleOverride);
    // Null items are passed on too, which clears what the previous screen had put in the bar.
    m_bar->setLeftItem(item.leftItem);
    m_bar->setRightItem(item.rightItem);
}

// Call it after m_stack has changed, with the previous top. When the top is still the same, or no
// screen is left, only stackChanged is sent.
void NavigationController::showTop(ViewController* oldTop, bool animated)
{
    ViewController* top = topViewController();
    // Appearing counts as on screen, so a change made while this controller is coming up still
    // gives the new top its appearance calls. Otherwise they are left to forwardAppearance.
    const bool onScreen = isOnScreen() || appearance() == Appearance::Appearing;
    if (top && top != oldTop) {
        top->view()->setParent(m_content);
        // Both begin calls come before the views are shown and hidden; the end calls follow once
        // the bar is refreshed, old screen first.
        if (onScreen) top->beginAppearanceTransition(true, animated);
        if (oldTop && onScreen) oldTop->beginAppearanceTransition(false, animated);
        top->view()->show();
        layoutTop();
        if (oldTop && oldTop->isViewLoaded()) oldTop->view()->hide();
        updateBar();
        if (oldTop && onScreen) oldTop->endAppearanceTransition();
        if (onScreen) top->endAppearanceTransition();
    }
    emit stackChanged();
}

void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc || m_stack.contains(vc)) return;
    // Loaded while the old screen is still on top, so viewDidLoad attaches that one and showTop
    // then handles the change.
    view();
    ViewController* old = topViewController();
    vc->setParent(this);
    vc->setParentViewController(this);
    m_stack << vc;
    showTop(old, animated);
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    if (viewControllers().size() <= 1) return nullptr;
    view();
    ViewController* old = topViewController();
    m_stack.removeAll(old);
    showTop(old, animated);
    // Detached only after showTop has hidden it and closed its transition. deleteLater keeps the
    // returned pointer usable until control is back in the event loop.
    if (old->isViewLoaded()) old->view()->setParent(nullptr);
    old->setParentViewController(nullptr);
    old->deleteLater();
    return old;
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const auto vcs = viewControllers();
    if (vcs.size() <= 1) return;
    popToViewController(vcs.first(), animated);
}

void NavigationController::popToViewController(ViewController* target, bool animated)
{
    const auto vcs = viewControllers();
    const int idx = vcs.indexOf(target);
    if (idx < 0 || idx == vcs.size() - 1) return;
    view();
    ViewController* old = topViewController();
    // With A, B, C, D and target B, idx is 1: C and D are removed, A and B stay. Only D, the old
    // top, gets disappearance calls from showTop.
    QList<ViewController*> removed = vcs.mid(idx + 1);
    m_stack.clear();
    for (int i = 0; i <= idx; ++i) m_stack << vcs[i];
    showTop(old, animated);
    for (ViewController* r : removed) {
        if (r->isViewLoaded()) r->view()->setParent(nullptr);
        r->setParentViewController(nullptr);
        r->deleteLater();
    }
}

void NavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated)
{
    view();
    ViewController* old = topViewController();
    // Taken before the clear, so the loop below can tell which screens were dropped; those also in
    // vcs are kept alive.
    QList<ViewController*> previous = viewControllers();
    m_stack.clear();
    for (ViewController* vc : vcs) {
        vc->setParent(this);
        vc->setParentViewController(this);
        m_stack << vc;
    }
    showTop(old, animated);
    for (ViewController* p : previous) {
        if (vcs.contains(p)) continue;
        if (p->isViewLoaded()) p->view()->setParent(nullptr);
        p->setParentViewController(nullptr);
        p->deleteLater();
    }
}

// Hands this controller's own appearance change to the top screen alone; begin tells the start of
// the change from its end. Screens lower in the stack are not told.
void NavigationController::forwardAppearance(bool appearing, bool animated, bool begin)
{
    ViewController* top = topViewController();
    if (!top) return;
    layoutTop();
    if (begin) top->beginAppearanceTransition(appearing, animated);
    else top->endAppearanceTransition();
}

} // namespace rwa
