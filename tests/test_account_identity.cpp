// The identity verification screen, the verification status screen and the photo
// verification, end to end against the service double's sample world: the review
// states, the form checks, the uploads and their refusals, and the hand back.
#include "tests/support/AccountFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "features/account/AuthentiCell.h"
#include "features/account/AuthentiController.h"
#include "features/account/CertificationViewController.h"
#include "features/account/IdentityViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

using namespace rwa;
using namespace rwa::test;
using Members = rwa::dbl::SampleAccountMembers;

// Plants a review state in the service double's sample world, pushes a screen onto the navigation
// stack, waits for its status request and then checks which parts show, what is sent and what the
// member is told. The world, the stack, the picker, the album and the virtual clock come from the
// fixture and are shared by the steps of a test. Recorded requests pile up within a test, so a
// step that repeats takes the count first and waits for one more. A request on record does not
// mean that its reply has reached the screen, which is why many checks wait a second time for the
// screen itself.
class IdentityTest : public AccountFixture {
protected:
    // The base fixture is set up first, then the member is signed in. It is the same member that
    // review() edits, so a planted state is the one the screens load.
    void SetUp() override
    {
        AccountFixture::SetUp();
        signIn(Members::kUnverifiedId);
    }
    // Changes the service's side alone. A screen that is already open sees the new state after a
    // reload, which the tests bring about by posting "usercheck"; otherwise they plant the state
    // before the push.
    void review(int name, int photo)
    {
        dbl::setAccountReview(*world, Members::kUnverifiedId, {name, photo, -1});
        // The name and number are stored whatever the two states are. The approved-name cases
        // expect these very values on the label and in the upload, so a change here must be made
        // there too.
        world->accounts().update(Members::kUnverifiedId, [](dbl::SampleAccountRecord& a) {
            a.fields["realName"] = "张三";
            a.fields["idCard"] = "110101199003071234";
        });
    }
    // Gives the screen back under its own type, so that a test can go on to call it. The push is
    // not animated and is settled at once, which lets callers look at the stack directly
    // afterwards.
    template <class T>
    T* push(T* screen)
    {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Opens the identity screen and waits for the status request that this push causes. The count
    // is taken before the push: with two requests on record from earlier passes it waits for the
    // third, where a fixed number would be met at once by the old ones.
    AuthentiController* openIdentity()
    {
        const size_t before = count("/Personal/GetValidedMemeber");
        auto* s = push(new AuthentiController());
        // An EXPECT, because the fatal ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(waitRequests("/Personal/GetValidedMemeber", before + 1));
        return s;
    }
    // The first verification sent carries `name`, `number` and one photo.
    void expectVerificationSent(const std::string& name, const std::string& number)
    {
        // Guards the at(0) below. A failed ASSERT leaves this helper but not the test that called
        // it, so both callers make the call their last step.
        ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
        const dbl::Request up = requests("/Personal/MemberVerify").at(0);
        EXPECT_EQ(up.param("realName"), name);
        EXPECT_EQ(up.param("idCard"), number);
        EXPECT_EQ(up.files.size(), 1u);
    }
    // Asks whether the widget itself is hidden within its parent, whatever the state of the window
    // further up. A null pointer counts as not shown, so the result of a findChild can be passed
    // straight in.
    static bool shown(QWidget* w) { return w && w->isVisibleTo(w->parentWidget()); }
    // Picks through the sheet: "选取现有的" (the library) or "拍照" (the camera).
    void pick(const std::function<void()>& open, const QImage& image, const QString& button = QStringLiteral("选取现有的"))
    {
        // The picture has to be scripted before the sheet's button is tapped, since that tap is
        // what starts the picker.
        picker.scriptPick(image);
        open();
        // Lets the sheet come up before its button is looked for; the second settle lets the
        // picked picture reach the screen.
        settle();
        ASSERT_TRUE(tapSheetButton(button));
        settle();
    }
};

// Pushes a new screen for each pair of states and compares the four parts and the button. The name
// form gives way to the approved name at name state 1. The photo form gives way to the status text
// at photo states 0 and 1, and comes back for 2 and -1.
TEST_F(IdentityTest, TheScreenShowsThePartsOfEachReviewPair)
{
    // With 1/0 the name is approved and the photo under review, so nothing is left to send and the
    // button goes. With 2/1 the photo is approved but the name was turned down, so the button
    // stays for the name form.
    const struct {
        int name, photo;
        bool nameForm, approvedName, photoForm, photoStatus;
        const char* statusText;
        bool submit; // something is left to send
    } cases[] = {
        {-1, -1, true, false, true, false, "", true},
        {0, 0, true, false, false, true, "身份证照片审核中，请耐心等待！", true},
        {2, 1, true, false, false, true, "身份证照片认证成功！", true},
        {1, 0, false, true, false, true, "身份证照片审核中，请耐心等待！", false},
        {1, 1, false, true, false, true, "身份证照片认证成功！", false},
        {1, 2, false, true, true, false, "", true},
        {1, -1, false, true, true, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.photo);
        review(c.name, c.photo);
        AuthentiController* s = openIdentity();
        AuthentiCell* cell = s->Authenticationview();
        // The list holds the requests of the earlier rows as well; the last one belongs to the
        // screen just pushed.
        const dbl::Request r = requests("/Personal/GetValidedMemeber").back();
        EXPECT_EQ(r.method, "GET");
        // Comparing the whole set of keys also catches a parameter too many, which looking up
        // MemberID alone would let through.
        EXPECT_EQ(keysOf(r.query), (std::set<std::string>{"MemberID"}));
        EXPECT_EQ(shown(cell->noUserView), c.nameForm);
        EXPECT_EQ(shown(cell->userPassView), c.approvedName);
        EXPECT_EQ(shown(cell->noPhotoView), c.photoForm);
        EXPECT_EQ(shown(cell->PassPhotoView), c.photoStatus);
        // Checked just where the status shows; the empty texts in the other rows are fillers, not
        // expectations.
        if (c.photoStatus) EXPECT_EQ(cell->passPhotoText->text(), QString::fromUtf8(c.statusText));
        if (c.approvedName) EXPECT_EQ(cell->username->text(), QStringLiteral("真实姓名：张三"));
        EXPECT_EQ(shown(cell->commint), c.submit);
        EXPECT_EQ(AppState::shared()->AFNetWorkNumber, AuthentiController::kScreenCode);
        nav->popViewControllerAnimated(false);
        settle();
    }
    // The number lives in the shared state, outside the screen. Once the last screen has been
    // popped and settled it must have been reset, or requests made elsewhere would still find this
    // screen's code there.
    EXPECT_EQ(AppState::shared()->AFNetWorkNumber, AuthentiController::kNoScreenCode);
}

// With the name approved and no card photo under review or approved, the bar offers
// "认证状态": the status screen, whose identity button leads on to the photo verification.
TEST_F(IdentityTest, WhileThePhotoStepIsOpenTheBarLeadsToTheStatusScreenAndOnToThePhotos)
{
    // The pair 2/1 is there to show that the name counts too: with the name turned down the item
    // stays away even though other parts of the form are open.
    const struct {
        int name, photo;
        bool item;
    } cases[] = {
        {-1, -1, false}, {0, 0, false}, {2, 1, false}, {1, 0, false}, {1, 1, false}, {1, 2, true}, {1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.photo);
        review(c.name, c.photo);
        AuthentiController* s = openIdentity();
        // The request has been sent by now, but the bar depends on the reply. Without this wait a
        // row that expects no item could pass simply because the states had not arrived yet.
        waitFor([&] { return s->IDApproved() == c.name && s->IDImgApproved() == c.photo; }, 3000);
        settle();
        QPushButton* item = nullptr;
        // Searches the whole window and keeps a visible button of that name, so hidden ones do not
        // count. If the pointer is still null afterwards, the bar offers nothing.
        for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("certificationItem")))
            if (b->isVisible()) item = b;
        EXPECT_EQ(item != nullptr, c.item);
        if (item) {
            EXPECT_EQ(item->text(), QStringLiteral("认证状态"));
            userClick(item);
            settle();
            auto* status = qobject_cast<CertificationViewController*>(nav->topViewController());
            ASSERT_NE(status, nullptr);
            // The identity button depends on the loaded status, so the click has to wait for the
            // load and not just for the push.
            ASSERT_TRUE(waitFor([&] { return status->loaded(); }, 5000));
            settle();
            // Here isVisible() is used and not shown(): a click needs the button on view with its
            // whole chain of parents, not merely unhidden in its own parent.
            ASSERT_TRUE(status->userBtn()->isVisible());
            userClick(status->userBtn());
            settle();
            EXPECT_EQ(nav->topViewController()->className().toStdString(), "IdentityViewController");
        }
        // Puts the stack back to the base screen in one go, since its depth differs by row: one
        // screen above the base without the item, three with it. A single pop would leave two
        // behind after the longer path.
        nav->setViewControllers({base}, false);
        settle();
    }
}

// First submits without a photo, which must stop at a toast, then with one. The accepted upload
// makes the screen load its status again, and that reload swaps the photo form for the status
// text.
TEST_F(IdentityTest, SubmittingSendsTheFormAndThePhotoThenReloadsUnderReview)
{
    AuthentiController* s = openIdentity();
    AuthentiCell* cell = s->Authenticationview();
    cell->nametext->setText(QStringLiteral("张三"));
    // A number ending in a capital X passes the form's check, so the missing photo is the first
    // thing left to complain about.
    cell->numbertext->setText(QStringLiteral("11010119900307123X"));
    rwa::test::userClick(cell->commint);
    settle();
    // Comparing the whole list proves that this one toast came and no other, so the name and
    // number checks were passed silently.
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("请选择身份证正面照片！")});
    EXPECT_EQ(count("/Personal/MemberVerify"), 0u);

    // Takes the camera button in place of the default library button, so that the source and the
    // album checks below cover a freshly taken picture.
    pick([s] { s->setImage(); }, picture(Qt::darkBlue, 400, 300), QStringLiteral("拍照"));
    ASSERT_TRUE(s->hasChosenPhoto());
    EXPECT_EQ(picker.requests().back(), ImagePickerKit::Source::Camera);
    EXPECT_EQ(picker.editings().back(), ImagePickerKit::Editing::SquareCrop) << "the picker's own square crop";
    EXPECT_TRUE(album.saved().isEmpty()); // not even a camera shot goes to the album
    // Taken before the submission, because the accepted upload itself sets off the reload that is
    // awaited further down.
    const size_t loads = count("/Personal/GetValidedMemeber");
    rwa::test::userClick(cell->commint);
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    const dbl::Request up = requests("/Personal/MemberVerify").at(0);
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(keysOf(up.form), (std::set<std::string>{"MemberID", "realName", "idCard"}));
    EXPECT_EQ(up.param("MemberID"), std::to_string(Members::kUnverifiedId));
    ASSERT_EQ(up.files.size(), 1u);
    EXPECT_EQ(up.files[0].name, "myIDPhoto");
    // The upload is decoded and measured, which does not depend on how the image was encoded. A
    // picture of 400 by 300 must arrive at that size, neither scaled nor cropped on the way.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(up.files[0].content)).size(), QSize(400, 300));
    ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", loads + 1));
    // The reload's request is on record before its reply has changed the view, so the change is
    // awaited here. A time-out is not fatal at this point; the expectations below report it.
    waitFor([&] { return shown(cell->PassPhotoView); }, 3000);
    EXPECT_TRUE(hasToast(QStringLiteral("提交成功，请等待审核")));
    EXPECT_TRUE(shown(cell->PassPhotoView));
    EXPECT_FALSE(shown(cell->noPhotoView));
    EXPECT_TRUE(album.saved().isEmpty());
}

// The text fields are left empty on purpose. With the name state at 1 they are not asked for, and
// the values stored with the member go up together with the new photo.
TEST_F(IdentityTest, AnApprovedNameSkipsTheChecksAndSendsTheStoredOnes)
{
    review(1, 2);
    AuthentiController* s = openIdentity();
    pick([s] { s->setImage(); }, picture(Qt::darkRed));
    rwa::test::userClick(s->Authenticationview()->commint);
    expectVerificationSent("张三", "110101199003071234");
}

// The name was turned down and the photo is under review, so the name form shows without the photo
// form. Submitting must neither stop for a missing photo nor send the picture that stands in the
// image view: the request goes out with no file part.
TEST_F(IdentityTest, WithThePhotoStatusShownNoPlaceholderIsUploaded)
{
    review(2, 0);
    AuthentiController* s = openIdentity();
    s->Authenticationview()->nametext->setText(QStringLiteral("张三"));
    s->Authenticationview()->numbertext->setText(QStringLiteral("110101199003071234"));
    rwa::test::userClick(s->Authenticationview()->commint);
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    EXPECT_TRUE(requests("/Personal/MemberVerify").at(0).files.empty());
}

TEST_F(IdentityTest, ARefusalKeepsTheFormAndTheSamePhotoGoesAgain)
{
    // Scripted replies are keyed by the full path including "/v5", whereas count() and requests()
    // are asked without it. A reply scripted under the short path would not match this one's key.
    primary.on("POST", "/v5/Personal/MemberVerify", dbl::Reply::json(R"({"Status":false,"Message":"姓名与身份证号不符"})"));
    AuthentiController* s = openIdentity();
    AuthentiCell* cell = s->Authenticationview();
    cell->nametext->setText(QStringLiteral("张三"));
    cell->numbertext->setText(QStringLiteral("110101199003071234"));
    pick([s] { s->setImage(); }, picture(Qt::darkYellow));
    rwa::test::userClick(cell->commint);
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    // The text comes from the reply's Message, so the member reads the service's own reason.
    EXPECT_TRUE(hasToast(QStringLiteral("姓名与身份证号不符")));
    EXPECT_EQ(cell->nametext->text(), QStringLiteral("张三"));
    EXPECT_TRUE(shown(cell->noPhotoView));
    rwa::test::userClick(cell->commint);
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 2));
    const auto ups = requests("/Personal/MemberVerify");
    ASSERT_EQ(ups.size(), 2u);
    ASSERT_EQ(ups[1].files.size(), 1u);
    // Both uploads are compared byte by byte: the photo is still held after the refusal and is
    // encoded the same way the second time, without a new pick.
    EXPECT_EQ(ups[0].files[0].content, ups[1].files[0].content);
}

// Gives the same faulty reply to the status load and to the submission, so the screen has to cope
// with it twice in a row. Afterwards the HUD must be gone and the typed name and chosen photo must
// still be there for another try.
TEST_F(IdentityTest, BadRepliesNeverCrashAndKeepTheForm)
{
    const struct {
        const char* name;
        dbl::Reply reply;
    } faults[] = {
        {"HTTP 500", dbl::Reply::json("{}", 500)},
        {"no JSON", dbl::Reply::text("<html/>", "text/html")},
        {"nulls", dbl::Reply::json(R"({"IDApproved":null,"IDImgApproved":null,"MemberName":null,"Status":null,"Message":null})")},
        {"a list", dbl::Reply::json("[]")},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        primary.on("GET", "/v5/Personal/GetValidedMemeber", f.reply);
        primary.on("POST", "/v5/Personal/MemberVerify", f.reply);
        AuthentiController* s = openIdentity();
        AuthentiCell* cell = s->Authenticationview();
        cell->nametext->setText(QStringLiteral("张三"));
        cell->numbertext->setText(QStringLiteral("110101199003071234"));
        pick([s] { s->setImage(); }, picture(Qt::gray));
        // Requests of the earlier faults are still on record, so the wait below is for one more
        // than this.
        const size_t before = count("/Personal/MemberVerify");
        // Calls the action directly. After a failed status load the button is hidden, as
        // TheSubmitButtonWaitsForAStatusThatSaysWhatToFill shows, and a click could not reach it.
        s->commint();
        ASSERT_TRUE(waitRequests("/Personal/MemberVerify", before + 1));
        // The HUD is taken down when the reply is handled, which is later than the moment the
        // request is recorded.
        waitFor([&] { return !hudShown(); }, 3000);
        EXPECT_FALSE(hudShown());
        EXPECT_EQ(cell->nametext->text(), QStringLiteral("张三"));
        EXPECT_TRUE(s->hasChosenPhoto());
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// Shows that an open screen follows a review that ends meanwhile. It starts with the name form,
// the world moves on to 1/1, and the posted notification makes the same screen load again and swap
// both parts.
TEST_F(IdentityTest, UsercheckReloadsBothParts)
{
    AuthentiController* s = openIdentity();
    EXPECT_TRUE(shown(s->Authenticationview()->noUserView));
    review(1, 1);
    const size_t before = count("/Personal/GetValidedMemeber");
    NotificationCenter::defaultCenter().post(QStringLiteral("usercheck"));
    ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", before + 1));
    waitFor([&] { return shown(s->Authenticationview()->userPassView); }, 3000);
    EXPECT_TRUE(shown(s->Authenticationview()->userPassView));
    EXPECT_FALSE(shown(s->Authenticationview()->noUserView));
    EXPECT_EQ(s->Authenticationview()->passPhotoText->text(), AuthentiController::successPhotoText());
}

// Looks at the two moments in which the screen has no usable status: a reply that is held back,
// and a reload that fails after the form had already been on view.
TEST_F(IdentityTest, TheSubmitButtonWaitsForAStatusThatSaysWhatToFill)
{
    // While the status is on its way, and after it failed, no part of the form shows:
    // neither does the button, and a click where it would stand sends nothing.
    dbl::Reply held = dbl::Reply::json(R"({"IDApproved":-1,"IDImgApproved":-1})");
    // A hung reply stays unanswered until releaseHung(), which gives the checks in between a
    // steady state to look at and not a race with the reply.
    held.hang = true;
    primary.on("GET", "/v5/Personal/GetValidedMemeber", held);
    auto* s = push(new AuthentiController());
    // Waits for the request to arrive and no further, since its reply is being held back.
    ASSERT_TRUE(waitFor([&] { return count("/Personal/GetValidedMemeber") >= 1; }));
    settle();
    AuthentiCell* cell = s->Authenticationview();
    EXPECT_FALSE(shown(cell->commint));
    // The click goes to the cell at the button's place, because a hidden button takes no click
    // itself. It hits whatever the member would hit there.
    userClick(cell, cell->commint->geometry().center());
    settle();
    EXPECT_TRUE(toastTexts().isEmpty());
    primary.releaseHung();
    ASSERT_TRUE(waitFor([&] { return shown(cell->noUserView); }));
    EXPECT_TRUE(shown(cell->commint));

    // Scripted after the first reply was released, so it applies to the reload alone: the first
    // load brings the form up and the second takes it away again.
    primary.on("GET", "/v5/Personal/GetValidedMemeber", dbl::Reply::json("{}", 500));
    NotificationCenter::defaultCenter().post(QStringLiteral("usercheck"));
    ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", 2));
    // The failed reload hides parts that were on view a moment ago. Leaving them would invite the
    // member to fill in a form based on a status that may no longer hold.
    for (QWidget* part : std::initializer_list<QWidget*>{cell->noUserView, cell->userPassView, cell->noPhotoView,
                                                         cell->PassPhotoView, cell->commint})
        EXPECT_FALSE(shown(part)) << part->objectName().toStdString();
    clock.advance(5000); // the client's own error message has gone
    settle();
    clearToasts();
    userClick(cell, cell->commint->geometry().center());
    settle();
    // The form is empty, so a submission that did run would complain about the name first. The
    // absence of that toast shows that the click did not start one.
    EXPECT_FALSE(hasToast(IdentityForm::nameToast()));
    EXPECT_EQ(count("/Personal/MemberVerify"), 0u);
}

// The photo is chosen first, so that the submission started by the second Enter finds the form
// complete and is not stopped by the photo check.
TEST_F(IdentityTest, EnterGoesFromTheNameToTheNumberAndThenSubmits)
{
    AuthentiController* s = openIdentity();
    AuthentiCell* cell = s->Authenticationview();
    pick([s] { s->setImage(); }, picture(Qt::darkCyan));
    userClick(cell->nametext);
    cell->nametext->insert(QStringLiteral("张三")); // as an input method commits it
    QTest::keyClick(cell->nametext, Qt::Key_Return);
    settle();
    ASSERT_TRUE(cell->numbertext->hasFocus());
    QTest::keyClicks(cell->numbertext, QStringLiteral("110101199003071234"));
    QTest::keyClick(cell->numbertext, Qt::Key_Return);
    expectVerificationSent("张三", "110101199003071234");
}

// Follows one photo from the choice through the accepted upload to a rejection, and shows that the
// old picture cannot be sent a second time by accident.
TEST_F(IdentityTest, AnUploadedPhotoIsNotKeptAndARejectionAsksForANewOne)
{
    AuthentiController* s = openIdentity();
    AuthentiCell* cell = s->Authenticationview();
    // The cache key identifies a pixmap's contents and changes when another picture is set, so a
    // comparison of keys is enough to see that the placeholder was replaced.
    const qint64 placeholder = cell->userImage->image().cacheKey();
    cell->nametext->setText(QStringLiteral("张三"));
    cell->numbertext->setText(QStringLiteral("110101199003071234"));
    pick([s] { s->setImage(); }, picture(Qt::darkMagenta));
    ASSERT_NE(cell->userImage->image().cacheKey(), placeholder);
    userClick(cell->commint);
    ASSERT_TRUE(waitRequests("/Personal/MemberVerify", 1));
    waitFor([&] { return shown(cell->PassPhotoView); }, 3000);
    EXPECT_FALSE(s->hasChosenPhoto());

    // The service rejects the photo while the screen is on view: the form comes back
    // with the placeholder, and submitting without a new choice sends nothing.
    review(0, 2);
    NotificationCenter::defaultCenter().post(QStringLiteral("usercheck"));
    ASSERT_TRUE(waitFor([&] { return shown(cell->noPhotoView); }));
    // The key is of no use here, because a placeholder drawn anew has a key of its own. One pixel
    // near the corner is compared with a newly drawn placeholder, and the magenta photo would
    // differ there.
    EXPECT_EQ(cell->userImage->image().toImage().pixelColor(3, 3),
              IdentityForm::placeholderPicture(QSizeF(100, 100), 1).toImage().pixelColor(3, 3));
    // Removes the message of the accepted upload; otherwise the comparison of the whole list below
    // would find two toasts.
    clearToasts();
    userClick(cell->commint);
    settle();
    EXPECT_EQ(toastTexts(), QStringList{IdentityForm::photoToast()});
    EXPECT_EQ(count("/Personal/MemberVerify"), 1u);
}

// ---- the status screen ---------------------------------------------------------------

TEST_F(IdentityTest, TheStatusScreenShowsEachPartAndItsButton)
{
    // The titles name the states: -1 not verified, 2 unsuccessful, 0 under review, 1 successful.
    // The states -1 and 2 open the noPass panel with its button, 1 opens the pass panel, and 0
    // shows neither, leaving just the title.
    const struct {
        int name, photo;
        bool noPass, pass;
        const char* nameTitle;
        const char* userTitle;
        bool userButton;
    } cases[] = {
        {-1, -1, true, false, "实名认证未认证！", "身份认证未认证！", true},
        {2, 2, true, false, "实名认证不成功！", "身份认证不成功！", true},
        {0, 0, false, false, "", "身份认证审核中！", false},
        {1, 1, false, true, "", "身份认证成功！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.photo);
        review(c.name, c.photo);
        const size_t before = count("/Personal/GetValidedMemeber");
        auto* s = push(new CertificationViewController());
        ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", before + 1));
        waitFor([&] { return s->loaded(); }, 3000);
        // This screen asks the same path as the identity screen but by POST with a form, so the
        // method and the key set tell the two requests apart.
        const dbl::Request r = requests("/Personal/GetValidedMemeber").back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "type"}));
        EXPECT_EQ(r.param("type"), "1");
        EXPECT_EQ(shown(s->view()->findChild<QWidget*>(QStringLiteral("noPassView"))), c.noPass);
        EXPECT_EQ(shown(s->view()->findChild<QWidget*>(QStringLiteral("passView"))), c.pass);
        if (c.noPass)
            EXPECT_EQ(s->view()->findChild<QLabel*>(QStringLiteral("nameTitle"))->text(), QString::fromUtf8(c.nameTitle));
        EXPECT_EQ(s->view()->findChild<QLabel*>(QStringLiteral("userTitle"))->text(), QString::fromUtf8(c.userTitle));
        EXPECT_EQ(shown(s->userBtn()), c.userButton);
        // The screen writes the shared number on entry and another one on leaving, so both values
        // are checked, the second after the pop has settled.
        EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 7);
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(AppState::shared()->AFNetWorkNumber, 5);
    }
}

TEST_F(IdentityTest, TheStatusButtonsLeadToTheNextStep)
{
    // The button and the name state choose the branch, and for an unverified name PhotoNo does
    // too. With -1 the identity button just gives a toast, while the name button with PhotoNo 0
    // asks for a photo first. With state 2 and PhotoNo 1 the name button opens the form.
    const struct {
        const char* name;
        int idApproved;
        qint64 photoNo;
        bool userButton;
        const char* opens; // class name pushed, "" none
        bool prompt;
        const char* toast;
    } cases[] = {
        {"identity part before the name", -1, 3, true, "", false, "请先进行实名认证"},
        {"name without photos", -1, 0, false, "", true, ""},
        {"name with a photo", 2, 1, false, "AuthentiController", false, ""},
        {"approved: photos", 1, 0, true, "IdentityViewController", false, ""},
        {"approved: name", 1, 0, false, "AuthentiController", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        review(c.idApproved, -1);
        // Set in every row and before the push, because the shared state would otherwise carry the
        // number over from the row before.
        AppState::shared()->PhotoNo = c.photoNo;
        auto* s = push(new CertificationViewController());
        waitFor([&] { return s->loaded(); }, 5000);
        // Measured with the status screen already on top, so one more means that the button itself
        // opened a screen.
        const int depth = int(nav->viewControllers().size());
        // again() is handed the button and tells the two cases apart by it. The direct call works
        // for a row whether or not that button is on view.
        s->again(c.userButton ? s->userBtn() : s->nameBtn());
        settle();
        if (*c.opens) {
            ASSERT_EQ(int(nav->viewControllers().size()), depth + 1);
            EXPECT_EQ(nav->topViewController()->className(), QString::fromLatin1(c.opens));
        } else {
            EXPECT_EQ(int(nav->viewControllers().size()), depth);
        }
        if (*c.toast) EXPECT_TRUE(hasToast(QString::fromUtf8(c.toast)));
        Alert* prompt = shownAlert(window.get(), QStringLiteral("photoPrompt"));
        EXPECT_EQ(prompt != nullptr, c.prompt);
        if (prompt) {
            clock.advance(Alert::kPresentationMs);         // the member taps once it has come up
            rwa::test::userClick(prompt->buttons().at(1)); // "立即上传"
            settle();
            // Accepting the prompt does two things: it raises this flag in the shared state and
            // opens the screen for changing the picture.
            EXPECT_TRUE(AppState::shared()->toiuxiangBool);
            ASSERT_EQ(int(nav->viewControllers().size()), depth + 1);
            EXPECT_EQ(nav->topViewController()->className(), QStringLiteral("ChangeImageController"));
        }
        nav->setViewControllers({base}, false);
        settle();
    }
}

// ---- photo verification ----------------------------------------------------------------

TEST_F(IdentityTest, PhotoVerificationAsksForBothPhotosInOrder)
{
    auto* s = push(new IdentityViewController());
    // The hand-held photo is asked for first. With just the upper-body photo chosen the message is
    // therefore still about the hand-held one, and the second message needs the first photo in
    // place.
    const struct {
        bool handHeld, upperBody;
        const char* message;
    } cases[] = {
        {false, false, "请上传手持身份证照片！"},
        {false, true, "请上传手持身份证照片！"},
        {true, false, "请上传上半身照片！"},
    };
    for (const auto& c : cases) {
        // A new screen per row, so that a photo picked for one row cannot fill a gap in the next.
        auto* fresh = push(new IdentityViewController());
        if (c.handHeld) pick([fresh] { fresh->setImage(IdentityViewController::kHandHeldTag); }, picture(Qt::red));
        if (c.upperBody) pick([fresh] { fresh->setImage(IdentityViewController::kUpperBodyTag); }, picture(Qt::blue));
        fresh->commit();
        settle();
        Alert* a = shownAlert(window.get(), QStringLiteral("identityNotice"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->messageText().value_or(QString()), QString::fromUtf8(c.message));
        clock.advance(Alert::kPresentationMs); // the member taps once it has come up
        rwa::test::userClick(a->buttons().at(0));
        settle();
        nav->popViewControllerAnimated(false);
        settle();
    }
    Q_UNUSED(s);
    EXPECT_EQ(count("/Personal/UploadIdCardPhoto"), 0u);
}

// Uploads the two photos and follows the way back: closing the notice must uncover the identity
// screen lower in the stack, which then loads its status again.
TEST_F(IdentityTest, PhotoVerificationUploadsBothAndHandsBackToTheIdentityScreen)
{
    // The "idno" parameter of the upload is taken from this stored user entry, so it has to be in
    // place before the upload is sent.
    UserDefaults::standard().setObject(QStringLiteral("user"), QVariantMap{{QStringLiteral("IDNo"), QStringLiteral("880123")}});
    AuthentiController* identity = openIdentity();
    auto* s = push(new IdentityViewController());
    pick([s] { s->setImage(IdentityViewController::kHandHeldTag); }, picture(Qt::red, 300, 200), QStringLiteral("拍照"));
    EXPECT_EQ(picker.requests().back(), ImagePickerKit::Source::Camera);
    EXPECT_EQ(picker.editings().back(), ImagePickerKit::Editing::SquareCrop) << "the picker's own square crop";
    // The second picture is upright where the first lies flat, so that their sizes show which one
    // went into which file field.
    pick([s] { s->setImage(IdentityViewController::kUpperBodyTag); }, picture(Qt::blue, 200, 300));
    EXPECT_TRUE(album.saved().isEmpty()); // camera shots included
    s->commit();
    ASSERT_TRUE(waitRequests("/Personal/UploadIdCardPhoto", 1));
    const dbl::Request up = requests("/Personal/UploadIdCardPhoto").at(0);
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(keysOf(up.form), (std::set<std::string>{"memberId", "idno"}));
    EXPECT_EQ(up.param("idno"), "880123");
    ASSERT_EQ(up.files.size(), 2u);
    // Sorted by field name, so the order of the files in the request does not matter. If the two
    // photos were swapped, myPhoto would measure 200 by 300 and the check would fail.
    std::map<std::string, QSize> sizes;
    for (const auto& f : up.files) sizes[f.name] = QImage::fromData(QByteArray::fromStdString(f.content)).size();
    EXPECT_EQ(sizes["myPhoto"], QSize(300, 200));
    EXPECT_EQ(sizes["myPhoto2"], QSize(200, 300));
    waitFor([&] { return shownAlert(window.get(), QStringLiteral("identityNotice")) != nullptr; }, 3000);
    Alert* a = shownAlert(window.get(), QStringLiteral("identityNotice"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->messageText().value_or(QString()), QStringLiteral("照片上传成功，请等待审核"));
    // Counted after the upload but before the notice is closed, because closing it leads back to
    // the identity screen and sets off the reload awaited below.
    const size_t loads = count("/Personal/GetValidedMemeber");
    clock.advance(Alert::kPresentationMs); // the member taps once it has come up
    rwa::test::userClick(a->buttons().at(0));
    settle();
    clock.advance(1000);
    settle();
    EXPECT_EQ(nav->topViewController(), identity);
    ASSERT_TRUE(waitRequests("/Personal/GetValidedMemeber", loads + 1));
    EXPECT_TRUE(album.saved().isEmpty());
}

// A refusal shows the service's own message, whereas an HTTP error without one shows the screen's
// fixed text. In both cases closing the notice must leave the member on the screen with both
// pictures, ready to send again.
TEST_F(IdentityTest, ARefusedOrFailedPhotoUploadKeepsTheScreenAndThePictures)
{
    const struct {
        const char* name;
        dbl::Reply reply;
        const char* message;
    } cases[] = {
        {"refused", dbl::Reply::json(R"({"Status":false,"Message":"照片不清晰"})"), "照片不清晰"},
        {"HTTP 500", dbl::Reply::json("{}", 500), "提交失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("POST", "/v5/Personal/UploadIdCardPhoto", c.reply);
        auto* s = push(new IdentityViewController());
        pick([s] { s->setImage(IdentityViewController::kHandHeldTag); }, picture(Qt::red));
        pick([s] { s->setImage(IdentityViewController::kUpperBodyTag); }, picture(Qt::blue));
        const size_t before = count("/Personal/UploadIdCardPhoto");
        s->commit();
        ASSERT_TRUE(waitRequests("/Personal/UploadIdCardPhoto", before + 1));
        // The notice comes up when the reply has been handled, so the wait is for the alert and
        // not for the request.
        waitFor([&] { return shownAlert(window.get(), QStringLiteral("identityNotice")) != nullptr; }, 3000);
        Alert* a = shownAlert(window.get(), QStringLiteral("identityNotice"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->messageText().value_or(QString()), QString::fromUtf8(c.message));
        clock.advance(Alert::kPresentationMs); // the member taps once it has come up
        rwa::test::userClick(a->buttons().at(0));
        settle();
        EXPECT_EQ(nav->topViewController(), s);
        EXPECT_TRUE(s->hasPhoto(1));
        EXPECT_TRUE(s->hasPhoto(2));
        EXPECT_FALSE(hudShown());
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// The counterpart of the hand back: with no identity screen in the stack there is nothing to
// return to, so going back uncovers the screen directly below.
TEST_F(IdentityTest, WithoutAnIdentityScreenBelowBackPopsOneScreen)
{
    auto* status = push(new CertificationViewController());
    auto* s = push(new IdentityViewController());
    s->goBackAction();
    settle();
    EXPECT_EQ(nav->topViewController(), status);
}

// The sample world's members start unverified; the review's outcome reaches the sign-in
// reply ("validateSatus") and the badge counts ("validateStatus") that the gates read.
TEST_F(IdentityTest, TheReviewOutcomeReachesTheSignInReplyAndTheBadgeCounts)
{
    // Verified means that both parts are approved. The pairs 1/0 and 1/2 have an approved name and
    // still give 0; 1/1 alone gives 1.
    const struct {
        int name, photo;
        qint64 verified;
    } cases[] = {{-1, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.photo);
        dbl::setAccountReview(*world, Members::kUnverifiedId, {c.name, c.photo, -1});
        // New records for each row, so that calls() starts from zero and the wait below cannot be
        // satisfied by earlier replies.
        CallRecord login, counts;
        CKHttpCommunicate::createRequest(
            QStringLiteral("/Member/Login"),
            {{QStringLiteral("username"), qs(Members::kUnverifiedPhone)}, {QStringLiteral("password"), qs(Members::kPassword)}},
            0, login.success(), login.failure());
        CKHttpCommunicate::createRequest(QStringLiteral("/Member/GetMemberDigitalAngleJson"),
                                         {{QStringLiteral("MemberID"), QString::number(Members::kUnverifiedId)}}, 1,
                                         counts.success(), counts.failure());
        // The two calls are under way together and may finish in either order, so both must have
        // come back before a reply is read.
        ASSERT_TRUE(waitFor([&] { return login.calls() && counts.calls(); }));
        EXPECT_EQ(readInteger(login.reply.toMap().value(QStringLiteral("Status"))), 2);
        EXPECT_EQ(readInteger(login.reply.toMap().value(QStringLiteral("validateSatus"))), c.verified);
        // The counts arrive as a list with one map in front, unlike the sign-in reply. On an empty
        // list value(0) yields an empty variant and not an out-of-range access.
        EXPECT_EQ(readInteger(counts.reply.toList().value(0).toMap().value(QStringLiteral("validateStatus"))), c.verified);
    }
    // A member of the area that has submitted nothing is not verified either.
    CallRecord login;
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/Login"),
        {{QStringLiteral("username"), qs(Members::kUnboundPhone)}, {QStringLiteral("password"), qs(Members::kPassword)}}, 0,
        login.success(), login.failure());
    ASSERT_TRUE(waitFor([&] { return login.calls() > 0; }));
    // Makes sure that the reply belongs to the intended member before its 0 is taken to mean
    // anything.
    EXPECT_EQ(readInteger(login.reply.toMap().value(QStringLiteral("MemberID"))), Members::kUnboundId);
    EXPECT_EQ(readInteger(login.reply.toMap().value(QStringLiteral("validateSatus"))), 0);
}

// Upright photos make the photo views taller: what lies below moves down, and the
// submit buttons stay on the screen (neither screen scrolls).
TEST_F(IdentityTest, UprightPhotosKeepTheFormsInOrderAndTheirButtonsOnTheScreen)
{
    const double screenHeight = Application::mainScreenSize().height();
    auto* photos = push(new IdentityViewController());
    pick([photos] { photos->setImage(IdentityViewController::kHandHeldTag); }, picture(Qt::red, 300, 900));
    pick([photos] { photos->setImage(IdentityViewController::kUpperBodyTag); }, picture(Qt::blue, 300, 900));
    const QRectF hand = frameOf(photos->correctImage());
    const QRectF upper = frameOf(photos->view()->findChild<RWImageView*>(QStringLiteral("oppositeImage")));
    const QRectF send = frameOf(photos->commitButton());
    // A view 210 wide would be 134 high at the placeholder's shape, since 210 * 67 / 105 = 134.
    // The upright photo has to push it beyond that.
    EXPECT_GT(hand.height(), hand.width() * 67 / 105); // taller than the placeholder
    EXPECT_LE(hand.bottom(), upper.top());
    EXPECT_LE(upper.bottom(), send.top());
    EXPECT_LE(send.bottom(), screenHeight);
    nav->popViewControllerAnimated(false);
    settle();

    AuthentiController* identity = openIdentity();
    pick([identity] { identity->setImage(); }, picture(Qt::green, 300, 900));
    AuthentiCell* cell = identity->Authenticationview();
    // The picture's frame is relative to noPhotoView and the button's to the cell, so the top of
    // noPhotoView is added to bring both into the cell's coordinates. The next check adds the
    // cell's own top in the same way.
    EXPECT_LE(frameOf(cell->userImage).bottom() + frameOf(cell->noPhotoView).top(), frameOf(cell->commint).top());
    EXPECT_LE(frameOf(cell).top() + frameOf(cell->commint).bottom(), screenHeight);
    // The whole photo shows at its own shape, narrower where its height is held back.
    for (const QSize size : {QSize(300, 900), QSize(600, 600), QSize(800, 400)}) {
        // Packs the size into one number for the trace: 300 by 900 reads 300900 and 800 by 400
        // reads 800400.
        SCOPED_TRACE(size.width() * 1000 + size.height());
        pick([identity] { identity->setImage(); }, picture(Qt::green, size.width(), size.height()));
        // Within this loop the name hides the helper shown(), so the helper cannot be called here.
        const QRectF shown = frameOf(cell->userImage);
        // Frames are rounded, so the shape may be slightly off: for 800 by 400 a ratio from 1.98
        // to 2.02 passes.
        EXPECT_NEAR(shown.width() / shown.height(), double(size.width()) / size.height(), 0.02);
        EXPECT_LE(shown.width(), Application::mainScreenSize().width() / 2 + 0.5);
        EXPECT_LE(frameOf(cell).top() + frameOf(cell->commint).bottom(), screenHeight);
    }
}
