#pragma once
// The user-defaults store: one file per user, owner-only, holding plain values
// (texts, numbers, booleans, data, lists and dictionaries of these). The session
// token "rwaToken" is a secret: it is kept by the credential store, never in the file;
// this class is the one place that reads and writes it.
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
