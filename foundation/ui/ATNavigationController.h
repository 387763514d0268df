#pragma once
// The navigation controller of every stack of the app (the tab stacks and the
// modally presented flows): an opaque bar in one colour with the app's text
// attributes, and a full-screen drag-back. While the member drags the top screen
// to the right (starting anywhere in the left two thirds of the screen), a
// screenshot of the screen below shows underneath, slightly scaled down and
// dimmed; on release the top screen slides out and is popped, or springs back.
// The screenshot of a covered screen is taken at the push that covers it and kept
// until that screen is on top again or leaves the stack.
#include "platform/views/Gestures.h"
#include "platform/views/NavigationController.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace rwa {

class Animation;

// The image view under a dragged screen: white background, the screenshot drawn
// scaled about its centre.
class ATScreenShotView : public QWidget {
    Q_OBJECT
public:
    explicit ATScreenShotView(QWidget* parent = nullptr);
    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }
    void setScale(double s);
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_image;
    double m_scale = 1.0;
};

// A black view whose alpha dims what lies under it.
class ATDimmingView : public QWidget {
    Q_OBJECT
public:
    explicit ATDimmingView(QWidget* parent = nullptr);
    void setAlpha(double a);
    double alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_alpha = 1.0;
};

class ATNavigationController : public NavigationController {
    Q_OBJECT
public:
    // Drag states of `movingState`.
    enum MovingState : qint32 { Idle = 0, DragBegan = 1, Dragging = 2, DragEnded = 3, Finishing = 4 };

    static constexpr int kFinishDurationMs = 500;                // the slide out or the spring back
    static constexpr int kKeyboardResetDelayMs = 300;            // after a pop by drag
    static constexpr double kPopThreshold = 0.30000001192092896; // fraction of the screen width (0.3 in single precision)
    static constexpr double kProjectionSeconds = 0.4 * 0.5;

    // The stack with `rootViewController`, an opaque bar of `naviBackgroundColor`
    // (with the 20-point status strip above it), the root's title set to `title`,
    // `barButtonItemAttribute` as the app-wide title attributes of bar buttons and
    // `barTitleAttribute` for the bar's title. Nothing without a root screen.
    static ATNavigationController* initNoTransparentOverWithRootViewController(ViewController* rootViewController,
                                                                               const QColor& naviBackgroundColor,
                                                                               const QString& title,
                                                                               const TextAttributes& barButtonItemAttribute,
                                                                               const TextAttributes& barTitleAttribute);

    // The app's stack: bar "#f7aaa5", title "" (empty), bar buttons in black system
    // font 20, title in white system font 20.
    static ATNavigationController* createAppNavigationController(ViewController* rootViewController);

    explicit ATNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~ATNavigationController() override;

    // The platform's operations with the screenshot bookkeeping.
    void pushViewController(ViewController* vc, bool animated) override;
    ViewController* popViewControllerAnimated(bool animated) override;
    void popToViewController(ViewController* vc, bool animated) override;
    void popToRootViewControllerAnimated(bool animated) override;
    void setViewControllers(const QList<ViewController*>& vcs, bool animated) override;

    // A screenshot of what is on screen: the tab bar controller's view when this stack
    // sits in one, else this stack's view. Copied from what the window drew
    // (drawnPicture), else painted anew.
    QPixmap capture();
    // The text "%p" of a controller's address: the key of its screenshot.
    static QString pointer(const QObject* controller);
    // The screenshot kept for the screen under the top one (null when none is held).
    QPixmap lastScreenShot();

    // The drag-back.
    void paningGestureReceive(GestureRecognizer& recoginzer);
    void moveViewWithX(float x);
    void panGestureRecognizerDidFinish(PanGestureRecognizer& recoginzer);
    // The pan recogniser's delegate answers.
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& gestureRecognizer, QPointF touchInWindow);
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& gestureRecognizer,
                                                                             GestureRecognizer& otherGestureRecognizer);
    // Whether what lies under a drag's start in `window` moves back itself on a drag to
    // the right: a horizontal scroller past its start (a strip of photos past its first),
    // or a widget that claims the pan (a zoomed photo).
    static bool movesBackUnder(QWidget* window, QPointF startInWindow);

    // What a release does, from the pan's horizontal translation and velocity (points,
    // points per second) on a screen of the given width.
    struct ReleaseOutcome {
        bool pops = false;
        double projectedEnd = 0;   // where the drag would come to rest
        double distance = 0;       // what the finishing animation still has to cover
        double springVelocity = 0; // initial velocity of the spring, in distances per second
    };
    static ReleaseOutcome releaseOutcome(double translationX, double velocityX, double screenWidth);
    ReleaseOutcome lastRelease() const { return m_lastRelease; }
    // The spring's progress (0..1) at normalised time t for damping 1 and an initial
    // velocity in distances per second over the finishing duration.
    static double springProgress(double t, double initialVelocity);

    QHash<QString, QPixmap>& screenShotsDict() { return m_screenShots; }
    QWidget* backgroundView();
    ATScreenShotView* lastScreenShotView();
    ATDimmingView* lastScreenBlackMask();
    qint32 movingState() const { return m_movingState; }
    bool disableDragBack() const { return m_disableDragBack; }
    void setDisableDragBack(bool on) { m_disableDragBack = on; }
    PanGestureRecognizer* panGestureRecognizer() const { return m_pan; }

signals:
    void dragBackFinished(bool popped);

protected:
    void viewDidLoad() override;

private:
    QWidget* shotView(); // the view a screenshot shows
    void forgetScreenShot(const QObject* controller) { m_screenShots.remove(pointer(controller)); }
    QList<QWidget*> keyboardWindows() const;
    void setKeyboardTranslation(double x);

    // Look of the bar, applied when the view loads.
    QColor m_barColor;
    TextAttributes m_titleAttributes;
    bool m_styled = false;

    QHash<QString, QPixmap> m_screenShots;
    QPointer<QWidget> m_background;
    QPointer<ATScreenShotView> m_shotView;
    QPointer<ATDimmingView> m_blackMask;
    qint32 m_movingState = Idle;
    bool m_disableDragBack = false;
    PanGestureRecognizer* m_pan = nullptr;
    QPointer<Animation> m_finishing;
    ReleaseOutcome m_lastRelease;
};

} // namespace rwa
