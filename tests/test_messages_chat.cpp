// The chat end to end: the real screen on an offscreen navigation stack, the real API
// client against the sample service on loopback, clicks through the window, the
// virtual clock for the 1 s page delay, the 0.6 s send rest and the 1 s press.
#include "tests/support/MessagesFixture.h"
#include "tests/support/OnScreen.h"
#include "tests/support/UserInput.h"

#include "features/browse/LookFilesViewController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/MyLable.h"
#include "features/messages/MyTableViewCell.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/Bundle.h"
#include "platform/views/Keyboard.h"
#include "platform/views/PopupMenu.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// The requests the double records are counted and looked up by these bare paths. Where a test
// replaces an answer, it passes the path through v5() first.
const std::string kHistory = "/Member/GetUserMessage";
const std::string kSend = "/Member/addUserMessage";
constexpr long long kLong = 20001; // the sample member with several pages of history

// Reduces the rows to their texts, so one list comparison checks content and order together: a
// page inserted on the wrong side fails even though all its texts are there.
QStringList texts(const QList<DataModel>& rows)
{
    QStringList out;
    for (const DataModel& r : rows) out << r.message;
    return out;
}

} // namespace

// Holds the chat under test and the stack it was pushed on, and gives the tests one way to open,
// type, tap and wait. A test that needs the screen calls open() first, then waits for the first
// page before it acts, since row counts taken earlier would shift when that page lands. The
// expected texts come from the same sample world that the service double answers from, so they
// follow what a test sends or has the counterpart write.
class MessagesChatTest : public MessagesFixture {
protected:
    // Sets the public fields before the push, so the screen already has its counterpart when it
    // comes up and asks for history. An empty title leaves setTitle() uncalled, which is how a
    // test gets a chat that must find its own title. The return value is the same pointer as the
    // chat member.
    ChattingViewController* open(long long counterpart = kLong, qint64 memberType = 1,
                                 const QString& title = QStringLiteral("林晓雯"))
    {
        chat = new ChattingViewController();
        chat->number = counterpart;
        chat->MemberNumber = memberType;
        chat->imageStr = QStringLiteral("/photos/m1_1.png");
        if (!title.isEmpty()) chat->setTitle(title);
        nav = pushOnStack(chat);
        return chat;
    }
    // The texts of the service's history of the counterpart, oldest first.
    QStringList history(long long counterpart = kLong)
    {
        // Reads the world afresh at each call, so a message sent or written by the counterpart a
        // moment ago is the last item. Some sample lines start with "> ", which is no part of the
        // message: "> hi" gives "hi", while "hi" stays as it is.
        QStringList out;
        for (const std::string& t : dbl::sampleMessagesHistory(world(), kMe, counterpart))
            out << qs(t.rfind("> ", 0) == 0 ? t.substr(2) : t);
        return out;
    }
    // Waits for exactly n rows, not for at least n: a page inserted twice goes past the number and
    // the wait fails. The result must be asserted, since running out of time shows only in the
    // returned false.
    bool waitRows(int n)
    {
        return settle([&] { return chat->rows().size() == n; });
    }
    // Replaces the whole content of the field at once, with no key events and no change of focus.
    // Tests about keys or focus use userClick() and QTest instead.
    void type(const QString& text) { chat->textField()->setText(text); }
    // Clicks and lets two rounds of events run but leaves the virtual clock alone, so the button's
    // rest is still running on return. A test that wants to tap again has to advance the clock or
    // let an answer come in.
    void tapSend()
    {
        userClick(chat->sendButton());
        processEvents(2);
    }

    // Both pointers are null until open() and are overwritten by each further call, so a test that
    // opens several chats reaches just the latest through them.
    ChattingViewController* chat = nullptr;
    NavigationController* nav = nullptr;
};

// Walks back through the whole history on one screen: pages 1 and 2, a failed page 3, page 3
// again, an empty page 4 and then page 5. Each step relies on the page number the one before it
// left behind, so the steps can't be reordered.
TEST_F(MessagesChatTest, HistoryLoadsByPagesWithTheirExactFields)
{
    open();
    ASSERT_TRUE(waitRequests(kHistory, 1));
    const dbl::Request first = lastRequest(kHistory);
    EXPECT_EQ(first.method, "GET");
    // Compares the complete parameter set, so a missing, extra or repeated parameter fails too.
    // The member's own number goes out twice, as IDNoFrom and as MemberID, and the counterpart's
    // as IDNoTo.
    EXPECT_EQ(first.query,
              (std::multimap<std::string, std::string>{
                  {"IDNoFrom", "10000"}, {"IDNoTo", "20001"}, {"MemberID", "10000"}, {"PageIndex", "1"}, {"readFlag", "2"}}));
    const QStringList all = history();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // Page 1 is the newest end of the history, shown oldest first: of 25 messages it would hold
    // items 15 to 24. The literal 10 here and the 20 below assume a page size of ten.
    EXPECT_EQ(texts(chat->rows()), all.mid(all.size() - 10));
    EXPECT_EQ(chat->csTelephone(), qs(dbl::sampleMessagesServiceTelephone()));
    EXPECT_EQ(chat->imageStrElse(), QStringLiteral("/photos/m1_1.png"));

    // Pulling down asks for the next, older page 1 s later and puts it above.
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    // Stops one millisecond short of the delay to show that nothing is asked for early; the single
    // millisecond after it crosses the boundary.
    clock.advance(ChattingViewController::kEarlierPageDelayMs - 1);
    EXPECT_EQ(count(kHistory), 1u);
    clock.advance(1);
    ASSERT_TRUE(waitRequests(kHistory, 2));
    EXPECT_EQ(lastRequest(kHistory).param("PageIndex"), "2");
    EXPECT_FALSE(RefreshHeader::of(chat->tableView())->isRefreshing());
    ASSERT_TRUE(waitRows(20));
    // The twenty newest texts in their order: this holds only if the older ten went above the ten
    // already shown.
    EXPECT_EQ(texts(chat->rows()), all.mid(all.size() - 20));

    // A page that fails is asked for again.
    primary.on("GET", v5(kHistory), Reply::json("{}", 500));
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    clock.advance(ChattingViewController::kEarlierPageDelayMs);
    ASSERT_TRUE(waitRequests(kHistory, 3));
    drain();
    // A failure must not move the page number on. If it went to 3 here, the next pull would ask
    // for page 4 and leave a gap of ten messages in the chat.
    EXPECT_EQ(chat->currentPage(), 2);
    // Puts the sample answers back in place of the 500 reply, so the repeated request for page 3
    // gets real messages.
    primary.loadSampleData(primary.root() + "/img");
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    clock.advance(ChattingViewController::kEarlierPageDelayMs);
    ASSERT_TRUE(waitRequests(kHistory, 4));
    EXPECT_EQ(lastRequest(kHistory).param("PageIndex"), "3");
    // The third page completes the history, so the sample holds at most thirty messages for this
    // member and page 4 is bound to be empty.
    ASSERT_TRUE(waitRows(all.size()));
    EXPECT_EQ(texts(chat->rows()), all);
    // An empty earlier page inserts nothing; the next pull-down asks for the page after it.
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    clock.advance(ChattingViewController::kEarlierPageDelayMs);
    ASSERT_TRUE(waitRequests(kHistory, 5));
    // An empty page changes no row, so the row count can't tell when its answer has been handled.
    // The page number can: it goes from 3 to 4 although nothing was inserted.
    ASSERT_TRUE(settle([&] { return chat->currentPage() == 4; }));
    EXPECT_EQ(texts(chat->rows()), all);
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    clock.advance(ChattingViewController::kEarlierPageDelayMs);
    ASSERT_TRUE(waitRequests(kHistory, 6));
    EXPECT_EQ(lastRequest(kHistory).param("PageIndex"), "5");
}

// With no title handed over, the chat has to come by the name itself. The title is read after the
// first page is in, not right after the push.
TEST_F(MessagesChatTest, OpenedWithoutATitleTakesTheCounterpartsName)
{
    open(kLong, 1, QString());
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    EXPECT_EQ(chat->title(), QStringLiteral("林晓雯"));
}

// Runs every case on one open chat, so rows, requests and the service's state build up from case
// to case and the checks compare with counts taken at the start of each. Each case holds the
// answer back, looks at the button, lets the answer go and then checks the row, the field and the
// toast.
TEST_F(MessagesChatTest, SendsAsTypedAndRefusalsKeepTheText)
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<Reply> reply; // none: the sample service answers
        // Two separate outcomes: requested means the tap reaches the service, row means a message
        // is added to the list. A refusal has the first without the second.
        bool requested;
        bool row;
        QString toast;
    };
    const std::vector<Case> cases{
        {"blanks only: nothing is sent", QStringLiteral(" \t  "), std::nullopt, false, false, ""},
        {"leading blanks are sent and shown", QStringLiteral("  你好呀"), std::nullopt, true, true, ""},
        {"a refusal with its message", QStringLiteral("第二条"), Reply::json(R"({"Status":false,"Message":"对方已将你屏蔽"})"),
         true, false, QStringLiteral("对方已将你屏蔽")},
        {"a refusal without message", QStringLiteral("第三条"), Reply::json(R"({"Status":false})"), true, false,
         ChattingViewController::failedSendText()},
        // A reply that holds no object still counts as sent.
        {"a reply of text", QStringLiteral("第四条"), Reply::text("<html>oops</html>", "text/html"), true, true, ""},
        {"a reply of a list", QStringLiteral("第4.5条"), Reply::json("[]"), true, true, ""},
        {"an object without Status", QStringLiteral("第4.6条"), Reply::json(R"({"Message":"收到"})"), true, true, ""},
        {"a failure", QStringLiteral("第五条"), Reply::json("{}", 500), true, false, ChattingViewController::failedSendText()},
    };
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // Keyboard focus counts only in the active window, so without this the hasFocus() checks
    // further down would fail whatever the chat does.
    QApplication::setActiveWindow(window.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        userClick(chat->textField()); // the member writes in the field
        // The answer is held until the button has been looked at: on a fast loopback it
        // could otherwise come within the tap's own event processing.
        if (c.reply) {
            // The cases are const, so the reply is copied before it is marked to hang.
            Reply held = *c.reply;
            held.hang = true;
            primary.on("POST", v5(kSend), held);
        } else {
            // Brings the sample service back after a case that replaced its answer, then wraps its
            // own handler instead of writing a fixed reply. The message is thus really stored in
            // the sample world, which the history check below depends on.
            primary.loadSampleData(primary.root() + "/img");
            const dbl::ServiceDouble::Handler answer = primary.handlerFor("POST", v5(kSend));
            ASSERT_TRUE(answer) << "the sample service answers the send";
            // The handler is captured by value because it runs when the request arrives, after
            // this block and its local variable are gone.
            primary.onHandler("POST", v5(kSend), [answer](const dbl::Request& r) {
                Reply held = answer(r);
                held.hang = true;
                return held;
            });
        }
        const int rows = int(chat->rows().size());
        const size_t sends = count(kSend);
        type(c.typed);
        tapSend();
        // Holds for the blank text as well: a tap that sends nothing still puts the button to
        // rest.
        EXPECT_FALSE(chat->sendButton()->isEnabled());
        if (c.requested) {
            ASSERT_TRUE(waitRequests(kSend, sends + 1));
            const dbl::Request r = lastRequest(kSend);
            EXPECT_EQ(r.method, "POST");
            // The message goes out exactly as typed: the case with two leading blanks must arrive
            // with both of them, not trimmed.
            EXPECT_EQ(
                r.form,
                (std::multimap<std::string, std::string>{
                    {"IDNoFrom", "10000"}, {"IDNoTo", "20001"}, {"MemberID", "10000"}, {"message", c.typed.toStdString()}}));
            EXPECT_FALSE(chat->sendButton()->isEnabled()) << "enabled again before the answer";
            // The test hasn't advanced the clock since the tap, so it is the answer that has to
            // enable the button here, not the end of the 0.6 s rest.
            primary.releaseHung();
            ASSERT_TRUE(settle([&] { return chat->sendButton()->isEnabled(); }));
        } else {
            // Without a request there is no answer to wait for, so the rest running out is what
            // enables the button again.
            clock.advance(ChattingViewController::kSendButtonRestMs);
            drain();
            EXPECT_EQ(count(kSend), sends);
            EXPECT_TRUE(chat->sendButton()->isEnabled());
        }
        drain();
        // Exactly one row more or none at all; a message shown once at the tap and again at the
        // answer would fail here.
        EXPECT_EQ(chat->rows().size(), rows + (c.row ? 1 : 0));
        if (c.row) {
            EXPECT_EQ(chat->rows().last().message, c.typed);
            EXPECT_TRUE(chat->rows().last().isSent());
            // The new row carries the member's own photo, not the counterpart's that open() handed
            // over.
            EXPECT_EQ(chat->rows().last().mainPhoto, QStringLiteral("/photos/me_1.png"));
            EXPECT_TRUE(chat->textField()->text().isEmpty());
            // Asked only where the sample service answered. A prepared reply never passes through
            // it, so the sample history doesn't know those texts.
            if (!c.reply) EXPECT_EQ(history().last(), c.typed);
            EXPECT_FALSE(toastTexts().contains(ChattingViewController::failedSendText()));
        } else {
            EXPECT_EQ(chat->textField()->text(), c.typed);
            // The keys stay in the field with the text as it was: the next key adds to it.
            EXPECT_TRUE(chat->textField()->hasFocus());
            EXPECT_TRUE(chat->textField()->selectedText().isEmpty()) << "the whole text selected: the next key wipes it";
            // Sent to the window and not to the field, so the key lands wherever the focus really
            // is. With the caret at the end and nothing selected, "第二条" becomes "第二条x".
            QTest::keyClick(windowOf(chat->textField()), Qt::Key_X);
            EXPECT_EQ(chat->textField()->text(), c.typed + QStringLiteral("x"));
        }
        if (!c.toast.isEmpty()) EXPECT_TRUE(toastTexts().contains(c.toast)) << toastTexts().join('|').toStdString();
        // Moves well past the 0.6 s rest, so a timer started in this case can't enable or disable
        // the button in the middle of the next.
        clock.advance(3000);
        drain();
    }
}

// Two sends are under way at once while the field changes beneath them. It pins down that a row
// takes the text its tap sent, and that an answer doesn't clear text typed after the tap.
TEST_F(MessagesChatTest, QuickTapsAndTextTypedMeanwhile)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    Reply held = Reply::json(R"({"Status":true,"Message":"发送成功"})");
    held.hang = true;
    primary.on("POST", v5(kSend), held);
    type(QStringLiteral("第一句"));
    tapSend();
    ASSERT_TRUE(waitRequests(kSend, 1));
    // A disabled button ignores the click, so the count has to stay at one even after everything
    // pending has run.
    tapSend(); // within 0.6 s: the button is disabled
    drain();
    EXPECT_EQ(count(kSend), 1u);
    clock.advance(ChattingViewController::kSendButtonRestMs);
    EXPECT_TRUE(chat->sendButton()->isEnabled());
    tapSend(); // after 0.6 s, before the reply: the same text again
    ASSERT_TRUE(waitRequests(kSend, 2));
    // Both requests still hang at this point, so neither answer has seen the old text in the
    // field. A chat that read the field when the answer came would show this unfinished sentence
    // in the rows.
    type(QStringLiteral("第二句还没写完"));
    primary.releaseHung();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize + 2));
    // Each row shows the text of its tap, and what was typed since stays in the field.
    EXPECT_EQ(texts(chat->rows()).mid(dbl::kMessagesHistoryPageSize), (QStringList{"第一句", "第一句"}));
    EXPECT_EQ(chat->textField()->text(), QStringLiteral("第二句还没写完"));
}

// Return on this field ends the editing and nothing else: no request, no new row, and the text is
// still there to be sent with the button.
TEST_F(MessagesChatTest, TheReturnKeyOnlyPutsTheKeyboardAway)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    int hides = 0;
    QObject watcher;
    // Counts the notices instead of noting that one came, so an editing end that is announced
    // twice is caught too. The callback writes to a local variable, which is why the observer is
    // removed at the end of the test.
    NotificationCenter::defaultCenter().addObserver(&watcher, Keyboard::willHideNotification(),
                                                    [&](const Notification&) { ++hides; });
    userClick(chat->textField());
    ASSERT_TRUE(chat->textField()->hasFocus());
    // Real key strokes this time, which reach the field through its own key handling as a member's
    // typing would.
    QTest::keyClicks(chat->textField(), QStringLiteral("see you at six"));
    EXPECT_EQ(chat->textField()->text(), QStringLiteral("see you at six"));
    QTest::keyClick(windowOf(chat->textField()), Qt::Key_Return);
    // Lets the send rest pass and drains the queue before counting, so a send that was merely put
    // off would still be seen.
    clock.advance(ChattingViewController::kSendButtonRestMs);
    drain();
    EXPECT_FALSE(chat->textField()->hasFocus()) << "the keyboard stays";
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(count(kSend), 0u) << "the return key sent the text";
    EXPECT_EQ(chat->rows().size(), dbl::kMessagesHistoryPageSize);
    EXPECT_EQ(chat->textField()->text(), QStringLiteral("see you at six"));
    NotificationCenter::defaultCenter().removeObserver(&watcher);
}

// A push becomes a row only if its type is 2 and its sender is this chat's counterpart; either one
// wrong or missing leaves the list alone. The second half sends a payload made by the sample
// service through the application's delegate.
TEST_F(MessagesChatTest, PushesAppendOnlyTheCounterpartsChatMessages)
{
    struct Case {
        const char* name;
        // Variants, because both values may come as a number or as text: 2 and "2" must be taken
        // alike, and so must 20001 and "20001". An invalid variant stands for a push without the
        // key.
        QVariant type;
        QVariant sender;
        bool row;
    };
    const std::vector<Case> cases{
        {"a chat message from the counterpart", 2, QStringLiteral("20001"), true},
        {"the same as numbers", QStringLiteral("2"), 20001, true},
        {"a notice from the counterpart", 1, QStringLiteral("20001"), false},
        {"a chat message from another member", 2, QStringLiteral("20002"), false},
        {"no type", QVariant(), QStringLiteral("20001"), false},
    };
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = int(chat->rows().size());
        // The case's name goes into the content, so every pushed text is different and an earlier
        // row can't pass for the new one.
        QVariantMap info{{"content", QStringLiteral("推送 %1").arg(c.name)}, {"SendPushMemberID", c.sender}};
        if (c.type.isValid()) info.insert("MessageType", c.type);
        NotificationCenter::defaultCenter().post(QStringLiteral("notiChatMessage"), nullptr, info);
        // Checked straight after the post with no wait: the row has to be in the list by the time
        // post() returns.
        EXPECT_EQ(chat->rows().size(), rows + (c.row ? 1 : 0));
        if (c.row) {
            EXPECT_EQ(chat->rows().last().message, info.value("content").toString());
            EXPECT_FALSE(chat->rows().last().isSent());
            // A push brings no photo here, so the row takes the one the chat was opened with.
            EXPECT_EQ(chat->rows().last().mainPhoto, chat->imageStr);
        }
    }
    // The live text reaches the chat through the application delegate's second delegate too.
    ASSERT_EQ(AppState::shared()->delegate2(), static_cast<AppJumeDelegate2*>(chat));
    // Writes the message into the sample history and returns the push that announces it, which is
    // why history() ends with the same text below.
    const std::string payload = dbl::messagesCounterpartWrites(world(), kMe, kLong, "我到了");
    const QVariantMap inApp =
        QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object().toVariantMap().value("inApp").toMap();
    QVariantMap info = inApp.value("extras").toMap();
    // In the payload the text sits beside "extras" and not in it. It is added to a copy of the
    // extras to make the flat map that the chat reads, with type, sender and content on one level.
    info.insert("content", inApp.value("content"));
    AppState::shared()->delegate2()->notiChatMessage(info);
    EXPECT_EQ(chat->rows().last().message, QStringLiteral("我到了"));
    EXPECT_EQ(history().last(), QStringLiteral("我到了"));
    EXPECT_TRUE(chat->messjieshouBool());
}

// Puts a late page and a reload in the worst order: page 2 is asked for and hangs, the reload
// empties the list and loads page 1 again, and only then does the old page arrive.
TEST_F(MessagesChatTest, AReloadStartsOverAndDropsPagesAskedBefore)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // A text found nowhere in the sample history, so if the late page slips through it can be told
    // from real rows.
    Reply held = Reply::json(R"({"csTelephone":"1","myMessage":[{"MessageType":"received","message":"stale"}]})");
    held.hang = true;
    primary.on("GET", v5(kHistory), held);
    RefreshHeader::of(chat->tableView())->beginRefreshing();
    clock.advance(ChattingViewController::kEarlierPageDelayMs);
    ASSERT_TRUE(waitRequests(kHistory, 2));
    // The request already waiting keeps its held answer until releaseHung(). Only requests made
    // from here on get the sample data again.
    primary.remove("GET", v5(kHistory));
    primary.loadSampleData(primary.root() + "/img");
    // Written before the reload is posted, so the fresh page 1 must end with it; rows merely kept
    // from before wouldn't.
    dbl::messagesCounterpartWrites(world(), kMe, kLong, "最新一条");
    NotificationCenter::defaultCenter().post(QStringLiteral("notiChatMessage2"));
    // The list is emptied as soon as the notification is posted, before the new page has come.
    EXPECT_TRUE(chat->rows().isEmpty());
    ASSERT_TRUE(waitRequests(kHistory, 3));
    EXPECT_EQ(lastRequest(kHistory).param("PageIndex"), "1");
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    EXPECT_EQ(chat->rows().last().message, QStringLiteral("最新一条"));
    // The page asked for before the reload comes back now and is dropped.
    const int handled = chat->historyReplies();
    primary.releaseHung();
    ASSERT_TRUE(settle([&] { return chat->historyReplies() == handled + 1; }));
    EXPECT_FALSE(texts(chat->rows()).contains(QStringLiteral("stale")));
    EXPECT_EQ(chat->rows().size(), dbl::kMessagesHistoryPageSize);
}

// Leaving tells the message list to reload only if something was exchanged. Whichever way it goes,
// both flags in the shared state must be down afterwards, or the next chat would start with what
// this one left.
TEST_F(MessagesChatTest, LeavingPostsTheListReloadOnlyAfterAnExchange)
{
    struct Case {
        const char* name;
        bool send;
        bool chooze;
        int posts;
    };
    for (const Case& c : {Case{"only reading", false, false, 0}, Case{"a push the tab bar handled", false, true, 1},
                          Case{"after a sent message", true, false, 1}}) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
        EXPECT_TRUE(AppState::shared()->notiChatBool);
        if (c.send) {
            type(QStringLiteral("再见"));
            tapSend();
            ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize + 1));
        }
        // Sets the shared flag by hand, as if a push had been handled outside the chat, so this
        // case needs neither a send nor a push of its own.
        AppState::shared()->choozeBool = c.chooze;
        // Forgets everything posted so far, so the count below covers only what leaving itself
        // posts.
        NotificationCenter::defaultCenter().clearHistory();
        nav->popViewControllerAnimated(false);
        processEvents(2);
        EXPECT_FALSE(AppState::shared()->notiChatBool);
        EXPECT_FALSE(AppState::shared()->choozeBool);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(QStringLiteral("messageViewcontroller")), c.posts);
        // Gives timers started by this chat a second to run out before the next case opens
        // another.
        clock.advance(1000);
    }
}

// Works out the expected frames from the text's measured size and compares them with the cell's,
// for two screen widths, both sides and a short, a long and an empty text: twelve cases.
TEST_F(MessagesChatTest, BubblesFitOneLineOrWrapAtTheScreensWidth)
{
    // The screen size is shared by the whole application, so it is put back at the end; later
    // tests measure by it.
    const QSize saved = Application::mainScreenSize();
    struct Case {
        int width;
        bool own;
        QString text;
    };
    const QString longText =
        QStringLiteral("这是一条很长很长的消息，它会在气泡里折成好几行，因为它比屏幕宽度减去一百四十三个点还要宽得多。");
    std::vector<Case> cases;
    for (int w : {320, 414})
        for (bool own : {true, false})
            for (const QString& t : {QStringLiteral("hi"), longText, QString()}) cases.push_back({w, own, t});
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(c.width).arg(c.own ? "own" : "theirs").arg(c.text).toStdString());
        // Set before the cell is built and filled, since the bubble is measured by the screen's
        // width and not by the cell's. Whole-number division gives 320 x 568 and 414 x 736.
        Application::setMainScreenSize(QSize(c.width, c.width * 16 / 9));
        MyTableViewCell cell(QStringLiteral("RWA"));
        cell.resize(c.width, 200);
        DataModel m;
        m.MessageType = c.own ? QStringLiteral("sent") : QStringLiteral("received");
        m.message = c.text;
        cell.setCellWithModel(m);
        const double W = c.width;
        const QFont font = systemFontOfSize(17);
        // The text wraps 143 points short of the screen's width, so at 177 on a 320 wide screen.
        // The huge height stands for no limit, and an empty text counts as 0 high.
        const double h = c.text.isEmpty() ? 0 : sizeWithFont(c.text, font, QSizeF(W - 143, 1e7)).height();
        const QRect bubble = cell.messageImageView()->geometry();
        const QRect head = cell.headImageView()->geometry();
        // Avatars are 44 square, 5 points from their edge: on a 320 wide screen an own one starts
        // at 271 and ends at 315.
        EXPECT_EQ(head, c.own ? QRect(int(W) - 49, 5, 44, 44) : QRect(5, 5, 44, 44));
        EXPECT_NEAR(MyTableViewCell::rowHeight(c.text), h + 30, 0.01);
        // A text higher than 30 is treated as wrapped and gets the full bubble width: on 320
        // points that is 220, from 53 on the own side and from 50 on the other. Anything lower
        // gets a bubble fitted to its text and fixed at 44 high.
        if (h > 30) {
            EXPECT_EQ(bubble.width(), int(W) - 100);
            EXPECT_EQ(bubble.x(), c.own ? 53 : 50);
            EXPECT_NEAR(bubble.height(), h + 30, 1);
        } else {
            const double w = c.text.isEmpty() ? 0 : sizeWithFont(c.text, font).width();
            // The padding beside the text differs by side. An empty own message on a 320 wide
            // screen gets a bubble 35 wide, which starts at 236 and ends at 271, where the avatar
            // begins.
            EXPECT_NEAR(bubble.width(), w + (c.own ? 35 : 40), 1);
            EXPECT_EQ(bubble.height(), 44);
            if (c.own) EXPECT_NEAR(bubble.x() + bubble.width(), W - 49, 1); // the bubble ends at the avatar
            else EXPECT_EQ(bubble.x(), 50);
        }
        EXPECT_EQ(cell.messageLable()->text(), c.text);
    }
    Application::setMainScreenSize(saved);
}

// A one-line message, whatever joins its letters (zero-width joiners and spaces, a
// word joiner, a byte-order mark, emoji sequences), lies on one line in a bubble as wide
// as it: the label lays it out at its own width on one line, not broken in two and cut.
TEST_F(MessagesChatTest, AOneLineBubbleHoldsItsTextOnOneLine)
{
    // The letters before each colon only name the string in a failure's output, but they are part
    // of the text that is laid out. The plain "hi" is there as the ordinary case.
    const QStringList texts = {
        QStringLiteral("J:c\u200Dd\u2060e\uFEFFf"),
        QStringLiteral("ZW:a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf"),
        QStringLiteral("F:\U0001F468\u200D\U0001F469\u200D\U0001F467"),
        QStringLiteral("好\U0001F44D\U0001F3FD\U0001F1E8\U0001F1F3"),
        QStringLiteral("hi"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (bool own : {true, false}) {
            MyTableViewCell cell(QStringLiteral("RWA"));
            cell.resize(Application::mainScreenSize().width(), 200);
            DataModel m;
            m.MessageType = own ? QStringLiteral("sent") : QStringLiteral("received");
            m.message = text;
            cell.setCellWithModel(m);
            // Stops at once if the text was measured as several lines, since the line count below
            // would then mean nothing.
            ASSERT_EQ(cell.messageImageView()->height(), 44) << "a one-line bubble";
            MyLable* label = cell.messageLable();
            QTextLayout layout;
            // Lays the text out again with the label's own font and final width. A label even
            // slightly narrower than its text would give a second line here, which the fixed
            // height of the bubble has no room for.
            layOutWrapped(layout, text, label->font(), label->width());
            EXPECT_EQ(layout.lineCount(), 1) << "laid out at the label's width " << label->width();
        }
    }
}

// The text breaks where the bubble was measured: at a word's end, and inside a word
// longer than a line (a link, a run of letters), so every line of it shows in the bubble.
TEST_F(MessagesChatTest, TheTextBreaksAsTheBubbleWasMeasured)
{
    // Runs of letters longer than a line with no place to break, a link after ordinary words,
    // Chinese text that may break nearly anywhere, and breaks set by the text itself.
    const QStringList texts = {
        QString(120, QLatin1Char('x')) + QStringLiteral(" http://example.com/ ") + QString(60, QLatin1Char('a')),
        QStringLiteral(
            "看这个链接 "
            "https://www.example.com/events/2026/weekend-hiking-registration-form?ref=abcdefghijklmnopqrstuvwxyz0123456789"),
        QStringLiteral("这是一条很长很长的消息，它会在气泡里折成好几行，因为它比屏幕宽度减去一百四十三个点还要宽得多。"),
        QStringLiteral("第一行\n第二行\n第三行"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        MyTableViewCell cell(QStringLiteral("RWA"));
        cell.resize(Application::mainScreenSize().width(), 400);
        DataModel m;
        m.MessageType = QStringLiteral("received");
        m.message = text;
        cell.setCellWithModel(m);
        MyLable* label = cell.messageLable();
        const double measured = MyTableViewCell::textHeight(text);
        // Keeps the test honest: 30 is the height above which a bubble counts as wrapped, so a
        // text that fits on one line must not get this far.
        ASSERT_GT(measured, 30) << "a text of several lines";
        QImage drawn(label->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        // Draws without the widget's background, so the image stays white apart from the text and
        // dark pixels can be taken for ink.
        label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int top = -1, bottom = -1;
        // Goes down row by row and leaves a row at its first dark pixel. The first such row is
        // kept as the top and the latest as the bottom, so the two end up around all the ink.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0) << "no text drawn";
        const double line = QFontMetricsF(label->font()).lineSpacing();
        // Ink doesn't fill its first and last line, so one line's spacing is allowed for. With a
        // spacing of 20 and three lines, 60 is measured and at least 40 must show, which two lines
        // of letters hardly reach.
        EXPECT_GE(bottom - top + 1, measured - line) << "the text's ink spans fewer lines than were measured";
    }
}

// The bubble picture is stretched by its caps: its corners and tail come out as they
// are in the picture (nothing scaled, at the view's pixels), only the plain body grows,
// and the body holds the whole text with room on every side.
TEST_F(MessagesChatTest, BubblesStretchByTheirCapsAndHoldTheirText)
{
    const QString longText =
        QStringLiteral("这是一条很长很长的消息，它会在气泡里折成好几行，因为它比屏幕宽度减去一百四十三个点还要宽得多。");
    const QString fullLine = QStringLiteral("一行刚好差不多占满了气泡");
    struct Case {
        bool own;
        QString text;
    };
    std::vector<Case> cases;
    for (bool own : {true, false})
        for (const QString& t :
             {QStringLiteral("hi"), QStringLiteral("好的"), fullLine, longText, longText + longText, QString()})
            cases.push_back({own, t});
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.own ? "own" : "theirs", c.text).toStdString());
        MyTableViewCell cell(QStringLiteral("RWA"));
        cell.resize(Application::mainScreenSize().width(), 300);
        DataModel m;
        m.MessageType = c.own ? QStringLiteral("sent") : QStringLiteral("received");
        m.message = c.text;
        cell.setCellWithModel(m);
        QLabel* bubble = cell.messageImageView();
        const QImage source = Bundle::image(c.own ? QStringLiteral("chatto_bg_normal") : QStringLiteral("chatfrom_bg_normal"))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both images are brought to one format so that equal pixels have equal values and can be
        // compared exactly, half-transparent edges included.
        const QImage drawn = bubble->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(source.isNull());
        // As wide as the bubble and as high, but a bubble of several lines, 5 points taller
        // than the part of it that its row shows, is drawn in that part.
        const int inRow = int(std::floor(MyTableViewCell::rowHeight(c.text))) - bubble->y();
        const int high = bubble->height() > 44 ? std::min(bubble->height(), inRow) : bubble->height();
        ASSERT_EQ(drawn.size(), QSize(bubble->width(), high) * bubble->devicePixelRatioF());
        // The four corners, 8 pixels square, are the picture's own.
        const int k = 8, w = drawn.width(), h = drawn.height(), sw = source.width(), sh = source.height();
        // Adds up the mismatches over four corners of 64 pixels each, so a failure gives one
        // number between 1 and 256 and not a message per pixel.
        int differing = 0;
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x) {
                differing += drawn.pixel(x, y) != source.pixel(x, y);
                differing += drawn.pixel(w - k + x, y) != source.pixel(sw - k + x, y);
                differing += drawn.pixel(x, h - k + y) != source.pixel(x, sh - k + y);
                differing += drawn.pixel(w - k + x, h - k + y) != source.pixel(sw - k + x, sh - k + y);
            }
        EXPECT_EQ(differing, 0) << "corner pixels unlike the picture's";
        // The body (the picture's middle colour) lies under the text and 6 points beside it.
        const QRgb body = source.pixel(sw / 2, sh - 10 - 2);
        EXPECT_EQ(qAlpha(body), 255);
        // Widened to the left and right only. The box may use the full height of the body but must
        // keep its distance from the sides and the tail.
        const QRect text = cell.messageLable()->geometry().adjusted(-6, 0, 6, 0);
        int outside = 0;
        // The bounds are inclusive because QRect's right() and bottom() are the last points inside
        // it. A point beyond the picture counts as outside before its pixel is read, so the text's
        // box may be larger than the drawing.
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                outside += !drawn.rect().contains(x, y) || drawn.pixel(x, y) != body;
        EXPECT_EQ(outside, 0) << "points of the text's box off the bubble's body: bubble " << bubble->width() << " x "
                              << bubble->height() << ", text box " << text.x() << "," << text.y() << " " << text.width() << " x "
                              << text.height();
    }
}

// Each bubble shows its whole picture inside its row, as the window draws it: the foot
// of the bubble (its last row of body and the rounded corners beside it) is the
// picture's own, not the body cut flat by the row's end. The newest row, at the foot of
// the list, and bubbles of one line and of several, on both sides.
TEST_F(MessagesChatTest, EachBubbleKeepsItsRoundedFootInsideItsRow)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    const QString twoLines = QStringLiteral("最近有什么好看的电影吗？周末想去看看");
    const QString longText =
        QStringLiteral("这是一条很长很长的消息，它会在气泡里折成好几行，因为它比屏幕宽度减去一百四十三个点还要宽得多。");
    struct Case {
        bool own;
        QString text;
    };
    std::vector<Case> cases;
    for (bool own : {true, false})
        for (const QString& t : {QStringLiteral("好的"), QStringLiteral("一行刚好差不多占满了气泡"), twoLines, longText})
            cases.push_back({own, t});
    // The number of rows expected so far. Each case raises it by one while it waits, so the row
    // under test is at rows - 1.
    int rows = dbl::kMessagesHistoryPageSize;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.own ? "own" : "theirs", c.text).toStdString());
        // Each side comes in by its real way: own texts through the field and the button, the
        // others as a push from the counterpart.
        if (c.own) {
            type(c.text);
            tapSend();
            // Lets the button's rest run out, so the next own message isn't tapped on a disabled
            // button.
            clock.advance(ChattingViewController::kSendButtonRestMs);
        } else {
            chat->notiChatMessage({{QStringLiteral("content"), c.text},
                                   {QStringLiteral("MessageType"), 2},
                                   {QStringLiteral("SendPushMemberID"), kLong}});
        }
        ASSERT_TRUE(waitRows(++rows));
        clock.advance(1000); // the scroll to the new row
        drain();
        auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, rows - 1}));
        ASSERT_NE(cell, nullptr);
        const QImage source = Bundle::image(c.own ? QStringLiteral("chatto_bg_normal") : QStringLiteral("chatfrom_bg_normal"))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(source.isNull());
        const QImage shown = onScreen(window.get()).convertToFormat(QImage::Format_RGB32);
        const QRect bubble = rectInWindow(cell->messageImageView());
        // Cuts the bubble down to what its row and the list leave visible. The search for the foot
        // stays inside this part, so it can't pick up pixels of the tool bar or of another row.
        const QRect seen = bubble.intersected(rectInWindow(cell)).intersected(rectInWindow(chat->tableView()));
        ASSERT_FALSE(seen.isEmpty());
        // The body's colour, and the picture's last row of body down its middle.
        const int sw = source.width(), sh = source.height();
        const QRgb body = source.pixel(sw / 2, sh / 2);
        ASSERT_EQ(qAlpha(body), 255);
        // The loop doesn't stop at a match, so the last body-coloured row down the middle remains:
        // the foot of the body, above any edge or shadow.
        int sourceFoot = -1;
        for (int y = 0; y < sh; ++y)
            if (source.pixel(sw / 2, y) == body) sourceFoot = y;
        int shownFoot = -1;
        // Same search on the screen, with a small tolerance for the colour. If nothing matches,
        // shownFoot stays -1 and the assertion after it fails.
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            if (colourDistance(shown.pixel(bubble.center().x(), y), body) <= 2) shownFoot = y;
        ASSERT_GE(shownFoot, seen.top());
        // The row's background beside the bubble (left of an own one, right of the other).
        const QRgb background = shown.pixel(c.own ? bubble.left() - 3 : bubble.right() + 3, bubble.top() + 20);
        // Lays a pixel of the picture over the background. The picture's colours are already
        // multiplied by their alpha, so they are added whole and only the background is weighted:
        // an opaque pixel gives its own colour, a fully transparent one the background.
        const auto over = [&](QRgb p) {
            const int a = 255 - qAlpha(p);
            return qRgb(qRed(p) + qRed(background) * a / 255, qGreen(p) + qGreen(background) * a / 255,
                        qBlue(p) + qBlue(background) * a / 255);
        };
        // Six rows: a bubble of one line, lower than its picture, keeps that much of the foot unscaled.
        const int k = 6;
        // Counts down both sides at once: dy goes up from the foot and dx inwards from the edge. A
        // difference of up to 3 is let through for rounding in the mixing.
        int unlike = 0;
        for (int dy = 0; dy < k; ++dy)
            for (int dx = 0; dx < k; ++dx) {
                const int wy = shownFoot - dy, sy = sourceFoot - dy;
                unlike += colourDistance(shown.pixel(bubble.left() + dx, wy), over(source.pixel(dx, sy))) > 3;
                unlike += colourDistance(shown.pixel(bubble.right() - dx, wy), over(source.pixel(sw - 1 - dx, sy))) > 3;
            }
        EXPECT_EQ(unlike, 0) << "the bubble's foot is not the picture's: bubble " << bubble.height() << " high, row "
                             << rectInWindow(cell).height() << " high";
    }
}

// The menu is opened by time, not by the release, so the press and the release are sent separately
// with the clock moved in between.
TEST_F(MessagesChatTest, AHeldPressOrARightClickOffersOnlyCopy)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // Index 9 is the newest row of the first page. It is scrolled into view so that its cell
    // exists and its label can be pressed.
    chat->tableView()->scrollToRow(IndexPath{0, 9}, TableView::ScrollPosition::Bottom);
    processEvents(3);
    auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, 9}));
    ASSERT_NE(cell, nullptr);
    MyLable* label = cell->messageLable();
    QWindow* win = windowOf(label);
    const QPoint p = pointInWindow(label);
    // Released before the second: no menu.
    QTest::mousePress(win, Qt::LeftButton, {}, p);
    clock.advance(MyLable::kPressMs - 1);
    QTest::mouseRelease(win, Qt::LeftButton, {}, p);
    // Goes past the moment at which the press would have counted. A timer that the release failed
    // to stop would open the menu here.
    clock.advance(10);
    EXPECT_EQ(PopupMenu::shownMenu(), nullptr);
    // Held a full second: the menu with "Copy" alone; choosing it copies the whole text.
    QTest::mousePress(win, Qt::LeftButton, {}, p);
    clock.advance(MyLable::kPressMs);
    PopupMenu* menu = PopupMenu::shownMenu();
    ASSERT_NE(menu, nullptr);
    // The release comes after the menu is up and must not close it or choose anything: the row is
    // read and clicked afterwards.
    QTest::mouseRelease(win, Qt::LeftButton, {}, p);
    ASSERT_EQ(menu->count(), 1);
    EXPECT_EQ(menu->row(0)->text().trimmed(), QStringLiteral("Copy"));
    // Emptied first, so the text found afterwards can only come from the menu.
    QGuiApplication::clipboard()->clear();
    userClick(menu->row(0));
    processEvents(2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), chat->rows()[9].message);
    // A right click shows the same menu.
    userClick(label, QPoint(-1, -1), Qt::RightButton);
    processEvents(2);
    ASSERT_NE(PopupMenu::shownMenu(), nullptr);
    EXPECT_EQ(PopupMenu::shownMenu()->count(), 1);
    // The menu shown is kept for the whole application, so it is put away before the next test
    // asks for it.
    PopupMenu::hideMenu();
}

// The copy menu sits above its bubble (below it when the list has no room above) and
// inside the part of the list that shows: it covers neither its own message nor the
// tool bar nor the navigation bar.
TEST_F(MessagesChatTest, TheCopyMenuSitsBesideItsBubbleInsideTheVisibleList)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // A long message of each side at the end, so rows of one and of several lines are on view.
    const QString longText =
        QStringLiteral("这是一条很长很长的消息，它会在气泡里折成好几行，因为它比屏幕宽度减去一百四十三个点还要宽得多。");
    type(longText);
    tapSend();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize + 1));
    clock.advance(1000);
    // Ten rows from the first page and the one just sent give eleven, so this is index 10, a long
    // own message.
    const int last = chat->rows().size() - 1;
    struct Case {
        const char* name;
        int row;
        TableView::ScrollPosition at;
        bool above; // room above the bubble: the menu hangs over it
    };
    const Case cases[] = {
        {"the last row, at the list's foot", last, TableView::ScrollPosition::Bottom, true},
        {"the row before it", last - 1, TableView::ScrollPosition::Bottom, true},
        {"a row at the list's top", 3, TableView::ScrollPosition::Top, false},
        {"a row in the middle", 5, TableView::ScrollPosition::Middle, true},
        {"the first row", 0, TableView::ScrollPosition::Top, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not animated, so the row is already at its final place when the label's position is
        // taken for the press.
        chat->tableView()->scrollToRow(IndexPath{0, c.row}, c.at, false);
        processEvents(3);
        auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, c.row}));
        ASSERT_NE(cell, nullptr);
        MyLable* label = cell->messageLable();
        QWindow* win = windowOf(label);
        const QPoint p = pointInWindow(label);
        QTest::mousePress(win, Qt::LeftButton, {}, p);
        clock.advance(MyLable::kPressMs);
        PopupMenu* menu = PopupMenu::shownMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseRelease(win, Qt::LeftButton, {}, p);
        const QRect panel = menu->panel()->geometry(); // the menu covers the window: window points
        // Only the parts that can be seen count. A row partly scrolled away must neither push the
        // menu off the list nor make the overlap test fail for points nobody sees.
        const QRect bubble = PopupMenu::visibleRectInWindow(cell->messageImageView());
        const QRect list = PopupMenu::visibleRectInWindow(chat->tableView());
        const QRect bar = PopupMenu::visibleRectInWindow(chat->toolBar());
        ASSERT_FALSE(bubble.isEmpty());
        EXPECT_FALSE(panel.intersects(bubble)) << "the menu covers its message";
        EXPECT_TRUE(list.contains(panel)) << "the menu leaves the list's visible part";
        EXPECT_FALSE(panel.intersects(bar)) << "the menu covers the tool bar by " << (panel.bottom() - bar.top() + 1);
        // An arrow that points up belongs to a menu below its bubble, so the expected value is the
        // opposite of c.above.
        EXPECT_EQ(!menu->pointsUp(), c.above);
        // Its arrow points at the bubble's edge, within the bubble's width.
        EXPECT_EQ(menu->anchorInWindow().y(), c.above ? bubble.top() : bubble.top() + bubble.height());
        EXPECT_GE(menu->anchorInWindow().x(), bubble.left());
        EXPECT_LE(menu->anchorInWindow().x(), bubble.right());
        // Put away before the next row is pressed, so shownMenu() can't return this row's menu
        // there.
        PopupMenu::hideMenu();
        processEvents(2);
    }
}

// Gives the chat a different telephone in each case and clicks the call button. A plain number
// brings up a question and, once agreed to, a single tel address; for anything else neither must
// appear.
TEST_F(MessagesChatTest, TheAdvisersCallButtonHandsOnlyAPlainNumberToTheDialler)
{
    struct Case {
        const char* name;
        QString telephone;
        bool offered;
    };
    const std::vector<Case> cases{
        {"a service number", QStringLiteral("400-812-3456"), true},
        {"with a country code and blanks", QStringLiteral("+86 10 8888 6666"), true},
        {"another address", QStringLiteral("javascript:alert(1)"), false},
        {"a number with extras", QStringLiteral("10086;ext=1"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject reply;
        reply["csTelephone"] = c.telephone;
        reply["myMessage"] = QJsonArray();
        // The reply has no messages, so there are no rows to wait for and the telephone is what
        // shows that the answer was taken in.
        primary.on("GET", v5(kHistory), Reply::json(messagesJson(reply)));
        const size_t before = count(kHistory);
        open(dbl::sampleMessagesAdviserId(), ChattingViewController::kAdviserMemberType);
        ASSERT_NE(chat->callButton(), nullptr);
        ASSERT_TRUE(waitRequests(kHistory, before + 1));
        // For the empty number this may already be true before the answer has been handled, so the
        // queue is drained as well before the click.
        ASSERT_TRUE(settle([&] { return chat->csTelephone() == c.telephone; }));
        drain();
        userClick(chat->callButton());
        processEvents(2);
        clock.flush();
        // Stays null unless a visible question with this object name exists, and that alone
        // decides whether the call was offered.
        Alert* ask = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("phoneCallConfirm") && w->isVisible()) ask = qobject_cast<Alert*>(w);
        EXPECT_EQ(ask != nullptr, c.offered);
        if (ask) {
            clock.advance(Alert::kPresentationMs); // the member taps once it has come up
            // The second button is the one that agrees; the address may be opened only after this
            // tap.
            rwa::test::userClick(ask->buttons().at(1));
            processEvents(2);
            ASSERT_EQ(urls.calls().size(), 1);
            EXPECT_EQ(urls.calls().first().scheme(), QStringLiteral("tel"));
            // Forgets the call that was expected, so the check below can demand an empty list in
            // every case, offered or not.
            urls.clear();
        }
        EXPECT_TRUE(urls.calls().isEmpty());
        // Closes whatever alert is left, so that the next case's search can't find this one's.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Alert*>(w)) w->close();
    }
    // An ordinary member has no call button.
    open(kLong, 1);
    EXPECT_EQ(chat->callButton(), nullptr);
}

// Posts the keyboard's notices directly, with a height of 216, and checks the frames both ways.
// The list gives up exactly the keyboard's height and the tool bar stays joined to its lower edge.
TEST_F(MessagesChatTest, TheKeyboardShrinksTheRowsAndCarriesTheToolBar)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    // On a screen 568 high the list starts with 568 - 64 - 44 = 460 points. With the keyboard up
    // it has 244, and the tool bar moves from 524 to 308.
    const double H = Application::mainScreenSize().height();
    const int full = chat->tableView()->height();
    EXPECT_EQ(full, int(H - 64 - 44));
    Keyboard::postWillShow(216);
    EXPECT_EQ(chat->tableView()->height(), int(H - 216 - 44 - 64));
    EXPECT_EQ(chat->toolBar()->y(), chat->tableView()->y() + chat->tableView()->height());
    EXPECT_EQ(chat->toolBar()->y(), int(H - 216 - 44));
    Keyboard::postWillHide(216);
    // Must return to the very height it had at first: a change that added and subtracted
    // differently would drift each time the keyboard came and went.
    EXPECT_EQ(chat->tableView()->height(), full);
    EXPECT_EQ(chat->toolBar()->y(), int(H - 44));
}

TEST_F(MessagesChatTest, TheCounterpartsAvatarOpensTheProfile)
{
    open();
    ASSERT_TRUE(waitRows(dbl::kMessagesHistoryPageSize));
    int row = -1;
    // Searches from the newest row back to the last one the counterpart wrote, since only such a
    // row carries the counterpart's avatar. The sample has to have one on its first page, as the
    // assertion below demands.
    for (int i = int(chat->rows().size()) - 1; i >= 0 && row < 0; --i)
        if (!chat->rows()[i].isSent()) row = i;
    ASSERT_GE(row, 0);
    // Brought to the middle of the list, so that the avatar is clear of the bars and the click
    // really lands on it.
    chat->tableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle);
    processEvents(3);
    auto* cell = qobject_cast<MyTableViewCell*>(chat->tableView()->cellForRow(IndexPath{0, row}));
    ASSERT_NE(cell, nullptr);
    userClick(cell->headImageView());
    processEvents(3);
    // The cast gives null if another screen is on top, the chat itself included, so it also shows
    // that the click pushed something.
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    // The profile has to get the counterpart's number and the chat's title from the chat, along
    // with the fields and the shared flag checked below.
    EXPECT_EQ(profile->ToMemberID, kLong);
    EXPECT_TRUE(profile->isOther);
    EXPECT_EQ(profile->Page, QStringLiteral("undefined"));
    EXPECT_EQ(profile->title(), QStringLiteral("林晓雯"));
    EXPECT_TRUE(AppState::shared()->notiLookBool);
}
