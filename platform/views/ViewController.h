#pragma once
// Screens: a controller object that owns one view and gets the lifecycle calls
// (view did load, will/did appear, will/did disappear) from the containers that
// show it: the window's root, navigation and tab-bar controllers, presentation.
#include <QObject>
#include <QPointer>
#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace rwa {

class Animation;
class NavigationController;
class TabBarControllerBase;

class ViewController : public QObject {
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    // How an animated presentation moves: up from the bottom edge, or fading in.
    enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
    // FullScreen hides the presenter (it gets its disappear calls); OverCurrentContext
    // leaves it on screen under a see-through presented view (it gets no calls).
    enum class ModalPresentationStyle { FullScreen, OverCurrentContext };
    static constexpr qint64 kPresentationMs = 300;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QWidget* view(); // loads the view on first use
    // Loaded: the view is made and viewDidLoad has run (a view built ahead is not yet).
    bool isViewLoaded() const { return m_view != nullptr && !m_builtAhead; }
    // Makes the view's widgets ahead of its first use (loadView, then buildView) and
    // polishes them, for an idle turn before the screen first shows; returns the view,
    // or null when it was made already. viewDidLoad, with what it starts (requests,
    // observers), runs at the view's first use as before: the view counts as loaded
    // from then on.
    QWidget* buildViewAhead();
    bool isViewBuiltAhead() const { return m_builtAhead; }
    // The view as it is, made ahead or loaded, or null: never loads it.
    QWidget* viewIfMade() const { return m_view; }

    QString title() const { return m_title; }
    virtual void setTitle(const QString& title);

    ViewController* parentViewController() const { return m_parent; }
    void setParentViewController(ViewController* parent) { m_parent = parent; }
    NavigationController* navigationController() const;
    TabBarControllerBase* tabBarController() const;
    // Shows this screen's bar items (NavigationController::itemFor) at once when it is
    // the top of its stack; otherwise they show when it comes on top.
    void updateNavigationBar();

    // Modal presentation over the window's content. The presented controller is
    // owned by the presenter until dismissed.
    void presentViewController(ViewController* vc, bool animated, std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }
    bool lastPresentationAnimated() const { return m_lastPresentAnimated; }
    // Set on the controller to be presented, before presenting it. The lifecycle
    // calls and the completion come at once; the motion follows on the scheduler.
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle s) { m_transitionStyle = s; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle s) { m_presentationStyle = s; }
    // The motion of an animated presentation or dismissal still under way, if any.
    Animation* presentationAnimation() const;

    // Called by containers around showing and hiding the view.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

    // The screen's class name, as the bundle's tab list and openers name it.
    QString className() const;

    // The button that Enter in the last text field of the screen clicks (a form's
    // sign-in, send or save button); none by default.
    void setMainButton(QAbstractButton* button) { m_mainButton = button; }
    QAbstractButton* mainButton() const { return m_mainButton; }

signals:
    void viewLoaded();
    void appeared();
    void disappeared();
    // The screen is about to appear, has appeared, is about to disappear or has
    // disappeared: sent as the state changes, just before the screen's own
    // viewWillAppear, viewDidAppear, viewWillDisappear or viewDidDisappear runs.
    void appearanceChanged(rwa::ViewController::Appearance state);

protected:
    virtual void loadView();
    // The view's widgets, made right after loadView (at the view's first use, or ahead of
    // it): the widgets only, nothing that asks the service, listens for news or reads
    // what may change before the screen shows. view() hands back `root` meanwhile.
    virtual void buildView(QWidget* root) { Q_UNUSED(root); }
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    void setView(QWidget* view);

    // Containers pass lifecycle calls on to their visible children.
    virtual void forwardAppearance(bool appearing, bool animated, bool begin);

private:
    friend class Window;
    void animatePresentation(QWidget* window);
    void animateDismissal();
    void makeView();
    QPointer<QWidget> m_view;
    QPointer<QAbstractButton> m_mainButton;
    QString m_title;
    QPointer<ViewController> m_parent;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_focusBeforePresenting; // given back when what this presented goes
    Appearance m_appearance = Appearance::Disappeared;
    bool m_pendingAnimated = false;
    bool m_lastPresentAnimated = false;
    bool m_loading = false;
    bool m_builtAhead = false; // made by buildViewAhead, viewDidLoad still to come
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    QPointer<Animation> m_presentationAnimation;
};

} // namespace rwa
