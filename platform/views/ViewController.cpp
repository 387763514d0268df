/*
 * Runs a screen from its first view to its removal: the view is made lazily, begin/end pairs move
 * it through the appearance states, and modal presentation stacks one controller over another.
 * view() is the gate to loading, so beginAppearanceTransition calls it before the appear calls
 * run. Presenting and dismissing drive those same pairs on presented and presenting controller,
 * ordered around showing or hiding the view, and link the two through m_presented and
 * m_presenting. The states settle within the call itself; animations only play on top.
 */
#include "platform/views/ViewController.h"

#include "platform/views/DesktopKeys.h"

#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"
#include "platform/views/Animation.h"

#include <QLabel>

namespace rwa {

ViewController::ViewController(QObject* parent) : QObject(parent)
{}

ViewController::~ViewController()
{
    // A presented screen goes before the view of its presenter. Both fields are QPointers, so an
    // object that Qt's parent ownership has already destroyed reads as null and is not deleted
    // twice.
    if (m_presented) delete m_presented.data();
    if (m_view) delete m_view.data();
}

QString ViewController::className() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    // For "rwa::ViewController" the last "::" is at 3, so the name is taken from index 5:
    // "ViewController".
    const int sep = name.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
}

QWidget* ViewController::view()
{
    // loadView and buildView may call view() themselves; they get the view as it stands instead of
    // starting a second load.
    if (m_loading) return m_view;
    if (!m_view) makeView();
    else if (!m_builtAhead) return m_view;
    // Cleared before viewDidLoad, so a call to view() from inside it returns at once and
    // isViewLoaded() is already true there.
    m_builtAhead = false;
    viewDidLoad();
    emit viewLoaded();
    return m_view;
}

void ViewController::makeView()
{
    m_loading = true;
    loadView();
    // An override of loadView that sets no view still gets a plain widget, so buildView has a root
    // to fill.
    if (!m_view) setView(new QWidget());
    buildView(m_view);
    m_loading = false;
}

QWidget* ViewController::buildViewAhead()
{
    if (m_view || m_loading) return nullptr;
    makeView();
    m_builtAhead = true;
    if (m_view) m_view->ensurePolished();
    return m_view;
}

void ViewController::loadView()
{
    auto* v = new QWidget();
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::white);
    v->setPalette(p);
    v->resize(Application::mainScreenSize());
    setView(v);
}

void ViewController::setView(QWidget* view)
{
    m_view = view;
    if (view && view->objectName().isEmpty()) view->setObjectName(className() + QStringLiteral(".view"));
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    // Only a direct navigation parent is refreshed here; updateNavigationBar also reaches one
    // further up.
    if (auto* nav = qobject_cast<NavigationController*>(m_parent.data())) nav->updateBar();
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* p = m_parent; p; p = p->parentViewController())
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

void ViewController::updateNavigationBar()
{
    if (NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->updateBar();
}

TabBarControllerBase* ViewController::tabBarController() const
{
    for (ViewController* p = m_parent; p; p = p->parentViewController())
        if (auto* tab = qobject_cast<TabBarControllerBase*>(p)) return tab;
    // A presented screen reaches the tab bar of its presenter.
    for (const ViewController* c = this; c; c = c->parentViewController()) {
        // The first presented controller on the way up hands the search to its presenter, which
        // repeats both walks; stacked presentations are thus crossed one by one.
        if (c->m_presenting) return c->m_presenting->tabBarController();
        if (!c->parentViewController()) break;
    }
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Loads the view if needed, so viewDidLoad comes before the first viewWillAppear.
    view();
    m_pendingAnimated = animated;
    if (appearing) {
        // A repeated begin in the same direction sends no second call. A begin in the other
        // direction is taken even midway: Appearing turns to Disappearing, and viewDidAppear is
        // then skipped.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing) return;
        m_appearance = Appearance::Appearing;
        emit appearanceChanged(m_appearance);
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing) return;
        m_appearance = Appearance::Disappearing;
        emit appearanceChanged(m_appearance);
        viewWillDisappear(animated);
    }
    forwardAppearance(appearing, animated, true);
}

void ViewController::endAppearanceTransition()
{
    // Finishes whichever direction was begun last, with the animated flag kept from that begin;
    // without an open transition nothing happens.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        emit appearanceChanged(m_appearance);
        viewDidAppear(m_pendingAnimated);
        forwardAppearance(true, m_pendingAnimated, false);
        // On the desktop a form is typed into at once: its first field takes the focus.
        // No field of a screen it covers keeps them.
        if (isViewLoaded() && !m_presented && !desktop::focusFirstField(m_view))
            desktop::settleKeys(qobject_cast<Window*>(m_view->window()));
        emit appeared();
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        emit appearanceChanged(m_appearance);
        viewDidDisappear(m_pendingAnimated);
        forwardAppearance(false, m_pendingAnimated, false);
        emit disappeared();
    }
}

void ViewController::forwardAppearance(bool, bool, bool)
{}

static ViewController* topPresented(ViewController* vc)
{
    while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
    return vc;
}

void ViewController::presentViewController(ViewController* vc, bool animated, std::function<void()> completion)
{
    if (!vc) return;
    // Present from the top of the chain, as a full-screen modal does.
    ViewController* presenter = this;
    while (presenter->parentViewController()) presenter = presenter->parentViewController();
    if (presenter->m_presented) presenter = topPresented(presenter);
    // The key window is only the fallback: a presenter already inside a window presents in that
    // one.
    Window* window = Application::shared().keyWindow();
    if (presenter->isViewLoaded())
        if (auto* w = qobject_cast<Window*>(presenter->view()->window())) window = w;
    // Without a window nothing has been linked yet: vc stays with the caller and the completion
    // does not run.
    if (!window) return;

    // The field that takes the keys now gets them back when the presented screen goes.
    QWidget* focused = window->focusWidget();
    // Only focus inside the presenter's own view is remembered; focus elsewhere in the window is
    // not given back on dismissal.
    presenter->m_focusBeforePresenting =
        focused && presenter->isViewLoaded() && presenter->view()->isAncestorOf(focused) ? focused : nullptr;
    presenter->m_presented = vc;
    vc->m_presenting = presenter;
    vc->m_lastPresentAnimated = animated;
    vc->setParent(presenter);
    vc->view()->setProperty("rwaFillsWindow", true);

    const bool overContext = vc->m_presentationStyle == ModalPresentationStyle::OverCurrentContext;
    // For a full-screen style the calls run: new will appear, old will disappear, view shown, old
    // did disappear, new did appear.
    vc->beginAppearanceTransition(true, animated);
    if (!overContext) presenter->beginAppearanceTransition(false, animated);
    window->showPresentedView(vc->view());
    if (!overContext) presenter->endAppearanceTransition();
    vc->endAppearanceTransition();
    // Keys go to the presented screen (its first field, or the screen itself), never to
    // a field of the screen it covers.
    if (QWidget* now = window->focusWidget(); !now || !vc->view()->isAncestorOf(now)) vc->view()->setFocus(Qt::OtherFocusReason);
    if (animated) vc->animatePresentation(window);
    if (completion) completion();
}

Animation* ViewController::presentationAnimation() const
{
    return m_presentationAnimation && m_presentationAnimation->isRunning() ? m_presentationAnimation.data() : nullptr;
}

void ViewController::animatePresentation(QWidget* window)
{
    QWidget* v = view();
    const QRectF end(window->rect());
    if (m_transitionStyle == ModalTransitionStyle::CrossDissolve) {
        setOpacity(v, 0.0);
        QPointer<QWidget> pv(v);
        m_presentationAnimation = Animation::opacity(v, 1.0, kPresentationMs, AnimationCurve::EaseInOut, [pv](bool) {
            // Drops the effect once the fade ends, so the view paints directly again; the QPointer
            // covers a view destroyed midway.
            if (pv) pv->setGraphicsEffect(nullptr);
        });
    } else {
        // In a window 800 high the view starts at y = 800, just below the bottom edge, and rises
        // to 0.
        setFrame(v, end.translated(0, end.height()));
        QPointer<QWidget> pv(v);
        m_presentationAnimation = Animation::frame(v, end, kPresentationMs, AnimationCurve::EaseInOut, [pv, end](bool) {
            if (pv) setFrame(pv, end);
        });
    }
    if (m_presentationAnimation) m_presentationAnimation->holdTaps();
}

void ViewController::animateDismissal()
{
    // The view leaves at once; a picture of it plays the motion out.
    QWidget* v = view();
    QWidget* window = v->parentWidget();
    if (!window || !v->isVisible()) return;
    if (m_presentationAnimation) m_presentationAnimation->stop();
    auto* shot = new QLabel(window);
    shot->setObjectName(QStringLiteral("presentation.dismissal"));
    shot->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    shot->setScaledContents(true);
    // Grabbed while the view is still visible: the dismissal hides and detaches it right after
    // this returns.
    shot->setPixmap(v->grab());
    shot->setGeometry(v->geometry());
    shot->show();
    shot->raise();
    auto done = [shot](bool) { shot->deleteLater(); };
    Animation* leaving = m_transitionStyle == ModalTransitionStyle::CrossDissolve
                             ? Animation::opacity(shot, 0.0, kPresentationMs, AnimationCurve::EaseInOut, done)
                             : Animation::frame(shot, QRectF(shot->geometry()).translated(0, window->height()), kPresentationMs,
                                                AnimationCurve::EaseInOut, done);
    if (leaving) leaving->holdTaps();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // Called on the presented controller (or anything inside it), or on its presenter.
    ViewController* target = m_presented ? m_presented.data() : nullptr;
    if (!target) {
        // Nothing is presented from here, so the nearest controller upwards that was itself
        // presented is the one to go.
        for (ViewController* c = this; c; c = c->parentViewController()) {
            if (c->m_presenting) {
                target = c;
                break;
            }
        }
    }
    if (!target) {
        if (completion) completion();
        return;
    }
    // Anything presented over the target goes too.
    if (target->m_presented) target->m_presented->dismissViewControllerAnimated(false);
    ViewController* presenter = target->m_presenting;
    const bool overContext = target->m_presentationStyle == ModalPresentationStyle::OverCurrentContext;
    target->beginAppearanceTransition(false, animated);
    if (presenter && !overContext) presenter->beginAppearanceTransition(true, animated);
    // An entrance still under way ends where it is: the screen goes at once.
    if (target->m_presentationAnimation) target->m_presentationAnimation->stop();
    if (animated && target->isViewLoaded()) target->animateDismissal();
    if (target->isViewLoaded()) target->view()->hide();
    target->endAppearanceTransition();
    if (presenter) {
        if (!overContext) presenter->endAppearanceTransition();
        // Cleared only after endAppearanceTransition, which leaves focus alone while m_presented
        // is set; the remembered field can then be restored below.
        presenter->m_presented = nullptr;
        const QPointer<QWidget> back = presenter->m_focusBeforePresenting;
        presenter->m_focusBeforePresenting = nullptr;
        if (back && back->isVisibleTo(back->window()) && back->isEnabled()) back->setFocus(Qt::OtherFocusReason);
        // Uncovered, a form has the keys again: the field that had them, else its first.
        else if (presenter->isViewLoaded()) desktop::focusFirstField(presenter->view());
    }
    target->m_presenting = nullptr;
    // Taken out of the window, the view now belongs to the target alone, whose destructor deletes
    // it.
    if (target->isViewLoaded()) target->view()->setParent(nullptr);
    target->setParent(nullptr);
    // Deferred because this may be running inside the target's own code, such as a button handler;
    // the completion still runs before it is gone.
    target->deleteLater();
    if (completion) completion();
}

} // namespace rwa
