#pragma once
// The heads-up display: a rounded dark translucent box centred in its host view,
// holding either an image above a text, an activity indicator with a text, or the
// text alone. It covers the whole host (touches under it do not get through),
// can dim the host, fades in and out and removes itself from its host when hidden.
// Every animation step and delay runs on rwa::Scheduler.
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/core/Scheduler.h"

namespace rwa {

class HUDView : public QWidget {
    Q_OBJECT
public:
    enum class Mode {
        CustomView,               // an image above the text
        Indeterminate,            // an activity indicator above the text
        Text,                     // the text alone
        DeterminateHorizontalBar, // a horizontal progress bar above the text
    };
    Q_ENUM(Mode)

    static constexpr qint64 kFadeMs = 300;       // show and hide animations
    static constexpr qint64 kFrameMs = 16;       // animation step
    static constexpr qint64 kSpinnerStepMs = 80; // activity indicator step
    static constexpr int kSpinnerSpokes = 12;
    static constexpr int kBarWidth = 120; // the progress bar of DeterminateHorizontalBar mode
    static constexpr int kBarHeight = 10;

    // Creates the HUD as the topmost child of `host`, hidden until show().
    explicit HUDView(QWidget* host);
    ~HUDView() override;

    // The topmost HUD among the direct children of `host` that is not already on
    // its way out; nullptr when there is none.
    static HUDView* topmostIn(QWidget* host);
    // Every HUD among the direct children of `host`, bottom to top.
    static QList<HUDView*> allIn(QWidget* host);
    // Whether a HUD among the direct children of `host` is on view with `text`.
    static bool showsIn(QWidget* host, const QString& text);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // The image of CustomView mode, looked up in the bundle ("success.png", "error.png").
    void setIconName(const QString& name);
    // The fraction the progress bar shows, clamped to 0 .. 1.
    void setProgress(qreal progress);
    qreal progress() const { return m_progress; }
    // The progress bar in the HUD's coordinates (empty outside DeterminateHorizontalBar mode).
    QRect progressBarRect() const;
    QString iconName() const { return m_iconName; }
    void setDimBackground(bool dim);
    bool dimsBackground() const { return m_dim; }
    // Vertical offset of the box from the host's centre (negative: higher).
    void setYOffset(int offset);
    int yOffset() const { return m_yOffset; }
    // When true (the default) the HUD leaves its host and is deleted once hidden.
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    // Shows the HUD, fading in over kFadeMs when animated.
    void showAnimated(bool animated);
    // Hides the HUD, fading out over kFadeMs when animated; then removes it.
    void hideAnimated(bool animated);
    // Hides it (animated) `delayMs` from now.
    void hideAfter(qint64 delayMs, bool animated = true);

    bool isHiding() const { return m_hiding; }
    bool isFinished() const { return m_finished; }
    qreal opacity() const { return m_opacity; }
    // The box in the HUD's (= the host's) coordinates.
    QRect boxRect() const;
    // What a change of opacity draws anew: the box, or the whole view when it dims.
    QRect changingArea() const;
    // The activity indicator's current step (0 .. kSpinnerSpokes-1).
    int spinnerStep() const { return m_spinnerStep; }

signals:
    // Emitted once the HUD is hidden (before it leaves its host).
    void hidden();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void fitToHost();
    void startFade(qreal target);
    void fadeStep();
    void stopFade();
    void startSpinner();
    void stopSpinner();
    void finishHide();
    QSize indicatorSize() const;
    QRect textRectIn(const QRect& box) const;
    QSize textSize() const;
    void paintIndicator(QPainter& p, const QRect& area);
    void paintFallbackIcon(QPainter& p, const QRect& area, bool success);
    void paintBar(QPainter& p, const QRect& area);

    QPointer<QWidget> m_host;
    QString m_text;
    QString m_iconName;
    QPixmap m_icon;
    Mode m_mode = Mode::Indeterminate;
    bool m_dim = false;
    qreal m_progress = 0.0;
    int m_yOffset = 0;
    bool m_removeOnHide = true;

    qreal m_opacity = 0.0;
    qreal m_fadeFrom = 0.0;
    qreal m_fadeTo = 0.0;
    qint64 m_fadeStart = 0;
    Scheduler::TaskId m_fadeTask = 0;    // the frames
    Scheduler::TaskId m_fadeEndTask = 0; // the last frame, exactly at the end
    Scheduler::TaskId m_spinnerTask = 0;
    Scheduler::TaskId m_hideTask = 0;
    int m_spinnerStep = 0;
    bool m_hiding = false;
    bool m_finished = false;
};

} // namespace rwa
