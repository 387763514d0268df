#include "features/common/MemberProfileScreen.h"

#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewController.h"

namespace rwa {

ViewController* makeMemberProfile(const MemberProfileOpening& opening)
{
    ViewController* profile = ScreenRegistry::create(QStringLiteral("LookFilesViewController"),
                                                     {{QStringLiteral("ToMemberID"), opening.memberId},
                                                      {QStringLiteral("isOther"), opening.isOther},
                                                      {QStringLiteral("isChang"), opening.isChang},
                                                      {QStringLiteral("isDimss"), opening.isDimss},
                                                      {QStringLiteral("index"), opening.index},
                                                      {QStringLiteral("Page"), opening.page}});
    if (profile) profile->setTitle(opening.title);
    return profile;
}

} // namespace rwa
