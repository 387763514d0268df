// The service double's own albums, through the real client: each member's album, the
// review driver, the cover, deletes, the profile's photos, uploads served under the
// image root, and the member who has no photo yet.
#include "tests/support/AccountFixture.h"

#include "platform/core/ValueReading.h"
#include "servicedouble/SamplePhotos.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace rwa;
using namespace rwa::test;

namespace {

// Runs the app's own request code against the double. The helpers turn its asynchronous calls into
// plain functions returning the reply, while the tests also read the double's state directly
// through world to compare both sides.
class AlbumServiceTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only this override, so the base set-up has to be invoked by hand,
        // before the sign-in that builds on it.
        AccountFixture::SetUp();
        signInSample();
        me = dbl::sampleAccount().memberId;
    }

    // Waits until either callback has been called and returns the reply as a map; a reply that is
    // no map gives an empty one. Method 1 is used here for reads and 0 for sign-in and changes.
    QVariantMap send(const QString& path, const QVariantMap& params, int method)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure());
        EXPECT_TRUE(waitFor([&] { return r.calls() > 0; }));
        settle();
        return r.reply.toMap();
    }
    // The key for the member is spelt differently from path to path: memberID here, MemberID for
    // the cover, memberId for deletes and uploads.
    QVariantMap albumOf(long long member)
    {
        return send(QStringLiteral("/Personal/GetEditPhotoJson"), {{QStringLiteral("memberID"), QString::number(member)}}, 1);
    }
    // Acts for the sample member whoever is signed in, as remove() does, since both send me as the
    // member.
    QVariantMap setCover(long long photo)
    {
        return send(QStringLiteral("/Personal/SetCoverPicture"),
                    {{QStringLiteral("MemberID"), QString::number(me)}, {QStringLiteral("photoID"), photo}}, 0);
    }
    QVariantMap remove(long long photo)
    {
        return send(QStringLiteral("/Personal/DeleteMobilePhoto"),
                    {{QStringLiteral("memberId"), QString::number(me)}, {QStringLiteral("photoID"), QString::number(photo)}}, 0);
    }
    // Sends the sign-in request and passes the MemberID from its reply to signIn(). It leaves me
    // unchanged, so setCover() and remove() still name the sample member.
    QVariantMap signInBy(const char* phone, const char* password)
    {
        const QVariantMap r = send(QStringLiteral("/Member/Login"),
                                   {{QStringLiteral("username"), QString::fromLatin1(phone)},
                                    {QStringLiteral("password"), QString::fromLatin1(password)}},
                                   0);
        signIn(readInteger(r.value(QStringLiteral("MemberID"))));
        return r;
    }
    // Fetches a picture with a network manager of its own, outside the app's request code. Any
    // status but 200 gives an empty array, so "empty" can be read as "not served".
    QByteArray download(const QString& path)
    {
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(qs(primary.root()) + QStringLiteral("/img") + path)));
        EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = status == 200 ? reply->readAll() : QByteArray();
        // The body has been copied out by now, and the reply goes before the manager that made it
        // leaves scope.
        delete reply;
        return body;
    }
    // Returns the ids in the order of the reply, so comparing lists also checks the order. A reply
    // without the list gives an empty result.
    static QStringList ids(const QVariantMap& album, const char* list = "commonPhotoList")
    {
        QStringList out;
        for (const QVariant& p : album.value(QString::fromLatin1(list)).toList())
            out << p.toMap().value(QStringLiteral("ID")).toString();
        return out;
    }
    static QVariantMap photoIn(const QVariantMap& album, long long id)
    {
        // Ids are compared as text, so it does not matter whether the reply carries them as
        // numbers or strings. If none matches, the caller gets an empty map.
        for (const QVariant& p : album.value(QStringLiteral("commonPhotoList")).toList())
            if (p.toMap().value(QStringLiteral("ID")).toString() == QString::number(id)) return p.toMap();
        return {};
    }

    long long me = 0;
};

} // namespace

// Compares the album reply with the seeded photos: the same four ids, in the same order, in both
// of its lists.
TEST_F(AlbumServiceTest, TheAlbumListsEveryPhotoWithItsReviewAndTheCoverTwiceInOneOrder)
{
    const auto seeded = dbl::samplePhotos(*world, me);
    ASSERT_EQ(seeded.size(), 4u);
    const QVariantMap album = albumOf(me);
    QStringList expected;
    for (const auto& p : seeded) expected << QString::number(p.id);
    EXPECT_EQ(ids(album), expected);
    EXPECT_EQ(ids(album, "LookMaxImg"), expected);
    EXPECT_EQ(album.value(QStringLiteral("mainPhotoID")).toString(), QString::number(dbl::sampleCoverPhoto(*world, me)));
    // The ApproveStatus values by seeded position: two approved photos (1), one waiting for review
    // (0) and one rejected (2). The tests below rely on this order too.
    const int approves[] = {1, 1, 0, 2};
    for (size_t i = 0; i < seeded.size(); ++i) {
        const QVariantMap p = photoIn(album, seeded[i].id);
        EXPECT_EQ(readInteger(p.value(QStringLiteral("ApproveStatus"))), approves[i]) << i;
        // Exactly one photo carries the cover mark, the first; the others say "0" rather than
        // leaving the field out.
        EXPECT_EQ(p.value(QStringLiteral("MainPhoto")).toString(), i == 0 ? "1" : "0") << i;
        EXPECT_EQ(p.value(QStringLiteral("photo")).toString(), qs(seeded[i].path));
        EXPECT_FALSE(download(qs(seeded[i].path)).isEmpty()) << seeded[i].path;
    }
    // Another member's id is not this member's album.
    EXPECT_FALSE(albumOf(me + 1).contains(QStringLiteral("commonPhotoList")));
}

TEST_F(AlbumServiceTest, OnlyAnApprovedPhotoOfTheMemberBecomesTheCover)
{
    const auto seeded = dbl::samplePhotos(*world, me);
    ASSERT_EQ(seeded.size(), 4u);
    struct Case {
        const char* name;
        long long photo;
        bool done;
        long long coverAfter;
    };
    // The order matters: the three refused choices run while the first photo is still the cover,
    // and the approved one comes last because it moves the cover.
    const Case cases[] = {
        {"waiting for review", seeded[2].id, false, seeded[0].id},
        {"rejected", seeded[3].id, false, seeded[0].id},
        {"unknown", 123456, false, seeded[0].id},
        {"approved", seeded[1].id, true, seeded[1].id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap r = setCover(c.photo);
        EXPECT_EQ(readBool(r.value(QStringLiteral("Status"))), c.done);
        // Refusals and successes both have to carry a message.
        EXPECT_FALSE(r.value(QStringLiteral("Message")).toString().isEmpty());
        EXPECT_EQ(dbl::sampleCoverPhoto(*world, me), c.coverAfter);
    }
    // The member's main photo follows: the sign-in and the profile show it.
    const QVariantMap login = signInBy(dbl::sampleAccount().phone.c_str(), dbl::sampleAccount().password.c_str());
    EXPECT_EQ(login.value(QStringLiteral("mainPhoto")).toString(), qs(seeded[1].path));
    // The sign-in counts all four photos, including the waiting and the rejected one, while the
    // profile below lists only the two approved.
    EXPECT_EQ(readInteger(login.value(QStringLiteral("PhotoNo"))), 4);
    const QVariantMap profile =
        send(QStringLiteral("/Member/ViewMember"), {{QStringLiteral("MemberID"), QString::number(me)}}, 1);
    // Approved photos only, the cover first.
    EXPECT_EQ(profile.value(QStringLiteral("MemberPhotoPaths")).toString(), qs(seeded[1].path + "," + seeded[0].path));
    EXPECT_EQ(profile.value(QStringLiteral("displayName")).toString(), qs(dbl::sampleAccount().displayName));
    EXPECT_GT(readInteger(profile.value(QStringLiteral("birthday"))), 18);
    EXPECT_FALSE(profile.value(QStringLiteral("Interest")).toString().isEmpty());
    EXPECT_TRUE(profile.value(QStringLiteral("Interest")).toString().contains(u'|'));
}

// Deletes one unknown photo and then both approved ones, following the cover from the first photo
// to the second and then to none.
TEST_F(AlbumServiceTest, DeletesRemoveOnlyTheMembersOwnPhotoAndTheCoverPassesOn)
{
    const auto seeded = dbl::samplePhotos(*world, me);
    ASSERT_EQ(seeded.size(), 4u);
    // A photo that is not in the album: refused, nothing goes.
    QVariantMap r = remove(987654);
    // This path answers with success as "0" or "1" and a text in info, not with the Status and
    // Message that setCover() gets.
    EXPECT_EQ(r.value(QStringLiteral("success")).toString(), "0");
    EXPECT_FALSE(r.value(QStringLiteral("info")).toString().isEmpty());
    EXPECT_EQ(dbl::samplePhotos(*world, me).size(), 4u);
    // The cover goes: the first approved photo left takes its place.
    r = remove(seeded[0].id);
    EXPECT_EQ(r.value(QStringLiteral("success")).toString(), "1");
    EXPECT_EQ(dbl::sampleCoverPhoto(*world, me), seeded[1].id);
    EXPECT_TRUE(download(qs(seeded[0].path)).size() > 0) << "a seeded picture stays served for other pages";
    // The last approved photo goes: no cover.
    remove(seeded[1].id);
    // The two photos left are waiting and rejected, and neither may become the cover, so the id is
    // 0. In the album reply the same state shows as an empty mainPhotoID, not as "0".
    EXPECT_EQ(dbl::sampleCoverPhoto(*world, me), 0);
    const QVariantMap album = albumOf(me);
    EXPECT_EQ(ids(album), (QStringList{QString::number(seeded[2].id), QString::number(seeded[3].id)}));
    EXPECT_EQ(album.value(QStringLiteral("mainPhotoID")).toString(), QString());
    const QVariantMap profile =
        send(QStringLiteral("/Member/ViewMember"), {{QStringLiteral("MemberID"), QString::number(me)}}, 1);
    EXPECT_EQ(profile.value(QStringLiteral("MemberPhotoPaths")).toString(), QString());
}

// Takes a member from an empty album through an upload, a rejection and a second, approved upload,
// and checks the album and sign-in replies along the way.
TEST_F(AlbumServiceTest, TheMemberWithoutPhotosUploadsOneThatIsServedReviewedAndBecomesTheCover)
{
    const dbl::PhotolessMember& p = dbl::samplePhotolessMember();
    QVariantMap login = signInBy(p.phone, p.password);
    // Status 2 is what a successful sign-in returns here; without it the later steps would have no
    // valid session.
    ASSERT_EQ(readInteger(login.value(QStringLiteral("Status"))), 2);
    EXPECT_EQ(readInteger(login.value(QStringLiteral("MemberID"))), p.memberId);
    EXPECT_EQ(readInteger(login.value(QStringLiteral("PhotoNo"))), 0);
    EXPECT_TRUE(ids(albumOf(p.memberId)).isEmpty());

    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    CallRecord up;
    // Uploads use the overload that takes a separate map of files, which send() does not cover, so
    // the call is recorded and awaited by hand.
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UploadMemberPhoto"),
        {{QStringLiteral("memberId"), QString::number(p.memberId)}, {QStringLiteral("dataType"), QStringLiteral("common")}},
        {{QStringLiteral("myPhoto"), jpeg}}, 0, up.success(), nullptr, up.failure());
    ASSERT_TRUE(waitFor([&] { return up.calls() > 0; }));
    EXPECT_TRUE(readBool(up.reply.toMap().value(QStringLiteral("Status"))));

    const auto stored = dbl::samplePhotos(*world, p.memberId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, "未处理");
    // The served picture must equal the uploaded bytes exactly, so it may not be encoded anew on
    // the way.
    EXPECT_EQ(download(qs(stored[0].path)), jpeg);
    QVariantMap album = albumOf(p.memberId);
    EXPECT_EQ(readInteger(photoIn(album, stored[0].id).value(QStringLiteral("ApproveStatus"))), 0);
    EXPECT_EQ(album.value(QStringLiteral("mainPhotoID")).toString(), QString());
    // A fresh sign-in is needed to see the new count. The photo counts at once, although it is
    // still waiting and cannot be the cover.
    EXPECT_EQ(readInteger(signInBy(p.phone, p.password).value(QStringLiteral("PhotoNo"))), 1);

    // The sample member's album is not touched by it, nor by its review.
    EXPECT_EQ(dbl::samplePhotos(*world, dbl::sampleAccount().memberId).size(), 4u);
    // One review decision: decided is how many photos it should settle, state the ApproveStatus
    // the album then shows, and text the status kept in the double.
    struct Step {
        bool approve;
        int decided;
        int state;
        const char* text;
    };
    // Rejected first; a decided photo is not decided again.
    const Step steps[] = {{false, 1, 2, "未通过"}, {true, 0, 2, "未通过"}};
    for (const Step& s : steps) {
        // The first step rejects the waiting photo and returns 1. The second tries to approve,
        // finds nothing waiting and returns 0, and the photo stays rejected.
        EXPECT_EQ(dbl::decidePhotoReview(*world, p.memberId, s.approve), s.decided);
        EXPECT_EQ(dbl::samplePhotos(*world, p.memberId)[0].status, s.text);
        EXPECT_EQ(readInteger(photoIn(albumOf(p.memberId), stored[0].id).value(QStringLiteral("ApproveStatus"))), s.state);
    }
    // A second upload, approved: the first approved photo becomes the cover and the main photo.
    CallRecord again;
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UploadMemberPhoto"),
        {{QStringLiteral("memberId"), QString::number(p.memberId)}, {QStringLiteral("dataType"), QStringLiteral("common")}},
        {{QStringLiteral("myPhoto"), jpeg}}, 0, again.success(), nullptr, again.failure());
    ASSERT_TRUE(waitFor([&] { return again.calls() > 0; }));
    // The rejected photo is still in the album, so the new upload is taken from the end of the
    // list.
    const long long second = dbl::samplePhotos(*world, p.memberId).back().id;
    EXPECT_EQ(dbl::decidePhotoReview(*world, p.memberId, true, second), 1);
    EXPECT_EQ(dbl::sampleCoverPhoto(*world, p.memberId), second);
    album = albumOf(p.memberId);
    EXPECT_EQ(album.value(QStringLiteral("mainPhotoID")).toString(), QString::number(second));
    EXPECT_EQ(photoIn(album, second).value(QStringLiteral("MainPhoto")).toString(), "1");
    login = signInBy(p.phone, p.password);
    // The count is 2 because the rejected photo is included, while the main photo is the approved
    // one.
    EXPECT_EQ(readInteger(login.value(QStringLiteral("PhotoNo"))), 2);
    EXPECT_EQ(login.value(QStringLiteral("mainPhoto")).toString(), qs(dbl::samplePhotos(*world, p.memberId).back().path));
}

// A member's own profile says "verified" as the member's identity review stands.
TEST_F(AlbumServiceTest, TheOwnProfileIsVerifiedAsTheIdentityReviewStands)
{
    const dbl::PhotolessMember& p = dbl::samplePhotolessMember();
    signInBy(p.phone, p.password);
    // The profile and the "我的" summary's identity mark agree with the review.
    const auto verified = [&] {
        const QVariantMap profile =
            send(QStringLiteral("/Member/ViewMember"), {{QStringLiteral("MemberID"), QString::number(p.memberId)}}, 1);
        const QVariantMap summary =
            send(QStringLiteral("/Member/GetMyInfo"), {{QStringLiteral("MemberID"), QString::number(p.memberId)}}, 1);
        const bool inProfile = readBool(profile.value(QStringLiteral("validateStatus")));
        // The summary holds its mark one level down, inside MyInfo. The comparison runs on each
        // call, so every case checks that both replies agree before the value is returned.
        EXPECT_EQ(readBool(summary.value(QStringLiteral("MyInfo")).toMap().value(QStringLiteral("IDCardStatus"))), inProfile)
            << summary.keys().join(',').toStdString();
        return inProfile;
    };
    // Only a name and a card review that both stand at 1 make the member verified; 0, 2 or -1 in
    // either place does not.
    const struct {
        int name, card;
        bool verified;
    } cases[] = {{1, 1, true}, {1, 0, false}, {2, 1, false}, {-1, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.name) + "," + std::to_string(c.card));
        // The review is set directly in the double's state before both replies are fetched again,
        // so each case shows that they follow the current review. The third value stays at -1
        // throughout.
        dbl::setAccountReview(*world, p.memberId, dbl::AccountReview{c.name, c.card, -1});
        EXPECT_EQ(verified(), c.verified);
    }
}
