#pragma once
// Transfers whose bodies become models on a worker (the member lists) run on a thread of
// their own, with a network manager of their own: each body is read where its bytes
// arrive, into one buffer sized by the reply's length, so the main thread never copies,
// joins or even touches a byte of it. The main thread starts a transfer, may abort it,
// and hears of its progress (for the time-out) and of its end, with what the reply said
// (status, headers, cookies) and the whole body.
#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QThread;

namespace rwa {

class CKHttpCommunicateBodyThread {
public:
    // What a finished reply said, taken on the transfer thread.
    struct Facts {
        bool hasStatus = false;
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray contentType;
        std::optional<QByteArray> securityStatus;
        QVariant setCookies; // the reply's cookies, stored by the main thread if the session still holds
        QUrl url;
        bool tooLarge = false; // stopped past the size cap
        QByteArray body;
    };
    struct Job;
    using ProgressFn = std::function<void()>;
    using DoneFn = std::function<void(Facts&& facts)>;

    static CKHttpCommunicateBodyThread& shared();

    // Sends `request` (`method`, with `form` as the body of a POST or PUT) on the transfer
    // thread. A body past `maxBody` bytes stops the transfer. `progress` (at most one
    // pending at a time) and `done` run on the main queue.
    std::shared_ptr<Job> start(const QNetworkRequest& request, const QByteArray& method, const QByteArray& form, qint64 maxBody,
                               ProgressFn progress, DoneFn done);
    // Aborts the transfer (from the main thread); `done` still comes, with the abort.
    void abort(const std::shared_ptr<Job>& job);

    // The network manager the bodies are read with (the thread starts on first use);
    // its signals come on that thread, and only that thread may touch it.
    QNetworkAccessManager* network();
    // Ends the thread and its transfers (at the application's end).
    void stop();

private:
    CKHttpCommunicateBodyThread() = default;
    void ensureStarted();
    void run(const std::shared_ptr<Job>& job, const QNetworkRequest& request, const QByteArray& method, const QByteArray& form);

    QThread* m_thread = nullptr;
    QObject* m_home = nullptr;                  // lives on the thread: queued work goes to it
    QNetworkAccessManager* m_network = nullptr; // made and used on the thread
};

} // namespace rwa
