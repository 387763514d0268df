#pragma once
// Secrets (the session token, the session cookie) live in the operating system's
// credential store, never in the plain defaults file.
//
// Reading is asynchronous and never blocks the main thread: the launch asks for the
// keys it needs once (load), and every later read (secret) answers from what has
// arrived. A key whose read has not answered yet reads as absent. Writes go to the
// memory copy at once and to the backend in the background.
//
// The store follows the kit pattern: shared() is the installed implementation, or the
// local form (LocalCredentialStore) when none is installed; tests install a driver.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace rwa {

class KeychainBackend;

class CredentialStore : public QObject {
    Q_OBJECT
public:
    using ReadDone = std::function<void(bool found, const QString& value)>;

    static CredentialStore& shared();
    // A test (or the run command) installs its driver; nullptr restores the local form.
    static void install(CredentialStore* impl);

    // Reads the keys from the backend, once each; `done` runs on the main thread when
    // every read has answered (at once when nothing is left to read).
    void load(const QStringList& keys, std::function<void()> done = {});
    // Runs `fn` now when no read is in flight, else when the last one answers.
    void whenLoaded(std::function<void()> fn);
    bool isLoading() const { return !m_reading.isEmpty(); }
    bool isKnown(const QString& key) const { return m_known.contains(key); }

    QString secret(const QString& key) const; // null text when absent or not read yet; never waits
    bool hasSecret(const QString& key) const { return !secret(key).isNull(); }
    void setSecret(const QString& key, const QString& value);
    void removeSecret(const QString& key);

    // Whether secrets outlive the run (false: memory only).
    virtual bool isPersistent() const = 0;
    // Drops everything held in memory and every read in flight (tests, account switch).
    void reset();

signals:
    void loaded();

protected:
    CredentialStore() = default;
    // The backend. A read answers through `done`, now or later, on the main thread.
    virtual void readFromBackend(const QString& key, ReadDone done) = 0;
    virtual void writeToBackend(const QString& key, const QString& value) = 0;
    virtual void removeFromBackend(const QString& key) = 0;
    virtual void resetBackend() {}

private:
    void answered(quint64 generation, const QString& key, bool found, const QString& value);

    QHash<QString, QString> m_cache;
    QSet<QString> m_known;   // keys read, written or removed this run
    QSet<QString> m_reading; // keys whose read is in flight
    QList<std::function<void()>> m_waiters;
    quint64 m_generation = 0;
};

// The local form: the desktop keychain through QtKeychain, or memory only when
// RWA_CREDENTIALS=memory is set or there is no keychain (no module, or the keychain
// answers with an error: headless machines, CI).
//
// A keychain that keeps silent past the read guard (a locked keyring waiting to be
// unlocked) is slow, not gone: reads stop waiting for it and answer from memory, while
// writes and removals are held, one per key in the order made, and reach the keychain
// as soon as it answers a read. A log-out in such a run still clears the keychain. A
// run that ends first leaves a mark in the defaults for each key with a held change
// (its name only): the next run removes the key from the keychain before reading it,
// and the key reads as absent, so a token removed (or replaced) is never handed back.
class LocalCredentialStore : public CredentialStore {
    Q_OBJECT
public:
    static constexpr qint64 kReadGuardMs = 3000; // a read the keychain has not answered by then answers from memory

    // `keychain`: the backend to use instead of the keychain module (tests); not owned.
    explicit LocalCredentialStore(KeychainBackend* keychain = nullptr);
    bool isPersistent() const override { return m_persistent; }
    // Whether a read outlasted its guard and the keychain has not answered since.
    bool isKeychainSlow() const { return m_slow; }
    // Writes and removals held for a slow keychain.
    int heldChanges() const { return int(m_held.size()); }

protected:
    void readFromBackend(const QString& key, ReadDone done) override;
    void writeToBackend(const QString& key, const QString& value) override;
    void removeFromBackend(const QString& key) override;
    void resetBackend() override;

private:
    struct Change {
        QString key;
        QString value;
        bool remove = false;
    };
    KeychainBackend* backend();
    void send(const Change& change);
    void hold(Change change);
    void keychainAnswered(bool failed);

    KeychainBackend* m_keychain = nullptr;
    bool m_persistent = false;
    bool m_slow = false;
    QList<Change> m_held;
};

} // namespace rwa
