// Every screen the run command's `--open <class>` can open, opened over the signed-in
// sample member's tabs: where it shows a back item, Escape (which clicks it) leaves the
// screen, as it does where the app itself shows the screen. Each screen is a case of its
// own (a process of its own under ctest).
#include "tests/support/SignedInTabsFixture.h"
#include "tests/support/UserInput.h"

#include "app/OpenedScreen.h"
#include "app/ScreenCatalog.h"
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

#include <set>
#include <string>
#include <vector>

using namespace rwa;
using namespace rwa::test;

namespace {

// Every class the registry creates by name (the catalogue the app installs).
std::vector<std::string> screenClassNames()
{
    installScreenCatalogue();
    std::vector<std::string> names;
    for (const QString& name : ScreenRegistry::classNames()) names.push_back(name.toStdString());
    return names;
}

// The screens that show no back item when opened by name: the tab bar and the tabs'
// roots, the screens that show none when opened alone (as the walk over every screen
// found them), the landing screen (a visitor's window root), the launch advertisement
// (a whole page, left by its skip button), and the restaurant's screen, which opened
// with no restaurant says "没有该餐厅信息" and leaves at once.
const std::set<std::string> kWithoutBackItem = {
    "TabBarController",      "DatingController",    "DatingArrangeController", "DatingConfirmController",
    "MessageViewController", "MineViewController",  "MemberViewController",    "ContentViewController",
    "EmailViewController",   "PhotoViewController", "PresentViewController",   "RadioViewController",
    "RestDetailController",  "GuideViewController", "RWAGuideViewController",
};

class OpenEveryScreenTest : public SignedInTabsFixture, public ::testing::WithParamInterface<std::string> {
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

TEST_P(OpenEveryScreenTest, EscapeLeavesTheScreenOpenedByNameWhereItShowsABackItem)
{
    const QString name = QString::fromStdString(GetParam());
    auto* tabs = new TabBarController();
    window->setRootViewController(tabs);
    settle();
    ASSERT_TRUE(showOpenedScreen(tabs, ScreenRegistry::create(name)));
    settle();
    QPointer<ViewController> top = desktop::topScreen(window.get());
    ASSERT_TRUE(top);
    QAbstractButton* back = desktop::backControl(window.get());
    // The walk reached the screen: it shows a back item unless it is one that has none.
    EXPECT_EQ(back != nullptr, kWithoutBackItem.count(GetParam()) == 0)
        << top->metaObject()->className() << (back ? " shows a back item" : " shows no back item");
    if (back) {
        QTest::keyClick(windowOf(window.get()), Qt::Key_Escape);
        settle();
        EXPECT_TRUE(top.isNull() || desktop::topScreen(window.get()) != top.data())
            << "the back item of " << top->metaObject()->className() << " does nothing";
    }
    window->setRootViewController(nullptr);
    processEvents(2);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, OpenEveryScreenTest, ::testing::ValuesIn(screenClassNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
