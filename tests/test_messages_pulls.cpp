// Pulling the lists' refresh controls as a member does, on the screens that have them
// (the notices have none),
// hosted as the app hosts them (a tab bar of the app's navigation stacks, the lists that
// are no tab's root pushed on a stack, so the stack's drag-back is there too): the wheel
// turned at a reading pace past the top, and a drag that starts on whatever lies under
// the finger in a row (a bubble, a name, a picture), through the window.
#include "tests/support/MessagesFixture.h"

#include "features/activities/ActivityViewController.h"
#include "features/dating/DatingArrangeController.h"
#include "features/messages/ChattingViewController.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/views/RefreshControl.h"

#include <QTest>

#include <functional>

using namespace rwa;
using namespace rwa::test;

namespace {

// How far apart the notches of a wheel turned at a reading pace come.
constexpr qint64 kNotchGapMs = 300;

struct Host {
    const char* name;
    int tab;   // the tab it is on
    bool root; // the tab's root, else pushed on the tab's stack
    std::function<ViewController*()> make;
    std::function<TableView*(ViewController*)> table;
    std::string path;       // the list's request
    std::string pageKey;    // its page parameter
    std::string pulledPage; // the page a pull-down asks for
    qint64 delayMs;         // how long after the pull the page is asked for
    bool footer;            // a pull-up loads the next page
};

template <class T>
std::function<TableView*(ViewController*)> tableOf()
{
    return [](ViewController* v) { return static_cast<T*>(v)->tableView(); };
}

enum class Input { Wheel, Drag };
enum class Pull { Down, Up };

// The hosts of a pull-to-refresh header.
std::vector<Host> hosts()
{
    return {
        {"chat", TabMessages, false,
         [] {
             auto* chat = new ChattingViewController();
             chat->number = 20001; // several pages of history
             chat->MemberNumber = 1;
             chat->setTitle(QStringLiteral("林晓雯"));
             return chat;
         },
         tableOf<ChattingViewController>(), "/Member/GetUserMessage", "PageIndex", "2",
         ChattingViewController::kEarlierPageDelayMs, false},
        {"messages tab", TabMessages, true, [] { return new MessageViewController(); }, tableOf<MessageViewController>(),
         "/Message/GetMemberListForMessageJson", "PageIndex", "1", 0, true},
        {"likes", TabMessages, false,
         [] {
             auto* likes = new wellMiViewController();
             likes->setTitle(QStringLiteral("谁赞过我"));
             return likes;
         },
         tableOf<wellMiViewController>(), "/Message/GetMemberJsonForZanMessage", "PageIndex", "1", 0, true},
        {"arrangement lists", TabArrangement, true, [] { return new DatingArrangeController(); },
         tableOf<DatingArrangeController>(), "/Dating/GetConsiderDatingList", "PageIndex", "1", 0, true},
        {"activities", TabMine, false,
         [] {
             auto* list = new ActivityViewController();
             list->setTitle(QStringLiteral("活动"));
             return list;
         },
         tableOf<ActivityViewController>(), "/Activity/GetActivityJson", "pageindex", "1", 0, true},
    };
}

} // namespace

class MessagesPullsTest : public MessagesFixture {
protected:
    // The app's tab bar of navigation stacks, the screen on tab `h.tab`.
    ViewController* host(const Host& h)
    {
        tabs = new TabBarControllerBase();
        QList<ViewController*> stacks;
        ViewController* screen = h.make();
        for (int i = 0; i < 5; ++i)
            stacks << ATNavigationController::createAppNavigationController(i == h.tab && h.root ? screen : new ViewController());
        tabs->setViewControllers(stacks);
        window->setRootViewController(tabs);
        tabs->setSelectedIndex(h.tab);
        processEvents(3);
        if (!h.root) {
            static_cast<NavigationController*>(stacks.at(h.tab))->pushViewController(screen, false);
            processEvents(3);
        }
        return screen;
    }
    // The deepest widget of the row nearest the top (or the bottom) of the list, a third of
    // the way in from the left (where the bubbles, names and pictures are, and the
    // drag-back listens).
    QWidget* rowContent(TableView* table, Pull pull)
    {
        QWidget* vp = table->viewport();
        for (int k = 0; k < vp->height() / 10; ++k) {
            const int y = pull == Pull::Down ? 20 + 10 * k : vp->height() - RefreshFooter::kHeight - 20 - 10 * k;
            QWidget* under = widgetUnder(vp, QPoint(vp->width() / 3, y));
            if (under && under != vp && vp->isAncestorOf(under) && !qobject_cast<RefreshHeader*>(under)
                && !qobject_cast<RefreshHeader*>(under->parentWidget()))
                return under;
        }
        return nullptr;
    }
    size_t pages(const Host& h, const std::string& page)
    {
        size_t n = 0;
        for (const dbl::Request& r : primary.requestsTo(v5(h.path))) n += r.param(h.pageKey) == page;
        return n;
    }
    // Waits until the screen's first page is on view and nothing runs; the list at its
    // top for a pull down, at its end for a pull up.
    void settleFirstPage(const Host& h, TableView* table, Pull pull)
    {
        ASSERT_TRUE(waitFor([&] { return pages(h, "1") >= 1; }, 8000));
        ASSERT_TRUE(settle([&] { return table->contentLength() > 0; }));
        clock.advance(2000);
        drain();
        table->setContentOffset(QPointF(0, pull == Pull::Down ? table->minimumOffset() : table->maximumOffset()));
        processEvents(2);
    }
    // Pulls the header (or the footer) of every host with that input, and sees its load asked for.
    void pullEveryList(Input input, Pull pull);
};

void MessagesPullsTest::pullEveryList(Input input, Pull pull)
{
    const int sign = pull == Pull::Down ? 1 : -1;
    for (const Host& h : hosts()) {
        if (pull == Pull::Up && !h.footer) continue;
        {
            SCOPED_TRACE(std::string(h.name) + (input == Input::Wheel ? ", the wheel" : ", a drag"));
            const std::string asked = pull == Pull::Down ? h.pulledPage : "2";
            primary.loadSampleData(primary.root() + "/img");
            primary.clearRequests();
            ViewController* screen = host(h);
            TableView* table = h.table(screen);
            ASSERT_NE(table, nullptr);
            settleFirstPage(h, table, pull);
            QWidget* row = rowContent(table, pull);
            ASSERT_NE(row, nullptr) << "no row on view";
            const size_t before = pages(h, asked);
            if (input == Input::Wheel) {
                for (int notch = 0; notch < 5; ++notch) {
                    userWheel(row, QPoint(0, 120 * sign));
                    clock.advance(kNotchGapMs);
                    processEvents(1);
                }
                clock.advance(ScrollView::kWheelSettleMs);
            } else {
                const QPoint from = pointInWindow(row);
                QWindow* w = windowOf(row);
                QTest::mousePress(w, Qt::LeftButton, {}, from);
                for (int dy = 10; dy <= 250; dy += 10) {
                    clock.advance(16);
                    QTest::mouseMove(w, from + QPoint(0, dy * sign));
                }
                QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, 250 * sign));
            }
            if (pull == Pull::Down) clock.advance(h.delayMs);
            EXPECT_TRUE(waitFor([&] { return pages(h, asked) > before; }, 5000))
                << "the pull asked for nothing; offset " << table->contentOffset().y() << " under "
                << row->metaObject()->className() << " " << row->objectName().toStdString();
            clock.advance(3000);
            drain();
            window->setRootViewController(new ViewController());
            tabs = nullptr;
            processEvents(3);
        }
    }
}

TEST_F(MessagesPullsTest, TheWheelPastTheTopOverARowPullsTheRefreshOfEveryList)
{
    pullEveryList(Input::Wheel, Pull::Down);
}

TEST_F(MessagesPullsTest, ADragFromARowPullsTheRefreshOfEveryList)
{
    pullEveryList(Input::Drag, Pull::Down);
}

TEST_F(MessagesPullsTest, TheWheelPastTheEndOverARowLoadsTheNextPageOfEveryList)
{
    pullEveryList(Input::Wheel, Pull::Up);
}

TEST_F(MessagesPullsTest, ADragUpFromARowLoadsTheNextPageOfEveryList)
{
    pullEveryList(Input::Drag, Pull::Up);
}
