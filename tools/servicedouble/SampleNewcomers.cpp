/*
 * Puts a filter in front of two answers that are already installed, so a member who joined after
 * the seeding gets zero counts and an empty list of dates, while a seeded member gets the reply
 * untouched. The installer closes the seeding first, then takes the handler in place for each
 * table row and registers a wrapper. The wrapper calls that handler and passes its reply through
 * the row's function only when the request belongs to a newcomer.
 */
#include "servicedouble/SampleNewcomers.h"

#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rwa::dbl {

namespace {

// The badge counts with every count at zero; the member's own fields (phone, states, the
// invitations through the agent it has left) stay.
Reply zeroCounts(Reply reply)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body));
    QJsonArray rows = doc.array();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        // keys() returns a copy of the names, so writing to the row does not disturb the loop.
        for (const QString& key : row.keys())
            if (key.endsWith(QLatin1String("Count")) && key != QLatin1String("MatchmakerCount")) row[key] = QStringLiteral("0");
        rows[i] = row;
    }
    reply.body = QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}

struct NewcomerAnswer {
    const char* method;
    const char* path;
    Reply (*answer)(Reply sampleAnswer);
};

const NewcomerAnswer kNewcomerAnswers[] = {
    {"GET", "/v5/Member/GetMemberDigitalAngleJson", &zeroCounts},
    {"GET", "/v5/Dating/GetConfirmDating",
     [](Reply reply) {
         reply.body = "[]";
         return reply;
     }},
};

} // namespace

void installNewcomerHistory(SampleWorld& world)
{
    world.accounts().closeSeeding();
    for (const NewcomerAnswer& a : kNewcomerAnswers) {
        // Taken before the wrapper goes in under the same path; looked up later, it would find the
        // wrapper itself.
        ServiceDouble::Handler before = world.service().handlerFor(a.method, a.path);
        if (!before) continue;
        world.service().onHandler(a.method, a.path, [&world, before, answer = a.answer](const Request& r) {
            Reply reply = before(r);
            const std::optional<SampleAccountRecord> member = world.memberOf(r);
            if (!member || !world.accounts().isNewcomer(member->memberId)) return reply;
            return answer(std::move(reply));
        });
    }
}

} // namespace rwa::dbl
