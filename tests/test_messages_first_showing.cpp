// The messages tab's first page keeps its turn short without changing what it shows:
// its rows were made ahead while the tab was not on view, on the scheduler's clock, one
// a frame, and the pictures they show were decoded with them. The real screen in an
// offscreen tab bar, the real API client against the service double on loopback.
#include "tests/support/SpareRowsProbe.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/MessagesFixture.h"

#include "features/messages/apportmentCell.h"
#include "platform/core/Bundle.h"

#include <QRegularExpression>
#include <QSet>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Counts for the fixed rows (some unread, some not) and a page of conversations with
// every kind of badge, a minute apart, the fixed rows among the first; the conversations'
// pictures are not on the image host, so each keeps the placeholder.
std::string countsReply()
{
    QJsonObject c;
    for (const auto& [key, n] : {std::pair{"MessageCount", 9},
                                 {"profileSayGoodCount", 2},
                                 {"PhotoComment", 0},
                                 {"profileReadCount", 130},
                                 {"SystemMessageCount", 0}})
        c[key] = QString::number(n);
    return messagesJson(QJsonArray{c});
}

std::string listReply(const QDateTime& now, int conversations)
{
    QJsonObject o;
    o["LastSystemMessage"] = QStringLiteral("欢迎");
    for (const char* k : {"LastProfileDateTime", "LastPhotoNumDateTime", "LastVisitNumDateTime", "LastSystemDateTime"})
        o[k] = serviceDate(now.addSecs(-90));
    QJsonArray rows;
    const int unread[] = {0, 3, 0, 12, 150, 0, 1};
    for (int i = 0; i < conversations; ++i) {
        QJsonObject r;
        const QString id = QString::number(20001 + i);
        r["MemberID"] = id;
        r["displayname"] = QStringLiteral("会员%1").arg(i);
        r["mainPhoto"] = "/missing/" + id + ".png";
        r["date"] = serviceDate(now.addSecs(-60 * (i + 1)));
        r["message"] = QStringLiteral("你好，周末有空吗 %1").arg(i);
        r["MemberType"] = "1";
        r["NoReadFlag"] = QString::number(unread[i % 7]);
        r["MCID"] = "9" + id;
        rows.append(r);
    }
    o["message"] = rows;
    return messagesJson(o);
}

class MessagesFirstShowingTest : public MessagesFixture {
protected:
    void SetUp() override
    {
        MessagesFixture::SetUp();
        now = QDateTime::currentDateTime();
        messageDates::setNowOverride(now);
        primary.on("GET", v5(kCounts), Reply::json(countsReply()));
        primary.on("GET", v5(kList), Reply::json(listReply(now, 12)));
    }

    // The fixed rows' counts as the tab bar's badge reply left them (the screen's own
    // counts reply brings the same).
    static void countsKnown() { AppState::shared()->noticeArray = QVariantList{2, 0, 130, 0}; }

    // The screen made as the tab bar makes it at sign-in: the root of its tab, not on view.
    void makeScreenOffView()
    {
        screen = new MessageViewController();
        tabs = new TabBarControllerBase();
        QList<ViewController*> stacks;
        for (int i = 0; i < 5; ++i) stacks << new NavigationController(i == TabMessages ? screen : new ViewController());
        tabs->setViewControllers(stacks);
        for (int i = 0; i < 5; ++i) tabs->setItemTitle(i, tabTitle(i));
        window->setRootViewController(tabs);
        processEvents(2);
        ASSERT_FALSE(screen->isViewLoaded());
    }

    // Selects the messages tab and lets its first page land (and the refresh header close).
    void selectTab()
    {
        const size_t lists = count(kList);
        countsKnown();
        tabs->setSelectedIndex(TabMessages);
        processEvents(3);
        // The screen is loaded; its page is placed on the clock.
        decodesBeforePage = Bundle::decodesOnCall();
        ASSERT_TRUE(waitRequests(kList, lists + 1));
        ASSERT_TRUE(settle([&] { return screen->rows().size() == 4 + 12; }));
        clock.advance(1000);
        drain();
    }

    // Replaces the window's root by a plain screen; the old one is gone afterwards.
    void dropRoot()
    {
        window->setRootViewController(new ViewController());
        processEvents(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents(2);
        screen = nullptr;
        tabs = nullptr;
    }

    static QSet<QWidget*> rowsWaiting() { return test::rowsWaiting<apportmentCell>(); }

    QList<apportmentCell*> rowsShown() const { return test::rowsShown<apportmentCell>(screen->tableView()); }

    static QStringList textsOf(const QList<apportmentCell*>& rows)
    {
        QStringList out;
        for (apportmentCell* r : rows)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r->goodMiLabel()->text(), r->goodPitLabel()->text(), r->numberLabel()->text(),
                            r->goodNumberLabel()->text());
        return out;
    }

    QDateTime now;
    MessageViewController* screen = nullptr;
    int decodesBeforePage = 0;
};

} // namespace

TEST_F(MessagesFirstShowingTest, TheFirstPagesTextsAreDrawnInTheRowsFontsBeforeAnyRowShows)
{
    makeScreenOffView();
    DrawnTexts drawn([this] { return screen->isViewLoaded() ? int(rowsShown().size()) : 0; });

    selectTab();
    const QList<apportmentCell*> shown = rowsShown();
    ASSERT_GE(shown.size(), 6);
    drawn.expectDrawnAheadOf(shown);
}

TEST_F(MessagesFirstShowingTest, TheFirstPageShowsRowsMadeAheadOneAFrameAndLooksAsRowsMadeOnTheSpot)
{
    const int wanted = MessageViewController::spareRowsWanted();
    ASSERT_GE(wanted, 6) << "a screenful of 75-point rows";

    // Made ahead, one a frame, from a while after the screen is made, up to a screenful.
    makeScreenOffView();
    clock.advance(MessageViewController::kSpareRowsStartMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 0);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(MessageViewController::kSpareRowGapMs - 1);
    EXPECT_EQ(screen->spareRowCount(), 1);
    clock.advance(1);
    EXPECT_EQ(screen->spareRowCount(), 2);
    clock.advance(MessageViewController::kSpareRowGapMs * (wanted + 3));
    ASSERT_EQ(screen->spareRowCount(), wanted);
    const QSet<QWidget*> ahead = rowsWaiting();
    ASSERT_EQ(ahead.size(), wanted);
    for (QWidget* row : ahead) {
        EXPECT_FALSE(row->isVisible());
        EXPECT_EQ(row->size(), QSize(Application::mainScreenSize().width(), int(MessageViewController::kRowHeight)));
    }
    EXPECT_FALSE(screen->isViewLoaded()) << "making rows ahead loaded the screen";

    // The first page takes them: every row it shows was made ahead, and the pictures the
    // rows show (placeholder, fixed rows' icons) were decoded meanwhile.
    selectTab();
    EXPECT_EQ(Bundle::decodesOnCall(), decodesBeforePage) << "a row's picture was decoded in the page's own turn";
    const QList<apportmentCell*> shown = rowsShown();
    ASSERT_GE(shown.size(), wanted - 1);
    for (apportmentCell* row : shown) EXPECT_TRUE(ahead.contains(row)) << "a row made in the page's own turn";
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size()));
    // None is made after the page has shown.
    clock.advance(MessageViewController::kSpareRowGapMs * (wanted + 3));
    EXPECT_EQ(screen->spareRowCount(), wanted - int(shown.size()));
    const QStringList texts = textsOf(shown);
    // Fixed rows and conversations, badges red and clear, all on the first screen.
    EXPECT_EQ(texts.filter(QStringLiteral("谁赞过我|")).size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("最近来访|")).size(), 1);
    EXPECT_GE(texts.filter(QRegularExpression(QStringLiteral("\\|99\\+$"))).size(), 1);
    EXPECT_GE(texts.filter(QRegularExpression(QStringLiteral("\\|0$"))).size(), 2);
    EXPECT_GE(texts.filter(QRegularExpression(QStringLiteral("\\|[1-9][0-9]?$"))).size(), 2);
    const QImage withRowsAhead = screen->view()->grab().toImage();
    std::vector<QImage> rowPixels;
    for (apportmentCell* row : shown) rowPixels.push_back(row->grab().toImage());

    // The same page on a screen whose first page came before any row was made ahead:
    // the same rows, the same pixels.
    dropRoot();
    EXPECT_TRUE(rowsWaiting().isEmpty()) << "rows made ahead outlived their screen";
    MessageViewController::resetReachabilityChecks();
    makeScreenOffView();
    selectTab();
    EXPECT_EQ(screen->spareRowCount(), 0);
    clock.advance(MessageViewController::kSpareRowGapMs * (wanted + 3));
    EXPECT_EQ(screen->spareRowCount(), 0) << "no row is made ahead once the first page has shown";
    const QList<apportmentCell*> onTheSpot = rowsShown();
    EXPECT_EQ(textsOf(onTheSpot), texts);
    ASSERT_EQ(onTheSpot.size(), shown.size());
    for (int i = 0; i < onTheSpot.size(); ++i) EXPECT_TRUE(onTheSpot[i]->grab().toImage() == rowPixels[size_t(i)]) << "row " << i;
    EXPECT_TRUE(screen->view()->grab().toImage() == withRowsAhead);
}
