// The frame the pages pushed from the "我的" tab share: the light grey background, the
// back item beside its spacer in place of the platform's back button, the save item
// (or none) on the right, and the page view timed under the title while on view.
#include "tests/support/MineFixture.h"

#include "features/profile/FilesViewController.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/SetViewController.h"
#include "platform/views/NavigationController.h"

#include <functional>

using namespace rwa;
using namespace rwa::test;

namespace {

// Turns an item list into object names so one comparison covers count, order and identity.
// QPointer reads as null once its widget is destroyed; such an entry becomes "(gone)" instead of
// being dropped, so it still shows up as a mismatch.
QStringList namesOf(const QList<QPointer<QWidget>>& items)
{
    QStringList out;
    for (const QPointer<QWidget>& w : items) out << (w ? w->objectName() : QStringLiteral("(gone)"));
    return out;
}

class MinePagesTest : public MineFixture {};

TEST_F(MinePagesTest, EachPageHasTheSharedFrameAndTimesItsPageView)
{
    struct Case {
        QString title;
        // A factory rather than a ready page, so each page is constructed only when its turn in
        // the loop comes.
        std::function<ViewController*()> make;
        QStringList rightItems;
        // Downcasts with an unchecked static_cast, so it must name the same class that make builds
        // in that row.
        std::function<QPushButton*(ViewController*)> back;
    };
    const auto hobby = [](qint64 index) {
        // Captures index by value because the returned lambda runs later, after hobby's own
        // parameter has gone out of scope.
        return [index]() -> ViewController* {
            auto* h = new HobbyViewController();
            // The index is set before the push and selects the expected title: 1 goes with 业余爱好, 0
            // with 喜欢的体育运动.
            h->index = index;
            return h;
        };
    };
    const auto hobbyBack = [](ViewController* v) { return static_cast<HobbyViewController*>(v)->backBBI(); };
    const Case cases[] = {
        {QStringLiteral("我的档案"),
         [] { return new FilesViewController(); },
         {QStringLiteral("rightSpacerItem"), QStringLiteral("saveButton")},
         [](ViewController* v) { return static_cast<FilesViewController*>(v)->backBBI(); }},
        {QStringLiteral("业余爱好"), hobby(1), {QStringLiteral("rightSpacerItem"), QStringLiteral("ModifyBBI")}, hobbyBack},
        {QStringLiteral("喜欢的体育运动"), hobby(0), {QStringLiteral("rightSpacerItem"), QStringLiteral("ModifyBBI")}, hobbyBack},
        {QStringLiteral("自我介绍"),
         [] {
             auto* intro = new IntroduceViewController();
             // Here the title comes from the code that creates the page; the other rows set none
             // and expect the page to supply its own.
             intro->setTitle(QStringLiteral("自我介绍"));
             return intro;
         },
         {QStringLiteral("rightSpacerItem"), QStringLiteral("ModifyBBI")},
         [](ViewController* v) { return static_cast<IntroduceViewController*>(v)->backBBI(); }},
        {QStringLiteral("设置"),
         [] { return new SetViewController(); },
         {},
         [](ViewController* v) { return static_cast<SetViewController*>(v)->backBBI(); }},
    };
    using K = LocalUsageStats::Record::Kind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Drops the records of the previous case, which would otherwise end up in kinds below and
        // break both the name and the sequence checks.
        kits().stats.clear();
        ViewController* page = push(c.make());
        // Fatal, unlike the EXPECT checks: a failed push ends the whole test, including the
        // remaining cases.
        ASSERT_EQ(nav->topViewController(), page);
        EXPECT_EQ(page->title(), c.title);
        EXPECT_TRUE(page->view()->autoFillBackground());
        EXPECT_EQ(page->view()->palette().color(QPalette::Window), QColor(0xfa, 0xfa, 0xfa));

        const NavigationItem& item = NavigationController::itemFor(page);
        EXPECT_TRUE(item.hidesBackButton);
        EXPECT_EQ(namesOf(item.leftItems), (QStringList{QStringLiteral("backBBI"), QStringLiteral("leftSpacerItem")}));
        // Order counts, spacer first. For 设置 the expected list is empty, so any item on the right
        // fails.
        EXPECT_EQ(namesOf(item.rightItems), c.rightItems);
        EXPECT_TRUE(kits().stats.isPageOpen(c.title));

        userClick(c.back(page));
        // Lets the pop finish before the stack and the stats are read. The checks from here on use
        // base and c.title, not page, so they don't depend on the page outliving the pop.
        settle();
        EXPECT_EQ(nav->topViewController(), base);
        EXPECT_FALSE(kits().stats.isPageOpen(c.title));
        QList<K> kinds;
        for (const LocalUsageStats::Record& r : kits().stats.records())
            if (r.kind != K::Event) {
                kinds << r.kind;
                EXPECT_EQ(r.name, c.title);
            }
        // Exact list match: a repeated begin would give three entries and a missing end just one,
        // and both fail.
        EXPECT_EQ(kinds, (QList<K>{K::PageBegin, K::PageEnd})) << "one page view, begun on view and ended on leaving";
    }
}

} // namespace
