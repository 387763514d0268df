// A table of 10,000 member rows (a picture, two labels, a button) scrolled from top to
// bottom one frame at a time at a brisk fling speed; each frame lays the rows out and
// draws the table. Reports the time of a frame: median and worst.
#include "platform/views/TableView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace rwa;

namespace {

constexpr int kRows = 10000;
constexpr double kRowHeight = 80;
constexpr double kPointsPerFrame = 4000.0 / 60; // a fling of 4,000 points a second at 60 frames a second

// The four child views are made once, in the constructor, at fixed frames; cellForRow() then only
// swaps the picture and the texts, so a reused cell costs no widget building.
class MemberCell : public TableViewCell {
public:
    explicit MemberCell(const QString& id) : TableViewCell(id)
    {
        photo = new QLabel(contentView());
        photo->setGeometry(10, 10, 60, 60);
        name = new QLabel(contentView());
        name->setGeometry(80, 12, 200, 20);
        detail = new QLabel(contentView());
        detail->setGeometry(80, 40, 200, 18);
        button = new QPushButton(QStringLiteral("约TA"), contentView());
        button->setGeometry(295, 25, 70, 30);
    }
    QLabel* photo;
    QLabel* name;
    QLabel* detail;
    QPushButton* button;
};

// Plays both table roles and has to outlive the tables that are handed its address, so the
// benchmark declares it outside the loop. Pixmaps are picked by row modulo eight: row 10 shows
// photo 2.
struct Members : TableViewDataSource, TableViewDelegate {
    std::vector<QPixmap> photos;
    Members()
    {
        for (int i = 0; i < 8; ++i) {
            QPixmap p(60, 60);
            p.fill(QColor::fromHsv(i * 45, 120, 220));
            photos.push_back(p);
        }
    }
    int numberOfRows(TableView&, int) override { return kRows; }
    TableViewCell* cellForRow(TableView& t, const IndexPath& p) override
    {
        // The cast is unchecked. It relies on the benchmark registering MemberCell under this same
        // identifier before the data source is set.
        auto* c = static_cast<MemberCell*>(t.dequeueReusableCell(QStringLiteral("MemberCell")));
        c->photo->setPixmap(photos[size_t(p.row) % photos.size()]);
        c->name->setText(QStringLiteral("会员 %1").arg(p.row));
        // Row 25 gives 25 and 180 (20 + 25 % 20, 155 + 25 % 30), so neighbouring rows differ and a
        // reused cell really gets new text.
        c->detail->setText(QStringLiteral("%1岁 · 上海 · %2cm").arg(20 + p.row % 20).arg(155 + p.row % 30));
        return c;
    }
    double heightForRow(TableView&, const IndexPath&) override { return kRowHeight; }
};

void BM_TableScroll10000Rows(benchmark::State& state)
{
    Members members;
    std::vector<double> frames;
    for (auto _ : state) {
        QWidget window;
        window.resize(375, 667);
        auto* table = new TableView(&window);
        table->setGeometry(0, 0, 375, 667);
        table->registerClass<MemberCell>(QStringLiteral("MemberCell"));
        table->setDataSource(&members);
        table->setDelegate(&members);
        table->reloadData();
        window.show();
        QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            // The table is on screen before the scroll starts: its first frame is not a scroll frame.
            QPainter painter(&canvas);
            window.render(&painter);
        }
        frames.clear();
        QElapsedTimer timer;
        for (double y = 0;; y += kPointsPerFrame) {
            // The last step is cut to the maximum offset, so the bottom is drawn and timed once
            // before the loop ends, even when the height is no multiple of the step.
            const double target = std::min(y, table->maximumOffset());
            timer.start();
            table->setContentOffset(QPointF(0, target));
            // No event loop runs between frames, so objects given to deleteLater() would pile up
            // until the scroll ended. Flushing them here also charges their deletion to the frame
            // that caused it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QPainter painter(&canvas);
            window.render(&painter);
            painter.end();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (target >= table->maximumOffset()) break;
        }
        benchmark::DoNotOptimize(canvas.constBits());
        if (table->liveCellCount() > 9 + 2 * TableView::kPoolLimit) state.SkipWithError("cells are not reused");
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = double(sorted.size());
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    // Integer arithmetic picks the index: 200 frames give 198, the second slowest. With 100 frames
    // or fewer this is the same sample as the worst.
    state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
}
BENCHMARK(BM_TableScroll10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
