#pragma once
// The credential store's test driver: a backend held in memory whose reads can be
// held back and answered later, as a slow keychain answers.
#include "platform/core/CredentialStore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace rwa {

class CredentialStoreDriver : public CredentialStore {
    Q_OBJECT
public:
    CredentialStoreDriver() = default;
    bool isPersistent() const override { return true; }

    // What the backend holds (set it to plant a stored secret).
    QHash<QString, QString> backend;
    // While set, reads wait for answerReads().
    bool holdReads = false;
    // Every key read from the backend, in order.
    QStringList reads;

    int heldReads() const { return int(m_held.size()); }
    // Answers every held read from `backend`.
    void answerReads();

protected:
    void readFromBackend(const QString& key, ReadDone done) override;
    void writeToBackend(const QString& key, const QString& value) override { backend.insert(key, value); }
    void removeFromBackend(const QString& key) override { backend.remove(key); }
    void resetBackend() override { m_held.clear(); }

private:
    QList<QPair<QString, ReadDone>> m_held;
};

} // namespace rwa
