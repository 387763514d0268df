// The registration's side steps: the introduction and contact ids, the avatar upload
// with its sign-in, and the member agreement page; real screens offscreen, the real
// API client against the service double, delays on the virtual clock.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/UserInput.h"

#include "app/TabBarController.h"
#include "features/account/BarcodeViewController.h"
#include "features/account/BindViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/ContentViewController.h"
#include "features/account/EmailViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/PresentViewController.h"
#include "features/account/RadioViewController.h"
#include "features/account/RegistrationKit.h"
#include "features/account/RegisterViewController.h"
#include "features/activities/ASViewController.h"
#include "features/profile/ChangeImageController.h"
#include "features/profile/MineViewController.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/CameraDriver.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/kits/PhotoAlbumKitDriver.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "tests/support/QrPictures.h"
#include "tests/support/HudsGone.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleWorld.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <functional>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {
const std::string kRemarks = "/v5/Personal/UpdateRemarks";
const std::string kUpload = "/v5/Personal/UploadMemberPhoto";
const std::string kCheckLogin = "/v5/Member/CheckLogin";
} // namespace

// Gives each test a member who already has an account and a session, as the steps after
// registration need one. Camera, album and notification permission are replaced by scripted
// drivers that the tests feed and read back. A test usually presents a screen with show(), clicks
// or calls its handlers, waits with settle(), and then looks at the recorded requests and at the
// screen that followed. What a step leaves behind is either a presented screen or a new window
// root, and loops must undo whichever it was.
class RegistrationStepsTest : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        // The kits are handed pointers to members of this fixture, so the drivers must be taken
        // out again before the fixture is destroyed; TearDown() does that with nullptr.
        ImagePickerKit::install(&picker);
        PhotoAlbumKit::install(&album);
        NotificationPermissionKit::install(&permission);
        dbl::SampleAccountRecord r;
        r.phone = "13833334444";
        r.password = "abcdef";
        r.displayName = "新人";
        // The record that comes back is the one to keep: its member id and token feed the stored
        // session below and the expected values in the tests.
        member = primary.sampleWorld()->accounts().create(r);
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), QVariant::fromValue<qint64>(member.memberId));
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), QString::fromStdString(member.token));
        // Called once the stored id and token are in place. The upload tests then expect the same
        // two values in the appID and appToken headers.
        CKHttpCommunicate::applySessionHeaders();
    }
    void TearDown() override
    {
        ApiFixture::TearDown();
        ImagePickerKit::install(nullptr);
        PhotoAlbumKit::install(nullptr);
        NotificationPermissionKit::install(nullptr);
    }

    // Waits for a total of n requests to the path and for the activity indicator to go out, since
    // a recorded request may still have its reply on the way. The flush at the end runs work that
    // the reply put on the virtual clock, such as moving to the next screen.
    bool settle(const std::string& path, size_t n)
    {
        const bool ok = waitFor([&] {
            return primary.requestsTo(path).size() >= n && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
        });
        processEvents(5);
        clock.flush();
        return ok;
    }

    // Presents the screen straight on root, without a navigation stack. A screen that works
    // through its navigation controller, like the profile form in the broken-reply test, has to be
    // wrapped and presented by hand.
    template <class T>
    T* show()
    {
        auto* vc = new T();
        root->presentViewController(vc, false);
        clock.flush();
        return vc;
    }

    ImagePickerKitDriver picker;
    PhotoAlbumKitDriver album;
    NotificationPermissionKitDriver permission;
    dbl::SampleAccountRecord member;
};

TEST_F(RegistrationStepsTest, ContactIdsAreCheckedAndHandedToStep2)
{
    const struct {
        // The first id must have at least five digits and no leading zero: 1234 is too short,
        // 01234 starts with 0, 1234a has a letter. The second needs at least five characters, so
        // abcd fails and abcde passes. One id is enough, but a bad second id is refused even
        // beside a good first one. A null toast marks input that goes on to step 2.
        const char* qq;
        const char* wx;
        const char* toast;
    } cases[] = {{"", "", "QQ号或者微信号至少要填写一项"},
                 {"1234", "", "请输入正确的QQ号"},
                 {"01234", "", "请输入正确的QQ号"},
                 {"1234a", "", "请输入正确的QQ号"},
                 {"", "abcd", "请输入正确的微信号"},
                 {"12345", "abcd", "请输入正确的微信号"},
                 {"12345", "", nullptr},
                 {"", "abcde", nullptr},
                 {"987654321", "wx_id_1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qq) + "/" + c.wx);
        auto* step = show<EmailViewController>();
        step->textfield2()->setText(QString::fromUtf8(c.qq));
        step->textfield3()->setText(QString::fromUtf8(c.wx));
        rwa::test::userClick(step->done());
        clock.flush();
        auto* step2 = qobject_cast<PhotoViewController*>(step->presentedViewController());
        if (c.toast) {
            EXPECT_TRUE(toastTexts(window.get()).contains(QString::fromUtf8(c.toast)));
            EXPECT_FALSE(step2);
        } else {
            ASSERT_TRUE(step2);
            EXPECT_EQ(step2->qq, QString::fromUtf8(c.qq));
            EXPECT_EQ(step2->wx, QString::fromUtf8(c.wx));
        }
        // Lets the toast run out, because two neighbouring cases may expect the same text and an
        // old one would satisfy the next check.
        clock.advance(5000);
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
    // The ids are checked and handed over on the device alone; this step sends nothing in any of
    // the cases.
    EXPECT_EQ(primary.requestCount(), 0u);
}

TEST_F(RegistrationStepsTest, TheIntroductionIsSavedAndARefusalStillLeadsOn)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "saved");
        if (refused) primary.on("POST", kRemarks, Reply::json("{\"Status\":false,\"Message\":\"内容不合适\"}"));
        auto* intro = show<PresentViewController>();
        // Ten reached dots and one open one, the same eleven that the dot test expects for this
        // screen.
        EXPECT_EQ(intro->view()->findChildren<QWidget*>(QStringLiteral("corvani_tips_point")).size(), 10);
        EXPECT_EQ(intro->view()->findChildren<QWidget*>(QStringLiteral("corvani_tips")).size(), 1);
        QTest::keyClicks(intro->textview(), QStringLiteral("hi"));
        // Return must not end up in the text. Were it inserted, the field would read "hi" plus a
        // line break, and so would the Remarks sent below.
        QTest::keyClick(intro->textview(), Qt::Key_Return);
        EXPECT_EQ(intro->textview()->toPlainText(), QStringLiteral("hi"));
        rwa::test::userClick(intro->nextBtn());
        // The first round's request is still recorded, so the refused round waits for a total of
        // two and then reads the last one.
        ASSERT_TRUE(settle(kRemarks, refused ? 2 : 1));
        const dbl::Request r = primary.requestsTo(kRemarks).back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(formOf(r, "MemberID"), QString::number(member.memberId));
        EXPECT_EQ(formOf(r, "Remarks"), QStringLiteral("hi"));
        // Checked in both rounds: the refusal shows its message, but the contact step opens all
        // the same.
        EXPECT_TRUE(qobject_cast<EmailViewController*>(intro->presentedViewController()));
        if (refused) EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("内容不合适")));
        root->dismissViewControllerAnimated(false);
        clock.advance(5000);
    }
}

TEST_F(RegistrationStepsTest, TheAvatarIsEditedSavedUploadedWithTheSessionAndSignsIn)
{
    auto* step = show<ContentViewController>();
    // Without a photo the click ends in a toast, and the request count shows that neither the
    // upload nor the sign-in was started.
    rwa::test::userClick(step->nextBtn());
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("请选择头像")));
    EXPECT_EQ(primary.requestCount(), 0u);

    // From the camera: the raw picture and the edited one go to the album.
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    // The picture has to be scripted before the source sheet is answered, since the choice of the
    // camera is what makes the picker deliver it.
    picker.scriptPick(photo);
    step->upImage();
    clock.advance(1000);
    auto* sheet = window->findChild<ActionSheet*>(QStringLiteral("photoSourceSheet"));
    ASSERT_TRUE(sheet);
    // The button is found by its title, so the test does not depend on the order of the sheet's
    // entries. The start value -1 makes a sheet without that title stop at the assertion.
    int cameraIndex = -1;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == QStringLiteral("拍照上传")) cameraIndex = i;
    ASSERT_GE(cameraIndex, 0) << sheet->numberOfButtons();
    sheet->dismissWithClickedButtonIndex(cameraIndex, false);
    clock.advance(1000);
    EXPECT_EQ(picker.requests(), QList<ImagePickerKit::Source>{ImagePickerKit::Source::Camera});
    EXPECT_EQ(picker.editings(), QList<ImagePickerKit::Editing>{ImagePickerKit::Editing::SquareCrop})
        << "the picker's own square crop";
    // One picture at this point is the raw one. The second is saved only when the editor finishes,
    // which the count of 2 further down confirms.
    ASSERT_EQ(album.saved().size(), 1);
    PhotoEditorViewController* editor = nullptr;
    // The editor is looked for under the window first and then among the children of the step, so
    // the test does not rely on which of them is its parent.
    for (PhotoEditorViewController* e : window->findChildren<PhotoEditorViewController*>()) editor = e;
    if (!editor)
        for (QObject* o : step->findChildren<PhotoEditorViewController*>()) editor = qobject_cast<PhotoEditorViewController*>(o);
    ASSERT_TRUE(editor);
    // The square takes the shorter side: 400 by 300 becomes 300 by 300, the size then expected of
    // the kept image and of the uploaded file.
    editor->cropSquare();
    editor->finish();
    clock.flush();
    EXPECT_TRUE(step->isImage());
    EXPECT_EQ(album.saved().size(), 2);
    EXPECT_EQ(step->userImage().size(), QSize(300, 300));

    rwa::test::userClick(step->nextBtn());
    EXPECT_FALSE(step->nextBtn()->isEnabled());
    // Waiting for the sign-in request also covers the upload, because the sign-in is sent after
    // it; the upload can then be read with at(0).
    ASSERT_TRUE(settle(kCheckLogin, 1));
    const dbl::Request up = primary.requestsTo(kUpload).at(0);
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.header("appID"), std::to_string(member.memberId));
    EXPECT_EQ(up.header("appToken"), member.token);
    EXPECT_EQ(formOf(up, "memberId"), QString::number(member.memberId));
    EXPECT_EQ(formOf(up, "dataType"), QStringLiteral("main"));
    ASSERT_EQ(up.files.size(), 1u);
    EXPECT_EQ(up.files[0].name, "myPhoto");
    EXPECT_EQ(up.files[0].filename, "2.jpg");
    EXPECT_EQ(up.files[0].contentType, "image/jpeg");
    // Only the size of the decoded picture is compared. JPEG is lossy, so its pixels need not
    // equal those of the source.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(up.files[0].content)).size(), QSize(300, 300));
    const dbl::Request login = primary.requestsTo(kCheckLogin).at(0);
    EXPECT_EQ(formOf(login, "MemberID"), QString::number(member.memberId));
    // No push id is simulated here, so the key has to be absent altogether, not sent empty.
    EXPECT_FALSE(login.hasParam("JPushID"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
}

// The main photo a newcomer uploads in the avatar step is in the album afterwards, as its
// cover, and the "我的" header shows it: the service keeps one album per member.
TEST_F(RegistrationStepsTest, TheAvatarIsTheAlbumsCoverAndTheHeadersPictureAfterwards)
{
    auto* step = show<ContentViewController>();
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkMagenta);
    picker.scriptPick(photo);
    step->upImage();
    clock.advance(1000);
    auto* sheet = window->findChild<ActionSheet*>(QStringLiteral("photoSourceSheet"));
    ASSERT_TRUE(sheet);
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == QStringLiteral("拍照上传")) sheet->dismissWithClickedButtonIndex(i, false);
    clock.advance(1000);
    PhotoEditorViewController* editor = nullptr;
    for (PhotoEditorViewController* e : window->findChildren<PhotoEditorViewController*>()) editor = e;
    ASSERT_TRUE(editor);
    // Finishing without a crop is enough here, as this test follows the bytes and not the shape of
    // the picture.
    editor->finish();
    clock.flush();
    ASSERT_TRUE(step->isImage());
    userClick(step->nextBtn());
    ASSERT_TRUE(settle(kCheckLogin, 1));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<TabBarController*>(window->rootViewController()) != nullptr; }));
    // These bytes are the reference for the rest of the test: the album's stored photo and the
    // picture fetched at the end must both equal them.
    const std::string uploaded = primary.requestsTo(kUpload).at(0).files.at(0).content;

    // The service's album: the one photo, its cover, served as uploaded.
    const std::vector<dbl::SamplePhoto> kept = dbl::samplePhotos(*primary.sampleWorld(), member.memberId);
    ASSERT_EQ(kept.size(), 1u);
    // With a single photo kept, the cover can only be that one, so comparing the ids also rules
    // out a cover left from other sample data.
    EXPECT_EQ(dbl::sampleCoverPhoto(*primary.sampleWorld(), member.memberId), kept[0].id);
    EXPECT_EQ(kept[0].bytes, uploaded);

    // "我的": the header's picture, then "相册管理" with the photo as the cover.
    auto* nav = new NavigationController();
    auto* mine = new MineViewController();
    nav->setViewControllers({mine}, false);
    window->setRootViewController(nav);
    ASSERT_TRUE(settle("/v5/Member/GetMyInfo", 1));
    EXPECT_EQ(mine->dict().value(QStringLiteral("MainPhoto")).toString(), QString::fromStdString(kept[0].path));
    auto* album = new ChangeImageController();
    nav->pushViewController(album, false);
    ASSERT_TRUE(settle("/v5/Personal/GetEditPhotoJson", 1));
    // The list is filled after the reply has been handled, so the test waits for its length before
    // taking the first entry.
    ASSERT_TRUE(waitFor([&] { return album->chimaModel().commonPhotoList.size() == 1; }));
    const auto& shown = album->chimaModel().commonPhotoList.first();
    EXPECT_EQ(shown.photo(), QString::fromStdString(kept[0].path));
    EXPECT_EQ(shown.MainPhoto(), QStringLiteral("1"));
    EXPECT_EQ(album->chimaModel().mainPhotoID(), QString::number(kept[0].id));
    // The picture the album shows is the one uploaded.
    QNetworkAccessManager net;
    // The model holds a path below the picture folder, so the test puts the primary base and /img
    // in front, the folder given to loadSampleData() in SetUp().
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(qs(primary.root()) + QStringLiteral("/img") + shown.photo())));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll().toStdString(), uploaded);
    delete reply;
}

TEST_F(RegistrationStepsTest, TheAvatarStepSignsInOnlyOnStatus2)
{
    const struct {
        // Only the value 2 signs in, and it may arrive as text. A plain 1 and a boolean true both
        // lead to the login screen, so a truth test on Status would be wrong here.
        const char* body;
        bool signedIn;
    } cases[] = {{"{\"Status\":1,\"Message\":\"x\"}", false},
                 {"{\"Status\":true,\"Message\":\"x\"}", false},
                 {"{\"Status\":\"2\",\"MemberID\":1,\"validateSatus\":0}", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        primary.on("POST", kCheckLogin, Reply::json(c.body));
        // The case before left a tab bar or the login screen at the window's root, and show()
        // presents on root, so both are renewed together.
        window->setRootViewController(root = new ViewController());
        auto* step = show<ContentViewController>();
        // Replacing the window's root may destroy the step along with its button. The guarded
        // pointer turns null in that case and the text check below is skipped.
        QPointer<QPushButton> next = step->nextBtn();
        const size_t before = primary.requestsTo(kCheckLogin).size();
        // The skip button goes straight to the sign-in, which is why no upload request may exist
        // afterwards.
        rwa::test::userClick(step->passBtn());
        ASSERT_TRUE(settle(kCheckLogin, before + 1));
        EXPECT_TRUE(primary.requestsTo(kUpload).empty());
        if (c.signedIn) {
            EXPECT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
        } else {
            EXPECT_TRUE(qobject_cast<LoginViewController*>(window->rootViewController()));
            clock.advance(1500);
            if (next) EXPECT_EQ(next->text(), QStringLiteral("上传完成"));
        }
    }
}

TEST_F(RegistrationStepsTest, ARefusedOrFailedUploadKeepsThePhotoAndTheButton)
{
    const Reply replies[] = {Reply::json("{\"Status\":false,\"Message\":\"照片不清晰\"}"), Reply::json("{}", 500)};
    size_t n = 0;
    for (const Reply& reply : replies) {
        primary.on("POST", kUpload, reply);
        auto* step = show<ContentViewController>();
        QImage photo(200, 200, QImage::Format_RGB32);
        photo.fill(Qt::red);
        // Hands the picture in directly, leaving out the sheet and the camera, since this test is
        // about what happens after a photo is there.
        step->didFinishPickingImage(photo);
        clock.flush();
        for (PhotoEditorViewController* e : step->findChildren<PhotoEditorViewController*>()) e->cancel(true);
        for (PhotoEditorViewController* e : window->findChildren<PhotoEditorViewController*>()) e->cancel(true);
        clock.flush();
        // Cancelling the editor gives up the edit, not the photo: the picked picture stays and can
        // be uploaded.
        ASSERT_TRUE(step->isImage());
        step->next();
        ASSERT_TRUE(settle(kUpload, ++n));
        EXPECT_TRUE(step->nextBtn()->isEnabled());
        EXPECT_TRUE(step->isImage());
        // The virtual clock must move for the fade to end; the check on the HUD texts would
        // otherwise still find the upload message.
        clock.advance(1000); // the HUD fades out
        processEvents(3);
        EXPECT_FALSE(hudTexts().contains(QStringLiteral("照片上传中...")));
        root->dismissViewControllerAnimated(false);
        clock.advance(5000);
    }
}

TEST_F(RegistrationStepsTest, PushPermissionIsAskedOnlyWhenNothingIsAllowed)
{
    // One allowed type, here the badge, is enough to keep the question away. It is asked only when
    // no type at all is allowed.
    permission.setAllowedTypes(NotificationPermissionKit::Types(NotificationPermissionKit::Badge));
    ContentViewController::alertShow();
    clock.flush();
    EXPECT_FALSE(window->findChild<Alert*>(QStringLiteral("pushPermissionAlert")));
    permission.setAllowedTypes(NotificationPermissionKit::NoType);
    ContentViewController::alertShow();
    clock.advance(1000);
    auto* alert = window->findChild<Alert*>(QStringLiteral("pushPermissionAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleText(), QStringLiteral("“珂维约会”给您发送推送通知"));
    // Index 1 is the answer that leads to the settings. It is given through the delegate, which
    // needs no click on a laid out button.
    alert->delegate()->alertViewClickedButtonAtIndex(alert, 1);
    clock.flush();
    EXPECT_EQ(permission.settingsOpenedCount(), 1);
}

TEST_F(RegistrationStepsTest, TheAgreementOpensOnThePrimaryBaseAndClosesItself)
{
    auto* step1 = show<RegisterViewController>();
    // The switch comes before the page is opened, so an address built from the client's current
    // base would show the backup and fail the comparison.
    CKHttpCommunicate::sharedInstance().switchToBackupHost();
    step1->xieyiOnClick();
    clock.flush();
    auto* nav = qobject_cast<NavigationController*>(step1->presentedViewController());
    ASSERT_TRUE(nav);
    auto* page = qobject_cast<ASViewController*>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageAddress(), QStringLiteral("%1/v5/rwainfo/getInformation?ID=99").arg(qs(primary.root())));
    EXPECT_EQ(page->title(), QStringLiteral("APP会员协议"));
    EXPECT_FALSE(page->shareItem());
    ASSERT_TRUE(page->webView());
    // The page fills the screen under the bar.
    EXPECT_EQ(frameOf(page->webView()), QRectF(0, 64, 375, 667 - 64));
    // The flag is true while the agreement is open and falls when its page closes. The second page
    // below, which is not the agreement, must not raise it.
    EXPECT_TRUE(AppState::shared()->xieyiBool);
    page->goBackAction();
    clock.advance(1000);
    EXPECT_FALSE(AppState::shared()->xieyiBool);
    EXPECT_EQ(step1->presentedViewController(), nullptr);
    // A page with a share text other than 9 offers the share button.
    auto* shared = new ASViewController();
    // The address comes in two pieces, the part up to the question mark and the query, which the
    // page takes as separate fields.
    shared->urlStr = QStringLiteral("%1/rwainfo/getInformation?").arg(qs(primary.root()) + QStringLiteral("/v5"));
    shared->urlziduanStr = QStringLiteral("ID=7");
    shared->title1 = QStringLiteral("关于我们");
    shared->setShareRWAInfo(QStringLiteral("分享给好友"));
    root->presentViewController(ATNavigationController::createAppNavigationController(shared), false);
    clock.flush();
    ASSERT_TRUE(shared->shareItem());
    EXPECT_EQ(shared->shareItem()->font().family(), iconFont(20).family());
    EXPECT_EQ(shared->title(), QStringLiteral("关于我们"));
    shared->goBackAction(); // not the agreement: the stack pops (a lone root stays)
    clock.advance(1000);
    EXPECT_FALSE(AppState::shared()->xieyiBool);
    // The page and its web view go before the engine does.
    window.reset();
    // Deferred deletions run only when their events are sent, and deleting one object may queue
    // others, so several rounds are made.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents(5);
    }
}

TEST_F(RegistrationStepsTest, TheAvatarGoesToThePrimaryBaseWhileTheClientUsesTheBackup)
{
    auto* step = show<ContentViewController>();
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    step->didFinishPickingImage(photo);
    clock.flush();
    // The editor may be a child of the step or of the window, so both are searched, and finishing
    // it is what leaves the step with its photo.
    for (PhotoEditorViewController* e : step->findChildren<PhotoEditorViewController*>()) e->finish();
    for (PhotoEditorViewController* e : window->findChildren<PhotoEditorViewController*>()) e->finish();
    clock.flush();
    ASSERT_TRUE(step->isImage());
    // The session cookie, as the service set it on an earlier reply.
    Reply withCookie = Reply::json("{\"Status\":true}");
    withCookie.headers = {{"Set-Cookie", "ECM_ID=session-77; Path=/"}};
    primary.on("POST", "/v5/Member/Touch", withCookie);
    // This call goes out while the client still uses the primary base, so the cookie is received
    // from the host that later gets the upload. After the switch it must still go along with that
    // upload.
    CKHttpCommunicate::createRequest(QStringLiteral("/Member/Touch"), {}, 0, {}, {});
    ASSERT_TRUE(settle("/v5/Member/Touch", 1));
    CKHttpCommunicate::sharedInstance().switchToBackupHost();
    step->next();
    // Only the arrival of the upload matters here, so the test does not wait for the sign-in that
    // follows it.
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kUpload).empty(); }));
    EXPECT_TRUE(backup.requestsTo(kUpload).empty());
    const dbl::Request up = primary.requestsTo(kUpload)[0];
    EXPECT_EQ(up.header("appID"), std::to_string(member.memberId));
    EXPECT_EQ(up.header("appToken"), member.token);
    ASSERT_EQ(up.cookies.count("ECM_ID"), 1u);
    EXPECT_EQ(up.cookies.at("ECM_ID"), "session-77");
}

// The registration screens, each on its own, for what they share: fields, dots and keyboard.
struct ScreenCase {
    const char* name;
    // A factory instead of a finished screen: each use gets a fresh instance, and no widget is
    // built while the table itself is initialised, before the application object exists.
    std::function<ViewController*()> make;
};

const ScreenCase kScreens[] = {
    {"RegisterViewController", [] { return new RegisterViewController(); }},
    {"PhotoViewController", [] { return new PhotoViewController(); }},
    {"RadioViewController", [] { return new RadioViewController(); }},
    {"PresentViewController", [] { return new PresentViewController(); }},
    {"EmailViewController", [] { return new EmailViewController(); }},
    {"ContentViewController", [] { return new ContentViewController(); }},
    {"MeansViewController", [] { return new MeansViewController(); }},
    {"BindViewController", [] { return new BindViewController(); }},
};

// Each call builds a new screen that the caller has to present. An unknown name gives null, so a
// typing error in a test's table shows up at once.
ViewController* makeScreen(const char* name)
{
    for (const ScreenCase& c : kScreens)
        if (QLatin1String(c.name) == QLatin1String(name)) return c.make();
    return nullptr;
}

TEST_F(RegistrationStepsTest, ATouchBesideTheFieldsTakesTheKeyboardAway)
{
    const struct {
        const char* screen;
        QStringList fields;
    } cases[] = {
        {"RegisterViewController", {"text1", "text2", "text3"}}, {"PhotoViewController", {"userText", "scanField"}},
        {"MeansViewController", {"username", "scanLabel"}},      {"BindViewController", {"phoneField", "codeField"}},
        {"EmailViewController", {"textfield2", "textfield3"}},   {"PresentViewController", {"textview"}},
    };
    // The point is two pixels from the left and bottom edges, a place that none of the fields
    // covers.
    const QPoint beside(2, Application::mainScreenSize().height() - 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ViewController* vc = makeScreen(c.screen);
        root->presentViewController(vc, false);
        clock.flush();
        // Qt gives keyboard focus only inside the active window; without this line setFocus()
        // would not make hasFocus() true.
        QApplication::setActiveWindow(window.get());
        for (const QString& name : c.fields) {
            SCOPED_TRACE(name.toStdString());
            auto* field = vc->view()->findChild<QWidget*>(name);
            ASSERT_TRUE(field);
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
            rwa::test::userClick(vc->view(), beside);
            EXPECT_FALSE(field->hasFocus());
        }
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
    // The profile form's name row starts the name.
    auto* form = new MeansViewController();
    root->presentViewController(form, false);
    clock.flush();
    QApplication::setActiveWindow(window.get());
    // The click lands near the row's lower left corner, outside the text field, so the focus can
    // only come from the row passing the touch on.
    QWidget* nameRow = form->username()->parentWidget();
    rwa::test::userClick(nameRow, QPoint(5, int(frameOf(nameRow).height()) - 2));
    EXPECT_TRUE(form->username()->hasFocus());
}

TEST_F(RegistrationStepsTest, EveryStepShowsItsDotsOnItsPanel)
{
    const double H = Application::mainScreenSize().height();
    // (screen, row inside the panel or the view, dots, reached, spacing divisor, dot y, row units)
    const struct {
        const char* screen;
        // When true, the row is a child of the panel and its frame is in panel coordinates.
        // Otherwise it lies beside the panel in the screen's view, and the expected position
        // starts from the panel's frame there.
        bool inPanel;
        int dots;
        int reached;
        double spacing;
        double dotY;
        double units;
    } cases[] = {
        {"RegisterViewController", true, 6, 1, 32.5, 0, 6},   {"PhotoViewController", false, 6, 2, 32.5, 35, 6},
        {"RadioViewController", true, 6, 3, 32.5, 0, 6},      {"EmailViewController", true, 6, 2, 32.5, 0, 6},
        {"PresentViewController", true, 11, 10, 37.5, 0, 10}, {"ContentViewController", false, 8, 8, 25.5, 35, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ViewController* vc = makeScreen(c.screen);
        root->presentViewController(vc, false);
        clock.flush();
        auto* panel = vc->view()->findChild<QWidget*>(QStringLiteral("bgview"));
        auto* row = vc->view()->findChild<QWidget*>(QStringLiteral("registrationStepDots"));
        ASSERT_TRUE(panel);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->parentWidget(), c.inPanel ? panel : vc->view());
        const QRectF p = c.inPanel ? QRectF(QPointF(0, 0), frameOf(panel).size()) : frameOf(panel);
        const QRectF r = frameOf(row);
        EXPECT_NEAR(r.top(), p.top(), 0.5);
        // The units give the width by which the row is centred: with H at 667, six of them are
        // 112.7, so the row starts 56.4 left of the middle. The real width may be larger. In the
        // avatar step the eighth dot ends at 7 * 667 / 25.5 + 10.0 = 193.1, past ten units at
        // 187.9, and must still lie inside the row.
        EXPECT_NEAR(r.left() + c.units * H / 35.5 / 2, p.center().x(), 0.5);
        // A row is one unit high, 18.8 for H at 667, unless its dots sit lower. With the dots at
        // 35 it has to reach 35 + 10.0 = 45.0, or they would be cut off.
        EXPECT_NEAR(r.height(), std::max(H / 35.5, c.dotY + H / 66.5), 0.5);
        const QList<QLabel*> dots = row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(dots.size(), c.dots);
        for (int i = 0; i < c.dots; ++i) {
            const QRectF d = frameOf(dots[i]);
            // Dots are placed by the spacing divisor, not by the row's units. With 32.5 and H at
            // 667 they stand 20.5 apart, so the third one starts at 41.0.
            EXPECT_NEAR(d.left(), i * H / c.spacing, 0.5) << i;
            EXPECT_NEAR(d.top(), c.dotY, 0.5) << i;
            EXPECT_NEAR(d.width(), H / 66.5, 0.5) << i;
            EXPECT_TRUE(row->rect().contains(dots[i]->geometry())) << "dot " << i << " shows whole";
            EXPECT_EQ(dots[i]->objectName(),
                      i < c.reached ? QStringLiteral("corvani_tips_point") : QStringLiteral("corvani_tips"));
        }
        if (QLatin1String(c.screen) == QLatin1String("RadioViewController")) EXPECT_EQ(tagOf(row), 1);
        root->dismissViewControllerAnimated(false);
        clock.flush();
        // A step in a navigation stack is a whole page: the bar goes.
        auto* stack =
            qobject_cast<NavigationController*>(ATNavigationController::createAppNavigationController(makeScreen(c.screen)));
        // A new instance is made for the stack, since the one above has just been dismissed. The
        // assertion also guards the cast.
        ASSERT_TRUE(stack);
        root->presentViewController(stack, false);
        clock.flush();
        EXPECT_TRUE(stack->isNavigationBarHidden());
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
}

TEST_F(RegistrationStepsTest, ThePanelsMoveOverTheKeyboardAndBack)
{
    // (screen, keyboard height, panel y over it, panel y after it went); a keyboard
    // that leaves room moves nothing.
    const struct {
        const char* screen;
        // The panel goes to the smaller of its resting top and the top that keeps it above the
        // keyboard. For step 1, 667 - 320 - 350 = -3 is above 31, so it moves; with a keyboard of
        // 200 the sum is 117 and it stays at 31. The contact step turns between 340, which gives
        // 7, and 300, which gives 47 against its 35.
        double keyboard;
        double over;
        double rest;
    } cases[] = {
        {"RegisterViewController", 320, 667 - 320 - 350, 31},
        {"RegisterViewController", 200, 31, 31},
        {"EmailViewController", 340, 667 - 340 - 320, 35},
        {"EmailViewController", 300, 35, 35},
        {"PresentViewController", 420, 667 - 420 - 180 - 96, 31},
        {"PhotoViewController", 560, 667 - 560 - 40 - 44 - 31, 91},
        {"PhotoViewController", 216, 91, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(int(c.keyboard)));
        ViewController* vc = makeScreen(c.screen);
        root->presentViewController(vc, false);
        clock.flush();
        auto* panel = vc->view()->findChild<QWidget*>(QStringLiteral("bgview"));
        ASSERT_TRUE(panel);
        Keyboard::postWillShow(c.keyboard);
        // The move is animated, so the clock has to pass its duration before the frame shows the
        // final place; the same holds for the way back.
        clock.advance(300);
        EXPECT_NEAR(frameOf(panel).top(), c.over, 0.5);
        Keyboard::postWillHide(c.keyboard);
        clock.advance(300);
        EXPECT_NEAR(frameOf(panel).top(), c.rest, 0.5);
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
}

TEST_F(RegistrationStepsTest, TheFormPanelsRestAtTheTopOfThePageWithEveryPartInSight)
{
    // (screen, the panel's resting top in the window): the dots on the panel's top edge,
    // the heading, the fields and the buttons all take a click at their own points, and
    // step 1's back button takes one over the panel's corner.
    const struct {
        const char* screen;
        double top;
    } cases[] = {{"RegisterViewController", 31}, {"PresentViewController", 31}, {"EmailViewController", 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ViewController* vc = makeScreen(c.screen);
        root->presentViewController(vc, false);
        clock.flush();
        auto* panel = vc->view()->findChild<QWidget*>(QStringLiteral("bgview"));
        ASSERT_TRUE(panel);
        // Measured in the window, not in the parent, because the click points used by
        // widgetUnder() must match what the member sees.
        EXPECT_EQ(panel->mapTo(window.get(), QPoint(0, 0)), QPoint(20, int(c.top)));
        auto* row = panel->findChild<QWidget*>(QStringLiteral("registrationStepDots"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->mapTo(window.get(), QPoint(0, 0)).y(), int(c.top));
        for (QLabel* dot : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_EQ(widgetUnder(dot), dot) << dot->objectName().toStdString();
        QWidget* heading = panel->findChild<QWidget*>(QLatin1String(c.screen) == QLatin1String("RegisterViewController")
                                                          ? QStringLiteral("title1")
                                                          : QStringLiteral("titleLabel"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(widgetUnder(heading), heading);
        // What is left after the exclusions are the fields and buttons. Labels other than the
        // heading may lie under something, and the panel's surface lies behind its content, so
        // neither is asked to be on top.
        for (QWidget* part : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible() || qobject_cast<QLabel*>(part) || part == row || part == heading
                || part->objectName() == QLatin1String("panelSurface"))
                continue;
            // A part made of several widgets may have a child under its middle, which still counts
            // as the part taking the click. Anything else there means it is covered.
            QWidget* under = widgetUnder(part);
            EXPECT_TRUE(under == part || part->isAncestorOf(under)) << part->objectName().toStdString();
        }
        if (QLatin1String(c.screen) == QLatin1String("RegisterViewController")) {
            auto* back = vc->view()->findChild<QPushButton*>(QStringLiteral("backButton"));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->mapTo(window.get(), QPoint(0, 0)), QPoint(10, 20));
            EXPECT_EQ(widgetUnder(back), back);
            userClick(back);
            clock.flush();
            EXPECT_EQ(root->presentedViewController(), nullptr);
            // The back button has already dismissed this screen, so the common dismissal below is
            // skipped.
            continue;
        }
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
}

namespace {
// The colours of the pixels just outside `r` (a ring `margin` wide) in `img`.
QSet<QRgb> coloursAround(const QImage& img, const QRect& r, int margin)
{
    QSet<QRgb> colours;
    // The ring is the larger rectangle without the inner one. With a margin of 3, a dot of 10 by
    // 10 is checked inside a square of 16 by 16. Points beyond the image are left out, so a
    // rectangle at the edge gives fewer pixels and no bad access.
    const QRect outer = r.adjusted(-margin, -margin, margin, margin);
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!r.contains(x, y) && img.rect().contains(x, y)) colours.insert(img.pixel(x, y));
    return colours;
}
} // namespace

TEST_F(RegistrationStepsTest, TheStepDotsLieOnThePageAndStep1sBackButtonClearsThePanel)
{
    // (screen, dots): each dot with the page all round it, drawn so it shows there.
    const struct {
        const char* screen;
        int dots;
    } cases[] = {
        {"RegisterViewController", 6}, {"PresentViewController", 11}, {"EmailViewController", 6}, {"RadioViewController", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ViewController* vc = makeScreen(c.screen);
        root->presentViewController(vc, false);
        clock.flush();
        processEvents(2);
        // One fixed pixel format without alpha lets the colours be compared as plain numbers,
        // whatever format the grab delivers.
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The page colour is read from the lower right corner, away from the panel. The assertion
        // pins it, as every comparison below would mean nothing if something else were drawn
        // there.
        const QRgb page = shown.pixel(window->width() - 2, window->height() - 2);
        ASSERT_EQ(QColor(page), QColor(QStringLiteral("#f7aaa5")));
        auto* panel = vc->view()->findChild<QWidget*>(QStringLiteral("bgview"));
        ASSERT_TRUE(panel);
        auto* row = panel->findChild<QWidget*>(QStringLiteral("registrationStepDots"));
        ASSERT_TRUE(row);
        const QList<QLabel*> dots = row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(dots.size(), c.dots);
        for (QLabel* dot : dots) {
            const QRect r(dot->mapTo(window.get(), QPoint(0, 0)), dot->size());
            EXPECT_EQ(coloursAround(shown, r, 3), QSet<QRgb>{page}) << "dot at " << r.x() << "," << r.y();
            // The ring alone would also be satisfied by a dot that was not painted at all, so at
            // least one pixel inside has to differ from the page.
            bool drawn = false;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) drawn = drawn || shown.pixel(x, y) != page;
            EXPECT_TRUE(drawn) << "dot at " << r.x() << "," << r.y();
        }
        if (QLatin1String(c.screen) != QLatin1String("RegisterViewController")) {
            root->dismissViewControllerAnimated(false);
            clock.flush();
            continue;
        }
        // Step 1's back button stands on the page beside the panel's white surface.
        auto* back = vc->view()->findChild<QPushButton*>(QStringLiteral("backButton"));
        ASSERT_TRUE(back);
        const QRect backRect(back->mapTo(window.get(), QPoint(0, 0)), back->size());
        EXPECT_EQ(backRect, QRect(10, 20, 40, 40));
        auto* surface = panel->findChild<QWidget*>(QStringLiteral("panelSurface"));
        // The white area can be smaller than the panel, since the dots on the panel's top edge
        // show the page around them. The surface is measured if there is one, the whole panel if
        // not.
        const QRect white = surface ? QRect(surface->mapTo(window.get(), QPoint(0, 0)), surface->size())
                                    : QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
        // The button covers y 20 to 59 and x 10 to 49, while the panel starts at 20, 31. The two
        // rectangles overlap, so this holds only because the white surface begins further in or
        // lower down.
        EXPECT_FALSE(backRect.intersects(white));
        EXPECT_EQ(coloursAround(shown, backRect, 3), QSet<QRgb>{page});
        // A click at the back glyph leaves the step.
        userClick(back);
        clock.flush();
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(RegistrationStepsTest, AScannedCodeReplacesTheInvitationCode)
{
    const struct {
        const char* screen;
        const char* field;
    } openers[] = {{"PhotoViewController", "scanField"}, {"MeansViewController", "scanLabel"}};
    for (const auto& o : openers) {
        SCOPED_TRACE(o.screen);
        ViewController* vc = makeScreen(o.screen);
        root->presentViewController(vc, false);
        clock.flush();
        auto* field = vc->view()->findChild<QLineEdit*>(QString::fromLatin1(o.field));
        ASSERT_TRUE(field);
        // Text is there beforehand so that the final comparison tells replacing from appending.
        field->setText(QStringLiteral("typed"));
        rwa::test::userClick(vc->view()->findChild<QPushButton*>(QStringLiteral("scanBtn")));
        clock.advance(1000);
        auto* stack = qobject_cast<NavigationController*>(vc->presentedViewController());
        ASSERT_TRUE(stack);
        auto* reader = qobject_cast<BarcodeViewController*>(stack->topViewController());
        ASSERT_TRUE(reader);
        EXPECT_EQ(stack->navigationBar()->barTintColor(), QColor(QStringLiteral("#f7aaa5")));
        // Closing the reader may destroy its camera, so the test holds a guarded pointer and takes
        // the latest one for each screen.
        QPointer<FrameFeedCamera> camera = kits().camera.lastCamera();
        ASSERT_TRUE(camera);
        // One picture with a code is enough: the reader puts the text in the field and closes
        // itself, with no further click.
        ASSERT_TRUE(camera->feed(pictureWithCode(Application::mainScreenSize(), QStringLiteral("RWA-5566"))));
        processEvents(2);
        clock.advance(1000);
        EXPECT_EQ(field->text(), QStringLiteral("RWA-5566"));
        EXPECT_EQ(vc->presentedViewController(), nullptr);
        root->dismissViewControllerAnimated(false);
        clock.flush();
    }
}

// When the reader closes, by a read or by its back item, the keys go to the form again:
// the field that had the focus before the scan button was clicked has it back.
TEST_F(RegistrationStepsTest, ClosingTheReaderGivesTheFocusBackToTheForm)
{
    const struct {
        const char* screen;
        const char* field;
    } openers[] = {{"PhotoViewController", "scanField"}, {"MeansViewController", "scanLabel"}};
    for (const auto& o : openers) {
        // The two ways out are tried separately, since a read also writes to the field while the
        // back item leaves it as it was; the focus has to return in both.
        for (const bool byRead : {true, false}) {
            SCOPED_TRACE(std::string(o.screen) + (byRead ? ", a read" : ", the back item"));
            ViewController* vc = makeScreen(o.screen);
            root->presentViewController(vc, false);
            clock.flush();
            auto* field = vc->view()->findChild<QLineEdit*>(QString::fromLatin1(o.field));
            ASSERT_TRUE(field);
            userClick(field);
            processEvents(2);
            // The starting point must hold, or the focus found at the end could not be called
            // given back.
            ASSERT_TRUE(field->hasFocus());
            userClick(vc->view()->findChild<QPushButton*>(QStringLiteral("scanBtn")));
            clock.advance(1000);
            auto* stack = qobject_cast<NavigationController*>(vc->presentedViewController());
            ASSERT_TRUE(stack);
            auto* reader = qobject_cast<BarcodeViewController*>(stack->topViewController());
            ASSERT_TRUE(reader);
            EXPECT_FALSE(field->hasFocus()) << "the covered form takes no keys";
            if (byRead) {
                QPointer<FrameFeedCamera> camera = kits().camera.lastCamera();
                ASSERT_TRUE(camera);
                ASSERT_TRUE(camera->feed(pictureWithCode(Application::mainScreenSize(), QStringLiteral("RWA-7788"))));
                processEvents(2);
            } else {
                userClick(stack->view()->findChild<QPushButton*>(QStringLiteral("backBBI")));
            }
            clock.advance(1000);
            processEvents(2);
            ASSERT_EQ(vc->presentedViewController(), nullptr);
            EXPECT_TRUE(field->hasFocus()) << "focus on "
                                           << (QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->objectName().toStdString()
                                                   : std::string("nothing"));
            QTest::keyClick(windowOf(field), Qt::Key_7); // as the window system delivers it
            // After a read the field holds RWA-7788, which ends in 8, so a final 7 can only be the
            // key just typed.
            EXPECT_TRUE(field->text().endsWith(QLatin1Char('7')));
            root->dismissViewControllerAnimated(false);
            clock.flush();
        }
    }
}

// Each request of the later steps against a service that answers badly or not at all:
// no crash, the screen stays with its entries, its buttons can be used again.
TEST_F(RegistrationStepsTest, BrokenRepliesLeaveEveryStepUsableWithItsEntries)
{
    struct Step {
        // One row describes a step in three actions: open brings the screen into a filled state,
        // send starts its one request, and check looks at it after the broken reply. They are kept
        // apart because the service may be cut off between open and send.
        const char* name;
        std::string method, path;
        std::function<ViewController*()> open;
        std::function<void(ViewController*)> send;
        std::function<void(ViewController*, const std::string&)> check;
    };
    const Step steps[] = {
        {"step 2", "POST", "/v5/Personal/RegisterMember",
         [&] {
             // The draft holds step 1's phone and password outside the screens. The check reads
             // the password back, because a failed registration must not use it up.
             RegistrationDraft::keep(QStringLiteral("15811112222"), QStringLiteral("abcdef"));
             auto* step2 = show<PhotoViewController>();
             step2->userText()->setText(QStringLiteral("小明"));
             step2->choose(step2->manbutton());
             for (int c = 0; c < 3; ++c) step2->datePickerView()->selectRow(2, c, false);
             return step2;
         },
         [](ViewController* vc) { static_cast<PhotoViewController*>(vc)->next(); },
         [&](ViewController* vc, const std::string&) {
             auto* step2 = static_cast<PhotoViewController*>(vc);
             EXPECT_EQ(step2->presentedViewController(), nullptr);
             EXPECT_EQ(step2->userText()->text(), QStringLiteral("小明"));
             EXPECT_EQ(RegistrationDraft::password(), QStringLiteral("abcdef"));
             // The stored id is still the fixture member's: a broken reply must not put another or
             // an empty one in its place.
             EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("MemberID")), QString::number(member.memberId));
             EXPECT_TRUE(step2->nextBtn()->isEnabled());
         }},
        {"profile form", "POST", "/v5/Member/CreateSocialAccount",
         [&] {
             AppState::shared()->dataLoatDict = {{"OpenID", "oBroken"}, {"SocialType", "qq"}};
             auto* form = new MeansViewController();
             // The form is wrapped in a stack, since its check asks the navigation controller
             // whether the form is still on top.
             root->presentViewController(ATNavigationController::createAppNavigationController(form), false);
             clock.flush();
             form->username()->setText(QStringLiteral("小李"));
             form->Sex(form->man());
             for (const auto& [row, result] : {std::pair{1, " 1990 01 02"}, std::pair{3, "5000-10000"}, std::pair{4, " 25 30"}}) {
                 form->choose(row);
                 form->toobarDonBtnHaveClick(form->pickview(), QString::fromUtf8(result));
                 form->pickview()->remove();
             }
             return form;
         },
         [](ViewController* vc) { static_cast<MeansViewController*>(vc)->next(); },
         [&](ViewController* vc, const std::string&) {
             auto* form = static_cast<MeansViewController*>(vc);
             EXPECT_EQ(form->navigationController()->topViewController(), form);
             EXPECT_EQ(form->username()->text(), QStringLiteral("小李"));
             EXPECT_EQ(form->ageLabel()->text(), QStringLiteral("25 - 30"));
             EXPECT_TRUE(form->nextBtn()->isEnabled());
         }},
        {"option save", "POST", "/v5/Personal/UpdateMemberBaseInfo",
         [&] {
             auto* pages = show<RadioViewController>();
             // The options come by a request of their own, which has to be answered before one can
             // be chosen.
             waitFor([&] { return !pages->dataSource().isEmpty(); });
             return pages;
         },
         [](ViewController* vc) {
             auto* pages = static_cast<RadioViewController*>(vc);
             pages->didSelectRow(*pages->tableview(), IndexPath{0, 1});
         },
         [&](ViewController* vc, const std::string&) {
             auto* pages = static_cast<RadioViewController*>(vc);
             // The index stays at the first page, so an option that was not saved does not move
             // the member on, and the table can be used to choose again.
             EXPECT_EQ(pages->index(), 0);
             EXPECT_FALSE(pages->dataSource().isEmpty());
             EXPECT_TRUE(pages->tableview()->isEnabled());
         }},
        {"last sign-in", "POST", "/v5/Member/CheckLogin", [&] { return show<RadioViewController>(); },
         [](ViewController* vc) { static_cast<RadioViewController*>(vc)->logbuttonclick(); },
         [&](ViewController* vc, const std::string& reply) {
             // A reply object that is no sign-in leads to the login screen; anything else leaves the page.
             if (reply == "nulls") {
                 EXPECT_TRUE(qobject_cast<LoginViewController*>(window->rootViewController()));
                 return;
             }
             EXPECT_EQ(window->rootViewController(), root);
             EXPECT_EQ(root->presentedViewController(), vc);
             EXPECT_TRUE(static_cast<RadioViewController*>(vc)->netxBtn()->isEnabled());
         }},
    };
    for (const Step& step : steps) {
        for (const BrokenReply& r : brokenReplies()) {
            SCOPED_TRACE(std::string(step.name) + " / " + r.name);
            primary.on(step.method, step.path, r.reply);
            ViewController* vc = step.open();
            // The address is changed only now, after the screen has opened, so what it loaded came
            // from a working service and just the step's own request meets a port where nobody
            // listens.
            if (r.stopServer)
                pointClientAt(QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()),
                              QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort()));
            step.send(vc);
            // The request must have arrived before the clock is moved for a hanging reply. With
            // the service cut off nothing can arrive, so there is nothing to wait for.
            if (!r.stopServer) ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(step.path).empty(); }));
            // A reply that hangs ends only by the client's time limit, which runs on the virtual
            // clock; 16 seconds carry it past that limit.
            if (r.reply.hang) clock.advance(16000);
            // Every call answered and handled (the indicator alone may be put out by an
            // earlier case's call while this one's reply is still being read).
            ASSERT_TRUE(waitFor(
                [&] {
                    return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0
                           && !NetworkActivity::shared().isNetworkActivityIndicatorVisible();
                },
                20000));
            processEvents(5);
            clock.advance(2000);
            step.check(vc, r.name);
            // The sign-in case can end on the login screen. A new root is then set, because the
            // next open() presents on root.
            if (window->rootViewController() != root) window->setRootViewController(root = new ViewController());
            root->dismissViewControllerAnimated(false);
            clock.advance(5000);
            primary.releaseHung();
            // The list is emptied so that the next wait for a non-empty one sees its own request
            // and not one from this round.
            primary.clearRequests();
            // Undoes the redirection for the next round, also where the service was not cut off,
            // and the session headers are applied again after it.
            pointClientAt(qs(primary.root()), qs(backup.root()));
            CKHttpCommunicate::applySessionHeaders();
        }
    }
}

TEST_F(RegistrationStepsTest, TheAvatarSignInAsksForPushesOnlyForAVerifiedMemberOfThisVersion)
{
    permission.setAllowedTypes(NotificationPermissionKit::NoType);
    // (reply's extra keys, alert asked); this build's version is 5.0.0.
    const struct {
        // An unverified member is not asked. For a verified one the version code is compared with
        // the leading number of 5.0.0: 5 asks, 3 does not, and a reply without the key asks as
        // well.
        const char* extra;
        bool asked;
    } cases[] = {
        {"\"validateSatus\":1", true},
        {"\"validateSatus\":1,\"AppVersionCode\":5", true},
        {"\"validateSatus\":1,\"AppVersionCode\":3", false},
        {"\"validateSatus\":0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        primary.on(
            "POST", kCheckLogin,
            Reply::json(std::string("{\"Status\":2,\"MemberID\":") + std::to_string(member.memberId) + "," + c.extra + "}"));
        window->setRootViewController(root = new ViewController());
        auto* step = show<ContentViewController>();
        const size_t before = primary.requestsTo(kCheckLogin).size();
        // Messages of the round before must be gone first, as one still showing could take the
        // click meant for the skip button.
        ASSERT_TRUE(hudsGone(window.get(), clock));
        rwa::test::userClick(step->passBtn());
        ASSERT_TRUE(settle(kCheckLogin, before + 1));
        ASSERT_TRUE(qobject_cast<TabBarController*>(window->rootViewController()));
        clock.advance(1000);
        const QList<Alert*> alerts = window->findChildren<Alert*>(QStringLiteral("pushPermissionAlert"));
        EXPECT_EQ(alerts.size(), c.asked ? 1 : 0);
        // Alerts are deleted at once so that the next case counts from none; a left one would turn
        // an expected 0 into 1.
        qDeleteAll(alerts);
    }
}

TEST_F(RegistrationStepsTest, ARefusedRegistrationShowsTheMessageAndKeepsStep2)
{
    // The double refuses a number whose code was never checked.
    RegistrationDraft::keep(QStringLiteral("15822223333"), QStringLiteral("abcdef"));
    auto* step2 = show<PhotoViewController>();
    // Every entry is given a value other than the blank start, so the checks after the refusal can
    // tell a kept form from a reset one.
    step2->userText()->setText(QStringLiteral("小华"));
    step2->choose(step2->womanbutton());
    for (int c = 0; c < 3; ++c) step2->datePickerView()->selectRow(4, c, false);
    step2->scanField()->setText(QStringLiteral("INV-1"));
    step2->next();
    ASSERT_TRUE(settle("/v5/Personal/RegisterMember", 1));
    EXPECT_TRUE(toastTexts(window.get()).contains(QStringLiteral("请先验证手机号")));
    EXPECT_EQ(step2->presentedViewController(), nullptr);
    EXPECT_EQ(step2->userText()->text(), QStringLiteral("小华"));
    EXPECT_EQ(step2->scanField()->text(), QStringLiteral("INV-1"));
    EXPECT_EQ(step2->currentSelectBtn(), step2->womanbutton());
    EXPECT_EQ(RegistrationDraft::phone(), QStringLiteral("15822223333"));
    // The draft is shared state that outlives the screen, so it is emptied here and does not reach
    // a later test.
    RegistrationDraft::clear();
}

// Each screen's page view runs while it is on screen, under its own name.
TEST_F(RegistrationStepsTest, EachScreenLogsItsPageViewWhileOnScreen)
{
    const struct {
        const char* screen;
        const char* page;
    } cases[] = {
        {"RegisterViewController", "注册界面1"},    {"PhotoViewController", "注册界面2"},
        {"RadioViewController", "注册界面3"},       {"PresentViewController", "自我介绍"},
        {"EmailViewController", "联系方式"},        {"ContentViewController", "上传头像"},
        {"MeansViewController", "完善资料-新用户"}, {"BindViewController", "完善资料-老用户"},
        {"ChooseUserViewController", "完善资料"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The choice screen is not in the table that makeScreen() searches, which would return
        // null for it, so it is built here.
        ViewController* vc = QLatin1String(c.screen) == QLatin1String("ChooseUserViewController") ? new ChooseUserViewController()
                                                                                                  : makeScreen(c.screen);
        ASSERT_TRUE(vc);
        const QString page = QString::fromUtf8(c.page);
        root->presentViewController(new NavigationController(vc), false);
        clock.flush();
        // The page counts as open while its screen is shown and must be closed after the
        // dismissal. Checking both ends catches a page view that was begun under one name and
        // ended under another.
        EXPECT_TRUE(kits().stats.isPageOpen(page));
        root->dismissViewControllerAnimated(false);
        clock.flush();
        EXPECT_FALSE(kits().stats.isPageOpen(page));
    }
}
