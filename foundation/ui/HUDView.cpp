/*
 * Draws an overlay box and drives its life with scheduled tasks. Showing and hiding both set a
 * fade going; fadeStep moves m_opacity and repaints, and the last step of a fade-out leads to
 * finishHide, which either detaches and deletes the HUD or resets it for another show. m_hiding
 * marks a hide under way, m_finished one that is complete, and a task id of 0 means that no such
 * task is pending. The layout is not stored: the box and its parts are worked out from mode,
 * image, text and size whenever needed.
 */
#include "foundation/ui/HUDView.h"

#include "platform/core/Bundle.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace rwa {

namespace {
constexpr int kMargin = 20;        // inside the box, and the box's least distance to the host's edges
constexpr int kIndicatorSide = 37; // image and activity indicator
constexpr int kSpacing = 8;        // between the indicator and the text
constexpr int kCornerRadius = 10;
constexpr int kBoxAlpha = 204; // 80 % black
constexpr int kDimAlpha = 110; // the dimmed host around the box

QFont hudFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}
} // namespace

HUDView::HUDView(QWidget* host) : QWidget(host), m_host(host)
{
    setObjectName(QStringLiteral("HUD"));
    setProperty("rwaOverlay", true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_NoMousePropagation, true);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps Qt from showing this child together with its host.
    QWidget::hide();
    if (host) {
        // Lets the HUD follow later size changes of the host; finishHide takes the filter off
        // again.
        host->installEventFilter(this);
        fitToHost();
    }
}

HUDView::~HUDView()
{
    // The tasks' lambdas capture this, so none may outlive the object.
    auto& s = Scheduler::shared();
    s.cancel(m_fadeTask);
    s.cancel(m_fadeEndTask);
    s.cancel(m_spinnerTask);
    s.cancel(m_hideTask);
}

QList<HUDView*> HUDView::allIn(QWidget* host)
{
    QList<HUDView*> out;
    if (!host) return out;
    // children() is in stacking order: the last one is drawn on top.
    for (QObject* child : host->children())
        if (auto* hud = qobject_cast<HUDView*>(child)) out << hud;
    return out;
}

bool HUDView::showsIn(QWidget* host, const QString& text)
{
    for (HUDView* hud : allIn(host))
        if (hud->isVisible() && hud->text() == text) return true;
    return false;
}

HUDView* HUDView::topmostIn(QWidget* host)
{
    const QList<HUDView*> huds = allIn(host);
    for (int i = huds.size() - 1; i >= 0; --i)
        if (!huds[i]->isHiding() && !huds[i]->isFinished()) return huds[i];
    return nullptr;
}

void HUDView::setText(const QString& text)
{
    m_text = text;
    update();
}

void HUDView::setMode(Mode mode)
{
    m_mode = mode;
    // Before the first show the spinner is left alone; showAnimated starts it. During a fade-out a
    // change of mode does not start it either.
    if (!isHidden() && !m_hiding && mode == Mode::Indeterminate) startSpinner();
    if (mode != Mode::Indeterminate) stopSpinner();
    update();
}

void HUDView::setIconName(const QString& name)
{
    m_iconName = name;
    // The lookup happens once here, not on each paint. If it gives a null pixmap, paintEvent draws
    // a tick or a cross instead.
    m_icon = name.isEmpty() ? QPixmap() : Bundle::image(name);
    update();
}

void HUDView::setProgress(qreal progress)
{
    // NaN is caught first because clamp would let it through. Otherwise 1.7 becomes 1.0 and -0.2
    // becomes 0.0.
    m_progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    update();
}

QRect HUDView::progressBarRect() const
{
    if (m_mode != Mode::DeterminateHorizontalBar) return {};
    const QRect box = boxRect();
    const QSize ind = indicatorSize();
    // The same placement as the indicator area in paintEvent; change both together.
    return QRect(box.left() + (box.width() - ind.width()) / 2, box.top() + kMargin, ind.width(), ind.height());
}

void HUDView::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

void HUDView::setYOffset(int offset)
{
    m_yOffset = offset;
    update();
}

void HUDView::fitToHost()
{
    if (m_host) setGeometry(m_host->rect());
}

bool HUDView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) fitToHost();
    return QWidget::eventFilter(watched, event);
}

void HUDView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}
void HUDView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}

void HUDView::showAnimated(bool animated)
{
    // A finished HUD is already waiting for its deletion and must not come back.
    if (m_finished) return;
    // Drops a pending delayed hide, so hideAfter has to be called after this, not before.
    Scheduler::shared().cancel(m_hideTask);
    m_hideTask = 0;
    // Turns a running fade-out around: the new fade starts from the opacity reached so far, and
    // its end no longer calls finishHide.
    m_hiding = false;
    fitToHost();
    QWidget::show();
    raise();
    if (m_mode == Mode::Indeterminate) startSpinner();
    if (animated) {
        startFade(1.0);
    } else {
        stopFade();
        m_opacity = 1.0;
        update();
    }
}

void HUDView::hideAnimated(bool animated)
{
    if (m_finished) return;
    Scheduler::shared().cancel(m_hideTask);
    m_hideTask = 0;
    // Without animation the hide completes at once, even in the middle of a fade-out.
    if (!animated) {
        m_hiding = true;
        stopFade();
        m_opacity = 0.0;
        finishHide();
        return;
    }
    if (m_hiding) return; // already fading out
    m_hiding = true;
    startFade(0.0);
}

void HUDView::hideAfter(qint64 delayMs, bool animated)
{
    if (m_finished) return;
    // The latest call wins: a new delay replaces the earlier one.
    Scheduler::shared().cancel(m_hideTask);
    m_hideTask = Scheduler::shared().after(
        delayMs,
        [this, animated] {
            // This task has run, so its id is cleared before hideAnimated would cancel it.
            m_hideTask = 0;
            hideAnimated(animated);
        },
        this);
}

void HUDView::startFade(qreal target)
{
    stopFade();
    m_fadeFrom = m_opacity;
    m_fadeTo = target;
    m_fadeStart = Scheduler::shared().nowMs();
    // The 1.0 is added because qFuzzyCompare does not work against zero. With the opacity already
    // at its target the duration is 0, and fadeStep completes the fade within this call.
    if (qFuzzyCompare(m_fadeFrom + 1.0, m_fadeTo + 1.0)) {
        fadeStep();
        return;
    }
    // A partial fade takes its share of the time: from 0.5 down to 0 it lasts 150 ms, so the speed
    // stays the same.
    const qint64 duration = qint64(std::ceil(kFadeMs * std::abs(m_fadeTo - m_fadeFrom)));
    m_fadeTask = Scheduler::shared().every(
        kFrameMs, [this] { fadeStep(); }, this);
    // Ticks of 16 ms do not meet 300 ms: the last one before it falls at 288, and this task closes
    // the gap.
    m_fadeEndTask = Scheduler::shared().after(
        duration,
        [this] {
            m_fadeEndTask = 0;
            fadeStep();
        },
        this);
}

void HUDView::fadeStep()
{
    const qreal span = std::abs(m_fadeTo - m_fadeFrom);
    const qint64 duration = qint64(std::ceil(kFadeMs * span));
    // Progress comes from the clock, not from a count of ticks, so late ticks do not lengthen the
    // fade. At 150 of 300 ms a fade-in stands at 0.5.
    const qint64 elapsed = Scheduler::shared().nowMs() - m_fadeStart;
    const qreal t = duration <= 0 ? 1.0 : std::clamp(qreal(elapsed) / qreal(duration), 0.0, 1.0);
    m_opacity = m_fadeFrom + (m_fadeTo - m_fadeFrom) * t;
    update(changingArea());
    if (t < 1.0) return;
    // Both the ticks and the end task come through here; whichever reaches the end first cancels
    // the other.
    stopFade();
    if (m_hiding) finishHide();
}

void HUDView::stopFade()
{
    Scheduler::shared().cancel(m_fadeTask);
    Scheduler::shared().cancel(m_fadeEndTask);
    m_fadeTask = 0;
    m_fadeEndTask = 0;
}

void HUDView::startSpinner()
{
    // Called from both setMode and showAnimated; the guard keeps a second task from doubling the
    // speed.
    if (m_spinnerTask) return;
    m_spinnerTask = Scheduler::shared().every(
        kSpinnerStepMs,
        [this] {
            m_spinnerStep = (m_spinnerStep + 1) % kSpinnerSpokes;
            // Only the box changes with a step, so a dimmed background is not repainted.
            update(boxRect());
        },
        this);
}

void HUDView::stopSpinner()
{
    Scheduler::shared().cancel(m_spinnerTask);
    m_spinnerTask = 0;
}

void HUDView::finishHide()
{
    if (m_finished) return;
    // Set before hidden() is emitted, so a slot that calls show or hide on this HUD has no effect
    // and cannot re-enter.
    m_finished = true;
    stopFade();
    stopSpinner();
    QWidget::hide();
    emit hidden();
    if (!m_removeOnHide) {
        // Kept for reuse: may be shown again.
        m_finished = false;
        m_hiding = false;
        return;
    }
    if (m_host) m_host->removeEventFilter(this);
    // Leaving the host now means allIn no longer finds the HUD, although the deletion comes later.
    setParent(nullptr);
    // Deferred because fadeStep and the task that called it may still be running on this object.
    deleteLater();
}

QSize HUDView::indicatorSize() const
{
    switch (m_mode) {
    case Mode::Text:
        return {};
    case Mode::CustomView:
        if (!m_icon.isNull()) {
            // Converts pixels to logical size: a 74 pixel wide image with a ratio of 2 takes 37.
            QSize s = m_icon.size() / std::max<qreal>(1.0, m_icon.devicePixelRatio());
            return s.boundedTo(QSize(120, 120));
        }
        // Keeps room for the drawn tick or cross when there is no image.
        return {kIndicatorSide, kIndicatorSide};
    case Mode::Indeterminate:
        return {kIndicatorSide, kIndicatorSide};
    case Mode::DeterminateHorizontalBar:
        return {kBarWidth, kBarHeight};
    }
    return {};
}

QSize HUDView::textSize() const
{
    if (m_text.isEmpty()) return {};
    const int hostWidth = width() > 0 ? width() : Application::mainScreenSize().width();
    // Leaves the margin inside the box and outside it on both sides: a host 320 wide gives the
    // text 240. The floor of 40 keeps very narrow hosts from a zero or negative width.
    const int maxText = std::max(40, hostWidth - 4 * kMargin);
    const QFontMetrics fm(hudFont(font()));
    // Font and word wrap must match the drawText call in paintEvent, or the text would not fit the
    // measured box. The height of 10000 just leaves room for many lines.
    return fm.boundingRect(QRect(0, 0, maxText, 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_text).size();
}

QRect HUDView::boxRect() const
{
    const QSize ind = indicatorSize();
    const QSize txt = textSize();
    int contentW = std::max(ind.width(), txt.width());
    int contentH = ind.height() + txt.height();
    // The gap counts only between two parts. A 37 by 37 indicator over a 100 by 20 text gives a
    // content of 100 by 65 and a box of 140 by 105.
    if (!ind.isEmpty() && !txt.isEmpty()) contentH += kSpacing;
    const int w = contentW + 2 * kMargin;
    const int h = contentH + 2 * kMargin;
    const QPoint centre = rect().center() + QPoint(0, m_yOffset);
    // QRect::center() rounds down from the inclusive edges, hence w - 1. In a host 320 wide the
    // centre is 159, so a box of 140 starts at 90 and ends at 229, with 90 free on either side.
    return QRect(centre.x() - (w - 1) / 2, centre.y() - (h - 1) / 2, w, h);
}

QRect HUDView::textRectIn(const QRect& box) const
{
    const QSize ind = indicatorSize();
    const QSize txt = textSize();
    int top = box.top() + kMargin;
    // With the 37 high indicator the text starts 20 + 37 + 8 = 65 below the box's top, in Text
    // mode 20 below it.
    if (!ind.isEmpty()) top += ind.height() + (txt.isEmpty() ? 0 : kSpacing);
    return QRect(box.left() + kMargin, top, box.width() - 2 * kMargin, txt.height());
}

QRect HUDView::changingArea() const
{
    // The box is drawn antialiased: a point around it is taken along.
    return m_dim ? rect() : boxRect().adjusted(-1, -1, 1, 1);
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Scales everything drawn below, so dimming, box and content fade together.
    p.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
    if (m_dim) p.fillRect(rect(), QColor(0, 0, 0, kDimAlpha));

    const QRect box = boxRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), kCornerRadius, kCornerRadius);
    p.fillPath(path, QColor(0, 0, 0, kBoxAlpha));

    const QSize ind = indicatorSize();
    if (!ind.isEmpty()) {
        const QRect area(box.left() + (box.width() - ind.width()) / 2, box.top() + kMargin, ind.width(), ind.height());
        if (m_mode == Mode::Indeterminate) {
            paintIndicator(p, area);
        } else if (m_mode == Mode::DeterminateHorizontalBar) {
            paintBar(p, area);
        } else if (!m_icon.isNull()) {
            p.drawPixmap(area, m_icon);
        } else {
            // Any name that does not start with "error", even an empty one, gets the tick.
            paintFallbackIcon(p, area, !m_iconName.startsWith(QLatin1String("error")));
        }
    }
    if (!m_text.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(hudFont(font()));
        p.drawText(textRectIn(box), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }
}

void HUDView::paintIndicator(QPainter& p, const QRect& area)
{
    const QPointF c = QRectF(area).center();
    const qreal outer = area.width() / 2.0;
    const qreal inner = outer * 0.5;
    for (int i = 0; i < kSpinnerSpokes; ++i) {
        // The spoke at the current step is brightest; the ones behind it fade out.
        const int age = (m_spinnerStep - i + kSpinnerSpokes) % kSpinnerSpokes;
        QColor colour(Qt::white);
        // Alpha runs from 1.0 at age 0 down to about 0.31 at age 11.
        colour.setAlphaF(1.0 - 0.75 * qreal(age) / kSpinnerSpokes);
        QPen pen(colour, 3.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // The quarter turn back puts spoke 0 at the top; as y grows downwards, the steps run
        // clockwise.
        const qreal angle = 2 * M_PI * i / kSpinnerSpokes - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(c + dir * inner, c + dir * outer);
    }
}

void HUDView::paintBar(QPainter& p, const QRect& area)
{
    // A white outline with the done part filled from the left.
    const QRectF frame = QRectF(area).adjusted(1, 1, -1, -1);
    const qreal radius = frame.height() / 2.0;
    p.setPen(QPen(Qt::white, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, radius, radius);
    if (m_progress <= 0.0) return;
    // Leaves a gap inside the outline. An area of 120 by 10 gives a frame of 118 by 8 and an inner
    // bar of 114 by 4, so a progress of 0.5 fills 57.
    const QRectF inner = frame.adjusted(2, 2, -2, -2);
    QRectF done = inner;
    done.setWidth(inner.width() * m_progress);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(done, inner.height() / 2.0, inner.height() / 2.0);
}

void HUDView::paintFallbackIcon(QPainter& p, const QRect& area, bool success)
{
    QPen pen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The inset of 2 keeps the stroke, 1.5 wide on each side of the line, within the area.
    const QRectF r = QRectF(area).adjusted(2, 2, -2, -2);
    p.drawEllipse(r);
    const QRectF in = r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28);
    if (success) {
        // The tick runs from the middle of the left edge down to the bottom at 40 % of the width,
        // then up to the top right corner.
        const QPointF pts[3] = {QPointF(in.left(), in.center().y()), QPointF(in.left() + in.width() * 0.4, in.bottom()),
                                QPointF(in.right(), in.top())};
        p.drawPolyline(pts, 3);
    } else {
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    }
}

} // namespace rwa
