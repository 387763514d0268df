// Benchmarks of the API client against a service double on loopback:
//  - one GET through CKHttpCommunicate against the same request through a bare
//    QNetworkAccessManager (both waiting on a local event loop);
//  - reading a proposals reply of 500 members: JSON parsing, null cleaning and
//    one MemberInfo per element, against the same work through QJsonDocument.
// The last lines print the client/bare ratio, the time for 500 members and its ratio
// to the QJsonDocument path (medians with --benchmark_repetitions=N). The loopback round trip is dominated by the
// service double's own work, which both GET benchmarks share.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/DeleteNull.h"
#include "foundation/models/MemberInfo.h"
#include "foundation/models/ModelFill.h"
#include "platform/core/AppPaths.h"
#include "servicedouble/ServiceDouble.h"

namespace {

rwa::dbl::ServiceDouble* g_service = nullptr;
// Kept without the version prefix: main() registers the double's reply under "/v5" plus this path,
// and BM_BareGet puts primaryBase() in front of it. Changing it here moves both sides together.
const char* const kPath = "/Dating/GetMYMatch";
// It has to stay a JSON object, since BM_ClientGet counts a reply as good only when it arrives as
// a QVariantMap. The empty list keeps parsing a small part of the round trip.
const char* const kBody = R"({"Status":true,"Message":"ok","dating":[]})";

void BM_ClientGet(benchmark::State& state)
{
    const QVariantMap params{{"MemberID", "1001"}, {"PageIndex", 1}};
    for (auto _ : state) {
        // The loop and both flags are new for each request, so a result from one iteration can't
        // end or pass the next. The callbacks capture them by reference, which holds because the
        // iteration doesn't end before one of them has run.
        QEventLoop loop;
        bool done = false;
        bool ok = false;
        rwa::CKHttpCommunicate::createRequest(
            QString::fromLatin1(kPath), params, rwa::CKRequestTypeGET,
            [&](const QVariant& reply) {
                ok = reply.typeId() == QMetaType::QVariantMap;
                done = true;
                loop.quit();
            },
            [&](const rwa::NetworkError&) {
                // The error path sets done but leaves ok false, so a failed request ends the wait
                // and is then reported as an error, not timed as a success.
                done = true;
                loop.quit();
            },
            nullptr);
        // quit() has no effect on a loop that isn't running yet. If a callback came before this
        // point, exec() would wait for a quit that had already happened, so done is checked first.
        if (!done) loop.exec();
        if (!ok) state.SkipWithError("request failed");
    }
}
// The unit is also the one RecordingReporter stores, so the "us" that main() prints depends on it.
// The two GET benchmarks need the same unit for their ratio to mean anything.
BENCHMARK(BM_ClientGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareGet(benchmark::State& state)
{
    // One manager serves the whole run, so its connection handling carries over between requests
    // and its construction isn't timed.
    QNetworkAccessManager manager;
    // The same URL and headers the client sends.
    QNetworkRequest request(
        QUrl(rwa::ServiceConfig::primaryBase() + QString::fromLatin1(kPath) + QStringLiteral("?MemberID=1001&PageIndex=1")));
    for (const auto& [name, value] :
         rwa::CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer().HTTPRequestHeaders())
        request.setRawHeader(name.toLatin1(), value.toUtf8());
    for (auto _ : state) {
        QEventLoop loop;
        QNetworkReply* reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // As in BM_ClientGet, the wait is skipped when the reply has already finished, because its
        // finished signal would not come again.
        if (!reply->isFinished()) loop.exec();
        // The body is read but not parsed, while the client hands over a parsed map. The
        // client/bare ratio therefore includes the client's parsing as well as its request
        // handling.
        const QByteArray body = reply->readAll();
        benchmark::DoNotOptimize(body.data());
        if (reply->error() != QNetworkReply::NoError) state.SkipWithError("request failed");
        // Deletion is deferred until an event loop runs again, usually the next iteration's
        // exec(), so its small cost falls inside the timed loop.
        reply->deleteLater();
    }
}
BENCHMARK(BM_BareGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Builds the same bytes for the same count, so the benchmarks that call it with 500 read identical
// input. Values vary with i: member 12 gets MatchID "900012" as a string, MemberID 100012 as a
// number, birthday 1992, Sex true and Height "167".
QByteArray proposalsReply(int members)
{
    QJsonArray dating;
    for (int i = 0; i < members; ++i) {
        QJsonObject m;
        m["MatchID"] = QString::number(900000 + i);
        m["MemberID"] = 100000 + i;
        m["displayName"] = QStringLiteral("会员%1").arg(i);
        m["mainPhoto"] = QStringLiteral("/upload/member/%1/main.jpg").arg(i);
        m["image1"] = QStringLiteral("/upload/member/%1/1.jpg").arg(i);
        m["birthday"] = 1990 + i % 10;
        m["Sex"] = i % 2 == 0;
        m["Height"] = QString::number(155 + i % 30);
        m["Education"] = QStringLiteral("本科");
        m["Income"] = QStringLiteral("10000-20000");
        m["Professional"] = QStringLiteral("工程师");
        m["JobProvince"] = QStringLiteral("上海");
        m["JobCity"] = QStringLiteral("上海");
        m["ResidenceProvince"] = QStringLiteral("浙江");
        m["ResidenceCity"] = QStringLiteral("杭州");
        // The nulls spread through each element give DeleteNull::changeType() something to clean;
        // without them its cost would be measured on input that needs no change.
        m["OriginProvince"] = QJsonValue::Null;
        m["OriginCity"] = QJsonValue::Null;
        m["Mstatus"] = QStringLiteral("未婚");
        m["HasCar"] = QStringLiteral("1");
        m["HasHouse"] = QStringLiteral("0");
        m["HasChild"] = QJsonValue::Null;
        m["ChildIntention"] = QStringLiteral("想要");
        m["Smoking"] = QStringLiteral("不吸烟");
        m["Drink"] = QStringLiteral("偶尔");
        m["Religion"] = QJsonValue::Null;
        m["BodySize"] = QStringLiteral("匀称");
        m["MemberInterest"] = QStringLiteral("旅游|e60a,电影|e61b,美食|e62c");
        m["MemberLikeSports"] = QStringLiteral("跑步|e70a,游泳|e71b");
        m["MemberPhotoPaths"] = QStringLiteral("/upload/member/%1/1.jpg,/upload/member/%1/2.jpg").arg(i);
        m["MateInfo"] = QStringLiteral("希望找到一个善良、有趣、热爱生活的人。");
        m["RecommendInfo"] = QStringLiteral("系统推荐：兴趣相投");
        m["RelationshipSearch"] = QStringLiteral("认真恋爱");
        m["Remarks"] = QJsonValue::Null;
        m["DayInfo"] = QStringLiteral("今天");
        m["CreateDate"] = QStringLiteral("/Date(1500000000000)/");
        m["Status"] = 1;
        m["ToIDNo"] = 200000 + i;
        m["FromIDNo"] = 300000 + i;
        m["HasProfileSayGood"] = i % 3;
        m["MatchmakerCount"] = 2;
        m["VideoPath"] = QJsonValue::Null;
        m["VideoStatus"] = 0;
        m["validateStatus"] = true;
        m["csTelephone"] = QStringLiteral("400-000-0000");
        m["MatchCount"] = 5;
        m["AllDatingCount"] = 10;
        m["ifAdviser"] = QStringLiteral("0");
        m["VIPFlag"] = QStringLiteral("1");
        // This null sits in an array inside an object, so cleaning has to go below the element's
        // own keys to reach it.
        m["Unknown"] = QJsonObject{{"nested", QJsonArray{1, QJsonValue::Null}}};
        dating.append(m);
    }
    QJsonObject reply{{"Status", true}, {"Message", "ok"}, {"dating", dating}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Parses the reply with `parse`, cleans it and fills one MemberInfo per element.
template <typename Parse>
void readProposals(benchmark::State& state, Parse parse)
{
    // Built before the timed loop, so generating the JSON isn't counted. The "bytes" counter shows
    // how much text each iteration parses.
    const QByteArray body = proposalsReply(500);
    state.counters["bytes"] = double(body.size());
    for (auto _ : state) {
        // Only parse differs between the two callers; cleaning and filling are the same code, so a
        // difference in their times comes from the parser and the variants it produces.
        const QVariant cleaned = rwa::DeleteNull::changeType(parse(body));
        const QVariantList list = cleaned.toMap().value(QStringLiteral("dating")).toList();
        QList<rwa::MemberInfo> members;
        members.reserve(list.size());
        for (const QVariant& element : list)
            if (auto model = rwa::fillFromDictionary<rwa::MemberInfo>(element)) members.append(std::move(*model));
        // An element that gives no model is skipped above, and a failed parse leaves the list
        // empty. Either would make the run look faster, so a short count is reported as an error.
        if (members.size() != 500) state.SkipWithError("not 500 members");
        benchmark::DoNotOptimize(members.data());
    }
}

void BM_Proposals500(benchmark::State& state)
{
    readProposals(state, [](const QByteArray& body) { return rwa::CKHttpCommunicate::parseReplyBody(body); });
}
// main() finds this result by its function name and prints it as "ms", so renaming it or changing
// the unit means changing main() too.
BENCHMARK(BM_Proposals500)->Unit(benchmark::kMillisecond);

// The same work through Qt's own JSON document: parse, convert to variants, clean, fill.
void BM_Proposals500_QJsonDocumentPath(benchmark::State& state)
{
    readProposals(state, [](const QByteArray& body) { return QJsonDocument::fromJson(body).toVariant(); });
}
BENCHMARK(BM_Proposals500_QJsonDocumentPath)->Unit(benchmark::kMillisecond);

// The three steps on their own, to see where the time goes.
void BM_Proposals500_ParseOnly(benchmark::State& state)
{
    const QByteArray body = proposalsReply(500);
    for (auto _ : state) {
        const QVariant parsed = rwa::CKHttpCommunicate::parseReplyBody(body);
        benchmark::DoNotOptimize(parsed.constData());
    }
}
BENCHMARK(BM_Proposals500_ParseOnly)->Unit(benchmark::kMillisecond);

// For comparison: Qt's own JSON document and its conversion to variants.
void BM_Proposals500_QJsonDocumentToVariant(benchmark::State& state)
{
    const QByteArray body = proposalsReply(500);
    for (auto _ : state) {
        const QVariant parsed = QJsonDocument::fromJson(body).toVariant();
        benchmark::DoNotOptimize(parsed.constData());
    }
}
BENCHMARK(BM_Proposals500_QJsonDocumentToVariant)->Unit(benchmark::kMillisecond);

void BM_Proposals500_ChangeTypeOnly(benchmark::State& state)
{
    // Parsed once outside the loop. The variant is const, so each iteration cleans the same
    // uncleaned input and not the result of the one before.
    const QVariant parsed = rwa::CKHttpCommunicate::parseReplyBody(proposalsReply(500));
    for (auto _ : state) {
        const QVariant cleaned = rwa::DeleteNull::changeType(parsed);
        benchmark::DoNotOptimize(cleaned.constData());
    }
}
BENCHMARK(BM_Proposals500_ChangeTypeOnly)->Unit(benchmark::kMillisecond);

void BM_Proposals500_FillOnly(benchmark::State& state)
{
    // Parsing and cleaning are done up front, which leaves only the creation and filling of the
    // models in the timed loop.
    const QVariantList list = rwa::DeleteNull::changeType(rwa::CKHttpCommunicate::parseReplyBody(proposalsReply(500)))
                                  .toMap()
                                  .value(QStringLiteral("dating"))
                                  .toList();
    for (auto _ : state) {
        QList<rwa::MemberInfo> members;
        members.reserve(list.size());
        for (const QVariant& element : list)
            if (auto model = rwa::fillFromDictionary<rwa::MemberInfo>(element)) members.append(std::move(*model));
        benchmark::DoNotOptimize(members.data());
    }
}
BENCHMARK(BM_Proposals500_FillOnly)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's real time per iteration (in its unit).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // With three repetitions of 110, 100 and 130, times holds each in turn until the median
    // aggregate replaces it with 110. Without repetitions there is no aggregate and the single
    // run's figure stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // One figure per benchmark: the median of repetitions when there are some, else the run.
        for (const Run& run : runs) {
            // A failed benchmark leaves no entry here, so main() leaves out the lines that need
            // it.
            if (run.error_occurred) continue;
            // function_name is the bare name. The full name of a benchmark with MinTime() carries
            // a suffix for it, and main()'s lookups would miss it.
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                // Once a median is stored, a later plain run of the same name can't overwrite it.
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, as that is when the platform plugin is chosen. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RWA_CREDENTIALS")) qputenv("RWA_CREDENTIALS", "memory");
    QApplication app(argc, argv);
    QTemporaryDir data;
    rwa::AppPaths::setDataDirOverride(data.path());

    // Initialize() takes the benchmark flags out of argv; what it leaves is treated as a mistake
    // and ends the program before the double is started.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    rwa::dbl::ServiceDouble service;
    if (service.start() <= 0) {
        std::fprintf(stderr, "could not start the service double\n");
        return 1;
    }
    g_service = &service;
    // The reply and both roots are in place before RunSpecifiedBenchmarks(), since BM_BareGet
    // builds its URL from ServiceConfig when it runs.
    service.on("GET", std::string("/v5") + kPath, rwa::dbl::Reply::json(kBody));
    rwa::ServiceConfig::setApiRoot(QString::fromStdString(service.root()));
    rwa::ServiceConfig::setBackupRoot(QString::fromStdString(service.root()));
    rwa::CKHttpCommunicate::sharedInstance().resetToLaunchState();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A --benchmark_filter run may leave out either benchmark, so each line is printed only when
    // its figures exist, and the divisor must be above zero. A client time of 240 us against 200
    // us bare prints a ratio of 1.200.
    const auto client = reporter.times.find("BM_ClientGet");
    const auto bare = reporter.times.find("BM_BareGet");
    if (client != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("client GET: %.1f us, bare GET: %.1f us\nclient/bare ratio: %.3f\n", client->second, bare->second,
                    client->second / bare->second);
    const auto proposals = reporter.times.find("BM_Proposals500");
    if (proposals != reporter.times.end())
        std::printf("500 members (parse + changeType + fillFromDictionary): %.3f ms\n", proposals->second);
    // A ratio below 1 means parseReplyBody() made the whole read faster than QJsonDocument did.
    const auto qtPath = reporter.times.find("BM_Proposals500_QJsonDocumentPath");
    if (proposals != reporter.times.end() && qtPath != reporter.times.end() && qtPath->second > 0)
        std::printf("500 members through QJsonDocument: %.3f ms\nreader/QJsonDocument ratio: %.3f\n", qtPath->second,
                    proposals->second / qtPath->second);
    service.stop();
    return 0;
}
