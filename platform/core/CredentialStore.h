#pragma once
// Secrets (the session token) live in the operating system's credential store,
// never in the plain defaults file. Where no credential store can be reached
// (headless machines, CI) or RWA_CREDENTIALS=memory is set, they live in memory
// for the run only.
#include <QHash>
#include <QObject>
#include <QString>

namespace rwa {

class CredentialStore : public QObject {
    Q_OBJECT
public:
    static CredentialStore& shared();

    QString secret(const QString& key) const;   // null text when absent
    bool hasSecret(const QString& key) const;
    void setSecret(const QString& key, const QString& value);
    void removeSecret(const QString& key);

    bool isPersistent() const { return m_persistent; }
    // Drops everything held in memory and re-reads the backend (tests, account switch).
    void reset();

private:
    CredentialStore();
    void loadFromKeychain(const QString& key);
    bool m_persistent = false;
    bool m_probed = false;
    QHash<QString, QString> m_cache;
};

} // namespace rwa
