// The roads of a visitor who becomes a member: the registration from the landing
// screen through the six steps to the tab bar, and a first social sign-in with an
// unknown account, completed as a new profile or bound to a phone account.
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"

#include "app/RoadWaits.h"
#include "app/TabBarController.h"
#include "features/account/BindViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/GuideViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/RadioCell.h"
#include "features/account/RadioViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/activities/ASViewController.h"
#include "foundation/ui/PickerView.h"
#include "platform/core/Scheduler.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "platform/views/ViewTags.h"

#include <QDateTime>
#include <QPushButton>

namespace rwa {

namespace {

// Looks at the window's root controller instead of the top screen, because signing in replaces the
// whole root. All three roads of this file end with it.
TabBarController* waitForTabBar(DemoRoad& road)
{
    TabBarController* tabs = nullptr;
    // The assignment inside the condition keeps the last cast, so after a timeout `tabs` is null
    // and the caller reports the failure.
    road.waitUntil([&] { return (tabs = qobject_cast<TabBarController*>(road.window()->rootViewController())) != nullptr; },
                   8000);
    if (tabs) road.settle(600);
    return tabs;
}

// A number the double has not registered yet.
QString freshPhone(DemoRoad& road)
{
    // Starts from the last eight digits of the clock in milliseconds, so runs seldom begin at the
    // same number, and counts up until the service knows no member with it.
    for (qint64 n = QDateTime::currentMSecsSinceEpoch() % 100000000;; ++n) {
        // "158" and eight digits padded with zeros make eleven: 1234567 becomes 15801234567. The
        // second remainder is for the counting up: after 99999999 comes 100000000, which wraps to
        // 00000000 and does not grow a ninth digit.
        const QString phone = QStringLiteral("158%1").arg(n % 100000000, 8, 10, QLatin1Char('0'));
        if (!road.service()->hasMemberWithPhone(phone.toStdString())) return phone;
    }
}

// Reads the code straight from the embedded service, in place of a real message. Call it after the
// tap that asks for the code. It returns an empty string when none came in time, and the callers
// must test for that.
QString smsCode(DemoRoad& road, const QString& phone)
{
    QString code;
    road.waitUntil(
        [&] {
            code = QString::fromStdString(road.service()->lastSmsCode(phone.toStdString()));
            return !code.isEmpty();
        },
        4000);
    return code;
}

// The screens are handled in the order a visitor meets them, each waited for before it is touched,
// and nearly every failed wait or picture ends the road at once.
bool walkRegistration(DemoRoad& road)
{
    GuideViewController* landing = road.toLanding(true);
    if (!landing) return false;
    landing->regis();
    auto* step1 = road.waitForTop<RegisterViewController>();
    if (!step1) return road.fail(QStringLiteral("registration step 1 did not come"));
    // The button is found by its object name, so renaming it in the screen breaks this step.
    if (!road.shoot(QStringLiteral("step1"))) return false;
    // The member agreement, and back.
    road.tap(step1->view()->findChild<QPushButton*>(QStringLiteral("xieyiBtn")));
    auto* agreement = road.waitForTop<ASViewController>();
    if (!agreement || !agreement->webView()) return road.fail(QStringLiteral("the member agreement did not come"));
    // Either signal ends the wait, so a page that cannot be loaded does not hold the road for the
    // full time.
    roadwaits::waitForSignal(agreement->webView(), 20000, {}, &WebView::loadFinished, &WebView::loadFailed);
    road.settle(1500);
    if (!road.shoot(QStringLiteral("agreement"))) return false;
    agreement->goBackAction();
    if (!road.waitForTop<RegisterViewController>()) return road.fail(QStringLiteral("the agreement did not close"));
    road.settle(300);
    // `step1` is still the same screen, as the agreement was only shown above it. The number must
    // be a new one, since this road makes a new member.
    const QString phone = freshPhone(road);
    step1->text1()->setText(phone);
    road.tap(step1->button1());
    const QString code = smsCode(road, phone);
    if (code.isEmpty()) return road.fail(QStringLiteral("no SMS code was sent"));
    // Lets the countdown on the code button run a little, for the picture below.
    road.settle(1200);
    step1->text2()->setText(code);
    step1->text3()->setText(QStringLiteral("abc12345"));
    if (!road.shoot(QStringLiteral("step1-code-counting"))) return false;
    road.tap(step1->nextbutton());

    auto* step2 = road.waitForTop<PhotoViewController>();
    if (!step2) return road.fail(QStringLiteral("registration step 2 did not come"));
    if (!road.shoot(QStringLiteral("step2"))) return false;
    step2->userText()->setText(QStringLiteral("新会员"));
    road.tap(step2->womanbutton());
    road.settle(500);
    if (!road.shoot(QStringLiteral("step2-sex-notice"))) return false;
    // The notice's "确认".
    for (QPushButton* b : road.window()->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == QStringLiteral("确认")) {
            // Only the first visible match is tapped, and the loop is left at once: the list holds
            // plain pointers, and closing the notice may delete the buttons they point to.
            road.tap(b);
            break;
        }
    road.settle(500);
    PickerView* wheels = step2->datePickerView();
    wheels->selectRow(31, 0, false); // 1990
    wheels->selectRow(5, 1, false);
    wheels->selectRow(7, 2, false);
    // Called by hand once all three wheels are set, with the row and column of the last one, so
    // the screen takes over the date as after a choice by the member.
    step2->pickerViewDidSelectRow(7, 2);
    if (!road.shoot(QStringLiteral("step2-filled"))) return false;
    road.tap(step2->nextBtn());

    auto* pages = road.waitForTop<RadioViewController>();
    if (!pages) return road.fail(QStringLiteral("the option pages did not come"));
    // One controller shows all the option pages and moves its index from 0 to 3; the loop handles
    // 0 to 2, and index 3 is the page with the ages.
    for (int page = 0; page < 3; ++page) {
        // The index alone is not enough, as the rows can come later than the page and the tap
        // needs a cell.
        if (!road.waitUntil([&] { return pages->index() == page && !pages->tableview()->visibleCells().isEmpty(); }, 6000))
            return road.fail(QStringLiteral("option page %1 has no rows").arg(page));
        road.settle(400);
        // Pages 0 to 2 are the registration steps 3 to 5, which gives the pictures "step3" to
        // "step5".
        if (!road.shoot(QStringLiteral("step%1").arg(page + 3))) return false;
        // Takes the third visible row, or the last one if there are fewer: two cells give min(2,
        // 1), so index 1. The wait above has made sure that there is at least one.
        TableViewCell* cell =
            pages->tableview()->visibleCells().value(qMin(2, int(pages->tableview()->visibleCells().size()) - 1));
        road.tap(cell);
        // The index moves on only when the choice is saved. After the last page this wait also
        // makes sure that the ages are up before their wheel is used.
        if (!road.waitUntil([&] { return pages->index() == page + 1; }, 6000))
            return road.fail(QStringLiteral("option page %1 was not saved").arg(page));
    }
    road.settle(500);
    PickerView* ages = pages->ageView();
    ages->selectRow(7, 0, false); // 25
    // As with the birthday, the wheel is set first and the callback is then called with the same
    // row and column.
    pages->pickerViewDidSelectRow(7, 0);
    if (!road.shoot(QStringLiteral("step6-ages"))) return false;
    road.tap(pages->netxBtn());
    if (!waitForTabBar(road)) return road.fail(QStringLiteral("the tab bar did not come after the registration"));
    return road.shoot(QStringLiteral("tab-bar"));
}

// The landing screen's social button `tag`, then the chooser's second (unknown) account.
ChooseUserViewController* firstSocialSignIn(DemoRoad& road, int tag)
{
    // Both social roads start here and differ only in the button's tag. Each failure is reported
    // here, so a caller that gets null just returns false.
    GuideViewController* landing = road.toLanding(true);
    if (!landing) return nullptr;
    auto* button = qobject_cast<QPushButton*>(viewWithTag(landing->view(), tag));
    if (!button) {
        road.fail(QStringLiteral("no social button %1").arg(tag));
        return nullptr;
    }
    road.tap(button);
    QPushButton* account = nullptr;
    // The chooser is looked for in the whole window by the account button's object name, as it is
    // not waited for as a screen of its own.
    road.waitUntil(
        [&] { return (account = road.window()->findChild<QPushButton*>(QStringLiteral("socialAccount1"))) != nullptr; }, 4000);
    if (!account) {
        road.fail(QStringLiteral("the social chooser did not come"));
        return nullptr;
    }
    road.settle(300);
    road.shoot(QStringLiteral("social-chooser"));
    account->click();
    auto* choice = road.waitForTop<ChooseUserViewController>();
    if (!choice) road.fail(QStringLiteral("the choice screen did not come"));
    else road.shoot(QStringLiteral("choice"));
    return choice;
}

// The unknown account is completed as a new profile: the form is filled through its own methods,
// without turning the picker wheels.
bool walkSocialNew(DemoRoad& road)
{
    ChooseUserViewController* choice = firstSocialSignIn(road, 10011);
    if (!choice) return false;
    road.tap(choice->view()->findChild<QPushButton*>(QStringLiteral("newUserButton")));
    auto* form = road.waitForTop<MeansViewController>();
    if (!form) return road.fail(QStringLiteral("the profile form did not come"));
    if (!road.shoot(QStringLiteral("profile-form"))) return false;
    road.tap(form->woman());
    // Each entry holds the form row to open and the text its picker would hand back. The birthday
    // and the ages begin with a space, and the strings are passed on exactly so.
    const struct {
        int row;
        QString result;
    } picks[] = {{1, QStringLiteral(" 1992 03 18")}, {3, QStringLiteral("5000-10000")}, {4, QStringLiteral(" 25 30")}};
    for (const auto& p : picks) {
        form->choose(p.row);
        road.settle(400);
        // Only the birthday picker is photographed; for rows 3 and 4 the first half of the
        // condition is already false.
        if (p.row == 1 && !road.shoot(QStringLiteral("profile-birthday-picker"))) return false;
        // Hands the result straight to the picker's done handler, so the row is filled as if the
        // member had confirmed it.
        form->toobarDonBtnHaveClick(form->pickview(), p.result);
        // The picker is asked for again after the handler, which may have cleared it, and is
        // removed so that the next row starts without the old one.
        if (form->pickview()) form->pickview()->remove();
    }
    // The text is set on the label directly, so no scan is needed.
    form->scanLabel()->setText(QStringLiteral("INV-2016"));
    road.settle(300);
    if (!road.shoot(QStringLiteral("profile-filled"))) return false;
    road.tap(form->nextBtn());
    if (!waitForTabBar(road)) return road.fail(QStringLiteral("the tab bar did not come after the profile form"));
    return road.shoot(QStringLiteral("tab-bar"));
}

// The unknown account is tied to a member who exists already, so this road ends in that member's
// tab bar and no profile is filled in.
bool walkSocialBind(DemoRoad& road)
{
    ChooseUserViewController* choice = firstSocialSignIn(road, 10012);
    if (!choice) return false;
    road.tap(choice->view()->findChild<QPushButton*>(QStringLiteral("oldUserButton")));
    auto* bind = road.waitForTop<BindViewController>();
    if (!bind) return road.fail(QStringLiteral("the binding screen did not come"));
    if (!road.shoot(QStringLiteral("binding"))) return false;
    // The sample account's own number, where the registration takes an unused one: binding needs a
    // phone that already has an account.
    const QString phone = QString::fromStdString(road.service()->sampleAccount().phone);
    bind->phoneField()->setText(phone);
    road.tap(bind->vfcBtn());
    // Asked for only after the tap on the code button, which makes the service send it.
    const QString code = smsCode(road, phone);
    if (code.isEmpty()) return road.fail(QStringLiteral("no SMS code was sent"));
    road.settle(1200);
    bind->codeField()->setText(code);
    if (!road.shoot(QStringLiteral("binding-code"))) return false;
    road.tap(bind->phoneBtn());
    if (!waitForTabBar(road)) return road.fail(QStringLiteral("the tab bar did not come after the binding"));
    return road.shoot(QStringLiteral("tab-bar"));
}

} // namespace

// Adds the three roads under separate names, so each can be run alone; each begins by going to the
// landing screen itself and does not rely on another having run.
void registerRegistrationRoads()
{
    addDemoRoad({QStringLiteral("register"), QStringLiteral("landing, registration steps 1 to 6 with an SMS code, tab bar"),
                 walkRegistration, false});
    addDemoRoad({QStringLiteral("social-new"), QStringLiteral("landing, first WeChat sign-in, new profile, tab bar"),
                 walkSocialNew, false});
    addDemoRoad({QStringLiteral("social-bind"), QStringLiteral("landing, first QQ sign-in, binding to the sample phone, tab bar"),
                 walkSocialBind, false});
}

} // namespace rwa
