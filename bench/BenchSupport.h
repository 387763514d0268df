// Pieces the screen benchmarks share: turning the event loop until something is done,
// and pointing the API client and the image host at a service double for one run.
#pragma once

#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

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

} // namespace rwa::bench
