#pragma once
// The keychain's test driver: a keychain held in memory that can be locked, as a
// keyring waiting to be unlocked is: while locked its reads keep silent, and unlock()
// answers them. It can also answer every read with an error, as a keychain that is
// not there does. Every call that reaches it is logged in order.
#include "platform/core/KeychainBackend.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace rwa {

class KeychainBackendDriver : public KeychainBackend {
public:
    // What the keychain holds, by key (set it to plant a stored secret).
    QHash<QString, QString> entries;
    // While set, reads wait for unlock().
    bool locked = false;
    // While set, reads answer with an error.
    bool failing = false;
    // "read KEY", "write KEY=VALUE" and "remove KEY", in the order they arrived.
    QStringList log;

    int heldReads() const { return int(m_held.size()); }
    // Unlocks the keychain and answers every held read.
    void unlock();

    void read(const QString& service, const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& service, const QString& key, const QString& value) override;
    void remove(const QString& service, const QString& key) override;

private:
    struct Held {
        QString key;
        QPointer<QObject> context;
        ReadDone done;
    };
    void answer(const Held& read);

    QList<Held> m_held;
};

} // namespace rwa
