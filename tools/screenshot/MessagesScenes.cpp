// Scenes of the messages tab, its lists, the notices and the chat. They run against a
// service double with the sample data on this machine, the sample member signed in;
// the network works in real time, so each scene waits for what it shows.
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/MyTableViewCell.h"
#include "features/messages/MyLable.h"
#include "features/messages/RWADataBase.h"
#include "features/messages/RuntimeViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/wellElseViewController.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMessages.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QThread>

namespace {

using namespace rwa;

dbl::ServiceDouble& sampleService()
{
    // Created on first use and then shared by the scenes that sign in without naming another
    // double.
    static dbl::ServiceDouble* service = shots::startSampleService();
    return *service;
}

// Default arguments are evaluated only when they are left out, so signedIn(emptyService()) does
// not start the sample service. A caller that passes just a service still signs in with the sample
// member's id and token.
void signedIn(dbl::ServiceDouble& s = sampleService(), long long memberId = dbl::sampleAccount().memberId,
              const std::string& token = dbl::sampleAccount().token)
{
    shots::signInAgainst(s, memberId, token);
    AppState* app = AppState::shared();
    // The photo is the sample account's whichever member id was passed in.
    app->Photo1 = QString::fromStdString(dbl::sampleAccount().mainPhoto);
    MessageViewController::resetReachabilityChecks();
}

void waitFor(const std::function<bool()>& done)
{
    // The false means that requests still in flight do not hold up the wait. Each condition must
    // therefore name the very thing the scene shows; one that is simply true only lets the app run
    // briefly and settle.
    shots::waitInRealTime(done, false, 60);
}

// The messages tab as the fourth of five tabs, selected.
MessageViewController* messagesTab(Window* window, bool online = true)
{
    auto* screen = qobject_cast<MessageViewController*>(shots::tabIn(window, TabMessages));
    if (!screen) qFatal("the tab bar has no messages screen");
    // The run's own reachability check knew only the loopback service: the network is up.
    waitFor([] { return true; });
    // The flag is set before the post because the same notification announces both states: the
    // offline banner scene posts it with the flag false. Passing online = false skips this block,
    // which would otherwise undo the offline state a scene has just set.
    if (online && !AppState::shared()->AFNetWork) {
        AppState::shared()->AFNetWork = true;
        NotificationCenter::defaultCenter().post(notify::kReachableOnMessages);
    }
    return screen;
}

// Puts the screen above an empty root, so it is shown as a pushed screen and not as the first of
// its stack. Inside this file it is used in place of shots::stackIn.
NavigationController* stackIn(Window* window, ViewController* screen)
{
    NavigationController* nav = shots::stackIn(window, new ViewController());
    nav->pushViewController(screen, false);
    return nav;
}

// Works for screens that offer setTitle, notReader and rows(). Title and notReader are set before
// the push, so they are in place when the screen comes up. It waits for at least one row, so a
// scene whose list stays empty would sit out the whole time limit here; those scenes build their
// screen themselves and wait for another sign.
template <class T>
T* list(Window* window, const char* title)
{
    signedIn();
    auto* screen = new T();
    screen->setTitle(QString::fromUtf8(title));
    screen->notReader = QStringLiteral("2");
    stackIn(window, screen);
    waitFor([&] { return !screen->rows().isEmpty(); });
    return screen;
}

// The counterpart's number and type must be set before the screen is stacked, as they tell the
// chat whom it is with. The scenes pass type 1 for a member and 4 for the adviser.
ChattingViewController* chatWith(Window* window, long long counterpart, qint64 memberType, const QString& title)
{
    signedIn();
    auto* chat = new ChattingViewController();
    chat->number = counterpart;
    chat->MemberNumber = memberType;
    chat->setTitle(title);
    stackIn(window, chat);
    waitFor([&] { return !chat->rows().isEmpty(); });
    return chat;
}

// A double of its own whose member has nothing in the messages area.
dbl::ServiceDouble& emptyService()
{
    // The lambda runs once, so the double is started and its answers registered a single time. The
    // two empty answers differ in shape: the likes come as an object with success 1 and an empty
    // message array, the notices as a bare array.
    static dbl::ServiceDouble* s = [] {
        auto* d = new dbl::ServiceDouble();
        d->start();
        d->on("GET", "/v5/Message/GetMemberJsonForZanMessage", dbl::Reply::json(R"({"success":1,"message":[]})"));
        d->on("GET", "/v5/Message/GetSystemMessage", dbl::Reply::json("[]"));
        return d;
    }();
    return *s;
}

} // namespace

RWA_SCENE("messages.tab")
{
    signedIn();
    MessageViewController* screen = messagesTab(window);
    // More than four rows means at least five. The reply count is waited for as well, since rows
    // alone do not show that the counts have arrived.
    waitFor([&] { return screen->rows().size() > 4 && screen->countsReplies() > 0; });
    return window;
}

RWA_SCENE("messages.tab.offline-panel")
{
    signedIn();
    MessageViewController* screen = messagesTab(window);
    waitFor([&] { return screen->rows().size() > 4; });
    // A later tab bar with the network gone: the panel and its "重新加载".
    AppState::shared()->AFNetWork = false;
    // A second tab bar is built because the panel belongs to a screen that starts without network;
    // the first one already has its rows. The false keeps messagesTab from switching the network
    // back on.
    auto* offline = messagesTab(window, false);
    waitFor([&] { return offline->notDataView() != nullptr; });
    return window;
}

RWA_SCENE("messages.tab.offline-banner")
{
    signedIn();
    MessageViewController* screen = messagesTab(window);
    waitFor([&] { return screen->rows().size() > 4; });
    // Here the screen that already has rows is told of the loss, so the banner appears above them
    // and not the panel.
    AppState::shared()->AFNetWork = false;
    NotificationCenter::defaultCenter().post(notify::kReachableOnMessages);
    waitFor([] { return true; });
    // The flag goes back without a post: the screen is not told, so its banner stays in the
    // picture, while later code finds the network up again.
    AppState::shared()->AFNetWork = true;
    return window;
}

RWA_SCENE("messages.likes")
{
    list<wellMiViewController>(window, "谁赞过我");
    return window;
}

RWA_SCENE("messages.photo-likes")
{
    list<wellElseViewController>(window, "谁赞过图片");
    return window;
}

RWA_SCENE("messages.visitors")
{
    list<RuntimeViewController>(window, "最近来访");
    return window;
}

RWA_SCENE("messages.likes.empty")
{
    signedIn(emptyService());
    auto* screen = new wellMiViewController();
    screen->setTitle(QStringLiteral("谁赞过我"));
    stackIn(window, screen);
    // There will be no rows to wait for, so the screen's own empty state is the sign that the
    // answer was handled.
    waitFor([&] { return screen->isNotReader(); });
    return window;
}

RWA_SCENE("messages.likes.unverified")
{
    // This double answers the same address as the empty one, also with no rows, but with success 2
    // instead of 1. That value alone leads the screen to show its button, which the scene waits
    // for.
    static dbl::ServiceDouble* unverified = [] {
        auto* d = new dbl::ServiceDouble();
        d->start();
        d->on("GET", "/v5/Message/GetMemberJsonForZanMessage", dbl::Reply::json(R"({"success":2,"info":"","message":[]})"));
        return d;
    }();
    signedIn(*unverified);
    auto* screen = new RuntimeViewController();
    screen->setTitle(QStringLiteral("最近来访"));
    stackIn(window, screen);
    waitFor([&] { return screen->infoBtn() != nullptr; });
    return window;
}

RWA_SCENE("messages.notices")
{
    signedIn();
    auto* screen = new SystemViewController();
    screen->setTitle(QStringLiteral("系统通知"));
    stackIn(window, screen);
    waitFor([&] { return !screen->notices().isEmpty(); });
    return window;
}

RWA_SCENE("messages.notices.expanded")
{
    signedIn();
    auto* screen = new SystemViewController();
    screen->setTitle(QStringLiteral("系统通知"));
    stackIn(window, screen);
    waitFor([&] { return !screen->notices().isEmpty(); });
    // The first notice can be selected only once the notices are in, hence the wait before it; the
    // wait after it gives the opened row time to be laid out.
    screen->didSelectRow(*screen->tableView(), IndexPath{0, 0});
    waitFor([] { return true; });
    return window;
}

RWA_SCENE("messages.notices.empty")
{
    signedIn(emptyService());
    auto* screen = new SystemViewController();
    screen->setTitle(QStringLiteral("系统通知"));
    stackIn(window, screen);
    // The view may not exist yet, or may exist but be hidden, so both are checked.
    waitFor([&] { return screen->view1() && screen->view1()->isVisible(); });
    return window;
}

RWA_SCENE("messages.chat")
{
    chatWith(window, dbl::sampleMembers().front().memberId, 1, QString::fromStdString(dbl::sampleMembers().front().displayName));
    return window;
}

RWA_SCENE("messages.chat.adviser")
{
    chatWith(window, dbl::sampleMessagesAdviserId(), 4, QStringLiteral("专员小周"));
    return window;
}

RWA_SCENE("messages.chat.keyboard")
{
    ChattingViewController* chat = chatWith(window, dbl::sampleMembers().front().memberId, 1,
                                            QString::fromStdString(dbl::sampleMembers().front().displayName));
    chat->textField()->setText(QStringLiteral("周六下午见"));
    // No real keyboard takes part: the announcement alone makes the chat move its input field, and
    // the wait lets that finish.
    Keyboard::postWillShow();
    waitFor([] { return true; });
    return window;
}

RWA_SCENE("messages.chat.copy-menu")
{
    ChattingViewController* chat = chatWith(window, dbl::sampleMembers().front().memberId, 1,
                                            QString::fromStdString(dbl::sampleMembers().front().displayName));
    // With 12 rows this gives 11. It relies on chatWith having waited for rows, as an empty chat
    // would give -1.
    const int last = int(chat->rows().size()) - 1;
    chat->tableView()->scrollToRow(IndexPath{0, last}, TableView::ScrollPosition::Bottom);
    waitFor([] { return true; });
    // The scroll and the wait come first so that the last row is on screen and has a cell to ask
    // for. The cast gives null for a missing cell or one of another class, and then no menu is
    // opened.
    if (auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, last})))
        cell->messageLable()->showCopyMenu();
    waitFor([] { return PopupMenu::shownMenu() != nullptr; });
    return window;
}
