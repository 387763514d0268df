// The keychain module: QtKeychain behind KeychainBackend (platform/core/KeychainBackend.h).
// Loaded by the credential store's first keychain read or write.
#include "platform/core/KeychainBackend.h"

#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

// Each call makes one job and returns without waiting for the system's store to answer. A job
// deletes itself when it has finished, so nothing here keeps or frees one.
class Keychain : public rwa::KeychainBackend {
public:
    void read(const QString& service, const QString& key, QObject* context, ReadDone done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        // With context as the receiver, its destruction before the job ends drops the connection,
        // and done is then not called.
        QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* finished) {
            const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
            // A missing entry is kept apart from a store that failed; both come with an empty
            // string.
            if (read->error() == QKeychain::NoError) done(Result::Found, read->textData());
            else done(read->error() == QKeychain::EntryNotFound ? Result::NotFound : Result::Failed, QString());
        });
        job->start();
    }
    void write(const QString& service, const QString& key, const QString& value) override
    {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->setTextData(value);
        job->start();
    }
    void remove(const QString& service, const QString& key) override
    {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(key);
        job->start();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT rwa::KeychainBackend* rwa_keychain_instance()
{
    // Made on the first call and kept until the process ends.
    static auto* keychain = new Keychain();
    return keychain;
}
