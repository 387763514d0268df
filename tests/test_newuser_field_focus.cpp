// Every text field of every screen and pop-up takes the focus when the member clicks
// it through the window, and then takes what the member types. Screens open against
// the service double's sample world, as a member reaches them.
#include "tests/support/AccountFixture.h"
#include "tests/support/UserInput.h"

#include "features/account/AuthentiController.h"
#include "features/account/BindViewController.h"
#include "features/account/EmailViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/ManageViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/PresentViewController.h"
#include "features/common/RWAlretView.h"
#include "features/account/RegisterViewController.h"
#include "features/account/SettingsViewController.h"
#include "features/common/VerificationGates.h"
#include "features/common/MemberReportDialog.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/Alert.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/TableView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

using namespace rwa;
using namespace rwa::test;
using Members = rwa::dbl::SampleAccountMembers;

namespace {

// The editable text inputs inside `container` that the member can see.
QList<QWidget*> visibleInputs(QWidget* container)
{
    // findChildren searches only below the container, so a holder that is itself an input would
    // not be listed.
    QList<QWidget*> out;
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // isVisible is false as soon as one ancestor is hidden, so fields on a hidden pane are
        // left out of the count as well.
        if (!w->isVisible()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly()) out << w;
        else if (auto* text = qobject_cast<QTextEdit*>(w); text && !text->isReadOnly()) out << w;
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain && !plain->isReadOnly()) out << w;
    }
    return out;
}

// Knows the same three classes as visibleInputs; an input kind added there needs a branch here, or
// its text reads as empty and the typing check fails.
QString inputText(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(w)) return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    return {};
}

// The point of an input a member clicks: its text area's middle, left of any clear button.
QPoint clickPoint(QWidget* input)
{
    // In the input's own coordinates: a field 300 wide is clicked at x = 40, since 100 is capped,
    // and one 90 wide at x = 30.
    return QPoint(std::min(input->width() / 3, 40), input->height() / 2);
}

} // namespace

class FieldFocusTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        signIn(Members::kUnverifiedId);
    }

    ViewController* present(ViewController* vc)
    {
        // Shown without animation and settled, so the caller can chain ->view() on the returned
        // controller and find the screen already up.
        nav->presentViewController(vc, false);
        settle();
        return vc;
    }
    ViewController* push(ViewController* vc)
    {
        nav->pushViewController(vc, false);
        settle();
        return vc;
    }
    QWidget* settingsEdit(int row)
    {
        auto* manage = new ManageViewController();
        push(manage);
        // The edit screen is reached through the list, as a member does it, by clicking the given
        // row of section 0.
        userClick(manage->tableview()->cellForRow(IndexPath{0, row}));
        settle();
        // If the click opened nothing, the list itself is still on top, the cast gives null and
        // the caller's ASSERT on the holder reports it.
        auto* edit = qobject_cast<SettingsViewController*>(nav->topViewController());
        return edit ? edit->view() : nullptr;
    }
    QWidget* topPopup() const
    {
        // The first visible pop-up wins, so one left over from an earlier step would be returned
        // in place of the new one; the tests dismiss theirs before opening another.
        for (RWAlretView* p : window->findChildren<RWAlretView*>())
            if (p->isVisible()) return p;
        return nullptr;
    }
    QWidget* topAlert() const
    {
        QWidget* found = nullptr;
        // The last visible one is kept: Qt moves a raised widget to the end of its parent's
        // children, so among siblings this is the uppermost.
        for (Alert* a : window->findChildren<Alert*>())
            if (a->isVisible()) found = a;
        return found;
    }
};

TEST_F(FieldFocusTest, AClickOnAnyFieldFocusesItAndTypingGoesThere)
{
    struct Case {
        const char* screen;
        // A function and not a widget, so that each screen is built only when its turn comes,
        // after the one before it has been cleared away.
        std::function<QWidget*()> open; // the view that holds the fields
        int fields;                     // how many fields the member sees there
    };
    const Case cases[] = {
        {"LoginViewController", [&] { return present(new LoginViewController())->view(); }, 2},
        {"ForgetPasswordViewController", [&] { return push(new ForgetPasswordViewController())->view(); }, 3},
        {"RegisterViewController", [&] { return present(new RegisterViewController())->view(); }, 3},
        {"PhotoViewController", [&] { return present(new PhotoViewController())->view(); }, 2},
        {"MeansViewController",
         [&] {
             auto* form = new MeansViewController();
             // present() hands back the navigation controller, so the form is kept in its own
             // variable and its view alone is searched for fields.
             present(ATNavigationController::createAppNavigationController(form));
             return form->view();
         },
         2},
        {"BindViewController", [&] { return present(new BindViewController())->view(); }, 2},
        {"EmailViewController", [&] { return present(new EmailViewController())->view(); }, 2},
        {"PresentViewController", [&] { return present(new PresentViewController())->view(); }, 1},
        {"AuthentiController",
         [&] {
             auto* s = push(new AuthentiController());
             waitRequests("/Personal/GetValidedMemeber", 1);
             return s->view();
         },
         2},
        {"SettingsViewController password", [&] { return settingsEdit(0); }, 3},
        {"SettingsViewController name", [&] { return settingsEdit(1); }, 1},
        {"SettingsViewController phone", [&] { return settingsEdit(2); }, 2},
        {"SettingsViewController contacts", [&] { return settingsEdit(4); }, 3},
        {"phone binding pop-up",
         [&] {
             showVerificationPopup(base, QStringLiteral("4008008000"), RWAlretView::BindPhone);
             settle();
             return topPopup();
         },
         2},
        {"identity pop-up",
         [&] {
             showVerificationPopup(base, QStringLiteral("4008008000"), RWAlretView::Identity);
             waitRequests("/Personal/GetValidedMemeber", 1);
             // topPopup sees only what is visible, so the clock is moved on before the pop-up is
             // looked up.
             clock.advance(1000);
             settle();
             return topPopup();
         },
         2},
        {"report dialog",
         [&] {
             showMemberReportDialog(base, [](const QString&) {});
             clock.advance(1000);
             settle();
             return topAlert();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        QWidget* holder = c.open();
        // An ASSERT leaves the whole test, so a screen that fails to open also ends the run for
        // the cases after it; the EXPECTs below let the loop go on.
        ASSERT_TRUE(holder);
        // The screen's own loads are in (a reply may refill a field) before the member types.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); });
        clock.advance(1000);
        settle();
        // Qt reports a focus widget only inside the active window; without this hasFocus() would
        // be false whatever the click did.
        QApplication::setActiveWindow(window.get());
        const QList<QWidget*> inputs = visibleInputs(holder);
        // Guards the loop below, which would pass without checking a thing if no field were found.
        EXPECT_EQ(inputs.size(), c.fields);
        for (QWidget* input : inputs) {
            SCOPED_TRACE(input->objectName().toStdString());
            // Start from a focus elsewhere, as after a click beside the fields.
            if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
            // Kept only for the failure message. The focus was cleared just above because a field
            // focused on opening would otherwise pass even if it ignored the click.
            const QString before = inputText(input);
            userClick(input, clickPoint(input));
            clock.advance(500);
            processEvents(2);
            // The focus may sit on a child inside the input, which counts too; with no focus
            // widget at all isAncestorOf(nullptr) is false.
            EXPECT_TRUE(input->hasFocus() || input->isAncestorOf(QApplication::focusWidget()))
                << "focus on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
            // The keys go to the window and not to the input, so they land wherever the focus
            // really is.
            QTest::keyClick(windowOf(input), Qt::Key_7);
            QTest::keyClick(windowOf(input), Qt::Key_3);
            // Contains, not equals, because the field may already hold text and the click sets the
            // caret within it: "138" clicked after the 1 becomes "17338".
            EXPECT_TRUE(inputText(input).contains(QStringLiteral("73")))
                << inputText(input).toStdString() << " was " << before.toStdString();
        }
        // Back to the bare stack for the next screen.
        for (RWAlretView* p : window->findChildren<RWAlretView*>()) p->dismiss();
        for (Alert* a : window->findChildren<Alert*>()) a->dismiss();
        if (nav->presentedViewController()) nav->dismissViewControllerAnimated(false);
        // One call clears any depth: the settings cases push two controllers, the list and the
        // edit screen.
        nav->popToRootViewControllerAnimated(false);
        // Gives closing pop-ups time to go, so that the next case's topPopup or topAlert does not
        // pick up an old one.
        clock.advance(2000);
        settle();
    }
}

// On the desktop a verification pop-up's form is gone through as a screen's: its first
// field has the keys once it is up, Enter moves to the next field, and from the last it
// presses the panel's main button ("确定绑定", "提交认证"); nothing under it is submitted.
TEST_F(FieldFocusTest, EnterGoesThroughAPopUpsFieldsAndThenPressesItsMainButton)
{
    auto* popup = qobject_cast<RWAlretView*>([&] {
        showVerificationPopup(base, QStringLiteral("4008008000"), RWAlretView::BindPhone);
        clock.advance(1000);
        settle();
        return topPopup();
    }());
    ASSERT_NE(popup, nullptr);
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(popup->noCallPhone()->hasFocus()) << "the first field has the keys";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13900000001"));
    // Sent to the window, so the focus decides which field receives Enter.
    QTest::keyClick(windowOf(popup), Qt::Key_Return);
    settle();
    EXPECT_TRUE(popup->noCallyzm()->hasFocus());
    // Checked before the code is typed: moving on from the first field must not have sent the
    // form.
    EXPECT_TRUE(primary.requestsTo("/v5/Member/MemberBindMobile").empty()) << "pressed from the first field";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456"));
    QTest::keyClick(windowOf(popup), Qt::Key_Return);
    ASSERT_TRUE(waitRequests("/Member/MemberBindMobile", 1));
    const auto sent = primary.requestsTo("/v5/Member/MemberBindMobile");
    // Exactly one request: the single Enter in the last field must not submit twice, and sent[0]
    // below needs an entry.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("mobile"), "13900000001");
    EXPECT_EQ(sent[0].param("verifyCode"), "123456");
    clock.advance(2000);
    settle();
    // The binding pop-up has to be gone before the identity one opens, since topPopup returns the
    // first visible.
    for (RWAlretView* p : window->findChildren<RWAlretView*>()) p->dismiss();
    settle();

    // The identity form: the name, then the number, then "提交认证" (its checks speak).
    showVerificationPopup(base, QStringLiteral("4008008000"), RWAlretView::Identity);
    waitRequests("/Personal/GetValidedMemeber", 1);
    clock.advance(1000);
    settle();
    popup = qobject_cast<RWAlretView*>(topPopup());
    ASSERT_NE(popup, nullptr);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(popup->nouserName()->hasFocus());
    QTest::keyClick(windowOf(popup), Qt::Key_Return);
    settle();
    EXPECT_TRUE(popup->nouserNum()->hasFocus());
    // Both fields are left empty on purpose, so pressing the main button shows a toast; no toast
    // yet means that Enter only moved the focus.
    EXPECT_TRUE(toastTexts().isEmpty()) << "pressed from the first field";
    // Key_Enter is the keypad's key, Key_Return the main one; using both here covers the two.
    QTest::keyClick(windowOf(popup), Qt::Key_Enter);
    settle();
    EXPECT_FALSE(toastTexts().isEmpty()) << "提交认证 was not pressed";
}

// The identity pop-up steps aside for the photo's sheet and picker: back, the field the
// member was typing in has the keys again with its text as it was.
TEST_F(FieldFocusTest, ThePopUpBackFromThePhotoSheetGivesTheKeysBackToTheMembersField)
{
    showVerificationPopup(base, QStringLiteral("4008008000"), RWAlretView::Identity);
    waitRequests("/Personal/GetValidedMemeber", 1);
    clock.advance(1000);
    settle();
    auto* popup = qobject_cast<RWAlretView*>(topPopup());
    ASSERT_NE(popup, nullptr);
    QApplication::setActiveWindow(window.get());
    // The second field is chosen because the pop-up focuses the first by itself on opening; only
    // this one can tell a restored focus from a reset one.
    userClick(popup->nouserNum(), clickPoint(popup->nouserNum()));
    ASSERT_TRUE(popup->nouserNum()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("110"));

    struct Case {
        const char* button;
        bool picks;
        const char* expected;
    };
    // The expected texts build up over the rounds: "110" plus "1" gives "1101", plus "2" gives
    // "11012". They also show that the caret stays at the end with nothing selected, as typing
    // over a selection would leave just "1".
    const Case cases[] = {{"取消", false, "1101"}, {"拍照", true, "11012"}};
    const char* typed[] = {"1", "2"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.button);
        // The picture is scripted before the sheet opens, so the picker has it ready when the
        // button is pressed.
        if (c.picks) picker.scriptPick(picture(Qt::darkCyan));
        userClick(popup->userImage());
        clock.advance(ActionSheet::kAnimationMs + 50); // the sheet is up
        settle();
        const QList<ActionSheet*> sheets = ActionSheet::visibleSheets();
        ASSERT_FALSE(sheets.isEmpty()) << "the picture opens the photo's sheet";
        ActionSheet* sheet = sheets.last();
        QPushButton* button = nullptr;
        // The button is found by its title, so the order of the sheet's buttons does not matter; a
        // missing title leaves null for the ASSERT.
        for (int b = 0; b < sheet->numberOfButtons(); ++b)
            if (sheet->buttonTitleAtIndex(b) == QString::fromUtf8(c.button)) button = sheet->button(b);
        ASSERT_NE(button, nullptr);
        userClick(button);
        // Cancelling waits only for the pop-up to be visible, picking also for the photo. Picking
        // comes last, so hasChosenPhoto cannot already be true from an earlier round.
        ASSERT_TRUE(waitFor([&] { return popup->isVisible() && (!c.picks || popup->hasChosenPhoto()); }, 3000));
        clock.advance(ActionSheet::kAnimationMs + 50); // the sheet is gone
        settle();
        EXPECT_TRUE(popup->nouserNum()->hasFocus()) << "the member's field has the keys again";
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keys went nowhere";
        // Typed into whatever has the focus, not straight into the number field, so the text check
        // proves where the keys went.
        QTest::keyClicks(focus, QString::fromUtf8(typed[i]));
        EXPECT_EQ(popup->nouserNum()->text(), QString::fromUtf8(c.expected));
    }
}

// The report dialog asks for a text: its box has the keys as it opens.
TEST_F(FieldFocusTest, TheReportDialogOpensWithTheKeysInItsBox)
{
    QString sent;
    showMemberReportDialog(base, [&sent](const QString& text) { sent = text; });
    clock.advance(1000);
    settle();
    auto* alert = qobject_cast<Alert*>(topAlert());
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->textField(), nullptr);
    // Has to come before the focus check, which fails in an inactive window even if the box was
    // given the focus.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(alert->textField()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("spam"));
    EXPECT_EQ(alert->textField()->toPlainText(), QStringLiteral("spam"));
}
