#pragma once
// A server on loopback that drops every connection without answering.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace rwa::test {

// Takes each connection's request head, then closes the connection without a word. With
// `wholeRequests`, takes the whole request (its head and the body its length gives) first,
// as a service that acted on it and went before answering. Counts the requests it took.
class CuttingServer {
public:
    explicit CuttingServer(bool wholeRequests = false)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, wholeRequests] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                auto got = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, got, wholeRequests] {
                    *got += s->readAll();
                    if (wholeRequests) {
                        const qsizetype headEnd = got->indexOf("\r\n\r\n");
                        if (headEnd < 0) return;
                        const QByteArray head = got->left(headEnd).toLower();
                        const qsizetype at = head.indexOf("content-length:");
                        const qsizetype length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
                        if (got->size() < headEnd + 4 + length) return;
                    }
                    ++m_requests;
                    s->abort();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    int m_requests = 0;
};

} // namespace rwa::test
