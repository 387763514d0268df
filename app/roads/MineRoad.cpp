// The roads of the "我的" tab: the tab itself, each own-data editor before and after
// its save, the account page, privacy, feedback, settings and the notification state
// ("mine"); and the log-out from the settings to the login screen ("logout").
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/account/LoginViewController.h"
#include "features/profile/ConcealViewController.h"
#include "features/profile/FilesViewController.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/MineViewController.h"
#include "features/profile/MyViewController.h"
#include "features/profile/NotifyViewController.h"
#include "features/profile/RequirementViewController.h"
#include "features/profile/SetViewController.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

// Gives the picker sheet showing on the window; pick() treats null as a sheet that did not open.
ZHPickView* sheetOn(Window* window)
{
    return shownOn<ZHPickView>(window, QString(), 3000, 300);
}

// Turns the sheet's columns to the texts, shoots it, and taps "确定".
bool pick(DemoRoad& road, const QStringList& columns, const QString& shot)
{
    // The caller taps the row first; this finds the sheet that the tap opened. Entry c of columns
    // belongs to component c, so {"四川", "成都"} sets component 0 and then component 1.
    ZHPickView* s = sheetOn(road.window());
    if (!s) return road.fail(QStringLiteral("no picker for %1").arg(shot));
    for (int c = 0; c < columns.size(); ++c) {
        // The rows are read only when their column's turn comes, so a second column that depends
        // on the first is searched after the first has been set.
        for (int row = 0; row < s->numberOfRowsInComponent(c); ++row) {
            // Titles must match exactly. A text that no row carries leaves its column where it
            // stands, and the sheet is still confirmed.
            if (s->titleForRow(row, c) != columns.at(c)) continue;
            // The picker view and the sheet are told separately, so both get the same row before
            // the sheet is confirmed.
            s->pickerView()->selectRow(row, c, false);
            s->didSelectRow(row, c);
            break;
        }
    }
    DemoRoad::settle(300);
    road.shoot(shot);
    DemoRoad::tap(s->doneButton());
    DemoRoad::settle(300);
    return true;
}

// Waits for the named dialog, shoots it while it is still open, then taps the button with the
// given text. A picture passed as "introduction-saved" therefore shows the dialog, not the screen
// after it. A missing dialog stops the road, while a button text that matches nothing is not
// reported.
bool tapAlert(DemoRoad& road, const QString& name, const QString& button, const QString& shot)
{
    Alert* a = alertOn(road.window(), name);
    if (!a) return road.fail(QStringLiteral("no dialog %1").arg(name));
    road.shoot(shot);
    for (QAbstractButton* b : a->buttons())
        if (b->text() == button) DemoRoad::tap(b);
    DemoRoad::settle(500);
    return true;
}

// Edits and saves the basic data, then the hobbies and the introduction that open from it. It
// starts on the mine tab and returns there, which criteria() relies on. Each false has already
// been reported with its reason, so the caller only passes it on.
bool basicData(DemoRoad& road, MineViewController* mine)
{
    DemoRoad::tap(mine->headerItem(MineViewController::kFileItemTag));
    auto* files = road.waitForTop<FilesViewController>();
    // hasRecord() is awaited apart from the screen itself, because the rows tapped below need the
    // member's data.
    if (!files || !DemoRoad::waitUntil([files] { return files->hasRecord(); }, 4000))
        return road.fail(QStringLiteral("the basic data did not load"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("files"));
    // IndexPath is section, then row, both from 0: {1, 2} is the third row of the second section.
    tapRow(files->tableview(), IndexPath{1, 2});
    if (!pick(road, {QStringLiteral("182cm")}, QStringLiteral("files-height-picker"))) return false;
    tapRow(files->tableview(), IndexPath{1, 4});
    // Two texts for two columns, the province before the city.
    if (!pick(road, {QStringLiteral("四川"), QStringLiteral("成都")}, QStringLiteral("files-residence-picker"))) return false;
    tapRow(files->tableview(), IndexPath{3, 6});
    if (!pick(road, {QStringLiteral("已购车")}, QStringLiteral("files-car-picker"))) return false;
    road.shoot(QStringLiteral("files-before-save"));
    DemoRoad::tap(files->saveButton());
    // The save is not polled for: it gets a fixed 800 ms, and the pictures before and after it
    // show the outcome.
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("files-saved"));

    // The hobbies and the introduction open from the basic data.
    tapRow(files->tableview(), IndexPath{2, 1});
    auto* hobbies = road.waitForTop<HobbyViewController>();
    if (!hobbies || !DemoRoad::waitUntil([hobbies] { return hobbies->loaded(); }, 4000))
        return road.fail(QStringLiteral("the hobbies did not load"));
    road.shoot(QStringLiteral("hobbies"));
    tapRow(hobbies->tableview(), IndexPath{0, 3});
    tapRow(hobbies->tableview(), IndexPath{0, 6});
    road.shoot(QStringLiteral("hobbies-before-save"));
    DemoRoad::tap(hobbies->ModifyBBI());
    // The hobbies editor closes by itself after saving, so there is no back() here; the basic data
    // returning to the top is the proof. The files pointer is used again below, since that screen
    // stayed beneath the editor.
    if (!road.waitForTop<FilesViewController>()) return road.fail(QStringLiteral("the hobbies did not close"));
    road.shoot(QStringLiteral("hobbies-saved"));

    tapRow(files->tableview(), IndexPath{0, 1});
    auto* intro = road.waitForTop<IntroduceViewController>();
    if (!intro || !DemoRoad::waitUntil([intro] { return intro->loaded(); }, 4000))
        return road.fail(QStringLiteral("the introduction did not load"));
    road.shoot(QStringLiteral("introduction"));
    // The sentence is added to the text already there instead of replacing it, so a text that ends
    // with it gets it a second time.
    intro->IntroduceText()->setPlainText(intro->IntroduceText()->toPlainText() + QStringLiteral("也喜欢摄影。"));
    road.shoot(QStringLiteral("introduction-before-save"));
    DemoRoad::tap(intro->ModifyBBI());
    // The dialog has to be answered before the editor is expected to close.
    if (!tapAlert(road, QStringLiteral("introduceDialog"), QStringLiteral("确定"), QStringLiteral("introduction-saved")))
        return false;
    if (!road.waitForTop<FilesViewController>()) return road.fail(QStringLiteral("the introduction did not close"));
    back(files);

    // Opened again, the editor shows the saved values.
    DemoRoad::tap(mine->headerItem(MineViewController::kFileItemTag));
    auto* again = road.waitForTop<FilesViewController>();
    // The record is awaited again, so that the picture shows loaded values and not an empty form.
    if (!again || !DemoRoad::waitUntil([again] { return again->hasRecord(); }, 4000))
        return road.fail(QStringLiteral("the basic data did not open again"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("files-reopened"));
    back(again);
    return true;
}

// Sets one condition, runs into the limit with the next, then saves and opens the editor again to
// show what was kept. Like basicData(), it begins and ends on the mine tab.
bool criteria(DemoRoad& road, MineViewController* mine)
{
    DemoRoad::tap(mine->headerItem(MineViewController::kMateItemTag));
    auto* editor = road.waitForTop<RequirementViewController>();
    if (!editor || !DemoRoad::waitUntil([editor] { return editor->hasCriteria(); }, 4000))
        return road.fail(QStringLiteral("the criteria did not load"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("criteria"));
    tapRow(editor->tableview(), IndexPath{0, 4});
    if (!pick(road, {QStringLiteral("浙江"), QStringLiteral("杭州")}, QStringLiteral("criteria-birthplace-picker"))) return false;
    // A fourth condition is refused.
    tapRow(editor->tableview(), IndexPath{0, 1});
    // This depends on the sample data: three conditions must be set once the birthplace is picked.
    // With fewer, the height would be accepted, limitAlert would not show, and the road would stop
    // at the next step.
    if (!pick(road, {QStringLiteral("160"), QStringLiteral("175")}, QStringLiteral("criteria-height-picker"))) return false;
    if (!tapAlert(road, QStringLiteral("limitAlert"), QStringLiteral("确定"), QStringLiteral("criteria-limit"))) return false;
    road.shoot(QStringLiteral("criteria-before-save"));
    DemoRoad::tap(editor->ModifyBBI());
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("criteria-saved"));
    // Unlike the hobbies, this editor is left by the road itself after the save.
    back(editor);
    DemoRoad::tap(mine->headerItem(MineViewController::kMateItemTag));
    auto* again = road.waitForTop<RequirementViewController>();
    if (!again || !DemoRoad::waitUntil([again] { return again->hasCriteria(); }, 4000))
        return road.fail(QStringLiteral("the criteria did not open again"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("criteria-reopened"));
    back(again);
    return true;
}

// Walks three rows of the menu: the account page, the privacy levels and the feedback. Each is
// left again before the next row is tapped, as the rows belong to the table of the mine tab.
bool menuScreens(DemoRoad& road, MineViewController* mine)
{
    tapRow(mine->tableview(), IndexPath{1, 0});
    auto* account = road.waitForTop<MyViewController>();
    if (!account || !DemoRoad::waitUntil([account] { return account->filled(); }, 4000))
        return road.fail(QStringLiteral("the account page did not fill"));
    road.shoot(QStringLiteral("account"));
    back(account);

    tapRow(mine->tableview(), IndexPath{3, 3});
    auto* privacy = road.waitForTop<ConcealViewController>();
    // The privacy table is tapped below, so its levels have to be loaded first.
    if (!privacy || !DemoRoad::waitUntil([privacy] { return privacy->isShow(); }, 4000))
        return road.fail(QStringLiteral("the privacy levels did not load"));
    DemoRoad::settle(300);
    road.shoot(QStringLiteral("privacy"));
    tapRow(privacy->tableview(), IndexPath{3, 0});
    // The tapped row gets 700 ms to show its change before the picture is taken.
    DemoRoad::settle(700);
    road.shoot(QStringLiteral("privacy-before-save"));
    DemoRoad::tap(privacy->ModifyBBI());
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("privacy-saved"));
    back(privacy);

    tapRow(mine->tableview(), IndexPath{5, 0});
    // The feedback uses the same class as the introduction, and its dialogs carry the same name,
    // introduceDialog. A change to that class or name affects both walks.
    auto* feedback = road.waitForTop<IntroduceViewController>();
    if (!feedback) return road.fail(QStringLiteral("the feedback did not open"));
    // Sent once with nothing typed, to show the dialog for an empty text; the second send below
    // has a text and brings the thanks.
    DemoRoad::tap(feedback->ModifyBBI());
    if (!tapAlert(road, QStringLiteral("introduceDialog"), QStringLiteral("确定"), QStringLiteral("feedback-empty")))
        return false;
    feedback->IntroduceText()->setPlainText(QStringLiteral("希望多举办户外活动，谢谢！"));
    road.shoot(QStringLiteral("feedback-before-send"));
    DemoRoad::tap(feedback->ModifyBBI());
    if (!tapAlert(road, QStringLiteral("introduceDialog"), QStringLiteral("确定"), QStringLiteral("feedback-thanks")))
        return false;
    // The feedback closes by itself once the thanks are confirmed, so the road waits for the mine
    // tab instead of going back.
    if (!road.waitForTop<MineViewController>()) return road.fail(QStringLiteral("the feedback did not close"));
    if (NavigationController* nav = mine->navigationController()) nav->setNavigationBarHidden(false);
    return true;
}

// Opens the settings from the header. A failure is reported here, so a caller that gets null
// returns false without a second message.
SetViewController* openSettings(DemoRoad& road, MineViewController* mine)
{
    // The table goes to its top first: tap() hits whatever lies at the item's place in the window,
    // and a header scrolled away would not be there.
    mine->tableview()->setContentOffset(QPointF(0, 0));
    DemoRoad::settle(300);
    DemoRoad::tap(mine->headerItem(MineViewController::kSettingsItemTag));
    auto* settings = road.waitForTop<SetViewController>();
    if (!settings) road.fail(QStringLiteral("the settings did not open"));
    return settings;
}

bool mineRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 600, loaded);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    road.shoot(QStringLiteral("mine"));
    // Scrolls 360 down for a picture of the menu, then back to 0, because basicData() begins by
    // tapping an item of the header.
    mine->tableview()->setContentOffset(QPointF(0, 360));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("mine-menu"));
    mine->tableview()->setContentOffset(QPointF(0, 0));
    DemoRoad::settle(300);

    // The order matters, and || stops at the first part that fails. Each part leaves the mine tab
    // on top for the one after it.
    if (!basicData(road, mine) || !criteria(road, mine) || !menuScreens(road, mine)) return false;
    // menuScreens() taps rows further down, so the table is set to its top again to have the
    // header in the picture.
    mine->tableview()->setContentOffset(QPointF(0, 0));
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("mine-after-edits"));

    SetViewController* settings = openSettings(road, mine);
    if (!settings) return false;
    road.shoot(QStringLiteral("settings"));
    tapRow(settings->tableview(), IndexPath{0, 1});
    // The last screen is only checked for being there. The road ends with it still open over the
    // settings.
    if (!road.waitForTop<NotifyViewController>()) return road.fail(QStringLiteral("the notification state did not open"));
    road.shoot(QStringLiteral("notifications"));
    return true;
}

// Signs the sample member out. Afterwards the window's root is a LoginViewController itself,
// whereas in toTabBar() the login screen is presented over the landing screen.
bool logoutRoad(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    bool loaded = false;
    MineViewController* mine = openMineTab(road, tabs, 4000, 600, loaded);
    if (!mine) return road.fail(QStringLiteral("the 我的 tab did not come"));
    road.shoot(QStringLiteral("mine"));
    SetViewController* settings = openSettings(road, mine);
    if (!settings) return false;
    road.shoot(QStringLiteral("settings"));
    tapRow(settings->tableview(), IndexPath{0, 2});
    // tapAlert() shoots the question before tapping, so the picture shows the dialog with its
    // buttons. The text must be that of the confirming button, or the member stays signed in and
    // the wait below runs out.
    if (!tapAlert(road, QStringLiteral("logoutAlert"), QStringLiteral("狠下心退出"), QStringLiteral("logout-question")))
        return false;
    // The cast gives null for any other root, which counts as not yet; 6 seconds of that stop the
    // road.
    if (!DemoRoad::waitUntil([&] { return qobject_cast<LoginViewController*>(road.window()->rootViewController()); }, 6000))
        return road.fail(QStringLiteral("the login screen did not come"));
    DemoRoad::settle(600);
    // The picture of the login screen decides the result, so a write error here fails the road.
    return road.shoot(QStringLiteral("login"));
}

} // namespace

void registerMineRoads()
{
    // Both roads are registered with false, so the plain run leaves them out and they are started
    // by name. The log-out is a road of its own, as it ends the session the other works in.
    addDemoRoad({QStringLiteral("mine"),
                 QStringLiteral("我的: header, shortcuts, menu; each editor before and after its save; account, privacy, "
                                "feedback, settings, notifications"),
                 mineRoad, false});
    addDemoRoad(
        {QStringLiteral("logout"), QStringLiteral("我的, settings, the log-out question, the login screen"), logoutRoad, false});
}

} // namespace rwa
