// Sample replies of the service double: the demo's members and their photos.
#pragma once
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace rwa::dbl {

class ServiceDouble;
class SampleWorld;

struct SampleMember {
    int number = 0; // 1-based; photo files are m<number>_<k>.png
    long long memberId = 0;
    std::string displayName;
    std::string initial; // drawn on the member's photos
    bool woman = false;  // the reply's "Sex": true is a woman
    int age = 0;
    std::string province, city, height, education, profession;
    std::vector<std::string> photoPaths; // relative to the image root, e.g. "/photos/m1_1.png"
};

// The demo's own member: signs in by phone with this number and password
// ("/v5/Member/Login"); its stored session passes "/v5/Member/CheckLogin" when the
// check carries the token of the sign-in in the header "appToken".
struct SampleAccount {
    std::string phone;
    std::string password;
    long long memberId = 0;
    std::string displayName;
    std::string token;
    std::string mainPhoto; // relative to the image root
};
const SampleAccount& sampleAccount();

struct SampleAccountRecord;
// The reply of a sign-in of a known member, the same whichever way the member signs in
// (phone and password, a stored session, a social account bound to the member's phone).
QJsonObject memberSignInReply(const SampleAccountRecord& a);

// The social accounts the service knows (the local social kit's first test account
// of each platform): "/v5/Member/SocialLogin" signs them in; any other is new (Status 1).
const std::vector<std::string>& sampleKnownSocialOpenIds();

// The token a sign-in hands to a member; the member's requests carry it in "appToken".
std::string sampleToken(long long memberId);

// How many sample pictures this process has drawn: each is drawn on its first request.
size_t samplePicturesDrawn();

// The launch advertisement's image path (relative to the image root).
std::string sampleAdvertisementPath();

// The sample members as the member objects of a reply: a JSON array, in proposal
// order. Each member's profile fields come from its one record (SampleMine.h), as
// every other path that shows the member reads them. `women`: only the women (true)
// or only the men (false), as proposed to a member of the other sex; none: all.
std::string sampleMemberArrayJson(SampleWorld& world, std::optional<bool> women = std::nullopt);
// The sample members, in proposal order.
const std::vector<SampleMember>& sampleMembers();
// The sample member with that id; null for any other.
const SampleMember* sampleMemberById(long long memberId);
// The introduction a sample member wrote (each its own); "" for any other member.
std::string sampleMemberRemarks(long long memberId);

// The path under which photos are served for a given image root, e.g.
// "http://127.0.0.1:18080/img" -> "/img", "http://127.0.0.1:18081" -> "" (photos at the
// host's root; an empty root counts as "/img").
std::string samplePhotoPrefix(const std::string& imageRoot);

// A picture as the PNG bytes the double serves.
std::string encodePng(const QImage& image);

// PNG bytes of photo k (1-based) of a member: a coloured gradient with the initial.
std::string drawSamplePhoto(const SampleMember& member, int k);

class SampleWorld;

// Scripts the sample replies and photos on the world's double. The common paths
// (sign-in, badges, photos) live in SampleData.cpp; each area of the service has
// its own file, listed in SampleAreas.h.
// The age a birthday ("yyyy-MM-dd") gives today; 0 when it is no date.
int sampleAgeOn(const QString& birthday);

void installSampleData(SampleWorld& world);

} // namespace rwa::dbl
