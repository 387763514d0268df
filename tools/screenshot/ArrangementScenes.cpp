// Scenes of the date arrangement: its three lists with every row state, the empty and
// offline panels, the banner, the verification header, and the expired dates. Pages are
// given to the screens as replies; every request goes to a closed port and fails quietly.
#include "app/ScreenCatalog.h"
#include "app/TabBarController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingTableController.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/HUDHelper.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Window.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace rwa;

using shots::offline;

// Builds one date as the service would send it. Type 2 makes the other member the sender, any
// other type makes the test member 10000 the sender: row(1, 2, 2) runs from 20001 to 10000, row(1,
// 1, 1) from 10000 to 20001. The name and number of the other member both follow from `no`, which
// must not be negative because it indexes the name table.
QJsonObject row(int no, int type, int status, const QJsonObject& extra = {})
{
    static const char* const names[] = {"林晓雯", "陈浩然", "王思琪", "张子轩", "刘雨桐", "杨俊杰", "赵梦洁", "黄志强"};
    const QString name = QString::fromUtf8(names[no % 8]);
    // The defaults vary with `no` so that rows differ: row 1 has 2 days remaining, row 3 has 1
    // day, and rows whose number divides by 3 have an empty ToProfessional. Both member flags
    // start as true, so a scene names only the flags it wants false.
    QJsonObject o{{"DatingNo", no},
                  {"DatingType", type},
                  {"Status", status},
                  {"FromIDNo", type == 2 ? 20000 + no : 10000},
                  {"ToIDNo", type == 2 ? 10000 : 20000 + no},
                  {"FromDisplayName", type == 2 ? name : QStringLiteral("测试会员")},
                  {"ToDisplayName", type == 2 ? QStringLiteral("测试会员") : name},
                  {"FromBirthday", 26 + no % 7},
                  {"ToBirthday", 25 + no % 6},
                  {"FromProfessional", "设计师"},
                  {"ToProfessional", no % 3 ? "工程师" : ""},
                  {"SendMemberFlag", true},
                  {"ReceiveMemberFlag", true},
                  {"RemainingTime", QStringLiteral("剩余%1天").arg(1 + no % 3)}};
    // The extras go in last, so they replace a default of the same key and add keys the base
    // lacks, such as SendMemberPayStatus.
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}

QVariant page(const char* key, const QJsonArray& rows)
{
    // Status is true even when `rows` is empty, so an empty page counts as a successful reply with
    // nothing in it, not as a failure.
    QJsonObject o{{"Status", true}};
    o[QString::fromLatin1(key)] = rows;
    return o.toVariantMap();
}

// The arrangement tab on the given list, filled with `rows`.
DatingArrangeController* arrangement(Window* window, int segment, const QJsonArray& rows)
{
    // Called before any screen exists, so the requests the screens send while loading already go
    // nowhere. The network flag is still set to true, which keeps the list in its online state.
    offline();
    AppState::shared()->AFNetWork = true;
    // The app's own tab bar and stacks, on the arrangement tab.
    installScreenCatalogue();
    auto* tabs = new TabBarController();
    window->setRootViewController(tabs);
    tabs->setSelectedIndex(TabArrangement);
    shots::settle();
    // value() gives null for an index out of range and qobject_cast passes null on, so a missing
    // stack or screen ends in the qFatal below instead of a crash here. Callers can therefore use
    // the result without a check.
    auto* nav = qobject_cast<NavigationController*>(tabs->viewControllers().value(TabArrangement));
    auto* screen = nav ? qobject_cast<DatingArrangeController*>(nav->viewControllers().value(0)) : nullptr;
    if (!screen) qFatal("the tab bar has no arrangement screen");
    // The segment is selected before its page is handed over, so the rows arrive on the list in
    // view. `segment` must be 0 to 2, as it also picks the reply key: 2 reads its rows from
    // "Reach".
    screen->segmentTitle()->setSelectedSegmentIndex(segment);
    static const char* const keys[] = {"ConsiderDating", "Pending", "Reach"};
    screen->applyPageReply(segment, 1, page(keys[segment], rows));
    shots::settle();
    // Takes down a progress display that the loading may have left over the list.
    HUDHelper::hideHUD();
    return screen;
}

} // namespace

RWA_SCENE("arrangement.consider")
{
    QJsonArray rows;
    // Numbers 1 to 8 use each of the eight names once, with 8 wrapping round to the first.
    for (int i = 1; i <= 8; ++i) rows.append(row(i, 1, 1, {{"SendMemberFlag", false}}));
    arrangement(window, 0, rows);
    return window;
}

RWA_SCENE("arrangement.pending")
{
    // Set before the screen is built, so the value is there when the screen first reads it.
    AppState::shared()->change1 = QStringLiteral("2");
    // Rows 1, 2 and 5 are received and rows 3 and 4 sent, with statuses 2 and 3 in both
    // directions. Rows 1 and 5 share type and status and differ in ReceiveMemberFlag.
    arrangement(window, 1,
                QJsonArray{row(1, 2, 2, {{"ReceiveMemberFlag", false}}), row(2, 2, 3), row(3, 1, 2, {{"SendMemberFlag", false}}),
                           row(4, 1, 3), row(5, 2, 2)});
    return window;
}

RWA_SCENE("arrangement.to-pay")
{
    // This has to precede arrangement(), which builds and settles the screen. AppState is shared
    // by the whole process, so the value is set to 1 afterwards and does not stay 0 for later
    // scenes.
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 0}};
    // All four rows have status 4 and differ in who has paid: nobody, the receiver, the sender
    // with a hurry flag from the receiver, and both.
    arrangement(window, 2,
                QJsonArray{row(1, 1, 4, {{"SendMemberFlag", false}}), row(2, 2, 4, {{"ReceiveMemberPayStatus", true}}),
                           row(3, 1, 4, {{"SendMemberPayStatus", true}, {"ReceiveMemberHurryFlag", true}}),
                           row(4, 1, 4, {{"SendMemberPayStatus", true}, {"ReceiveMemberPayStatus", true}})});
    AppState::shared()->dic = {{QStringLiteral("validateSatus"), 1}};
    return window;
}

RWA_SCENE("arrangement.empty")
{
    arrangement(window, 0, {});
    return window;
}

RWA_SCENE("arrangement.offline")
{
    DatingArrangeController* screen = arrangement(window, 0, {});
    // The flag drops only after the empty list has loaded, because arrangement() itself sets it to
    // true. It is raised again after settling, since it is shared with whatever runs next.
    AppState::shared()->AFNetWork = false;
    screen->isConnectionAvailableOne();
    shots::settle();
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("arrangement.banner")
{
    // The same steps as the offline scene, but with three rows loaded first, so the lost network
    // is reported over a filled list.
    DatingArrangeController* screen = arrangement(window, 0, QJsonArray{row(1, 1, 1), row(2, 1, 1), row(3, 1, 1)});
    AppState::shared()->AFNetWork = false;
    screen->isConnectionAvailableOne();
    shots::settle();
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("arrangement.expired")
{
    offline();
    // An empty controller serves as the root, so the expired list is pushed on top of something as
    // it would be in the app.
    auto* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    shots::settle();
    auto* expired = new DatingTableController();
    // The path and list type are set before the push, so they are in place when the view loads.
    expired->path = QStringLiteral("/Dating/GetExpiredDating");
    expired->showListType = QStringLiteral("expired");
    nav->pushViewController(expired, false);
    shots::settle();
    // Given only after settling, so the screen has loaded and its own request has had a chance to
    // fail before these rows arrive.
    expired->applyLoadReply(page("Reach", QJsonArray{row(1, 2, 2), row(2, 1, 3), row(3, 1, 4)}));
    shots::settle();
    HUDHelper::hideHUD();
    return window;
}

RWA_SCENE("arrangement.expired.empty")
{
    offline();
    auto* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    shots::settle();
    auto* expired = new DatingTableController();
    expired->path = QStringLiteral("/Dating/ConsiderExpiredDating");
    nav->pushViewController(expired, false);
    shots::settle();
    // The reply key goes with the path above: this list reads "ConsiderDating", the other expired
    // scene "Reach". No rows means the empty state.
    expired->applyLoadReply(page("ConsiderDating", {}));
    shots::settle();
    HUDHelper::hideHUD();
    return window;
}

namespace {

// Another member's profile pushed on the app's stack; its own request fails quietly.
LookFilesViewController* profile(Window* window)
{
    offline();
    auto* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    shots::settle();
    auto* screen = new LookFilesViewController();
    screen->ToMemberID = 20003;
    screen->isOther = true;
    screen->setTitle(QStringLiteral("王思琪"));
    nav->pushViewController(screen, false);
    shots::settle();
    return screen;
}

} // namespace

RWA_SCENE("arrangement.profile")
{
    LookFilesViewController* screen = profile(window);
    // MemberID repeats the ToMemberID that profile() set. MemberPhotoPaths is empty, so the reply
    // names no photo to fetch. Interest holds comma-separated entries, each a text and an icon
    // name joined by a bar.
    const QJsonObject reply{{"Status", true},
                            {"MemberID", 20003},
                            {"displayName", "王思琪"},
                            {"birthday", 27},
                            {"Sex", false},
                            {"Professional", "设计师"},
                            {"Height", "165"},
                            {"Education", "本科"},
                            {"MatchID", "M20003"},
                            {"DatingNo", "7001"},
                            {"csTelephone", "400-812-3456"},
                            {"OperationFlag", "2"},
                            {"SayGood", 12},
                            {"validateStatus", true},
                            {"VIPFlag", "1"},
                            {"MemberPhotoPaths", ""},
                            {"Remarks", "喜欢旅行和摄影，周末常去爬山。希望遇到一个温和、有趣、愿意一起慢慢生活的人。"},
                            {"MateInfo", "25-32岁,175cm以上,本科以上"},
                            {"Interest", "旅行|icon-travel,读书|icon-read"}};
    screen->applyProfileReply(reply.toVariantMap());
    shots::settle();
    HUDHelper::hideHUD();
    return window;
}

RWA_SCENE("arrangement.profile.loading")
{
    // No reply is applied and the progress display is not hidden, so the screen stays as it is
    // before its data comes.
    profile(window);
    return window;
}
