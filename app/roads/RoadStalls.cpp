#include "app/roads/RoadStalls.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace rwa::RoadStalls {

namespace {

constexpr int kTickMs = 2;
constexpr double kFrameMs = 16.0;

struct Stretch {
    double ms;
    double cpuMs; // the main thread's processor time in it
    double atSeconds;
    QString after;
    QString on;
    double fromMonotonic; // seconds on CLOCK_MONOTONIC
    double toMonotonic;
};

qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double monotonicSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Watch {
    QString road;
    std::function<QString()> where;
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastCpu = 0;
    qint64 excluded = 0;
    QString lastShot = QStringLiteral("the start");
    double longest = 0;
    double longestCpu = 0;
    long ticks = 0;
    double startMonotonic = 0;
    std::vector<Stretch> over;

    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const double ms = double(std::max<qint64>(0, now - last - excluded)) / 1e6;
        const qint64 from = last;
        const qint64 cpu = threadCpuNs();
        const double cpuMs = double(std::max<qint64>(0, cpu - lastCpu)) / 1e6;
        lastCpu = cpu;
        last = now;
        excluded = 0;
        ++ticks;
        if (ms > longest) {
            longest = ms;
            longestCpu = std::min(cpuMs, ms);
        }
        if (ms > kFrameMs)
            over.push_back({ms, std::min(cpuMs, ms), double(now) / 1e9, lastShot, where ? where() : QString(),
                            startMonotonic + double(from) / 1e9, startMonotonic + double(now) / 1e9});
    }
};

std::unique_ptr<Watch>& current()
{
    static std::unique_ptr<Watch> watch;
    return watch;
}

} // namespace

void start(const QString& road, std::function<QString()> where)
{
    if (qEnvironmentVariableIsEmpty("RWA_STALL_REPORT")) return;
    auto watch = std::make_unique<Watch>();
    watch->road = road;
    watch->where = std::move(where);
    watch->timer.setTimerType(Qt::PreciseTimer);
    watch->timer.setInterval(kTickMs);
    Watch* w = watch.get();
    QObject::connect(&watch->timer, &QTimer::timeout, [w] { w->tick(); });
    watch->startMonotonic = monotonicSeconds();
    watch->clock.start();
    watch->lastCpu = threadCpuNs();
    watch->timer.start();
    current() = std::move(watch);
}

void exclude(qint64 ns)
{
    if (Watch* w = current().get()) w->excluded += ns;
}

void passed(const QString& name)
{
    if (Watch* w = current().get()) w->lastShot = QStringLiteral("\"%1\"").arg(name);
}

void finish()
{
    std::unique_ptr<Watch> w = std::move(current());
    if (!w) return;
    w->timer.stop();
    std::fprintf(stderr,
                 "stalls on road \"%s\": %.1f s watched, longest stretch %.1f ms (processor %.1f ms), %zu over %.0f ms\n",
                 qPrintable(w->road), double(w->clock.nsecsElapsed()) / 1e9, w->longest, w->longestCpu, w->over.size(),
                 kFrameMs);
    for (const Stretch& s : w->over) {
        const QString on = s.on.isEmpty() ? QString() : QStringLiteral(", on %1").arg(s.on);
        std::fprintf(stderr, "  %.1f ms (processor %.1f ms) at %.2f s, after %s%s (monotonic %.4f-%.4f)\n", s.ms,
                     s.cpuMs, s.atSeconds, qPrintable(s.after), qPrintable(on), s.fromMonotonic, s.toMonotonic);
    }
}

} // namespace rwa::RoadStalls
