// Writes the fuzz targets' seed corpora from the service double's sample data:
//   rwa_fuzz_seeds <folder>
// makes <folder>/reply (the JSON body of every path the sample service answers, asked
// as the sample member), <folder>/push (pushes of every type about the records and
// members of those replies, on each channel), <folder>/defaults (defaults files holding
// the replies' values) and <folder>/return-url (the payment and sharing kits' return
// URLs). Nothing of it is kept in the repository.
#include "platform/core/UserDefaults.h"
#include "platform/kits/KitSettings.h"
#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace rwa;

namespace {

// True only when the folder exists or could be made, the file opened and the write took every
// byte; main ends with 1 on false. An older seed of the same name is replaced.
bool writeSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder)) return false;
    QFile f(folder + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file name made of a path: "/v5/Member/Login" -> "POST_v5_Member_Login".
QString seedName(const std::string& method, const std::string& path)
{
    // The method stands first, so GET and POST of one path get separate files; slashes become
    // underscores, so the name holds no folder separator.
    QString name = QString::fromStdString(method + path);
    for (QChar& c : name)
        if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    return name;
}

// The values of a key, wherever it stands in a reply, without repeats.
void collect(const QJsonValue& value, const QString& key, std::vector<QJsonValue>& out, std::set<QString>& seen)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Only plain values are taken: an object or array under the key is passed over here,
            // but the call below still looks inside it.
            if (it.key() == key && !it.value().isNull() && !it.value().isObject() && !it.value().isArray()) {
                // The text serves only to spot repeats. Seventeen digits keep different doubles
                // apart, and a number 7 and a string "7" count as one value, of which the first
                // met is kept in its own type.
                const QString text =
                    it.value().isString() ? it.value().toString() : QString::number(it.value().toDouble(), 'g', 17);
                if (seen.insert(text).second) out.push_back(it.value());
            }
            collect(it.value(), key, out, seen);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) collect(element, key, out, seen);
    }
}

// The first values met win: all replies are searched, then the list is cut to atMost, so which
// ones stay depends on the order of the routes.
std::vector<QJsonValue> valuesOf(const std::vector<QJsonDocument>& replies, const QString& key, size_t atMost)
{
    std::vector<QJsonValue> out;
    std::set<QString> seen;
    for (const QJsonDocument& doc : replies)
        collect(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), key, out, seen);
    if (out.size() > atMost) out.resize(atMost);
    // With nothing found, the number 1 stands in; on an empty list, main's i % size() would divide
    // by zero.
    if (out.empty()) out.push_back(QJsonValue(1));
    return out;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    // ---- replies: every path of the sample service, asked as its sample member ----
    dbl::ServiceDouble service;
    if (service.start() <= 0) {
        std::fprintf(stderr, "the service double does not start\n");
        return 1;
    }
    service.loadSampleData(service.root() + "/img");
    const dbl::SampleAccount& account = dbl::sampleAccount();
    const std::string memberId = std::to_string(account.memberId);
    const httplib::Headers headers = {{"appID", memberId}, {"appToken", dbl::sampleToken(account.memberId)}};
    // One set of parameters serves all routes: a GET carries it in the query, a POST as a form
    // body.
    const httplib::Params params = {{"MemberID", memberId},      {"PageIndex", "1"},
                                    {"PageSize", "20"},          {"id", "0"},
                                    {"username", account.phone}, {"password", account.password}};
    httplib::Client client("127.0.0.1", service.port());
    // A request that fails or times out gives an empty result, which the loop skips instead of
    // ending the run.
    client.set_connection_timeout(2);
    client.set_read_timeout(10, 0);
    std::vector<QJsonDocument> replies;
    int written = 0;
    for (const auto& [method, path] : service.routes()) {
        if (method != "GET" && method != "POST") continue;
        httplib::Result result = method == "GET" ? client.Get(path, params, headers) : client.Post(path, headers, params);
        // The empty result is tested first, since no header can be read through it. The status is
        // not looked at, so an error answered as JSON becomes a seed too.
        if (!result || result->get_header_value("Content-Type").find("json") == std::string::npos) continue;
        const QByteArray body = QByteArray::fromStdString(result->body);
        if (!writeSeed(out + QStringLiteral("/reply"), seedName(method, path), body)) return 1;
        ++written;
        // The body is already written as it came; one that does not parse gives a null document,
        // so it remains a seed but adds no values to the pushes and defaults files.
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isObject() || doc.isArray()) replies.push_back(doc);
    }
    service.stop();
    if (written == 0) {
        std::fprintf(stderr, "the service double answered no path with JSON\n");
        return 1;
    }

    // ---- pushes: each type, about the records and members the replies name, on each channel ----
    const std::vector<QJsonValue> datingNos = valuesOf(replies, QStringLiteral("DatingNo"), 4);
    const std::vector<QJsonValue> members = valuesOf(replies, QStringLiteral("MemberID"), 4);
    const std::vector<QJsonValue> photos = valuesOf(replies, QStringLiteral("MainPhoto"), 4);
    const std::vector<QJsonValue> names = valuesOf(replies, QStringLiteral("DisplayName"), 4);
    const char* const states[] = {"active", "inactive", "background"};
    for (int type = 0; type <= 19; ++type) {
        const size_t i = size_t(type);
        // The modulo lets short lists repeat. With four values found for each key, type 5 takes
        // index 5 % 4 = 1 of each list, MessageType 1 + 5 % 2 = 2 and state 5 % 3 = 2,
        // "background".
        QJsonObject push{{QStringLiteral("PushType"), type},
                         {QStringLiteral("MessageType"), 1 + type % 2},
                         {QStringLiteral("DatingNo"), datingNos[i % datingNos.size()]},
                         {QStringLiteral("SendPushMemberID"), members[i % members.size()]},
                         {QStringLiteral("MainPhoto"), photos[i % photos.size()]}};
        const QJsonValue text = names[i % names.size()];
        // The copy gets the aps part; push itself stays without it, to be the extras of the in-app
        // form.
        QJsonObject remote = push;
        remote.insert(QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), text}});
        QJsonObject inApp{{QStringLiteral("content"), text}, {QStringLiteral("extras"), push}};
        const QString n = QString::number(type);
        // Three shapes per type: the remote push wrapped with an app state, the same push bare,
        // and the in-app message. After a failed write the && chain skips the others.
        bool ok =
            writeSeed(out + QStringLiteral("/push"), QStringLiteral("remote_") + n,
                      compact({{QStringLiteral("remote"), remote}, {QStringLiteral("state"), QLatin1String(states[i % 3])}}));
        ok = ok && writeSeed(out + QStringLiteral("/push"), QStringLiteral("bare_") + n, compact(remote));
        ok = ok
             && writeSeed(out + QStringLiteral("/push"), QStringLiteral("inapp_") + n,
                          compact({{QStringLiteral("inApp"), inApp}}));
        if (!ok) return 1;
    }
    if (!writeSeed(out + QStringLiteral("/push"), QStringLiteral("registration"),
                   compact({{QStringLiteral("registrationId"), QStringLiteral("1a0018970a9e3d1c7f2")}})))
        return 1;

    // ---- defaults files: the values of each object reply, as the store would hold them ----
    int files = 0;
    for (const QJsonDocument& doc : replies) {
        // Array replies have no keys to store; skipping them before files++ leaves the file
        // numbers without gaps.
        if (!doc.isObject()) continue;
        QVariantMap values = doc.object().toVariantMap();
        // Replaces a MemberID the reply may hold at its top level, now as a 64-bit integer; the
        // date and byte array after it are types JSON lacks. The fixed time keeps that value the
        // same from run to run.
        values.insert(QStringLiteral("MemberID"), QVariant(qlonglong(account.memberId)));
        values.insert(QStringLiteral("lastShown"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        values.insert(QStringLiteral("picture"), QByteArray("\x89PNG\r\n\x1a\n", 8));
        if (!writeSeed(out + QStringLiteral("/defaults"), QStringLiteral("defaults_") + QString::number(files++),
                       UserDefaults::fileContents(values)))
            return 1;
    }

    // ---- return URLs: the payment app's results and the sharing platforms' answers ----
    KitSettings::reload();
    const QString payment = KitSettings::value(KitSettings::PaymentScheme);
    // Besides plain results, the list has a result key given twice, a percent-encoded value (%73
    // is "s", so it decodes to success) with a fragment, and last an https address with the first
    // one's query.
    const QStringList urls = {
        payment + QStringLiteral("://pay?result=success"),
        payment + QStringLiteral("://pay?result=cancel"),
        payment + QStringLiteral("://pay?result=fail&result=success"),
        payment + QStringLiteral("://pay?result=%73uccess#x"),
        KitSettings::value(KitSettings::WxAppId) + QStringLiteral("://oauth?code=0a1b2c&state=rwa"),
        QStringLiteral("tencent") + KitSettings::value(KitSettings::QqAppId)
            + QStringLiteral("://qzapp/mqzone/0?generalpastboard=1"),
        QStringLiteral("wb") + KitSettings::value(KitSettings::WbAppKey) + QStringLiteral("://response?id=1"),
        QStringLiteral("https://www.example.com/pay?result=success"),
    };
    for (qsizetype i = 0; i < urls.size(); ++i)
        if (!writeSeed(out + QStringLiteral("/return-url"), QStringLiteral("url_") + QString::number(i), urls[i].toUtf8()))
            return 1;

    // The push count is worked out, not counted: 20 types in 3 shapes plus the registration make
    // 61, so a change to the loop above must be made here too.
    std::printf("seeds: %d replies, %d pushes, %d defaults files, %lld return URLs\n", written, 20 * 3 + 1, files,
                static_cast<long long>(urls.size()));
    return 0;
}
