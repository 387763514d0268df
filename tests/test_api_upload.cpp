// Photo uploads and the file download of the API client against service doubles
// on loopback.
#include "tests/support/ApiTestFixture.h"

#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/NetworkActivity.h"
#include "platform/kits/UsageStats.h"
#include "platform/core/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

// Bytes that look like a JPEG (start and end markers around arbitrary data).
QByteArray fakeJpeg(int size, char fill)
{
    // The lengths are passed explicitly because the markers are raw bytes, not text. They add six
    // bytes, so fakeJpeg(1000, 'b') is 1006 bytes long, and a different fill letter lets a test
    // tell two pictures apart.
    QByteArray data("\xFF\xD8\xFF\xE0", 4);
    data += QByteArray(size, fill);
    data += QByteArray("\xFF\xD9", 2);
    return data;
}

} // namespace

class ApiUploadTest : public ApiFixture {};

TEST_F(ApiUploadTest, PhotosGoAsJpegFilePartsAfterTheTextParts)
{
    primary.on("POST", v5("/Personal/UploadIdCardPhoto"), Reply::json(R"({"Status":true,"Message":"上传成功"})"));
    UserDefaults::standard().setObject("MemberID", "31");
    UserDefaults::standard().setObject("rwaToken", "tok-31");
    // Has to come after both values are stored: the appID and appToken headers checked below are
    // expected to carry the 31 and tok-31 just written.
    CKHttpCommunicate::applySessionHeaders();
    // This view is not handed to the request. It is there so that the last check can show no
    // loading cover was put on it, and the window owns it as its parent.
    QWidget* view = new QWidget(window.get());

    const QByteArray first = fakeJpeg(200 * 1024, 'a');
    const QByteArray second = fakeJpeg(1000, 'b');
    // Shared with the progress callback, which holds its own reference, so a report that arrives
    // late still has a vector to write to.
    auto progress = std::make_shared<std::vector<std::pair<qint64, qint64>>>();
    CallRecord r;
    // Taken before the call and matched by a second reading after the reply. The number in each
    // photo's file name is a time in milliseconds and must lie between the two.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    CKHttpCommunicate::createRequest(
        "/Personal/UploadIdCardPhoto", {{"memberId", "31"}, {"idno", "1101"}}, {{"myPhoto", first}, {"myPhoto2", second}}, 0,
        r.success(),
        [progress](qint64 done, qint64 total) {
            progress->push_back({done, total});
        },
        r.failure());
    // Uploads show no overlay anywhere.
    EXPECT_TRUE(window->findChildren<LoadingOverlay*>().isEmpty());
    ASSERT_TRUE(waitCalls(r, 1));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(r.successes, 1);
    EXPECT_EQ(r.reply.toMap().value("Message").toString(), "上传成功");

    const dbl::Request req = primary.requests().front();
    EXPECT_EQ(req.method, "POST");
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test. The boundary text itself is left open.
    EXPECT_EQ(req.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << req.contentType;
    EXPECT_EQ(req.header("appID"), "31");
    EXPECT_EQ(req.header("appToken"), "tok-31");
    EXPECT_EQ(qs(req.header("MM-Version")), "iOS-" + ServiceConfig::shortVersion());
    // The two photos must not be counted here: text parts land in the form and pictures in the
    // files.
    EXPECT_EQ(req.form.size(), 2u);
    EXPECT_EQ(req.param("memberId"), "31");
    EXPECT_EQ(req.param("idno"), "1101");

    ASSERT_EQ(req.files.size(), 2u);
    const QRegularExpression name(QStringLiteral(R"(^(\d+)\.jpg$)"));
    QStringList stamps;
    for (const dbl::FilePart& part : req.files) {
        SCOPED_TRACE(part.name);
        EXPECT_EQ(part.contentType, "image/jpeg");
        const auto m = name.match(qs(part.filename));
        // Stops the test before the captured number is used. Together with the size check above it
        // also guarantees that stamps holds two entries when they are compared.
        ASSERT_TRUE(m.hasMatch()) << part.filename;
        stamps << m.captured(1);
        EXPECT_GE(m.captured(1).toLongLong(), before);
        EXPECT_LE(m.captured(1).toLongLong(), after);
    }
    EXPECT_EQ(stamps[0], stamps[1]); // one number for every part of a request
    // Looking parts up by name keeps the content checks independent of the order in which the
    // photos arrive. A missing name would yield an empty string and fail the comparison.
    std::map<std::string, std::string> byName;
    for (const dbl::FilePart& part : req.files) byName[part.name] = part.content;
    EXPECT_EQ(QByteArray::fromStdString(byName["myPhoto"]), first);
    EXPECT_EQ(QByteArray::fromStdString(byName["myPhoto2"]), second);

    ASSERT_FALSE(progress->empty());
    EXPECT_EQ(progress->back().first, progress->back().second);
    // The total counts the whole multipart body. The pictures alone are 204806 + 1006 = 205812
    // bytes, and the text parts, part headers and boundaries come on top.
    EXPECT_GT(progress->back().second, first.size() + second.size());
    EXPECT_TRUE(view->findChildren<LoadingOverlay*>().isEmpty());
}

TEST_F(ApiUploadTest, UploadWithoutPicturesSendsTheTextPartsOnly)
{
    primary.on("POST", v5("/Personal/MemberVerify"), Reply::json(R"({"Status":false,"Message":"请上传照片"})"));
    CallRecord r;
    // An empty picture list and a null progress callback are both accepted by the upload form of
    // the call, and the text parts still go out.
    CKHttpCommunicate::createRequest("/Personal/MemberVerify", {{"MemberID", "8"}, {"realName", "王五"}}, {}, 0, r.success(),
                                     nullptr, r.failure());
    ASSERT_TRUE(waitCalls(r, 1));
    const dbl::Request req = primary.requests().front();
    EXPECT_TRUE(req.files.empty());
    EXPECT_EQ(req.param("realName"), "王五");
}

// The reply hangs, so the time-out is the one way this upload can end. The test moves the
// fixture's clock by hand to pin the limit at exactly 15 seconds after the last activity.
TEST_F(ApiUploadTest, UploadTimeOutShowsRequestTimedOutOnce)
{
    Reply hang = Reply::json("{}");
    hang.hang = true;
    primary.on("POST", v5("/Personal/UploadMemberPhoto"), hang);
    CallRecord r;
    auto sentAll = std::make_shared<bool>(false);
    CKHttpCommunicate::createRequest(
        "/Personal/UploadMemberPhoto", {{"memberId", "1"}, {"dataType", "common"}}, {{"myPhoto", fakeJpeg(100, 'x')}}, 0,
        r.success(), [sentAll](qint64 done, qint64 total) { *sentAll = done == total; }, r.failure());
    // The whole body is out (progress counts as activity); from here on the server is silent.
    ASSERT_TRUE(waitFor([&] { return primary.requestCount() >= 1 && *sentAll; }));
    // Lets progress events that are still queued arrive before the clock moves, since a late one
    // would count as activity and shift the deadline.
    processEvents(3);
    clock.advance(14'999);
    processEvents(3);
    // At 14,999 ms the request must still be open; the single millisecond added next brings it to
    // 15,000 and ends it.
    EXPECT_EQ(r.calls(), 0);
    clock.advance(1);
    ASSERT_TRUE(waitCalls(r, 1));
    // Gives a second callback or a second message the chance to show up, so that the exact list
    // comparisons below prove there was one of each.
    processEvents(5);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::TimedOut);
    EXPECT_EQ(hudTexts(), QStringList{"请求超时"});
}

TEST_F(ApiUploadTest, UnreachablePrimaryResendsTheUploadWithAllCallbacks)
{
    const QString backupRoot = qs(backup.root());
    // Nothing listens on the unused port, so the connection to the primary fails before a request
    // is taken. That is what allows the upload to be sent again to the backup.
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()), backupRoot);
    backup.on("POST", v5("/Personal/UploadMemberPhoto"), Reply::json(R"({"Status":true})"));

    auto progressCalls = std::make_shared<int>(0);
    CallRecord r;
    CKHttpCommunicate::createRequest(
        "/Personal/UploadMemberPhoto", {{"memberId", "1"}, {"dataType", "common"}}, {{"myPhoto", fakeJpeg(5000, 'p')}}, 0,
        r.success(), [progressCalls](qint64, qint64) { ++*progressCalls; }, r.failure());
    ASSERT_TRUE(waitCalls(r, 1));
    processEvents(10);
    // One outcome: the backup's reply.
    EXPECT_EQ(r.order, QStringList{"success"});
    EXPECT_GT(*progressCalls, 0); // the re-sent upload reports its progress to the same callback
    // Falling over changes shared state as well as this request: later calls go to the backup's
    // base, and images are loaded from the backup's host too.
    EXPECT_EQ(client().currentBase(), backupRoot + "/v5");
    EXPECT_EQ(AppState::shared()->imgdomain, backupRoot);
    ASSERT_EQ(backup.requests().size(), 1u);
    EXPECT_EQ(backup.requests().front().files.size(), 1u);
    EXPECT_TRUE(hudTexts().isEmpty());

    // The switch is temporary. Once this interval has passed on the clock, the base returns to the
    // primary without another request being made.
    clock.advance(CKHttpCommunicate::kRestorePrimaryAfterMs);
    EXPECT_EQ(client().currentBase(), ServiceConfig::primaryBase());
}

TEST_F(ApiUploadTest, FailureCallbackRunsOnceWhenBothHostsAreUnreachable)
{
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                  QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Personal/UploadIdCardPhoto", {{"memberId", "1"}}, {{"myPhoto", fakeJpeg(10, 'q')}}, 0,
                                     r.success(), nullptr, r.failure());
    ASSERT_TRUE(waitCalls(r, 1));
    // The failure has already been counted at this point. Waiting until no call is under way
    // leaves room for a second outcome from the other host to appear before the order is checked.
    ASSERT_TRUE(waitFor([] { return client().callsUnderWay() == 0; }));
    processEvents(10);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::CannotConnectToHost);
    // With neither host reachable the caller's failure callback is the sole notice; compare the
    // 413 case below, where a message is shown.
    EXPECT_TRUE(hudTexts().isEmpty());
}

// The sign-out is triggered by a reply header, not by the body: the body reports success and the
// success callback still runs, while the stored member is removed and the login screen is
// presented.
TEST_F(ApiUploadTest, UploadReplyWithSecurityStatusFalseSignsOut)
{
    Reply reply = Reply::json(R"({"Status":true})");
    reply.headers = {{"SecurityStatus", "false"}};
    primary.on("POST", v5("/Personal/UploadMemberPhoto"), reply);
    // Stored first so that its disappearance after the reply shows the sign-out took place.
    UserDefaults::standard().setObject("MemberID", "12");
    CallRecord r;
    CKHttpCommunicate::createRequest("/Personal/UploadMemberPhoto", {{"memberId", "12"}}, {{"myPhoto", fakeJpeg(10, 'z')}}, 0,
                                     r.success(), nullptr, r.failure());
    ASSERT_TRUE(waitCalls(r, 1));
    EXPECT_EQ(r.successes, 1);
    EXPECT_FALSE(UserDefaults::standard().hasKey("MemberID"));
    EXPECT_TRUE(rwa::test::kits().stats.eventLabels().contains("Onclick 退出登录成功"));
    EXPECT_EQ(hudTexts(), QStringList{"抱歉！无权限查看"});
    ASSERT_NE(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController()->className(), "LoginViewController");
}

// A host that answers with an error status has been reached, so the result is a bad server
// response carrying the status 413, and the member sees the network message.
TEST_F(ApiUploadTest, UploadRejectedByTheServerShowsNetworkError)
{
    primary.on("POST", v5("/Personal/UploadMemberPhoto"), Reply::text("too large", "text/html", 413));
    CallRecord r;
    CKHttpCommunicate::createRequest("/Personal/UploadMemberPhoto", {}, {{"myPhoto", fakeJpeg(10, 'k')}}, 0, r.success(), nullptr,
                                     r.failure());
    ASSERT_TRUE(waitCalls(r, 1));
    processEvents(2);
    EXPECT_EQ(r.order, QStringList{"failure"});
    EXPECT_EQ(r.error.code, NetworkErrorCode::BadServerResponse);
    EXPECT_EQ(r.error.httpStatus, 413);
    EXPECT_EQ(hudTexts(), QStringList{"网络异常"});
}

// ---- file download ---------------------------------------------------------------------

TEST_F(ApiUploadTest, DownloadSavesTheFileWhereTheCallerSays)
{
    const std::string bytes(300 * 1024, 'd');
    primary.serveFile("/files/ad.jpg", "image/jpeg", bytes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("ad.jpg");

    // Held by a shared pointer because all three callbacks write to it at different moments of the
    // transfer: progress, choice of the target, and completion.
    struct Outcome {
        CKDownloadResponse seen;
        QString savedPath;
        std::optional<NetworkError> error;
        bool done = false;
        qint64 lastProgress = 0;
    };
    auto out = std::make_shared<Outcome>();
    CKHttpCommunicate::createDownloadFileWithURLString(
        qs(primary.root()) + "/files/ad.jpg", [out](qint64 got, qint64) { out->lastProgress = got; },
        [out, target](const CKDownloadResponse& response) {
            // The response's status and type are known when the caller is asked for a path, so a
            // caller may choose the file name from them.
            out->seen = response;
            return target;
        },
        [out](const QString& path, const std::optional<NetworkError>& e) {
            out->savedPath = path;
            out->error = e;
            // Set last, as the wait below ends on it and the path and error must be in place by
            // then.
            out->done = true;
        });
    ASSERT_TRUE(waitFor([&] { return out->done; }));
    EXPECT_FALSE(out->error.has_value());
    EXPECT_EQ(out->savedPath, target);
    EXPECT_EQ(out->seen.httpStatus, 200);
    EXPECT_EQ(out->seen.mimeType, "image/jpeg");
    // The final progress report must equal the full size, 300 * 1024 = 307200 bytes.
    EXPECT_EQ(out->lastProgress, qint64(bytes.size()));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::fromStdString(bytes));
    // The download is not sent under the base URL.
    EXPECT_EQ(primary.requests().back().path, "/files/ad.jpg");
}

TEST_F(ApiUploadTest, DownloadFailuresReachTheCompletionAndLeaveNoFile)
{
    QTemporaryDir dir;
    // No file is served under this name, so the double answers 404. The path is prepared just to
    // prove that nothing gets written there.
    const QString target = dir.filePath("missing.bin");
    struct Outcome {
        bool asked = false;
        std::optional<NetworkError> error;
        bool done = false;
    };
    auto out = std::make_shared<Outcome>();
    CKHttpCommunicate::createDownloadFileWithURLString(
        qs(primary.root()) + "/files/missing.bin", nullptr,
        [out, target](const CKDownloadResponse&) {
            out->asked = true;
            return target;
        },
        [out](const QString&, const std::optional<NetworkError>& e) {
            out->error = e;
            out->done = true;
        });
    ASSERT_TRUE(waitFor([&] { return out->done; }));
    ASSERT_TRUE(out->error.has_value());
    EXPECT_EQ(out->error->code, NetworkErrorCode::BadServerResponse);
    EXPECT_EQ(out->error->httpStatus, 404);
    // On an error status the caller is not asked where to save, which is why no file can appear at
    // the target.
    EXPECT_FALSE(out->asked);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(hudTexts().isEmpty());

    // No URL text: nothing happens at all.
    const size_t count = primary.requestCount();
    auto called = std::make_shared<bool>(false);
    CKHttpCommunicate::createDownloadFileWithURLString(
        QString(), nullptr, nullptr, [called](const QString&, const std::optional<NetworkError>&) { *called = true; });
    // Turns the event loop so that a wrongly queued completion or request would show before the
    // two checks that nothing happened.
    processEvents(5);
    EXPECT_FALSE(*called);
    EXPECT_EQ(primary.requestCount(), count);
}
