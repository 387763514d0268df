// The hold on a member's action while it is on its way: one at a time per key, given
// back when it lands, and given back by itself after its time limit.
#include "features/common/PendingAction.h"
#include "platform/core/Scheduler.h"

#include <gtest/gtest.h>

using namespace rwa;

TEST(PendingAction, OneAtATimePerKeyUntilItEndsOrItsTimeIsUp)
{
    VirtualClock clock;
    const QString like = QStringLiteral("MemberDianZan:20001");
    EXPECT_TRUE(pending::begin(like));
    EXPECT_FALSE(pending::begin(like)) << "held while on its way";
    EXPECT_TRUE(pending::begin(QStringLiteral("MemberDianZan:20002"))) << "another member is another action";
    pending::end(like);
    EXPECT_TRUE(pending::begin(like)) << "given back when it lands";

    clock.advance(pending::kHoldLimitMs - 1);
    EXPECT_FALSE(pending::begin(like));
    clock.advance(1);
    EXPECT_TRUE(pending::begin(like)) << "a reply that never came does not hold it for ever";
    pending::end(like);
    pending::end(QStringLiteral("MemberDianZan:20002"));
}
