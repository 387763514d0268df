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
// right after, and never holds up the main thread. Setting a value the store holds
// already writes nothing.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace rwa {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;           // invalid when absent
    void setObject(const QString& key, const QVariant& value); // an invalid or null value removes the key
    // Sets each key as setObject does and writes the file once: from then on readers and a
    // restart see all of them.
    void setObjects(const QList<std::pair<QString, QVariant>>& values);
    void removeObjectForKey(const QString& key);
    bool hasKey(const QString& key) const { return objectForKey(key).isValid(); }

    QString stringForKey(const QString& key) const;    // a text, or a number as text; null when absent
    QString formattedForKey(const QString& key) const; // "%@" of the value: "(null)" when absent
    qint64 integerForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    bool synchronize();     // writes what a failed write left unwritten (every change is written through)
    void reload();          // re-reads the file (drops what is in memory)
    void resetForTesting(); // empty store, file removed
    QString filePath() const;

    static bool isSecretKey(const QString& key);

    // The bytes of a defaults file holding `values`, and the values a file's bytes hold:
    // nothing when they are no defaults file (damaged, cut short, of another version, or
    // holding anything but the plain values above, dates and times among them).
    static QByteArray fileContents(const QVariantMap& values);
    static std::optional<QVariantMap> readFileContents(const QByteArray& bytes);

private:
    UserDefaults();
    void ensureLoaded() const;
    // Changes `key` in memory (a secret in the credential store); true when the file is to change.
    bool change(const QString& key, const QVariant& value);
    bool write();
    bool writeFile();
    mutable bool m_loaded = false;
    // A change the file does not hold yet: its write failed.
    mutable bool m_unwritten = false;
    mutable QVariantMap m_values;
};

} // namespace rwa
