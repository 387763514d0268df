/*
 * Answers the service double's sign-up requests. On the phone path a code is sent, its check marks
 * the number as verified, and only a verified number can create an account. The social path either
 * binds an OpenID to the account that already has the phone, again proved by a code, or creates an
 * account with no phone. The handlers share one RegistrationState, fetched through world.area and
 * guarded by its own mutex, while the members themselves live in world.accounts(). A refusal is an
 * ordinary JSON reply whose Message gives the reason.
 */
#include "servicedouble/SampleRegistration.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "servicedouble/SampleWorld.h"
#include "platform/core/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>

namespace rwa::dbl {

namespace {

// What the registration area remembers: the codes sent, by phone, and the numbers
// whose code was checked.
struct RegistrationState {
    // area() locks only the lookup of this object, so the code below holds this mutex around its
    // use of the other members. The state is not handed to SampleWorld::persist, so codes and
    // verified numbers end with the world.
    std::mutex mutex;
    std::map<std::string, std::string> codes;
    // Registration and binding codes count together, and a new code does not reset the number.
    std::map<std::string, int> sent;
    std::set<std::string> verified;
    // Seeded once per state and advanced only under the mutex, since mt19937 must not be called by
    // two threads at once.
    std::mt19937 random{std::random_device{}()};
};

std::string toJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

Reply statusReply(bool ok, const char* message)
{
    QJsonObject o;
    o["Status"] = ok;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(toJson(o));
}

// Status is a JSON number here, not the boolean of statusReply: 0 refuses, 1 tells that the OpenID
// already has an account, and signedIn uses 2 for success.
Reply numericStatus(int status, const char* message)
{
    QJsonObject o;
    o["Status"] = status;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(toJson(o));
}

bool validPhone(const std::string& phone)
{
    // The length test comes first, so a short or empty string never reaches phone[0] or phone[1].
    // The accepted prefixes are 13, 15 and 18: a number starting 138 goes on to the digit test,
    // one starting 128 fails here.
    if (phone.size() != 11 || phone[0] != '1' || (phone[1] != '3' && phone[1] != '5' && phone[1] != '8')) return false;
    for (char c : phone)
        if (c < '0' || c > '9') return false;
    return true;
}

// A new code, sent by text message: the terminal shows it, no reply carries it.
std::string sendCode(SampleWorld& world, const std::string& phone, const char* purpose)
{
    auto state = world.area<RegistrationState>();
    std::lock_guard<std::mutex> lock(state->mutex);
    // The remainder is 0 to 899999, so the code has six digits and no leading zero: a draw of
    // 900005 leaves 5 and gives 100005.
    const std::string code = std::to_string(100000 + state->random() % 900000);
    state->codes[phone] = code;
    ++state->sent[phone];
    // A fresh code withdraws an earlier check: the number must be checked again before
    // RegisterMember accepts it.
    state->verified.erase(phone);
    qCInfo(lcDouble, "SMS code for %s (%s): %s", phone.c_str(), purpose, code.c_str());
    return code;
}

bool codeMatches(SampleWorld& world, const std::string& phone, const std::string& code)
{
    auto state = world.area<RegistrationState>();
    std::lock_guard<std::mutex> lock(state->mutex);
    auto it = state->codes.find(phone);
    // A phone that was sent no code does not match, and neither does an empty input.
    return it != state->codes.end() && !code.empty() && it->second == code;
}

// Needs the record as create() returned it, because that copy has the id and token filled in. The
// MatchmakerCount of 3 equals SampleAccounts::kAgentInvitations, which applies while the record
// has no such field, so the two must change together.
QJsonObject signedIn(const SampleAccountRecord& a)
{
    QJsonObject o;
    o["Status"] = 2;
    o["Message"] = "登录成功";
    o["MemberID"] = static_cast<qint64>(a.memberId);
    o["rwaToken"] = q(a.token);
    o["displayName"] = q(a.displayName);
    o["mainPhoto"] = q(a.mainPhoto);
    o["validateSatus"] = 0;
    o["MatchmakerCount"] = 3;
    o["progress"] = 60;
    return o;
}

const char* const kAgreement = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>APP会员协议</title>"
                               "<meta name=\"viewport\" content=\"width=device-width\"></head>"
                               "<body style=\"font-family:sans-serif;padding:12px;line-height:1.6\"><h3>珂维约会 APP会员协议</h3>"
                               "<p>欢迎注册成为珂维约会会员。注册即表示您同意以下条款：</p>"
                               "<ol><li>会员须提供真实、准确的个人资料。</li><li>会员应文明交友，不得发布违法或骚扰信息。</li>"
                               "<li>平台将依法保护会员的个人信息。</li></ol></body></html>";

} // namespace

std::string lastSmsCode(SampleWorld& world, const std::string& phone)
{
    auto state = world.area<RegistrationState>();
    std::lock_guard<std::mutex> lock(state->mutex);
    auto it = state->codes.find(phone);
    return it == state->codes.end() ? std::string() : it->second;
}

int smsCodesSent(SampleWorld& world, const std::string& phone)
{
    auto state = world.area<RegistrationState>();
    std::lock_guard<std::mutex> lock(state->mutex);
    // find, unlike operator[], adds no entry for a phone that was never sent a code.
    auto it = state->sent.find(phone);
    return it == state->sent.end() ? 0 : it->second;
}

// The handlers capture world by reference and run later, so the world must outlive their use. None
// of them calls world.accounts() while holding the RegistrationState mutex; keeping to that rules
// out a deadlock between the two locks.
void installRegistrationSamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();

    // Step 1: a code for a number not yet registered, then its check.
    service.onHandler("POST", "/v5/Personal/SendValidateCodeToPhone", [&world](const Request& r) {
        const std::string phone = r.param("phone");
        if (!validPhone(phone)) return statusReply(false, "手机号码格式不正确");
        if (world.accounts().byPhone(phone)) return statusReply(false, "该手机号已注册，请直接登录");
        sendCode(world, phone, "registration");
        return statusReply(true, "验证码已发送");
    });
    service.onHandler("POST", "/v5/Personal/CheckValidateCode", [&world](const Request& r) {
        const std::string phone = r.param("phone");
        if (world.accounts().byPhone(phone)) return statusReply(false, "该手机号已注册，请直接登录");
        if (!codeMatches(world, phone, r.param("verifyCode"))) return statusReply(false, "验证码错误");
        // codeMatches released this mutex when it returned. The mutex is not recursive, so the two
        // locks have to follow each other and not nest.
        auto state = world.area<RegistrationState>();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->verified.insert(phone);
        return statusReply(true, "验证成功");
    });

    // Step 2: the account of a checked number.
    service.onHandler("POST", "/v5/Personal/RegisterMember", [&world](const Request& r) {
        const std::string phone = r.param("phone");
        {
            auto state = world.area<RegistrationState>();
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->verified.count(phone)) return statusReply(false, "请先验证手机号");
        }
        // The number may have gained an account since its check. Its verified mark also stays
        // after registering, so this lookup is what turns down a repeated RegisterMember.
        if (world.accounts().byPhone(phone)) return statusReply(false, "该手机号已注册，请直接登录");
        const std::string password = r.param("Password");
        // size() counts bytes, so the minimum is six ASCII characters but fewer of a script that
        // takes several bytes each.
        if (password.size() < 6) return statusReply(false, "密码格式不正确");
        SampleAccountRecord record;
        record.phone = phone;
        record.password = password;
        record.displayName = r.param("displayName");
        record.woman = r.param("sex") == "1";
        record.fields["birthday"] = r.param("birthday");
        record.fields["qq"] = r.param("qq");
        record.fields["wx"] = r.param("wx");
        record.fields["InvitationCode"] = r.param("InvitationCode");
        // A newcomer's identity is not verified yet and its album starts empty (the
        // photo of a later step joins it).
        record.fields["validateStatus"] = "0";
        record.fields["PhotoNo"] = "0";
        // create() fills in the id and token on its own copy, so the reply reads created; record
        // still has id 0 and an empty token.
        const SampleAccountRecord created = world.accounts().create(record);
        QJsonObject o;
        o["Status"] = true;
        o["Message"] = "注册成功";
        o["MemberID"] = static_cast<qint64>(created.memberId);
        o["rwaToken"] = q(created.token);
        return Reply::json(toJson(o));
    });

    // Steps 3 to 6 (the option lists, the choices, the introduction) write the member's
    // record of the "我的" area: SampleMine.cpp; the main photo of step 2 joins the
    // member's album: SamplePhotos.cpp.

    // The member agreement page.
    service.on("GET", "/v5/rwainfo/getInformation", Reply::text(kAgreement, "text/html; charset=utf-8"));

    // A first social sign-in: a code to bind a registered number, the binding, or a new member.
    service.onHandler("POST", "/v5/Member/SendValidateCodeToPhone", [&world](const Request& r) {
        const std::string phone = r.param("phone");
        if (!validPhone(phone)) return statusReply(false, "手机号码格式不正确");
        if (!world.accounts().byPhone(phone)) return statusReply(false, "该手机号尚未注册");
        sendCode(world, phone, "binding");
        return statusReply(true, "验证码已发送");
    });
    service.onHandler("POST", "/v5/Member/CheckValidateCodeAutoLogin", [&world](const Request& r) {
        // The phone comes as "mobile" here but as "phone" on the sending path; both must give the
        // same text for the code to be found.
        const std::string phone = r.param("mobile");
        const std::optional<SampleAccountRecord> member = world.accounts().byPhone(phone);
        if (!member) return numericStatus(0, "该手机号尚未注册");
        if (!codeMatches(world, phone, r.param("verifyCode"))) return numericStatus(0, "验证码错误");
        // Text that is not a JSON object parses to an empty object, so openId comes out empty and
        // the request is refused before an account is changed.
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("SocialInfo"))).object();
        const std::string openId = info.value("OpenID").toString().toStdString();
        if (openId.empty()) return numericStatus(0, "第三方账号信息有误");
        // member is a copy, so the changes go through the accounts by id and the reply reads the
        // record again. Replying from member would send the token that renewToken has just
        // replaced.
        world.accounts().update(member->memberId, [&](SampleAccountRecord& a) { a.socialOpenId = openId; });
        world.accounts().renewToken(member->memberId);
        // The member signs in as with the phone: the same reply, photo count and all.
        return Reply::json(toJson(memberSignInReply(*world.accounts().byId(member->memberId))));
    });
    service.onHandler("POST", "/v5/Member/CreateSocialAccount", [&world](const Request& r) {
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("SocialInfo"))).object();
        const std::string openId = info.value("OpenID").toString().toStdString();
        if (openId.empty()) return numericStatus(0, "第三方账号信息有误");
        if (world.accounts().bySocialOpenId(openId)) return numericStatus(1, "该账号已注册，请直接登录");
        SampleAccountRecord record;
        record.socialOpenId = openId;
        record.displayName = info.value("UserName").toString().toStdString();
        record.mainPhoto = info.value("MainPhoto").toString().toStdString();
        record.woman = info.value("Sex").toBool();
        // toVariant lets numbers through as well as strings: a MinAge of 25 is stored as "25". A
        // key missing from SocialInfo is stored as an empty string.
        for (const char* key : {"Birthday", "Province", "City", "Income", "MinAge", "MaxAge", "InvitationCode"})
            record.fields[key] = info.value(key).toVariant().toString().toStdString();
        // No phone bound, no identity verified, no photo yet.
        record.fields["mobile"] = "";
        record.fields["PhoneVerifyStatus"] = "0";
        record.fields["validateStatus"] = "0";
        record.fields["PhotoNo"] = "0";
        return Reply::json(toJson(signedIn(world.accounts().create(record))));
    });
}

} // namespace rwa::dbl
