/*
 * Creates the profile screen through the registry, passing the opening's values as named
 * properties, and supplies the settings and frame for its member card.
 */
#include "features/common/MemberProfileScreen.h"

#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

namespace rwa {

ViewController* makeMemberProfile(const MemberProfileOpening& opening)
{
    ViewController* profile =
        ScreenRegistry::create(QStringLiteral("LookFilesViewController"), {{QStringLiteral("ToMemberID"), opening.memberId},
                                                                           {QStringLiteral("isOther"), opening.isOther},
                                                                           {QStringLiteral("isChang"), opening.isChang},
                                                                           {QStringLiteral("isDimss"), opening.isDimss},
                                                                           {QStringLiteral("index"), opening.index},
                                                                           {QStringLiteral("Page"), opening.page}});
    // The registry may return null, so the title is set only on a screen that exists; the caller
    // has to check the result as well.
    if (profile) profile->setTitle(opening.title);
    return profile;
}

MemberCard::Config memberProfileCardConfig(bool isOther)
{
    MemberCard::Config config = MemberCard::Config::forHost(MemberCard::Host::Profile);
    config.isOther = isOther;
    return config;
}

QRect memberProfileCardFrame()
{
    const QSize screen = Application::mainScreenSize();
    // The height loses exactly what the top offset takes, so the card ends at the screen's lower
    // edge.
    return QRect(0, NavigationBar::kHeight, screen.width(), screen.height() - NavigationBar::kHeight);
}

void makeMemberProfileCardAhead(QWidget* keeper)
{
    // Settings and frame come from the same two functions that describe the card elsewhere, so the
    // card made early cannot drift from them.
    MemberCard::makeAhead(memberProfileCardConfig(true), memberProfileCardFrame(), keeper);
}

} // namespace rwa
