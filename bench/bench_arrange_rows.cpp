// The date arrangement screen with 10,000 rows on its pending list (received
// invitations as answer rows, then sent invitations in every state) scrolled from top
// to bottom one frame at a time at a brisk fling speed; each frame lays the rows out
// and draws the screen. Reports the time of a frame: median, 99th percentile and worst.
#include "features/dating/DatingArrangeController.h"
#include "foundation/models/AppState.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace rwa;

namespace {

constexpr int kRows = 10000;
constexpr double kPointsPerFrame = 4000.0 / 60;

QVariant pendingPage()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        const int type = i < 300 ? 2 : 1;
        const int status = i % 7 == 0 ? 3 : 2;
        rows.append(QJsonObject{{"DatingNo", i}, {"DatingType", type}, {"Status", status},
                                {"FromDisplayName", QStringLiteral("会员%1").arg(i)}, {"ToDisplayName", QStringLiteral("对方%1").arg(i)},
                                {"FromBirthday", 20 + i % 20}, {"ToBirthday", 22 + i % 15}, {"FromProfessional", "设计师"},
                                {"ToProfessional", i % 5 ? "工程师" : ""}, {"SendMemberFlag", i % 3 == 0},
                                {"RemainingTime", QStringLiteral("剩余%1天").arg(1 + i % 3)}});
    }
    return QJsonObject{{"Pending", rows}}.toVariantMap();
}

void BM_ArrangementScroll10000Rows(benchmark::State& state)
{
    const QVariant reply = pendingPage();
    std::vector<double> frames;
    for (auto _ : state) {
        AppState::shared()->AFNetWork = true;
        auto* screen = new DatingArrangeController();
        NavigationController nav(screen);
        QWidget* window = nav.view();
        window->resize(375, 667);
        window->show();
        nav.beginAppearanceTransition(true, false);
        nav.endAppearanceTransition();
        screen->segmentTitle()->setSelectedSegmentIndex(1);
        screen->applyPageReply(1, 1, reply);
        TableView* table = screen->tableView();
        QImage canvas(window->size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&canvas);
            window->render(&painter);
        }
        frames.clear();
        QElapsedTimer timer;
        for (double y = 0;; y += kPointsPerFrame) {
            const double target = std::min(y, table->maximumOffset());
            timer.start();
            table->setContentOffset(QPointF(0, target));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QPainter painter(&canvas);
            window->render(&painter);
            painter.end();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (target >= table->maximumOffset()) break;
        }
        benchmark::DoNotOptimize(canvas.constBits());
        if (table->liveCellCount() > 40) state.SkipWithError("rows are not reused");
        state.counters["row_widgets"] = double(table->liveCellCount());
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = double(sorted.size());
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
}
BENCHMARK(BM_ArrangementScroll10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
