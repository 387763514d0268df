#include "platform/core/CredentialStore.h"

#include "platform/core/KeychainBackend.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"

#include <QPointer>
#include <memory>
#include <utility>

namespace rwa {

namespace {
const char* kService = "rwa-client";

// The keys whose last change was held for a slow keychain and has not reached it: the
// keychain may still hand back a value the member replaced or removed. Kept in the
// defaults (key names only), so a run that ends first leaves the mark to the next.
const char* kPendingRemovals = "keychainRemovalsPending";

QStringList pendingRemovals()
{
    return UserDefaults::standard().objectForKey(QLatin1String(kPendingRemovals)).toStringList();
}
bool isPendingRemoval(const QString& key)
{
    return pendingRemovals().contains(key);
}
void markPendingRemoval(const QString& key)
{
    QStringList keys = pendingRemovals();
    if (keys.contains(key)) return;
    keys << key;
    UserDefaults::standard().setObject(QLatin1String(kPendingRemovals), keys);
}
void clearPendingRemoval(const QString& key)
{
    QStringList keys = pendingRemovals();
    if (!keys.removeAll(key)) return;
    UserDefaults::standard().setObject(QLatin1String(kPendingRemovals), keys.isEmpty() ? QVariant() : QVariant(keys));
}

bool memoryOnlyRequested()
{
    return qEnvironmentVariable("RWA_CREDENTIALS") == QLatin1String("memory");
}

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

void CredentialStore::install(CredentialStore* impl)
{
    g_installed = impl;
}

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

QString CredentialStore::secret(const QString& key) const
{
    return m_cache.value(key);
}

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

LocalCredentialStore::LocalCredentialStore(KeychainBackend* keychain) : m_keychain(keychain)
{
    m_persistent = m_keychain || !memoryOnlyRequested();
}

void LocalCredentialStore::resetBackend()
{
    m_persistent = m_keychain || !memoryOnlyRequested();
    m_slow = false;
    m_held.clear();
}

KeychainBackend* LocalCredentialStore::backend()
{
    return m_keychain ? m_keychain : keychain();
}

void LocalCredentialStore::readFromBackend(const QString& key, ReadDone done)
{
    // Memory only, or a keychain still silent since a read outlasted its guard: the
    // read answers from memory at once.
    if (!m_persistent || m_slow) {
        done(false, QString());
        return;
    }
    // The keychain (its module, QtKeychain and the session bus it asks) is not reached
    // before the launch screen's first frame: the read starts after it, and whoever
    // waits for the load waits with it.
    if (LaunchPhase::isHolding()) {
        QPointer<LocalCredentialStore> self(this);
        LaunchPhase::afterFirstFrame(
            [self, key, done = std::move(done)]() mutable {
                if (self) self->readFromBackend(key, std::move(done));
            },
            this);
        return;
    }
    KeychainBackend* keychain = backend();
    if (!keychain) {
        m_persistent = false; // no keychain module: memory only for this run
        done(false, QString());
        return;
    }
    // A change held for a slow keychain in an earlier run never reached it: what it holds
    // for the key is stale. It is removed before the read, and the key reads as absent;
    // the mark goes once the keychain has answered after the removal.
    const bool stale = isPendingRemoval(key);
    if (stale) keychain->remove(QString::fromLatin1(kService), key);
    // One answer per read: the keychain's, or the guard's when the keychain keeps silent.
    auto answer = std::make_shared<ReadDone>(std::move(done));
    QPointer<LocalCredentialStore> self(this);
    const Scheduler::TaskId guard = Scheduler::shared().after(
        kReadGuardMs,
        [self, answer] {
            if (!*answer) return;
            if (self) self->m_slow = true; // reads answer from memory; changes wait for the keychain
            const ReadDone fn = std::exchange(*answer, ReadDone());
            fn(false, QString());
        },
        this);
    keychain->read(QString::fromLatin1(kService), key, this,
                   [self, answer, guard, stale, key](KeychainBackend::Result result, const QString& value) {
                       Scheduler::shared().cancel(guard);
                       if (!self) return;
                       if (stale && result == KeychainBackend::Result::NotFound) clearPendingRemoval(key);
                       // Not found is an answer; any other error means no keychain here: memory for this run.
                       self->keychainAnswered(result == KeychainBackend::Result::Failed);
                       if (!*answer) return; // the guard answered this read already
                       const ReadDone fn = std::exchange(*answer, ReadDone());
                       if (result == KeychainBackend::Result::Found && !stale) fn(true, value);
                       else fn(false, QString());
                   });
}

void LocalCredentialStore::keychainAnswered(bool failed)
{
    if (failed) {
        m_persistent = false;
        m_slow = false;
        m_held.clear(); // there is no keychain to reach
        return;
    }
    m_slow = false;
    const QList<Change> held = std::exchange(m_held, {});
    for (const Change& change : held) send(change);
}

void LocalCredentialStore::send(const Change& change)
{
    if (!m_persistent) return;
    KeychainBackend* keychain = backend();
    if (!keychain) {
        m_persistent = false;
        return;
    }
    if (change.remove) keychain->remove(QString::fromLatin1(kService), change.key);
    else keychain->write(QString::fromLatin1(kService), change.key, change.value);
    clearPendingRemoval(change.key); // the keychain holds the key's last change now
}

void LocalCredentialStore::hold(Change change)
{
    // Only the last change of a key matters: it replaces any held before it.
    m_held.removeIf([&](const Change& held) { return held.key == change.key; });
    // Should the run end before the keychain answers, the next one removes what the
    // keychain holds for the key before reading it (a held value itself is never kept).
    markPendingRemoval(change.key);
    m_held.append(std::move(change));
}

void LocalCredentialStore::writeToBackend(const QString& key, const QString& value)
{
    if (!m_persistent) return;
    if (m_slow) hold({key, value, false});
    else send({key, value, false});
}

void LocalCredentialStore::removeFromBackend(const QString& key)
{
    if (!m_persistent) return;
    if (m_slow) hold({key, QString(), true});
    else send({key, QString(), true});
}

} // namespace rwa
