// Round views drawn: a window of 24 round avatars (60 x 60, a photo each, as a list of
// conversations shows them) painted whole, as every frame of a moving list paints it.
// `way:0` is the app's rounding (platform/views/RoundedCorners); `way:1` the same
// pictures cut the plain way, the baseline: a new picture of the view on every draw,
// the shape's outside filled by its path each time. Both give the same pixels (checked
// before timing).
#include "platform/views/RoundedCorners.h"

#include <benchmark/benchmark.h>

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace {

constexpr int kAvatars = 24;
constexpr int kSide = 60;

// The baseline: a picture per draw, cut by the path.
class CutEachDraw : public QGraphicsOpacityEffect {
public:
    CutEachDraw(QWidget* view, double radius) : QGraphicsOpacityEffect(view), m_view(view), m_radius(radius) { setOpacity(1.0); }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        {
            QPainter cut(&picture);
            cut.setRenderHint(QPainter::Antialiasing, true);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            const QRectF local = QRectF(QPointF(0, 0), QSizeF(m_view->size())).translated(-offset);
            outside.addRect(local.adjusted(-1, -1, 1, 1));
            outside.addRoundedRect(local, m_radius, m_radius);
            cut.fillPath(outside, Qt::black);
        }
        painter->drawPixmap(offset, picture);
    }

private:
    QWidget* m_view;
    double m_radius;
};

std::unique_ptr<QWidget> avatarsWindow(bool baseline)
{
    auto window = std::make_unique<QWidget>();
    window->resize(375, 667);
    QImage photo(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) photo.setPixel(x, y, qRgb(40 + x * 3, 90 + y * 2, 160));
    const QPixmap picture = QPixmap::fromImage(photo);
    for (int i = 0; i < kAvatars; ++i) {
        auto* avatar = new QLabel(window.get());
        avatar->setPixmap(picture);
        avatar->setGeometry(12 + (i % 4) * 88, 12 + (i / 4) * 88, kSide, kSide);
        if (baseline) avatar->setGraphicsEffect(new CutEachDraw(avatar, kSide / 2.0));
        else rwa::roundCorners(avatar, kSide / 2.0);
    }
    return window;
}

QImage painted(QWidget& window)
{
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    window.render(&frame);
    return frame;
}

void BM_RoundViews(benchmark::State& state)
{
    const bool baseline = state.range(0) == 1;
    const auto window = avatarsWindow(baseline);
    const auto other = avatarsWindow(!baseline);
    if (painted(*window) != painted(*other)) {
        state.SkipWithError("the two ways give different pixels");
        return;
    }
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::white);
        window->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["avatars"] = kAvatars;
}
BENCHMARK(BM_RoundViews)->ArgName("way")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
