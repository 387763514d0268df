#pragma once
// The skeleton of the app's pop-ups: a view over the whole screen, added to the
// key window, with a dimmed backdrop around a card whose entrance is a short
// springy scale (0.8, 1.05, 0.98, 1.0 over 0.3 s) while the backdrop fades to its
// dimming over 0.15 s. A tap on the backdrop never closes the pop-up; it only
// ends editing (the keyboard goes away). `dismiss` takes it away at once.
//
// Members derive from it, build their card as a child, call setCard(), and lay the
// card out in needsDisplay(). Use:
//
//     class TipPopup : public PopupCardPresentation {
//         void needsDisplay() override {
//             PopupCardPresentation::needsDisplay();      // whole-screen frame
//             card()->setGeometry(...);                   // the card's own layout
//             setCloseGlyph(m_close);                     // U+E6D4 of "iconfont"
//         }
//     };
//     (new TipPopup)->show();                             // the key window owns it
//
// While the entrance runs, what lies under the pop-up is a still picture taken as it
// starts (the screens beneath are not painted again for every frame); they are live
// again once it ends.
//
// Every animation step goes through rwa::Scheduler (tests drive it with VirtualClock).
#include <QColor>
#include <QPointer>
#include <QWidget>

#include "platform/core/Scheduler.h"

class QAbstractButton;

namespace rwa {

class PopupScaleEffect;

class PopupCardPresentation : public QWidget {
    Q_OBJECT
public:
    // What the entrance scales: the card only (the code-built dialog) or the whole
    // view, backdrop included (the members with a card from a layout resource).
    enum class ScaleTarget { Card, WholeView };

    static constexpr qint64 kScaleDurationMs = 300;
    static constexpr qint64 kBackdropFadeMs = 150;
    static constexpr double kDimmedAlpha = 0.5;       // the nib members' backdrop
    static constexpr double kDialogDimmedAlpha = 0.3; // the code-built dialog's backdrop
    static constexpr int kFrameIntervalMs = 10;

    explicit PopupCardPresentation(QWidget* parent = nullptr);
    ~PopupCardPresentation() override;

    // Queued on the main queue (it runs later than the call): needsDisplay(), adds the
    // view to the key window (or the last window), ends editing there and plays the entrance.
    void show();
    // The member's layout. The base sets the frame to the whole main screen.
    virtual void needsDisplay();
    // The entrance: the scale key frames and the backdrop fade.
    void performPresentationAnimation();
    // Removes the view from its window at once, without animation. With
    // deleteOnDismiss (the default) the view is deleted afterwards.
    virtual void dismiss();
    // Escape on the window: the tap of the card's close item (a button marked by
    // setCloseGlyph or markCloseItem) while one is on view; false (it stays) without one.
    Q_INVOKABLE bool closeByEscape();
    // Enter on the window, which the pop-up takes whatever it does (nothing under it is
    // submitted): in one of its fields the next field takes the focus; in the last, or
    // on a pop-up without fields, its main button (setMainButton) is clicked while it is
    // on view and enabled.
    Q_INVOKABLE bool pressByReturn();
    void setMainButton(QAbstractButton* button) { m_mainButton = button; }
    // Marks `button` as the pop-up's close item.
    static void markCloseItem(QAbstractButton* button);

    QWidget* card() const { return m_card; }
    void setCard(QWidget* card) { m_card = card; }

    ScaleTarget scaleTarget() const { return m_scaleTarget; }
    void setScaleTarget(ScaleTarget target) { m_scaleTarget = target; }

    // The backdrop the fade ends on (black at kDimmedAlpha by default) and the one it
    // starts from (clear by default: the colour a layout resource would give).
    QColor dimmedBackdrop() const { return m_dimmed; }
    void setDimmedBackdrop(const QColor& c) { m_dimmed = c; }
    QColor initialBackdrop() const { return m_initial; }
    void setInitialBackdrop(const QColor& c);
    // The colour painted behind the card right now.
    QColor backdropColor() const { return m_backdrop; }

    bool deleteOnDismiss() const { return m_deleteOnDismiss; }
    void setDeleteOnDismiss(bool on) { m_deleteOnDismiss = on; }

    // --- entrance state (read by tests and by members that wait for it) ---
    bool isAnimating() const { return m_animTask != 0; }
    // The scale applied right now (1 when no entrance runs).
    double currentScale() const { return m_scale; }
    // The scale key frames at `elapsedMs` into the entrance (evenly spaced key times, linear).
    static double scaleAt(qint64 elapsedMs);

    // Makes `button` show the close cross: glyph U+E6D4 of "iconfont" at `size`.
    static void setCloseGlyph(QAbstractButton* button, double size = 20);

signals:
    void presented(); // the view is on its window and the entrance has started
    void dismissed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // A touch on the view ends editing; members with inputs also make them resign here.
    virtual void resignInputs() {}

private:
    void step();
    void applyScale(double scale);
    void stopAnimation();
    void dropStill();

    QPointer<QWidget> m_card;
    QPointer<QAbstractButton> m_mainButton;
    ScaleTarget m_scaleTarget = ScaleTarget::WholeView;
    QColor m_dimmed = QColor::fromRgbF(0, 0, 0, float(kDimmedAlpha));
    QColor m_initial = QColor(0, 0, 0, 0);
    QColor m_backdrop = QColor(0, 0, 0, 0);
    QColor m_fadeFrom;
    bool m_deleteOnDismiss = true;
    double m_scale = 1.0;
    qint64 m_animStart = 0;
    Scheduler::TaskId m_animTask = 0;
    QPointer<QWidget> m_scaled;
    QPointer<PopupScaleEffect> m_effect;
    QPointer<QWidget> m_still; // what lies beneath, drawn once, while the entrance runs
};

} // namespace rwa
