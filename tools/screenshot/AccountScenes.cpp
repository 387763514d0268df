// Scenes of the account screens: the password reset, account management and its
// edits, the verification pop-up in each panel, the identity and status screens in
// their review states, the photo verification and the call-time choice. No scene
// needs the service: requests go to a closed port and fail quietly; review states
// are applied as a reply would bring them.
#include "features/account/AuthentiCell.h"
#include "features/account/AuthentiController.h"
#include "features/account/CertificationViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/IdentityViewController.h"
#include "features/account/ManageViewController.h"
#include "features/account/NumberCell.h"
#include "features/common/RWAlretView.h"
#include "features/account/SettingsCell.h"
#include "features/account/SettingsViewController.h"
#include "features/account/TimeOptViewController.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "foundation/ui/PickerView.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/Window.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QLineEdit>

namespace {

using namespace rwa;

using shots::offline;

// The screen pushed on an app navigation stack in the window, as the app opens it
// (a stack's root would lose its title to the stack's empty one).
template <class T>
T* onStack(Window* window, T* screen)
{
    // Comes before the window gets its controller, so requests made once the screen is shown
    // already go nowhere. The screen itself is built earlier, as the caller's argument, so this
    // does not cover what its constructor does.
    offline();
    auto* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(screen, false);
    // Settling before the return lets a scene fill fields or apply a state on a screen that is
    // already shown, as a user or a late reply would.
    shots::settle();
    return screen;
}

// The screen as the root of the stack it is presented in.
template <class T>
T* asRoot(Window* window, T* screen)
{
    offline();
    window->setRootViewController(ATNavigationController::createAppNavigationController(screen));
    window->makeKeyAndVisible();
    shots::settle();
    return screen;
}

// An identity status built from a reply map, so a scene gets it by the same parsing as a real
// reply. As the scenes use the two codes, -1 is nothing sent, 0 under review, 1 approved and 2
// rejected; status(1, 0) is an approved name with the photo still waiting. The member name and
// number are filled in for every pair, -1 included.
IdentityStatus status(int name, int photo)
{
    QVariantMap reply{{QStringLiteral("IDApproved"), name},
                      {QStringLiteral("IDImgApproved"), photo},
                      {QStringLiteral("MemberName"), QStringLiteral("王小雨")},
                      {QStringLiteral("IDInfo"), QStringLiteral("110101199003071234")}};
    return IdentityStatus::fromReply(reply);
}

// Opens the pop-up of the given type over an empty screen and returns it still open, so the caller
// can type into it, apply a status or dismiss it. The base screen is in the window and settled
// first because the pop-up takes it as its controller.
RWAlretView* popup(Window* window, qint64 type)
{
    offline();
    auto* base = new ViewController();
    window->setRootViewController(ATNavigationController::createAppNavigationController(base));
    window->makeKeyAndVisible();
    shots::settle();
    auto* pop = new RWAlretView();
    // The controller, number and type are all in place before show(), so the pop-up never opens
    // without knowing which panel it is.
    pop->controller = base;
    pop->tell = QStringLiteral("4008123456");
    pop->type = type;
    pop->show();
    shots::settle();
    // The scenes' clock moves only when told to, so the pop-up's opening is carried on by hand
    // before the picture is taken.
    shots::clock().advance(400);
    return pop;
}

// One controller serves all the edit panels and index picks the panel: 0 password, 1 name, 2
// phone, 3 e-mail, 4 other contacts. The title is passed separately, so the two must be kept
// matching by hand.
SettingsViewController* edit(Window* window, int index, const QString& title)
{
    auto* s = new SettingsViewController();
    s->index = index;
    s->text = title;
    // Pushed only after index and text are set, so the panel is chosen by the time the screen
    // shows; callers look up its fields after this returns.
    return onStack(window, s);
}

} // namespace

// ---- password reset ----

RWA_SCENE("account.reset")
{
    asRoot(window, new ForgetPasswordViewController());
    return window;
}

RWA_SCENE("account.reset.filled")
{
    auto* s = asRoot(window, new ForgetPasswordViewController());
    s->nametext()->setText(QStringLiteral("13813813888"));
    s->yanzhentext()->setText(QStringLiteral("246810"));
    s->pwdtext()->setText(QStringLiteral("newpass88"));
    // The countdown label is written straight onto the button. No code is requested, so the scene
    // can show the middle of a countdown without waiting for one.
    s->yanzhenBtn()->setText(QStringLiteral("倒计时(42)"));
    return window;
}

// ---- "我的", settings, account management ----

RWA_SCENE("account.mine")
{
    // Stored before the screen is created, so the name is there however early it is read. The name
    // edit scene writes the same key itself, so neither depends on the other having run.
    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("小红"));
    asRoot(window, new MineViewController());
    return window;
}

RWA_SCENE("account.settings")
{
    onStack(window, new SetViewController());
    return window;
}

RWA_SCENE("account.album")
{
    onStack(window, new ChangeImageController());
    return window;
}

RWA_SCENE("account.manage")
{
    onStack(window, new ManageViewController());
    return window;
}

RWA_SCENE("account.edit.password")
{
    auto* s = edit(window, 0, QStringLiteral("密码修改"));
    s->fieldTagged(1)->setText(QStringLiteral("oldpass1"));
    s->fieldTagged(2)->setText(QStringLiteral("newpass2"));
    return window;
}

RWA_SCENE("account.edit.name")
{
    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("小红"));
    // No field is filled here; the stored name above is the only sample data this panel gets.
    edit(window, 1, QStringLiteral("用户名修改"));
    return window;
}

RWA_SCENE("account.edit.phone")
{
    auto* s = edit(window, 2, QStringLiteral("手机号码修改"));
    s->numberCell()->field1->setText(QStringLiteral("13512345678"));
    return window;
}

RWA_SCENE("account.edit.email")
{
    // The phone and e-mail panels are both filled through the number cell's first field; only the
    // index and title tell them apart.
    auto* s = edit(window, 3, QStringLiteral("E-mail修改"));
    s->numberCell()->field1->setText(QStringLiteral("xiaohong@example.com"));
    return window;
}

RWA_SCENE("account.edit.contacts")
{
    auto* s = edit(window, 4, QStringLiteral("QQ、微博、微信"));
    // Tags 1 and 3 are filled and 2 is left alone, so the picture has filled and untouched entries
    // side by side.
    s->fieldTagged(1)->setText(QStringLiteral("10001"));
    s->fieldTagged(3)->setText(QStringLiteral("xiaohong_wx"));
    return window;
}

// ---- the verification pop-up ----

RWA_SCENE("account.popup.bind")
{
    RWAlretView* p = popup(window, RWAlretView::BindPhone);
    p->noCallPhone()->setText(QStringLiteral("13813813888"));
    return window;
}

RWA_SCENE("account.popup.call")
{
    // The masked number is shared state and is set before the pop-up exists; the number to call is
    // a separate value that popup() sets.
    AppState::shared()->mobile = QStringLiteral("138******88");
    popup(window, RWAlretView::CallService);
    return window;
}

RWA_SCENE("account.popup.identity")
{
    RWAlretView* p = popup(window, RWAlretView::Identity);
    // Applied to the open pop-up, as a reply arriving after it was shown would be.
    p->applyStatus(status(-1, -1));
    return window;
}

RWA_SCENE("account.popup.identity.review")
{
    RWAlretView* p = popup(window, RWAlretView::Identity);
    p->applyStatus(status(1, 0));
    return window;
}

RWA_SCENE("account.popup.identity.name-approved")
{
    RWAlretView* p = popup(window, RWAlretView::Identity);
    // Here the photo was rejected (2), unlike the identity screen's scene of the same ending,
    // where it was not sent yet (-1).
    p->applyStatus(status(1, 2));
    return window;
}

RWA_SCENE("account.popup.verified")
{
    popup(window, RWAlretView::PhoneVerified);
    return window;
}

RWA_SCENE("account.call.confirmation")
{
    // popup() is used for its setup: it leaves an offline, settled window with a controller in it.
    // Its pop-up is dismissed at once, because confirmCall() is given only a number and opens its
    // own question.
    popup(window, RWAlretView::CallService)->dismiss();
    PhoneCallConfirm::confirmCall(QStringLiteral("4008123456"));
    // The settling and clock step in popup() ran before this question existed, so both are
    // repeated for it.
    shots::settle();
    shots::clock().advance(400);
    return window;
}

// ---- identity verification ----

RWA_SCENE("account.identity.form")
{
    auto* s = onStack(window, new AuthentiController());
    s->applyStatus(status(-1, -1));
    return window;
}

RWA_SCENE("account.identity.review")
{
    auto* s = onStack(window, new AuthentiController());
    s->applyStatus(status(1, 0));
    return window;
}

// The name approved, the card photo still to send: the bar offers "认证状态".
RWA_SCENE("account.identity.name-approved")
{
    auto* s = onStack(window, new AuthentiController());
    s->applyStatus(status(1, -1));
    return window;
}

RWA_SCENE("account.identity.approved")
{
    auto* s = onStack(window, new AuthentiController());
    s->applyStatus(status(1, 1));
    return window;
}

RWA_SCENE("account.identity.rejected")
{
    auto* s = onStack(window, new AuthentiController());
    s->applyStatus(status(2, 2));
    // Filled in after the status, so the name stands whatever applying the rejection does to the
    // form.
    s->Authenticationview()->nametext->setText(QStringLiteral("王小雨"));
    return window;
}

RWA_SCENE("account.certification.none")
{
    auto* s = onStack(window, new CertificationViewController());
    // This screen takes the raw reply map, not a parsed status, so status() is not used. With
    // nothing sent, the name and number keys are left out.
    s->apply({{QStringLiteral("IDApproved"), -1}, {QStringLiteral("IDImgApproved"), -1}});
    return window;
}

RWA_SCENE("account.certification.review")
{
    auto* s = onStack(window, new CertificationViewController());
    s->apply({{QStringLiteral("IDApproved"), 1},
              {QStringLiteral("IDImgApproved"), 0},
              {QStringLiteral("MemberName"), QStringLiteral("王小雨")},
              {QStringLiteral("IDInfo"), QStringLiteral("110101199003071234")}});
    return window;
}

RWA_SCENE("account.certification.done")
{
    auto* s = onStack(window, new CertificationViewController());
    s->apply({{QStringLiteral("IDApproved"), 1},
              {QStringLiteral("IDImgApproved"), 1},
              {QStringLiteral("MemberName"), QStringLiteral("王小雨")},
              {QStringLiteral("IDInfo"), QStringLiteral("110101199003071234")}});
    return window;
}

RWA_SCENE("account.certification.under-review")
{
    auto* s = onStack(window, new CertificationViewController());
    // Both parts wait here (0 and 0), while the review scene above has the name approved and only
    // the photo waiting (1 and 0).
    s->apply({{QStringLiteral("IDApproved"), 0}, {QStringLiteral("IDImgApproved"), 0}});
    return window;
}

RWA_SCENE("account.certification.rejected")
{
    auto* s = onStack(window, new CertificationViewController());
    s->apply({{QStringLiteral("IDApproved"), 2}, {QStringLiteral("IDImgApproved"), 2}});
    return window;
}

RWA_SCENE("account.photos")
{
    onStack(window, new IdentityViewController());
    return window;
}

// ---- call time ----

RWA_SCENE("account.timeopt")
{
    auto* s = onStack(window, new TimeOptViewController());
    // Rows are picked by column and by their text, not by position: weekday, hour, then minute,
    // giving Wednesday 19:30.
    s->selectRow(0, QStringLiteral("星期三"));
    s->selectRow(1, QStringLiteral("19"));
    s->selectRow(2, QStringLiteral("30"));
    return window;
}

RWA_SCENE("account.timeopt.unset")
{
    // The same screen with no row picked, to show how it looks before a choice.
    onStack(window, new TimeOptViewController());
    return window;
}
