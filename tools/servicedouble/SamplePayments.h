// The payment area of the service double, standing in for the payment provider too,
// and the invitation codes of the information page.
//
// "/Payment/ActivityPayment" (the signed-in member, who must be the "memberID" sent)
// refuses with a text in "charge" (an unknown channel, "bfb" which the sample provider
// does not take, an unknown, free, finished or already joined activity) or makes a
// pending charge object: {"id", "object": "charge", "channel", "amount" (fen),
// "currency", "subject", "paid": false, "settle_url"}. Its "settle_url" names this
// double's provider stand-in, "/provider/charges/pay" (POST "id"): settling there marks
// the member as joined in world.area<ActivityLedger>(), after which the activity detail
// answers "activityPay" true. Charges are looked up among the sample paid activities
// below, then through the activity detail path.
//
// The sample paid activities are answered on "/Activity/GetActivitydetailJson" by a
// wrapper that passes every other id on to the detail handler installed before it.
#pragma once

#include <string>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

struct SamplePaidActivity {
    long long id;
    const char* title;
    const char* charge; // "Charge" as the detail gives it
};

// The paid activities this area answers itself (inline: the demo roads read them
// without linking the double).
inline const std::vector<SamplePaidActivity>& samplePaidActivities()
{
    static const std::vector<SamplePaidActivity> list = {
        {9101, "周末烘焙体验课", "0.50"},
        {9102, "湖畔徒步交友", "50"},
    };
    return list;
}

// The settlement path of the provider stand-in.
inline constexpr const char* kSettlePath = "/provider/charges/pay";

// Install after the activity pages: wraps their detail path.
void installPaymentSamples(SampleWorld& world);

// The invitation code the double gives a member.
std::string sampleInviteCode(long long memberId);

} // namespace rwa::dbl
