#include "platform/core/CredentialStore.h"

#include <QEventLoop>
#include <memory>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace rwa {

namespace {
const char* kService = "rwa-client";

bool memoryOnlyRequested() { return qEnvironmentVariable("RWA_CREDENTIALS") == QLatin1String("memory"); }
} // namespace

CredentialStore& CredentialStore::shared()
{
    static CredentialStore* s = new CredentialStore();
    return *s;
}

CredentialStore::CredentialStore() { m_persistent = !memoryOnlyRequested(); }

void CredentialStore::reset()
{
    m_cache.clear();
    m_probed = false;
    m_persistent = !memoryOnlyRequested();
}

void CredentialStore::loadFromKeychain(const QString& key)
{
    if (!m_persistent || m_cache.contains(key)) return;
    // One blocking read per key and run, bounded: a missing keyring daemon must not hold up the app.
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
    job->setAutoDelete(false);
    job->setKey(key);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] { finished = true; loop.quit(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    guard.start(3000);
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The job may still answer later; it cleans up after itself then.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        m_persistent = false;
        return;
    }
    std::unique_ptr<QKeychain::ReadPasswordJob> owned(job);
    if ( (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)) {
        // No credential store here: keep secrets in memory for this run.
        m_persistent = false;
        return;
    }
    if (job->error() == QKeychain::NoError) m_cache.insert(key, job->textData());
    else m_cache.insert(key, QString());
}

QString CredentialStore::secret(const QString& key) const
{
    const_cast<CredentialStore*>(this)->loadFromKeychain(key);
    return m_cache.value(key);
}

bool CredentialStore::hasSecret(const QString& key) const { return !secret(key).isNull(); }

void CredentialStore::setSecret(const QString& key, const QString& value)
{
    m_cache.insert(key, value.isNull() ? QString(QLatin1String("")) : value);
    if (!m_persistent) return;
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(value);
    job->start();
}

void CredentialStore::removeSecret(const QString& key)
{
    m_cache.insert(key, QString());
    if (!m_persistent) return;
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
    job->setAutoDelete(true);
    job->setKey(key);
    job->start();
}

} // namespace rwa
