// The arrangement tab as a member walks it with clicks through the window: the expired
// dates and the member profile start below the opaque navigation bar, their back items
// carry their names and take the click. Real screens against the service double.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "features/common/BasicInfoView.h"
#include "features/browse/LookFilesViewController.h"
#include "features/dating/DatingArrangeLoseEffectiveCell.h"
#include "features/dating/DatingArrangeTipCell.h"
#include "features/dating/DatingTableController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/TableView.h"

#include <QApplication>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {
constexpr const char* kConsiderExpired = "/v5/Dating/ConsiderExpiredDating";
constexpr const char* kProfile = "/v5/Member/ViewToMember";

std::string profileReply(int id)
{
    QJsonObject o{{"MemberID", id},
                  {"ToIDNo", id},
                  {"displayName", QStringLiteral("对方%1").arg(id)},
                  {"birthday", 27},
                  {"Sex", true},
                  {"Professional", "平面设计师"},
                  {"Height", "165cm"},
                  {"OriginProvince", "江苏"},
                  {"OriginCity", "南京"},
                  {"ResidenceProvince", "上海"},
                  {"ResidenceCity", "上海"},
                  {"MemberPhotoPaths", "/photos/a.png,/photos/b.png"},
                  {"Education", "本科"},
                  {"Income", "8000-12000元"},
                  {"OperationFlag", "1"}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The widget a click at `target`'s point reaches lies in `target`.
bool reaches(QWidget* target, QPoint local = QPoint(-1, -1))
{
    QWidget* under = widgetUnder(target, local);
    return under && (under == target || target->isAncestorOf(under));
}
} // namespace

class ArrangementWalkTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        primary.on("GET", kConsider, Reply::json(pageReply("ConsiderDating", recordsFrom(1, 2))));
        primary.on("GET", kConsiderExpired, Reply::json(pageReply("ConsiderDating", recordsFrom(11, 3))));
        primary.on("GET", kProfile, Reply::json(profileReply(20011)));
        showArrange();
        ASSERT_TRUE(waitRows(0, 2));
        settle();
        clock.advance(3000);
        settle();
        QApplication::setActiveWindow(window.get());
    }

    // The expired dates, opened by a click on the arrangement list's footer row.
    DatingTableController* openExpired()
    {
        auto* lose = screen->view()->findChild<QWidget*>(QStringLiteral("loseEffectiveLbl"));
        if (!lose) return nullptr;
        screen->tableView()->scrollToRow(IndexPath{2, 0}, TableView::ScrollPosition::Bottom);
        clock.advance(1000);
        settle();
        userClick(lose);
        settle();
        auto* expired = qobject_cast<DatingTableController*>(nav->topViewController());
        if (!expired) return nullptr;
        waitFor([&] { return expired->reachArr().size() == 3; });
        settle();
        clock.advance(1000);
        settle();
        return expired;
    }
    QWidget* leftBarItem() const { return shownNamed(nav->view(), QStringLiteral("backBBI")); }
};

// The tip row and the first row of the expired dates are in full view below the bar,
// and a click on the first row's top edge reaches the row, not the bar.
TEST_F(ArrangementWalkTest, TheExpiredDatesStartBelowTheBar)
{
    DatingTableController* expired = openExpired();
    ASSERT_TRUE(expired);
    TableView* table = expired->tableView();
    TableViewCell* tip = table->cellForRow(IndexPath{0, 0});
    ASSERT_TRUE(tip);
    auto* tipLabel = qobject_cast<DatingArrangeTipCell*>(tip)->detailTextLabel();
    EXPECT_EQ(tipLabel->text(), QStringLiteral("以下是你或对方未及时处理而失效的约会"));
    EXPECT_GE(tip->mapTo(window.get(), QPoint(0, 0)).y(), NavigationBar::kHeight);
    EXPECT_TRUE(reaches(tip, QPoint(tip->width() / 2, 1))) << "the tip row lies under the bar";
    TableViewCell* first = table->cellForRow(IndexPath{1, 0});
    ASSERT_TRUE(first);
    EXPECT_TRUE(reaches(first, QPoint(first->width() / 2, 1))) << "the first row's top is covered";
    EXPECT_TRUE(reaches(first, QPoint(first->width() / 2, first->height() - 2)));
}

// The member profile opened from an expired row shows its photo whole below the bar.
TEST_F(ArrangementWalkTest, TheMemberProfileShowsItsPhotoBelowTheBar)
{
    DatingTableController* expired = openExpired();
    ASSERT_TRUE(expired);
    userClick(expired->tableView()->cellForRow(IndexPath{1, 0}));
    settle();
    auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
    ASSERT_TRUE(profile);
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(kProfile).empty(); }));
    // The profile's reply is in (until then its loading state lies over the card).
    ASSERT_TRUE(waitFor([&] { return profile->member().has_value(); }));
    waitFor([&] { return profile->view()->findChild<PagedScrollView*>() != nullptr; });
    settle();
    clock.advance(1000);
    settle();
    auto* photos = profile->view()->findChild<PagedScrollView*>();
    ASSERT_TRUE(photos);
    EXPECT_GE(photos->mapTo(window.get(), QPoint(0, 0)).y(), NavigationBar::kHeight);
    const QWidget* under = widgetUnder(photos, QPoint(photos->width() / 2, 1));
    EXPECT_TRUE(reaches(photos, QPoint(photos->width() / 2, 1)))
        << "the photo's top lies under " << (under ? qPrintable(under->objectName()) : "nothing");
}

// The back items of the expired dates and of the member profile carry the name
// "backBBI", and a click on them goes back one screen.
TEST_F(ArrangementWalkTest, TheBackItemsAreNamedAndGoBack)
{
    DatingTableController* expired = openExpired();
    ASSERT_TRUE(expired);
    userClick(expired->tableView()->cellForRow(IndexPath{1, 0}));
    settle();
    ASSERT_TRUE(qobject_cast<LookFilesViewController*>(nav->topViewController()));
    const struct {
        const char* from;
        const char* backTo;
    } steps[] = {{"LookFilesViewController", "DatingTableController"}, {"DatingTableController", "DatingArrangeController"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        EXPECT_EQ(nav->topViewController()->className(), QString::fromLatin1(s.from));
        QWidget* back = leftBarItem();
        ASSERT_TRUE(back);
        EXPECT_TRUE(reaches(back));
        userClick(back);
        settle();
        clock.advance(1000);
        settle();
        EXPECT_EQ(nav->topViewController()->className(), QString::fromLatin1(s.backTo));
    }
}
