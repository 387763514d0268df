/*
 * Feeds a request body to Qt's network layer from a forward-only device. sendBodyOnce wraps the
 * bytes, picks the call for the method and ties the device to the reply.
 */
#include "platform/core/OneShotBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <cstring>

namespace rwa {

OneShotBody::OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), m_data(std::move(data))
{
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::bytesAvailable() const
{
    // The base class adds bytes it has already taken through readData into its own buffer but not
    // yet handed to the reader.
    return (m_data.size() - m_at) + QIODevice::bytesAvailable();
}

qint64 OneShotBody::readData(char* out, qint64 maxSize)
{
    const qint64 left = m_data.size() - m_at;
    if (left <= 0) return -1; // the end of the stream
    const qint64 n = std::min(left, maxSize);
    std::memcpy(out, m_data.constData() + m_at, size_t(n));
    m_at += n;
    return n;
}

QNetworkReply* sendBodyOnce(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& method,
                            const QByteArray& body)
{
    // Taken from the device as it is sent, not copied into a buffer Qt could send again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // A sequential device has no size to ask for, so unbuffered sending needs the length stated
    // here.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto* device = new OneShotBody(body);
    QNetworkReply* reply = nullptr;
    if (method == "POST") reply = network.post(request, device);
    else if (method == "PUT") reply = network.put(request, device);
    else reply = network.sendCustomRequest(request, method, device);
    // The device is made before any reply exists, so it gets its parent only now and is deleted
    // with the reply.
    device->setParent(reply);
    return reply;
}

} // namespace rwa
