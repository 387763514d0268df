// The information area and the share sheet against the service double's sample data:
// the sheet's content from each caller, the local sheet, the information page's
// address, share button and load HUD, the article lists with their picture strip, and
// the about list with its store link, and the page views of these screens.
#include "tests/support/MineFixture.h"

#include "features/activities/ASTableController.h"
#include "features/activities/AboutViewController.h"
#include "features/activities/AskAnswerCell.h"
#include "features/activities/AskAnswerViewController.h"
#include "features/activities/PVScrollCell.h"
#include "foundation/ui/ShareSheet.h"
#include "features/common/ImageBrowserController.h"
#include "features/dating/RestaurantViewController.h"
#include "features/activities/ASViewController.h"
#include "features/common/HobbyCell.h"
#include "features/profile/MineViewController.h"
#include "features/profile/UploadPhotoViewController.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/KitSettings.h"
#include "platform/views/PagedScrollView.h"
#include "servicedouble/SampleActivities.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace rwa;
using namespace rwa::test;

using Platform = SocialKit::Platform;

// Opens the information screens in the fixture's window, taps them as a member would and checks
// what comes out. The helpers put one new screen on the navigation stack, wait for its load and
// return it, so a test starts from a settled list. Results are read from the recording social
// driver, the service double's request log, opened addresses, toasts and the screens' own fields.
// Those logs outlive a round of a case table, so loops clear what they count. A reply has to be
// scripted before a helper runs, because the helper returns after the load.
class InfoAreaTest : public MineFixture {
protected:
    // The driver records share requests and choices, and they add up until reset() is called. A
    // test that expects one share resets it first; one that reads a growing list does not.
    SocialKitDriver& social() { return kits().social; }

    // The results of the waits are dropped: a tab whose data never comes is still returned, and
    // the failure then shows in the calling test's own checks. The HUDs are cleared last, after
    // the requests that may raise them have ended.
    MineViewController* openMine()
    {
        auto* m = new MineViewController();
        nav->setViewControllers({m}, false);
        settle();
        waitFor([m] { return m->ownDataLoaded(); });
        waitIdle();
        clearHuds();
        return m;
    }
    // Lets the client's error HUD of a failed request go, so that taps reach the list.
    void clearHuds()
    {
        // Moves the fixture's clock on instead of sleeping. The step has to be longer than a HUD
        // stays up; a shorter one would leave it lying over the rows about to be tapped.
        clock.advance(5000);
        settle();
    }
    // A menu row of the "我的" tab; the first scroll of the fresh tab only lays it out.
    void tapMenu(MineViewController* m, const IndexPath& path)
    {
        // Scrolled without animation and settled before the tap, so the row is at rest when it is
        // hit. The rows used here sit in later sections and need not be on view when the tab
        // opens.
        m->tableview()->scrollToRow(path, TableView::ScrollPosition::Middle, false);
        settle(3);
        tapRow(m->tableview(), path);
    }
    // The store row and the share row take their link from the share settings, so those must have
    // been answered before a test taps either row. A refused or malformed answer is also let
    // through here, and the stand-by values then apply.
    AboutViewController* openAbout()
    {
        auto* about = new AboutViewController();
        nav->setViewControllers({about}, false);
        settle();
        waitFor([about] { return about->shareSettingsAnswered(); });
        waitIdle();
        clearHuds();
        return about;
    }
    ASTableController* openList(const QString& title)
    {
        auto* list = new ASTableController();
        // The title decides which category the list asks for ("成功故事" sends 5), so it must be set
        // before the screen goes on the stack and loads.
        list->setTitle(title);
        nav->setViewControllers({list}, false);
        settle();
        // This first wait also ends when the network indicator is off.
        waitFor([list] { return list->isLoaded() || !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); });
        // The indicator can be off before the load has ended, so this second wait gives the list
        // up to five seconds more. A list that never loads is returned all the same; callers that
        // need it check isLoaded() or the strip.
        waitFor([list] { return list->isLoaded(); }, 5000);
        settle();
        return list;
    }
    // Gives null when the screen on top is of another class, so callers assert the pointer before
    // they use it. That assertion is also the proof that the tap opened the right kind of screen.
    template <class T>
    T* top() const
    {
        return qobject_cast<T*>(nav->topViewController());
    }
    // Stays the primary host's base even after a switch to the backup host; the page address test
    // relies on that.
    QString base() const { return ServiceConfig::primaryBase(); }
    // A picture path from the service is relative. The app puts the image domain in front of it,
    // so the expected address is built the same way.
    QString img(const std::string& path) const { return AppState::shared()->imgdomain + QString::fromStdString(path); }
};

// ---- the share sheet -------------------------------------------------------------------

TEST_F(InfoAreaTest, EveryCallerSharesItsOwnValuesThroughTheOneSheet)
{
    // The picture expected for a share that has none of its own: the menu row and the fixed page
    // below.
    const QString logo = KitSettings::value(KitSettings::ShareLogoUrl);
    ASSERT_FALSE(logo.isEmpty());
    // One way to reach the share button, and the values the kit must receive from it.
    struct Case {
        const char* caller;
        std::function<void()> share;
        QString title, link, text, picture;
    };
    // A fixed page is opened with an address ending in "about?" and completes it from its title:
    // "我们的故事" gives RWAInformation=6. An article carries its own ID instead, here 202 for the
    // second row of the list.
    const QString storyPage = base() + QStringLiteral("/rwainfo/about?RWAInformation=6");
    const QString articlePage = base() + QStringLiteral("/rwainfo/getInformation?ID=202");
    // The about list and the menu row share different links. The two constants are kept apart so
    // that a mix-up of the callers' values fails the test.
    const QString store = QStringLiteral("https://www.rwadating.com/app");
    const QString mineLink = QStringLiteral("https://www.rwadating.com/app/download");
    const std::vector<Case> cases = {
        {"mine row",
         [this] {
             MineViewController* m = openMine();
             tapMenu(m, IndexPath{5, 3});
         },
         QStringLiteral("珂维约会分享"), mineLink, QStringLiteral("加入珂维约会，开启珂维爱旅程，") + mineLink, logo},
        {"fixed page without picture",
         [this] {
             auto* page = new ASViewController();
             page->title1 = QStringLiteral("我们的故事");
             page->urlStr = base() + QStringLiteral("/rwainfo/about?");
             nav->setViewControllers({page}, false);
             settle();
             // A failed assertion inside the lambda leaves just the lambda, not the test. The
             // check for exactly one recorded share after the call then stops the test.
             ASSERT_TRUE(page->shareItem());
             userClick(page->shareItem());
         },
         QStringLiteral("我们的故事"), storyPage, storyPage, logo},
        {"article with picture",
         [this] {
             ASTableController* list = openList(QStringLiteral("如何使用APP"));
             tapRow(list->tableview(), IndexPath{0, 1});
             auto* page = top<ASViewController>();
             ASSERT_TRUE(page && page->shareItem());
             userClick(page->shareItem());
         },
         QStringLiteral("如何发出约会邀请"), articlePage, articlePage, img("/info/share_202.png")},
        {"about list",
         [this] {
             AboutViewController* about = openAbout();
             tapRow(about->tableview(), IndexPath{0, 10});
         },
         QStringLiteral("珂维约会分享"), store, QStringLiteral("加入珂维约会，开启珂维爱旅程，") + store,
         img("/info/appicon.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        // Without the reset the second case would find two recorded shares, and front() would
        // still be the first caller's.
        social().reset();
        c.share();
        settle();
        ASSERT_EQ(social().shares().size(), 1);
        const SocialKit::ShareRequest r = social().shares().front();
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.url, c.link);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.imageUrl, c.picture);
        EXPECT_EQ(r.imageName, QStringLiteral("icon"));
        EXPECT_EQ(r.appKey, KitSettings::value(KitSettings::StatsAppKey));
        // The lists are compared in order, so a target moved to another place fails as much as a
        // missing one.
        EXPECT_EQ(r.targets, (QList<Platform>{Platform::WeChatSession, Platform::WeChatTimeline, Platform::QQ, Platform::Qzone,
                                              Platform::SinaWeibo}));
        EXPECT_EQ(social().supportedInterfaceOrientations(), 24);
    }
    // No request, toast or notification follows a share.
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(InfoAreaTest, TheLocalSheetOffersTheTargetsInOrderAndRecordsTheChoice)
{
    social().reset();
    // With this on, a share puts up a sheet of buttons that waits for a tap. The test above reads
    // the recorded request without tapping any sheet.
    social().setShowsShareSheet(true);
    MineViewController* m = openMine();
    struct Case {
        const char* button;
        QString recorded;
    };
    const Case cases[] = {{"shareTarget_qzone", QStringLiteral("qzone")},
                          {"shareCancel", QStringLiteral("cancel")},
                          {"shareTarget_sina", QStringLiteral("sina")},
                          {"shareTarget_wxsession", QStringLiteral("wxsession")}};
    // Grows along with the driver's record, which is not reset between the rounds. After the
    // second case both hold "qzone" and "cancel", so a choice recorded twice or lost shows up in
    // that round.
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapMenu(m, IndexPath{5, 3});
        QWidget* sheet = social().shareSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->isVisible());
        QStringList order;
        // findChildren() follows the order in which the sheet holds its children, so this fixes
        // the order of the targets with the cancel button last.
        for (QPushButton* b : sheet->findChildren<QPushButton*>()) order << b->objectName();
        EXPECT_EQ(order, (QStringList{"shareTarget_wxsession", "shareTarget_wxtimeline", "shareTarget_qq", "shareTarget_qzone",
                                      "shareTarget_sina", "shareCancel"}));
        // The sheet is gone after this click, so its pointer must not be used below; the checks
        // ask the driver again.
        userClick(sheet->findChild<QPushButton*>(QString::fromLatin1(c.button)));
        settle();
        expected << c.recorded;
        EXPECT_EQ(social().shareChoices(), expected);
        EXPECT_EQ(social().shareSheet(), nullptr);
        // A picked target: no platform app runs here, and the kit's own card says the
        // share did not go out and offers the link; a cancel shows nothing more.
        QWidget* outcome = social().shareOutcome();
        // Both sides are true or false together: a card must be there for a picked target and must
        // be absent for a cancel. The loop then skips the card's checks for the cancel round.
        ASSERT_EQ(outcome != nullptr, c.recorded != QLatin1String("cancel"));
        if (!outcome) continue;
        ASSERT_TRUE(outcome->isVisible());
        const auto* title = outcome->findChild<QLabel*>(QStringLiteral("socialShareOutcomeTitle"));
        const auto* text = outcome->findChild<QLabel*>(QStringLiteral("socialShareOutcomeText"));
        ASSERT_TRUE(title && text);
        EXPECT_TRUE(title->text().startsWith(QStringLiteral("无法分享到")));
        // The newest request belongs to this round, since earlier ones are still in the record.
        const QString link = social().shares().back().url;
        ASSERT_FALSE(link.isEmpty());
        EXPECT_TRUE(text->text().contains(link));
        // The menu row shares the same link in each round, so a link left over from an earlier
        // copy would pass the check below. Emptying the clipboard makes the click the one source
        // of the text.
        QGuiApplication::clipboard()->clear();
        userClick(outcome->findChild<QPushButton*>(QStringLiteral("shareOutcomeCopy")));
        settle();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
        // Copying also closes the card, which leaves the menu free for the next round's tap.
        EXPECT_EQ(social().shareOutcome(), nullptr);
    }
}

// ---- the information page ----------------------------------------------------------------

TEST_F(InfoAreaTest, PageAddressesFollowTheOpenerAlsoOnTheBackupHost)
{
    struct Case {
        const char* opener;
        std::function<void()> open;
        QString address;
        // Whether the page has a share button. It is false just for the agreement article, and the
        // loop also takes it as the mark of the case that needs an article list from the service.
        bool share;
    };
    // The addresses are built once, before the host is switched. The backup round therefore
    // expects the same primary addresses: a page's address does not follow the switch.
    const std::vector<Case> cases = {
        {"mine 使用流程",
         [this] {
             tapMenu(openMine(), IndexPath{3, 0});
         },
         base() + QStringLiteral("/rwainfo/about?RWAInformation=10"), true},
        {"mine 我们的故事",
         [this] {
             tapMenu(openMine(), IndexPath{4, 3});
         },
         base() + QStringLiteral("/rwainfo/about?RWAInformation=6"), true},
        {"about 团队介绍",
         [this] {
             tapRow(openAbout()->tableview(), IndexPath{0, 4});
         },
         base() + QStringLiteral("/rwainfo/about?RWAInformation=3"), true},
        {"about 关于",
         [this] {
             tapRow(openAbout()->tableview(), IndexPath{0, 8});
         },
         base() + QStringLiteral("/rwainfo/about?RWAInformation=1"), true},
        {"agreement list row",
         [this] {
             tapRow(openList(QStringLiteral("服务协议"))->tableview(), IndexPath{0, 0});
         },
         base() + QStringLiteral("/rwainfo/getInformation?ID=901"), false},
    };
    // The backup round has to come last, because the switch is not undone within the test.
    for (bool onBackup : {false, true}) {
        if (onBackup) CKHttpCommunicate::sharedInstance().switchToBackupHost();
        for (const Case& c : cases) {
            // The article list itself comes from the service, which the backup double does not sample.
            if (onBackup && !c.share) continue;
            SCOPED_TRACE(std::string(c.opener) + (onBackup ? " (backup)" : ""));
            c.open();
            auto* page = top<ASViewController>();
            ASSERT_TRUE(page);
            EXPECT_EQ(page->pageAddress(), c.address);
            EXPECT_EQ(page->shareItem() != nullptr, c.share);
        }
    }
}

TEST_F(InfoAreaTest, ALoadCoversThePageWithTheHudUntilItEnds)
{
    struct Case {
        const char* name;
        QString address;
        bool fails;
    };
    // The second address is a loopback port where no server is expected, so the failing load needs
    // no outside network.
    const Case cases[] = {
        {"page", base() + QStringLiteral("/rwainfo/about?"), false},
        {"dead address", QStringLiteral("http://127.0.0.1:1/rwainfo/about?"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = new ASViewController();
        page->title1 = QStringLiteral("团队介绍");
        page->urlStr = c.address;
        bool started = false, ended = false, failed = false;
        bool hudWhileLoading = false;
        page->view(); // loads the web view
        ASSERT_TRUE(page->webView());
        // Connected after view() has made the web view and before the page goes on the stack,
        // which sets off the load. Connected any later, the start signal could already have
        // passed.
        QObject::connect(page->webView(), &WebView::loadStarted, page, [&] {
            started = true;
            // The HUD is looked for inside the signal, while the load is running. By the time the
            // wait below returns, it has gone again.
            hudWhileLoading = HUDView::topmostIn(page->view()) != nullptr;
        });
        QObject::connect(page->webView(), &WebView::loadFinished, page, [&] { ended = true; });
        // A failure also counts as an end. If it did not, the dead address would run into the time
        // limit whenever no finish signal follows.
        QObject::connect(page->webView(), &WebView::loadFailed, page, [&] { ended = failed = true; });
        nav->setViewControllers({page}, false);
        // The limit is an upper bound for a real page load; the wait returns as soon as either
        // signal has come.
        ASSERT_TRUE(waitFor([&] { return ended; }, 30000));
        settle();
        // Every load starts, the failing one too, and the HUD is on the page while it runs.
        EXPECT_TRUE(started);
        EXPECT_TRUE(hudWhileLoading);
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(HUDView::topmostIn(page->view()), nullptr);
    }
}

// ---- the article lists ----------------------------------------------------------------------

TEST_F(InfoAreaTest, EachListAsksForItsCategoryAndOpensItsArticles)
{
    // The title a list is opened with and the category it must ask the service for.
    const std::pair<const char*, const char*> cases[] = {
        {"如何使用APP", "2"}, {"约会小技巧", "4"}, {"成功故事", "5"}, {"媒体报道", "8"}, {"服务协议", "9"}};
    for (const auto& [title, category] : cases) {
        SCOPED_TRACE(title);
        // Drops the previous round's requests, so that exactly one list request is this list's own
        // and a double load is caught.
        primary.clearRequests();
        ASTableController* list = openList(QString::fromUtf8(title));
        const auto sent = requests("/RWAInfo/GetRWAListInfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.back().method, "GET");
        EXPECT_EQ(sent.back().param("RWAInformation"), category);
        ASSERT_GT(list->data.size(), 0);
        EXPECT_EQ(list->tableview()->numberOfRows(0), list->data.size());
        tapRow(list->tableview(), IndexPath{0, 0});
        auto* page = top<ASViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), list->data.front().Title);
        EXPECT_EQ(page->pageAddress(), base() + QStringLiteral("/rwainfo/getInformation?ID=") + list->data.front().ID);
    }
}

TEST_F(InfoAreaTest, TheStripTakesTheTallestHeightLeavesOutAMissingPictureAndOpensTheViewer)
{
    // The sample's success stories with a path the service does not serve between the
    // first and the second picture.
    const std::string path = "/v5/RWAInfo/GetRWAListInfo";
    // The sample's handler is taken before the path is given a new one, and the new handler
    // captures a copy. It can then pass the request on to the sample and alter just the reply.
    const dbl::ServiceDouble::Handler sample = primary.handlerFor("GET", path);
    ASSERT_TRUE(sample);
    const QString unserved = QStringLiteral("/info/no_such_strip_picture.png");
    primary.onHandler("GET", path, [sample, unserved](const dbl::Request& r) {
        dbl::Reply reply = sample(r);
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
        QJsonArray images = o.value(QStringLiteral("ImageList")).toArray();
        images.insert(1, QJsonObject{{QStringLiteral("Path"), unserved}});
        // toArray() gave a copy, so the longer array has to be put back into the object before the
        // reply is written out again.
        o[QStringLiteral("ImageList")] = images;
        reply.body = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
        return reply;
    });
    ASTableController* list = openList(QStringLiteral("成功故事"));
    PVScrollCell* strip = list->strip();
    ASSERT_TRUE(strip && strip->isBuilt());
    const int served = int(std::size(dbl::kStoryStripHeights));
    // The list keeps the paths as the service sent them, the unserved one included. Leaving out a
    // picture that does not load is the strip's work, so the two counts differ by one.
    ASSERT_EQ(list->imagedata.size(), served + 1);
    ASSERT_EQ(list->imagedata.at(1), unserved);
    QStringList shown = list->imagedata;
    shown.removeAt(1);
    const QList<RWImageView*> views = strip->pictureViews();
    ASSERT_EQ(views.size(), served);
    EXPECT_EQ(strip->shownPaths().join(QLatin1Char(' ')).toStdString(), shown.join(QLatin1Char(' ')).toStdString());
    int tallest = 0;
    QList<int> expected;
    // A view is as high as the tallest picture up to and including its own. With heights of 100,
    // 80 and 120 the views would be 100, 100 and 120 high, and the strip 120.
    for (int h : dbl::kStoryStripHeights) expected << (tallest = std::max(tallest, h));
    QList<int> heights;
    for (RWImageView* v : views) heights << v->height();
    EXPECT_EQ(heights, expected);
    EXPECT_EQ(strip->viewHeight(), tallest);
    EXPECT_EQ(list->tableview()->tableHeaderView(), strip);
    EXPECT_EQ(strip->height, tallest);
    EXPECT_EQ(strip->frist->text(), QStringLiteral("1"));
    // The total counts the pictures shown, not the paths listed, so the missing picture leaves no
    // gap in the numbering.
    EXPECT_EQ(strip->coutntitle->text(), QString::number(served));

    // The counter is the page index plus one. An offset of two widths is page index 2, so it reads
    // "3"; with a strip 375 wide that offset would be 750.
    strip->scrollview->setContentOffset(QPointF(2 * strip->width, 0));
    settle();
    EXPECT_EQ(strip->frist->text(), QStringLiteral("3"));
    // Brings the second picture on view, since the click below needs it on screen.
    strip->scrollview->setContentOffset(QPointF(strip->width, 0));
    settle();
    userClick(views.at(1));
    settle();
    // The viewer pages through the pictures the strip shows, from the one tapped: its
    // count is the strip's and it shows the second picture shown.
    auto* viewer = top<ImageBrowserController>();
    ASSERT_TRUE(viewer);
    // The viewer counts from one, while views.at(1) counts from zero: both mean the second
    // picture. The title below, "2 / " and the total, uses the same count.
    EXPECT_EQ(viewer->index, 2);
    // Tells the viewer how to read the entries of mutarray, here as photo paths.
    EXPECT_EQ(viewer->index1, qint64(ImageBrowserController::PhotoPaths));
    QStringList paths;
    for (const QVariant& p : viewer->mutarray) paths << p.toString();
    EXPECT_EQ(paths.join(QLatin1Char(' ')).toStdString(), shown.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(viewer->title().toStdString(), QStringLiteral("2 / %1").arg(served).toStdString());
}

// Every picture path of the sample lists is served: each strip shows all it lists.
TEST_F(InfoAreaTest, EverySampleStripShowsAllItsPictures)
{
    // "媒体报道" has no pictures in the sample. It passes with two empty strings and a total of "0",
    // so it guards against a strip that invents a picture.
    for (const char* title : {"如何使用APP", "约会小技巧", "成功故事", "媒体报道", "服务协议"}) {
        SCOPED_TRACE(title);
        ASTableController* list = openList(QString::fromUtf8(title));
        ASSERT_TRUE(list->strip() && list->strip()->isBuilt());
        EXPECT_EQ(list->strip()->shownPaths().join(QLatin1Char(' ')).toStdString(),
                  list->imagedata.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(list->strip()->coutntitle->text().toStdString(), std::to_string(list->imagedata.size()));
    }
}

TEST_F(InfoAreaTest, ThePageCounterReadsOnEveryPage)
{
    // The strip is as tall as its tallest picture, so under a shorter one the white counter
    // sits on the list's light background: what the window shows behind the digits is
    // dark on every page.
    ASTableController* list = openList(QStringLiteral("成功故事"));
    PVScrollCell* strip = list->strip();
    ASSERT_TRUE(strip && strip->isBuilt());
    // Two pages at least, or the test would say nothing about pages past the first.
    const int pages = strip->pictureViews().size();
    ASSERT_GE(pages, 2);
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        strip->scrollview->setContentOffset(QPointF(page * strip->width, 0));
        settle(3);
        EXPECT_EQ(strip->frist->text(), QString::number(page + 1));
        // Runs from the top left of the page number to the bottom right of the total, in window
        // coordinates, so it also takes in what lies between the two labels.
        const QRect box(strip->frist->mapTo(window.get(), QPoint(0, 0)),
                        strip->coutntitle->mapTo(window.get(), QPoint(strip->coutntitle->width(), strip->coutntitle->height())));
        // The window is grabbed rather than the labels, so the picture holds whatever is really
        // drawn behind the digits.
        const QImage shot = window->grab(box).toImage();
        ASSERT_FALSE(shot.isNull());
        int dark = 0, white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const int g = qGray(shot.pixel(x, y));
                // Greys from 200 to 225 count as neither dark nor white, which keeps the blurred
                // edges of the digits out of both counts.
                if (g < 200) ++dark;
                if (g > 225) ++white;
            }
        const int all = shot.width() * shot.height();
        EXPECT_GT(white, 0) << "no white digits drawn";
        // More than half of the box must be dark. In a box of 40 by 20 pixels that is over 400 of
        // 800; digits on a light background would stay far below it.
        EXPECT_GT(dark * 2, all) << dark << " of " << all << " pixels behind the counter are dark";
    }
}

TEST_F(InfoAreaTest, AnEmptyStripIsZeroHigh)
{
    ASTableController* list = openList(QStringLiteral("媒体报道"));
    ASSERT_TRUE(list->strip());
    EXPECT_EQ(list->strip()->viewHeight(), 0);
    // The page number stays at "1" even with no page, so an empty strip reads 1 of 0. The article
    // below it is still listed.
    EXPECT_EQ(list->strip()->frist->text(), QStringLiteral("1"));
    EXPECT_EQ(list->strip()->coutntitle->text(), QStringLiteral("0"));
    EXPECT_EQ(list->tableview()->numberOfRows(0), 1);
}

TEST_F(InfoAreaTest, AMalformedOrFailedListIsAFailedLoadThatLeavesTheBadgesAlone)
{
    // In the first two cases just one of the lists has the wrong type, and still the whole reply
    // is refused: the well-formed article of the first case must not appear. A null list is
    // treated differently, as the next test shows.
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const std::vector<Case> cases = {
        {"ImageList no array",
         [this] {
             primary.on(
                 "GET", "/v5/RWAInfo/GetRWAListInfo",
                 dbl::Reply::json(R"({"Status":true,"ImageList":{"Path":"/a.png"},"AboutList":[{"ID":"1","Title":"a"}]})"));
         }},
        {"AboutList no array",
         [this] {
             primary.on("GET", "/v5/RWAInfo/GetRWAListInfo",
                        dbl::Reply::json(R"({"Status":true,"ImageList":[],"AboutList":"x"})"));
         }},
        {"reply no object", [this] { primary.on("GET", "/v5/RWAInfo/GetRWAListInfo", dbl::Reply::json("[1,2]")); }},
        {"server error",
         [this] { primary.on("GET", "/v5/RWAInfo/GetRWAListInfo", dbl::Reply::text("oops", "text/plain", 500)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // Opened by hand, because openList() would wait its full time for a load that is meant to
        // fail.
        auto* list = new ASTableController();
        list->setTitle(QStringLiteral("成功故事"));
        nav->setViewControllers({list}, false);
        settle();
        waitIdle();
        // Proves that the list did ask. Without it the checks below would also pass for a screen
        // that had sent nothing.
        EXPECT_EQ(count("/RWAInfo/GetRWAListInfo") > 0, true);
        EXPECT_FALSE(list->isLoaded());
        EXPECT_TRUE(list->data.isEmpty());
        EXPECT_EQ(list->tableview()->numberOfRows(0), 0);
        EXPECT_EQ(list->tableview()->tableHeaderView(), nullptr);
        primary.clearRequests();
    }
}

// One of the two lists null in the service's reply: the list shows the other one.
TEST_F(InfoAreaTest, ANullPictureOrArticleListKeepsTheOther)
{
    const std::string path = "/v5/RWAInfo/GetRWAListInfo";
    const dbl::ServiceDouble::Handler sample = primary.handlerFor("GET", path);
    ASSERT_TRUE(sample);
    // What the sample service lists, for the counts below.
    dbl::Request stories;
    // The sample's handler is called directly with a request made by hand, so no network is
    // involved. Category 5 is the one that the title "成功故事" asks for, which makes the counts
    // comparable.
    stories.method = "GET";
    stories.path = path;
    stories.query.emplace("RWAInformation", "5");
    const QJsonObject full = QJsonDocument::fromJson(QByteArray::fromStdString(sample(stories).body)).object();
    const struct {
        const char* nulled;
        int pictures; // placed in the strip
        int rows;
    } cases[] = {{"ImageList", 0, 0}, {"AboutList", 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nulled);
        const std::string key = c.nulled;
        primary.onHandler("GET", path, [sample, key](const dbl::Request& r) {
            dbl::Reply reply = sample(r);
            QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
            // The key stays in the object with a null value, which is not the same reply as one
            // without the key.
            o[QString::fromStdString(key)] = QJsonValue::Null;
            reply.body = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
            return reply;
        });
        ASTableController* list = openList(QStringLiteral("成功故事"));
        ASSERT_TRUE(list->isLoaded());
        ASSERT_TRUE(list->strip());
        EXPECT_EQ(list->tableview()->tableHeaderView(), list->strip());
        const bool articlesKept = key == "ImageList";
        // The article count comes from the sample itself, so a longer sample list does not break
        // the test. The picture count in the table is fixed and must follow the sample's strip.
        const int articles = articlesKept ? int(full.value(QStringLiteral("AboutList")).toArray().size()) : 0;
        // With an empty sample list the comparison below would be 0 with 0 and prove nothing.
        EXPECT_GT(full.value(QStringLiteral("AboutList")).toArray().size(), 0);
        EXPECT_EQ(list->data.size(), articles);
        EXPECT_EQ(list->tableview()->numberOfRows(0), articles);
        EXPECT_EQ(list->strip()->pictureViews().size(), c.pictures);
        EXPECT_EQ(list->strip()->coutntitle->text(), QString::number(c.pictures));
        if (!articlesKept) EXPECT_GT(list->strip()->viewHeight(), 0);
    }
}

// ---- the about list -----------------------------------------------------------------------------

TEST_F(InfoAreaTest, AboutRowsOpenTheirDestinations)
{
    struct Case {
        int row;
        const char* opens;
        QString title;
        QString params; // lists only
    };
    // Rows 9 and 10 are left out because they open no screen of the app: one opens the store link,
    // the other shares. They have tests of their own.
    const std::vector<Case> cases = {
        {0, "ASViewController", QStringLiteral("我们的故事"), {}},
        {1, "ASTableController", QStringLiteral("如何使用APP"), QStringLiteral("2")},
        {2, "AskAnswerViewController", QStringLiteral("问与答"), {}},
        {3, "ASTableController", QStringLiteral("媒体报道"), QStringLiteral("8")},
        {4, "ASViewController", QStringLiteral("团队介绍"), {}},
        {5, "ASTableController", QStringLiteral("约会小技巧"), QStringLiteral("4")},
        {6, "ASTableController", QStringLiteral("成功故事"), QStringLiteral("5")},
        {7, "RestaurantViewController", {}, {}},
        {8, "ASViewController", QStringLiteral("关于——珂维约会"), {}},
        {11, "ASTableController", QStringLiteral("服务协议"), QStringLiteral("9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        AboutViewController* about = openAbout();
        EXPECT_EQ(about->tableview()->numberOfRows(0), 12);
        about->tableview()->scrollToRow(IndexPath{0, c.row}, TableView::ScrollPosition::Middle, false);
        settle(3);
        auto* cell = qobject_cast<HobbyCell*>(about->tableview()->cellForRow(IndexPath{0, c.row}));
        ASSERT_NE(cell, nullptr);
        // The about list uses a cell type that has a button of its own; in these rows it must stay
        // hidden.
        EXPECT_FALSE(cell->button->isVisible());
        tapRow(about->tableview(), IndexPath{0, c.row});
        ViewController* shown = nav->topViewController();
        ASSERT_NE(shown, about);
        // The meta object's class name includes the namespace, so the five characters of "rwa::"
        // are skipped: "rwa::ASViewController" becomes "ASViewController". A screen outside that
        // namespace would not work in this table.
        EXPECT_STREQ(shown->metaObject()->className() + std::strlen("rwa::"), c.opens);
        if (!c.title.isEmpty()) EXPECT_EQ(shown->title(), c.title);
        if (auto* list = qobject_cast<ASTableController*>(shown)) EXPECT_EQ(list->params, c.params);
        // Lets the opened screen's requests end before the next round replaces it.
        waitIdle();
    }
}

TEST_F(InfoAreaTest, EveryRowsArrowIsDrawnAtItsRightEdge)
{
    // What the window shows: the arrow's glyph at the row's right edge, 15 pt in, in the
    // article lists and the about list alike.
    struct Host {
        const char* what;
        std::function<TableView*()> open;
    };
    const Host hosts[] = {
        {"article list", [this] { return openList(QStringLiteral("成功故事"))->tableview(); }},
        {"about list", [this] { return openAbout()->tableview(); }},
    };
    for (const Host& h : hosts) {
        SCOPED_TRACE(h.what);
        TableView* table = h.open();
        table->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::Middle, false);
        settle(3);
        TableViewCell* cell = table->cellForRow(IndexPath{0, 0});
        ASSERT_TRUE(cell);
        const QRect row(cell->mapTo(window.get(), QPoint(0, 0)), cell->size());
        ASSERT_GT(row.width(), 300);
        // The columns of the row where the glyph's grey strokes are drawn.
        const QImage shot = window->grab(row).toImage();
        // Starting values for an empty range: the first matching pixel sets both ends, and right
        // stays -1 if no pixel matches.
        int left = shot.width(), right = -1;
        for (int x = shot.width() / 2; x < shot.width(); ++x)
            for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y) { // clear of the separators
                const QColor c = shot.pixelColor(x, y);
                // Takes red values from 141 to 219 whose channels lie within 7 of each other,
                // which is a middle grey without a tint. White background and coloured pixels fall
                // outside.
                if (qAbs(c.red() - 180) < 40 && qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        ASSERT_GE(right, 0) << "no arrow drawn in the right half of the row";
        // The grab is in device pixels and the limits are in points. For a row of 375 points
        // grabbed 750 pixels wide the scale is 2, and a last grey column at 719 ends 15.5 points
        // before the edge.
        const double scale = double(shot.width()) / row.width();
        const double endsBefore = (shot.width() - right) / scale, startsBefore = (shot.width() - left) / scale;
        EXPECT_LE(endsBefore, 30) << "the arrow ends " << endsBefore << " pt before the row's edge";
        // This second limit bounds where the glyph begins, so grey pixels nearer the middle of the
        // row fail even when the arrow itself ends in the right place.
        EXPECT_LE(startsBefore, 45) << "the arrow starts " << startsBefore << " pt before the row's edge";
    }
}

TEST_F(InfoAreaTest, TheStoreRowOpensOnlyAWebAddress)
{
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://www.rwadating.com/app", true},
        {"http://store.example.com/app?id=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/app/download", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Both records are emptied, since an address or toast from the previous link would decide
        // this round's checks.
        urls.clear();
        clearToasts();
        // The link is pasted into the JSON text as it is, so a new case must not contain a quote
        // or a backslash. An empty link in a good reply is refused with the toast; it is not
        // replaced by the stand-by link.
        primary.on("GET", "/v5/AppSetting/ShareCorvani",
                   dbl::Reply::json(std::string(R"({"AppVersion":"2.1","AppIcon":"","DownloadUrl":")") + c.link + "\"}"));
        AboutViewController* about = openAbout();
        tapRow(about->tableview(), IndexPath{0, 9});
        if (c.opens) {
            EXPECT_EQ(urls.opened(), QList<QUrl>{QUrl(QString::fromUtf8(c.link))});
            EXPECT_FALSE(hasToast(QStringLiteral("下载地址无效")));
        } else {
            EXPECT_TRUE(urls.opened().isEmpty());
            EXPECT_TRUE(hasToast(QStringLiteral("下载地址无效")));
        }
    }
}

TEST_F(InfoAreaTest, WithoutShareSettingsTheStandByValuesServe)
{
    struct Case {
        const char* name;
        dbl::Reply reply;
    };
    const std::vector<Case> cases = {{"refused", dbl::Reply::text("", "text/plain", 500)},
                                     {"malformed", dbl::Reply::json("\"x\"")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        urls.clear();
        social().reset();
        // Neither reply can be read as settings: one is a server error, the other is valid JSON
        // but no object.
        primary.on("GET", "/v5/AppSetting/ShareCorvani", c.reply);
        AboutViewController* about = openAbout();
        const auto sent = requests("/AppSetting/ShareCorvani");
        ASSERT_FALSE(sent.empty());
        // The request log is not cleared between the rounds, so the newest entry is this round's.
        EXPECT_EQ(sent.back().param("ClientType"), "1");
        tapRow(about->tableview(), IndexPath{0, 9});
        EXPECT_EQ(urls.opened(), QList<QUrl>{QUrl(shareStoreLink())});
        // The store row opened an outside address and left the about list on screen, so the share
        // row can be tapped on the same screen.
        tapRow(about->tableview(), IndexPath{0, 10});
        ASSERT_EQ(social().shares().size(), 1);
        EXPECT_EQ(social().shares().front().url, shareStoreLink());
        EXPECT_EQ(social().shares().front().imageUrl, shareLogoUrl());
    }
}

// ---- the FAQ ------------------------------------------------------------------------------------

class FaqTest : public InfoAreaTest {
protected:
    // A list that fails to load uses up the five seconds and is returned unloaded, which is what
    // the test of malformed replies needs.
    AskAnswerViewController* openFaq()
    {
        auto* faq = new AskAnswerViewController();
        faq->setTitle(QStringLiteral("问与答"));
        nav->setViewControllers({faq}, false);
        settle();
        waitFor([faq] { return faq->isLoaded(); }, 5000);
        waitIdle();
        clearHuds();
        return faq;
    }
    // Asks the controller rather than a cell, so the height is the one the table is given for the
    // row.
    static double height(AskAnswerViewController* faq, int row)
    {
        return faq->heightForRow(*faq->tableview(), IndexPath{0, row});
    }
};

TEST_F(FaqTest, RowsOpenOneAnswerAtATimeAsPlainText)
{
    AskAnswerViewController* faq = openFaq();
    const auto sent = requests("/rwainfo/GetQA");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().param("RWAInformation"), "7");
    // The steps below tap up to row 4 and check five rows each time.
    ASSERT_GE(faq->tableview()->numberOfRows(0), 5);
    // dataArray2 keeps the questions as they came, while the Title in dataArray changes as a row
    // opens and closes. The plain questions are therefore read from the former.
    const QString q0 = faq->dataArray2.at(0).toMap().value("Title").toString();
    const QString q4 = faq->dataArray2.at(4).toMap().value("Title").toString();

    // A table of taps: the row tapped, then which rows are open after it.
    struct Step {
        int tap;
        int open; // -1: none
    };
    // Tapping the open row closes it, and tapping another moves the opening there: after row 0 is
    // open, a tap on row 1 must leave row 1 open and row 0 closed. The third step shows that a
    // closed row opens again.
    const Step steps[] = {{0, 0}, {0, -1}, {0, 0}, {1, 1}, {4, 4}, {4, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap);
        tapRow(faq->tableview(), IndexPath{0, s.tap});
        for (int r = 0; r < 5; ++r) {
            const bool open = r == s.open;
            // 50 is the dividing line in this test: a closed row is no higher than that, an open
            // one is higher.
            EXPECT_EQ(height(faq, r) > 50, open) << r;
            auto* cell = qobject_cast<AskAnswerCell*>(faq->tableview()->cellForRow(IndexPath{0, r}));
            ASSERT_NE(cell, nullptr) << r;
            EXPECT_EQ(cell->isArrowTurned(), open) << r;
            const QString own = faq->dataArray2.at(r).toMap().value("Title").toString();
            // An open row's text is the question, two carriage returns and the answer. Closing has
            // to put back the bare question, or a second opening would add the answer twice.
            EXPECT_EQ(faq->dataArray.at(r).Title.startsWith(own + "\r\r"), open) << r;
            if (!open) EXPECT_EQ(faq->dataArray.at(r).Title, own) << r;
        }
    }
    // The usage events count rows from one, so row 0 is logged as 第1行 and row 4 as 第5行.
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 第1行:") + q0));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 第5行:") + q4));
}

TEST_F(FaqTest, AnswersShowOnlyTheirText)
{
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"<p>先<b>注册</b>再认证</p>", "先注册再认证"},
        {"<p>答</p><script>document.title='x'</script>", "答"},
        {"<img src=\"file:///etc/passwd\">图", "\xEF\xBF\xBC图"},
        {"a &lt;b&gt; c", "a <b> c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // An image may leave a placeholder character in plain text. It is removed from both sides,
        // so the check holds with or without it and compares just the readable text.
        EXPECT_EQ(AskAnswerViewController::plainTextOf(QString::fromUtf8(c.html)).remove(QChar::ObjectReplacementCharacter),
                  QString::fromUtf8(c.text).remove(QChar::ObjectReplacementCharacter));
    }
    // Through the screen: the open row's label holds the question and the answer's text only.
    primary.on(
        "GET", "/v5/rwainfo/GetQA",
        dbl::Reply::json(R"({"Status":true,"AboutList":[{"Title":"问","Info":"<p>一<i>二</i></p><script>alert(1)</script>"}]})"));
    AskAnswerViewController* faq = openFaq();
    tapRow(faq->tableview(), IndexPath{0, 0});
    // The tags vanish but their text stays, while the script goes together with its content.
    EXPECT_EQ(faq->dataArray.at(0).Title, QStringLiteral("问\r\r一二"));
}

TEST_F(FaqTest, AMalformedOrFailedListStaysEmpty)
{
    const std::pair<const char*, dbl::Reply> cases[] = {
        {"AboutList no array", dbl::Reply::json(R"({"Status":true,"AboutList":{"Title":"x"}})")},
        {"no object", dbl::Reply::json("3")},
        {"server error", dbl::Reply::text("", "text/plain", 500)},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        primary.on("GET", "/v5/rwainfo/GetQA", reply);
        // The wait inside runs to its limit in these rounds, since the list never becomes loaded.
        AskAnswerViewController* faq = openFaq();
        EXPECT_FALSE(faq->isLoaded());
        EXPECT_EQ(faq->tableview()->numberOfRows(0), 0);
    }
}

// ---- page views ------------------------------------------------------------------------------

// Each screen of the information area, and the upload screen, keeps one timed page view
// under its title: begun when it comes on view, ended when the member goes back.
TEST_F(InfoAreaTest, EachScreenLogsItsPageViewFromOnViewToBack)
{
    struct Case {
        const char* page;
        // A maker rather than a finished screen, so that a screen is created in its own round,
        // after the stack and the statistics have been reset.
        std::function<OneBaseViewController*()> make;
    };
    const Case cases[] = {
        {"团队介绍",
         [] {
             auto* page = new ASViewController();
             page->title1 = QStringLiteral("团队介绍");
             return page;
         }},
        {"成功故事",
         [] {
             auto* list = new ASTableController();
             list->setTitle(QStringLiteral("成功故事"));
             return list;
         }},
        {"问与答",
         [] {
             auto* faq = new AskAnswerViewController();
             faq->setTitle(QStringLiteral("问与答"));
             return faq;
         }},
        {"关于珂维•约会", [] { return new AboutViewController(); }},
        {"上传照片", [] { return new UploadPhotoViewController(); }},
    };
    using K = LocalUsageStats::Record::Kind;
    for (const Case& c : cases) {
        const QString page = QString::fromUtf8(c.page);
        SCOPED_TRACE(c.page);
        // A plain screen at the bottom gives the tested one something to go back to, and takes the
        // previous round's screen off the stack.
        nav->setViewControllers({new ViewController()}, false);
        settle();
        // Cleared after the stack has settled, so that page views ended by the change of screens
        // are not counted in this round.
        kits().stats.clear();
        OneBaseViewController* screen = push(c.make());
        settle();
        EXPECT_TRUE(kits().stats.isPageOpen(page)) << "no page view begun";
        userClick(screen->backBBI());
        settle();
        EXPECT_NE(nav->topViewController(), screen);
        EXPECT_FALSE(kits().stats.isPageOpen(page));
        QList<K> kinds;
        // Events and the page views of other screens are passed over. What is left must be one
        // begin followed by one end, so a page view begun twice or never ended fails here.
        for (const LocalUsageStats::Record& r : kits().stats.records())
            if (r.kind != K::Event && r.name == page) kinds << r.kind;
        EXPECT_EQ(kinds, (QList<K>{K::PageBegin, K::PageEnd}));
    }
}
