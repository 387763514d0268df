#pragma once
// Request bodies that go out at most once. Qt's HTTP layer sends a request again, on a new
// connection, when the connection it went out on closes before the answer came: for a
// message, a payment or an upload the service may already have acted on the first, and
// the member's one tap would count twice. A body read from a device that cannot go back
// to its start cannot be sent again: the reply ends with QNetworkReply::ContentReSendError
// instead.
#include <QByteArray>
#include <QIODevice>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace rwa {

// The bytes of a body, read once from the start to the end.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* out, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

// Sends `body` with `method` (POST, PUT or another with a body) so that it goes out at
// most once; the body lives as long as the reply.
QNetworkReply* sendBodyOnce(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                            const QByteArray& body);

} // namespace rwa
