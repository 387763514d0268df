/*
 * Answers the account requests of the service double, from password reset and account edits to
 * phone binding and identity review. Handlers read and change member records in the sample world,
 * while codes, reviews and call times sit in one shared AccountArea under its mutex. A change
 * proved by a code takes two requests: the first stores a code for an address, the second must
 * bring it back and uses it up. Some installers wrap the handler registered for a path at that
 * moment, so the areas they build on have to be installed first. The functions after
 * installAccountSamples reach the same area directly.
 */
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleArrangement.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"
#include "platform/core/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <map>
#include <mutex>

namespace rwa::dbl {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// "Status" goes out as a JSON boolean here, while successReply sends "success" as the number 1 or
// 0. The two shapes are not interchangeable, so a handler has to keep the one its path uses.
Reply statusReply(bool status, const std::string& message)
{
    QJsonObject o;
    o["Status"] = status;
    o["Message"] = q(message);
    return Reply::json(json(o));
}

// "Message" is added only when a text is given; otherwise the key is absent, not empty.
Reply successReply(bool success, const std::string& info, const std::string& message = std::string())
{
    QJsonObject o;
    o["success"] = success ? 1 : 0;
    o["info"] = q(info);
    if (!message.empty()) o["Message"] = q(message);
    return Reply::json(json(o));
}

// One instance is shared by the handlers through a shared_ptr. The mutex guards all the fields and
// is not recursive: newCode, keepCode and takeCode lock it themselves, so calling them with the
// lock held would deadlock.
struct AccountArea {
    std::mutex mutex;
    std::map<std::string, std::string> codes; // address -> last code sent
    // A missing entry has a meaning: the member has sent nothing, and reviewOf works out the state
    // from the member's fields instead.
    std::map<long long, AccountReview> reviews;
    std::map<long long, std::string> talkTimes;
    // Saved with the reviews, so that after a restart the codes go on from where they were instead
    // of starting over with the first one.
    int serial = 0;

    // A new code for a phone number or a mail address. It reaches the member only by
    // text message or mail, never in a reply: the terminal shows it, as the phone would.
    std::string newCode(const std::string& address, const char* purpose)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++serial;
        // Codes are predictable and differ from one serial to the next. Serial 1 gives 100000 +
        // 137911 = 237911; serial 7 gives 965377, which the modulo cuts to 65377, so the code is
        // 165377. The added 100000 keeps such small remainders at six digits.
        const std::string code = std::to_string(100000 + (serial * 137911) % 900000);
        // There is one code per address, so a new one replaces the last and the older code stops
        // working, whatever purpose it was sent for.
        codes[address] = code;
        const bool mail = address.find('@') != std::string::npos;
        qCInfo(lcDouble, "%s code for %s (%s): %s", mail ? "Mail" : "SMS", address.c_str(), purpose, code.c_str());
        return code;
    }
    // A code another area sent to the address counts here too.
    void keepCode(const std::string& address, const std::string& code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An empty code means there is nothing to take over, and the one already stored stays
        // valid.
        if (!code.empty()) codes[address] = code;
    }
    bool takeCode(const std::string& address, const std::string& code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = codes.find(address);
        // A wrong code leaves the stored one in place, so the member can try again; only a match
        // erases it, which makes each code good for one use. An empty code is refused outright.
        if (it == codes.end() || code.empty() || it->second != code) return false;
        codes.erase(it);
        return true;
    }
};

std::string field(const SampleAccountRecord& m, const std::string& key, const std::string& fallback = std::string())
{
    // The fallback stands in for a missing key only. A key stored with an empty value comes back
    // empty: the unbound member's "mobile" is "", so the badge counts show no number rather than
    // falling back to the sign-in phone.
    auto it = m.fields.find(key);
    return it == m.fields.end() ? fallback : it->second;
}

std::string masked(const std::string& phone)
{
    // Keeps the first three characters and everything from index 9 on, so "13813813888" becomes
    // "138******88". Shorter texts are returned as they are, because substr(9) throws when the
    // text has fewer than nine characters.
    if (phone.size() < 9) return phone;
    return phone.substr(0, 3) + "******" + phone.substr(9);
}

void seedMembers(SampleAccounts& accounts)
{
    SampleAccountRecord unbound;
    unbound.memberId = SampleAccountMembers::kUnboundId;
    unbound.phone = SampleAccountMembers::kUnboundPhone;
    unbound.password = SampleAccountMembers::kPassword;
    unbound.displayName = "小雨";
    unbound.woman = true;
    // These values must be written out, since the readers take a missing "PhoneVerifyStatus" or
    // "validateStatus" as "1" and a missing "mobile" as the sign-in phone. Without them this
    // member would appear bound and verified.
    unbound.fields = {{"mobile", ""}, {"PhoneVerifyStatus", "0"}, {"validateStatus", "0"}};
    accounts.create(unbound);

    SampleAccountRecord unverified;
    unverified.memberId = SampleAccountMembers::kUnverifiedId;
    unverified.phone = SampleAccountMembers::kUnverifiedPhone;
    unverified.password = SampleAccountMembers::kPassword;
    unverified.displayName = "阿杰";
    unverified.fields = {
        {"mobile", masked(SampleAccountMembers::kUnverifiedPhone)}, {"PhoneVerifyStatus", "0"}, {"validateStatus", "0"}};
    accounts.create(unverified);
}

// A member's review as it stands: the record once something was sent, else the member's
// seeded state (the sample account's "1": name and ID-card photo approved). The caller
// holds the area's lock; looking never makes a record.
AccountReview reviewOf(const AccountArea& area, const SampleAccountRecord& m)
{
    if (auto it = area.reviews.find(m.memberId); it != area.reviews.end()) return it->second;
    AccountReview seeded;
    // The default "1" means a member without the field counts as approved. photoApproved stays at
    // -1 in either case, as the seeded state says nothing about hand-held photos.
    if (field(m, "validateStatus", "1") == "1") seeded.IDApproved = seeded.IDImgApproved = 1;
    return seeded;
}

// The record a submission changes, made from the seeded state on the first one.
AccountReview& reviewToChange(AccountArea& area, const SampleAccountRecord& m)
{
    auto it = area.reviews.find(m.memberId);
    // Starting from the seeded state keeps parts the member is not sending now: an approved name
    // stays approved when only photos arrive. The caller must hold the lock for as long as it uses
    // the returned reference.
    if (it == area.reviews.end()) it = area.reviews.emplace(m.memberId, reviewOf(area, m)).first;
    return it->second;
}

// Whether a member's identity counts as verified: name and ID-card photo approved.
bool identityVerified(AccountArea& area, const SampleAccountRecord& m)
{
    // Takes the lock itself, so it must not be called from code that already holds the area's
    // mutex.
    std::lock_guard<std::mutex> lock(area.mutex);
    const AccountReview rv = reviewOf(area, m);
    return rv.IDApproved == 1 && rv.IDImgApproved == 1;
}

// The sign-in replies of a known member carry the member's own identity state ("validateSatus").
void installSignInIdentity(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    for (const std::string path : {"/v5/Member/Login", "/v5/Member/CheckLogin", "/v5/Member/CheckValidateCodeAutoLogin"}) {
        // The earlier handler is looked up once, at installation, and kept in the new one. A path
        // with no handler yet is skipped and stays without one.
        ServiceDouble::Handler before = world.service().handlerFor("POST", path);
        if (!before) continue;
        world.service().onHandler("POST", path, [&world, area, before](const Request& r) {
            Reply reply = before(r);
            QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
            const auto member = world.accounts().byId(o.value("MemberID").toInteger());
            // Only a reply with Status 2 and a known MemberID is changed. A body that is not a
            // JSON object parses to an empty one, gives Status 0 and so goes out exactly as the
            // earlier handler made it.
            if (o.value("Status").toInt() != 2 || !member) return reply;
            // A number here, while the badge counts send the same state as the text "1" or "0".
            o["validateSatus"] = identityVerified(*area, *member) ? 1 : 0;
            reply.body = json(o);
            return reply;
        });
    }
}

// The badge counts, with each member's own phone and identity state.
void installBadgeCounts(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    world.onMember("GET", "/v5/Member/GetMemberDigitalAngleJson", [&world, area](const Request&, const SampleAccountRecord& m) {
        QJsonObject c;
        c["profileSayGoodCount"] = "2";
        c["PhotoComment"] = "1";
        c["profileReadCount"] = "3";
        c["SystemMessageCount"] = "1";
        c["MessageCount"] = "2";
        // The invitations waiting for the member's answer, as its pending list holds them.
        c["DatingMatchCount"] = QString::number(arrangementCounts(world, m.memberId).awaitingAnswer);
        c["DatingNoPayCount"] = "0";
        c["ConfirmDatingCount"] = "1";
        c["ReachUntreatedCount"] = "1";
        c["ReachTreatedCount"] = "0";
        c["UploadPhotoCount"] = q(field(m, "UploadPhotoCount", "1"));
        c["MatchmakerCount"] = QString::number(SampleAccounts::agentInvitationsLeft(m));
        c["mobile"] = q(field(m, "mobile", m.phone));
        c["PhoneVerifyStatus"] = q(field(m, "PhoneVerifyStatus", "1"));
        c["validateStatus"] = identityVerified(*area, m) ? "1" : "0";
        c["ActivityCount"] = "2";
        // The counts go out as an array with a single object in it, which is why the json helper
        // for plain objects is not used.
        return Reply::json(QJsonDocument(QJsonArray{c}).toJson(QJsonDocument::Compact).toStdString());
    });
}

void installPasswordReset(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    // Code for a reset ("codeType") or for a new phone number of a signed-in member
    // ("memberId"); any other code request goes on to the area that was here before.
    const std::string codePath = "/v5/Personal/SendValidateCodeToPhone";
    ServiceDouble::Handler before = world.service().handlerFor("POST", codePath);
    world.service().onHandler("POST", codePath, [&world, area, before](const Request& r) {
        // Without either parameter the request belongs to the earlier handler. Only when there is
        // none does this area answer, with a parameter error.
        if (!r.hasParam("codeType") && !r.hasParam("memberId")) return before ? before(r) : statusReply(false, "参数错误");
        const std::string phone = r.param("phone");
        // Checked before "codeType", so a request with both is a phone change. The parameter only
        // selects this branch; whether a member is signed in is decided by memberOf.
        if (r.hasParam("memberId")) {
            if (!world.memberOf(r)) return sampleWithoutSession();
            // Any number that already signs someone in is refused, the member's own included. The
            // reset below asks for the opposite: there the number must belong to an account.
            if (world.accounts().byPhone(phone)) return successReply(false, "该手机号已被使用", "该手机号已被使用");
            area->newCode(phone, "phone change");
            return successReply(true, "验证码已发送", "验证码已发送");
        }
        if (!world.accounts().byPhone(phone)) return statusReply(false, "该手机号尚未注册");
        area->newCode(phone, "password reset");
        return statusReply(true, "验证码已发送");
    });
    world.service().onHandler("POST", "/v5/Personal/getBackPwd", [&world, area](const Request& r) {
        const std::string phone = r.param("phone");
        const auto member = world.accounts().byPhone(phone);
        if (!member) return successReply(false, "该手机号尚未注册");
        // The account is looked up first, so a request for an unknown number does not use up a
        // code. takeCode then erases the code, and a second reset needs a new one.
        if (!area->takeCode(phone, r.param("code"))) return successReply(false, "验证码错误");
        world.accounts().update(member->memberId, [&](SampleAccountRecord& m) { m.password = r.param("newPwd"); });
        return successReply(true, "密码重置成功，请登录");
    });
}

void installAccountEdits(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    world.onMember("POST", "/v5/Personal/SaveNewPassword", [&world](const Request& r, const SampleAccountRecord& m) {
        if (!world.accounts().passwordMatches(m, r.param("oldPwd"))) return successReply(false, "原密码错误");
        const std::string newPwd = r.param("newPwd");
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) { a.password = newPwd; });
        // The info field carries the member's renewed token instead of a message, so the client
        // has to read it from there.
        return successReply(true, world.accounts().renewToken(m.memberId));
    });
    world.onMember("POST", "/v5/Personal/SaveUsername", [&world](const Request& r, const SampleAccountRecord& m) {
        const std::string name = r.param("newUsername");
        if (q(name).trimmed().isEmpty()) return successReply(false, "用户名不能为空"); // blanks name no one
        // The blank check works on a trimmed copy; the name itself is stored as sent, with any
        // spaces around it.
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) { a.displayName = name; });
        return successReply(true, "用户名修改成功");
    });
    world.onMember("POST", "/v5/Personal/GetContactInfo", [](const Request&, const SampleAccountRecord& m) {
        QJsonObject info;
        // Stored names and reply names differ: the field "Weibo" goes out as "MicroBlog".
        // UpdateContactInfo likewise fills "WeChat" from "newWeixin", so a renamed key has to be
        // followed through both handlers.
        info["qq"] = q(field(m, "QQ"));
        info["MicroBlog"] = q(field(m, "Weibo"));
        info["WeChat"] = q(field(m, "WeChat"));
        QJsonObject o;
        o["info"] = info;
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Personal/UpdateContactInfo", [&world](const Request& r, const SampleAccountRecord& m) {
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) {
            a.fields["QQ"] = r.param("newQQ");
            a.fields["Weibo"] = r.param("newWeibo");
            a.fields["WeChat"] = r.param("newWeixin");
        });
        // The answer is the bare word true sent as HTML, not one of the JSON shapes used by the
        // other edits.
        return Reply::text("true", "text/html");
    });
    world.onMember("POST", "/v5/Personal/SubmitValidateCode", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const std::string phone = r.param("phone");
        // The code is looked up under the new number, so it proves that this very number received
        // it. A code sent to a different number does not match.
        if (!area->takeCode(phone, r.param("validateCode"))) return successReply(false, "验证码错误");
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) {
            // This changes the number the member signs in with, as well as the masked one shown.
            // MemberBindMobile changes only the masked field and leaves the sign-in phone alone.
            a.phone = phone;
            a.fields["mobile"] = masked(phone);
        });
        return successReply(true, "手机号码修改成功");
    });
    world.onMember("POST", "/v5/Personal/SendValidEmail", [area](const Request& r, const SampleAccountRecord&) {
        area->newCode(r.param("newEmail"), "mail change");
        return successReply(true, "验证码已发送");
    });
    world.onMember("POST", "/v5/Personal/UpdateEmail", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const std::string email = r.param("newEmail");
        // Code and address must both match what SendValidEmail stored, so changing the address
        // between the two requests fails here.
        if (!area->takeCode(email, r.param("verifyCode"))) return successReply(false, "邮箱验证码错误");
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) { a.fields["Email"] = email; });
        return successReply(true, "邮箱修改成功");
    });
}

void installPhoneVerification(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    world.onMember("GET", "/v5/Member/GetMyInfo", [](const Request&, const SampleAccountRecord& m) {
        QJsonObject o;
        o["MemberID"] = static_cast<qint64>(m.memberId);
        o["displayName"] = q(m.displayName);
        o["mainPhoto"] = q(m.mainPhoto);
        o["csTelephone"] = SampleAccountMembers::kServicePhone;
        return Reply::json(json(o));
    });
    // A signed-in member binding a number; a request without a session goes on to the
    // area that was here before (the first social sign-in's binding).
    const std::string codePath = "/v5/Member/SendValidateCodeToPhone";
    ServiceDouble::Handler before = world.service().handlerFor("POST", codePath);
    world.service().onHandler("POST", codePath, [&world, area, before](const Request& r) {
        if (!world.memberOf(r)) return before ? before(r) : sampleWithoutSession();
        // A registered number: one code, good for binding a social account to it as well
        // (a session can still stand when a first social sign-in asks).
        const std::string phone = r.param("phone");
        // The earlier handler must run first, because lastSmsCode is read for the code it has just
        // sent. keepCode then copies that code into this area, where MemberBindMobile looks for
        // it.
        if (before && world.accounts().byPhone(phone)) {
            Reply reply = before(r);
            area->keepCode(phone, lastSmsCode(world, phone));
            return reply;
        }
        area->newCode(phone, "phone binding");
        return statusReply(true, "验证码已发送");
    });
    world.onMember("POST", "/v5/Member/MemberBindMobile", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const std::string phone = r.param("mobile");
        // A number that signs another member in is that member's.
        if (const auto owner = world.accounts().byPhone(phone); owner && owner->memberId != m.memberId)
            return statusReply(false, "该手机号已被使用");
        if (!area->takeCode(phone, r.param("verifyCode"))) return statusReply(false, "验证码错误");
        world.accounts().update(m.memberId, [&](SampleAccountRecord& a) {
            a.fields["mobile"] = masked(phone);
            // Binding does not verify: a newly bound number starts at "0", even if the member's
            // previous number was verified.
            a.fields["PhoneVerifyStatus"] = "0";
        });
        return statusReply(true, "绑定成功");
    });
    world.onMember("GET", "/v5/Member/GetPlanTalkTimeSetting", [area](const Request&, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        auto it = area->talkTimes.find(m.memberId);
        QJsonObject o;
        // The default shown until the member picks a time. accountPlanTalkTime repeats the same
        // text, so the two must be changed together.
        o["PlanTalkTime"] = q(it == area->talkTimes.end() ? std::string("星期三,19,30") : it->second);
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Member/PlanTalkTimeSetting", [area](const Request& r, const SampleAccountRecord& m) {
        // Sent as "星期三 19:30", kept and given back as "星期三,19,30".
        const QString sent = q(r.param("PlanTalkTime"));
        const QStringList dayAndTime = sent.split(QLatin1Char(' '));
        // value(1) gives an empty string when there is no space, which then splits into one part
        // and fails the size check below. For "星期三 19:30" the parts are "星期三" and "19:30", then
        // "19" and "30".
        const QStringList hm = dayAndTime.value(1).split(QLatin1Char(':'));
        if (dayAndTime.size() != 2 || hm.size() != 2) return statusReply(false, "时间格式不正确");
        {
            std::lock_guard<std::mutex> lock(area->mutex);
            area->talkTimes[m.memberId] = (dayAndTime[0] + "," + hm[0] + "," + hm[1]).toStdString();
        }
        return statusReply(true, "预约成功，客服将在您选择的时间与您联系");
    });
}

void installIdentityReview(SampleWorld& world, const std::shared_ptr<AccountArea>& area)
{
    // One lambda serves both the GET and the POST route. It copies the review under the lock and
    // builds the reply after releasing it.
    auto status = [area](const SampleAccountRecord& m) {
        AccountReview rv;
        {
            std::lock_guard<std::mutex> lock(area->mutex);
            rv = reviewOf(*area, m);
        }
        QJsonObject o;
        o["IDApproved"] = rv.IDApproved;
        o["IDImgApproved"] = rv.IDImgApproved;
        o["MemberName"] = q(field(m, "realName"));
        o["IDInfo"] = q(field(m, "idCard"));
        return Reply::json(json(o));
    };
    world.onMember("GET", "/v5/Personal/GetValidedMemeber",
                   [status](const Request&, const SampleAccountRecord& m) { return status(m); });
    world.onMember("POST", "/v5/Personal/GetValidedMemeber",
                   [status](const Request&, const SampleAccountRecord& m) { return status(m); });
    world.onMember("POST", "/v5/Personal/MemberVerify", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const std::string name = r.param("realName");
        const std::string card = r.param("idCard");
        if (name.empty() || card.empty()) return statusReply(false, "请填写姓名和身份证号");
        bool photo = false;
        // The photo is optional and a part without content does not count, so a member can send
        // name and number alone and leave the photo's state untouched.
        for (const FilePart& f : r.files) photo = photo || (f.name == "myIDPhoto" && !f.content.empty());
        // Held until the return, because rv points into the map. The update below therefore runs
        // under this lock, and its callback must not call anything that takes the area's mutex.
        std::lock_guard<std::mutex> lock(area->mutex);
        AccountReview& rv = reviewToChange(*area, m);
        // Once approved, name and number are fixed: a new submission neither overwrites them nor
        // reopens their review. From -1, 0 or 2 the state goes to 0, under review.
        if (rv.IDApproved != 1) {
            rv.IDApproved = 0;
            world.accounts().update(m.memberId, [&](SampleAccountRecord& a) {
                a.fields["realName"] = name;
                a.fields["idCard"] = card;
            });
        }
        // Unlike the name, an approved photo is reopened by a new one. The member then stops
        // counting as verified until the review is decided.
        if (photo) rv.IDImgApproved = 0;
        return statusReply(true, "提交成功，请等待审核");
    });
    world.onMember("POST", "/v5/Personal/UploadIdCardPhoto", [area](const Request& r, const SampleAccountRecord& m) {
        int parts = 0;
        // Each non-empty part under either name adds 1. With fewer than two the request ends
        // before any record is made or changed.
        for (const FilePart& f : r.files) parts += (f.name == "myPhoto" || f.name == "myPhoto2") && !f.content.empty();
        if (parts < 2) return statusReply(false, "请上传两张照片");
        std::lock_guard<std::mutex> lock(area->mutex);
        reviewToChange(*area, m).photoApproved = 0;
        return statusReply(true, "照片上传成功，请等待审核");
    });
}

} // namespace

void installAccountSamples(SampleWorld& world)
{
    seedMembers(world.accounts());
    auto area = world.area<AccountArea>();
    // The reviews and call times outlive a restart; codes sent do not.
    world.persist(
        "account",
        [area] {
            std::lock_guard<std::mutex> lock(area->mutex);
            QJsonObject reviews, talkTimes;
            // Each review is saved as three numbers by position. The load function below reads
            // them in the same order, which is also the order of the fields in AccountReview; all
            // three places must agree.
            for (const auto& [id, r] : area->reviews)
                reviews[state::key(id)] = QJsonArray{r.IDApproved, r.IDImgApproved, r.photoApproved};
            for (const auto& [id, time] : area->talkTimes) talkTimes[state::key(id)] = state::put(time);
            return QJsonObject{{"reviews", reviews}, {"talkTimes", talkTimes}, {"serial", area->serial}};
        },
        [area](const QJsonObject& saved) {
            std::lock_guard<std::mutex> lock(area->mutex);
            // Cleared first, so that loading replaces the present state instead of mixing with it.
            // Members missing from the saved data fall back to their seeded state.
            area->reviews.clear();
            area->talkTimes.clear();
            const QJsonObject reviews = saved.value("reviews").toObject(), talkTimes = saved.value("talkTimes").toObject();
            for (auto it = reviews.begin(); it != reviews.end(); ++it) {
                const QJsonArray r = it.value().toArray();
                area->reviews[state::idOf(it.key())] = {int(state::integer(r.at(0))), int(state::integer(r.at(1))),
                                                        int(state::integer(r.at(2)))};
            }
            for (auto it = talkTimes.begin(); it != talkTimes.end(); ++it)
                area->talkTimes[state::idOf(it.key())] = state::text(it.value());
            area->serial = int(state::integer(saved.value("serial")));
            return true;
        });
    installBadgeCounts(world, area);
    // This call and the password and phone ones below wrap handlers that exist already. If the
    // sign-in and registration handlers came later, the sign-in replies would lack the identity
    // state and the code requests meant for them would not be passed on.
    installSignInIdentity(world, area);
    installPasswordReset(world, area);
    installAccountEdits(world, area);
    installPhoneVerification(world, area);
    installIdentityReview(world, area);
}

std::string accountLastCode(SampleWorld& world, const std::string& address)
{
    auto area = world.area<AccountArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->codes.find(address);
    // Also empty once the code has been used, since takeCode erases it.
    return it == area->codes.end() ? std::string() : it->second;
}

void accountDecideReview(SampleWorld& world, long long memberId, bool approve)
{
    auto area = world.area<AccountArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    // Only what was sent is decided: a member who sent nothing keeps the seeded state.
    auto it = area->reviews.find(memberId);
    if (it == area->reviews.end()) return;
    AccountReview& rv = it->second;
    const int outcome = approve ? 1 : 2;
    // Only parts at 0, under review, get the outcome; -1, 1 and 2 stay. Rejecting a member at {1,
    // 0, -1} gives {1, 2, -1}.
    for (int* part : {&rv.IDApproved, &rv.IDImgApproved, &rv.photoApproved})
        if (*part == 0) *part = outcome;
}

AccountReview accountReview(SampleWorld& world, long long memberId)
{
    auto area = world.area<AccountArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->reviews.find(memberId);
    // Unlike reviewOf, this does not look at the seeded state: a member without a record reads as
    // -1 in all three parts, even one whose identity counts as verified.
    return it == area->reviews.end() ? AccountReview() : it->second;
}

bool accountIdentityVerified(SampleWorld& world, const SampleAccountRecord& member)
{
    return identityVerified(*world.area<AccountArea>(), member);
}

void setAccountReview(SampleWorld& world, long long memberId, const AccountReview& review)
{
    auto area = world.area<AccountArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    // Replaces all three parts at once and makes the record if there is none, so later reads no
    // longer use the seeded state.
    area->reviews[memberId] = review;
}

std::string accountPlanTalkTime(SampleWorld& world, long long memberId)
{
    auto area = world.area<AccountArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->talkTimes.find(memberId);
    return it == area->talkTimes.end() ? std::string("星期三,19,30") : it->second;
}

} // namespace rwa::dbl
