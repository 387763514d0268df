#include "platform/core/CredentialStore.h"

#include "platform/core/KeychainBackend.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/Scheduler.h"

#include <QPointer>
#include <memory>
#include <utility>

namespace rwa {

namespace {
const char* kService = "rwa-client";

bool memoryOnlyRequested() { return qEnvironmentVariable("RWA_CREDENTIALS") == QLatin1String("memory"); }

CredentialStore* g_installed = nullptr;

// The keychain module, loaded on first use; null when it cannot be loaded.
KeychainBackend* keychain()
{
    auto entry = reinterpret_cast<KeychainEntry>(ModuleLoader::resolveOptional(
        QLatin1String(kKeychainModule), kKeychainEntry, "no keychain: secrets are kept for this run only"));
    return entry ? entry() : nullptr;
}
} // namespace

// ---- the interface --------------------------------------------------------------------

CredentialStore& CredentialStore::shared()
{
    if (g_installed) return *g_installed;
    static LocalCredentialStore* local = new LocalCredentialStore();
    return *local;
}

void CredentialStore::install(CredentialStore* impl) { g_installed = impl; }

void CredentialStore::load(const QStringList& keys, std::function<void()> done)
{
    QStringList toRead;
    for (const QString& key : keys)
        if (!m_known.contains(key) && !m_reading.contains(key) && !toRead.contains(key)) toRead << key;
    for (const QString& key : toRead) m_reading.insert(key);
    if (done) m_waiters.append(std::move(done));
    const quint64 generation = m_generation;
    QPointer<CredentialStore> self(this);
    for (const QString& key : toRead)
        readFromBackend(key, [self, generation, key](bool found, const QString& value) {
            if (self) self->answered(generation, key, found, value);
        });
    if (toRead.isEmpty()) answered(m_generation, QString(), false, QString()); // nothing new to read
}

void CredentialStore::whenLoaded(std::function<void()> fn)
{
    if (!fn) return;
    if (!isLoading()) {
        fn();
        return;
    }
    m_waiters.append(std::move(fn));
}

void CredentialStore::answered(quint64 generation, const QString& key, bool found, const QString& value)
{
    if (generation != m_generation) return; // a read from before a reset
    if (!key.isEmpty()) {
        if (!m_reading.remove(key)) return; // answered twice
        // A value written while the read was in flight is newer than what the read found.
        if (!m_known.contains(key)) {
            m_known.insert(key);
            if (found) m_cache.insert(key, value);
        }
    }
    if (!m_reading.isEmpty()) return;
    const QList<std::function<void()>> waiters = std::exchange(m_waiters, {});
    for (const auto& fn : waiters) fn();
    emit loaded();
}

QString CredentialStore::secret(const QString& key) const { return m_cache.value(key); }

void CredentialStore::setSecret(const QString& key, const QString& value)
{
    const QString text = value.isNull() ? QString(QLatin1String("")) : value;
    m_known.insert(key);
    m_cache.insert(key, text);
    writeToBackend(key, text);
}

void CredentialStore::removeSecret(const QString& key)
{
    m_known.insert(key);
    m_cache.remove(key);
    removeFromBackend(key);
}

void CredentialStore::reset()
{
    ++m_generation;
    m_cache.clear();
    m_known.clear();
    m_reading.clear();
    m_waiters.clear();
    resetBackend();
}

// ---- the local form -------------------------------------------------------------------

LocalCredentialStore::LocalCredentialStore() { m_persistent = !memoryOnlyRequested(); }

void LocalCredentialStore::resetBackend() { m_persistent = !memoryOnlyRequested(); }

void LocalCredentialStore::readFromBackend(const QString& key, ReadDone done)
{
    if (!m_persistent) {
        done(false, QString());
        return;
    }
    KeychainBackend* backend = keychain();
    if (!backend) {
        m_persistent = false; // no keychain module: memory only for this run
        done(false, QString());
        return;
    }
    // One answer per read: the keychain's, or the guard's when the keychain keeps silent.
    auto answer = std::make_shared<ReadDone>(std::move(done));
    QPointer<LocalCredentialStore> self(this);
    const Scheduler::TaskId guard = Scheduler::shared().after(kReadGuardMs, [self, answer] {
        if (!*answer) return;
        if (self) self->m_persistent = false; // no keychain for this run: memory only
        const ReadDone fn = std::exchange(*answer, ReadDone());
        fn(false, QString());
    }, this);
    backend->read(QString::fromLatin1(kService), key, this, [self, answer, guard](KeychainBackend::Result result, const QString& value) {
        Scheduler::shared().cancel(guard);
        if (!*answer || !self) return;
        const ReadDone fn = std::exchange(*answer, ReadDone());
        if (result == KeychainBackend::Result::Found) {
            fn(true, value);
            return;
        }
        // Not found is an answer; any other error means no keychain here: memory for this run.
        if (result == KeychainBackend::Result::Failed) self->m_persistent = false;
        fn(false, QString());
    });
}

void LocalCredentialStore::writeToBackend(const QString& key, const QString& value)
{
    if (!m_persistent) return;
    if (KeychainBackend* backend = keychain()) backend->write(QString::fromLatin1(kService), key, value);
    else m_persistent = false;
}

void LocalCredentialStore::removeFromBackend(const QString& key)
{
    if (!m_persistent) return;
    if (KeychainBackend* backend = keychain()) backend->remove(QString::fromLatin1(kService), key);
    else m_persistent = false;
}

} // namespace rwa
