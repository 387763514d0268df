// The date arrangement road: the tab "选约会" and its three lists, a member's profile
// from a row, a received invitation called about and accepted, a hurry, the expired
// dates with a re-activation, and the invited sample member answering from its side.
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/RoadWaits.h"
#include "app/TabBarController.h"
#include "features/common/LoginSession.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingTableController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

namespace {

// Plays the date arrangement from both sides: the demo's own member looks through the lists,
// invites, accepts, hurries and re-activates, then the partner signs in and answers, and at the
// end the first member is signed in again. The screens are found through the tab bar, so they are
// looked up anew after a change of member. Most answers are detected by comparing a list's size
// before and after a tap. Steps that need a particular row or sheet are skipped when it is absent,
// while a missing screen or a failed picture ends the road.
NavigationController* arrangeStack(TabBarController* tabs)
{
    // An index outside the list gives null from value(), and qobject_cast passes null on, so a
    // missing tab and a tab of another kind both come back as null.
    return qobject_cast<NavigationController*>(tabs->viewControllers().value(TabArrangement));
}

// Takes the bottom of the tab's stack and not its top, so the arrangement screen is found even
// while a profile or the expired dates lie above it. A missing or empty stack gives null.
DatingArrangeController* arrangeScreen(TabBarController* tabs)
{
    NavigationController* nav = arrangeStack(tabs);
    return nav && !nav->viewControllers().isEmpty() ? qobject_cast<DatingArrangeController*>(nav->viewControllers().first())
                                                    : nullptr;
}

// Signs a member in by phone, as the login screen does, and waits for its tab bar.
TabBarController* signIn(DemoRoad& road, const std::string& phone, const std::string& password)
{
    QVariantMap params = signInDeviceFields(false);
    params.insert(QStringLiteral("username"), QString::fromStdString(phone));
    params.insert(QStringLiteral("password"), QString::fromStdString(password));
    // Sends the login and gives the reply up to 8 seconds; the tab bar is read from the window
    // only after this wait.
    roadwaits::requestAndWait(
        QStringLiteral("/Member/Login"), params, 0,
        [](const QVariant& reply) {
            // The session is set up only for a map reply whose "Status" is 2. The type is tested
            // first, because an error may come back as something other than a map.
            if (reply.typeId() == QMetaType::QVariantMap && reply.toMap().value(QStringLiteral("Status")).toInt() == 2)
                setupLoginSession(reply.toMap());
        },
        8000);
    auto* tabs = qobject_cast<TabBarController*>(road.window()->rootViewController());
    // The failure is recorded here with the phone number, so callers just return false on null and
    // add no message of their own.
    if (!tabs) road.fail(QStringLiteral("the sign-in of %1 did not reach the tab bar").arg(QString::fromStdString(phone)));
    DemoRoad::settle(1200);
    return tabs;
}

bool walkArrangement(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    tabs->setSelectedIndex(TabArrangement);
    DatingArrangeController* screen = arrangeScreen(tabs);
    NavigationController* nav = arrangeStack(tabs);
    if (!screen || !nav) return road.fail(QStringLiteral("no arrangement tab"));
    // The lists arrive from the service after the tab is chosen, so the road holds until at least
    // 10 dates are there before it opens a row.
    if (!DemoRoad::waitUntil([&] { return screen->considerArr().size() >= 10; }, 6000))
        return road.fail(QStringLiteral("the list under consideration did not load"));
    if (!road.shoot(QStringLiteral("consider"))) return false;

    // A row opens the member's profile.
    LookFilesViewController* profile = openFirstProfile(road, screen);
    if (!profile) return false;
    DemoRoad::settle(800);
    if (!road.shoot(QStringLiteral("profile"))) return false;
    // An invitation in person from the profile; leaving it reloads the list ("freshCo").
    profile->tapOnclick1();
    DemoRoad::settle(500);
    QList<ActionSheet*> sheets = ActionSheet::visibleSheets();
    if (!sheets.isEmpty()) {
        if (!road.shoot(QStringLiteral("invitation-sheet"))) return false;
        // Index 0 picks the sheet's first choice directly, without a tap on its button. The
        // profile's flag then tells when the invitation has gone through.
        sheets.first()->dismissWithClickedButtonIndex(0, false);
        DemoRoad::waitUntil([&] { return profile->isfCod(); }, 6000);
        if (!road.shoot(QStringLiteral("invited"))) return false;
    }
    nav->popViewControllerAnimated(false);
    DemoRoad::settle(1500);

    // Pending: received invitations first, then the sent ones.
    if (!switchArrangementList(road, screen, 1, 3)) return false;
    if (!road.shoot(QStringLiteral("pending"))) return false;
    // Section 1, row 0 is the first date of the list. Received invitations come before the sent
    // ones, so this row is the one that can be answered; if the cast gives null, the whole answer
    // is skipped.
    if (auto* received = qobject_cast<DatingCell*>(screen->tableView()->cellForRow({1, 0}))) {
        DemoRoad::tap(received->callView);
        DemoRoad::settle(600);
        if (!road.shoot(QStringLiteral("call-confirmation"))) return false;
        // The call question has to go before the accept button underneath is tapped. findChildren
        // returns a list of its own, so alerts may disappear during the loop.
        for (Alert* alert : road.window()->findChildren<Alert*>()) alert->dismiss();
        DemoRoad::settle(300);
        // The size is taken before the tap, since the answer is recognised by the list getting
        // shorter: with 3 pending dates the wait ends at 2.
        const int before = int(screen->pendingArr().size());
        DemoRoad::tap(received->acctptView);
        DemoRoad::waitUntil([&] { return int(screen->pendingArr().size()) < before; }, 6000);
        if (!road.shoot(QStringLiteral("accepted"))) return false;
    }

    // To pay: hurry the other side.
    if (!switchArrangementList(road, screen, 2, 3)) return false;
    if (!road.shoot(QStringLiteral("to-pay"))) return false;
    for (int row = 0; row < int(screen->reachArr().size()); ++row) {
        auto* cell = qobject_cast<DatingArrangeCell*>(screen->tableView()->cellForRow({1, row}));
        // Passes over rows without a cell, rows whose hurry button is hidden, and the member for
        // whom the service refuses a hurry. The null test has to stay first, as the other two read
        // from the cell.
        if (!cell || cell->hurryBtn->isHidden() || cell->model->ToIDNo == road.service()->arrangementHurryRefusedMember())
            continue;
        DemoRoad::tap(cell->hurryBtn);
        DemoRoad::waitUntil([&] { return cell->shownStateView() == cell->hurryedBtn; }, 6000);
        if (!road.shoot(QStringLiteral("hurried"))) return false;
        // One hurry is enough for the picture, so the remaining rows are left as they are.
        break;
    }

    // The expired dates of the list on view, and a re-activation.
    DatingTableController* expired = openExpiredDates(road, screen);
    if (!expired) return false;
    if (!road.shoot(QStringLiteral("expired"))) return false;
    if (auto* cell = qobject_cast<DatingArrangeCell*>(expired->tableView()->cellForRow({1, 0}))) {
        // A re-activated date leaves the expired list, so the wait looks for a smaller size, for
        // example from 2 down to 1.
        const int before = int(expired->reachArr().size());
        DemoRoad::tap(cell->effBtn);
        DemoRoad::waitUntil([&] { return int(expired->reachArr().size()) < before; }, 6000);
        DemoRoad::settle(500);
        if (!road.shoot(QStringLiteral("reactivated"))) return false;
    }
    // Counted while the expired dates still cover the screen. Going back reloads the list with the
    // re-activated date in it, so 3 dates before should become 4.
    const int payBefore = int(screen->reachArr().size());
    nav->popViewControllerAnimated(false);
    DemoRoad::waitUntil([&] { return int(screen->reachArr().size()) > payBefore; }, 6000);
    if (!road.shoot(QStringLiteral("reloaded"))) return false;

    // The invited sample member answers from its side.
    const DemoMember partner = road.service()->arrangementPartner();
    TabBarController* partnerTabs = signIn(road, partner.phone, partner.password);
    if (!partnerTabs) return false;
    partnerTabs->setSelectedIndex(TabArrangement);
    // The screen is fetched from the partner's own tab bar; the pointers taken earlier belong to
    // the first member's screens.
    DatingArrangeController* partnerScreen = arrangeScreen(partnerTabs);
    if (!partnerScreen) return road.fail(QStringLiteral("no arrangement tab for the partner"));
    DemoRoad::settle(800);
    if (!switchArrangementList(road, partnerScreen, 1, 1)) return false;
    if (!road.shoot(QStringLiteral("partner-pending"))) return false;
    if (auto* invitation = qobject_cast<DatingCell*>(partnerScreen->tableView()->cellForRow({1, 0}))) {
        DemoRoad::tap(invitation->acctptView);
        // This wait looks for an empty list and not just a shorter one, so it suits a partner with
        // a single pending invitation. The accepted date is then looked for in the list at index
        // 2.
        DemoRoad::waitUntil([&] { return partnerScreen->pendingArr().isEmpty(); }, 6000);
        if (!switchArrangementList(road, partnerScreen, 2, 1)) return false;
        if (!road.shoot(QStringLiteral("partner-to-pay"))) return false;
    }

    // Back to the demo's own member, on its first tab.
    const DemoMember me = road.service()->sampleAccount();
    // The road changed the signed-in member, so it signs the sample account in again before it
    // ends. Its result is whether that sign-in reached a tab bar.
    TabBarController* back = signIn(road, me.phone, me.password);
    return back != nullptr;
}

} // namespace

// Makes the walk available under the name "arrangement"; the functions above are local to this
// file and are reached through this entry.
void registerArrangementRoads()
{
    addDemoRoad({QStringLiteral("arrangement"),
                 QStringLiteral("the arrangement lists, a profile, an answer, a hurry, the expired dates, the partner's answer"),
                 walkArrangement, true});
}

} // namespace rwa
