#pragma once
// Another member's profile (`LookFilesViewController`, of the browse area), as the
// screens of the other areas open it: by class name, with what they set on it.
#include "features/common/MemberCard.h"

#include <QRect>
#include <QString>

namespace rwa {

class ViewController;

struct MemberProfileOpening {
    qint64 memberId = 0;  // "ToMemberID": the member shown
    QString title;        // the screen's title, the member's name
    bool isOther = true;  // another member's profile
    bool isChang = false; // opened from a date list
    bool isDimss = false; // opened from the expired dates
    qint64 index = 0;     // the opener's row
    QString page;         // "Consider", "undefined" or none
};

// The profile screen, not yet shown; null when the app's catalogue lacks it.
ViewController* makeMemberProfile(const MemberProfileOpening& opening);

// The profile's member card: its settings, and its frame under the opaque navigation
// bar, filling the rest of the screen.
MemberCard::Config memberProfileCardConfig(bool isOther);
QRect memberProfileCardFrame();
// Builds the card of another member's profile ahead under `keeper` (a list whose rows
// open such profiles, while it shows): the next such profile moves it in instead of
// building its card in the turn that opens it.
void makeMemberProfileCardAhead(QWidget* keeper);

} // namespace rwa
