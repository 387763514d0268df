// The own photo album: its grid, its deletes, its add tile and the viewer's cover,
// through the real client against the service double, with real widgets offscreen
// and the virtual clock.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownToasts.h"

#include "features/common/ImageBrowserController.h"
#include "features/profile/ChImageCell.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/PickEditUploadFlow.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/RWImageView.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/ViewTags.h"
#include "servicedouble/SamplePhotos.h"

#include <QJsonArray>
#include <QPushButton>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// One photo of a scripted album: id, "MainPhoto", "ApproveStatus".
struct P {
    // Both texts are borrowed, not copied, so they must outlive the P. Literals do; a test that
    // builds its ids keeps the strings in a vector of its own.
    const char* id;
    // Only the exact text "1" makes albumJson take the photo as the cover; other text is sent on
    // as it stands.
    const char* main;
    // The tiles read 1 as approved, 0 as waiting and other numbers as rejected.
    qint64 approve;
};

// The path follows from the id, so a test can name the own main photo it expects: "A" gives
// "/album/t/A.jpg".
QString pathOf(const QString& id)
{
    return QStringLiteral("/album/t/%1.jpg").arg(id);
}

// Builds the album reply from the scripted photos. The grid's list and the viewer's list get the
// same entries in the same order, so a test can compare both with one list of ids.
std::string albumJson(const std::vector<P>& photos)
{
    QJsonArray list;
    QString cover;
    for (const P& p : photos) {
        QJsonObject o;
        o["ID"] = QString::fromLatin1(p.id);
        o["MainPhoto"] = QString::fromLatin1(p.main);
        o["PhotoType"] = "common";
        o["memberId"] = "10000";
        o["photo"] = pathOf(QString::fromLatin1(p.id));
        o["ApproveStatus"] = p.approve;
        list.append(o);
        // The last photo marked "1" wins: with photos 1, 4 and 6 marked, the album's cover id is
        // "6". With none marked, the cover's id and path are both sent empty.
        if (QString::fromLatin1(p.main) == QLatin1String("1")) cover = QString::fromLatin1(p.id);
    }
    QJsonObject o;
    o["mainPhoto"] = cover.isEmpty() ? QString() : pathOf(cover);
    o["mainPhotoID"] = cover;
    o["commonPhotoList"] = list;
    o["LookMaxImg"] = list;
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Drives one album screen at a time. Without a script the service double answers from its sample
// album and really deletes and adds photos there; scriptAlbum replaces the answer with a fixed
// list, which the service's own photos then no longer match.
class AlbumTest : public MineFixture {
protected:
    void SetUp() override
    {
        MineFixture::SetUp();
        // The photo-edit kit is reset before and after each test, so what one test leaves in it
        // does not reach the next.
        kits().photoEdit.reset();
        album.clear();
        // A path no album here contains. A test that still finds it knows the own main photo was
        // left alone, not set again to the same value.
        AppState::shared()->Photo1 = QStringLiteral("/sentinel.png");
    }
    void TearDown() override
    {
        kits().photoEdit.reset();
        MineFixture::TearDown();
    }

    // Opening loads the album, so a scripted reply must be in place before this call. The helpers
    // below act on the screen opened last; a test that opens several pops back to the root in
    // between.
    ChangeImageController* open()
    {
        screen = push(new ChangeImageController());
        return screen;
    }
    // Stays in force for later loads too, until the route is scripted again; that is how a test
    // changes the album under an open screen.
    void scriptAlbum(const std::vector<P>& photos)
    {
        primary.on("GET", "/v5/Personal/GetEditPhotoJson", Reply::json(albumJson(photos)));
    }
    // The tile of an item, scrolled into view.
    ChImageCell* tile(int item) { return albumTile(screen, item); }
    // Reads the grid's list in the model, not the tiles, so photos scrolled out of view count too.
    QStringList shownIds() const
    {
        QStringList out;
        for (const PhotoModel& p : screen->chimaModel().commonPhotoList) out << p.ID();
        return out;
    }
    // The list handed to the viewer is kept apart from the grid's, so a delete has to take the
    // photo out of both; tests compare the two separately.
    QStringList viewerIds() const
    {
        QStringList out;
        for (const PhotoModel& p : screen->chimaModel().LookMaxImg) out << p.ID();
        return out;
    }
    // Asks the service's own data rather than the screen, which shows whether the service acted as
    // well.
    QStringList serviceIds() const
    {
        QStringList out;
        for (const dbl::SamplePhoto& p : dbl::samplePhotos(*world, me)) out << QString::number(p.id);
        return out;
    }
    // Taps a tile where the member would.
    void tapTile(int item)
    {
        ChImageCell* cell = tile(item);
        // A fatal check in a helper ends the helper only, not the test that called it.
        ASSERT_NE(cell, nullptr) << item;
        // Something lying over the tile, such as a sheet or a HUD, would take the member's tap.
        // The widget at that spot must therefore be the tile or a part of it.
        QWidget* under = widgetUnder(cell);
        ASSERT_TRUE(under == cell || cell->isAncestorOf(under))
            << (under ? under->metaObject()->className() : "nothing") << " " << (under ? qPrintable(under->objectName()) : "");
        userClick(cell);
        settle();
    }
    // Taps the delete button of a tile where the member would.
    void tapDelete(int item)
    {
        ChImageCell* cell = tile(item);
        ASSERT_NE(cell, nullptr) << item;
        ASSERT_TRUE(cell->delete1->isVisible());
        userClick(cell->delete1);
        settle();
    }
    // Makes every delete answer wait until released (the service has acted already).
    void holdDeletes()
    {
        // The handler in force is fetched before it is replaced. The new one calls it, so the
        // photo is really deleted at the service while the answer is still held back; looked up
        // inside the new handler, it would find itself.
        const dbl::ServiceDouble::Handler handler = primary.handlerFor("POST", "/v5/Personal/DeleteMobilePhoto");
        primary.onHandler("POST", "/v5/Personal/DeleteMobilePhoto", [handler](const dbl::Request& r) {
            Reply reply = handler ? handler(r) : Reply::json(R"({"success":"1","info":"删除成功"})");
            // The reply stays out until the test calls primary.releaseHung().
            reply.hang = true;
            return reply;
        });
    }
    // Waits until `n` deletes in all were answered with success and handled.
    bool waitDeletesAnswered(int n)
    {
        // The success event is logged when the screen handles the answer, so counting it proves
        // more than the request's arrival. The count runs over the whole test: a caller in a loop
        // passes the earlier count plus one.
        const bool ok = waitFor([&] {
            settle(1);
            return events().count(QStringLiteral("Onclick 删除图片成功")) >= n;
        });
        settle();
        return ok;
    }
    // Lets the source sheet slide fully into view.
    bool sheetShown()
    {
        // The sheet moves by the virtual clock, so each round of the wait pushes the clock on 20
        // ms; otherwise it would never arrive. It is fully in view once the panel's lower edge
        // lies within the sheet, and only then does a tap on a button land where it should.
        ActionSheet* sheet = screen->sourceSheet();
        return sheet && sheet->isVisibleSheet() && waitFor([&] {
                   clock.advance(20);
                   settle(1);
                   return sheet->panel()->geometry().bottom() <= sheet->height();
               });
    }
    void finishUploads()
    {
        // The requests must be over first; after that only the virtual clock can carry the HUD
        // through its fade.
        waitIdle();
        // The HUD fades away (it covers the screen until it has gone).
        waitFor([&] {
            clock.advance(20);
            settle(1);
            HUDView* hud = screen ? screen->flow()->HUD() : nullptr;
            return !hud || !hud->isVisible();
        });
    }
    // Null unless the photo editor is the top screen, so a check for null also tells whether the
    // editor has opened.
    PhotoEditorViewController* editor() const { return qobject_cast<PhotoEditorViewController*>(nav->topViewController()); }

    // Becomes null by itself when the controller is destroyed, for example after it has been
    // popped.
    QPointer<ChangeImageController> screen;
};

} // namespace

// The label is decided by two fields together: the review state comes first, and the cover mark
// shows only on an approved photo. So a cover with state 0 reads as waiting, and one with state 2
// as rejected.
TEST_F(AlbumTest, TilesShowTheReviewStateAndTheCoverMarkAndEndWithTheAddTile)
{
    struct Case {
        P photo;
        QString label; // empty: no bar
        QColor text;
    };
    const std::vector<Case> cases = {
        {{"1", "1", 1}, QStringLiteral("已设为封面"), Qt::white},
        {{"2", "0", 1}, QString(), Qt::white},
        {{"3", "0", 0}, QStringLiteral("未处理"), Qt::white},
        {{"4", "1", 0}, QStringLiteral("未处理"), Qt::white}, // a cover still under review
        {{"5", "0", 2}, QStringLiteral("审核未通过"), Qt::red},
        {{"6", "1", 2}, QStringLiteral("审核未通过"), Qt::red},     // a rejected cover
        {{"7", "true", -1}, QStringLiteral("审核未通过"), Qt::red}, // any other state is a rejection
    };
    // This script marks photos 1, 4 and 6 as covers, so the album's cover id is "6". Tile 1 must
    // still carry the cover label, which therefore has to come from the photo's own mark and not
    // from the album's cover id.
    std::vector<P> photos;
    for (const Case& c : cases) photos.push_back(c.photo);
    scriptAlbum(photos);
    open();

    const auto sent = requests("/Personal/GetEditPhotoJson");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "GET");
    // Compares the whole set of keys, so an additional parameter would fail as well as a missing
    // one.
    EXPECT_EQ(keysOf(sent.back().query), (std::set<std::string>{"memberID"}));
    EXPECT_EQ(sent.back().param("memberID"), std::to_string(me));
    EXPECT_EQ(screen->title(), "相册管理");
    EXPECT_EQ(screen->collectionview()->numberOfItems(), int(cases.size()) + 1);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.photo.id);
        ChImageCell* cell = tile(int(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->delete1->isVisible());
        // The button's tag is the tile's item index, which must be right again whenever a tile is
        // filled for another item.
        EXPECT_EQ(tagOf(cell->delete1), int(i));
        EXPECT_EQ(cell->delete1->text(), QString(QChar(0xe629)));
        EXPECT_EQ(cell->titleview->isVisible(), !c.label.isEmpty());
        if (c.label.isEmpty()) {
            // A tile without a label has a fully transparent bar; its text and colours are not
            // looked at further.
            EXPECT_EQ(cell->barColor().alpha(), 0);
            continue;
        }
        EXPECT_EQ(cell->title->text(), c.label);
        EXPECT_EQ(cell->titleColor(), c.text);
        EXPECT_EQ(cell->barColor(), QColor(Qt::black));
    }
    // The add tile follows the photos: with photos at items 0 to 6 it is item 7.
    ChImageCell* add = tile(int(cases.size()));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->delete1->isVisible());
    EXPECT_FALSE(add->titleview->isVisible());
    EXPECT_FALSE(add->img->image().isNull());
}

TEST_F(AlbumTest, AReusedTileThatShowedARejectionShowsWhiteTextAgain)
{
    std::vector<std::string> ids;
    std::vector<P> photos;
    // All the ids are made before the next loop takes pointers into them. Taking them while the
    // vector still grows would leave pointers to moved strings.
    for (int i = 0; i < 80; ++i) ids.push_back(std::to_string(100 + i));
    // The first 30 photos are rejected and show red text; the other 50 are waiting and show white.
    // The tiles first in view are all red, and those around item 75 must all be white.
    for (int i = 0; i < 80; ++i) photos.push_back({ids[i].c_str(), "0", i < 30 ? 2 : 0});
    scriptAlbum(photos);
    open();
    QSet<ChImageCell*> red;
    for (int item : screen->collectionview()->indexPathsForVisibleItems()) {
        auto* cell = qobject_cast<ChImageCell*>(screen->collectionview()->cellForItem(item));
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->titleColor(), QColor(Qt::red));
        red.insert(cell);
    }
    ASSERT_FALSE(red.isEmpty());
    screen->collectionview()->scrollToItem(75, false);
    settle(3);
    int reused = 0;
    for (int item : screen->collectionview()->indexPathsForVisibleItems()) {
        auto* cell = qobject_cast<ChImageCell*>(screen->collectionview()->cellForItem(item));
        // Only tiles that were red before tell anything here. Item 80 is the add tile, which has
        // no label to compare.
        if (!red.contains(cell) || item >= 80) continue;
        ++reused;
        EXPECT_EQ(cell->title->text(), QStringLiteral("未处理")) << item;
        EXPECT_EQ(cell->titleColor(), QColor(Qt::white)) << item;
        EXPECT_EQ(tagOf(cell->delete1), item);
    }
    // Without this the test would pass even if the loop had compared no tile at all.
    EXPECT_GT(reused, 0) << "no tile was reused";
    // Only the tiles on view exist, plus a small pool.
    EXPECT_LE(screen->collectionview()->liveCellCount(),
              int(screen->collectionview()->indexPathsForVisibleItems().size()) + CollectionView::kPoolLimit);
}

TEST_F(AlbumTest, TilesAreSquaresOfAThirdOnNarrowScreensAndAQuarterOnOthers)
{
    // The screen size is shared by the whole application, so it is put back at the end for the
    // tests that follow.
    const QSize saved = Application::mainScreenSize();
    struct Case {
        int width;
        double side;
        int columns;
    };
    // The side is the width less 20, divided by the columns: 300 / 3 = 100, 355 / 4 = 88.75, 394 /
    // 4 = 98.5.
    const Case cases[] = {{320, 100.0, 3}, {375, 88.75, 4}, {414, 98.5, 4}};
    // Five photos and the add tile make six items, enough to start a second row with three columns
    // as well as with four.
    scriptAlbum({{"1", "1", 1}, {"2", "0", 1}, {"3", "0", 0}, {"4", "0", 2}, {"5", "0", 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Application::setMainScreenSize(QSize(c.width, 667));
        EXPECT_DOUBLE_EQ(ChangeImageController::itemSide(c.width), c.side);
        open();
        CollectionViewLayout& layout = screen->collectionview()->layout();
        const QRectF first = layout.frameForItem(0);
        EXPECT_DOUBLE_EQ(first.width(), c.side);
        EXPECT_DOUBLE_EQ(first.height(), c.side);
        EXPECT_DOUBLE_EQ(first.x(), 5);
        EXPECT_DOUBLE_EQ(first.y(), 5);
        // The last tile of the first row ends inside the right inset; the next row starts 3 lower.
        const QRectF lastInRow = layout.frameForItem(c.columns - 1);
        EXPECT_DOUBLE_EQ(lastInRow.y(), 5);
        EXPECT_LE(lastInRow.right(), c.width - 5 + 1e-9);
        // What is left of the row widens the gaps beyond 3. At 375, four tiles take 355 and the
        // insets 10, which leaves 10 for three gaps, about 3.33 each.
        EXPECT_GE(lastInRow.x() - layout.frameForItem(c.columns - 2).right(), 3 - 1e-9);
        EXPECT_DOUBLE_EQ(layout.frameForItem(c.columns).y(), 5 + c.side + 3);
        EXPECT_DOUBLE_EQ(layout.frameForItem(c.columns).x(), 5);
        ChImageCell* cell = tile(0);
        ASSERT_NE(cell, nullptr);
        // The widget has a whole number of pixels while the layout's side may be a fraction such
        // as 88.75, hence the tolerance.
        EXPECT_NEAR(cell->width(), c.side, 1.0);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    Application::setMainScreenSize(saved);
}

TEST_F(AlbumTest, DeletingTheFirstAMiddleAndTheOnlyPhotoMovesTheOwnMainPhotoOnlyForTheFirst)
{
    open();
    // A copy taken before the first delete. The numbers given to idOf and pathAt refer to this
    // list throughout, however far the album has shrunk.
    const auto seeded = dbl::samplePhotos(*world, me);
    ASSERT_EQ(seeded.size(), 4u);
    ASSERT_EQ(shownIds(), serviceIds());
    const auto idOf = [&](int k) { return QString::number(seeded[k].id); };
    const auto pathAt = [&](int k) { return QString::fromStdString(seeded[k].path); };
    struct Step {
        const char* name;
        int index;        // the tile tapped
        int deleted;      // which seeded photo that is
        QStringList left; // seeded photos left, in order
        QString photo1;   // the own main photo after it ("" empty; null: unchanged)
    };
    // A null string means no change and differs from the empty string, which is the value expected
    // once the album is empty.
    const QString unchanged;
    // Tile and photo numbers drift apart as photos go. After photo 0 is deleted, tile 1 is photo
    // 2; after that, tile 1 is photo 3; what remains is photo 1 on tile 0.
    const std::vector<Step> steps = {
        {"first", 0, 0, {idOf(1), idOf(2), idOf(3)}, pathAt(1)},
        {"middle", 1, 2, {idOf(1), idOf(3)}, unchanged},
        {"last", 1, 3, {idOf(1)}, unchanged},
        {"only", 0, 1, {}, QStringLiteral("")},
    };
    // Carries the expected value from step to step: it starts as the sentinel, becomes the second
    // photo's path after the first delete, and keeps it until the last photo goes.
    QString photo1 = AppState::shared()->Photo1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        clearToasts();
        const size_t before = count("/Personal/DeleteMobilePhoto");
        tapDelete(s.index);
        ASSERT_TRUE(waitRequests("/Personal/DeleteMobilePhoto", before + 1));
        const dbl::Request r = requests("/Personal/DeleteMobilePhoto").back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "photoID"}));
        EXPECT_EQ(r.param("memberId"), std::to_string(me));
        EXPECT_EQ(qs(r.param("photoID")), idOf(s.deleted));

        EXPECT_EQ(shownIds(), s.left);
        EXPECT_EQ(viewerIds(), s.left);
        EXPECT_EQ(serviceIds(), s.left);
        EXPECT_EQ(screen->collectionview()->numberOfItems(), s.left.size() + 1);
        if (!s.photo1.isNull()) photo1 = s.photo1;
        EXPECT_EQ(AppState::shared()->Photo1, photo1);
        EXPECT_FALSE(AppState::shared()->Photo1.isNull());
        // The toast's top lies at the screen's height divided by 1.35; for a height of 667 that is
        // about 494.
        EXPECT_NEAR(shownToastTop(window.get(), QStringLiteral("删除成功")), Application::mainScreenSize().height() / 1.35, 1.0);
        // The step's place in the list gives the number of successes so far: the third step
        // expects 3.
        EXPECT_EQ(events().count(QStringLiteral("Onclick 删除图片成功")), int(&s - &steps[0]) + 1);
    }
    // An empty album: the add tile alone, and it opens the source sheet.
    ChImageCell* add = tile(0);
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->delete1->isVisible());
    userClick(add);
    settle();
    ASSERT_NE(screen->sourceSheet(), nullptr);
    EXPECT_TRUE(screen->sourceSheet()->isVisibleSheet());
}

TEST_F(AlbumTest, TwoDeletesInFlightRemoveExactlyThoseTwoPhotos)
{
    open();
    const QStringList all = serviceIds();
    ASSERT_EQ(all.size(), 4);
    holdDeletes();
    // Both taps meet the full grid, so they mean photos 1 and 3. Removing by position when the
    // answers come would go wrong: once photo 1 has gone, photo 3 sits at position 2.
    tapDelete(1);
    tapDelete(3);
    ASSERT_TRUE(waitFor([&] { return count("/Personal/DeleteMobilePhoto") >= 2; }));
    EXPECT_EQ(shownIds(), all) << "nothing goes before the answers";
    primary.releaseHung();
    ASSERT_TRUE(waitDeletesAnswered(2));
    EXPECT_EQ(shownIds(), (QStringList{all[0], all[2]}));
    EXPECT_EQ(viewerIds(), (QStringList{all[0], all[2]}));
    EXPECT_EQ(serviceIds(), shownIds());
    // The first photo was not among the two, so the own main photo stays as it was.
    EXPECT_EQ(AppState::shared()->Photo1, QStringLiteral("/sentinel.png"));
}

// A delete tapped again before its answer asks once: the second would be refused ("已删除").
TEST_F(AlbumTest, ADeleteTappedAgainBeforeItsAnswerAsksOnce)
{
    open();
    const QStringList all = serviceIds();
    ASSERT_EQ(all.size(), 4);
    holdDeletes();
    tapDelete(1);
    tapDelete(1);
    ASSERT_TRUE(waitFor([&] { return count("/Personal/DeleteMobilePhoto") >= 1; }));
    // Gives a second request time to arrive before the exact count; the wait above ends with the
    // first one.
    settle();
    EXPECT_EQ(count("/Personal/DeleteMobilePhoto"), 1u);
    primary.releaseHung();
    ASSERT_TRUE(waitDeletesAnswered(1));
    // Counted again after the answer, since the second tap must not have been kept back and sent
    // later either.
    EXPECT_EQ(count("/Personal/DeleteMobilePhoto"), 1u);
    EXPECT_EQ(shownIds(), (QStringList{all[0], all[2], all[3]}));
    EXPECT_EQ(serviceIds(), shownIds());
}

TEST_F(AlbumTest, ADeleteAnsweredAfterTheGridChangedRemovesThePhotoItSent)
{
    struct Case {
        const char* name;
        std::vector<P> reloaded; // the album as it loads while the delete is out
        int tapped;              // tile index in the first album {A, B, C}
        QStringList left;
        QString photo1;
    };
    // The delete goes by the id sent, and the photo's position when the answer comes decides about
    // the own main photo. A was first when tapped but second after X arrived: no change. B was
    // second but then first: the next photo, A, takes over. B already gone: nothing is removed,
    // and the answer still counts as a success.
    const std::vector<P> first = {{"A", "1", 1}, {"B", "0", 1}, {"C", "0", 0}};
    const Case cases[] = {
        {"a new photo put first",
         {{"X", "0", 0}, {"A", "1", 1}, {"B", "0", 1}, {"C", "0", 0}},
         0,
         {"X", "B", "C"},
         QStringLiteral("/sentinel.png")},
        {"moved to the front", {{"B", "1", 1}, {"A", "0", 1}, {"C", "0", 0}}, 1, {"A", "C"}, pathOf("A")},
        {"gone already", {{"A", "1", 1}, {"C", "0", 0}}, 1, {"A", "C"}, QStringLiteral("/sentinel.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case changes this value, so each case starts from the sentinel again.
        AppState::shared()->Photo1 = QStringLiteral("/sentinel.png");
        Reply held = Reply::json(R"({"success":"1","info":"删除成功"})");
        held.hang = true;
        primary.on("POST", "/v5/Personal/DeleteMobilePhoto", held);
        scriptAlbum(first);
        open();
        const size_t before = count("/Personal/DeleteMobilePhoto");
        tapDelete(c.tapped);
        ASSERT_TRUE(waitFor([&] { return count("/Personal/DeleteMobilePhoto") > before; }));
        EXPECT_EQ(qs(requests("/Personal/DeleteMobilePhoto").back().param("photoID")), QString::fromLatin1(first[c.tapped].id));
        scriptAlbum(c.reloaded);
        // The answer to the delete may be released only once the new album is in the grid; the
        // counter of loaded albums shows that moment.
        const int loads = screen->loadedAlbums();
        screen->loadData();
        ASSERT_TRUE(waitFor([&] {
            settle(1);
            return screen->loadedAlbums() > loads;
        }));
        const int answered = events().count(QStringLiteral("Onclick 删除图片成功"));
        primary.releaseHung();
        ASSERT_TRUE(waitDeletesAnswered(answered + 1));
        EXPECT_EQ(shownIds(), c.left);
        EXPECT_EQ(viewerIds(), c.left);
        EXPECT_EQ(AppState::shared()->Photo1, c.photo1);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AlbumTest, RefusedOrFailedDeletesChangeNothingAndSayWhy)
{
    struct Case {
        const char* name;
        Reply reply;
        QString toast; // empty: the client's own message
        bool failure;  // the failure callback ran
    };
    // Only the text "1" counts as success; a JSON true does not. A refusal shows the service's
    // info if there is one, else the standard text.
    const Case cases[] = {
        {"refused with info", Reply::json(R"({"success":"0","info":"审核中的照片不能删除"})"),
         QStringLiteral("审核中的照片不能删除"), false},
        {"refused without info", Reply::json(R"({"success":"0"})"), QStringLiteral("删除失败"), false},
        {"success as true", Reply::json(R"({"success":true,"info":"稍后再试"})"), QStringLiteral("稍后再试"), false},
        {"no object", Reply::json(R"(["1"])"), QStringLiteral("删除失败"), false},
        {"not json", Reply::text("success=1", "text/plain"), QStringLiteral("删除失败"), false},
        {"server error", Reply::text("<html>oops</html>", "text/html", 500), QString(), true},
    };
    // One screen serves all the cases, because none of them may change it. Tapping tile 0 anew
    // each time also shows that a refused or failed delete leaves the photo free to be asked for
    // again.
    open();
    const QStringList all = shownIds();
    ASSERT_EQ(all.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same text, so a toast left from the case before could pass for
        // the new one.
        clearToasts();
        primary.on("POST", "/v5/Personal/DeleteMobilePhoto", c.reply);
        const int failures = events().count(QStringLiteral("Onclick 删除图片异常"));
        const size_t before = count("/Personal/DeleteMobilePhoto");
        tapDelete(0);
        ASSERT_TRUE(waitRequests("/Personal/DeleteMobilePhoto", before + 1));
        settle();
        EXPECT_EQ(shownIds(), all);
        EXPECT_EQ(viewerIds(), all);
        EXPECT_EQ(AppState::shared()->Photo1, QStringLiteral("/sentinel.png"));
        // With no text given, no toast at all may be recorded; the failure event below is then the
        // sign that the error was handled.
        if (!c.toast.isEmpty()) EXPECT_TRUE(hasToast(c.toast)) << toastTexts().join('|').toStdString();
        else EXPECT_TRUE(toastTexts().isEmpty()) << toastTexts().join('|').toStdString();
        EXPECT_EQ(events().count(QStringLiteral("Onclick 删除图片异常")), failures + (c.failure ? 1 : 0));
        EXPECT_EQ(events().count(QStringLiteral("Onclick 删除图片成功")), 0);
    }
}

TEST_F(AlbumTest, AnAlbumReplyThatIsNoAlbumKeepsTheGrid)
{
    const std::vector<std::pair<const char*, Reply>> bad = {
        {"a list", Reply::json(R"([{"ID":"1"}])")},
        {"grid list a text", Reply::json(R"({"mainPhotoID":"1","commonPhotoList":"1,2","LookMaxImg":[]})")},
        {"viewer list an object", Reply::json(R"({"mainPhotoID":"1","commonPhotoList":[],"LookMaxImg":{"ID":"1"}})")},
        {"lists missing", Reply::json(R"({"mainPhotoID":"1"})")},
        {"lists null", Reply::json(R"({"commonPhotoList":null,"LookMaxImg":null})")},
        {"text", Reply::text("oops", "text/plain")},
        {"server error", Reply::text("<html>oops</html>", "text/html", 500)},
    };
    // Kept because the loop below replaces the route; the second half needs the sample album
    // again.
    const dbl::ServiceDouble::Handler sample = primary.handlerFor("GET", "/v5/Personal/GetEditPhotoJson");
    ASSERT_TRUE(bool(sample));
    // On first opening: the add tile alone.
    for (const auto& [name, reply] : bad) {
        SCOPED_TRACE(std::string("first ") + name);
        primary.on("GET", "/v5/Personal/GetEditPhotoJson", reply);
        open();
        EXPECT_EQ(screen->collectionview()->numberOfItems(), 1);
        // A reply that is no album is not counted as a load, which is why tests can wait on this
        // counter.
        EXPECT_EQ(screen->loadedAlbums(), 0);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Later: what was shown stays.
    primary.onHandler("GET", "/v5/Personal/GetEditPhotoJson", sample);
    open();
    const QStringList shown = shownIds();
    ASSERT_EQ(shown.size(), 4);
    for (const auto& [name, reply] : bad) {
        SCOPED_TRACE(name);
        primary.on("GET", "/v5/Personal/GetEditPhotoJson", reply);
        const size_t before = count("/Personal/GetEditPhotoJson");
        screen->loadData();
        ASSERT_TRUE(waitRequests("/Personal/GetEditPhotoJson", before + 1));
        EXPECT_EQ(shownIds(), shown);
        EXPECT_EQ(screen->collectionview()->numberOfItems(), 5);
        ChImageCell* cell = tile(0);
        ASSERT_NE(cell, nullptr);
        // The tile is checked as well as the model: the cover's label must still be drawn from the
        // album loaded before.
        EXPECT_EQ(cell->title->text(), QStringLiteral("已设为封面"));
    }
}

TEST_F(AlbumTest, TheAddTileUploadsThroughTheFlowAndTheApprovedPhotoBecomesTheCoverInTheViewer)
{
    struct Case {
        const char* name;
        const char* sheetButton;
        ImagePickerKit::Source source;
        const char* event;
        int saved; // saved-photos writes
    };
    const Case cases[] = {
        {"library", "照片图库", ImagePickerKit::Source::PhotoLibrary, "Onclick 照片图库", 1},
        {"camera", "拍照上传", ImagePickerKit::Source::Camera, "Onclick 拍照上传", 2},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each round, so the number of saved pictures below belongs to this round alone.
        album.clear();
        // Also the add tile's item index: 4 in the first round and 5 in the second, after one
        // upload.
        const int n = int(shownIds().size());
        // The sheet of the last round has gone.
        ASSERT_TRUE(waitFor([&] {
            clock.advance(20);
            settle(1);
            return !screen->sourceSheet() || screen->sourceSheet()->isHidden();
        }));
        ChImageCell* add = tile(n);
        ASSERT_NE(add, nullptr);
        QWidget* under = widgetUnder(add);
        ASSERT_TRUE(under == add || add->isAncestorOf(under))
            << (under ? under->metaObject()->className() : "nothing") << " " << (under ? qPrintable(under->objectName()) : "");
        userClick(add);
        settle();
        ActionSheet* sheet = screen->sourceSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), QStringLiteral("请选择文件"));
        ASSERT_EQ(sheet->numberOfButtons(), 3);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("照片图库"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("拍照上传"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QStringLiteral("取消"));
        // The pick is scripted before the button is tapped, since the tap leads straight to the
        // picker. The 300 by 240 picture is cropped to a square of its shorter side, so the editor
        // gets 240 by 240.
        picker.scriptPick(picture(QColor(200, 60, 90), 300, 240));
        const int pick = c.source == ImagePickerKit::Source::Camera ? 1 : 0;
        ASSERT_TRUE(sheetShown());
        userClick(sheet->button(pick));
        // The picker is asked for once the sheet's closing animation is over, so the clock goes
        // one millisecond past it.
        clock.advance(ActionSheet::kAnimationMs + 1);
        settle();
        ASSERT_FALSE(picker.requests().isEmpty());
        EXPECT_EQ(picker.requests().last(), c.source);
        EXPECT_EQ(picker.editings().last(), ImagePickerKit::Editing::SquareCrop) << "the picker's own square crop";
        EXPECT_TRUE(events().contains(QString::fromUtf8(c.event)));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->originalImage().size(), QSize(240, 240));
        const size_t loads = count("/Personal/GetEditPhotoJson");
        userClick(editor()->view()->findChild<QPushButton*>(QStringLiteral("photoEditorDone")));
        settle();
        EXPECT_EQ(nav->topViewController(), screen);
        // Uploads are counted over the whole test: one after the library round, two after the
        // camera round.
        ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", size_t(&c - cases) + 1));
        finishUploads();
        const dbl::Request up = requests("/Personal/UploadMemberPhoto").back();
        EXPECT_EQ(up.param("dataType"), "common");
        EXPECT_EQ(up.param("memberId"), std::to_string(me));
        EXPECT_EQ(album.saved().size(), c.saved);
        // The album reloads with the new photo at the end, not yet reviewed.
        ASSERT_TRUE(waitFor([&] {
            settle(1);
            return shownIds().size() == n + 1;
        }));
        EXPECT_GT(count("/Personal/GetEditPhotoJson"), loads);
        EXPECT_EQ(shownIds().last(), serviceIds().last());
        ChImageCell* added = tile(n);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->title->text(), QStringLiteral("未处理"));
        EXPECT_FALSE(screen->flow()->HUD() && screen->flow()->HUD()->isVisible() && !screen->flow()->HUD()->isHiding());
    }

    // Before its review the viewer offers no cover button for it.
    const int last = int(shownIds().size()) - 1;
    const QString newId = shownIds().last();
    tapTile(last);
    auto* viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->index1, ImageBrowserController::OwnAlbum);
    // The viewer counts from 1: the sixth photo is item 5 in the grid and 6 here.
    EXPECT_EQ(viewer->index, last + 1);
    // Despite its name the field holds the id of the current cover photo here, not a member's id.
    EXPECT_EQ(viewer->photoMemberID, dbl::sampleCoverPhoto(*world, me));
    EXPECT_EQ(viewer->mutarray.size(), last + 1);
    EXPECT_TRUE(!viewer->coverbutton || !viewer->coverbutton->isVisible());
    nav->popViewControllerAnimated(false);
    settle();
    waitIdle();

    // Approved by the service: back on view, the album shows it plain; in the viewer it becomes the cover.
    EXPECT_EQ(dbl::decidePhotoReview(*world, me, true), 3); // the seeded waiting photo and the two uploads
    // Covering the album with an empty screen and coming back makes it appear again, and that is
    // when it reloads.
    nav->pushViewController(new ViewController(), false);
    settle();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([&] {
        settle(1);
        return screen->chimaModel().commonPhotoList.last().ApproveStatus() == PhotoModel::kApproved;
    }));
    EXPECT_FALSE(tile(last)->titleview->isVisible());
    tapTile(last);
    viewer = qobject_cast<ImageBrowserController*>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->coverbutton, nullptr);
    ASSERT_TRUE(viewer->coverbutton->isVisible());
    EXPECT_EQ(viewer->coverbutton->text(), QStringLiteral("设为封面头像"));
    userClick(viewer->coverbutton);
    ASSERT_TRUE(waitRequests("/Personal/SetCoverPicture", 1));
    // The viewer goes back to the album, which reloads.
    ASSERT_TRUE(waitFor([&] {
        // The request alone is not enough: the new cover id reaches the model only when the album
        // has loaded again.
        settle(1);
        return screen->chimaModel().mainPhotoID() == newId;
    }));
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(QString::number(dbl::sampleCoverPhoto(*world, me)), newId);
    // The own main photo must follow the new cover, here the path of the last photo in the list.
    EXPECT_EQ(AppState::shared()->Photo1, screen->chimaModel().commonPhotoList.last().photo());
    EXPECT_EQ(tile(last)->title->text(), QStringLiteral("已设为封面"));
    EXPECT_EQ(screen->chimaModel().mainPhotoID(), newId);
}

TEST_F(AlbumTest, ARefusedUploadLeavesTheAlbumAsItWas)
{
    open();
    const QStringList shown = shownIds();
    primary.on("POST", "/v5/Personal/UploadMemberPhoto", Reply::json(R"({"Status":false,"Message":"照片太小"})"));
    // Taken before the editor opens, so the single reload on the way back from it is the only one
    // expected below.
    const size_t loads = count("/Personal/GetEditPhotoJson");
    // The item after the last photo is the add tile.
    userClick(tile(int(shown.size())));
    settle();
    ASSERT_NE(screen->sourceSheet(), nullptr);
    picker.scriptPick(picture(Qt::darkGreen));
    ASSERT_TRUE(sheetShown());
    userClick(screen->sourceSheet()->button(0));
    clock.advance(ActionSheet::kAnimationMs + 1);
    settle();
    ASSERT_NE(editor(), nullptr);
    userClick(editor()->view()->findChild<QPushButton*>(QStringLiteral("photoEditorDone")));
    ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", 1));
    finishUploads();
    EXPECT_TRUE(hasToast(QStringLiteral("照片太小")));
    EXPECT_EQ(nav->topViewController(), screen);
    // Back from the editor the album reloads as always; the refusal adds no reload.
    EXPECT_EQ(count("/Personal/GetEditPhotoJson"), loads + 1);
    EXPECT_EQ(shownIds(), shown);
    // The scripted refusal stands in front of the service's own upload handler, so no photo was
    // stored there either.
    EXPECT_EQ(serviceIds(), shown);
    ASSERT_NE(screen->flow()->HUD(), nullptr);
    EXPECT_TRUE(!screen->flow()->HUD()->isVisible() || screen->flow()->HUD()->isHiding());
}
