#pragma once
// The user-defaults store: one file per user, owner-only, holding plain values
// (texts, numbers, booleans, data, lists and dictionaries of these). The session
// token "rwaToken" is a secret: it is kept by the credential store, never in the file;
// this class is the one place that reads and writes it.
//
// Every change is written through before the call returns: the new contents are
// written to a file of their own and renamed over the old one, so from then on every
// reader, and a restart after the app is killed, sees them. Waiting until they are on
// the disk itself (fdatasync, which can take tens of milliseconds) happens on a worker,
// right after, and never holds up the main thread.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace rwa {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;       // invalid when absent
    void setObject(const QString& key, const QVariant& value); // an invalid or null value removes the key
    void removeObjectForKey(const QString& key);
    bool hasKey(const QString& key) const { return objectForKey(key).isValid(); }

    QString stringForKey(const QString& key) const;        // a text, or a number as text; null when absent
    QString formattedForKey(const QString& key) const;     // "%@" of the value: "(null)" when absent
    qint64 integerForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    bool synchronize();                 // writes the file now (every change is also written through)
    void reload();                      // re-reads the file (drops what is in memory)
    void resetForTesting();             // empty store, file removed
    QString filePath() const;

    static bool isSecretKey(const QString& key);

private:
    UserDefaults();
    void ensureLoaded() const;
    bool write();
    mutable bool m_loaded = false;
    mutable QVariantMap m_values;
};

} // namespace rwa
