// The photo upload screen and its pick, edit and upload flow, through the real client
// against the service double, with real widgets offscreen and the virtual clock.
#include "tests/support/MineFixture.h"

#include "features/profile/PickEditUploadFlow.h"
#include "features/profile/UploadPhotoViewController.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/ViewTags.h"
#include "servicedouble/SamplePhotos.h"

#include <QLabel>
#include <QPushButton>
#include <QDateTime>
#include <QRegularExpression>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

// Each case drives the screen the way a member would: a scripted picker answer, a tap on a source
// button, a tap on an editor button, then the network and the HUD fade run out. The helpers below
// are those steps in that order, so a case mostly states its picture, its button and what must
// have reached the service.
class UploadPhotoTest : public MineFixture {
protected:
    void SetUp() override
    {
        MineFixture::SetUp();
        // Reset on the way in and again in TearDown, so that a creation failure set through
        // setCreationFails in one case does not reach the next.
        kits().photoEdit.reset();
        screen = push(new UploadPhotoViewController());
        // Drops whatever the setup and the push posted, so that posted("iSAlertShow") counts from
        // zero with the screen already up.
        NotificationCenter::defaultCenter().clearHistory();
    }
    void TearDown() override
    {
        kits().photoEdit.reset();
        MineFixture::TearDown();
    }

    // Found by object name: texts and layout may change without touching the tests, the two names
    // may not.
    QPushButton* source(bool camera) const
    {
        return screen->view()->findChild<QPushButton*>(camera ? QStringLiteral("cameraButton") : QStringLiteral("libraryButton"));
    }
    // Null whenever the top screen is anything but the editor, so this serves both as access to
    // the editor and as the check that it is open.
    PhotoEditorViewController* editor() const { return qobject_cast<PhotoEditorViewController*>(nav->topViewController()); }
    // Taps a source button, answers the picker with `pic` and waits for the editor.
    bool pickThrough(bool camera, const QImage& pic)
    {
        // The answer is scripted before the tap, so it is already waiting when the picker opens. A
        // case that needs the picker to stay open taps first and scripts later.
        picker.scriptPick(pic);
        userClick(source(camera));
        settle();
        return editor() != nullptr;
    }
    // Needs an open editor, as editor() is used here without a null check; call it after
    // pickThrough returned true. The ASSERT ends this helper alone, not the calling test.
    void tapEditor(const char* name)
    {
        QWidget* button = editor()->view()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        userClick(button);
        settle();
    }
    // A fresh copy at each call, holding what this test has sent so far. Cases that loop therefore
    // compare against a count taken earlier.
    std::vector<dbl::Request> uploads() const { return requests("/Personal/UploadMemberPhoto"); }
    // Lets an upload (if any) finish and the HUD fade.
    void finishUploads()
    {
        // The order matters: the reply has to arrive before the HUD starts to hide, and the fade
        // runs on the virtual clock, so it ends only when the clock is moved past kFadeMs. The
        // last turns of the event loop deliver what the timer set off.
        waitIdle();
        clock.advance(HUDView::kFadeMs + 1);
        settle(3);
    }
    // Null in two situations: before the first upload has made a HUD, and after the screen was
    // popped, since the HUD is reached through the screen.
    HUDView* hud() const { return screen ? screen->flow()->HUD() : nullptr; }
    // A HUD that is still fading already counts as gone, so checks for hiding do not depend on how
    // far the fade has come.
    bool hudVisible() const { return hud() && hud()->isVisible() && !hud()->isHiding(); }

    QPointer<UploadPhotoViewController> screen; // deleted once popped
};

} // namespace

TEST_F(UploadPhotoTest, EditedPictureGoesUpAsTheMembersCommonPhotoAndClosesTheScreen)
{
    ASSERT_EQ(screen->view()->objectName(), "UploadPhotoViewController");
    EXPECT_EQ(screen->title(), "上传照片");
    EXPECT_EQ(tagOf(source(true)), 0);
    EXPECT_NE(tagOf(source(false)), 0);

    // The album may hold photos from the start, so the check further down is for one more than
    // this, not for a fixed number.
    const size_t albumBefore = dbl::samplePhotos(*world, me).size();
    // Real time, not the virtual clock: the file name carries the milliseconds of the wall clock,
    // and this value and the later one bracket it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(pickThrough(false, picture(QColor(30, 140, 200), 320, 200)));
    // The picker's square: the editor gets the centred 200 x 200 part.
    EXPECT_EQ(editor()->originalImage().size(), QSize(200, 200));
    // A square stays 200 x 200 when it is turned, and one flat colour looks the same, so the size
    // and colour checks on the sent picture still hold after this edit.
    tapEditor("photoEditorRotate");
    tapEditor("photoEditorDone");
    // Taken now because hud() returns null once success has popped the screen. The guarded pointer
    // copes with the HUD being deleted along with it.
    QPointer<HUDView> shown = hud();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", 1));
    finishUploads();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_EQ(uploads().size(), 1u);
    const dbl::Request req = uploads().front();
    EXPECT_EQ(req.method, "POST");
    // Compared as a whole set, so an extra form field fails as surely as a missing one.
    EXPECT_EQ(keysOf(req.form), (std::set<std::string>{"memberId", "dataType"}));
    EXPECT_EQ(req.param("memberId"), std::to_string(me));
    EXPECT_EQ(req.param("dataType"), "common");
    EXPECT_EQ(req.header("appID"), std::to_string(me));
    EXPECT_FALSE(req.header("appToken").empty());
    ASSERT_EQ(req.files.size(), 1u);
    const dbl::FilePart& part = req.files.front();
    EXPECT_EQ(part.name, "myPhoto");
    EXPECT_EQ(part.contentType, "image/jpeg");
    // The name must be digits and ".jpg" and nothing else; the digits are then read as a time
    // between the two stamps.
    const auto m = QRegularExpression(QStringLiteral(R"(^(\d+)\.jpg$)")).match(qs(part.filename));
    ASSERT_TRUE(m.hasMatch()) << part.filename;
    EXPECT_GE(m.captured(1).toLongLong(), before);
    EXPECT_LE(m.captured(1).toLongLong(), after);
    // Decoded explicitly as JPEG, so the bytes themselves are checked and not just the content
    // type announced with them.
    const QImage sent = QImage::fromData(QByteArray::fromStdString(part.content), "JPEG");
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.size(), QSize(200, 200));
    // Quality 1.0: the flat colour comes back almost exactly.
    const QColor centre = sent.pixelColor(100, 100);
    // JPEG rounds colours even at top quality, hence a small allowance on red and blue together. A
    // centre of red 32 and blue 197 is off by 2 + 3 = 5 and passes.
    EXPECT_LE(std::abs(centre.blue() - 200) + std::abs(centre.red() - 30), 6);

    // The service keeps it at the end of the album, unreviewed.
    const auto stored = dbl::samplePhotos(*world, me);
    ASSERT_EQ(stored.size(), albumBefore + 1);
    EXPECT_EQ(stored.back().status, "未处理");
    EXPECT_EQ(stored.back().approve, 0);
    // Equal byte for byte: the album keeps the body as it was sent, with no second encoding.
    EXPECT_EQ(stored.back().bytes, part.content);

    // Success closes the screen and tells the proposals.
    EXPECT_EQ(nav->topViewController(), base);
    EXPECT_EQ(posted("iSAlertShow"), 1);
    // Either outcome will do: the HUD went away with its screen, or it still exists but is hidden.
    EXPECT_TRUE(!shown || !shown->isVisible());
}

// The editor's first frame: the picture fills the space over its buttons (not the size
// the label had before it was laid out), and its back item is white on the brand bar;
// the back item cancels the edit and sends nothing.
TEST_F(UploadPhotoTest, TheEditorShowsThePictureAtItsSizeAndAWhiteBackItem)
{
    // Tinted before the editor opens, so that white and dark pixels can be told from the bar
    // behind the back item.
    nav->navigationBar()->setBarTintColor(brandPink());
    const QColor blue(30, 140, 200);
    ASSERT_TRUE(pickThrough(false, picture(blue, 320, 200)));
    settle(3);
    QWidget* frame = editor()->view();
    auto* image = frame->findChild<QLabel*>(QStringLiteral("photoEditorImage"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isVisible());
    // The picture is square, so the shorter side of the label limits it. In a label of 375 x 500
    // the side is 375 and the square starts 62 points down. The cropped picture is only 200 wide,
    // so a side over 200 means it was scaled up to fill.
    const int side = std::min(image->width(), image->height());
    ASSERT_GT(side, 200);

    // On the screen: the picture's colour over the centred square the label shows, black
    // just outside it along the longer side.
    const QImage shown = window->grab().toImage();
    const QRect square = rectInWindow(image, QRect((image->width() - side) / 2, (image->height() - side) / 2, side, side));
    // The grab is in device pixels while widget geometry is in points. At a ratio of 2 the point
    // (10, 20) is read at pixel (20, 40).
    const qreal dpr = shown.devicePixelRatio();
    auto colourAt = [&](QPoint p) { return shown.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
    // The centre alone would also pass for a picture drawn too small, so the four corners are
    // sampled too, 4 points inside to stay off the edge.
    for (QPoint p : {square.center(), square.topLeft() + QPoint(4, 4), square.bottomRight() - QPoint(4, 4),
                     QPoint(square.left() + 4, square.bottom() - 4), QPoint(square.right() - 4, square.top() + 4)}) {
        const QColor c = colourAt(p);
        EXPECT_LE(std::abs(c.red() - blue.red()) + std::abs(c.green() - blue.green()) + std::abs(c.blue() - blue.blue()), 12)
            << p.x() << "," << p.y();
    }

    // The back item the member sees at the bar's left: a white glyph on the pink bar,
    // no dark ink.
    NavigationBar* bar = nav->navigationBar();
    // Looked up by position, not by name, to get whatever really lies under the finger. If the
    // result is the bar itself, no item sits there.
    QWidget* back = widgetUnder(bar, QPoint(20, NavigationBar::kStatusBarHeight + 22));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, bar);
    const QImage barShown = bar->grab().toImage();
    const qreal bdpr = barShown.devicePixelRatio();
    const QRect itemRect(back->mapTo(bar, QPoint(0, 0)), back->size());
    int white = 0, dark = 0;
    // The bounds are inclusive because QRect::bottom() and right() are the last row and column
    // inside the rectangle.
    for (int y = itemRect.top(); y <= itemRect.bottom(); ++y)
        for (int x = itemRect.left(); x <= itemRect.right(); ++x) {
            const QColor c = barShown.pixelColor(int(x * bdpr), int(y * bdpr));
            // White needs all three channels above 240, dark needs even the brightest below 120. A
            // blended edge pixel such as (250, 200, 210) counts as neither.
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240) ++white;
            if (std::max({c.red(), c.green(), c.blue()}) < 120) ++dark;
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(dark, 0);

    // Guarded, since popping the editor may delete it; the comparison below then sees null, which
    // is not the top screen either.
    QPointer<PhotoEditorViewController> open = editor();
    userClick(back);
    settle();
    EXPECT_NE(nav->topViewController(), open.data());
    // Gives an upload that was wrongly started the time to show up before the list is checked for
    // being empty.
    finishUploads();
    EXPECT_TRUE(uploads().empty());
}

// Two things add an album write independently: a pick through the camera button, and finishing
// with the done button. Camera with done gives 1 + 1 = 2, camera with the original kept gives 1 +
// 0, library with done gives 0 + 1, and a cancelled library pick gives 0.
TEST_F(UploadPhotoTest, SavedPhotosWritesAndUploadsFollowSourceAndEditorChoice)
{
    struct Case {
        const char* name;
        bool camera;
        bool cameraAvailable;
        const char* editorButton;
        int saved;
        size_t uploaded;
    };
    const Case cases[] = {
        {"camera, done", true, true, "photoEditorDone", 2, 1},
        {"library, done", false, true, "photoEditorDone", 1, 1},
        {"camera, keep original", true, true, "photoEditorKeepOriginal", 1, 1},
        {"library, cancel", false, true, "photoEditorCancel", 0, 0},
        {"camera missing: library, still saved", true, false, "photoEditorDone", 2, 1},
    };
    // Every upload is refused so that the screen stays for the next case.
    primary.on("POST", "/v5/Personal/UploadMemberPhoto", Reply::json(R"({"Status":false,"Message":"再试一次"})"));
    // Uploads pile up over the loop, unlike the album, which is emptied for each case. So the
    // expected upload count is this base plus the row's own number.
    size_t sentBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        album.clear();
        picker.setSourceAvailable(ImagePickerKit::Source::Camera, c.cameraAvailable);
        const int requestsBefore = picker.requests().size();
        ASSERT_TRUE(pickThrough(c.camera, picture(Qt::darkGreen, 240, 300)));
        ASSERT_EQ(picker.requests().size(), requestsBefore + 1);
        // The source that opens depends on the button and on availability: without a camera the
        // library opens instead.
        EXPECT_EQ(picker.requests().back(),
                  c.camera && c.cameraAvailable ? ImagePickerKit::Source::Camera : ImagePickerKit::Source::PhotoLibrary);
        // The flag follows the button that was tapped, not the source that opened. That is why the
        // last row still saves two pictures although the library supplied the first.
        EXPECT_EQ(screen->isCreame(), c.camera);
        tapEditor(c.editorButton);
        // The cancel row has nothing to wait for; there the count below shows that nothing went
        // out.
        if (c.uploaded) waitRequests("/Personal/UploadMemberPhoto", sentBefore + c.uploaded);
        finishUploads();
        EXPECT_EQ(album.saved().size(), c.saved);
        EXPECT_EQ(uploads().size(), sentBefore + c.uploaded);
        sentBefore = uploads().size();
        // The editor is gone and the bar is back.
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(nav->isNavigationBarHidden());
        clearToasts();
    }
}

TEST_F(UploadPhotoTest, ProgressLabelsAndTheReusedHudStartingFromZero)
{
    // A refusal keeps the screen up, which the later steps need to reach the same flow and its
    // HUD.
    primary.on("POST", "/v5/Personal/UploadMemberPhoto", Reply::json(R"({"Status":false,"Message":"稍后再试"})"));
    ASSERT_TRUE(pickThrough(false, picture(Qt::red)));
    tapEditor("photoEditorDone");
    ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", 1));
    HUDView* first = hud();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mode(), HUDView::Mode::DeterminateHorizontalBar);
    EXPECT_EQ(first->text(), "100%"); // the whole body went out
    finishUploads();
    EXPECT_FALSE(hudVisible());

    struct Case {
        qint64 done, total;
        QString label;
        qreal progress;
    };
    // One digit is padded with a blank to the width of two: 5 of 100 is " 5%", 1 of 2 is "50%".
    // The starting text "0%" checked further down has no such blank.
    const Case cases[] = {
        {5, 100, QStringLiteral(" 5%"), 0.05}, {1, 2, QStringLiteral("50%"), 0.5}, {400, 400, QStringLiteral("100%"), 1.0}};
    // Drives the flow directly, without a request, so that exact byte counts can be fed in.
    screen->flow()->hudTipWillShow(true);
    for (const Case& c : cases) {
        screen->flow()->uploadProgress(c.done, c.total);
        EXPECT_EQ(hud()->text(), c.label);
        EXPECT_DOUBLE_EQ(hud()->progress(), c.progress);
    }
    // Shown again for the next upload: the same HUD, back at 0 and "0%".
    screen->flow()->hudTipWillShow(true);
    // The same pointer as in the first upload: hiding keeps the HUD for reuse, and showing it
    // wipes the 100% left by the last row.
    EXPECT_EQ(hud(), first);
    EXPECT_EQ(hud()->text(), "0%");
    EXPECT_DOUBLE_EQ(hud()->progress(), 0.0);
    screen->flow()->hudTipWillShow(false);
    finishUploads();

    // A second real upload from the same screen uses that HUD too.
    ASSERT_TRUE(pickThrough(false, picture(Qt::blue)));
    tapEditor("photoEditorDone");
    ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", 2));
    EXPECT_EQ(hud(), first);
    // Reuse must not add the HUD to the window a second time.
    EXPECT_EQ(HUDView::allIn(window.get()).count(first), 1);
}

TEST_F(UploadPhotoTest, RefusalsShowTheirMessageKeepTheScreenAndHideTheHud)
{
    struct Case {
        const char* name;
        Reply reply;
        QString toast; // empty: the client's own message only
    };
    Reply broken = Reply::text("<html>oops</html>", "text/html", 500);
    // A Status sent as the text "false" is a refusal just like the boolean. A reply that is not an
    // object, or one without a message, falls back to the client's own text. The 500 row takes
    // another path, where that text must not appear.
    const Case cases[] = {
        {"refused with message", Reply::json(R"({"Status":false,"Message":"照片不清晰"})"), QStringLiteral("照片不清晰")},
        {"refused without message", Reply::json(R"({"Status":false})"), QStringLiteral("上传失败")},
        {"status as text", Reply::json(R"({"Status":"false","Message":"格式不对"})"), QStringLiteral("格式不对")},
        {"no object", Reply::json(R"([1,2])"), QStringLiteral("上传失败")},
        {"server error", broken, QString()},
    };
    const size_t albumBefore = dbl::samplePhotos(*world, me).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        // Set anew for each row, so the reply given is the row's own.
        primary.on("POST", "/v5/Personal/UploadMemberPhoto", c.reply);
        const size_t before = uploads().size();
        ASSERT_TRUE(pickThrough(false, picture(Qt::gray)));
        tapEditor("photoEditorDone");
        ASSERT_TRUE(waitRequests("/Personal/UploadMemberPhoto", before + 1));
        finishUploads();
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(hudVisible());
        if (!c.toast.isEmpty()) EXPECT_TRUE(hasToast(c.toast)) << toastTexts().join("|").toStdString();
        else EXPECT_FALSE(hasToast(QStringLiteral("上传失败")));
        // The history is not cleared between rows, so this says that no refusal so far has posted
        // the prompt.
        EXPECT_EQ(posted("iSAlertShow"), 0);
    }
    EXPECT_EQ(dbl::samplePhotos(*world, me).size(), albumBefore);
}

TEST_F(UploadPhotoTest, CancelledPickCancelledOrFailedEditorSendNothing)
{
    struct Case {
        const char* name;
        bool cancelPick;
        bool editorFails;
        const char* editorButton; // nullptr: no editor
    };
    const Case cases[] = {
        {"picker cancelled", true, false, nullptr},
        {"editor cannot be made", false, true, nullptr},
        {"editor cancelled", false, false, "photoEditorCancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every row, also to false; otherwise the failure of the second row would still be
        // on in the third.
        kits().photoEdit.setCreationFails(c.editorFails);
        if (c.cancelPick) picker.scriptCancel();
        else picker.scriptPick(picture(Qt::yellow));
        userClick(source(false));
        settle();
        if (c.editorButton) {
            ASSERT_NE(editor(), nullptr);
            tapEditor(c.editorButton);
        }
        finishUploads();
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_TRUE(uploads().empty());
        // Stronger than hidden: the HUD comes into being with an upload, so null means that no row
        // got that far.
        EXPECT_EQ(hud(), nullptr);
        // The flag goes up while the picker is open, so cancelling and failing must both bring it
        // down again.
        EXPECT_FALSE(screen->isAlert());
    }
}

// The prompt belongs to leaving the screen for good. Being covered by the picker or the editor is
// not leaving, so the count stays 0 until the pop and is exactly 1 after it.
TEST_F(UploadPhotoTest, ProposalsAreToldWhenTheScreenLeavesButNotForThePicker)
{
    // The picker is up (no answer yet): the flag holds.
    userClick(source(true));
    settle();
    ASSERT_TRUE(picker.isWaiting());
    EXPECT_TRUE(screen->isAlert());
    // The picked picture's editor covers the screen: no prompt yet.
    picker.scriptPick(picture(Qt::cyan));
    settle();
    ASSERT_NE(editor(), nullptr);
    // The flag drops once the picker has answered, although the screen is still covered, now by
    // the editor.
    EXPECT_FALSE(screen->isAlert());
    EXPECT_EQ(posted("iSAlertShow"), 0);
    tapEditor("photoEditorCancel");
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(posted("iSAlertShow"), 0);
    // The member taps the back item: the prompt comes.
    userClick(screen->backBBI());
    settle();
    EXPECT_EQ(nav->topViewController(), base);
    EXPECT_EQ(posted("iSAlertShow"), 1);
}

TEST_F(UploadPhotoTest, RefusedConnectionHidesTheHudAndKeepsTheScreen)
{
    // Both addresses point at ports nobody listens on, so a second try at the other address is
    // refused as well.
    pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                  QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
    ASSERT_TRUE(pickThrough(false, picture(Qt::magenta)));
    tapEditor("photoEditorDone");
    ASSERT_NE(hud(), nullptr);
    // The result is not checked here; the expectation after finishUploads decides.
    waitFor([&] {
        settle(1);
        return !hudVisible();
    });
    finishUploads();
    EXPECT_FALSE(hudVisible());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(hasToast(QStringLiteral("上传失败")));
    EXPECT_EQ(posted("iSAlertShow"), 0);
}

TEST_F(UploadPhotoTest, TimedOutUploadHidesTheHudAndKeepsTheScreen)
{
    Reply hang = Reply::json("{}");
    // The request is taken in and never answered, so only the client's own time limit can end the
    // upload.
    hang.hang = true;
    primary.on("POST", "/v5/Personal/UploadMemberPhoto", hang);
    ASSERT_TRUE(pickThrough(false, picture(Qt::darkCyan)));
    tapEditor("photoEditorDone");
    // The whole body is out; from here on the server is silent.
    ASSERT_TRUE(waitFor([&] {
        settle(1);
        return count("/Personal/UploadMemberPhoto") >= 1 && hud() && hud()->text() == QStringLiteral("100%");
    }));
    // Without this the later wait for a hidden HUD could succeed for the wrong reason, with the
    // HUD gone before the time ran out.
    EXPECT_TRUE(hudVisible());
    // Fifteen seconds pass on the virtual clock at once. The wait that follows is still needed
    // because the abort is handled by the event loop.
    clock.advance(15'000);
    ASSERT_TRUE(waitFor([&] {
        settle(1);
        return !hudVisible();
    }));
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_FALSE(hasToast(QStringLiteral("上传失败")));
}
