#include "platform/views/Window.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/FieldClearIcon.h"
#include "platform/views/LabelEliding.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SingleLineFields.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewController.h"
#include "platform/views/WebView.h"
#include "platform/views/ZoomingPhotoPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace rwa {

namespace {
QSize& screenSizeOverride()
{
    static QSize s;
    return s;
}
} // namespace

QList<ViewController*> screensOnView(ViewController* root)
{
    QList<ViewController*> chain;
    ViewController* c = root;
    while (c && !chain.contains(c)) {
        chain << c;
        if (ViewController* presented = c->presentedViewController()) {
            c = presented;
        } else if (auto* nav = qobject_cast<NavigationController*>(c)) {
            c = nav->topViewController();
        } else if (auto* tabs = qobject_cast<TabBarControllerBase*>(c)) {
            c = tabs->selectedViewController();
        } else {
            c = nullptr;
        }
    }
    return chain;
}

double screenWidth()
{
    return Application::mainScreenSize().width();
}

double screenHeight()
{
    return Application::mainScreenSize().height();
}

ViewController* topScreenOf(ViewController* root)
{
    const QList<ViewController*> chain = screensOnView(root);
    return chain.isEmpty() ? nullptr : chain.last();
}

Window::Window(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("window"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(Application::mainScreenSize());
    Application::shared().registerWindow(this);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    // A label too narrow for its line ends it with "…" rather than a cut glyph.
    LabelEliding::install();
    // A one-line field takes what is pasted into it without its line breaks.
    SingleLineFields::install();
    // A field's clear button is the phone's, drawn, not looked up in the desktop's theme.
    FieldClearIcon::install();
    // Only the top screen's fields and the overlays' take the keys.
    desktop::keepKeysOnTheTopScreen();
}

Window::~Window()
{
    Application::shared().unregisterWindow(this);
    if (m_root) {
        ViewController* root = m_root;
        m_root = nullptr;
        delete root;
    }
    deleteRetiredRoots();
}

void Window::setRootViewController(ViewController* vc)
{
    if (vc == m_root) return;
    if (ViewController* old = m_root) retire(old);
    m_root = vc;
    if (!vc) return;
    // A replaced root set again is not deleted.
    m_retired.removeAll(QPointer<ViewController>(vc));
    vc->setParent(this);
    QWidget* v = vc->view();
    v->setParent(this);
    v->setGeometry(rect());
    vc->beginAppearanceTransition(true, false);
    v->show();
    v->lower();
    vc->endAppearanceTransition();
    raiseOverlays();
}

void Window::retire(ViewController* old)
{
    // Screens presented over the old root leave with it, top first.
    QList<ViewController*> chain;
    for (ViewController* c = old->presentedViewController(); c; c = c->presentedViewController()) chain.prepend(c);
    chain << old;
    QList<QObject*> leaving;
    for (ViewController* c : chain) {
        leaving << c;
        if (!c->isViewLoaded()) continue;
        if (c->isOnScreen()) {
            c->beginAppearanceTransition(false, false);
            c->view()->hide();
            c->endAppearanceTransition();
        }
        c->view()->hide();
        // Off the window at once: nothing looked up in the window finds them any more.
        c->view()->setParent(nullptr);
        leaving << c->view();
    }
    // From now on they hear nothing the app posts, as if they were gone already.
    NotificationCenter::defaultCenter().removeObserversWithin(leaving);
    // Deleting a whole session's screens takes several milliseconds: it waits until the
    // new root has been drawn and the member pauses, so that it is neither in the way of
    // the new screens' first frame nor of what the member does next.
    old->setParent(nullptr);
    m_retired.removeIf([](const QPointer<ViewController>& r) { return r.isNull(); });
    m_retired << QPointer<ViewController>(old);
    const auto deleteIfRetired = [this, old] {
        if (m_retired.contains(old)) deleteInPieces(old);
    };
    Scheduler::shared().after(
        kRetiredRootGraceMs, [old, deleteIfRetired] { MemberIdle::whenIdle(kRetiredRootQuietMs, deleteIfRetired, {}, old); },
        old);
}

void Window::deleteInPieces(const QPointer<ViewController>& old)
{
    if (!old || !m_retired.contains(old)) return;
    // A whole session's screens take longer than a frame to delete: they go a piece a
    // turn, the screens presented over the root first (the top one first), then each
    // screen the root holds (a tab's stack), then the root itself.
    ViewController* piece = nullptr;
    for (ViewController* c = old->presentedViewController(); c; c = c->presentedViewController()) piece = c;
    if (!piece) {
        const QList<ViewController*> held = old->findChildren<ViewController*>(Qt::FindDirectChildrenOnly);
        if (!held.isEmpty()) piece = held.last();
    }
    if (!piece) {
        m_retired.removeAll(old);
        delete old.data();
        return;
    }
    delete piece;
    Scheduler::shared().async([this, old] { deleteInPieces(old); }, old.data());
}

int Window::retiredRootCount() const
{
    return int(std::count_if(m_retired.begin(), m_retired.end(), [](const QPointer<ViewController>& r) { return !r.isNull(); }));
}

void Window::deleteRetiredRoots()
{
    const QList<QPointer<ViewController>> retired = std::exchange(m_retired, {});
    for (const QPointer<ViewController>& old : retired)
        if (old) delete old.data();
}

void Window::makeKeyAndVisible()
{
    Application::shared().makeKey(this);
    show();
}

void Window::showPresentedView(QWidget* view)
{
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    view->raise();
    raiseOverlays();
}

void Window::raiseOverlays()
{
    // In their order, then those that stay above every other one (toasts). Each raise
    // moves its widget to the end of the children: the walk goes over the order as it was.
    for (const char* property : {"rwaOverlay", "rwaOverlayOnTop"}) {
        const QObjectList order = children();
        for (QObject* child : order) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->property(property).toBool()) w->raise();
        }
    }
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->property("rwaFillsWindow").toBool()) w->setGeometry(rect());
    }
    if (m_root && m_root->isViewLoaded()) m_root->view()->setGeometry(rect());
}

bool Window::takesDoubleClicks(const QWidget* w) const
{
    for (; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
            || qobject_cast<const ZoomingPhotoPage*>(w) || qobject_cast<const WebView*>(w))
            return true;
    }
    return false;
}

bool Window::eventFilter(QObject* watched, QEvent* e)
{
    // A click acts once. While a screen comes or goes the window takes no press of the
    // mouse: the second click of a double click on "next" or "back" does not act again
    // on the screen sliding away or the one sliding in. A double click goes as one only
    // to what takes one, the same widget under both presses (a field selects a word, a
    // photo zooms, a page does as pages do); anywhere else it is one tap, its second
    // press and release go nowhere: a member double-clicking "没兴趣" passes one member,
    // not the next one unseen, and a list's next row that moved up under the pointer is
    // not opened. A press not taken takes its release with it.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
        || e->type() == QEvent::MouseButtonRelease) {
        auto* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        if (w && (w == this || isAncestorOf(w))) {
            if (e->type() == QEvent::MouseButtonRelease) {
                if (m_droppedPresses & button) {
                    m_droppedPresses &= ~button;
                    return true;
                }
            } else {
                // What lies under the pointer (the same for every parent a press passes on to).
                QWidget* under = childAt(static_cast<QMouseEvent*>(e)->scenePosition().toPoint());
                bool secondTap = false;
                if (e->type() == QEvent::MouseButtonPress) m_pressTaker = under;
                else secondTap = under != m_pressTaker || !takesDoubleClicks(under);
                if (Animation::tapsHeld() || secondTap) {
                    m_droppedPresses |= button;
                    return true;
                }
            }
        }
    }
    // A button of the window acts by the pointer, as a phone's does, and never holds the
    // keys: a click leaves them where they were, and no stray Space presses it again.
    // (Looked at as it shows: a row's button may be made, and polished, out of the window.)
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && button->focusPolicy() != Qt::NoFocus && isAncestorOf(button)) button->setFocusPolicy(Qt::NoFocus);
    }
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        auto* field = static_cast<QWidget*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isAncestorOf(field)) m_keyField = field;
    }
    // Qt hands the keys of a widget being disabled or hidden to the next one as if by Tab,
    // and a field reached by Tab selects its whole text: the member's next key would wipe
    // it. Such a field takes them as if clicked, its text as it was.
    // Focus events reach items of a web page too: only the widget the application holds as
    // focused (or held until it went) is looked at.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (e->type() == QEvent::FocusOut) {
            QWidget* w = m_focused.data();
            if (w && watched == w) m_focusFallsBack = byTab && isAncestorOf(w) && (!w->isEnabled() || !w->isVisible());
        } else if (QWidget* w = QApplication::focusWidget(); w && watched == w) {
            m_focused = w;
            const bool fallback = std::exchange(m_focusFallsBack, false);
            if (fallback && byTab && qobject_cast<QLineEdit*>(w) && isAncestorOf(w)) {
                QFocusEvent asClicked(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(w, &asClicked);
                return true;
            }
        }
    }
    // Whatever holds the keys and hides hands them back before Qt passes them on as by Tab.
    if (e->type() == QEvent::Hide && watched->isWidgetType()) desktop::keysLeave(this, static_cast<QWidget*>(watched));
    // A web page with the focus takes every key and hands none back: Escape there closes
    // the pop-up or leaves the screen as anywhere else in the window.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))
        && isEscape(static_cast<QKeyEvent*>(e))) {
        for (QObject* o = watched; o && o != this; o = o->parent())
            if (qobject_cast<WebView*>(o)) return escape();
    }
    return QWidget::eventFilter(watched, e);
}

bool Window::isEscape(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool Window::escape()
{
    return desktop::closeTopOverlay(this) || desktop::goBack(this);
}

void Window::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resize(Application::mainScreenSize());
    }
}

void Window::keyPressEvent(QKeyEvent* e)
{
    // The field the key went to, even when it gave up the focus on Enter.
    QWidget* field = m_keyField ? m_keyField.data() : focusWidget();
    m_keyField = nullptr;
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (isEscape(e) && escape()) {
        e->accept();
        return;
    }
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (desktop::pressTopOverlay(this) || desktop::submit(this, field))) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

Application& Application::shared()
{
    static Application* a = new Application();
    return *a;
}

QSize Application::mainScreenSize()
{
    if (screenSizeOverride().isValid()) return screenSizeOverride();
    const QString env = qEnvironmentVariable("RWA_SCREEN");
    const auto parts = env.split(QLatin1Char('x'));
    if (parts.size() == 2) {
        const int w = parts[0].toInt(), h = parts[1].toInt();
        if (w > 0 && h > 0) return {w, h};
    }
    return {375, 667};
}

void Application::setMainScreenSize(const QSize& size)
{
    screenSizeOverride() = size;
}

Window* Application::keyWindow() const
{
    if (m_key) return m_key;
    return lastWindow();
}

Window* Application::lastWindow() const
{
    for (int i = m_windows.size() - 1; i >= 0; --i)
        if (m_windows[i]) return m_windows[i];
    return nullptr;
}

QList<Window*> Application::windows() const
{
    QList<Window*> out;
    for (const auto& w : m_windows)
        if (w) out << w;
    return out;
}

void Application::registerWindow(Window* w)
{
    if (!m_windows.contains(w)) m_windows << w;
}

void Application::unregisterWindow(Window* w)
{
    m_windows.removeAll(w);
    if (m_key == w) m_key = nullptr;
}

void Application::makeKey(Window* w)
{
    m_key = w;
}

void Application::setApplicationIconBadgeNumber(int n)
{
    m_badge = std::max(0, n);
    emit badgeChanged(m_badge);
}

void Application::setApplicationState(State s)
{
    if (s == m_state) return;
    const State old = m_state;
    if (old == Active) emit willResignActive();
    m_state = s;
    if (s == Background) emit didEnterBackground();
    if (old == Background && s != Background) emit willEnterForeground();
    if (s == Active) emit didBecomeActive();
}

} // namespace rwa
