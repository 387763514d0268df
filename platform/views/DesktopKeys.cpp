#include "platform/views/DesktopKeys.h"

#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace rwa::desktop {

namespace {

bool usable(QWidget* w, QWidget* within)
{
    return w && w->isEnabled() && w->isVisibleTo(within->window()) && within->isAncestorOf(w);
}

QAbstractButton* usableButton(QWidget* w, QWidget* within)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && usable(b, within) ? b : nullptr;
}

// The chain of screens on view from the window's root to the top one.
QList<ViewController*> screenChain(Window* window)
{
    return screensOnView(window ? window->rootViewController() : nullptr);
}

// Whether a controller was presented, itself or as the root of a presented container.
bool isPresented(ViewController* c)
{
    for (; c; c = c->parentViewController())
        if (c->presentingViewController()) return true;
    return false;
}

} // namespace

QList<QLineEdit*> formFields(QWidget* view)
{
    QList<QLineEdit*> fields;
    if (!view) return fields;
    for (QLineEdit* f : view->findChildren<QLineEdit*>())
        if (usable(f, view) && !f->isReadOnly() && f->focusPolicy() != Qt::NoFocus) fields << f;
    std::stable_sort(fields.begin(), fields.end(), [view](QLineEdit* a, QLineEdit* b) {
        const QPoint pa = a->mapTo(view, QPoint(0, 0)), pb = b->mapTo(view, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return fields;
}

bool focusFirstField(QWidget* view)
{
    if (!view) return false;
    QWidget* focused = view->window()->focusWidget();
    if (focused && view->isAncestorOf(focused) && focused->isVisibleTo(view->window())) return false;
    const QList<QLineEdit*> fields = formFields(view);
    if (fields.isEmpty()) return false;
    fields.first()->setFocus(Qt::OtherFocusReason);
    return true;
}

ViewController* topScreen(Window* window)
{
    return topScreenOf(window ? window->rootViewController() : nullptr);
}

QAbstractButton* backControl(Window* window)
{
    const QList<ViewController*> chain = screenChain(window);
    if (chain.isEmpty()) return nullptr;
    // The top screen's own back button first, then the nearest navigation bar's.
    ViewController* top = chain.last();
    if (top->isViewLoaded()) {
        for (auto* b : top->view()->findChildren<QAbstractButton*>(QStringLiteral("backButton")))
            if (usableButton(b, top->view())) return b;
    }
    for (int i = chain.size() - 1; i >= 0; --i) {
        auto* nav = qobject_cast<NavigationController*>(chain[i]);
        if (!nav || !nav->isViewLoaded()) continue;
        if (nav->isTransitioning()) return nullptr;
        if (nav->viewControllers().size() < 2 && !isPresented(nav)) return nullptr;
        NavigationBar* bar = nav->navigationBar();
        if (auto* b = usableButton(bar->backButton(), nav->view()); b && bar->isBackButtonShown()) return b;
        const QList<QWidget*> left = bar->leftItems();
        if (!left.isEmpty()) {
            if (auto* b = usableButton(left.first(), nav->view())) return b;
            // A custom item may hold its button inside.
            for (auto* b : left.first()->findChildren<QAbstractButton*>())
                if (usableButton(b, nav->view())) return b;
        }
        return nullptr;
    }
    return nullptr;
}

namespace {

// The topmost visible child of the window that answers `method` (a slot returning bool)
// is asked; true when there was such an overlay (it took the key, whatever it answered).
bool askTopOverlay(Window* window, const char* signature, const char* method)
{
    if (!window) return false;
    const QObjectList children = window->children(); // in stacking order: the last is on top
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || !w->isVisible()) continue;
        if (w->metaObject()->indexOfMethod(signature) < 0) continue;
        bool done = false;
        QMetaObject::invokeMethod(w, method, Qt::DirectConnection, Q_RETURN_ARG(bool, done));
        return true;
    }
    return false;
}

} // namespace

bool closeTopOverlay(Window* window)
{
    // The topmost overlay takes the key: one without a cancel item stays, and the screen
    // under it does not go back behind it either.
    return askTopOverlay(window, "closeByEscape()", "closeByEscape");
}

bool pressTopOverlay(Window* window)
{
    // The topmost overlay takes the key: one that offers a choice stays, and the form
    // under it is not submitted behind it either.
    return askTopOverlay(window, "pressByReturn()", "pressByReturn");
}

bool goBack(Window* window)
{
    QAbstractButton* back = backControl(window);
    if (!back) return false;
    back->click();
    return true;
}

bool submit(Window* window, QWidget* field)
{
    ViewController* top = topScreen(window);
    if (!top || !top->isViewLoaded() || !field) return false;
    const QList<QLineEdit*> fields = formFields(top->view());
    const int at = fields.indexOf(qobject_cast<QLineEdit*>(field));
    if (at < 0) return false;
    if (at + 1 < fields.size()) {
        fields[at + 1]->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The main button may stand in the screen or on its navigation bar.
    for (ViewController* c = top; c; c = c->parentViewController()) {
        if (QAbstractButton* main = usableButton(c->mainButton(), window)) {
            main->click();
            return true;
        }
    }
    return false;
}

bool takesKeys(Window* window, QWidget* widget)
{
    if (!window || !widget || !window->isAncestorOf(widget)) return true;
    // The window holds a layer a presentation: the root's view, then each presented
    // screen's view over the one before (the overlays lie above them all).
    auto layerOf = [window](QWidget* w) {
        while (w && w->parentWidget() != window) w = w->parentWidget();
        return w;
    };
    QList<QWidget*> covered;
    for (ViewController* c = window->rootViewController(); c && c->presentedViewController(); c = c->presentedViewController()) {
        QWidget* view = c->viewIfMade();
        if (QWidget* layer = view ? layerOf(view) : nullptr) covered << layer;
    }
    ViewController* top = topScreen(window);
    QWidget* topLayer = top && top->viewIfMade() ? layerOf(top->viewIfMade()) : nullptr;
    covered.removeAll(topLayer);
    return !covered.contains(layerOf(widget));
}

void settleKeys(Window* window)
{
    QWidget* now = window ? window->focusWidget() : nullptr;
    if (!now || takesKeys(window, now)) return;
    ViewController* top = topScreen(window);
    if (!top || !top->isViewLoaded() || !focusFirstField(top->view())) now->clearFocus();
}

namespace {

// The text field of the app's windows the member was last in, wherever it is now.
QPointer<QLineEdit>& lastField()
{
    static QPointer<QLineEdit> field;
    return field;
}

} // namespace

void keepKeysOnTheTopScreen()
{
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        // Only the app's windows count: a file dialog's name field is not the member's form.
        if (auto* field = qobject_cast<QLineEdit*>(now); field && qobject_cast<Window*>(field->window())) lastField() = field;
        if (now) settleKeys(qobject_cast<Window*>(now->window()));
    });
}

bool giveKeysBack(QWidget* field)
{
    if (!field || !field->isEnabled() || !field->isVisibleTo(field->window())) return false;
    if (auto* window = qobject_cast<Window*>(field->window()); window && !takesKeys(window, field)) return false;
    field->setFocus(Qt::OtherFocusReason);
    return true;
}

void keysLeave(Window* window, QWidget* hiding)
{
    if (!window || !hiding || hiding->isWindow() || !window->isAncestorOf(hiding)) return;
    // The window's focus, even while another window (a file dialog) is the active one.
    QWidget* focused = window->focusWidget();
    if (!focused || (focused != hiding && !hiding->isAncestorOf(focused))) return;
    // Qt would hand the keys to the next widget in the chain as if by Tab, and a field
    // reached that way has its whole text selected: the member's next key would wipe it.
    // The field the member was in before takes them back as it was, else the top screen's
    // first field, or nothing does.
    QLineEdit* back = lastField();
    if (back && back != focused && !hiding->isAncestorOf(back) && !back->isReadOnly() && window->isAncestorOf(back)
        && giveKeysBack(back))
        return;
    ViewController* top = topScreen(window);
    const QList<QLineEdit*> fields = top && top->isViewLoaded() ? formFields(top->view()) : QList<QLineEdit*>();
    if (!fields.isEmpty()) fields.first()->setFocus(Qt::OtherFocusReason);
    else focused->clearFocus();
}

} // namespace rwa::desktop
