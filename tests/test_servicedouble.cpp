// The service double itself, driven by a plain httplib client from std threads.
#include "servicedouble/ServiceDouble.h"

#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleData.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

using namespace rwa::dbl;
using namespace std::chrono_literals;

namespace {

// Each TEST_F gets its own double, already listening and with no scripts or records left from
// another test, so the request counts below can be exact.
class ServiceDoubleTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a double
    // that has no port.
    void SetUp() override { ASSERT_GT(service.start(), 0); }

    // Builds a new client for each call, aimed at the port the double holds at that moment. Only
    // the read timeout varies; connecting gets a fixed two seconds.
    std::unique_ptr<httplib::Client> client(int readTimeoutMs = 5000) const
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", service.port());
        c->set_connection_timeout(2);
        // httplib takes whole seconds and the remaining microseconds apart: 300 ms becomes 0 s and
        // 300000 µs, 5000 ms becomes 5 s and 0 µs.
        c->set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
        return c;
    }

    // Sends one request on a client of its own and returns the result by value, so threads calling
    // this share no connection. The method is matched in upper case exactly, and a GET drops body
    // and contentType.
    httplib::Result send(const std::string& method, const std::string& target, const std::string& body = {},
                         const std::string& contentType = {}, const httplib::Headers& headers = {}) const
    {
        auto c = client();
        if (method == "GET") return c->Get(target, headers);
        if (method == "POST") return c->Post(target, headers, body, contentType);
        if (method == "PUT") return c->Put(target, headers, body, contentType);
        if (method == "DELETE") return c->Delete(target, headers, body, contentType);
        // ADD_FAILURE marks the test as failed without leaving the function, which still has to
        // return a Result; hence the plain GET after it.
        ADD_FAILURE() << "unsupported method " << method;
        return c->Get(target);
    }

    ServiceDouble service;
};

// Uses EXPECT because ASSERT needs a function returning void. A body that is not JSON, or whose
// top level is not an object, comes back as an empty object, so later value checks fail rather
// than crash.
QJsonObject parseObject(const std::string& body)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

} // namespace

// Sends one request per method and compares status, body, content type, headers and delay with the
// script. All four routes are scripted before the first request goes out.
TEST_F(ServiceDoubleTest, ScriptedRepliesReachTheClient)
{
    struct Case {
        std::string method, path;
        Reply reply;
    };
    Reply withHeaders = Reply::json(R"({"Status":2,"Message":"ok"})");
    // Set-Cookie is there twice on purpose: both values have to reach the client, so neither may
    // overwrite the other.
    withHeaders.headers = {{"SecurityStatus", "false"}, {"Set-Cookie", "ECM_ID=abc; Path=/"}, {"Set-Cookie", "lang=zh; Path=/"}};
    // An empty content type means that the reply carries no Content-Type header at all, which is
    // checked apart in the loop below.
    Reply bare = Reply::text("raw bytes", "");
    bare.status = 202;
    Reply slow = Reply::json(R"({"Status":true})", 201);
    slow.delayMs = 30;
    const Case cases[] = {
        {"GET", "/v5/Member/Login", withHeaders},
        {"POST", "/v5/Member/CheckLogin", Reply::text("<b>oops</b>", "text/html; charset=utf-8", 500)},
        {"PUT", "/v5/Personal/Upload", bare},
        {"DELETE", "/v5/Dating/NoInterest", slow},
    };
    for (const auto& c : cases) service.on(c.method, c.path, c.reply);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        // The clock starts before the connection is made and only a lower bound is checked, so a
        // slow machine cannot fail the 30 ms case.
        const auto started = std::chrono::steady_clock::now();
        auto res = send(c.method, c.path);
        // A result without a response must not be dereferenced, so the test stops here and names
        // the transport error.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(c.reply.delayMs));
        EXPECT_EQ(res->status, c.reply.status);
        EXPECT_EQ(res->body, c.reply.body);
        if (c.reply.contentType.empty()) EXPECT_FALSE(res->has_header("Content-Type")) << res->get_header_value("Content-Type");
        else EXPECT_EQ(res->get_header_value("Content-Type"), c.reply.contentType);
        for (const auto& [name, value] : c.reply.headers) {
            bool found = false;
            // A repeated name has several values, so each index is tried. For "lang=zh; Path=/"
            // one of the two Set-Cookie values matches and the other does not.
            for (size_t i = 0; i < res->get_header_value_count(name); ++i)
                found = found || res->get_header_value(name, i) == value;
            EXPECT_TRUE(found) << name << ": " << value;
        }
        const auto recorded = service.requestsTo(c.path);
        // Each path is asked once, so exactly one record is expected; a request recorded twice
        // would show here.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].method, c.method);
    }
    EXPECT_EQ(service.requestCount(), std::size(cases));
}

// One POST uses the same parameter name in the query and in the form, which shows both that the
// two are stored apart and which of them param() prefers.
TEST_F(ServiceDoubleTest, RecordsQueryFormHeadersAndCookiesApart)
{
    service.on("POST", "/v5/Member/Login", Reply::json("{}"));
    // httplib::Headers is a multimap, so the two Cookie entries are both kept and sent; the double
    // has to merge them into one cookie map.
    const httplib::Headers headers = {
        {"appID", "42"},
        {"appToken", "tok en"},
        {"MM-Version", "5.0.0"},
        {"Accept-Language", "zh-Hans"},
        {"Cookie", "ECM_ID=abc; lang=zh"},
        {"Cookie", "extra=1"},
    };
    // The query writes its space as %20 and the form as a plus sign; both must decode to a space.
    // "empty=" is a parameter that is present with no value.
    auto res = send("POST", "/v5/Member/Login?from=q%20s&x=1&x=2",
                    "MemberID=12&name=%E5%BC%A0+%E4%B8%89&from=form&empty=", "application/x-www-form-urlencoded", headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    const auto all = service.requests();
    ASSERT_EQ(all.size(), 1u);
    const Request& r = all[0];
    EXPECT_EQ(r.path, "/v5/Member/Login");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    // Multimap equality also compares the order of equal keys, so x=1 must be stored before x=2.
    EXPECT_EQ(r.query, (std::multimap<std::string, std::string>{{"from", "q s"}, {"x", "1"}, {"x", "2"}}));
    EXPECT_EQ(r.form,
              (std::multimap<std::string, std::string>{{"MemberID", "12"}, {"name", "张 三"}, {"from", "form"}, {"empty", ""}}));
    // The form wins over the query: "from" is "q s" in the query and "form" in the body. For a
    // repeated name such as x the first value is returned.
    EXPECT_EQ(r.param("from"), "form");
    EXPECT_EQ(r.param("x"), "1");
    // param() gives an empty string both for an empty value and for a missing name; only
    // hasParam() tells the two apart.
    EXPECT_TRUE(r.hasParam("empty"));
    EXPECT_FALSE(r.hasParam("missing"));
    EXPECT_EQ(r.param("missing"), "");

    // Lookup through header() ignores case: APPID finds what was sent as appID.
    EXPECT_EQ(r.header("APPID"), "42");
    EXPECT_EQ(r.header("apptoken"), "tok en");
    EXPECT_EQ(r.header("MM-Version"), "5.0.0");
    EXPECT_EQ(r.header("accept-language"), "zh-Hans");
    EXPECT_TRUE(r.headers.count("appID")) << "header names are kept as sent";
    // The client did not send this name. httplib's server can add it to the request headers
    // itself, so the check makes sure that such an entry is not recorded as a client header.
    EXPECT_FALSE(r.hasHeader("REMOTE_ADDR"));
    EXPECT_FALSE(r.hasHeader("X-Absent"));
    EXPECT_EQ(r.cookies, (std::map<std::string, std::string>{{"ECM_ID", "abc"}, {"lang", "zh"}, {"extra", "1"}}));

    // A GET carries its parameters in the query only.
    service.clearRequests();
    ASSERT_TRUE(send("GET", "/v5/Dating/MemberDatingJson?MemberID=7"));
    // The earlier POST was cleared, so the GET is the only record and index 0 is certain to be it.
    const auto get = service.requests();
    ASSERT_EQ(get.size(), 1u);
    EXPECT_TRUE(get[0].form.empty());
    EXPECT_EQ(get[0].param("MemberID"), "7");
    EXPECT_EQ(get[0].body, "");
}

// Parts without a file name must land in form, decoded like ordinary fields, while the part with a
// file name goes to files with its type and exact bytes.
TEST_F(ServiceDoubleTest, RecordsMultipartFilesAndTextParts)
{
    service.on("POST", "/v5/Personal/UploadPhoto", Reply::json(R"({"Status":true})"));
    // The explicit length is needed because the data holds zero bytes: without it the string would
    // end after the first four. The 14 counts the 13 bytes written and the literal's own
    // terminating zero.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0\xFF\xD9", 14);
    const httplib::MultipartFormDataItems items = {
        {"MemberID", "7", "", ""},
        {"Remark", "头像", "", ""},
        {"photo", jpeg, "a.jpg", "image/jpeg"},
    };
    auto res = client()->Post("/v5/Personal/UploadPhoto", items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    const auto all = service.requests();
    ASSERT_EQ(all.size(), 1u);
    const Request& r = all[0];
    // httplib appends a boundary of its own to the type, so only the beginning is compared; rfind
    // with position 0 is a "starts with" test.
    EXPECT_EQ(r.contentType.rfind("multipart/form-data", 0), 0u) << r.contentType;
    EXPECT_EQ(r.form, (std::multimap<std::string, std::string>{{"MemberID", "7"}, {"Remark", "头像"}}));
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].name, "photo");
    EXPECT_EQ(r.files[0].filename, "a.jpg");
    EXPECT_EQ(r.files[0].contentType, "image/jpeg");
    EXPECT_EQ(r.files[0].content, jpeg);
    EXPECT_TRUE(r.query.empty());
}

// A form of any length is taken whole (a long self-introduction), and so is a large
// upload: nothing is refused for its size.
TEST_F(ServiceDoubleTest, FormsAndUploadsOfAnyLengthAreTaken)
{
    service.on("POST", "/v5/Personal/UpdateMemberRemark", Reply::json(R"({"Status":true})"));
    // The character takes three bytes in UTF-8 and each byte becomes three characters when
    // percent-encoded, so 20000 of them give 180000 characters, 180018 with the rest of the form.
    // The assertion below keeps the input long if someone edits it.
    const QString remark = QString(20000, QChar(0x957F)); // 长
    const std::string encoded = "MemberID=7&Remark=" + QUrl::toPercentEncoding(remark).toStdString();
    ASSERT_GT(encoded.size(), 100000u);
    auto res = send("POST", "/v5/Personal/UpdateMemberRemark", encoded, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].param("Remark"), remark.toStdString());
    EXPECT_EQ(service.requests()[0].param("MemberID"), "7");

    // Drops the record of the long form, so that requests()[0] below is the upload.
    service.clearRequests();
    service.on("POST", "/v5/Personal/UploadPhoto", Reply::json(R"({"Status":true})"));
    // Three MiB of one byte, compared whole at the end, so a truncated upload is noticed as well
    // as a refused one.
    const std::string picture(3 * 1024 * 1024, '\x5A');
    auto up =
        client()->Post("/v5/Personal/UploadPhoto",
                       httplib::MultipartFormDataItems{{"MemberID", "7", "", ""}, {"photo", picture, "a.jpg", "image/jpeg"}});
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200);
    ASSERT_EQ(service.requests().size(), 1u);
    ASSERT_EQ(service.requests()[0].files.size(), 1u);
    EXPECT_EQ(service.requests()[0].files[0].content, picture);
}

// Follows one path through its kinds of script: a sequence, no script for another method, a
// handler, a fixed reply in its place and a handler that throws.
TEST_F(ServiceDoubleTest, SequencesHandlersAndReplacement)
{
    const std::string path = "/v5/Member/GetMemberDigitalAngleJson";
    service.onSequence("GET", path, {Reply::json("first"), Reply::json("second", 500), Reply::json("last", 201)});
    // Four requests meet three scripted replies: the fourth gets the last reply again instead of
    // running into the fallback.
    const std::pair<int, std::string> expected[] = {{200, "first"}, {500, "second"}, {201, "last"}, {201, "last"}};
    for (const auto& [status, body] : expected) {
        auto res = send("GET", path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status);
        EXPECT_EQ(res->body, body);
    }
    // The script belongs to the method: a POST to the same path is unscripted.
    auto post = send("POST", path, "a=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);

    // A handler sees the decoded request; a later script replaces it; a throwing handler is a 500.
    service.onHandler("POST", path, [](const Request& r) { return Reply::json("echo:" + r.param("a"), 200); });
    // The three encoded bytes are one UTF-8 character. The handler must see it decoded, or the
    // echo would hold the percent signs.
    post = send("POST", path, "a=%E4%BD%A0", "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->body, "echo:你");
    service.on("POST", path, Reply::json("replaced"));
    EXPECT_EQ(send("POST", path, "a=1", "application/x-www-form-urlencoded")->body, "replaced");
    // The return type has to be written out: the body only throws, so it would otherwise be
    // deduced as void and not fit a handler that returns a Reply.
    service.onHandler("POST", path, [](const Request&) -> Reply { throw std::runtime_error("boom"); });
    EXPECT_EQ(send("POST", path)->status, 500);
    // Every request counts, whatever answered it: four GETs of the sequence, then the POSTs that
    // got 404, the echo, the replacement and the 500, which makes eight.
    EXPECT_EQ(service.requestsTo(path).size(), 8u);
}

// The scripted routes are listed (the fuzz seeds ask each of them): each method and path
// once, whatever scripts it, in order; a removed one is gone.
TEST_F(ServiceDoubleTest, RoutesListEveryScriptedMethodAndPathOnce)
{
    using Route = std::pair<std::string, std::string>;
    EXPECT_TRUE(service.routes().empty());
    // The lower-case method must be listed as POST and be the same route as the upper-case one
    // scripted again below, which would otherwise appear twice.
    service.on("post", "/v5/Member/Login", Reply::json("{}"));
    service.onSequence("GET", "/v5/Dating/GetMYMMatch", {Reply::json("[]"), Reply::json("{}")});
    service.onHandler("GET", "/v5/AppSetting/AppFlashAd", [](const Request&) { return Reply::json("{}"); });
    service.on("POST", "/v5/Member/Login", Reply::json("{\"again\":1}"));
    service.serveFile("/img/a.png", "image/png", "png");
    // Five calls give four routes, sorted by method and then by path. A served file counts as a
    // GET route like the others.
    EXPECT_EQ(service.routes(), (std::vector<Route>{{"GET", "/img/a.png"},
                                                    {"GET", "/v5/AppSetting/AppFlashAd"},
                                                    {"GET", "/v5/Dating/GetMYMMatch"},
                                                    {"POST", "/v5/Member/Login"}}));
    service.remove("GET", "/v5/Dating/GetMYMMatch");
    EXPECT_EQ(service.routes(),
              (std::vector<Route>{{"GET", "/img/a.png"}, {"GET", "/v5/AppSetting/AppFlashAd"}, {"POST", "/v5/Member/Login"}}));
    // The sample data's routes answer as listed: none falls back to "not found".
    service.loadSampleData(service.root() + "/img");
    const std::vector<Route> sample = service.routes();
    EXPECT_GT(sample.size(), 40u);
    for (const Route& route : sample) {
        // Only GET routes of the API are asked; POST routes and pictures are passed over, so this
        // loop draws no sample picture.
        if (route.first != "GET" || route.second.rfind("/v5/", 0) != 0) continue;
        auto res = send("GET", route.second);
        ASSERT_TRUE(res) << route.second;
        // The requests carry neither session headers nor parameters, so an error status is
        // acceptable; only 404 would mean that nothing answers the route.
        EXPECT_NE(res->status, 404) << route.second;
    }
}

// Unscripted paths get a JSON 404 until setFallback() replaces it, and the replacement then
// answers for any path and method without a script.
TEST_F(ServiceDoubleTest, FallbackAnswersUnscriptedPaths)
{
    auto res = send("GET", "/v5/Nowhere");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const auto o = parseObject(res->body);
    // Comparing with QJsonValue(false) is stricter than toBool(), which would also give false for
    // a missing or non-boolean Status.
    EXPECT_EQ(o.value("Status"), QJsonValue(false));
    EXPECT_EQ(o.value("Message").toString(), "not found");

    service.setFallback(Reply::text("gone", "text/plain", 410));
    res = send("DELETE", "/v5/Elsewhere");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 410);
    EXPECT_EQ(res->body, "gone");
    // Requests answered by the fallback are counted like scripted ones.
    EXPECT_EQ(service.requestCount(), 2u);
}

// Checks each reply twice: undecoded, to see what went over the wire, and through a decoding
// client, to see that the body survives.
TEST_F(ServiceDoubleTest, RepliesAreCompressedFastOrSentAsTheyAre)
{
    // About 4 MB of member list: brotli at its best quality would take seconds.
    std::string big = R"({"Status":true,"dating":[)";
    // Entries are added until the text passes 4,000,000 bytes. The comma is left out before entry
    // 0, so the list stays valid JSON.
    for (int i = 0; big.size() < 4'000'000; ++i)
        big += (i ? "," : "") + std::string(R"({"MemberID":)") + std::to_string(100000 + i) + R"(,"displayName":"会员)"
               + std::to_string(i) + R"(","MemberPhotoPaths":"/m/1.png,/m/2.png"})";
    big += "]}";
    const std::string small = R"({"Status":true,"Message":"ok"})";
    service.on("GET", "/v5/Big", Reply::json(big));
    service.on("GET", "/v5/BigText", Reply::text(big, "text/plain; charset=utf-8"));
    service.on("GET", "/v5/Small", Reply::json(small));
    struct Case {
        const char* path;
        const char* accepts;
        const char* encoding; // on the wire
    };
    // Gzip is the only encoding expected on the wire. It is chosen even where br has the higher q
    // value, and br alone, gzip;q=0 or identity leaves the body plain.
    const Case cases[] = {
        {"/v5/Big", "gzip, deflate, br", "gzip"},
        {"/v5/Big", "br", ""},
        {"/v5/Big", "br, gzip;q=0", ""},
        {"/v5/Big", "identity", ""},
        {"/v5/BigText", "br;q=1.0, gzip;q=0.5", "gzip"},
        {"/v5/Small", "gzip, deflate, br", ""}, // not worth it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " accepting " + c.accepts);
        // The read timeout is far above the three seconds allowed below, so a slow compression
        // fails that check instead of ending as a read error.
        auto raw = client(30000);
        // Without this httplib would unpack the body itself, and the size compared further down
        // would not be the size on the wire.
        raw->set_decompress(false);
        const auto started = std::chrono::steady_clock::now();
        auto res = raw->Get(c.path, {{"Accept-Encoding", c.accepts}});
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        EXPECT_EQ(res->status, 200);
        // An absent header reads as an empty string, so an empty encoding in the table stands for
        // a reply without Content-Encoding.
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
        EXPECT_EQ(res->get_header_value_count("Content-Type"), 1u);
        EXPECT_EQ(res->get_header_value("Content-Type"),
                  std::string(c.path) == "/v5/BigText" ? "text/plain; charset=utf-8" : "application/json");
        // This header name must not show up in what the client receives, and the content type
        // above must arrive exactly once.
        EXPECT_EQ(res->get_header_value_count("X-Service-Double-Held-Content-Type"), 0u);
        // What a decoding client reads is the scripted body.
        auto decoding = client(30000);
        auto read = decoding->Get(c.path, {{"Accept-Encoding", c.accepts}});
        ASSERT_TRUE(read);
        const std::string& scripted = std::string(c.path) == "/v5/Small" ? small : big;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two bodies of about 4 MB.
        EXPECT_TRUE(read->body == scripted);
        if (std::string(c.encoding) == "gzip") EXPECT_LT(res->body.size(), scripted.size() / 2);
        if (std::string(c.encoding).empty()) EXPECT_TRUE(res->body == scripted);
    }
}

// Holds three requests in turn: one is released, one is given up by its client and one is freed by
// stop().
TEST_F(ServiceDoubleTest, HungRequestsWaitForReleaseAndNeverBlockStop)
{
    Reply hung = Reply::json(R"({"Status":true})");
    hung.hang = true;
    service.on("GET", "/v5/slow", hung);

    // send() blocks until the reply comes, so it needs a thread of its own while the test looks on
    // and releases it.
    auto pending = std::async(std::launch::async, [this] { return send("GET", "/v5/slow"); });
    // The request must have arrived before releaseHung() is called, since a release does not cover
    // requests that come later.
    ASSERT_TRUE(service.waitForRequests(1, 5000));
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout) << "answered before release";
    service.releaseHung();
    auto released = pending.get();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->status, 200);
    EXPECT_EQ(released->body, R"({"Status":true})");

    // Release covers the requests hanging at that moment: the next one hangs again,
    // and a client with a short read timeout gives up.
    auto timedOut = client(300)->Get("/v5/slow");
    EXPECT_FALSE(timedOut);
    // A read error, not a connection error, shows that the request was accepted and then left
    // unanswered.
    EXPECT_EQ(timedOut.error(), httplib::Error::Read);

    // stop() releases a request that is still hanging.
    auto held = std::async(std::launch::async, [this] { return send("GET", "/v5/slow"); });
    // Records add up over the test: the released request, the one that timed out and this one make
    // three.
    ASSERT_TRUE(service.waitForRequests(3, 5000));
    const auto started = std::chrono::steady_clock::now();
    service.stop();
    // The held client would give up by itself after five seconds; a limit of three shows that
    // stop() does not simply wait for that.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(held.wait_for(5s), std::future_status::ready);
    service.stop(); // a second stop is harmless
    EXPECT_EQ(service.port(), -1);
}

// Six threads send five requests each, and none may be lost or recorded twice.
TEST_F(ServiceDoubleTest, ConcurrentRequestsAreAllRecorded)
{
    service.on("POST", "/a", Reply::json("{}"));
    constexpr int kThreads = 6, kEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Odd rounds go to the scripted /a and even ones to /b, which has no script. Each body
            // carries the thread and round number, so every request can be told apart.
            for (int i = 0; i < kEach; ++i)
                send("POST", i % 2 ? "/a" : "/b", "t=" + std::to_string(t) + "&i=" + std::to_string(i),
                     "application/x-www-form-urlencoded");
        });
    // EXPECT rather than ASSERT matters here: leaving the test before the joins would destroy
    // running std::thread objects, which ends the whole program.
    EXPECT_TRUE(service.waitForRequests(kThreads * kEach, 10000));
    for (auto& t : threads) t.join();

    const auto all = service.requests();
    ASSERT_EQ(all.size(), size_t(kThreads * kEach));
    std::set<std::string> seen;
    for (const auto& r : all) seen.insert(r.param("t") + "/" + r.param("i"));
    EXPECT_EQ(seen.size(), all.size()) << "every request recorded once";
    // With five rounds, 1 and 3 go to /a, and 5 / 2 is 2 in integer division, so six threads give
    // 12 of the 30 requests.
    EXPECT_EQ(service.requestsTo("/a").size(), size_t(kThreads * (kEach / 2)));

    service.clearRequests();
    EXPECT_EQ(service.requestCount(), 0u);
    // Waiting counts from the cleared state: the 30 earlier requests no longer satisfy it, and it
    // returns false after 20 ms.
    EXPECT_FALSE(service.waitForRequests(1, 20));
}

// Uses doubles of its own instead of the fixture, because it needs one that has not been started
// yet.
TEST(ServiceDoubleLifecycle, PortsRootAndRefusedConnections)
{
    // Nothing listens on this port yet, so the first request must fail to connect; the same number
    // is then used to start a double on a chosen port.
    const int free = ServiceDouble::unusedPort();
    ASSERT_GT(free, 0);
    httplib::Client refused("127.0.0.1", free);
    refused.set_connection_timeout(2);
    auto res = refused.Get("/");
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Connection);

    ServiceDouble service;
    EXPECT_EQ(service.port(), -1);
    ASSERT_EQ(service.start(free), free);
    // A second start changes nothing and returns the port in use, even though no port was asked
    // for.
    EXPECT_EQ(service.start(), free) << "already running";
    EXPECT_EQ(service.root(), "http://127.0.0.1:" + std::to_string(free));
    service.on("GET", "/ping", Reply::text("pong"));
    httplib::Client ok("127.0.0.1", free);
    auto pong = ok.Get("/ping");
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->body, "pong");

    // A port already taken makes start() return -1 and leaves the running double alone.
    ServiceDouble clash;
    EXPECT_EQ(clash.start(free), -1) << "port in use";
    service.stop();

    // Scripts and records survive a restart.
    ASSERT_GT(service.start(), 0);
    // The restart asks for no particular port, so the new client has to read it from the double
    // instead of reusing the old number.
    httplib::Client again("127.0.0.1", service.port());
    auto pong2 = again.Get("/ping");
    ASSERT_TRUE(pong2);
    EXPECT_EQ(pong2->body, "pong");
    // One /ping before the stop and one after it. The refused request at the beginning reached no
    // double and is not counted.
    EXPECT_EQ(service.requestCount(), 2u);
}

// Reads the member list as a signed-in client would, then follows each photo path in it to a
// picture that decodes.
TEST_F(ServiceDoubleTest, SampleDataServesMembersAndTheirPhotos)
{
    // The image root points back at this double, so the pictures can be fetched from the same port
    // under /img.
    service.loadSampleData(service.root() + "/img");

    const SampleAccount& me = sampleAccount();
    const httplib::Headers session = {{"appID", std::to_string(me.memberId)}, {"appToken", me.token}};
    const std::pair<std::string, QString> lists[] = {
        {"/v5/Dating/MemberDatingJson?MemberID=1", "dating"},
    };
    for (const auto& [target, key] : lists) {
        SCOPED_TRACE(target);
        auto res = send("GET", target, {}, {}, session);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const auto reply = parseObject(res->body);
        EXPECT_EQ(reply.value("Status"), QJsonValue(true));
        // The sample member, a man, is proposed the twelve women.
        const auto members = reply.value(key).toArray();
        // Fatal, because the checks further down take the first member and an empty list would
        // make the loop pass without testing anything.
        ASSERT_EQ(members.size(), 12);

        int women = 0;
        std::set<qint64> ids;
        for (const auto& v : members) {
            const auto m = v.toObject();
            for (const char* field :
                 {"MatchID",        "ToIDNo",           "MemberID",     "displayName",       "birthday",       "Sex",
                  "Height",         "Education",        "Professional", "ResidenceProvince", "ResidenceCity",  "MemberPhotoPaths",
                  "mainPhoto",      "DayInfo",          "MatchCount",   "AllDatingCount",    "validateStatus", "VIPFlag",
                  "MemberInterest", "MemberLikeSports", "Remarks",      "RecommendInfo",     "MateInfo"})
                EXPECT_TRUE(m.contains(field)) << field;
            // toBool() gives true only for a JSON boolean, so the sum reaches 12 only if Sex is a
            // boolean and true for every member.
            women += m.value("Sex").toBool();
            // A missing or non-numeric id would read as 0 and collapse in the set, so 12 distinct
            // ids also prove that they are present.
            ids.insert(m.value("MemberID").toInteger());
            EXPECT_TRUE(m.value("MemberInterest").toString().contains('|'));
            EXPECT_EQ(m.value("mainPhoto").toString(), m.value("MemberPhotoPaths").toString().split(',').first());
        }
        EXPECT_EQ(women, 12);
        EXPECT_EQ(ids.size(), 12u);
        const auto first = members.first().toObject();
        // This holds only when the two counts are equal: with 12 and 12, 12 + 1 - 12 gives 1.
        EXPECT_EQ(first.value("AllDatingCount").toInt() + 1 - first.value("MatchCount").toInt(), 1);
        if (key == "dating") {
            EXPECT_FALSE(reply.value("csTelephone").toString().isEmpty());
        }
    }

    // Every photo path is served as a PNG under the image root's path.
    auto res = send("GET", "/v5/Dating/MemberDatingJson", {}, {}, session);
    ASSERT_TRUE(res);
    int photos = 0;
    for (const auto& v : parseObject(res->body).value("dating").toArray()) {
        for (const auto& path : v.toObject().value("MemberPhotoPaths").toString().split(',')) {
            SCOPED_TRACE(path.toStdString());
            // Paths in the list are relative to the image root, so /img has to be put in front to
            // fetch them. An empty path list would split into one empty string and stop here.
            ASSERT_TRUE(path.startsWith("/photos/m"));
            auto img = send("GET", "/img" + path.toStdString());
            ASSERT_TRUE(img);
            EXPECT_EQ(img->status, 200);
            EXPECT_EQ(img->get_header_value("Content-Type"), "image/png");
            QImage decoded;
            EXPECT_TRUE(decoded.loadFromData(QByteArray::fromStdString(img->body), "PNG"));
            EXPECT_FALSE(decoded.isNull());
            ++photos;
        }
    }
    EXPECT_GE(photos, 12);
}

// The count of drawn pictures is shared by all doubles in the process and earlier tests may have
// raised it, so only differences are compared.
TEST(SampleDataPictures, AreDrawnOnFirstRequestOnceForEveryDouble)
{
    ServiceDouble a, b;
    ASSERT_GT(a.start(), 0);
    ASSERT_GT(b.start(), 0);
    const size_t before = samplePicturesDrawn();
    a.loadSampleData(a.root() + "/img");
    b.loadSampleData(b.root() + "/img");
    EXPECT_EQ(samplePicturesDrawn(), before) << "installing the sample data draws no picture";

    // (The member photos are fetched by the test above, the member's own photo by the one below.)
    for (const std::string& path : {sampleAdvertisementPath()}) {
        SCOPED_TRACE(path);
        httplib::Client ca("127.0.0.1", a.port()), cb("127.0.0.1", b.port());
        // The increase by one needs a picture that nothing else in this process has fetched
        // before; another test asking for it first would break this one.
        const size_t drawnBefore = samplePicturesDrawn();
        auto first = ca.Get("/img" + path);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->status, 200);
        EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
        QImage decoded;
        EXPECT_TRUE(decoded.loadFromData(QByteArray::fromStdString(first->body), "PNG"));
        EXPECT_FALSE(decoded.isNull());
        EXPECT_EQ(samplePicturesDrawn(), drawnBefore + 1) << "drawn on its first request";

        // The same picture again, and from the other double: the same bytes, not drawn again.
        auto again = ca.Get("/img" + path);
        auto other = cb.Get("/img" + path);
        ASSERT_TRUE(again);
        ASSERT_TRUE(other);
        EXPECT_EQ(again->body, first->body);
        EXPECT_EQ(other->body, first->body);
        // Two more requests, one of them to the other double, leave the count alone: the drawn
        // bytes are kept for the process, not per double.
        EXPECT_EQ(samplePicturesDrawn(), drawnBefore + 1);
    }
}

// Six clients ask for the same undrawn picture at once; all must get the same bytes from a single
// drawing.
TEST(SampleDataPictures, ConcurrentFirstRequestsDrawOnce)
{
    ServiceDouble a;
    ASSERT_GT(a.start(), 0);
    a.loadSampleData(a.root() + "/img");
    const std::string path = "/img" + sampleAccount().mainPhoto;
    const size_t before = samplePicturesDrawn();
    std::vector<std::future<std::string>> bodies;
    for (int i = 0; i < 6; ++i)
        bodies.push_back(std::async(std::launch::async, [&] {
            httplib::Client c("127.0.0.1", a.port());
            auto res = c.Get(path);
            // A failed request turns into an empty string instead of touching a missing response.
            // If all six failed, the set would still have one entry, which is why it is also
            // checked for being non-empty.
            return res && res->status == 200 ? res->body : std::string();
        }));
    std::set<std::string> distinct;
    for (auto& f : bodies) distinct.insert(f.get());
    ASSERT_EQ(distinct.size(), 1u);
    EXPECT_FALSE(distinct.begin()->empty());
    EXPECT_EQ(samplePicturesDrawn(), before + 1);
}
