// The demo roads' stall watch: a stretch of the main thread is what the app did in it.
// The road's own work in the stretch (a screenshot) is left out of both its length and
// its processor time, so a stretch that waited reads as waiting.
#include "app/roads/RoadStalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

using namespace rwa;

namespace {

qint64 threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Keeps this thread on the processor for `ms` of its own processor time.
void spin(qint64 ms)
{
    const qint64 until = threadCpuMs() + ms;
    volatile unsigned sink = 0;
    while (threadCpuMs() < until) sink = sink + 1;
}

TEST(RoadStalls, TheRoadsOwnWorkIsLeftOutOfAStretchsLengthAndProcessorTime)
{
    qputenv("RWA_STALL_REPORT", "1");
    RoadStalls::start(QStringLiteral("watched"));
    QTest::qWait(30);
    // One turn: the road's screenshot (200 ms on the processor), then the app waits 30 ms
    // and works 20 ms.
    QTimer::singleShot(0, [] {
        {
            const RoadStalls::RoadWork shot;
            spin(200);
        }
        ::usleep(30 * 1000);
        spin(20);
    });
    QTest::qWait(400);
    const QString report = RoadStalls::finish();
    qunsetenv("RWA_STALL_REPORT");

    // The turn's stretch is the longest one (a loaded machine may add short ones).
    const QRegularExpression stretch(QStringLiteral(R"(\n  ([0-9.]+) ms \(processor ([0-9.]+) ms\))"));
    double ms = 0, cpu = 0;
    for (auto it = stretch.globalMatch(report); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).toDouble() > ms) {
            ms = m.captured(1).toDouble();
            cpu = m.captured(2).toDouble();
        }
    }
    ASSERT_GT(ms, 0.0) << qPrintable(report);
    EXPECT_GE(ms, 49.0) << qPrintable(report);
    EXPECT_LT(ms, 180.0) << "the screenshot counted: " << qPrintable(report);
    EXPECT_GE(cpu, 19.0) << qPrintable(report);
    EXPECT_LT(cpu, ms - 20.0) << "the screenshot's processor time counted: " << qPrintable(report);
}

// What held the loop is named: the event whose delivery took most of the stretch.
TEST(RoadStalls, AStretchNamesTheEventItWentTo)
{
    struct Slow : QObject {
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User) return QObject::event(e);
            spin(40);
            return true;
        }
    } slow;
    slow.setObjectName(QStringLiteral("slow"));
    qputenv("RWA_STALL_REPORT", "1");
    RoadStalls::start(QStringLiteral("watched"));
    QTest::qWait(30);
    QCoreApplication::postEvent(&slow, new QEvent(QEvent::User));
    QTest::qWait(200);
    const QString report = RoadStalls::finish();
    qunsetenv("RWA_STALL_REPORT");

    const QRegularExpression named(QStringLiteral(R"(most of it in a User event to QObject \(([0-9.]+) ms\))"));
    const QRegularExpressionMatch m = named.match(report);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(report);
    EXPECT_GE(m.captured(1).toDouble(), 39.0) << qPrintable(report);
}

TEST(RoadStalls, AStretchOfManyShortEventsNamesWhatFloodedIt)
{
    // Each event brief (a tenth of a millisecond), many of them queued at once: they are
    // delivered in one pass, which no one of them holds.
    struct Flood : QObject {
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User) return QObject::event(e);
            timespec t{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            const qint64 until = qint64(t.tv_sec) * 1000000000 + t.tv_nsec + 100000;
            do ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            while (qint64(t.tv_sec) * 1000000000 + t.tv_nsec < until);
            return true;
        }
    } flood;
    qputenv("RWA_STALL_REPORT", "1");
    RoadStalls::start(QStringLiteral("watched"));
    QTest::qWait(30);
    for (int i = 0; i < 400; ++i) QCoreApplication::postEvent(&flood, new QEvent(QEvent::User));
    QTest::qWait(200);
    const QString report = RoadStalls::finish();
    qunsetenv("RWA_STALL_REPORT");

    const QRegularExpression named(
        QStringLiteral(R"(among (at least )?([0-9]+) deliveries, ([0-9]+) of them User events to QObject)"));
    const QRegularExpressionMatch m = named.match(report);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(report);
    EXPECT_GE(m.captured(3).toInt(), 100) << qPrintable(report);
    EXPECT_LE(m.captured(3).toInt(), m.captured(2).toInt());
}

} // namespace
