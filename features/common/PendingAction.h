#pragma once
// A member's action on its way to the service, held by a key (the action and what it
// is about). Taps on the same action while it is on its way send nothing: a quick
// double or triple click would answer an invitation twice ("已失效" after the success)
// or undo the like it just gave. The hold ends when the reply or the failure lands,
// and after kHoldLimitMs in any case, so that a reply that never comes cannot leave
// the action dead.
#include <QString>

class QObject;

#include <utility>

namespace rwa::pending {

inline constexpr qint64 kHoldLimitMs = 30000;

// The key of `what` done from `owner` (a screen): the same for that owner as long as it
// lives, another for any other owner, so that an editor opened again while its last save
// is still on its way saves the member's new edit.
QString keyOf(QObject* owner, const QString& what);

// Takes `key` for an action about to be sent; false (send nothing) while an earlier
// one with that key is on its way.
bool begin(const QString& key);
// The action's reply or failure has landed.
void end(const QString& key);

// `handler` (a reply's or a failure's) made to end the hold of `key` before it runs.
template <class Handler>
auto ending(const QString& key, Handler handler)
{
    return [key, handler = std::move(handler)](const auto&... args) {
        end(key);
        handler(args...);
    };
}

} // namespace rwa::pending
