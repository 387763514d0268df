#include "foundation/ui/PopupCardPresentation.h"

#include "foundation/ui/IconFont.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/ViewController.h" // Window.h needs the complete type
#include "platform/views/Window.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <functional>
#include <utility>

namespace rwa {

// Draws its widget scaled about the widget's centre (widgets have no transform of their own).
class PopupScaleEffect : public QGraphicsEffect {
public:
    explicit PopupScaleEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
    void setScale(double s)
    {
        if (qFuzzyCompare(m_scale, s)) return;
        m_scale = s;
        updateBoundingRect();
        update();
    }
    double scale() const { return m_scale; }
    // A backdrop scaled with the card (the whole view's entrance): the effect fills it
    // under the picture, in its colour of the frame, so that its fade does not take the
    // picture again. The widget leaves it out of its own paint meanwhile.
    void setBackdrop(std::function<QColor()> backdrop)
    {
        m_backdrop = std::move(backdrop);
        update();
    }
    QRectF boundingRectFor(const QRectF& rect) const override
    {
        const double k = qMax(1.0, m_scale);
        const QPointF c = rect.center();
        return QRectF(c.x() - rect.width() * k / 2, c.y() - rect.height() * k / 2, rect.width() * k, rect.height() * k);
    }

protected:
    void draw(QPainter* painter) override
    {
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        if (qFuzzyCompare(m_scale, 1.0)) {
            fillBackdrop(painter, source);
            drawSource(painter);
            return;
        }
        // The pop-up is drawn into a picture once, and each frame of the entrance scales
        // that picture: the widgets are not painted again for every frame.
        if (m_picture.isNull()) m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_offset, QGraphicsEffect::NoPad);
        const QPixmap& pm = m_picture;
        if (pm.isNull()) return;
        const QPointF c = source.center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(c);
        painter->scale(m_scale, m_scale);
        painter->translate(-c);
        fillBackdrop(painter, source);
        painter->drawPixmap(m_offset, pm);
        painter->restore();
    }

private:
    void fillBackdrop(QPainter* painter, const QRectF& rect) const
    {
        if (!m_backdrop) return;
        const QColor colour = m_backdrop();
        if (colour.alpha() == 0) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(rect, colour);
        painter->restore();
    }

    double m_scale = 1.0;
    QPixmap m_picture;
    QPoint m_offset;
    std::function<QColor()> m_backdrop;
};

namespace {

// What lies under a pop-up as its entrance starts, drawn once: while the entrance runs
// the window shows this picture under the pop-up instead of painting the screens beneath
// again for every frame (a widget with an effect, as the pop-up is meanwhile, is never
// taken as covering what lies under it). The overlays (toasts, indicators) stay live
// above; they are left out of the picture.
class StillBeneath : public QWidget {
public:
    StillBeneath(QWidget* window, const QRect& area) : QWidget(window)
    {
        setObjectName(QStringLiteral("popupStillBeneath"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(area);
        const qreal dpr = window->devicePixelRatioF();
        if (copyFromBackingStore(window, area, dpr)) return;
        m_picture = QPixmap(area.size() * dpr);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(window->palette().color(window->backgroundRole()));
        for (QObject* child : window->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w == this || !w->isVisible() || w->isWindow() || w->property("rwaOverlay").toBool()) continue;
            const QRect part = w->geometry().intersected(area);
            if (part.isEmpty()) continue;
            w->render(&m_picture, part.topLeft() - area.topLeft(), QRegion(part.translated(-w->pos())),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }

private:
    // The window's last drawn frame, copied from its backing store (no drawing again),
    // when it holds the area in memory and no overlay lies over it (a fading toast would
    // stay in the picture).
    bool copyFromBackingStore(QWidget* window, const QRect& area, qreal dpr)
    {
        for (QObject* child : window->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w != this && w->isVisible() && w->property("rwaOverlay").toBool() && w->geometry().intersects(area))
                return false;
        }
        QBackingStore* store = window->backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image) return false;
        const auto* frame = static_cast<const QImage*>(device);
        const QRect pixels(area.topLeft() * dpr, area.size() * dpr);
        if (frame->isNull() || !frame->rect().contains(pixels)) return false;
        m_picture = QPixmap::fromImage(frame->copy(pixels));
        m_picture.setDevicePixelRatio(dpr);
        return !m_picture.isNull();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        for (const QRect& r : e->region())
            p.drawPixmap(r, m_picture,
                         QRectF(r.topLeft() * m_picture.devicePixelRatio(), r.size() * m_picture.devicePixelRatio()));
    }

private:
    QPixmap m_picture;
};

} // namespace

PopupCardPresentation::PopupCardPresentation(QWidget* parent) : QWidget(parent)
{
    setProperty("rwaOverlay", true);
    setAttribute(Qt::WA_NoSystemBackground);
}

PopupCardPresentation::~PopupCardPresentation()
{
    if (m_animTask) Scheduler::shared().cancel(m_animTask);
    // Gone mid-entrance: the picture of what lay beneath must not stay over the screens.
    delete m_still.data();
}

void PopupCardPresentation::setInitialBackdrop(const QColor& c)
{
    m_initial = c;
    m_backdrop = c;
    update();
}

void PopupCardPresentation::show()
{
    QPointer<PopupCardPresentation> self(this);
    Scheduler::shared().async(
        [self] {
            if (!self) return;
            self->needsDisplay();
            Window* window = Application::shared().keyWindow();
            if (!window) window = Application::shared().lastWindow();
            if (window) {
                if (QWidget* focused = window->focusWidget()) focused->clearFocus();
                // Taken before the pop-up is on the window; gone when the entrance ends.
                if (!self->m_still) {
                    self->m_still = new StillBeneath(window, self->geometry());
                    self->m_still->show();
                }
                self->setParent(window);
                self->QWidget::show();
                self->raise();
                window->raiseOverlays();
                // On the desktop the pop-up's first field takes the keys, as a screen's does.
                desktop::focusFirstField(self);
            } else {
                self->QWidget::show();
            }
            self->performPresentationAnimation();
            emit self->presented();
        },
        this);
}

void PopupCardPresentation::needsDisplay()
{
    const QSize screen = Application::mainScreenSize();
    setGeometry(0, 0, screen.width(), screen.height());
}

double PopupCardPresentation::scaleAt(qint64 elapsedMs)
{
    static constexpr double kFrames[] = {0.8f, 1.05f, 0.98f, 1.0f};
    if (elapsedMs <= 0) return kFrames[0];
    if (elapsedMs >= kScaleDurationMs) return kFrames[3];
    const double t = double(elapsedMs) / double(kScaleDurationMs) * 3.0; // three even segments
    const int i = qMin(2, int(t));
    const double f = t - i;
    return kFrames[i] + (kFrames[i + 1] - kFrames[i]) * f;
}

void PopupCardPresentation::performPresentationAnimation()
{
    stopAnimation();
    m_scaled = m_scaleTarget == ScaleTarget::Card && m_card ? m_card.data() : static_cast<QWidget*>(this);
    auto* effect = new PopupScaleEffect(m_scaled);
    m_scaled->setGraphicsEffect(effect); // the widget owns the effect
    m_effect = effect;
    // Scaled with the card, the backdrop is the effect's to fill.
    if (m_scaled == this) {
        QPointer<PopupCardPresentation> self(this);
        effect->setBackdrop([self] { return self ? self->m_backdrop : QColor(0, 0, 0, 0); });
    }
    m_fadeFrom = m_backdrop;
    m_animStart = Scheduler::shared().nowMs();
    applyScale(scaleAt(0));
    QPointer<PopupCardPresentation> self(this);
    m_animTask = Scheduler::shared().every(
        kFrameIntervalMs,
        [self] {
            if (self) self->step();
        },
        this);
}

void PopupCardPresentation::step()
{
    // The card's motion is a transition: work that waits for the member to be idle waits for its end.
    MemberIdle::noteActivity();
    const qint64 elapsed = Scheduler::shared().nowMs() - m_animStart;

    const double f = qBound(0.0, double(elapsed) / double(kBackdropFadeMs), 1.0);
    auto mix = [f](float a, float b) { return a + (b - a) * float(f); };
    const QColor backdrop =
        QColor::fromRgbF(mix(m_fadeFrom.redF(), m_dimmed.redF()), mix(m_fadeFrom.greenF(), m_dimmed.greenF()),
                         mix(m_fadeFrom.blueF(), m_dimmed.blueF()), mix(m_fadeFrom.alphaF(), m_dimmed.alphaF()));
    if (backdrop != m_backdrop) {
        m_backdrop = backdrop;
        update();
    }

    applyScale(scaleAt(elapsed));
    if (elapsed >= kScaleDurationMs) {
        stopAnimation();
        dropStill();
    }
}

void PopupCardPresentation::applyScale(double scale)
{
    m_scale = scale;
    if (m_effect) m_effect->setScale(scale);
}

void PopupCardPresentation::stopAnimation()
{
    if (m_animTask) {
        Scheduler::shared().cancel(m_animTask);
        m_animTask = 0;
    }
    m_scale = 1.0;
    if (m_scaled && m_effect && m_scaled->graphicsEffect() == m_effect) m_scaled->setGraphicsEffect(nullptr);
    m_effect = nullptr;
    m_scaled = nullptr;
}

void PopupCardPresentation::dropStill()
{
    // The screens beneath show live again under the backdrop.
    if (m_still) {
        m_still->hide();
        m_still->deleteLater();
        m_still = nullptr;
    }
}

void PopupCardPresentation::dismiss()
{
    stopAnimation();
    dropStill();
    hide();
    setParent(nullptr);
    emit dismissed();
    if (m_deleteOnDismiss) deleteLater();
}

void PopupCardPresentation::markCloseItem(QAbstractButton* button)
{
    if (button) button->setProperty("rwaCloseItem", true);
}

bool PopupCardPresentation::closeByEscape()
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (!b->property("rwaCloseItem").toBool() || !b->isVisible() || !b->isEnabled()) continue;
        b->click();
        return true;
    }
    return false;
}

bool PopupCardPresentation::pressByReturn()
{
    const QList<QLineEdit*> fields = desktop::formFields(this);
    const int at = fields.indexOf(qobject_cast<QLineEdit*>(window() ? window()->focusWidget() : nullptr));
    if (at >= 0 && at + 1 < fields.size()) {
        fields[at + 1]->setFocus(Qt::TabFocusReason);
        return true;
    }
    const bool fromLast = at >= 0 || fields.isEmpty();
    if (fromLast && m_mainButton && m_mainButton->isVisibleTo(this) && m_mainButton->isEnabled()) m_mainButton->click();
    return true;
}

void PopupCardPresentation::setCloseGlyph(QAbstractButton* button, double size)
{
    if (!button) return;
    markCloseItem(button);
    button->setFont(iconFont(size));
    button->setText(glyphText(0xE6D4));
    // The cross stands alone on the card, without a button face.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
}

void PopupCardPresentation::paintEvent(QPaintEvent*)
{
    if (m_backdrop.alpha() == 0) return;
    // The entrance's effect fills a backdrop it scales.
    if (m_effect && m_scaled == this) return;
    QPainter p(this);
    p.fillRect(rect(), m_backdrop);
}

void PopupCardPresentation::mousePressEvent(QMouseEvent* e)
{
    // The backdrop swallows the touch: it ends editing and never closes the pop-up.
    if (QWidget* w = window()) {
        if (QWidget* focused = w->focusWidget()) focused->clearFocus();
    }
    resignInputs();
    e->accept();
}

void PopupCardPresentation::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}

} // namespace rwa
