// The account roads, by name only: a password reset from the login screen; the
// account edits from "我的"; the phone and identity verifications of a member who
// has neither.
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/account/AuthentiCell.h"
#include "features/account/AuthentiController.h"
#include "features/account/CertificationViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/IdentityViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/ManageViewController.h"
#include "features/account/NumberCell.h"
#include "features/common/RWAlretView.h"
#include "features/account/SettingsCell.h"
#include "features/account/SettingsViewController.h"
#include "features/account/TimeOptViewController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/models/PushPayload.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PickerView.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleAccount.h"

#include <QPushButton>

namespace rwa {

namespace {

using Members = dbl::SampleAccountMembers;

// Polls the service for the code it last sent to this address, for up to four seconds. The address
// must be exactly the text typed into the form, and the send button must already have been
// clicked, because nothing here asks for a code. An empty string means that none came; resetRoad
// turns that into a failure.
QString code(DemoRoad& road, const QString& address)
{
    // Leaving here also spares the road the full four-second wait when no service is running.
    if (!road.service()->isRunning()) return QString();
    std::string c;
    DemoRoad::waitUntil(
        [&] {
            c = road.service()->accountLastCode(address.toStdString());
            return !c.empty();
        },
        4000);
    return QString::fromStdString(c);
}

// A member without a verified identity is reminded of it on the proposals tab: the
// screen is shot as it is, reminder or not, and the reminder put off with "以后再做".
void putOffIdentityReminder(DemoRoad& road, const QString& shot)
{
    // The result of the wait is dropped because both outcomes are fine. The pointer is looked up
    // afresh on each poll and can end as null or as an alert that is not visible, so both are
    // tested again before a button is clicked.
    Alert* reminder = nullptr;
    DemoRoad::waitUntil(
        [&] {
            reminder = road.window()->findChild<Alert*>(QStringLiteral("identityPrompt"));
            return reminder && reminder->isVisible();
        },
        3000);
    DemoRoad::settle(300);
    road.shoot(shot);
    if (!reminder || !reminder->isVisible()) return;
    // The road picks by position: button 0 has to stay the one that puts the reminder off.
    reminder->buttons().at(0)->click();
    DemoRoad::settle(300);
}

// Signs a member in by phone from the landing screen, and puts off the identity reminder.
TabBarController* signInAs(DemoRoad& road, const QString& phone, const QString& password)
{
    // Null stands for two failures: the sign-in itself did not work, or the window's root is not
    // the tab bar afterwards. The caller needs only one check.
    if (!signInByPhone(road, phone, password)) return nullptr;
    DemoRoad::settle(1500);
    putOffIdentityReminder(road, QStringLiteral("identity-reminder"));
    return qobject_cast<TabBarController*>(road.window()->rootViewController());
}

// Null means the screen never came to the top. The wait for the member's own data is only a
// courtesy to the shots and the header items: if it runs out after four seconds, the screen is
// returned all the same.
MineViewController* toMine(DemoRoad& road, TabBarController* tabs)
{
    tabs->setSelectedIndex(TabMine);
    MineViewController* mine = road.waitForTop<MineViewController>();
    if (mine) DemoRoad::waitUntil([mine] { return mine->ownDataLoaded(); }, 4000);
    return mine;
}

// The binding panel and the call panel are the same class, told apart by their type, so a caller
// has to check the type of what it gets before using the panel's fields.
RWAlretView* popupOn(Window* window)
{
    return shownOn<RWAlretView>(window, QString(), 4000, 400);
}

// ---- reset ----------------------------------------------------------------------------

bool resetRoad(DemoRoad& road)
{
    GuideViewController* landing = road.toLanding(true);
    if (!landing) return false;
    landing->login()->click();
    LoginViewController* login = nullptr;
    // The login screen is presented over the landing screen, so it is found through the landing's
    // presented controller. Asking for isOnScreen as well keeps the road from going on while the
    // screen exists but is not yet on view.
    DemoRoad::waitUntil(
        [&] {
            login = qobject_cast<LoginViewController*>(landing->presentedViewController());
            return login && login->isOnScreen();
        },
        4000);
    if (!login) return road.fail(QStringLiteral("the login screen did not come"));
    road.shoot(QStringLiteral("login"));
    login->passOnclick();
    auto* reset = road.waitForTop<ForgetPasswordViewController>();
    if (!reset) return road.fail(QStringLiteral("the reset screen did not come"));
    road.shoot(QStringLiteral("reset"));
    const QString phone = QString::fromLatin1(Members::kUnverifiedPhone);
    reset->nametext()->setText(phone);
    reset->yanzhenBtn()->click();
    const QString c = code(road, phone);
    if (c.isEmpty()) return road.fail(QStringLiteral("no code was sent"));
    // code() watches the service and not the screen, so the code can be known before the form has
    // shown the reply. The pause gives the form time to catch up before the shot.
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("reset-code-sent"));
    reset->yanzhentext()->setText(c);
    reset->pwdtext()->setText(QStringLiteral("newpass88"));
    road.shoot(QStringLiteral("reset-filled"));
    reset->yanzhenBtn2()->click();
    // The login screen can only be on top again once the reset screen has gone, so its coming back
    // is the sign that the reset went through.
    auto* filled = road.waitForTop<LoginViewController>(8000);
    if (!filled) return road.fail(QStringLiteral("no login screen after the reset"));
    road.shoot(QStringLiteral("login-filled"));
    // Nothing is typed here: the road relies on the login screen already holding the phone and the
    // new password when it returns.
    filled->logbutton()->click();
    // The sign-in counts as done when the window's root has become the tab bar.
    if (!DemoRoad::waitUntil([&] { return qobject_cast<TabBarController*>(road.window()->rootViewController()); }, 8000))
        return road.fail(QStringLiteral("signing in with the new password failed"));
    DemoRoad::settle(1500);
    putOffIdentityReminder(road, QStringLiteral("signed-in"));
    return true;
}

// ---- account ---------------------------------------------------------------------------

SettingsViewController* openEdit(DemoRoad& road, ManageViewController* manage, int row)
{
    // The row handler is called directly, without a tap. The same class serves all the edits, and
    // the row decides which one opens: 0 password, 1 display name, 2 phone, 3 e-mail, 4 contact
    // ids.
    manage->didSelectRow(*manage->tableview(), IndexPath{0, row});
    auto* edit = road.waitForTop<SettingsViewController>();
    // The failure is reported here, with the row number, so callers simply return false on null.
    if (!edit) road.fail(QStringLiteral("edit %1 did not open").arg(row));
    return edit;
}

// An edit counts as accepted when its screen closes and this very management screen is on top
// again; comparing the pointer rules out another screen of the same class. After it returns true,
// the edit screen's pointer should not be used again.
bool backTo(DemoRoad& road, ManageViewController* manage)
{
    if (!DemoRoad::waitUntil([&] { return road.topViewController() == manage; }, 6000))
        return road.fail(QStringLiteral("the edit screen did not close"));
    DemoRoad::settle(400);
    return true;
}

// Runs the five edits in row order on the sample account, each as the same round: openEdit, fill
// in, submit, backTo. At the end only the password is put back; the name, phone, e-mail and
// contact ids keep the values given here.
bool accountRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    MineViewController* mine = toMine(road, tabs);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    road.shoot(QStringLiteral("mine"));
    mine->headerItem(MineViewController::kSettingsItemTag)->click();
    auto* settings = road.waitForTop<SetViewController>();
    if (!settings) return road.fail(QStringLiteral("the settings did not open"));
    road.shoot(QStringLiteral("settings"));
    settings->didSelectRow(*settings->tableView(), IndexPath{0, 0});
    auto* manage = road.waitForTop<ManageViewController>();
    if (!manage) return road.fail(QStringLiteral("account management did not open"));
    road.shoot(QStringLiteral("manage"));

    // Password: the reply's token replaces the stored one.
    SettingsViewController* edit = openEdit(road, manage, 0);
    if (!edit) return false;
    // Copied before the change, since the last step needs the old password after the service has
    // taken the new one.
    const QString old = QString::fromStdString(road.service()->sampleAccount().password);
    // Tag 1 takes the current password, tags 2 and 3 the new one twice.
    edit->fieldTagged(1)->setText(old);
    edit->fieldTagged(2)->setText(QStringLiteral("changed88"));
    edit->fieldTagged(3)->setText(QStringLiteral("changed88"));
    road.shoot(QStringLiteral("password"));
    edit->Modify();
    if (!backTo(road, manage)) return false;
    road.shoot(QStringLiteral("password-changed"));

    // Display name.
    if (!(edit = openEdit(road, manage, 1))) return false;
    edit->setview1()->field->setText(QStringLiteral("小红豆"));
    road.shoot(QStringLiteral("display-name"));
    edit->Modify();
    if (!backTo(road, manage)) return false;

    // Phone number with a code.
    if (!(edit = openEdit(road, manage, 2))) return false;
    // The cell works in two halves: field1 and button1 take the number and send the code, field2
    // and button2 take the code and submit it. The number passed to code() must match field1, or
    // the lookup finds nothing.
    NumberCell* cell = edit->numberCell();
    cell->field1->setText(QStringLiteral("13512345678"));
    cell->button1->click();
    QString c = code(road, QStringLiteral("13512345678"));
    DemoRoad::settle(600);
    cell->field2->setText(c);
    road.shoot(QStringLiteral("phone"));
    cell->button2->click();
    if (!backTo(road, manage)) return false;

    // E-mail with a code.
    if (!(edit = openEdit(road, manage, 3))) return false;
    // The cell belongs to the edit screen just opened, so it is fetched again; the one from the
    // phone edit went with its screen.
    cell = edit->numberCell();
    cell->field1->setText(QStringLiteral("xiaohong@example.com"));
    cell->button1->click();
    c = code(road, QStringLiteral("xiaohong@example.com"));
    DemoRoad::settle(600);
    cell->field2->setText(c);
    road.shoot(QStringLiteral("email"));
    cell->button2->click();
    if (!backTo(road, manage)) return false;

    // Contact ids: loaded with the new token, then saved.
    if (!(edit = openEdit(road, manage, 4))) return false;
    // Typing waits for the load because a reply that arrives later could write over the typed
    // values. Tag 2 is not touched and keeps what was loaded.
    DemoRoad::waitUntil([edit] { return edit->contactsLoaded(); }, 4000);
    edit->fieldTagged(1)->setText(QStringLiteral("10001"));
    edit->fieldTagged(3)->setText(QStringLiteral("xiaohong_wx"));
    road.shoot(QStringLiteral("contacts"));
    edit->Modify();
    if (!backTo(road, manage)) return false;
    road.shoot(QStringLiteral("manage-done"));

    // The sample account signs in with its own password again after this road.
    if (!(edit = openEdit(road, manage, 0))) return false;
    // The same three fields with the roles swapped: changed88 is now the current password and the
    // saved one is entered twice as the new.
    edit->fieldTagged(1)->setText(QStringLiteral("changed88"));
    edit->fieldTagged(2)->setText(old);
    edit->fieldTagged(3)->setText(old);
    edit->Modify();
    if (!backTo(road, manage)) return false;

    // Back to the tab bar as it was.
    if (auto* nav = mine->navigationController()) nav->popToRootViewControllerAnimated(false);
    DemoRoad::settle(300);
    return true;
}

// ---- verify ----------------------------------------------------------------------------

bool verifyRoad(DemoRoad& road)
{
    // The member has to be one with no phone bound, otherwise the phone item would not open the
    // binding panel that the first step checks for.
    TabBarController* tabs = signInAs(road, QString::fromLatin1(Members::kUnboundPhone), QString::fromLatin1(Members::kPassword));
    if (!tabs) return false;
    MineViewController* mine = toMine(road, tabs);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    road.shoot(QStringLiteral("mine"));

    // Item 105: no phone bound, the binding panel.
    mine->headerItem(MineViewController::kPhoneItemTag)->click();
    RWAlretView* pop = popupOn(road.window());
    if (!pop || pop->type != RWAlretView::BindPhone) return road.fail(QStringLiteral("no binding pop-up"));
    road.shoot(QStringLiteral("popup-bind"));
    const QString phone = QStringLiteral("13912345678");
    pop->noCallPhone()->setText(phone);
    pop->Obtain()->click();
    const QString c = code(road, phone);
    DemoRoad::settle(800);
    pop->noCallyzm()->setText(c);
    road.shoot(QStringLiteral("popup-code"));
    pop->confirm()->click();
    // The pop-up stays open and changes its type in place from BindPhone to CallService. That
    // change is the only sign of success the road looks at, and it is why the same pointer is
    // still used for the call below.
    if (!DemoRoad::waitUntil([pop] { return pop->type == RWAlretView::CallService; }, 6000))
        return road.fail(QStringLiteral("the binding did not go through"));
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("popup-bound"));

    // Call: a confirmation naming the number first.
    pop->findChild<QPushButton*>(QStringLiteral("callButton"))->click();
    Alert* ask = alertOn(road.window(), QStringLiteral("phoneCallConfirm"), 6000);
    if (!ask) return road.fail(QStringLiteral("no call confirmation"));
    road.shoot(QStringLiteral("call-confirmation"));
    ask->buttons().at(0)->click(); // no real call from a demo
    DemoRoad::settle(300);

    // Call time, from the pop-up of type 1 that the gate now shows.
    mine->headerItem(MineViewController::kPhoneItemTag)->click();
    // The same header item gave the binding panel before. Getting CallService now shows that the
    // binding has reached the gate too, not just the pop-up that made it.
    pop = popupOn(road.window());
    if (!pop || pop->type != RWAlretView::CallService) return road.fail(QStringLiteral("no call pop-up"));
    road.shoot(QStringLiteral("popup-call"));
    pop->findChild<QPushButton*>(QStringLiteral("timeButton"))->click();
    auto* times = road.waitForTop<TimeOptViewController>();
    if (!times) return road.fail(QStringLiteral("the call-time screen did not open"));
    // The stored time should be in before a row is chosen, as a late answer could move the picker
    // off the choice.
    DemoRoad::waitUntil([times] { return times->loaded(); }, 4000);
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("call-time"));
    times->timeDate()->selectRow(2, 0, false); // 星期二
    times->commitButton()->click();
    Alert* saved = alertOn(road.window(), QStringLiteral("timeNotice"), 6000);
    if (!saved) return road.fail(QStringLiteral("the call time was not saved"));
    road.shoot(QStringLiteral("call-time-saved"));
    // Closing the notice is expected to lead back by itself; the road pops nothing here and only
    // waits for 我的 to be on top.
    saved->buttons().at(0)->click();
    if (!road.waitForTop<MineViewController>()) return road.fail(QStringLiteral("did not come back to 我的"));

    // Item 104: the identity form.
    mine->headerItem(MineViewController::kIdentityItemTag)->click();
    auto* identity = road.waitForTop<AuthentiController>();
    if (!identity) return road.fail(QStringLiteral("the identity screen did not open"));
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("identity"));
    AuthentiCell* cell = identity->Authenticationview();
    cell->nametext->setText(QStringLiteral("王小雨"));
    cell->numbertext->setText(QStringLiteral("11010119900307123X"));
    identity->setImage();
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("identity-photo-source"));
    // setImage puts up a sheet asking for the photo's source, and the last visible sheet is the
    // newest. The emptiness check has to come first, since last() needs an element.
    if (!ActionSheet::visibleSheets().isEmpty()) ActionSheet::visibleSheets().last()->dismissWithClickedButtonIndex(1, false);
    DemoRoad::waitUntil([identity] { return identity->hasChosenPhoto(); }, 8000);
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("identity-filled"));
    identity->commint();
    // The road reads 0 as under review and 1 as approved. A timeout does not end the road here;
    // the shot then shows whatever state the form is in.
    DemoRoad::waitUntil([identity] { return identity->IDApproved() == 0; }, 8000);
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("identity-under-review"));

    // The service approves; its push (type 14) reloads the screen on view.
    road.service()->decideReview(Members::kUnboundId, true);
    // The message is handed straight to the tab bar's handler, in the shape of a push: the text
    // under aps.alert, with the type and the message kind beside it at the top level.
    tabs->networkDidReceiveMessage222(
        {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("实名认证已通过")}}},
         {QStringLiteral("PushType"), PushTypeIdentityResult},
         {QStringLiteral("MessageType"), PushMessageNotice}});
    DemoRoad::waitUntil([identity] { return identity->IDApproved() == 1; }, 6000);
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("identity-approved"));

    // The status screen (reached by name only) and the photo verification above it.
    auto* nav = mine->navigationController();
    nav->pushViewController(new CertificationViewController(), false);
    auto* status = road.waitForTop<CertificationViewController>();
    if (!status) return road.fail(QStringLiteral("the status screen did not open"));
    DemoRoad::waitUntil([status] { return status->loaded(); }, 4000);
    DemoRoad::settle(500);
    road.shoot(QStringLiteral("status"));
    status->again(status->userBtn());
    auto* photos = road.waitForTop<IdentityViewController>();
    if (!photos) return road.fail(QStringLiteral("the photo verification did not open"));
    road.shoot(QStringLiteral("photos"));
    // One full round per photo: open the sheet, choose the source, wait until that tag has its
    // photo. Waiting inside the loop keeps the second sheet from opening while the first photo is
    // still on its way.
    for (int tag : {IdentityViewController::kHandHeldTag, IdentityViewController::kUpperBodyTag}) {
        photos->setImage(tag);
        DemoRoad::settle(400);
        if (!ActionSheet::visibleSheets().isEmpty()) ActionSheet::visibleSheets().last()->dismissWithClickedButtonIndex(1, false);
        DemoRoad::waitUntil([photos, tag] { return photos->hasPhoto(tag); }, 8000);
    }
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("photos-chosen"));
    photos->commit();
    Alert* done = alertOn(road.window(), QStringLiteral("identityNotice"), 6000);
    if (!done) return road.fail(QStringLiteral("the photos were not answered"));
    road.shoot(QStringLiteral("photos-sent"));
    done->buttons().at(0)->click();
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("back"));
    // Drops whatever still lies above 我的 in one go, however many screens the steps above have left
    // there.
    nav->popToRootViewControllerAnimated(false);
    DemoRoad::settle(300);
    return true;
}

} // namespace

// The road functions have internal linkage, so other files can reach them only through the entries
// added here. Each entry pairs the name a road is asked for by with a description of its steps and
// its function.
void registerAccountRoads()
{
    addDemoRoad(
        {QStringLiteral("reset"), QStringLiteral("login, 忘记密码?, code, new password, signed in with it"), &resetRoad, false});
    addDemoRoad({QStringLiteral("account"), QStringLiteral("我的, settings, 账号管理 and its five edits"), &accountRoad, false});
    addDemoRoad({QStringLiteral("verify"),
                 QStringLiteral("phone binding, call and call time, identity form and review, photo verification"), &verifyRoad,
                 false});
}

} // namespace rwa
