/*
 * Keeps a list of observers in the order they were added and, on each post, calls the matching
 * handlers one after another before returning. The same post is also stored in a history that
 * countPosted reads. Entries leave the list by owner, by owner and name, by object tree, or when
 * the owner is destroyed.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace rwa {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* c = new NotificationCenter();
    return *c;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler, QObject* sender)
{
    if (!owner || !handler) return;
    const bool known =
        std::any_of(m_observers.begin(), m_observers.end(), [owner](const Observer& o) { return o.ownerKey == owner; });
    // One connection covers all the entries an owner has. By the time destroyed is emitted the
    // QPointer is already null, so entries are matched by the raw ownerKey, which is compared and
    // never dereferenced.
    if (!known) connect(owner, &QObject::destroyed, this, [this, owner] { removeObserver(owner); });
    m_observers.push_back({m_nextId++, owner, owner, name, std::move(handler), sender, sender != nullptr});
}

void NotificationCenter::removeObserver(QObject* owner)
{
    m_observers.erase(
        std::remove_if(m_observers.begin(), m_observers.end(), [owner](const Observer& o) { return o.ownerKey == owner; }),
        m_observers.end());
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const Observer& o) { return o.ownerKey == owner && o.name == name; }),
                      m_observers.end());
}

void NotificationCenter::removeObserversWithin(const QList<QObject*>& roots)
{
    const auto within = [&roots](const Observer& o) {
        for (const QObject* p = o.owner.data(); p; p = p->parent())
            if (roots.contains(p)) return true;
        return false;
    };
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), within), m_observers.end());
}

bool NotificationCenter::isObserving(QObject* owner, const QString& name) const
{
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const Observer& o) { return o.ownerKey == owner && o.name == name; });
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    Notification n{name, object, userInfo};
    // Bounds the memory used: at 4096 entries the oldest 2048 go, leaving 2049 after this post, so
    // countPosted counts only what is still kept.
    if (m_history.size() >= 4096) m_history.erase(m_history.begin(), m_history.begin() + 2048);
    m_history.push_back(n);
    // Snapshot the matching observers: handlers may add or remove observers.
    std::vector<quint64> ids;
    for (const auto& o : m_observers)
        if (o.name == name) ids.push_back(o.id);
    // Each id is looked up afresh, so an observer removed by an earlier handler is skipped and one
    // added during the post waits for the next.
    for (quint64 id : ids) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(), [id](const Observer& o) { return o.id == id; });
        if (it == m_observers.end() || !it->owner) continue;
        if (it->filtered && it->sender.data() != object) continue;
        // Called through a copy, because the handler may change m_observers and so destroy or move
        // the stored one while it runs.
        Handler h = it->handler;
        h(n);
    }
}

int NotificationCenter::countPosted(const QString& name) const
{
    return int(std::count_if(m_history.begin(), m_history.end(), [&](const Notification& n) { return n.name == name; }));
}

} // namespace rwa
