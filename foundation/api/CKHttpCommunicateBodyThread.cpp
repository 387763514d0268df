#include "foundation/api/CKHttpCommunicateBodyThread.h"

#include "platform/core/OneShotBody.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SystemThreads.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace rwa {

namespace {

// The reply holds at most this much unread between two reads of the transfer thread.
constexpr qint64 kUnreadBytes = 2LL * 1024 * 1024;
// Room kept after a body's end: the JSON reader reads it where it is, without a padded copy.
constexpr qint64 kReaderPadding = 64;

// How long the application's end waits for the thread.
constexpr int kStopTimeoutMs = 10000;
// The system's id of the transfer thread while it runs (stop() waits until it is gone).
qint64 g_systemThreadId = 0;

const QByteArray kSecurityStatusHeader = QByteArrayLiteral("SecurityStatus");

// Runs `task` on the main queue (through the scheduler, as every hop to it).
void toMain(std::function<void()> task)
{
    Scheduler* s = &Scheduler::shared();
    QMetaObject::invokeMethod(
        s, [task = std::move(task)] { Scheduler::shared().async(task); }, Qt::QueuedConnection);
}

} // namespace

struct CKHttpCommunicateBodyThread::Job {
    // Main thread only.
    ProgressFn progress;
    DoneFn done;
    // Transfer thread only.
    QNetworkReply* reply = nullptr;
    bool aborted = false; // an abort came before the transfer started
    bool ended = false;
    qint64 maxBody = 0;
    Facts facts;
    // Both: a progress hop is on its way to the main thread.
    std::atomic<bool> progressPending{false};
};

CKHttpCommunicateBodyThread& CKHttpCommunicateBodyThread::shared()
{
    static CKHttpCommunicateBodyThread* instance = [] {
        // The thread and its transfers end with the application, not after it.
        qAddPostRoutine([] { CKHttpCommunicateBodyThread::shared().stop(); });
        return new CKHttpCommunicateBodyThread();
    }();
    return *instance;
}

void CKHttpCommunicateBodyThread::ensureStarted()
{
    if (m_thread) return;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("rwa-bodies"));
    m_home = new QObject();
    m_home->moveToThread(m_thread);
    m_thread->start();
    // The network manager is made on the thread it serves, as the thread's first piece of
    // work: the transfers queued after it find it there. The main thread does not wait for
    // it (the thread's start and the manager's making took 10 ms and more in an X session).
    QMetaObject::invokeMethod(
        m_home,
        [this] {
            systemthreads::runAsBackground();
            m_network = new QNetworkAccessManager();
            systemthreads::markHttpThreadOf(m_network);
            g_systemThreadId = systemthreads::currentId();
        },
        Qt::QueuedConnection);
}

QNetworkAccessManager* CKHttpCommunicateBodyThread::network()
{
    ensureStarted();
    // Whoever asks for the manager itself waits until it is made.
    QMetaObject::invokeMethod(
        m_home, [] {}, Qt::BlockingQueuedConnection);
    return m_network;
}

void CKHttpCommunicateBodyThread::stop()
{
    if (!m_thread) return;
    QMetaObject::invokeMethod(
        m_home,
        [this] {
            delete m_network;
            m_network = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // The thread's own ending is over before its data is released here.
    systemthreads::waitUntilGone({g_systemThreadId}, kStopTimeoutMs);
    delete m_home;
    delete m_thread;
    m_home = nullptr;
    m_thread = nullptr;
}

std::shared_ptr<CKHttpCommunicateBodyThread::Job> CKHttpCommunicateBodyThread::start(const QNetworkRequest& request,
                                                                                     const QByteArray& method,
                                                                                     const QByteArray& form, qint64 maxBody,
                                                                                     ProgressFn progress, DoneFn done)
{
    ensureStarted();
    auto job = std::make_shared<Job>();
    job->progress = std::move(progress);
    job->done = std::move(done);
    job->maxBody = maxBody;
    QMetaObject::invokeMethod(
        m_home, [this, job, request, method, form] { run(job, request, method, form); }, Qt::QueuedConnection);
    return job;
}

void CKHttpCommunicateBodyThread::abort(const std::shared_ptr<Job>& job)
{
    if (!m_thread) return;
    QMetaObject::invokeMethod(
        m_home,
        [job] {
            job->aborted = true;
            if (job->reply && !job->ended) job->reply->abort();
        },
        Qt::QueuedConnection);
}

void CKHttpCommunicateBodyThread::run(const std::shared_ptr<Job>& job, const QNetworkRequest& request, const QByteArray& method,
                                      const QByteArray& form)
{
    const auto finish = [job] {
        job->ended = true;
        auto facts = std::make_shared<Facts>(std::move(job->facts));
        toMain([job, facts] {
            DoneFn done = std::move(job->done);
            job->done = nullptr;
            job->progress = nullptr; // the caller's callbacks go on the main thread
            if (done) done(std::move(*facts));
        });
    };
    if (job->aborted) {
        job->facts.error = QNetworkReply::OperationCanceledError;
        finish();
        return;
    }
    QNetworkReply* reply = nullptr;
    if (method == "GET") reply = m_network->get(request);
    else if (method == "DELETE") reply = m_network->deleteResource(request);
    else reply = sendBodyOnce(*m_network, request, method, form);
    job->reply = reply;
    reply->setReadBufferSize(kUnreadBytes);

    const auto stopTooLarge = [job, reply] {
        job->facts.tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [job, reply, stopTooLarge] {
        if (job->ended || !reply->isOpen()) return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0) return;
        QByteArray& body = job->facts.body;
        const qint64 had = body.size();
        if (had + available > job->maxBody) return stopTooLarge();
        if (had + available + kReaderPadding > body.capacity()) {
            // One buffer for the whole body: the length the reply gives (within the cap),
            // else room that doubles.
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            qint64 room = std::max<qint64>(had + available, 2 * qint64(body.capacity()));
            if (known && length >= had + available) room = length;
            body.reserve(std::min(room, job->maxBody) + kReaderPadding);
        }
        body.resize(had + available);
        const qint64 got = reply->read(body.data() + had, available);
        body.resize(had + std::max<qint64>(got, 0));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [job, reply, stopTooLarge](qint64 got, qint64 total) {
        if (job->ended) return;
        if (got > job->maxBody || total > job->maxBody) return stopTooLarge();
        if (job->progressPending.exchange(true)) return;
        toMain([job] {
            job->progressPending = false;
            if (job->progress) job->progress();
        });
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [job, reply, finish] {
        if (job->ended) return;
        Facts& f = job->facts;
        if (reply->isOpen() && reply->bytesAvailable() > 0 && !f.tooLarge) {
            const QByteArray rest = reply->readAll();
            if (f.body.size() + rest.size() > job->maxBody) f.tooLarge = true;
            else f.body.append(rest);
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        f.hasStatus = status.isValid();
        f.status = status.toInt();
        f.error = reply->error();
        f.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
        if (reply->hasRawHeader(kSecurityStatusHeader)) f.securityStatus = reply->rawHeader(kSecurityStatusHeader);
        f.setCookies = reply->header(QNetworkRequest::SetCookieHeader);
        f.url = reply->url();
        if (f.tooLarge) f.body = QByteArray();
        job->reply = nullptr;
        reply->deleteLater();
        finish();
    });
}

} // namespace rwa
