// The API client against service doubles on loopback: request building, session
// headers, the reaction to "SecurityStatus", failures and their HUDs, the switch to
// the backup host, reply parsing, the session cookie and the loading overlay.
#include "tests/support/DefaultsFile.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/JsonCompare.h"
#include "tests/support/Pictures.h"

#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NetworkActivity.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewTags.h"
#include "foundation/api/JsonReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// One client serves the whole process, so its state outlasts a single test. Tests that need it to
// start afresh call resetToLaunchState().
CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

// The nine keys that storeSession() writes and a log-out has to remove. A key added to one list
// belongs in the other, or the log-out check will not cover it.
const QStringList kSessionKeys = {"user",         "displayName",  "mainPhoto",      "MemberID",       "rwaToken",
                                  "RestaurantID", "DatingTipsID", "SuccessStoryID", "MediaCoverageID"};

// Writes a signed-in member to the defaults only. The client is not told: tests follow this with
// resetToLaunchState() or applySessionHeaders() when the requests should carry the new values.
void storeSession(const QString& memberId, const QString& token)
{
    UserDefaults& d = UserDefaults::standard();
    d.setObject("user", QVariantMap{{"Status", 2}, {"MemberID", memberId}});
    d.setObject("displayName", "小红");
    d.setObject("mainPhoto", "/p/1.jpg");
    d.setObject("MemberID", memberId);
    d.setObject("rwaToken", token);
    d.setObject("RestaurantID", 3);
    d.setObject("DatingTipsID", 4);
    d.setObject("SuccessStoryID", 5);
    d.setObject("MediaCoverageID", 6);
}

} // namespace

// Adds nothing to the fixture but a suite name. ApiClientAtExit spells this name in the filter it
// passes to a child process, so a rename has to change both places.
class ApiClientTest : public ApiFixture {};

// ---- request building ----------------------------------------------------------

TEST_F(ApiClientTest, MethodCodesChooseTheMethodAndWhereParametersGo)
{
    // Code 1 is GET, 2 is PUT and 3 is DELETE. Every other code tried here, 0, 4 and -7, falls
    // back to POST.
    struct Case {
        int code;
        const char* method;
        // GET and DELETE carry their parameters in the address; PUT and POST carry them as a form
        // body.
        bool inQuery;
    };
    const Case cases[] = {{1, "GET", true},   {2, "PUT", false},  {3, "DELETE", true},
                          {0, "POST", false}, {4, "POST", false}, {-7, "POST", false}};
    for (const Case& c : cases) {
        primary.on(c.method, v5("/Test/Method"), Reply::json(R"({"Status":true})"));
    }
    // One value of each kind that needs its own text form. The name holds a space, `&` and `=`,
    // which would split it into several parameters if they were not encoded.
    const QVariantMap params{{"MemberID", 42}, {"Name", "张 三&x=1"}, {"Flag", true}, {"Ratio", 0.5}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CKHttpCommunicate::getStringForRequestType(c.code), QString::fromLatin1(c.method));
        // Drops the request of the case before, so the size check and front() see only this one.
        primary.clearRequests();
        CallRecord r;
        CKHttpCommunicate::createRequest("/Test/Method", params, c.code, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        EXPECT_EQ(r.successes, 1);
        ASSERT_EQ(primary.requests().size(), 1u);
        const dbl::Request req = primary.requests().front();
        EXPECT_EQ(req.method, c.method);
        EXPECT_EQ(req.path, v5("/Test/Method"));
        // `where` is the place the parameters belong and `other` the place that must stay empty,
        // so parameters sent in both places also fail.
        const auto& where = c.inQuery ? req.query : req.form;
        const auto& other = c.inQuery ? req.form : req.query;
        EXPECT_EQ(where.size(), 4u);
        EXPECT_TRUE(other.empty());
        EXPECT_EQ(req.param("MemberID"), "42");
        EXPECT_EQ(req.param("Name"), "张 三&x=1");
        // A true value travels as 1, not as the word true.
        EXPECT_EQ(req.param("Flag"), "1");
        EXPECT_EQ(req.param("Ratio"), "0.5");
        if (!c.inQuery) EXPECT_EQ(req.contentType, "application/x-www-form-urlencoded");
    }
}

TEST_F(ApiClientTest, EveryRequestCarriesTheClientHeaders)
{
    primary.on("GET", v5("/Member/GetMyInfo"), Reply::json("{}"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/GetMyInfo", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    const dbl::Request req = primary.requests().front();

    EXPECT_EQ(qs(req.header("MM-Version")), "iOS-" + ServiceConfig::shortVersion());
    EXPECT_EQ(req.header("Accept"), "application/json");
    // The expected value is built from the system's own language list, so the check holds on a
    // machine with another locale.
    EXPECT_EQ(qs(req.header("Accept-Language")), QLocale::system().uiLanguages().join(", "));
    // The expected form is a name and version, then three fields in brackets, with a scale of two
    // decimals at the end. The version is escaped because its dots would otherwise match any
    // character.
    const QRegularExpression ua(QStringLiteral(R"(^[^/]+/%1 \([^;]*; iOS [^;]*; Scale/\d+\.\d\d\)$)")
                                    .arg(QRegularExpression::escape(ServiceConfig::shortVersion())));
    EXPECT_TRUE(ua.match(qs(req.header("User-Agent"))).hasMatch()) << req.header("User-Agent");
    // Nobody is signed in: no session headers.
    EXPECT_FALSE(req.hasHeader("appID"));
    EXPECT_FALSE(req.hasHeader("appToken"));
}

// The client's messages go to the terminal under "rwa.api", off in normal use: a logging
// rule that names the category shows each request's path and outcome, and never what
// the request carried.
TEST_F(ApiClientTest, TheRequestsAreLoggedUnderTheirCategoryOnlyWhenItsRuleSaysSo)
{
    // One request that succeeds and one that fails with status 500, so both outcomes can be looked
    // for in the log.
    primary.on("GET", v5("/Member/GetMyInfo"), Reply::json("{}"));
    primary.on("POST", v5("/Member/Login"), Reply::json("{}", 500));
    // Static because a Qt message handler is a plain function pointer: the lambda below cannot
    // capture anything and can reach only static variables.
    static QStringList lines;
    static QtMessageHandler previous = nullptr;
    // Keeps messages that name a category and passes the rest to the handler installed before. The
    // category can be null, so it is tested before it is compared.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category && std::strcmp(context.category, "default") != 0)
            lines << QString::fromLatin1(context.category) + QLatin1Char('/') + QString::number(int(type)) + QLatin1Char(' ')
                         + message;
        else if (previous) previous(type, context, message);
    });
    // Sends both requests and returns the lines logged under rwa.api. It runs twice, first with
    // the category off and then with it on, and clears the lines each time so the two runs do not
    // mix.
    const auto requestBoth = [this] {
        lines.clear();
        CallRecord got, refused;
        CKHttpCommunicate::createRequest("/Member/GetMyInfo", {{QStringLiteral("MemberID"), 10000}}, 1, got.success(),
                                         got.failure(), nullptr);
        CKHttpCommunicate::createRequest("/Member/Login", {{QStringLiteral("Password"), QStringLiteral("secret-typed")}}, 0,
                                         refused.success(), refused.failure(), nullptr);
        EXPECT_TRUE(waitCalls(got, 1));
        EXPECT_TRUE(waitCalls(refused, 1));
        return lines.filter(QStringLiteral("rwa.api/"));
    };
    EXPECT_EQ(requestBoth(), QStringList()) << "quiet in normal use";
    // Switches on the debug messages of this one category. The empty rule set two lines below
    // takes the change back.
    QLoggingCategory::setFilterRules(QStringLiteral("rwa.api.debug=true"));
    const QStringList shown = requestBoth();
    QLoggingCategory::setFilterRules(QString());
    // The handler is put back before the first ASSERT, because a failed ASSERT leaves the test at
    // once and would keep the handler in place for the tests that follow.
    qInstallMessageHandler(previous);
    ASSERT_GE(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.filter(QStringLiteral("/v5/Member/GetMyInfo: HTTP 200")).size() == 1)
        << shown.join(QLatin1Char('\n')).toStdString();
    // A pattern is used because the text between the status and the word "failed" is not fixed
    // here.
    EXPECT_TRUE(shown.filter(QRegularExpression(QStringLiteral("/v5/Member/Login: HTTP 500, .*failed"))).size() == 1)
        << shown.join(QLatin1Char('\n')).toStdString();
    // The typed password and the member number were both sent as parameters, so finding either in
    // the log would mean that request contents are written out.
    EXPECT_TRUE(shown.filter(QStringLiteral("secret-typed")).isEmpty());
    EXPECT_TRUE(shown.filter(QStringLiteral("10000")).isEmpty()) << "no parameter is logged";
}

TEST_F(ApiClientTest, SessionHeadersFollowTheStoredMemberAndGoAtLogOut)
{
    primary.on("POST", v5("/Member/Echo"), Reply::json("{}"));
    // Sends one request and returns it as the server saw it. The wait uses EXPECT because the
    // ASSERT macros can only be used in functions that return nothing.
    auto sendAndRecord = [&] {
        primary.clearRequests();
        CallRecord r;
        CKHttpCommunicate::createRequest("/Member/Echo", {}, 0, r.success(), r.failure(), nullptr);
        EXPECT_TRUE(waitCalls(r, 1));
        return primary.requests().front();
    };

    // A member stored at launch: the first request already carries the headers.
    storeSession("1001", "tok-A");
    // Makes the client read the stored member again, as at a start of the application. No
    // applySessionHeaders() call is needed on this path.
    client().resetToLaunchState();
    dbl::Request req = sendAndRecord();
    EXPECT_EQ(req.header("appID"), "1001");
    EXPECT_EQ(req.header("appToken"), "tok-A");
    // The token is kept by the credential store, not in the defaults file.
    ASSERT_TRUE(readDefaultsFile(UserDefaults::standard().filePath()).has_value());
    // The token was stored through setObject("rwaToken"), yet its text must not be in the file on
    // disk. The ASSERT before it makes sure the file could be read, so that an unreadable file
    // cannot pass for one without the token.
    EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), "tok-A"));

    // A new sign-in stores another member; applySessionHeaders takes it over.
    UserDefaults::standard().setObject("MemberID", 2002);
    // Only the stored values change here. The running client takes them over with the next call,
    // and this time the member number is stored as a number while the header is still text.
    UserDefaults::standard().setObject("rwaToken", "tok-B");
    CKHttpCommunicate::applySessionHeaders();
    req = sendAndRecord();
    EXPECT_EQ(req.header("appID"), "2002");
    EXPECT_EQ(req.header("appToken"), "tok-B");

    // Log-out: the nine keys, the headers and the member's app-wide fields go.
    AppState::shared()->mobile = "138****0000";
    // Set to values that differ from the cleared state, so the checks after the log-out can tell
    // that they were reset.
    AppState::shared()->PhotoNo = 3;
    CKHttpCommunicate::clearStoredSession();
    for (const QString& key : kSessionKeys) EXPECT_FALSE(UserDefaults::standard().hasKey(key)) << key.toStdString();
    EXPECT_TRUE(AppState::shared()->mobile.isEmpty());
    EXPECT_EQ(AppState::shared()->PhotoNo, 0);
    // Sent without resetting the client, so this shows that the log-out also took the headers from
    // the one that is running.
    req = sendAndRecord();
    EXPECT_FALSE(req.hasHeader("appID"));
    EXPECT_FALSE(req.hasHeader("appToken"));

    // A launch without a stored member sets none either.
    client().resetToLaunchState();
    req = sendAndRecord();
    EXPECT_FALSE(req.hasHeader("appID"));
}

// A raw loopback server for replies no HTTP library would send on purpose.
class RawServer {
public:
    // Answers a connection with the given bytes exactly as they stand and then closes it. This
    // makes replies possible that break off early or never come.
    explicit RawServer(QByteArray response) : m_response(std::move(response))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request can arrive in several pieces, so they are collected until the
                    // blank line that ends the headers. The buffer is shared and never cleared, so
                    // a second connection is answered at its first bytes.
                    m_received += s->readAll();
                    if (!m_received.contains("\r\n\r\n")) return;
                    // With an empty response nothing is written, and the client sees the
                    // connection close without a reply.
                    s->write(m_response);
                    s->flush();
                    // disconnectFromHost() sends what is still waiting to be written before it
                    // closes, so the response is not cut short here.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, so tests can run side by side. root() asks
        // the server for the chosen number.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_received;
};

// ---- SecurityStatus --------------------------------------------------------------

TEST_F(ApiClientTest, SecurityStatusThatIsNotTrueSignsTheMemberOut)
{
    // "false" and "0" sign the member out. "true", "1", "Yes" and a missing header leave the
    // session alone, so an older or plain reply does no harm to it.
    struct Case {
        const char* header; // nullptr: no header
        // Stored as the app-wide AFNetWorkNumber. Under 5 and 0 the sign-out brings up the login
        // screen; under 8 the member is signed out without it.
        int screenCode;
        bool signsOut;
        bool presentsLogin;
    };
    const Case cases[] = {
        {"false", 5, true, true},  {"0", 0, true, true},   {"false", 8, true, false}, {nullptr, 5, false, false},
        {"true", 5, false, false}, {"1", 5, false, false}, {"Yes", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header ? c.header : "(absent)");
        SCOPED_TRACE(c.screenCode);
        // A case that signs out changes the defaults, the window and the recorded statistics, so
        // each case starts again from nothing.
        resetSharedState();
        newWindow();
        AppState::shared()->AFNetWorkNumber = c.screenCode;
        storeSession("77", "tok");
        // Has to follow storeSession(), so that the client starts this case with the member's
        // headers. Otherwise the header check at the end would pass without a sign-out.
        client().resetToLaunchState();

        Reply reply = Reply::json(R"({"Status":false,"Message":"已在别处登录"})");
        if (c.header) reply.headers.push_back({"SecurityStatus", c.header});
        primary.on("POST", v5("/Dating/SendDating"), reply);

        CallRecord r;
        CKHttpCommunicate::createRequest("/Dating/SendDating", {{"MemberID", "77"}}, 0, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        // The reply is handed on in every case.
        ASSERT_EQ(r.successes, 1);
        EXPECT_EQ(r.reply.toMap().value("Message").toString(), "已在别处登录");

        // Three of the nine keys stand for the whole set.
        // SessionHeadersFollowTheStoredMemberAndGoAtLogOut goes through them all.
        EXPECT_EQ(UserDefaults::standard().hasKey("MemberID"), !c.signsOut);
        EXPECT_EQ(UserDefaults::standard().hasKey("rwaToken"), !c.signsOut);
        EXPECT_EQ(UserDefaults::standard().hasKey("MediaCoverageID"), !c.signsOut);
        // A sign-out also records a usage event and shows a HUD. Both are compared with signsOut,
        // so they must also be missing in the other cases.
        EXPECT_EQ(rwa::test::kits().stats.eventLabels().contains("Onclick 退出登录成功"), c.signsOut);
        EXPECT_EQ(hudTexts().contains("抱歉！无权限查看"), c.signsOut);
        ViewController* presented = root->presentedViewController();
        EXPECT_EQ(presented != nullptr, c.presentsLogin);
        if (presented) EXPECT_EQ(presented->className(), "LoginViewController");
        if (c.signsOut) {
            // Looks at the running client itself, since removing the stored keys alone would leave
            // the old header on the next request.
            EXPECT_EQ(client().HTTPManager()->requestSerializer().valueForHTTPHeaderField("appID"), QString());
        }
    }
}

// ---- failures ---------------------------------------------------------------------

TEST_F(ApiClientTest, RejectedRepliesFailWithNetworkErrorHUD)
{
    // A reply is refused for its status first of all, even when the body is fine, as in the first
    // case. With status 200 it is refused for a content type that is not accepted, or for a body
    // that has none.
    struct Case {
        const char* name;
        Reply reply;
        int code;
        // The HTTP status is kept in the error as well, so a caller can tell a 404 from a 500
        // although both have the same code. For the refused content types it is 200.
        int status;
    };
    const Case cases[] = {
        {"500", Reply::json(R"({"Status":true})", 500), NetworkErrorCode::BadServerResponse, 500},
        {"404", Reply::text("missing", "text/html", 404), NetworkErrorCode::BadServerResponse, 404},
        {"302 without location", Reply::text("", "text/plain", 302), NetworkErrorCode::BadServerResponse, 302},
        {"xml", Reply::text("<a/>", "application/xml"), NetworkErrorCode::CannotDecodeContentData, 200},
        {"no content type", Reply::text("{}", ""), NetworkErrorCode::CannotDecodeContentData, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case, so hudTexts() holds only what this request showed.
        newWindow();
        primary.on("GET", v5("/Filter/Get"), c.reply);
        CallRecord r;
        CKHttpCommunicate::createRequest("/Filter/Get", {}, 1, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        // Lets the events that follow the callback run, so that the HUD is up before it is read.
        processEvents(2);
        EXPECT_EQ(r.successes, 0);
        ASSERT_EQ(r.failures, 1);
        EXPECT_EQ(r.error.code, c.code);
        EXPECT_EQ(r.error.httpStatus, c.status);
        EXPECT_EQ(hudTexts(), QStringList{"网络异常"});
        // The server did answer, if badly, so there is no reason to change hosts: the client stays
        // on the primary.
        EXPECT_EQ(client().currentBase(), ServiceConfig::primaryBase());
    }
}

TEST_F(ApiClientTest, AcceptedContentTypesAndEmptyBodiesPass)
{
    // The comparison has to ignore parameters such as charset and their letter case. All four
    // types carry the same JSON, which is parsed in each case, even under text/html.
    const char* types[] = {"application/json; charset=utf-8", "text/json", "text/html", "text/plain; charset=UTF-8"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        primary.on("GET", v5("/Info"), Reply::text(R"({"Status":true})", type));
        CallRecord r;
        CKHttpCommunicate::createRequest("/Info", {}, 1, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        EXPECT_EQ(r.successes, 1);
        EXPECT_TRUE(r.reply.toMap().value("Status").toBool());
    }
    // An empty body needs no content type.
    primary.on("GET", v5("/Info"), Reply::text("", "", 204));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Info", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    EXPECT_EQ(r.successes, 1);
    // The empty body arrives as an empty string and not as an invalid QVariant, so a caller can
    // still tell it from a body that could not be read.
    EXPECT_EQ(r.reply, QVariant(QString("")));
}

TEST_F(ApiClientTest, TimeOutAfterFifteenSecondsShowsRequestTimedOut)
{
    // The server takes the request but holds back its reply, so only the client's own time limit
    // can end the call.
    Reply hang = Reply::json("{}");
    hang.hang = true;
    primary.on("POST", v5("/Dating/GetDating"), hang);
    QWidget* view = new QWidget(window.get());
    view->setGeometry(0, 0, 375, 667);

    CallRecord r;
    CKHttpCommunicate::createRequest("/Dating/GetDating", {}, 0, r.success(), r.failure(), view);
    // The request travels over a real socket while the time limit runs on the virtual clock.
    // Waiting until it has arrived makes sure the time-out ends a request that was really under
    // way.
    ASSERT_TRUE(waitFor([&] { return primary.requestCount() >= 1; }));
    EXPECT_NE(LoadingOverlay::findIn(view), nullptr);

    // One millisecond short of the limit nothing may have happened. The next single millisecond
    // makes it 15000 and has to end the call.
    clock.advance(14999);
    processEvents(3);
    EXPECT_EQ(r.calls(), 0);
    clock.advance(1);
    ASSERT_TRUE(waitCalls(r, 1));
    // Gives the HUD and the removal of the overlay their turn before they are checked.
    processEvents(3);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.successes, 0);
    EXPECT_EQ(r.error.code, NetworkErrorCode::TimedOut);
    EXPECT_EQ(hudTexts(), QStringList{"请求超时"});
    EXPECT_EQ(LoadingOverlay::findIn(view), nullptr);
    // The time-out has to give back the activity indicator too, or it would go on showing for a
    // request that no longer exists.
    EXPECT_FALSE(NetworkActivity::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(ApiClientTest, UnreachablePrimarySwitchesToBackupAndResends)
{
    const QString backupRoot = qs(backup.root());
    // Nothing listens on the unused port, so the connection to the primary is refused at once.
    // That refusal is what starts the switch.
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()), backupRoot);
    Reply held = Reply::json(R"({"Status":true,"Message":"邀约已发送"})");
    // The backup holds its reply, which leaves the client between the switch and the outcome,
    // where the checks below look at it.
    held.hang = true;
    backup.on("POST", v5("/Dating/SendDating"), held);
    QWidget* view = new QWidget(window.get());

    CallRecord r;
    CKHttpCommunicate::createRequest("/Dating/SendDating", {{"MemberID", "5"}, {"MatchID", "9"}, {"Status", 2}}, 0, r.success(),
                                     r.failure(), view);
    // The request goes on at the backup host, under the loading cover, and the caller has heard nothing yet.
    ASSERT_TRUE(waitFor([&] { return backup.requestCount() >= 1; }));
    processEvents(3);
    EXPECT_EQ(r.calls(), 0);
    EXPECT_NE(LoadingOverlay::findIn(view), nullptr);
    // The first attempt and the one sent to the backup count as a single call.
    EXPECT_EQ(client().callsUnderWay(), 1);
    backup.releaseHung();
    ASSERT_TRUE(waitCalls(r, 1));
    // Leaves time for a second callback to turn up. `order` then has to hold exactly one entry.
    processEvents(10);
    // Its one outcome is the backup's reply.
    EXPECT_EQ(r.order, QStringList{"success"});
    EXPECT_EQ(r.reply.toMap().value("Message").toString(), "邀约已发送");
    EXPECT_TRUE(hudTexts().isEmpty());
    EXPECT_EQ(client().currentBase(), backupRoot + "/v5");
    // The address for pictures moves together with the API address, so pictures are also loaded
    // from the backup while it is in use.
    EXPECT_EQ(AppState::shared()->imgdomain, backupRoot);
    ASSERT_EQ(backup.requests().size(), 1u);
    // The second request has to carry the parameters of the first, including the number that is
    // sent as text.
    EXPECT_EQ(backup.requests().front().param("MatchID"), "9");
    EXPECT_EQ(backup.requests().front().param("Status"), "2");
    EXPECT_EQ(LoadingOverlay::findIn(view), nullptr);

    // While on the backup, a -1004 neither re-sends nor shows anything.
    backup.stop();
    // The backup is stopped, so this connection is refused as well. The caller gets its failure,
    // and the overlay has to go even though no HUD is shown.
    CallRecord second;
    CKHttpCommunicate::createRequest("/Dating/SendDating", {}, 0, second.success(), second.failure(), view);
    ASSERT_TRUE(waitCalls(second, 1));
    processEvents(10);
    EXPECT_EQ(second.order, QStringList{"failure"});
    EXPECT_EQ(second.error.code, NetworkErrorCode::CannotConnectToHost);
    EXPECT_TRUE(hudTexts().isEmpty());
    EXPECT_EQ(LoadingOverlay::findIn(view), nullptr);

    // 600 s after the switch the primary host is back.
    clock.advance(599'000);
    EXPECT_EQ(client().currentBase(), backupRoot + "/v5");
    clock.advance(1'000);
    EXPECT_EQ(client().currentBase(), ServiceConfig::primaryBase());
    EXPECT_EQ(AppState::shared()->imgdomain, ServiceConfig::imageRoot());
}

// Only the API root is named, and it stops answering: the switch to the backup stays on
// the named root. The build's default ports (nobody's here; another user may hold them)
// receive nothing, the session headers least of all.
TEST_F(ApiClientTest, AClosedNamedApiRootSendsNothingToTheDefaultPorts)
{
    // The default roots are compiled in. The test takes their ports for itself, which makes sense
    // only if they are on this machine; otherwise it is skipped.
    const QUrl defaultBackup(QStringLiteral(RWA_BACKUP_ROOT));
    const QUrl defaultImages(QStringLiteral(RWA_IMAGE_ROOT));
    if (defaultBackup.host() != QStringLiteral("127.0.0.1") || defaultImages.host() != QStringLiteral("127.0.0.1"))
        GTEST_SKIP() << "this build's default roots are not on this machine";
    // Another user's listeners on the default ports.
    QTcpServer backupPort, imagePort;
    // Collects each connection that arrives at a default port. The list has to be empty at the
    // end.
    QList<QTcpSocket*> reached;
    for (const auto& listener : {std::pair{&backupPort, defaultBackup.port()}, std::pair{&imagePort, defaultImages.port()}}) {
        QTcpServer* server = listener.first;
        const int port = listener.second;
        // Tries for up to 10 seconds, because another process may be using the port for a moment.
        ASSERT_TRUE(waitFor([&] { return server->listen(QHostAddress::LocalHost, quint16(port)); }, 10000))
            << "port " << port << " is taken: " << server->errorString().toStdString();
        QObject::connect(server, &QTcpServer::newConnection, server, [server, &reached] {
            while (QTcpSocket* s = server->nextPendingConnection()) reached << s;
        });
    }
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
    // The root is named through the environment, and the three empty settings below take back
    // whatever was set in code, so this one name decides all three addresses.
    qputenv("RWA_API_ROOT", closed.toUtf8());
    ServiceConfig::setApiRoot(QString());
    ServiceConfig::setBackupRoot(QString());
    ServiceConfig::setImageRoot(QString());
    // imgdomain is a stored copy of the image root and has to be refreshed after the roots have
    // changed.
    AppState::shared()->imgdomain = ServiceConfig::imageRoot();
    client().resetToLaunchState();
    storeSession("77", "tok-named-only");

    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/CheckLogin", {}, 0, r.success(), r.failure(), nullptr);
    // The results are kept in variables and checked later. An ASSERT at this point could leave the
    // test with RWA_API_ROOT still set, and later tests would inherit it.
    const bool called = waitCalls(r, 1);
    // The re-send goes to the backup root, which is the named root again, and fails too.
    const bool settled = waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 5000);
    processEvents(10);
    // Read while the variable is still set, since the backup root follows the named API root.
    const QString backupRoot = ServiceConfig::backupRoot();
    qunsetenv("RWA_API_ROOT");
    EXPECT_TRUE(called);
    EXPECT_TRUE(settled);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::CannotConnectToHost);
    // Backup and API root are the same closed address, so the second attempt fails like the first.
    // The caller hears of one failure, and the picture address stays on the named root as well.
    EXPECT_EQ(backupRoot.toStdString(), closed.toStdString());
    EXPECT_TRUE(AppState::shared()->imgdomain.startsWith(closed)) << AppState::shared()->imgdomain.toStdString();
    EXPECT_TRUE(reached.isEmpty()) << reached.size() << " connection(s) reached a default port";
}

TEST_F(ApiClientTest, ResentRequestFailingAgainEndsInOneFailure)
{
    // Two closed ports: the first attempt is refused, the switch happens, and the second attempt
    // is refused too.
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                  QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/CheckLogin", {}, 0, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    // Let anything the re-send to the (also unreachable) backup could still bring come.
    ASSERT_TRUE(waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
    // More events are run after the first callback, so that a second failure for the same call
    // would be seen. No HUD belongs to this ending.
    processEvents(10);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::CannotConnectToHost);
    EXPECT_TRUE(hudTexts().isEmpty());
}

TEST_F(ApiClientTest, UnresolvableHostFailsWithNetworkErrorAndStaysOnThePrimary)
{
    // A name longer than any DNS name (five labels of 60 letters) never resolves: the
    // resolver refuses it on this machine, so no query leaves it.
    const QString label(60, QLatin1Char('a'));
    // Five labels of 60 letters, five dots and seven more letters make 312 characters, over the
    // limit of 253 for a DNS name. Each label by itself keeps to the limit of 63.
    const QString host = QStringList{label, label, label, label, label, QStringLiteral("invalid")}.join(QLatin1Char('.'));
    pointClientAt(QStringLiteral("http://") + host, qs(backup.root()));
    // The backup is ready with a good answer, so if the client did switch, the call would succeed
    // and the test would notice.
    backup.on("GET", v5("/Filter/Get"), Reply::json(R"({"Status":true})"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Filter/Get", {}, 1, r.success(), r.failure(), nullptr);
    // Name resolution runs in real time, so this wait is given 10 seconds.
    ASSERT_TRUE(waitCalls(r, 1, 10000));
    ASSERT_TRUE(waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
    processEvents(10);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::CannotFindHost);
    EXPECT_EQ(hudTexts(), QStringList{"网络异常"});
    EXPECT_EQ(client().currentBase(), ServiceConfig::primaryBase());
    EXPECT_EQ(backup.requestCount(), 0u);
    // Nothing is scheduled to bring the primary host back either: it never left.
    clock.advance(CKHttpCommunicate::kRestorePrimaryAfterMs);
    EXPECT_EQ(client().currentBase(), ServiceConfig::primaryBase());
}

// ---- redirects ---------------------------------------------------------------------

// The primary and the backup double listen on different ports: two origins.
TEST_F(ApiClientTest, RedirectToAnotherOriginIsRefusedAndCarriesNoSessionHeaders)
{
    storeSession("77", "secret-token");
    CKHttpCommunicate::applySessionHeaders();
    // The same path exists on the other server and answers there for both methods. A redirect that
    // was followed would therefore succeed and be counted.
    const std::string elsewhere = backup.root() + "/v5/Member/Info";
    backup.on("GET", v5("/Member/Info"), Reply::json(R"({"Status":true,"Message":"elsewhere"})"));
    backup.on("POST", v5("/Member/Info"), Reply::json(R"({"Status":true,"Message":"elsewhere"})"));
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        // A new window for each method keeps the HUD of the first failure out of the second pass.
        newWindow();
        Reply moved = Reply::text("", "text/plain", 302);
        moved.headers = {{"Location", elsewhere}};
        primary.on(method, v5("/Member/Info"), moved);
        CallRecord r;
        CKHttpCommunicate::createRequest("/Member/Info", {{"MemberID", "77"}}, std::string(method) == "GET" ? 1 : 0, r.success(),
                                         r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        processEvents(10);
        EXPECT_EQ(r.order, QStringList{"failure"});
        // A refused connection is the error that starts the switch to the backup. A refused
        // redirect must not look like one, or the request would reach the other origin that way.
        EXPECT_NE(r.error.code, NetworkErrorCode::CannotConnectToHost); // no switch to the backup either
        EXPECT_EQ(backup.requestCount(), 0u);
        ASSERT_EQ(primary.requestsTo(v5("/Member/Info")).size(), 1u);
        // The first request did carry the token. So the empty count at the other server means the
        // token was kept from it, not that there was none to send.
        EXPECT_EQ(primary.requestsTo(v5("/Member/Info")).front().header("appToken"), "secret-token");
        primary.clearRequests();
    }

    // A download is refused the same way.
    Reply moved = Reply::text("", "text/plain", 302);
    moved.headers = {{"Location", backup.root() + "/files/a.bin"}};
    primary.on("GET", "/files/a.bin", moved);
    backup.serveFile("/files/a.bin", "application/octet-stream", "bytes");
    // Held through shared pointers that the callback copies, so a callback that comes after a
    // failed ASSERT still writes to memory that exists.
    auto done = std::make_shared<std::optional<NetworkError>>();
    auto called = std::make_shared<bool>(false);
    CKHttpCommunicate::createDownloadFileWithURLString(
        qs(primary.root() + "/files/a.bin"), nullptr,
        [](const CKDownloadResponse&) { return QDir::temp().filePath("rwa-redirect-test.bin"); },
        [done, called](const QString&, const std::optional<NetworkError>& e) {
            *done = e;
            *called = true;
        });
    ASSERT_TRUE(waitFor([called] { return *called; }));
    // The download reports the redirect as an error, and the file server at the other origin has
    // seen no request.
    EXPECT_TRUE(done->has_value());
    EXPECT_EQ(backup.requestCount(), 0u);
    // Clears up in case a file was written. Removing one that does not exist does no harm.
    QFile::remove(QDir::temp().filePath("rwa-redirect-test.bin"));
}

TEST_F(ApiClientTest, RedirectWithinTheSameOriginIsFollowedWithTheSessionHeaders)
{
    storeSession("77", "secret-token");
    CKHttpCommunicate::applySessionHeaders();
    Reply moved = Reply::text("", "text/plain", 302);
    // A full address with the same scheme, host and port as the first request, which makes it the
    // same origin.
    moved.headers = {{"Location", primary.root() + "/v5/Member/InfoNew"}};
    primary.on("GET", v5("/Member/Info"), moved);
    primary.on("GET", v5("/Member/InfoNew"), Reply::json(R"({"Status":true,"Message":"here"})"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/Info", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    EXPECT_EQ(r.order, QStringList{"success"});
    EXPECT_EQ(r.reply.toMap().value("Message").toString(), "here");
    const auto followed = primary.requestsTo(v5("/Member/InfoNew"));
    // Exactly one request at the new address, with both session headers on it: the client has to
    // carry them over to the second request.
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed.front().header("appID"), "77");
    EXPECT_EQ(followed.front().header("appToken"), "secret-token");
}

TEST_F(ApiClientTest, BrokenRepliesEndInTheFailureCallback)
{
    struct Case {
        const char* name;
        // The exact bytes the server sends. The first reply promises 500 bytes of body and closes
        // after 12; the second closes without sending anything.
        QByteArray raw;
        int code;
    };
    const Case cases[] = {
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"Status\":tr",
         NetworkErrorCode::NetworkConnectionLost},
        {"closed before any reply", "", NetworkErrorCode::NetworkConnectionLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with a HUD, so a new window keeps the one before out of the comparison.
        newWindow();
        RawServer server(c.raw);
        // RawServer takes the place of the primary double for this case; the backup stays as it
        // was.
        pointClientAt(server.root(), qs(backup.root()));
        CallRecord r;
        CKHttpCommunicate::createRequest("/Member/Login", {{"loginMethod", 1}}, 0, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1));
        processEvents(2);
        EXPECT_EQ(r.successes, 0);
        // A connection that was made and then lost is a different error from one that was refused,
        // and it is reported with a HUD.
        EXPECT_EQ(r.error.code, c.code);
        EXPECT_EQ(hudTexts(), QStringList{"网络异常"});
    }
}

TEST_F(ApiClientTest, BodyLargerThanTheLimitFails)
{
    // The limit is lowered to 65,536 bytes, so a body of 204,800 is enough to pass it and the test
    // stays quick.
    client().setMaximumBodyBytes(64 * 1024);
    primary.on("GET", v5("/Big"), Reply::text(std::string(200 * 1024, 'x'), "text/plain"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Big", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    EXPECT_EQ(r.successes, 0);
    // The type text/plain is accepted and the status is fine, so the size is the only reason left
    // for this reply to fail.
    EXPECT_EQ(r.error.code, NetworkErrorCode::DataLengthExceedsMaximum);
    EXPECT_EQ(hudTexts(), QStringList{"网络异常"});
}

// ---- reply bodies ----------------------------------------------------------------------

TEST_F(ApiClientTest, BodiesAreParsedAsJsonObjectsOrArraysElseHandedOnAsText)
{
    // Three MiB, 3,145,728 letters, to show that a long text comes through whole when it is not
    // JSON.
    const std::string big(3 * 1024 * 1024, 'a');
    struct Case {
        const char* name;
        std::string body;
        // What the success callback has to receive. Only objects and arrays are turned into
        // containers: a bare 42, true or quoted string stays text, quotes included. Bytes that are
        // not UTF-8 give an invalid QVariant, and even that is a success.
        QVariant expected;
    };
    const Case cases[] = {
        {"object", R"({"Status":true,"Message":"好"})", QVariantMap{{"Status", true}, {"Message", "好"}}},
        {"array", R"([1,"b"])", QVariantList{1.0, "b"}},
        {"text ok", "ok", QString("ok")},
        {"bare true", "true", QString("true")},
        {"bare number", "42", QString("42")},
        {"bare string", R"("hi")", QString(R"("hi")")},
        {"truncated json", R"({"Status":)", QString(R"({"Status":)")},
        {"empty", "", QString("")},
        {"invalid utf-8", std::string("\xff\xfe\x80", 3), QVariant()},
        {"huge text", big, QString::fromStdString(big)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", v5("/Shape"), Reply::text(c.body, "application/json"));
        CallRecord r;
        CKHttpCommunicate::createRequest("/Shape", {}, 1, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1, 15000));
        ASSERT_EQ(r.successes, 1);
        // Validity and type are checked apart from the value, because comparing QVariants converts
        // between number types and would let a different type through.
        EXPECT_EQ(r.reply.isValid(), c.expected.isValid());
        EXPECT_EQ(r.reply.typeId(), c.expected.typeId());
        EXPECT_TRUE(r.reply == c.expected);
    }
    // Nulls and odd types come through as they are, nothing breaks.
    primary.on("GET", v5("/Shape"), Reply::json(R"({"Status":null,"List":[null,{"a":null}],"Message":7})"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Shape", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    const QVariantMap m = r.reply.toMap();
    // A JSON null stays in the map as a value of the null type, so the key is present and can be
    // told from a missing one.
    EXPECT_EQ(m.value("Status").typeId(), QMetaType::Nullptr);
    // The null inside the list keeps its place as well, so the positions of the other entries do
    // not shift.
    EXPECT_EQ(m.value("List").toList().size(), 2);
    EXPECT_TRUE(hudTexts().isEmpty());
}

TEST_F(ApiClientTest, DataToJsonStringWritesObjectsAndArraysOnly)
{
    const QVariantMap object{{"MemberID", 5}, {"Name", "张三"}, {"List", QVariantList{1, "x"}}};
    const QString text = CKHttpCommunicate::DataTOjsonString(object);
    // The result is null, not just empty, for input that cannot be written. isNull() is therefore
    // the test to use here and in the checks below.
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(text.contains('\n')); // pretty-printed
    EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).toVariant().toMap().value("Name").toString(), "张三");
    EXPECT_FALSE(CKHttpCommunicate::DataTOjsonString(QVariantList{true}).isNull());
    // A single number or an invalid value is no object or array, so there is nothing to write and
    // the result is null.
    EXPECT_TRUE(CKHttpCommunicate::DataTOjsonString(QVariant(5)).isNull());
    EXPECT_TRUE(CKHttpCommunicate::DataTOjsonString(QVariant()).isNull());
}

// ---- session cookie ------------------------------------------------------------------

TEST_F(ApiClientTest, SessionCookieIsStoredAfterSuccessAndOnlyEcmIdIsRestored)
{
    Reply login = Reply::json(R"({"Status":2})");
    // Two cookies in one reply. Both would go into the client's jar, but only ECM_ID may be kept
    // beyond this run.
    login.headers = {{"Set-Cookie", "ECM_ID=abc123; Path=/"}, {"Set-Cookie", "Other=1; Path=/"}};
    primary.on("POST", v5("/Member/Login"), login);
    primary.on("GET", v5("/Member/Next"), Reply::json("{}"));

    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/Login", {}, 0, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    // The session cookie is a session credential: the credential store keeps it, not the defaults.
    const QString stored = CredentialStore::shared().secret("ECM_ID");
    // The store holds the cookie as text with its name in front, which is why the check looks for
    // name and value together.
    EXPECT_TRUE(stored.contains("ECM_ID=abc123"));
    EXPECT_FALSE(stored.contains("Other=1"));
    EXPECT_FALSE(UserDefaults::standard().hasKey("Cookie"));
    // The file itself is searched for the value, as it could also stand there under a key other
    // than Cookie.
    EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), "abc123"));

    // A new launch: the jar starts empty, and only ECM_ID comes back from the store.
    client().resetToLaunchState();
    // The first request after the reset. Its cookies can come only from the store, since the jar
    // has just been emptied.
    CallRecord next;
    CKHttpCommunicate::createRequest("/Member/Next", {}, 1, next.success(), next.failure(), nullptr);
    ASSERT_TRUE(waitCalls(next, 1));
    // The last request to this path, because the same address is asked again after the log-out
    // below.
    const dbl::Request req = primary.requestsTo(v5("/Member/Next")).back();
    ASSERT_EQ(req.cookies.count("ECM_ID"), 1u);
    EXPECT_EQ(req.cookies.at("ECM_ID"), "abc123");
    EXPECT_EQ(req.cookies.count("Other"), 0u);

    // A log-out drops the stored and the live session cookie.
    CKHttpCommunicate::clearStoredSession();
    // The client keeps running through the log-out, so the request after it shows that the cookie
    // has also left the jar in memory.
    EXPECT_FALSE(CredentialStore::shared().hasSecret("ECM_ID"));
    CallRecord after;
    CKHttpCommunicate::createRequest("/Member/Next", {}, 1, after.success(), after.failure(), nullptr);
    ASSERT_TRUE(waitCalls(after, 1));
    EXPECT_EQ(primary.requestsTo(v5("/Member/Next")).back().cookies.count("ECM_ID"), 0u);
}

TEST_F(ApiClientTest, APlainStoredCookieMovesToTheCredentialStoreAndIsStillSent)
{
    // Older versions kept the cookies in the plain defaults, without domain or path.
    UserDefaults::standard().setObject("Cookie", QByteArray("ECM_ID=bare\nOther=2\nJUNK\n\n;;=\n"));
    // Of the lines stored above, only the first is a session cookie. The others, another cookie, a
    // word without `=`, an empty line and bare separators, have to be passed over without stopping
    // the reading.
    primary.on("GET", v5("/Member/Next"), Reply::json("{}"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/Next", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    // The cookie is on the very first request, so it has to be moved and put to use before that
    // request is built. It came without a domain, so the client has to send it to the current host
    // all the same.
    const dbl::Request req = primary.requests().back();
    ASSERT_EQ(req.cookies.count("ECM_ID"), 1u);
    EXPECT_EQ(req.cookies.at("ECM_ID"), "bare");
    EXPECT_EQ(req.cookies.count("Other"), 0u);
    // Moved: the credential store has the session cookie, the defaults file nothing of it.
    EXPECT_TRUE(CredentialStore::shared().secret("ECM_ID").startsWith("ECM_ID=bare"));
    // After the move the old key is gone. The file is searched too, so the value cannot be left
    // there under another name.
    EXPECT_FALSE(UserDefaults::standard().hasKey("Cookie"));
    EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), "bare"));
}

TEST_F(ApiClientTest, AReplyThatOutlivesItsSessionStoresNoCookie)
{
    // Run for a success and for a status 500, because both kinds of reply can bring a Set-Cookie
    // header.
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "a success" : "a refused status");
        Reply late = success ? Reply::json(R"({"Status":2})") : Reply::json(R"({"Status":false})", 500);
        late.headers = {{"Set-Cookie", "ECM_ID=late; Path=/"}};
        // Held until the log-out is done, which puts the log-out between the request and its
        // reply.
        late.hang = true;
        primary.on("POST", v5("/Member/Slow"), late);
        primary.on("GET", v5("/Member/Next"), Reply::json("{}"));
        primary.clearRequests();

        CallRecord r;
        CKHttpCommunicate::createRequest("/Member/Slow", {}, 0, r.success(), r.failure(), nullptr);
        // The request has to have left under the old session before the log-out. Otherwise the
        // reply would belong to the new state and prove nothing.
        ASSERT_TRUE(waitFor([&] { return primary.requestCount() >= 1; }));
        CKHttpCommunicate::clearStoredSession(); // the member logs out while the reply is on its way
        primary.releaseHung();
        // The caller still gets its callback. Only the cookie that came with the reply is dropped.
        ASSERT_TRUE(waitCalls(r, 1));
        processEvents();

        EXPECT_FALSE(CredentialStore::shared().hasSecret("ECM_ID"));
        // The store was checked above; this checks the jar in memory, which would otherwise send
        // the late cookie with the next request.
        for (const QNetworkCookie& c : client().HTTPManager()->cookieStorage()->allStoredCookies())
            EXPECT_NE(c.name(), QByteArray("ECM_ID"));
        CallRecord next;
        CKHttpCommunicate::createRequest("/Member/Next", {}, 1, next.success(), next.failure(), nullptr);
        ASSERT_TRUE(waitCalls(next, 1));
        EXPECT_EQ(primary.requestsTo(v5("/Member/Next")).back().cookies.count("ECM_ID"), 0u);
    }
}

TEST_F(ApiClientTest, NoCookiesAreStoredWithoutASuccessCallback)
{
    // The reply is a good one and brings a session cookie, so the missing callback is the only
    // thing that can keep it from being stored.
    Reply reply = Reply::json("{}");
    reply.headers = {{"Set-Cookie", "ECM_ID=zzz; Path=/"}};
    primary.on("POST", v5("/Member/Quiet"), reply);
    CallRecord r;
    // Null in place of the success callback. The client has to cope with that and call nothing.
    CKHttpCommunicate::createRequest("/Member/Quiet", {}, 0, nullptr, r.failure(), nullptr);
    // No callback will come to wait for, so the activity indicator going out marks the end of the
    // request.
    ASSERT_TRUE(waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }));
    processEvents(3);
    // Makes sure the request was really made, since an indicator that never came on would also end
    // the wait above.
    EXPECT_EQ(primary.requestCount(), 1u);
    EXPECT_EQ(r.calls(), 0);
    EXPECT_FALSE(CredentialStore::shared().hasSecret("ECM_ID"));
    EXPECT_FALSE(UserDefaults::standard().hasKey("Cookie"));
}

// ---- loading overlay and indicator ------------------------------------------------------

TEST_F(ApiClientTest, OverlayIsOnePerViewAndTheFirstCompletionRemovesIt)
{
    Reply hang = Reply::json(R"({"Status":true})");
    // Both replies are held, so the overlay can be looked at while two requests for the same view
    // are open.
    hang.hang = true;
    primary.on("GET", v5("/Slow"), hang);
    QWidget* view = new QWidget(window.get());
    view->setGeometry(0, 0, 375, 667);
    view->show();
    // A real button under the overlay, to show below that a touch at its place meets the overlay
    // instead.
    auto* button = new QPushButton("确定", view);
    button->setGeometry(100, 300, 100, 40);
    button->show();

    CallRecord a, b;
    struct Seen {
        int completions = 0;
        bool overlayGoneAtFirstCompletion = false;
    };
    // Shared with both callbacks, so whichever request completes first is the one that looks for
    // the overlay.
    auto seen = std::make_shared<Seen>();
    QPointer<QWidget> guard(view);
    // Wraps a record's success callback. On the first completion of the two it notes whether the
    // overlay has already gone, and then calls the real one. The overlay thus has to be removed
    // before the caller is told.
    auto note = [seen, guard](CallRecord& rec) {
        return [seen, guard, s = rec.success()](const QVariant& v) {
            if (++seen->completions == 1) seen->overlayGoneAtFirstCompletion = LoadingOverlay::findIn(guard) == nullptr;
            s(v);
        };
    };
    CKHttpCommunicate::createRequest("/Slow", {}, 1, note(a), a.failure(), view);
    CKHttpCommunicate::createRequest("/Slow", {}, 1, note(b), b.failure(), view);
    ASSERT_TRUE(waitFor([&] { return primary.requestCount() >= 2; }));
    EXPECT_TRUE(NetworkActivity::shared().isNetworkActivityIndicatorVisible());

    // Counts by tag over all descendants, so a second overlay would be found however deep it was
    // placed.
    int overlays = 0;
    for (QWidget* w : view->findChildren<QWidget*>())
        if (tagOf(w) == LoadingOverlay::kTag) ++overlays;
    EXPECT_EQ(overlays, 1);
    auto* overlay = qobject_cast<LoadingOverlay*>(LoadingOverlay::findIn(view));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), view->rect());
    // Half the screen's width, 320:300 high, centred on the view.
    const int w = Application::mainScreenSize().width() / 2;
    EXPECT_EQ(overlay->imageView()->size(), QSize(w, w * 320 / 300));
    // Sizes with odd numbers have no exact middle pixel, so the two centres may differ by one.
    EXPECT_LE((overlay->imageView()->geometry().center() - view->rect().center()).manhattanLength(), 1);
    // It takes the touches meant for the view.
    EXPECT_EQ(view->childAt(button->geometry().center()), overlay);
    // Eight images, 2 s per cycle.
    EXPECT_EQ(overlay->currentFrame(), 0);
    // One cycle of 2 s over eight images makes 250 ms for each. One step shows image 1, six more
    // show image 7, the last, and the next step starts again at 0.
    clock.advance(LoadingOverlay::kFrameMs);
    EXPECT_EQ(overlay->currentFrame(), 1);
    clock.advance(LoadingOverlay::kFrameMs * 6);
    EXPECT_EQ(overlay->currentFrame(), 7);
    clock.advance(LoadingOverlay::kFrameMs);
    EXPECT_EQ(overlay->currentFrame(), 0);

    primary.releaseHung();
    // Waits for both requests together, as the order in which the held replies arrive is not
    // fixed.
    ASSERT_TRUE(waitFor([&] { return a.calls() + b.calls() >= 2; }));
    EXPECT_TRUE(seen->overlayGoneAtFirstCompletion);
    EXPECT_EQ(LoadingOverlay::findIn(view), nullptr);
    EXPECT_FALSE(NetworkActivity::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(ApiClientTest, RequestWithoutViewShowsAndRemovesNoOverlay)
{
    primary.on("GET", v5("/Plain"), Reply::json("{}"));
    QWidget* view = new QWidget(window.get());
    // Somebody else's view with tag 500 is not the client's to remove.
    auto* own = new QWidget(view);
    // Gives an ordinary widget the tag the overlay uses, so findIn() finds it. The request below
    // names no view, so it must neither add an overlay nor take this widget away.
    setTag(own, LoadingOverlay::kTag);

    CallRecord r;
    CKHttpCommunicate::createRequest("/Plain", {}, 1, r.success(), r.failure(), nullptr);
    EXPECT_TRUE(window->findChildren<LoadingOverlay*>().isEmpty());
    ASSERT_TRUE(waitCalls(r, 1));
    processEvents(2);
    EXPECT_EQ(LoadingOverlay::findIn(view), own);

    // A view that already holds a tag-500 view gets no second one.
    CKHttpCommunicate::loding(view);
    // Looks for the class and not the tag, because the widget with the borrowed tag is still
    // there.
    EXPECT_TRUE(view->findChildren<LoadingOverlay*>().isEmpty());
}

TEST_F(ApiClientTest, ViewGoneBeforeCompletionIsHarmless)
{
    Reply hang = Reply::json("{}");
    hang.hang = true;
    primary.on("GET", v5("/Slow"), hang);
    auto* view = new QWidget(window.get());
    CallRecord r;
    CKHttpCommunicate::createRequest("/Slow", {}, 1, r.success(), r.failure(), view);
    ASSERT_TRUE(waitFor([&] { return primary.requestCount() >= 1; }));
    // The view goes while the request is open and takes the overlay with it as its child. When the
    // reply comes there is nothing left to remove, and the client must find that out without
    // touching the old pointer.
    delete view;
    primary.releaseHung();
    ASSERT_TRUE(waitCalls(r, 1));
    // Losing the view does not cancel the request: the caller still gets its result.
    EXPECT_EQ(r.successes, 1);
}

// ---- the JSON reader behind the success callback ------------------------------------

TEST(JsonReaderTest, ReadsWhatQtReadsWithTheSameKinds)
{
    // Each line has its own point: spaces around the value, a byte order mark, whole numbers on
    // both sides of the 64-bit limits, every escape with a surrogate pair and an embedded zero
    // character, raw UTF-8 of two to four bytes, a key that occurs twice, keys and values that
    // repeat between objects, a long string broken by an escape, and 100 nested arrays.
    const QByteArray cases[] = {
        "{}",
        "[]",
        " \n{\"a\":1}\t\r\n",
        "\xEF\xBB\xBF{\"bom\":true}",
        R"({"Status":true,"Message":"好","List":[1,2.5,-3,"x",null,false,{"k":[]}]})",
        R"([0,-0,1.5,-1e3,1E+2,2e-2,9223372036854775807,-9223372036854775808,9223372036854775808,123456789012345678901234])",
        R"({"e":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00\u0000end"})",
        "{\"utf8\":\"\xE5\xBC\xA0\xE4\xB8\x89\xF0\x9F\x98\x80 \xC3\xA9\"}",
        R"({"a":1,"a":2})",
        R"([{"MemberID":1,"displayName":"a"},{"MemberID":2,"displayName":"a"},{"MemberID":3,"displayName":"b"}])",
        R"({"long":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nb"})",
        QByteArray(100, '[') + QByteArray(100, ']'),
    };
    for (const QByteArray& body : cases) {
        SCOPED_TRACE(body.toStdString());
        // The reader's result is held against Qt's for the same bytes, so no expected values have
        // to be written out. For the key that occurs twice, this means keeping the value Qt keeps.
        const std::optional<QVariant> ours = JsonReader::readContainer(body);
        const std::optional<QVariant> qt = qtReading(body);
        ASSERT_TRUE(ours.has_value());
        ASSERT_TRUE(qt.has_value());
        EXPECT_TRUE(sameShape(*ours, *qt));
        // The same body goes through the client's own parser too, so the function that serves the
        // success callback is held to the same result.
        EXPECT_TRUE(sameShape(CKHttpCommunicate::parseReplyBody(body), *qt));
    }
    // Numbers below the smallest double read as zero.
    const auto tiny = JsonReader::readContainer("[1e-400,-0." + QByteArray(400, '0') + "1]");
    ASSERT_TRUE(tiny.has_value());
    // 1e-400 is smaller than any double can hold. It has to be read as zero and not refused,
    // unlike 1e400, which the next test expects to fail. The second number is negative, but minus
    // zero compares equal to zero.
    EXPECT_EQ(tiny->toList().value(0).toDouble(), 0.0);
    EXPECT_EQ(tiny->toList().value(1).toDouble(), 0.0);
}

TEST(JsonReaderTest, RejectsWhatIsNoJsonObjectOrArray)
{
    // The groups are: nothing or a bare value; broken punctuation; number forms JSON does not
    // have; text after the end; control characters and bad escapes; halves of surrogate pairs;
    // byte sequences that are not UTF-8, such as an overlong form, an encoded surrogate and a
    // value past U+10FFFF; a number too large for a double; and one level of nesting too many. The
    // last entry is given its length of 8 so that the zero byte after the object is part of the
    // input.
    const QByteArray cases[] = {
        "",
        "   ",
        "true",
        "\"s\"",
        "1",
        "null",
        "{\"a\":}",
        "{\"a\":1,}",
        "[1,]",
        "{'a':1}",
        "{\"a\":01}",
        "{\"a\":1.}",
        "{\"a\":.5}",
        "{\"a\":+1}",
        "{\"a\":tru}",
        "{\"a\" 1}",
        "[1 2]",
        "{\"a\":1} x",
        "{\"a\":1}}",
        "[",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\\q\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\ud800\"}",
        "{\"a\":\"\\udc00\"}",
        "{\"a\":\"\\ud800\\u0041\"}",
        "{\"a\":\"\xC0\x80\"}",
        "{\"a\":\"\xED\xA0\x80\"}",
        "{\"a\":\"\xF4\x90\x80\x80\"}",
        "{\"a\":\"\xE5\xBC\"}",
        "{\"a\":\"\xFF\"}",
        "{\"a\":1e400}",
        "{\"a\":-}",
        "{\"a\":1e}",
        "{\"a\":\"open}",
        "[nul]",
        "\xEF\xBB",
        QByteArray(JsonReader::kMaxDepth + 1, '[') + QByteArray(JsonReader::kMaxDepth + 1, ']'),
        QByteArray("{\"a\":1}\0", 8),
    };
    for (const QByteArray& body : cases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_FALSE(JsonReader::readContainer(body).has_value());
    }
    // Nesting up to the limit is fine.
    const QByteArray deep = QByteArray(JsonReader::kMaxDepth, '[') + QByteArray(JsonReader::kMaxDepth, ']');
    // Exactly kMaxDepth levels pass, while one more is refused in the list above, so the limit
    // itself is still allowed.
    EXPECT_TRUE(JsonReader::readContainer(deep).has_value());
}

// ---- hosts that may be used ----------------------------------------------------------

TEST(ServiceConfigTest, RemoteRootsMustBeHttpsAndOtherSchemesAreRefused)
{
    const struct {
        const char* root;
        bool accepted;
        const char* says; // part of the message of a refused root
    } cases[] = {
        {"https://api.example.com", true, ""},
        {"HTTPS://api.example.com:8443/base", true, ""},
        {"http://127.0.0.1:18080", true, ""},
        {"http://127.9.8.7", true, ""},
        {"http://localhost:8080", true, ""},
        {"http://[::1]:8080/img", true, ""},
        {"http://api.example.com", false, "plain http"},
        {"http://10.0.0.5:8080", false, "plain http"},
        {"http://localhost.example.com", false, "plain http"},
        {"http://128.0.0.1", false, "plain http"},
        {"ftp://files.example.com", false, "scheme \"ftp\""},
        {"file:///etc/hosts", false, "no valid address"},
        {"api.example.com", false, "no valid address"},
        {"", false, "no valid address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // A null result means that the root is accepted. The second argument is the word the
        // message uses for the root.
        const QString problem = ServiceConfig::problemWithRoot(QString::fromUtf8(c.root), QStringLiteral("service"));
        // The message is printed when the check fails, which shows the reason given for a root
        // that should have passed.
        EXPECT_EQ(problem.isNull(), c.accepted) << problem.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(QStringLiteral("service"))) << "the message names the root";
        }
    }

    // The start-up check looks at all three roots and names each refused one. A backup
    // root on this machine beside a remote API root would receive the sign-in meant for
    // the remote service (on a port any local user may take): refused.
    ServiceConfig::setApiRoot(QStringLiteral("https://api.example.com"));
    // This address would pass on its own, as the list above shows. It is refused here because of
    // the remote API root beside it.
    ServiceConfig::setBackupRoot(QStringLiteral("http://127.0.0.1:18081"));
    ServiceConfig::setImageRoot(QStringLiteral("https://img.example.com"));
    const QString mixed = ServiceConfig::problem();
    EXPECT_FALSE(mixed.isNull());
    EXPECT_TRUE(mixed.contains(QStringLiteral("backup root \"http://127.0.0.1:18081\""))) << mixed.toStdString();
    // The image root is remote and https, so the message has to leave it out.
    EXPECT_FALSE(mixed.contains(QStringLiteral("image root")));
    // Now two roots are wrong for different reasons, and one message has to name both while
    // leaving out the API root, which is still fine.
    ServiceConfig::setBackupRoot(QStringLiteral("http://backup.example.com"));
    ServiceConfig::setImageRoot(QStringLiteral("ftp://img.example.com"));
    const QString problem = ServiceConfig::problem();
    EXPECT_TRUE(problem.contains(QStringLiteral("backup root \"http://backup.example.com\""))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("image root \"ftp://img.example.com\""))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("service root")));
    // The roots are settings of the whole process. Empty strings unset them, so the next test
    // starts with none named.
    ServiceConfig::setApiRoot(QString());
    ServiceConfig::setBackupRoot(QString());
    ServiceConfig::setImageRoot(QString());
}

TEST(ServiceConfigTest, RootsOnThisMachineHoldOnlyWhenAllThreeAreHere)
{
    // Roots left unset follow a named API root, on this machine or elsewhere; the build's
    // defaults (on this machine) hold only when no root is named at all.
    if (QUrl(QStringLiteral(RWA_BACKUP_ROOT)).host() != QStringLiteral("127.0.0.1"))
        GTEST_SKIP() << "this build's default roots are not on this machine";
    // A root named in the environment from outside would change what "unset" gives in the cases
    // below, so the test refuses to run on top of one.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("RWA_API_ROOT") && qEnvironmentVariableIsEmpty("RWA_BACKUP_ROOT")
                && qEnvironmentVariableIsEmpty("RWA_IMAGE_ROOT"))
        << "the test names its roots itself";
    const struct {
        const char* what;
        const char* api;         // "" leaves the root unnamed
        bool apiFromEnvironment; // the API root comes from RWA_API_ROOT rather than code
        const char* backup;      // "" leaves the root unset
        const char* image;
        // For roots left unset beside a named API root, the backup is the API root itself and the
        // image root is the API root with /img added. A root that is named keeps its own value,
        // whichever of the others are set.
        const char* wantBackup; // the roots in use
        const char* wantImage;
        // A set is refused when it mixes this machine with remote hosts. The message names the
        // root that is on this machine, whether that is the backup, image or API root.
        const char* refused; // part of the message; "" when the set is accepted
    } cases[] = {
        {"all on this machine (the embedded service)", "http://127.0.0.1:18080", false, "http://127.0.0.1:18081",
         "http://127.0.0.1:18080/img", "http://127.0.0.1:18081", "http://127.0.0.1:18080/img", ""},
        {"no root named: the build's defaults", "", false, "", "", RWA_BACKUP_ROOT, RWA_IMAGE_ROOT, ""},
        {"a local API root alone: the others follow it", "http://localhost:9000", false, "", "", "http://localhost:9000",
         "http://localhost:9000/img", ""},
        {"a local API root alone in the environment: the others follow it", "http://127.0.0.1:40123", true, "", "",
         "http://127.0.0.1:40123", "http://127.0.0.1:40123/img", ""},
        {"a local API root in the environment with an image root", "http://127.0.0.1:40123", true, "",
         "http://127.0.0.1:40124/img", "http://127.0.0.1:40123", "http://127.0.0.1:40124/img", ""},
        {"a local API root with a backup root", "http://127.0.0.1:40123", false, "http://127.0.0.1:40125", "",
         "http://127.0.0.1:40125", "http://127.0.0.1:40123/img", ""},
        {"all remote and https", "https://api.example.com", false, "https://backup.example.com", "https://img.example.com",
         "https://backup.example.com", "https://img.example.com", ""},
        {"a remote API root alone: the others follow it", "https://api.example.com", false, "", "", "https://api.example.com",
         "https://api.example.com/img", ""},
        {"a remote API root alone in the environment", "https://api.example.com", true, "", "", "https://api.example.com",
         "https://api.example.com/img", ""},
        {"a remote API root with a local backup root", "https://api.example.com", false, "http://127.0.0.1:18081",
         "https://img.example.com", "http://127.0.0.1:18081", "https://img.example.com",
         "backup root \"http://127.0.0.1:18081\" uses plain http on this machine"},
        {"a remote API root with a local image root", "https://api.example.com", false, "", "http://localhost:18080/img",
         "https://api.example.com", "http://localhost:18080/img", "image root \"http://localhost:18080/img\""},
        {"a local API root beside remote ones", "http://127.0.0.1:18080", false, "https://backup.example.com",
         "https://img.example.com", "https://backup.example.com", "https://img.example.com",
         "service root \"http://127.0.0.1:18080\" uses plain http on this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.apiFromEnvironment) qputenv("RWA_API_ROOT", c.api);
        // When the address comes from the environment, the setting in code is emptied, because the
        // variable is meant to be the only source.
        ServiceConfig::setApiRoot(c.apiFromEnvironment ? QString() : QString::fromUtf8(c.api));
        ServiceConfig::setBackupRoot(QString::fromUtf8(c.backup));
        ServiceConfig::setImageRoot(QString::fromUtf8(c.image));
        // With no name given, the API root has to be the one compiled in.
        if (*c.api) EXPECT_EQ(ServiceConfig::apiRoot(), QString::fromUtf8(c.api));
        else EXPECT_EQ(ServiceConfig::apiRoot(), QStringLiteral(RWA_API_ROOT));
        EXPECT_EQ(ServiceConfig::backupRoot(), QString::fromUtf8(c.wantBackup));
        EXPECT_EQ(ServiceConfig::imageRoot(), QString::fromUtf8(c.wantImage));
        const QString problem = ServiceConfig::problem();
        const QString refused = QString::fromUtf8(c.refused);
        // The roots are compared before this line even for refused sets: a refused combination is
        // reported, but the addresses are not changed.
        EXPECT_EQ(problem.isNull(), refused.isEmpty()) << problem.toStdString();
        if (!refused.isEmpty()) EXPECT_TRUE(problem.contains(refused)) << problem.toStdString();
        // Removed after every case, also when it was not set, so that the next case sees no
        // variable.
        qunsetenv("RWA_API_ROOT");
    }
    ServiceConfig::setApiRoot(QString());
    ServiceConfig::setBackupRoot(QString());
    ServiceConfig::setImageRoot(QString());
}

// ---- the end of the process ----------------------------------------------------

namespace {

// Threads of this process whose name starts with `prefix` (Linux keeps the first 15
// characters of a thread's name).
int threadsNamed(const char* prefix)
{
    // The kernel has one directory per thread under /proc/self/task, and each holds the thread's
    // name in a file called comm.
    int n = 0;
    DIR* tasks = opendir("/proc/self/task");
    // -1 means that the threads could not be listed. It must not be 0, which would read as proof
    // that none are left.
    if (!tasks) return -1;
    while (dirent* e = readdir(tasks)) {
        // Passes over the entries "." and "..", which are not threads.
        if (e->d_name[0] == '.') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
        // A thread can end between the listing and this call. Its file is then gone, and the
        // thread is simply not counted.
        if (FILE* f = std::fopen(path, "r")) {
            char name[32] = {};
            // The name in the file ends with a line break, so only the length of the prefix is
            // compared. At most 15 characters, the break and the closing zero fit well into 32
            // bytes.
            if (std::fgets(name, sizeof name, f) && std::strncmp(name, prefix, std::strlen(prefix)) == 0) ++n;
            std::fclose(f);
        }
    }
    closedir(tasks);
    return n;
}

// The first 15 characters of QNetworkAccessManager, which is as much of the name as the system
// keeps.
constexpr char kNetworkThread[] = "QNetworkAccessM";

} // namespace

// Run by the test below in a process of its own: the shared client and the image
// loader each fetch something, and once the application is gone the process says how
// many network threads are still running.
TEST_F(ApiClientTest, DISABLED_FetchesThenReportsTheNetworkThreadsLeftAfterTheApplication)
{
    // The client and the image loader each get something to fetch, since both have to have started
    // their network use before the count means anything.
    primary.on("GET", v5("/Member/GetMyInfo"), Reply::json("{}"));
    primary.on("GET", "/img/a.png", Reply::text(pngBytes(4, 4, Qt::red), "image/png"));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Member/GetMyInfo", {}, 1, r.success(), r.failure(), nullptr);
    ASSERT_TRUE(waitCalls(r, 1));
    bool loaded = false;
    ImageLoader::shared().load(QUrl(qs(primary.root()) + QStringLiteral("/img/a.png")), window.get(),
                               [&loaded](const QPixmap&) { loaded = true; });
    // The picture comes over a real socket, but work queued on the virtual clock moves only when
    // flushed. The condition therefore flushes on each try while Qt runs its events, for at most
    // 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.flush();
            return loaded;
        },
        10000));
    // Makes sure there is a network thread to find now. Without this, a wrong thread name would
    // give a count of 0 at the end and pass for success.
    ASSERT_GE(threadsNamed(kNetworkThread), 1) << "both fetches went through a network thread";
    // Functions given to atexit run after main has returned, when an application object living in
    // main is already destroyed. The lambda captures nothing, as atexit takes a plain function
    // pointer.
    std::atexit([] {
        // ApiClientAtExit searches for this exact text with 0 at the end, so the wording has to
        // stay the same in both places. A count of -1 does not match either.
        std::printf("network threads left after the application: %d\n", threadsNamed(kNetworkThread));
        std::fflush(stdout);
    });
}

// The client and the image loader live as long as the process, but their network
// threads stop with the application: one left running could be handed an event
// while the application is torn down.
TEST(ApiClientAtExit, NoNetworkThreadOutlivesTheApplication)
{
    // The count can only be taken after the application has ended, which would also end this test
    // run. So the same test program is started again as a child, limited to the one test above.
    QProcess child;
    // Error output is kept apart, so warnings cannot land in the middle of the lines searched for
    // below.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ApiClientTest.DISABLED_FetchesThenReportsTheNetworkThreadsLeftAfterTheApplication"),
         QStringLiteral("--gtest_also_run_disabled_tests")});
    // The child starts up, fetches and shuts down in real time; 90 seconds keep a child that hangs
    // from blocking the run for good.
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // The exit code alone is not enough, since a filter that matches no test can also end without
    // an error. This line proves that the one test ran and passed.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("network threads left after the application: 0\n"))) << out.toStdString();
}
