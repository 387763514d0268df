// A profile opened from an arrangement list moves in a card built while the list showed
// (under the list's view, hidden, a part a frame on the scheduler's clock) instead of
// building one in the turn of the tap, and draws what a card built on the spot draws.
// The real screens on an offscreen key window, the real client against the service
// double on loopback, the virtual clock.
#include "tests/support/ViewTree.h"
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QSet>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

class ArrangeProfileCardTest : public ArrangeFixture {
protected:
    QWidget* cardHolder() const { return screen->view()->findChild<QWidget*>(QStringLiteral("cardMadeAhead")); }
    // Opens the first row's profile with a click on it.
    LookFilesViewController* openFirstRow()
    {
        userClick(screen->tableView()->cellForRow({1, 0}));
        processEvents();
        return qobject_cast<LookFilesViewController*>(nav->topViewController());
    }
};

} // namespace

TEST_F(ArrangeProfileCardTest, ARowsProfileMovesInTheCardMadeWhileTheListShowedAndDrawsAsOneMadeOnTheSpot)
{
    primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 3))));
    // The profile's record is held until the card's views are looked at.
    Reply record = Reply::json(R"({"MemberID":20001,"displayName":"林","birthday":27,"MatchID":"M1","OperationFlag":"1",)"
                               R"("MemberPhotoPaths":"","Sex":true,"Height":"165cm","Education":"本科","VIPFlag":"1",)"
                               R"("MateInfo":"25-32岁,本科以上","RecommendInfo":"同城","Remarks":"喜欢旅行。",)"
                               R"("Interest":"旅行|icon-travel,读书|icon-read"})");
    record.hang = true;
    primary.on("GET", "/v5/Member/ViewToMember", record);
    showArrange();
    ASSERT_TRUE(waitRows(0, 3));
    settle();

    // The list shows: the profile's card is being built under it, out of sight.
    QPointer<QWidget> holder = cardHolder();
    ASSERT_TRUE(holder) << "no card made ahead";
    QPointer<MemberCard> ahead = holder->findChild<MemberCard*>();
    ASSERT_TRUE(ahead);
    clock.advance(MemberCard::kAheadStartMs + MemberCard::kAheadStepMs * 3);
    ASSERT_TRUE(ahead->isBuilt());
    EXPECT_FALSE(holder->isVisibleTo(window.get()));
    EXPECT_FALSE(ahead->webView->isVisible());

    // The tap's turn makes none of the card's views: it moves the built card in.
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::allWidgets()) before.insert(w);
    LookFilesViewController* profile = openFirstRow();
    ASSERT_TRUE(profile);
    MemberCard* card = profile->card();
    ASSERT_EQ(card, ahead.data());
    EXPECT_EQ(card->parent(), profile);
    EXPECT_EQ(card->host.data(), static_cast<ViewController*>(profile));
    ASSERT_EQ(card->webView->parentWidget(), profile->view());
    QList<QWidget*> cardViews = card->webView->findChildren<QWidget*>();
    cardViews << card->webView;
    int madeInTheTap = 0;
    for (QWidget* w : cardViews) madeInTheTap += before.contains(w) ? 0 : 1;
    EXPECT_EQ(madeInTheTap, 0);
    EXPECT_FALSE(holder) << "the holder stays behind";
    EXPECT_TRUE(card->webView->isVisible());
    EXPECT_EQ(card->webView->geometry(),
              QRect(0, NavigationBar::kHeight, 375, Application::mainScreenSize().height() - NavigationBar::kHeight));

    EXPECT_FALSE(card->noView->isEnabled()) << "the bar acts before the record is here";

    // Filled, it is the card built on the spot for that member, view for view and pixel for pixel.
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo("/v5/Member/ViewToMember").empty(); }, 8000));
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return profile->member().has_value(); }, 8000));
    settle();
    // Built as the screen builds it, into its view before that shows.
    auto* spot = new QWidget(window.get());
    spot->setGeometry(profile->view()->geometry());
    MemberCard::Config config = MemberCard::Config::forHost(MemberCard::Host::Profile);
    config.isOther = true;
    MemberCard onTheSpot(config);
    onTheSpot.initControls(spot, card->webView->geometry());
    spot->show();
    onTheSpot.loadData(*profile->member());
    EXPECT_EQ(card->config(), onTheSpot.config());
    EXPECT_NE(viewsOf(card->webView).find("basicInfoView"), std::string::npos);
    EXPECT_EQ(viewsOf(card->webView), viewsOf(onTheSpot.webView));
    EXPECT_TRUE(card->webView->grab().toImage() == onTheSpot.webView->grab().toImage()) << "drawn otherwise";
    delete spot;

    // Back on the list, the next profile's card is made ahead again.
    nav->popViewControllerAnimated(false);
    settle();
    holder = cardHolder();
    ASSERT_TRUE(holder);
    ahead = holder->findChild<MemberCard*>();
    clock.advance(MemberCard::kAheadStartMs + MemberCard::kAheadStepMs * 3);
    LookFilesViewController* next = openFirstRow();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->card(), ahead.data());
    EXPECT_NE(next->card(), card);
    primary.releaseHung();
}
