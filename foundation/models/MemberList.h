#pragma once
// A member list reply ("dating" of the proposals, "MYM" of guest browsing) read into
// models. Reading touches nothing but the reply, so it runs on a worker; the screen
// takes the finished list on the main thread in one step.
#include "foundation/models/MemberInfo.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

namespace rwa {

struct MemberList {
    bool shaped = false;       // the reply is an object with a list under the key
    QString csTelephone;       // the reply's "csTelephone", when it has one
    QList<MemberInfo> members; // one per dictionary of the list, in order
};

// Reads `reply` (as the API client hands it over) with its list under `listKey`.
MemberList memberListFrom(const QVariant& reply, const QString& listKey);

// Lets `value` go on a worker of the scheduler's global queue: a list of many members
// being replaced is not torn down on the main thread.
template <class T>
void releaseOffMainThread(T&& value);

} // namespace rwa

#include "platform/core/Scheduler.h"

template <class T>
void rwa::releaseOffMainThread(T&& value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    Scheduler::shared().global([held]() mutable { held.reset(); });
}
