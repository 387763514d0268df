// A call on a desktop that has nowhere to send it: the member clicks "拨打客服电话"
// and "呼叫" through the window; when the desktop does not take the number, an alert
// shows it, selectable, with "复制" (to the clipboard) and "知道了".
#include "tests/support/AccountFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "features/common/RWAlretView.h"
#include "features/common/VerificationGates.h"
#include "features/common/ArrangementActions.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PhoneCallConfirm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTextEdit>
#include <functional>

using namespace rwa;
using namespace rwa::test;

namespace {
// Both routes are given this number, and the tests look for the same digits in the tel: URL, the
// alert's text and the clipboard.
const QString kNumber = QStringLiteral("4008123456");
} // namespace

class UnreachableCallTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        signInSample();
        QApplication::setActiveWindow(window.get());
        // The clipboard is shared by the whole process, so text left by an earlier test could
        // otherwise pass for a copy made here.
        QGuiApplication::clipboard()->clear();
    }
    // Moves the virtual clock on by 1000 and lets the window settle. It follows each click or
    // opening call, so that the next lookup sees the alerts as they stand afterwards.
    void step()
    {
        clock.advance(1000);
        settle(3);
    }

    struct Opener {
        const char* name;
        std::function<void()> open; // up to the confirmation
    };
    // The two routes to the same confirmation: through the verification popup's button, and
    // straight through placeServiceCall. The lambdas use only fixture members, so they stay valid
    // after this returns. A failed ASSERT inside one leaves just that lambda; the caller's own
    // check for the confirmation then ends the test.
    std::vector<Opener> openers()
    {
        return {
            {"拨打客服电话",
             [&] {
                 showVerificationPopup(base, kNumber, RWAlretView::CallService);
                 step();
                 RWAlretView* pop = window->findChild<RWAlretView*>();
                 ASSERT_TRUE(pop);
                 QAbstractButton* call = shownButton(pop, QStringLiteral("拨打客服电话"));
                 ASSERT_TRUE(call);
                 userClick(call);
                 step();
             }},
            {"咨询专员",
             [&] {
                 placeServiceCall(base, kNumber);
                 step();
             }},
        };
    }
};

TEST_F(UnreachableCallTest, ARefusedHandOffShowsTheNumberToCopy)
{
    // Set once for both routes and for the dismissal after the loop.
    urls.setDesktopTakes(false);
    for (const Opener& o : openers()) {
        SCOPED_TRACE(o.name);
        // The URL check below compares the whole list, so the first route's call must be gone
        // before the second one runs.
        urls.clear();
        o.open();
        Alert* confirm = shownAlert(window.get(), QStringLiteral("phoneCallConfirm"));
        ASSERT_TRUE(confirm);
        userClick(shownButton(confirm, PhoneCallConfirm::callTitle()));
        step();
        // The hand-off is recorded even though it is refused: exactly one URL, tel:4008123456.
        EXPECT_EQ(urls.calls(), (QList<QUrl>{QUrl(QStringLiteral("tel:") + kNumber)}));
        Alert* shown = shownAlert(window.get(), QStringLiteral("phoneCallUnreachable"));
        ASSERT_TRUE(shown) << "nothing tells the member the call did not go";
        ASSERT_TRUE(shown->messageLabel());
        EXPECT_TRUE(shown->messageLabel()->toPlainText().contains(kNumber));
        EXPECT_TRUE(shown->messageLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QAbstractButton* copy = shownButton(shown, PhoneCallConfirm::copyTitle());
        ASSERT_TRUE(copy);
        ASSERT_TRUE(shownButton(shown, PhoneCallConfirm::dismissTitle()));
        userClick(copy);
        step();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kNumber);
        // Copying also closes the alert.
        EXPECT_FALSE(shownAlert(window.get(), QStringLiteral("phoneCallUnreachable")));
        // Otherwise the second route would find the number already there even if its copy did
        // nothing, and the empty check at the end would fail.
        QGuiApplication::clipboard()->clear();
    }
    // "知道了" closes it and copies nothing.
    placeServiceCall(base, kNumber);
    step();
    userClick(shownButton(shownAlert(window.get(), QStringLiteral("phoneCallConfirm")), PhoneCallConfirm::callTitle()));
    step();
    Alert* shown = shownAlert(window.get(), QStringLiteral("phoneCallUnreachable"));
    ASSERT_TRUE(shown);
    userClick(shownButton(shown, PhoneCallConfirm::dismissTitle()));
    step();
    EXPECT_FALSE(shownAlert(window.get(), QStringLiteral("phoneCallUnreachable")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// A desktop that takes the number shows nothing more; "取消" hands nothing on.
TEST_F(UnreachableCallTest, ATakenCallOrACancelShowsNoAlert)
{
    urls.setDesktopTakes(true);
    const struct {
        const char* button;
        // How many URLs the click hands to the desktop.
        int calls;
    } cases[] = {{"呼叫", 1}, {"取消", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the count of 1 from the first case would carry over into the second, which
        // expects 0.
        urls.clear();
        placeServiceCall(base, kNumber);
        step();
        userClick(shownButton(shownAlert(window.get(), QStringLiteral("phoneCallConfirm")), QString::fromUtf8(c.button)));
        step();
        EXPECT_EQ(urls.calls().size(), c.calls);
        // Either button closes the confirmation.
        EXPECT_FALSE(shownAlert(window.get(), QStringLiteral("phoneCallConfirm")));
        EXPECT_FALSE(shownAlert(window.get(), QStringLiteral("phoneCallUnreachable")));
    }
}
