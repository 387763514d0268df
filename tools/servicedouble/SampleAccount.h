// The account area of the service double: password reset, account edits, phone
// binding, identity review and the call time. Members keep their state in the
// sample world; codes sent by text message or e-mail are kept per address, and the
// reply that sends one names it, so a demo can be followed by hand.
#pragma once

#include <string>

namespace rwa::dbl {

class SampleWorld;
struct SampleAccountRecord;

// Members of the area (each signs in with its phone and "demo1234"): one with no phone
// bound, one bound but not verified. The sample account has a verified phone. None
// has a verified identity.
struct SampleAccountMembers {
    static constexpr const char* kPassword = "demo1234";
    static constexpr const char* kUnboundPhone = "13800000101";    // pop-up type 0
    static constexpr const char* kUnverifiedPhone = "13813813888"; // pop-up type 1
    static constexpr long long kUnboundId = 30101;
    static constexpr long long kUnverifiedId = 30102;
    // The service's one telephone number ("csTelephone"), on every reply that names one.
    static constexpr const char* kServicePhone = "400-812-3456";
};

void installAccountSamples(SampleWorld& world);

// --- test and demo hooks ---
// The last code sent to a phone number or an e-mail address ("" when none).
std::string accountLastCode(SampleWorld& world, const std::string& address);
// The review of every part of a member's identity under review ends: approved or rejected.
void accountDecideReview(SampleWorld& world, long long memberId, bool approve);
// Review states of a member: name / number, ID-card photo, hand-held photos (-1 .. 2).
struct AccountReview {
    int IDApproved = -1;
    int IDImgApproved = -1;
    int photoApproved = -1;
};
AccountReview accountReview(SampleWorld& world, long long memberId);
// Whether the member's identity counts as verified (name and ID-card photo approved).
bool accountIdentityVerified(SampleWorld& world, const SampleAccountRecord& member);
void setAccountReview(SampleWorld& world, long long memberId, const AccountReview& review);
// The stored call time ("星期三,19,30" form).
std::string accountPlanTalkTime(SampleWorld& world, long long memberId);

} // namespace rwa::dbl
