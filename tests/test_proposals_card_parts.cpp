// The member card built in parts: the first part in its host's turn and the rest a turn
// (or, ahead of a host, a frame) apart on the scheduler's clock, or made whole the moment
// the card is filled or handed over. However it was built, the filled card has the same
// views (names, tags, geometry, stacking, visibility) and draws the same pixels as a card
// built in one go. The proposals screen and the guest's browsing screen build their cards
// so behind their loading covers.
// Real widgets offscreen, the real client against the service double on loopback, the
// virtual clock.
#include "tests/support/SignedInMember.h"
#include "tests/support/ViewTree.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/GuestFixture.h"

#include "features/common/BasicInfoView.h"
#include "features/common/MemberCard.h"
#include "features/common/TermView.h"
#include "features/dating/DatingController.h"
#include "foundation/models/AppState.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

using namespace rwa;
using namespace rwa::test;

namespace {

const QRect kFrame(0, 64, 375, 603 - 49);

// A member with something in every part of the card.
PreviewModel fullMember()
{
    PreviewModel m;
    m.setDisplayName(QStringLiteral("小林"));
    m.setBirthday(27);
    m.setProfessional(QStringLiteral("教师"));
    m.setSex(true);
    m.setHeight(QStringLiteral("165cm"));
    m.setOriginProvince(QStringLiteral("浙江"));
    m.setOriginCity(QStringLiteral("杭州"));
    m.setIncome(QStringLiteral("1万"));
    m.setEducation(QStringLiteral("本科"));
    m.setInterest(QStringLiteral("旅行|icon-travel,读书|icon-read"));
    m.setMemberInterest(m.Interest());
    m.setMateInfo(QStringLiteral("25-32岁,165cm以上,本科以上"));
    m.setRecommendInfo(QStringLiteral("同城,年龄相当"));
    m.setRemarks(QStringLiteral("喜欢旅行和摄影。"));
    m.setOperationFlag(QStringLiteral("1"));
    return m;
}

QImage pixelsOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The parts of a card made so far.
QStringList partsOf(const MemberCard& card)
{
    QStringList parts;
    if (card.webView) parts << QStringLiteral("top");
    if (card.goview && card.recommendview) parts << QStringLiteral("criteria");
    if (card.datingView) parts << QStringLiteral("bar");
    if (card.basicInfoView) parts << QStringLiteral("basic");
    return parts;
}

class CardPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        AppState::shared()->resetToLaunchValues();
        Application::setMainScreenSize(QSize(375, 667));
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }
    void TearDown() override { window.reset(); }
    // A container of the window, as a screen's view: shown, or (as a screen's view while it
    // loads) to be shown.
    QWidget* container(bool shown = true)
    {
        auto* c = new QWidget(window.get());
        c->setGeometry(0, 0, 375, 667);
        QPalette p = c->palette();
        p.setColor(QPalette::Window, Qt::white);
        c->setPalette(p);
        c->setAutoFillBackground(true);
        if (shown) c->show();
        else c->hide();
        return c;
    }
    VirtualClock clock;
    std::unique_ptr<QWidget> window;
};

TEST_F(CardPartsTest, ACardBuiltInPartsOrAheadIsTheCardBuiltInOneGo)
{
    const QStringList all{"top", "criteria", "bar", "basic"};
    for (MemberCard::Host host : {MemberCard::Host::Proposals, MemberCard::Host::Profile}) {
        SCOPED_TRACE(int(host));
        const MemberCard::Config config = MemberCard::Config::forHost(host);
        // As a screen builds it: into its view as that loads, before it shows.
        MemberCard whole(config);
        QWidget* wholeView = container(false);
        whole.initControls(wholeView, kFrame);
        ASSERT_TRUE(whole.isBuilt());
        wholeView->show();
        const std::string builtViews = viewsOf(whole.webView);

        // In parts, a turn apart: the host's turn makes the top only, the rest comes into
        // the view on screen.
        MemberCard inTurns(config);
        QWidget* inTurnsView = container(false);
        inTurns.beginControls(inTurnsView, kFrame);
        inTurnsView->show();
        EXPECT_EQ(partsOf(inTurns), QStringList{"top"});
        EXPECT_FALSE(inTurns.isBuilt());
        EXPECT_TRUE(inTurns.webView->isVisibleTo(window.get()));
        const double endBefore = inTurns.contentEnd();
        inTurns.relayout();
        EXPECT_EQ(inTurns.contentEnd(), endBefore) << "a card half made is laid out";
        inTurns.buildRestLater();
        EXPECT_EQ(partsOf(inTurns), QStringList{"top"});
        clock.flush();
        EXPECT_EQ(partsOf(inTurns), all);
        ASSERT_TRUE(inTurns.isBuilt());
        for (QWidget* part : {static_cast<QWidget*>(inTurns.goview), static_cast<QWidget*>(inTurns.recommendview),
                              static_cast<QWidget*>(inTurns.datingView), static_cast<QWidget*>(inTurns.basicInfoView)})
            EXPECT_TRUE(part->isVisible()) << "a part made into the card on screen stays hidden";

        // Ahead, under a keeper, a part a frame, then handed to a host.
        auto* keeper = new QWidget(window.get());
        keeper->show();
        MemberCard::makeAhead(config, kFrame, keeper);
        auto* holder = keeper->findChild<QWidget*>(QStringLiteral("cardMadeAhead"));
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->isVisibleTo(window.get()));
        auto* ahead = holder->findChild<MemberCard*>();
        ASSERT_NE(ahead, nullptr);
        EXPECT_TRUE(MemberCard::isMadeAhead(config, kFrame));
        EXPECT_FALSE(MemberCard::isMadeAhead(config, kFrame.adjusted(0, 0, 0, -1)));
        EXPECT_TRUE(partsOf(*ahead).isEmpty()) << "the asking turn builds nothing";
        clock.advance(MemberCard::kAheadStartMs - MemberCard::kAheadStepMs);
        EXPECT_TRUE(partsOf(*ahead).isEmpty()) << "built while the asking screen starts";
        for (int step = 1; step <= 4; ++step) {
            clock.advance(MemberCard::kAheadStepMs - 1);
            EXPECT_EQ(partsOf(*ahead).size(), step - 1);
            clock.advance(1);
            EXPECT_EQ(partsOf(*ahead), all.mid(0, step)) << "one part a frame";
        }
        EXPECT_TRUE(ahead->isBuilt());
        QPointer<QWidget> aheadView = ahead->webView.data();
        QObject owner;
        QWidget* hostView = container(false);
        MemberCard* handed = MemberCard::create(config, hostView, kFrame, &owner);
        hostView->show();
        EXPECT_EQ(handed, ahead);
        EXPECT_EQ(handed->parent(), &owner);
        EXPECT_EQ(handed->webView.data(), aheadView.data());
        EXPECT_EQ(handed->webView->parentWidget(), hostView);
        EXPECT_TRUE(handed->webView->isVisible());
        EXPECT_FALSE(MemberCard::isMadeAhead(config, kFrame));
        EXPECT_EQ(keeper->findChild<QWidget*>(QStringLiteral("cardMadeAhead")), nullptr) << "its holder goes";
        EXPECT_EQ(viewsOf(handed->webView), builtViews);
        // The next host builds its own.
        QObject otherOwner;
        MemberCard* own = MemberCard::create(config, container(), kFrame, &otherOwner);
        EXPECT_NE(own, handed);
        EXPECT_TRUE(own->isBuilt());

        // In parts, filled before the rest came: the fill makes the rest first.
        MemberCard filledEarly(config);
        filledEarly.beginControls(container(), kFrame);
        filledEarly.buildRestLater();
        const PreviewModel member = fullMember();
        filledEarly.loadData(member);
        EXPECT_EQ(partsOf(filledEarly), all);
        EXPECT_TRUE(filledEarly.isBuilt());

        // Filled, each is the card built in one go.
        whole.loadData(member);
        const std::string filledViews = viewsOf(whole.webView);
        const QImage pixels = pixelsOf(whole.webView);
        for (MemberCard* card : {&inTurns, &filledEarly, handed}) {
            if (card != &filledEarly) card->loadData(member);
            EXPECT_EQ(viewsOf(card->webView), filledViews);
            EXPECT_TRUE(pixelsOf(card->webView) == pixels) << "drawn otherwise";
        }
        // A keeper that goes takes the card it keeps ahead with it.
        MemberCard::makeAhead(config, kFrame, keeper);
        clock.advance(MemberCard::kAheadStartMs);
        QPointer<QWidget> kept = keeper->findChild<QWidget*>(QStringLiteral("cardMadeAhead"));
        ASSERT_TRUE(kept);
        delete keeper;
        EXPECT_FALSE(kept);
        EXPECT_FALSE(MemberCard::isMadeAhead(config, kFrame));
        clock.advance(MemberCard::kAheadStepMs * 4);
    }
}

// ---- the screens that build their cards behind a loading cover ----------------------------

// A screen's card in the turn its view loads: the top only, under the loading cover
// (`cover` asks the screen for it); the next turns: the rest, `parts` in all, the cover
// still over it.
void expectTopThenRestBehindCover(MemberCard* card, QWidget* view, const std::function<QWidget*()>& cover,
                                  const QStringList& parts)
{
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(partsOf(*card), QStringList{"top"});
    QWidget* covering = cover();
    ASSERT_NE(covering, nullptr);
    ASSERT_TRUE(covering->isVisibleTo(view));
    EXPECT_TRUE(covering->geometry().contains(card->webView->geometry()));
    QWidget* onTop = view->childAt(card->webView->geometry().center());
    EXPECT_TRUE(onTop == covering || covering->isAncestorOf(onTop)) << "the half-made card shows";

    Scheduler::shared().flush();
    EXPECT_EQ(partsOf(*card), parts);
    EXPECT_TRUE(card->isBuilt());
    EXPECT_EQ(cover(), covering);
}

// The filled card has the views and pixels of a card of `host` built in one go and filled
// with the same member; the screen's own views on it (`screensOwn`) left aside.
void expectFilledAsWhole(MemberCard* card, QWidget* window, QWidget* view, MemberCard::Host host,
                         const QStringList& screensOwn = {})
{
    ASSERT_TRUE(card->datingView->isVisibleTo(window));
    ASSERT_TRUE(card->basicInfoView->isVisibleTo(window));
    auto* hostView = new QWidget(window);
    hostView->setGeometry(view->geometry());
    hostView->show();
    MemberCard whole(MemberCard::Config::forHost(host));
    whole.initControls(hostView, card->webView->geometry());
    whole.loadData(card->member());
    EXPECT_EQ(viewsOf(card->webView, screensOwn), viewsOf(whole.webView));
    for (const QString& name : screensOwn)
        if (auto* w = card->webView->findChild<QWidget*>(name)) w->hide();
    EXPECT_TRUE(pixelsOf(card->webView) == pixelsOf(whole.webView)) << "drawn otherwise";
    delete hostView;
}

// ---- the proposals screen -------------------------------------------------------------------

class ProposalsCardPartsTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        signInVerifiedMember(10000);
        ImageLoader::shared().clearMemoryCache();
        const QJsonObject member{{"MatchID", "880001"},
                                 {"ToIDNo", 20001},
                                 {"displayName", "会员1"},
                                 {"birthday", 25},
                                 {"DayInfo", "12月14日"},
                                 {"AllDatingCount", 1},
                                 {"MatchCount", 1},
                                 {"Sex", true},
                                 {"Height", "165cm"},
                                 {"Education", "本科"},
                                 {"MateInfo", "25-32岁,本科以上"},
                                 {"RecommendInfo", "同城"},
                                 {"Remarks", "喜欢旅行。"},
                                 {"MemberInterest", "旅行|icon-travel"}};
        const QJsonObject reply{{"Status", true}, {"csTelephone", "400-000-0000"}, {"dating", QJsonArray{member}}};
        primary.on("GET", v5("/Dating/MemberDatingJson"),
                   dbl::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString()));
    }
};

TEST_F(ProposalsCardPartsTest, TheScreensTurnMakesTheCardsTopAndTheRestComesBehindTheCover)
{
    auto* dating = new DatingController();
    window->setRootViewController(new NavigationController(dating));
    ASSERT_TRUE(dating->isViewLoaded());
    MemberCard* card = dating->card();
    expectTopThenRestBehindCover(card, dating->view(), [dating] { return dating->loadingCover(); },
                                 {"top", "criteria", "bar", "basic"});

    // The member comes: the cover goes, the card filled as a card built in one go (the
    // screen's "考虑" tab and adviser badge on it left aside).
    ASSERT_TRUE(waitFor([&] { return !dating->loadingCover(); }, 8000));
    processEvents();
    expectFilledAsWhole(card, window.get(), dating->view(), MemberCard::Host::Proposals, {"considerView", "ZYtjimage"});
}

// ---- the guest's browsing screen ---------------------------------------------------------

// Calls `then` when `watched` hides.
class HideWatch : public QObject {
public:
    HideWatch(QWidget* watched, std::function<void()> then) : m_then(std::move(then)) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && m_then) m_then();
        return false;
    }

private:
    std::function<void()> m_then;
};

class GuestCardPartsTest : public GuestFixture {
protected:
    AimLookViewController* present()
    {
        auto* browsing = new AimLookViewController();
        browsing->Sex = QStringLiteral("false");
        browsing->DeviceToken = QString(64, QLatin1Char('a'));
        guide->presentViewController(ATNavigationController::createAppNavigationController(browsing), false);
        return browsing;
    }
};

TEST_F(GuestCardPartsTest, TheScreensTurnMakesTheCardsTopAndTheRestComesBehindTheCover)
{
    AimLookViewController* browsing = present();
    ASSERT_TRUE(browsing->isViewLoaded());
    MemberCard* card = browsing->card();
    // A guest's card has no criteria.
    expectTopThenRestBehindCover(card, browsing->view(), [browsing] { return browsing->loadingCover(); },
                                 {"top", "bar", "basic"});

    // The list comes: the cover goes, the card filled as a card built in one go.
    ASSERT_TRUE(waitForListAnswer(browsing));
    ASSERT_FALSE(browsing->memberInfos.isEmpty());
    expectFilledAsWhole(card, window.get(), browsing->view(), MemberCard::Host::Guest);
}

TEST_F(GuestCardPartsTest, AListThatFailsTakesTheCoverAwayFromAWholeCard)
{
    primary.on("GET", v5("/Dating/GetMYMMatch"), dbl::Reply::text("down", "text/plain", 500));
    AimLookViewController* browsing = present();
    MemberCard* card = browsing->card();
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->isBuilt());
    // What the card is the moment the cover hides.
    std::optional<bool> builtWhenUncovered;
    HideWatch watch(browsing->loadingCover(), [&] { builtWhenUncovered = card->isBuilt(); });
    ASSERT_TRUE(waitFor([&] { return !browsing->loadingCover(); }, 8000));
    ASSERT_TRUE(builtWhenUncovered.has_value());
    EXPECT_TRUE(*builtWhenUncovered) << "the cover went from a card half made";
}

} // namespace
