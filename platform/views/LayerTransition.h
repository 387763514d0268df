#pragma once
// A transition that animates a change of a view's content, as a layer transition
// does: add it just before changing the view's content; it shows a snapshot of
// the content as it was and, from the next frame, brings in the new content with
// the chosen motion (push, move-in, reveal or fade, from a side), on the
// scheduler. The overlay that draws the motion is a child of the view named
// "layerTransition"; it goes away when the transition ends. Adding a transition
// to a view that runs one ends the running one first.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/views/Animation.h"

namespace rwa {

class LayerTransition : public QWidget {
    Q_OBJECT
public:
    enum class Type { Fade, MoveIn, Push, Reveal };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };

    static LayerTransition* add(QWidget* view, Type type, Subtype subtype, qint64 durationMs,
                                AnimationCurve curve = AnimationCurve::Linear);
    // The transition running on `view`, if any.
    static LayerTransition* running(QWidget* view);

    Type type() const { return m_type; }
    Subtype subtype() const { return m_subtype; }
    double progress() const { return m_progress; }
    // Ends it at once (the new content stays).
    void finish();

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    LayerTransition(QWidget* view, Type type, Subtype subtype);
    void stepTo(double progress);
    QPointF direction() const; // where the new content comes from, as a unit vector

    QPointer<QWidget> m_view;
    Type m_type;
    Subtype m_subtype;
    QPixmap m_old;
    QPixmap m_new;
    double m_progress = 0.0;
    QPointer<Animation> m_animation;
    bool m_done = false;
    bool m_opaque = false; // covers the view fully: nothing under it is drawn
};

} // namespace rwa
