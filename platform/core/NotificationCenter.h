#pragma once
// Named notifications, with an optional sender object and user info, delivered
// synchronously on the main thread to the observers registered for the name.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace rwa {

struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    static NotificationCenter& defaultCenter();

    // Observers are grouped by owner; an owner that is destroyed is removed by itself.
    // With `sender` set, only notifications posted with that object reach the handler.
    void addObserver(QObject* owner, const QString& name, Handler handler, QObject* sender = nullptr);
    void removeObserver(QObject* owner);
    void removeObserver(QObject* owner, const QString& name);
    // Removes every owner that is one of `roots` or lies under one of them (by its parents).
    void removeObserversWithin(const QList<QObject*>& roots);
    bool isObserving(QObject* owner, const QString& name) const;

    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

    // Every notification posted, in order (tests read it).
    const std::vector<Notification>& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }
    int countPosted(const QString& name) const;

private:
    struct Observer {
        quint64 id;
        QPointer<QObject> owner;
        QObject* ownerKey;
        QString name;
        Handler handler;
        QPointer<QObject> sender;
        bool filtered;
    };
    std::vector<Observer> m_observers;
    std::vector<Notification> m_history;
    quint64 m_nextId = 1;
};

} // namespace rwa
