// How the demo roads (app/roads) wait: they run the app's event loop until what they
// wait for has come or their time is up. A request's reply or a signal may still come
// after a wait gave up. What the callbacks set is shared with them on the heap, never
// a local of the waiting call: a late one finds its mark, not a frame that has returned
// (and not the frame of a later wait that sits where it was).
#pragma once

#include "foundation/api/CKHttpCommunicate.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace rwa::roadwaits {

// Runs the app (events, timers, replies) until `done` holds or `ms` of real time have
// passed; returns done(). Between polls it pauses a few milliseconds; when given,
// `pauseSpent` is told the nanoseconds of each pause (the wait's own time, not the app's).
// On a machine so busy that the app's answers take several times their usual time,
// RWA_ROAD_PATIENCE (a factor from 1 to 20, 1 when unset) stretches every such wait:
// what does not come fails all the same, only later.
bool waitUntil(const std::function<bool()>& done, int ms, void (*pauseSpent)(qint64 ns) = nullptr);

// Runs the app for `ms` of real time, never stretched (a pause for the eye or for
// things to settle); `pauseSpent` as for waitUntil.
void runFor(int ms, void (*pauseSpent)(qint64 ns) = nullptr);

// Sends the request (`method` a CKRequestType code) and runs the app until its answer,
// a reply or an error, has come or `ms` have passed. `onReply` gets the reply whenever
// it comes, after the wait too. True when the answer came in time.
bool requestAndWait(const QString& path, const QVariantMap& params, int method, CKHttpCommunicate::SuccessFn onReply, int ms);

// Runs the app until the service's start has ended (ServiceReadiness no longer
// starting), however long that takes: a start always ends, serving or failed, and on a
// busy machine it may take far longer than any fixed time. Says so once on the terminal
// when it takes long. True when the service is ready, false when it could not start.
bool waitForServiceStart();

// Runs the app until `sender` sends one of the `awaited` signals, or `orElse` (may be empty) holds,
// or `ms` have passed. The connections end with the wait. True when a signal came or
// `orElse` holds.
template <class Sender, class... Signals>
bool waitForSignal(const Sender* sender, int ms, const std::function<bool()>& orElse, Signals... awaited)
{
    const auto arrived = std::make_shared<bool>(false);
    QList<QMetaObject::Connection> connections;
    (connections.append(QObject::connect(sender, awaited, [arrived] { *arrived = true; })), ...);
    const auto done = [arrived, &orElse] { return *arrived || (orElse && orElse()); };
    waitUntil(done, ms);
    for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
    return done();
}

} // namespace rwa::roadwaits
