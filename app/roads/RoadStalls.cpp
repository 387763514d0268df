#include "app/roads/RoadStalls.h"

#include "platform/views/Animation.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/WebView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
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
    QString heldBy;       // the event the most of it went to
    double fromMonotonic; // seconds on CLOCK_MONOTONIC
    double toMonotonic;
};

qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double monotonicSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// An event the main thread began to deliver: when, to what, of which type.
struct Delivery {
    qint64 ns; // on the watch's clock
    const char* receiver;
    int type;
};

// Notes every event the application delivers, the last ones kept: a long stretch is
// mostly the one after which no other began for longest.
class Deliveries : public QObject {
public:
    static constexpr size_t kKept = 1024;
    explicit Deliveries(const QElapsedTimer* clock) : m_clock(clock) { m_kept.reserve(kKept); }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        const Delivery d{m_clock->nsecsElapsed(), receiver->metaObject()->className(), int(e->type())};
        if (m_kept.size() < kKept) m_kept.push_back(d);
        else m_kept[m_next] = d;
        m_next = (m_next + 1) % kKept;
        return false;
    }

    // The deliveries begun within (from, to] that are kept, in the order they began.
    std::vector<Delivery> within(qint64 from, qint64 to) const
    {
        std::vector<Delivery> in;
        for (const Delivery& d : m_kept)
            if (d.ns > from && d.ns <= to) in.push_back(d);
        std::sort(in.begin(), in.end(), [](const Delivery& a, const Delivery& b) { return a.ns < b.ns; });
        return in;
    }

    // Of `in` (deliveries in the order they began, up to `to`), the one after which none
    // began for longest, and for how long; none when `in` is empty.
    static std::optional<std::pair<Delivery, qint64>> longestOf(const std::vector<Delivery>& in, qint64 to)
    {
        std::optional<std::pair<Delivery, qint64>> longest;
        for (size_t i = 0; i < in.size(); ++i) {
            const qint64 gap = (i + 1 < in.size() ? in[i + 1].ns : to) - in[i].ns;
            if (!longest || gap > longest->second) longest = std::make_pair(in[i], gap);
        }
        return longest;
    }

    // Of `in`, the kind (type and receiver) most of them were, with its count: a stretch
    // of many short events is named by what flooded it.
    struct Count {
        Delivery most{};
        int mostCount = 0;
    };
    static Count mostOf(const std::vector<Delivery>& in)
    {
        Count c;
        std::vector<std::pair<std::pair<const char*, int>, int>> kinds;
        for (const Delivery& d : in) {
            auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) {
                return k.first.second == d.type && qstrcmp(k.first.first, d.receiver) == 0;
            });
            if (it == kinds.end()) it = kinds.insert(kinds.end(), {{d.receiver, d.type}, 0});
            if (++it->second > c.mostCount) {
                c.mostCount = it->second;
                c.most = d;
            }
        }
        return c;
    }

private:
    const QElapsedTimer* m_clock;
    std::vector<Delivery> m_kept;
    size_t m_next = 0;
};

QString eventName(int type)
{
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QString::number(type);
}

// A piece of the web engine's start that ran on the main thread.
struct EnginePiece {
    QString name;
    qint64 endNs; // on the watch's clock
    double ms;
    qint64 quietMs; // how long the member had given no input when it began
    bool idle;      // and whether nothing moved then either
};

struct Watch {
    QString road;
    std::function<QString()> where;
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastCpu = 0;
    qint64 excluded = 0;
    qint64 excludedCpu = 0;
    QString lastShot = QStringLiteral("the start");
    double longest = 0;
    double longestCpu = 0;
    long ticks = 0;
    double startMonotonic = 0;
    std::vector<Stretch> over;
    std::vector<EnginePiece> pieces;
    std::unique_ptr<Deliveries> deliveries;

    // The engine's pieces that ended within (from, to], named for the report.
    QString enginePiecesIn(qint64 from, qint64 to) const
    {
        QStringList names;
        for (const EnginePiece& p : pieces)
            if (p.endNs > from && p.endNs <= to && p.ms >= 1.0)
                names << QStringLiteral("the web engine's \"%1\" (%2 ms, begun %3 ms after the last input, %4)")
                             .arg(p.name)
                             .arg(p.ms, 0, 'f', 1)
                             .arg(p.quietMs)
                             .arg(p.idle ? QStringLiteral("idle") : QStringLiteral("not idle"));
        return names.join(QStringLiteral("; "));
    }

    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const double ms = double(std::max<qint64>(0, now - last - excluded)) / 1e6;
        const qint64 from = last;
        const qint64 cpu = threadCpuNs();
        const double cpuMs = double(std::max<qint64>(0, cpu - lastCpu - excludedCpu)) / 1e6;
        lastCpu = cpu;
        last = now;
        excluded = 0;
        excludedCpu = 0;
        ++ticks;
        if (ms > longest) {
            longest = ms;
            longestCpu = std::min(cpuMs, ms);
        }
        if (ms > kFrameMs) {
            QString on = where ? where() : QString();
            QString heldBy;
            if (const QString engine = enginePiecesIn(from, now); !engine.isEmpty())
                on += (on.isEmpty() ? QString() : QStringLiteral(", in ")) + engine;
            else if (const std::vector<Delivery> in = deliveries ? deliveries->within(from, now) : std::vector<Delivery>();
                     const auto d = Deliveries::longestOf(in, now)) {
                const double longestMs = std::min(double(d->second) / 1e6, ms);
                heldBy = QStringLiteral("a %1 event to %2 (%3 ms)")
                             .arg(eventName(d->first.type), QString::fromLatin1(d->first.receiver))
                             .arg(longestMs, 0, 'f', 1);
                // No one event held it: many did, each briefly.
                if (longestMs < ms / 4) {
                    const Deliveries::Count c = Deliveries::mostOf(in);
                    heldBy += QStringLiteral(", among %1%2 deliveries, %3 of them %4 events to %5")
                                  .arg(in.size() >= Deliveries::kKept ? QStringLiteral("at least ") : QString())
                                  .arg(in.size())
                                  .arg(c.mostCount)
                                  .arg(eventName(c.most.type), QString::fromLatin1(c.most.receiver));
                }
            }
            over.push_back({ms, std::min(cpuMs, ms), double(now) / 1e9, lastShot, on, heldBy, startMonotonic + double(from) / 1e9,
                            startMonotonic + double(now) / 1e9});
        }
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
    watch->deliveries = std::make_unique<Deliveries>(&watch->clock);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(watch->deliveries.get());
    watch->lastCpu = threadCpuNs();
    watch->timer.start();
    // The engine's start, told piece by piece, is named where it makes a long stretch.
    WebView::setWarmUpObserver([w](const QString& piece, bool onMainThread, qint64 ns) {
        if (!onMainThread) return;
        const double ms = double(ns) / 1e6;
        const qint64 quiet = MemberIdle::quietMs() - qint64(ms);
        w->pieces.push_back({piece, w->clock.nsecsElapsed(), ms, quiet, quiet >= 0 && Animation::runningCount() == 0});
    });
    current() = std::move(watch);
}

void exclude(qint64 ns)
{
    if (Watch* w = current().get()) w->excluded += ns;
}

RoadWork::RoadWork() : m_startNs(monotonicNs()), m_startCpuNs(threadCpuNs())
{}

RoadWork::~RoadWork()
{
    Watch* w = current().get();
    if (!w) return;
    w->excluded += monotonicNs() - m_startNs;
    w->excludedCpu += threadCpuNs() - m_startCpuNs;
}

void passed(const QString& name)
{
    if (Watch* w = current().get()) w->lastShot = QStringLiteral("\"%1\"").arg(name);
}

QString finish()
{
    std::unique_ptr<Watch> w = std::move(current());
    if (!w) return {};
    w->timer.stop();
    WebView::setWarmUpObserver({});
    QString report = QString::asprintf(
        "stalls on road \"%s\": %.1f s watched, longest stretch %.1f ms (processor %.1f ms), %zu over %.0f ms\n",
        qPrintable(w->road), double(w->clock.nsecsElapsed()) / 1e9, w->longest, w->longestCpu, w->over.size(), kFrameMs);
    for (const Stretch& s : w->over) {
        QString on = s.on.isEmpty() ? QString() : QStringLiteral(", on %1").arg(s.on);
        if (!s.heldBy.isEmpty()) on += QStringLiteral(", most of it in %1").arg(s.heldBy);
        report += QString::asprintf("  %.1f ms (processor %.1f ms) at %.2f s, after %s%s (monotonic %.4f-%.4f)\n", s.ms, s.cpuMs,
                                    s.atSeconds, qPrintable(s.after), qPrintable(on), s.fromMonotonic, s.toMonotonic);
    }
    std::fputs(qPrintable(report), stderr);
    return report;
}

} // namespace rwa::RoadStalls
