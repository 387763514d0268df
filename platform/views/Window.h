#pragma once
// The app's window (the main screen's size, 375 x 667 points by default, and kept
// at that size: the screens are laid out for it) and the application object
// that knows the windows, the key window, the app delegate, the icon badge and
// the app's foreground/background state.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "platform/views/ViewController.h"

namespace rwa {

// The screens on view from `root` to the one on top, in order: at each step the screen
// it presents, else a navigation stack's top, else a tab bar's selected screen. A stack
// or a tab bar with nothing in it ends the chain; empty without a root. Overlays laid on
// the window (alerts, sheets, toasts) are no screens: the chain goes under them.
QList<ViewController*> screensOnView(ViewController* root);
// The last of them, the screen the user sees and acts on (null without a root).
ViewController* topScreenOf(ViewController* root);

class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window owns its root. A root replaced by another leaves the window at once and
    // is deleted, with all it presents, kRetiredRootGraceMs later once the member has been
    // idle (MemberIdle) for kRetiredRootQuietMs, a piece a turn (a presented screen, a
    // tab's stack, then the root). Set again before that, it stays (a root whose deletion
    // has begun is not to be set again).
    void setRootViewController(ViewController* vc);
    static constexpr qint64 kRetiredRootGraceMs = 50;
    static constexpr qint64 kRetiredRootQuietMs = 150;
    // Replaced roots not deleted yet; deleting them now.
    int retiredRootCount() const;
    void deleteRetiredRoots();
    ViewController* rootViewController() const { return m_root; }
    void makeKeyAndVisible();

    // Places a presented controller's view over everything (used by presentation).
    void showPresentedView(QWidget* view);
    // Keeps overlays (alerts, toasts, HUDs) above screens, in their order; those marked
    // "rwaOverlayOnTop" (toasts) above every other.
    void raiseOverlays();

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Escape and Enter that no field took (see DesktopKeys.h).
    void keyPressEvent(QKeyEvent* e) override;
    // Notes the text field a key press went to (it may give up the focus on Enter).
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The window keeps the phone's size: maximised or full screen it goes back to normal.
    void changeEvent(QEvent* e) override;

private:
    void retire(ViewController* old);
    void deleteInPieces(const QPointer<ViewController>& old);
    // Escape with no modifier; what it does: closes the top overlay, else goes back.
    static bool isEscape(const QKeyEvent* e);
    // Whether `w` (or what holds it) takes a double click as one: text, a photo, a page.
    bool takesDoubleClicks(const QWidget* w) const;
    bool escape();

    QPointer<ViewController> m_root;
    QList<QPointer<ViewController>> m_retired; // replaced roots not yet deleted
    QPointer<QWidget> m_keyField;
    QPointer<QWidget> m_focused;       // the last widget of the application that took the focus
    bool m_focusFallsBack = false;     // the focus just left a widget disabled or hidden, as by Tab
    Qt::MouseButtons m_droppedPresses; // presses not taken, their releases to drop
    QPointer<QWidget> m_pressTaker;    // what lay under the pointer at the last first press of a click
};

class Application : public QObject {
    Q_OBJECT
public:
    enum State { Active, Inactive, Background };
    Q_ENUM(State)

    static Application& shared();

    // The main screen's size in points: 375 x 667 unless RWA_SCREEN="WxH" or a test sets it.
    static QSize mainScreenSize();
    static void setMainScreenSize(const QSize& size);

    Window* keyWindow() const;
    Window* lastWindow() const; // the last of the app's windows
    QList<Window*> windows() const;
    void registerWindow(Window* w);
    void unregisterWindow(Window* w);
    void makeKey(Window* w);

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* d) { m_delegate = d; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int n);

    State applicationState() const { return m_state; }
    void setApplicationState(State s); // emits the state change signals

signals:
    void badgeChanged(int n);
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willResignActive();

private:
    QList<QPointer<Window>> m_windows;
    QPointer<Window> m_key;
    QPointer<QObject> m_delegate;
    int m_badge = 0;
    State m_state = Active;
};

// The main screen's width and height in points (Application::mainScreenSize).
double screenWidth();
double screenHeight();

} // namespace rwa
