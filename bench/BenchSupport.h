// Pieces the screen benchmarks share: turning the event loop until something is done,
// and pointing the API client and the image host at a service double for one run.
#pragma once

#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "servicedouble/ServiceDouble.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rwa::bench {

// Turns the event loop until done() or `ms` have passed.
inline void runEvents(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

// Points the service, backup and image roots at a double (images under "/img") while it
// lives, and puts the earlier roots back when it goes.
class ServiceRootsOnDouble {
public:
    explicit ServiceRootsOnDouble(const dbl::ServiceDouble& service)
        : m_api(ServiceConfig::apiRoot()), m_backup(ServiceConfig::backupRoot()), m_image(ServiceConfig::imageRoot())
    {
        const QString root = QString::fromStdString(service.root());
        ServiceConfig::setApiRoot(root);
        ServiceConfig::setBackupRoot(root);
        ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
        AppState::shared()->imgdomain = ServiceConfig::imageRoot();
    }
    ~ServiceRootsOnDouble()
    {
        ServiceConfig::setApiRoot(m_api);
        ServiceConfig::setBackupRoot(m_backup);
        ServiceConfig::setImageRoot(m_image);
    }
    ServiceRootsOnDouble(const ServiceRootsOnDouble&) = delete;
    ServiceRootsOnDouble& operator=(const ServiceRootsOnDouble&) = delete;

private:
    QString m_api, m_backup, m_image;
};

// Frames at a display's pace, 60 a second. A frame waits (without turning the event
// loop) for its tick, then does all that came since the last frame - replies, timers and
// animation steps, posted layouts and updates - applies the change and paints the window;
// its time is all of that work, so nothing done between frames escapes the count.
// The processor time the calling thread has used, in ms.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class FramePacer {
public:
    static constexpr qint64 kFrameNs = 1'000'000'000 / 60;
    // Where the last frame's time went (ms): what came in since the frame before (events),
    // the change, the painting; and the main thread's processor time in the frame.
    struct Parts {
        double events = 0, change = 0, paint = 0, cpu = 0;
    };

    explicit FramePacer(QWidget* window) : m_window(window) { m_clock.start(); }

    // One frame; returns its work time in ms.
    double frame(const std::function<void()>& change = {})
    {
        const qint64 tick = m_next;
        while (m_clock.nsecsElapsed() < tick) QThread::usleep(200);
        m_next = std::max(tick + kFrameNs, m_clock.nsecsElapsed());
        const qint64 start = m_clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        QCoreApplication::processEvents();
        const qint64 events = m_clock.nsecsElapsed();
        if (change) change();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 changed = m_clock.nsecsElapsed();
        m_window->repaint();
        const qint64 end = m_clock.nsecsElapsed();
        m_last = {double(events - start) / 1e6, double(changed - events) / 1e6, double(end - changed) / 1e6, threadCpuMs() - cpu};
        return double(end - start) / 1e6;
    }
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    const Parts& lastParts() const { return m_last; }

private:
    QWidget* m_window;
    QElapsedTimer m_clock;
    qint64 m_next = 0;
    Parts m_last;
};

// Median, 99th percentile and worst of a list of times, as counters "<name>_median_ms"...
template <class State>
void reportTimes(State& state, const std::string& name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    state.counters[name + "_n"] = double(v.size());
    state.counters[name + "_median_ms"] = v.empty() ? 0 : v[v.size() / 2];
    state.counters[name + "_p99_ms"] = v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
    state.counters[name + "_worst_ms"] = v.empty() ? 0 : v.back();
}

// Photos as a member's album holds them: 640 x 640 JPEGs of a camera's kind of content
// (smooth light, shapes, fine grain), a few distinct ones that the image host serves
// under many paths. Each path is a picture of its own to the client (its own request,
// download and decoding).
constexpr int kPhotoSide = 640;
inline std::shared_ptr<const std::vector<std::string>> photoSet(int distinct = 12)
{
    auto set = std::make_shared<std::vector<std::string>>();
    QRandomGenerator grain(21);
    for (int i = 0; i < distinct; ++i) {
        QImage img(kPhotoSide, kPhotoSide, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient sky(0, 0, kPhotoSide, kPhotoSide);
        sky.setColorAt(0, QColor::fromHsv((i * 31) % 360, 70, 240));
        sky.setColorAt(1, QColor::fromHsv((i * 31 + 60) % 360, 160, 110));
        p.fillRect(img.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 14; ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv((i * 47 + k * 23) % 360, 120 + k * 8, 90 + k * 10, 170));
            p.drawEllipse(QPointF(40 + (k * 97 + i * 13) % 560, 40 + (k * 151 + i * 29) % 560), 30 + k * 6, 24 + k * 5);
        }
        p.end();
        for (int y = 0; y < kPhotoSide; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kPhotoSide; ++x) {
                const int n = int(grain.bounded(17)) - 8;
                const QRgb c = line[x];
                line[x] =
                    qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255), std::clamp(qBlue(c) + n, 0, 255));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", 88);
        set->push_back(bytes.toStdString());
    }
    return set;
}

// Serves photo i of `count` at "/img" + path(i), each path with one of the set's pictures.
inline void servePhotos(dbl::ServiceDouble& service, int count, const std::function<std::string(int)>& path)
{
    const auto set = photoSet();
    for (int i = 0; i < count; ++i)
        service.onHandler("GET", "/img" + path(i), [set, i](const dbl::Request&) {
            return dbl::Reply::text((*set)[size_t(i) % set->size()], "image/jpeg");
        });
}

// This process's resident memory now and at its peak since the last resetPeakRss(), in MB
// (from /proc/self/status).
inline double rssMb(const char* field = "VmRSS:")
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}
inline double peakRssMb()
{
    return rssMb("VmHWM:");
}
inline void resetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace rwa::bench
