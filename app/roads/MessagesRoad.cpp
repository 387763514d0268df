// The road of the messages: the fourth tab with its fixed rows and conversations, the
// likes list, the notices expanding, a conversation with an older page, a sent message
// and a live reply pushed by the counterpart, the copy menu, and the list reloaded
// after leaving the chat.
#include "app/EmbeddedService.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadSteps.h"

#include "app/TabBarController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageViewController.h"
#include "features/messages/MyLable.h"
#include "features/messages/MyTableViewCell.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/models/TabIndex.h"
#include "platform/kits/PushKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/TableView.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

namespace rwa {

namespace {

// Finds a row by its exact title, so the road does not depend on the order of the fixed rows. The
// first match wins, and -1 means there is none. The index is the row within section 0 of the
// table.
int rowTitled(MessageViewController* tab, const QString& title)
{
    for (int i = 0; i < tab->rows().size(); ++i)
        if (tab->rows()[i].displayname == title) return i;
    return -1;
}

bool walkMessages(DemoRoad& road)
{
    TabBarController* tabs = road.toTabBar();
    if (!tabs) return false;
    tabs->setSelectedIndex(TabMessages);
    auto* tab = road.waitForTop<MessageViewController>();
    if (!tab) return road.fail(QStringLiteral("the messages tab did not open"));
    // A fifth row is taken as the sign that conversations have joined the fixed rows; with four or
    // fewer after 8 seconds the road stops.
    if (!DemoRoad::waitUntil([&] { return tab->rows().size() > 4; }, 8000))
        return road.fail(QStringLiteral("the conversations did not load"));
    DemoRoad::settle(800);
    road.shoot(QStringLiteral("tab"));

    // Who liked the profile.
    tapRow(tab->tableView(), {0, rowTitled(tab, QStringLiteral("谁赞过我"))});
    if (auto* likes = road.waitForTop<wellMiViewController>()) {
        // The result is dropped on purpose of the picture: an empty likes list is still shot once
        // the wait runs out.
        DemoRoad::waitUntil([&] { return !likes->rows().isEmpty(); }, 8000);
        DemoRoad::settle(600);
        road.shoot(QStringLiteral("likes"));
        back(likes);
    } else {
        return road.fail(QStringLiteral("the likes list did not open"));
    }

    // The notices, the first one expanded.
    tapRow(tab->tableView(), {0, rowTitled(tab, QStringLiteral("系统通知"))});
    auto* notices = road.waitForTop<SystemViewController>();
    if (!notices) return road.fail(QStringLiteral("the notices did not open"));
    DemoRoad::waitUntil([&] { return !notices->notices().isEmpty(); }, 8000);
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("notices"));
    // With no notices there is no first cell, and the tap is skipped; the two pictures are taken
    // all the same.
    if (TableViewCell* cell = notices->tableView()->cellForRow(IndexPath{0, 0})) DemoRoad::tap(cell);
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("notice-expanded"));
    back(notices);

    // The most recent conversation.
    const int row = latestConversationRow(tab);
    // A negative row means that the tab holds no conversation.
    if (row < 0) return road.fail(QStringLiteral("no conversation to open"));
    tapRow(tab->tableView(), {0, row});
    auto* chat = road.waitForTop<ChattingViewController>();
    if (!chat) return road.fail(QStringLiteral("the chat did not open"));
    DemoRoad::waitUntil([&] { return !chat->rows().isEmpty(); }, 8000);
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("chat"));
    const int shown = int(chat->rows().size());
    chat->headerRereshing();
    // Either sign ends the wait: more rows than the count taken before the call, or the page
    // counter at 2. The second covers an older page that adds no rows.
    DemoRoad::waitUntil([&] { return chat->rows().size() > shown || chat->currentPage() >= 2; }, 8000);
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("chat-older-page"));

    // A sent message, then the counterpart's live reply by push.
    chat->textField()->setText(QStringLiteral("好的，周六下午三点见"));
    DemoRoad::tap(chat->sendButton());
    const int before = int(chat->rows().size());
    if (!DemoRoad::waitUntil([&] { return chat->rows().size() > before; }, 8000))
        return road.fail(QStringLiteral("the message was not sent"));
    DemoRoad::settle(400);
    road.shoot(QStringLiteral("chat-sent"));
    if (EmbeddedService* service = road.service()) {
        // The service writes the counterpart's message and hands back the push payload as JSON
        // text, addressed to the sample member from the number of the open chat.
        const std::string payload =
            service->counterpartWrites(service->sampleAccount().memberId, chat->number, "好呀，到时候见！");
        const QVariantMap push = QJsonDocument::fromJson(QByteArray::fromStdString(payload)).toVariant().toMap();
        // Text that is not a JSON object parses to an empty map, and then no push is delivered.
        // The wait below runs out and the road still goes on.
        if (!push.isEmpty()) LocalPushKit::instance().handlePayload(push);
        // One row is the sent message, so the reply must be one more: with before at 20, the sent
        // message makes 21 and the reply 22, which is above 21.
        DemoRoad::waitUntil([&] { return chat->rows().size() > before + 1; }, 5000);
        DemoRoad::settle(400);
        road.shoot(QStringLiteral("chat-live-reply"));
    }

    // The copy menu of the last bubble.
    const int last = int(chat->rows().size()) - 1;
    chat->tableView()->scrollToRow(IndexPath{0, last}, TableView::ScrollPosition::Bottom);
    DemoRoad::settle(300);
    // qobject_cast gives null for a null cell or one of another class, and the copy menu is then
    // left out without stopping the road.
    if (auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, last}))) {
        cell->messageLable()->showCopyMenu();
        DemoRoad::settle(300);
        road.shoot(QStringLiteral("copy-menu"));
        // The menu is closed in code before the chat is left, so it does not stay over the next
        // screen.
        PopupMenu::hideMenu();
    }

    // Back on the tab, the list has reloaded with the last message.
    back(chat);
    DemoRoad::waitUntil(
        [&] {
            // Either text will do, because the live reply may not have come. Both must stay
            // identical to the texts written above, or the wait runs its full 8 seconds.
            for (const RWAChatModel& r : tab->rows())
                if (r.message == QStringLiteral("好呀，到时候见！") || r.message == QStringLiteral("好的，周六下午三点见"))
                    return true;
            return false;
        },
        8000);
    DemoRoad::settle(600);
    road.shoot(QStringLiteral("tab-after-chat"));
    // Leaves another tab selected at the end: toTabBar() hands the next road the tab bar just as
    // it stands.
    tabs->setSelectedIndex(TabProposals);
    DemoRoad::settle(300);
    return true;
}

} // namespace

void registerMessagesRoads()
{
    // The final true makes this road part of the plain offscreen run.
    addDemoRoad(
        {QStringLiteral("messages"),
         QStringLiteral(
             "messages tab, likes list, notices, a chat with an older page, a sent message, a live reply and the copy menu"),
         walkMessages, true});
}

} // namespace rwa
