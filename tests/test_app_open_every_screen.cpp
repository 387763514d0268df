// Every screen the run command's `--open <class>` can open, opened over the signed-in
// sample member's tabs: where it shows a back item, Escape (which clicks it) leaves the
// screen, as it does where the app itself shows the screen.
#include "tests/support/SignedInTabsFixture.h"
#include "tests/support/UserInput.h"

#include "app/OpenedScreen.h"
#include "app/TabBarController.h"
#include "foundation/models/AppState.h"
#include "platform/views/DesktopKeys.h"
#include "platform/views/ScreenRegistry.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleWorld.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

using namespace rwa;
using namespace rwa::test;

namespace {

class OpenEveryScreenTest : public SignedInTabsFixture {
protected:
    void SetUp() override
    {
        SignedInTabsFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        // The sample member signed in as the road signs in, with a photo (no upload asked).
        const auto member = primary.sampleWorld()->accounts().byId(dbl::sampleAccount().memberId);
        ASSERT_TRUE(member.has_value());
        UserDefaults& d = UserDefaults::standard();
        d.setObject(QStringLiteral("MemberID"), member->memberId);
        d.setObject(QStringLiteral("rwaToken"), qs(member->token));
        d.setObject(QStringLiteral("user"), QVariantMap{{QStringLiteral("MemberID"), QVariant::fromValue(member->memberId)},
                                                        {QStringLiteral("PhotoNo"), 1},
                                                        {QStringLiteral("validateSatus"), 1}});
        AppState::shared()->AFNetWork = true;
        CKHttpCommunicate::applySessionHeaders();
    }
};

} // namespace

TEST_F(OpenEveryScreenTest, EscapeLeavesEveryScreenOpenedByNameThatShowsABackItem)
{
    int withBackItem = 0;
    for (const QString& name : ScreenRegistry::classNames()) {
        SCOPED_TRACE(name.toStdString());
        auto* tabs = new TabBarController();
        window->setRootViewController(tabs);
        settle();
        ASSERT_TRUE(showOpenedScreen(tabs, ScreenRegistry::create(name)));
        settle();
        QPointer<ViewController> top = desktop::topScreen(window.get());
        ASSERT_TRUE(top);
        QAbstractButton* back = desktop::backControl(window.get());
        if (back) {
            ++withBackItem;
            QTest::keyClick(windowOf(window.get()), Qt::Key_Escape);
            settle();
            EXPECT_TRUE(top.isNull() || desktop::topScreen(window.get()) != top.data())
                << "the back item of " << top->metaObject()->className() << " does nothing";
        }
        window->setRootViewController(nullptr);
        processEvents(2);
        newWindow();
    }
    // Most screens show one: the walk reached them.
    EXPECT_GT(withBackItem, ScreenRegistry::classNames().size() / 2);
}
