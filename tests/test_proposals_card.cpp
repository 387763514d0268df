// The member card and its pieces on real widgets offscreen: the basic data rows,
// the criteria clouds, the interest and sport grids, the photo pager (with its
// pictures from a service double on loopback) and the card's host forms.
#include "features/common/BasicInfoView.h"
#include "features/common/InterestSportsGrid.h"
#include "features/common/MemberCard.h"
#include "foundation/ui/WrappedLabel.h"
#include "features/common/PhotoPager.h"
#include "features/common/SportCollectionViewCell.h"
#include "features/common/TermView.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestEnv.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// Gives the views a shown parent of phone size, 375 x 667, and puts the shared state back to its
// launch values, because several of the views under test read or write AppState.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSharedState();
        AppState::shared()->resetToLaunchValues();
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }
    void TearDown() override
    {
        // The window takes its child views with it. The screen size is then put back, as the grid
        // test changes it for the whole process.
        window.reset();
        Application::setMainScreenSize(QSize(375, 667));
    }
    VirtualClock clock;
    std::unique_ptr<QWidget> window;
};

// ---- basic data ----------------------------------------------------------------------------

TEST_F(CardTest, BasicDataShowsOnlyTheRowsWithValues)
{
    auto* info = new BasicInfoView(window.get());
    // The height of 10 is a throwaway: initData works out the height from the rows it shows and
    // resizes the view.
    info->resize(375, 10);
    MemberInfo onlySex;
    onlySex.setSex(true);
    // Setting 0 is not the same as leaving the number unset: a set 0 is a value and keeps its row.
    onlySex.setToIDNo(0);
    info->initData(onlySex);
    EXPECT_EQ(info->valueLabel(10)->text(), QStringLiteral("女"));
    EXPECT_EQ(info->valueLabel(14)->text(), QStringLiteral("0")) << "a number of 0 shows \"0\"";
    int shown = 0;
    // Rows are addressed by tag, 10 to 26. isHidden looks at the row's own state, whatever its
    // parents show; sex and the number are the two that remain.
    for (int tag = 10; tag <= 26; ++tag) shown += info->rowView(tag)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(info->detailtext->isHidden());
    EXPECT_DOUBLE_EQ(info->viewHeight, 88);
    // viewHeight is what hosts can lay out with, so it must agree with the real height of the
    // widget.
    EXPECT_EQ(info->height(), 88);

    // A full refill, then one without a province: the origin row empties and hides.
    MemberInfo full;
    full.setOriginProvince(QStringLiteral("浙江"));
    full.setOriginCity(QStringLiteral("杭州"));
    full.setIncome(QStringLiteral("1万"));
    // The same view is filled again on purpose: values of the earlier member must give way, here
    // the origin built from province and city with a blank between.
    info->initData(full);
    EXPECT_EQ(info->valueLabel(12)->text(), QStringLiteral("浙江 杭州"));
    EXPECT_FALSE(info->detailtext->isHidden());
    EXPECT_DOUBLE_EQ(info->viewHeight, 4 * 24 + 80);
    MemberInfo cityOnly;
    cityOnly.setOriginCity(QStringLiteral("杭州"));
    info->initData(cityOnly);
    // The province decides: a city alone does not make an origin, and the text from the refill
    // before must be gone too.
    EXPECT_EQ(info->valueLabel(12)->text(), QString());
    EXPECT_TRUE(info->rowView(12)->isHidden());
    EXPECT_EQ(BasicInfoView::glyphForTag(17), BasicInfoView::glyphForTag(21)) << "religion and relationship share a glyph";
    EXPECT_EQ(info->iconLabel(17)->text(), QString(QChar(0xE652)));
}

TEST_F(CardTest, TheNumberRowFollowsTheType)
{
    struct Case {
        qint64 type;
        QString shown;
        QString toIdNo;
        QString toMemberId;
    };
    // Type 2 shows the member's ID and notes it in ToMberIDStr; type 0 shows the other number and
    // notes it in ToIDNoStr. The second field stays empty each time.
    const Case cases[] = {{2, "7", "", "7"}, {0, "42", "42", ""}};
    for (const Case& c : cases) {
        // Both strings live in the shared state. Without clearing them, the "7" of the first row
        // would still be there when the second expects an empty text.
        AppState::shared()->ToIDNoStr.clear();
        AppState::shared()->ToMberIDStr.clear();
        BasicInfoView info;
        info.type = c.type;
        MemberInfo m;
        m.setMemberID(7);
        m.setToIDNo(42);
        info.initData(m);
        EXPECT_EQ(info.valueLabel(14)->text(), c.shown);
        EXPECT_EQ(AppState::shared()->ToIDNoStr, c.toIdNo);
        EXPECT_EQ(AppState::shared()->ToMberIDStr, c.toMemberId);
    }
}

// ---- criteria clouds -----------------------------------------------------------------------

TEST_F(CardTest, TheCloudFlowsWrapsAndCounts)
{
    TermView term(window.get());
    term.refreshTerm({});
    EXPECT_EQ(term.numberLabel->text(), QStringLiteral("0"));
    EXPECT_FALSE(term.actionview->isHidden());
    // An empty cloud has a fixed height of its own, with actionview shown in place of labels. With
    // labels the first row makes 70 and each further one adds 40.
    EXPECT_DOUBLE_EQ(term.height, 59);

    term.refreshTerm({QStringLiteral("本科")});
    ASSERT_EQ(term.termLabels().size(), 1);
    EXPECT_EQ(term.termLabels()[0]->pos(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(term.height, 70);
    EXPECT_TRUE(term.actionview->isHidden());

    QStringList many;
    for (int i = 0; i < 5; ++i) many << QStringLiteral("一二三四五"); // three fit a row
    term.isBlue = true;
    term.refreshTerm(many);
    // Read again after the refill, since the labels belong to the latest list of terms.
    const QList<QLabel*> labels = term.termLabels();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[0]->y(), 0);
    EXPECT_EQ(labels.last()->y(), 40);
    // Five labels at three to a row make rows of 3 and 2: the last label sits at y 40 and the
    // height is 70 + 40 = 110.
    EXPECT_DOUBLE_EQ(term.height, 110);
    EXPECT_EQ(term.numberLabel->text(), QStringLiteral("5"));
    EXPECT_EQ(labels[0]->property("fillColor").value<QColor>(), TermView::blue());
    // With isBlue set the second label is pink all the same, so blue does not colour the whole
    // cloud.
    EXPECT_EQ(labels[1]->property("fillColor").value<QColor>(), TermView::pink());
    // The flag is changed before the refill, because the refill gives the labels their colours.
    term.isBlue = false;
    term.refreshTerm(many);
    EXPECT_EQ(term.termLabels()[0]->property("fillColor").value<QColor>(), TermView::pink());
}

// ---- grids ---------------------------------------------------------------------------------

TEST_F(CardTest, GridRowsFollowTheScreenWidth)
{
    struct Case {
        double width;
        int count;
        int rows;
    };
    // A row holds four items at 320 and 375 and five at 414, and the count is rounded up: 5 items
    // at 375 need 2 rows, at 414 just 1. No items still make one row.
    const Case cases[] = {{320, 4, 1}, {320, 5, 2}, {375, 4, 1}, {375, 5, 2},
                          {375, 0, 1}, {414, 5, 1}, {414, 6, 2}, {414, 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 wide, %2 items").arg(c.width).arg(c.count).toStdString());
        EXPECT_EQ(InterestSportsGrid::rowsFor(c.count, c.width), c.rows);
        // rowsFor gets the width as an argument, while the grid built below has none passed to it,
        // so the screen itself must have the width of the row under test.
        Application::setMainScreenSize(QSize(int(c.width), 667));
        InterestSportsGrid grid;
        auto* box = new QWidget(window.get());
        grid.interestView = box;
        // An entry is the title, a bar and the name of its glyph.
        for (int i = 0; i < c.count; ++i) grid.interestArr << QStringLiteral("旅行|icon-travel");
        CollectionView* view = grid.initInterestAndSports(InterestSportsGrid::kInterestsTag);
        ASSERT_NE(view, nullptr);
        // Rows are 90 high, so two rows make 180. The view and the box that hosts it have to end
        // up equal, or the content below would be placed wrongly.
        EXPECT_EQ(view->height(), c.rows * 90);
        EXPECT_EQ(box->height(), c.rows * 90);
        EXPECT_EQ(tagOf(view), 10);
        // Deleted per case, so the boxes do not gather in the shared window; the view is not used
        // after this.
        delete box;
    }
}

TEST_F(CardTest, AGridItemShowsItsGlyphAndTitleAndAnEntryWithoutABarHasNone)
{
    InterestSportsGrid grid;
    auto* box = new QWidget(window.get());
    box->resize(375, 0);
    grid.sportsView = box;
    // The order matters: the entry with a glyph is filled first, so a glyph left over from its
    // look-up would turn up in the second cell.
    grid.sportsArr = {QStringLiteral("旅行|icon-travel"), QStringLiteral("读书")};
    CollectionView* view = grid.initInterestAndSports(InterestSportsGrid::kSportsTag);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tagOf(view), 11);
    auto* first = qobject_cast<SportCollectionViewCell*>(view->cellForItem(0));
    auto* second = qobject_cast<SportCollectionViewCell*>(view->cellForItem(1));
    ASSERT_TRUE(first && second);
    // The manager is shared and hands out a reference, so the expected glyph is looked up here
    // after both cells have been filled.
    IconAndColor& ic = IconAndColor::sharedManager().getIconAndColor(QStringLiteral("icon-travel"));
    EXPECT_EQ(first->iconLbl->text(), ic.iconText());
    EXPECT_EQ(first->iconLbl->font().family(), QStringLiteral("iconfont"));
    EXPECT_EQ(first->textLbl->text(), QStringLiteral("旅行"));
    EXPECT_EQ(second->textLbl->text(), QStringLiteral("读书"));
    EXPECT_EQ(second->iconLbl->text(), QString()) << "no \"|\": no glyph, not the previous look-up's";
}

// ---- the card ------------------------------------------------------------------------------

PreviewModel sampleRecord()
{
    // The common starting member: a name, an age, two photos, one interest and one sport.
    // Everything else stays unset, so a test adds just the field it is about.
    PreviewModel m;
    m.setDisplayName(QStringLiteral("小林"));
    // Holds the age itself, not a date: the name line shows this number followed by 岁.
    m.setBirthday(26);
    m.setMemberPhotoPaths(QStringLiteral("/a.png,/b.png"));
    m.setInterest(QStringLiteral("旅行|icon-travel"));
    m.setLikeSports(QStringLiteral("跑步|icon-run"));
    return m;
}

TEST_F(CardTest, TheBarFollowsTheOperationFlag)
{
    struct Case {
        const char* flag;
        QString left, right;
        QString leftImage;
        bool active;
    };
    // "2" and "3" belong to an invitation to answer and change both words; the others keep the
    // default pair. "0", "3" and an empty flag switch both sides off. Flags outside 0 to 3, such
    // as "5" and "-1", leave the sides active but set no image name.
    const Case cases[] = {
        {"0", "没兴趣", "约会邀请", "dating_graybu", false},
        {"1", "没兴趣", "约会邀请", "dating_bu", true},
        {"2", "拒绝", "接受", "refuse", true},
        {"3", "拒绝", "接受", "refuseGary", false},
        {"5", "没兴趣", "约会邀请", "", true},
        {"-1", "没兴趣", "约会邀请", "", true},
        {"", "没兴趣", "约会邀请", "dating_graybu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        MemberCard card(MemberCard::Config::forHost(MemberCard::Host::Profile));
        // Starts at 64 and is 603 high, so it reaches exactly to the bottom of the 667 window.
        card.initControls(window.get(), QRect(0, 64, 375, 603));
        PreviewModel m = sampleRecord();
        m.setOperationFlag(QString::fromUtf8(c.flag));
        card.loadData(m);
        EXPECT_EQ(card.noLbl->text(), c.left);
        EXPECT_EQ(card.considerLbl->text(), c.right);
        EXPECT_EQ(card.noImgView->property("imageName").toString(), c.leftImage);
        EXPECT_EQ(card.noView->isEnabled(), c.active);
        EXPECT_EQ(card.considerView->isEnabled(), c.active);
        // The views were put into the shared window, so they are removed here by hand before the
        // next case builds its own card there.
        delete card.webView;
    }
}

TEST_F(CardTest, NameLineBadgesAndContentEnd)
{
    struct Case {
        bool validated;
        const char* vip;
        int rowHeight;
        int vipX;
    };
    // The row is 58 high as soon as one badge shows and 31 with none. The VIP badge stands at 80
    // behind the validation badge, or at 12 when it comes first. In the rows with flag "0" the 80
    // is a filler, as the position is compared only for a badge that shows.
    const Case cases[] = {{true, "1", 58, 80}, {false, "1", 58, 12}, {true, "0", 58, 80}, {false, "0", 31, 80}};
    for (const Case& c : cases) {
        MemberCard card(MemberCard::Config::forHost(MemberCard::Host::Profile));
        card.initControls(window.get(), QRect(0, 64, 375, 603));
        PreviewModel m = sampleRecord();
        m.setValidateStatus(c.validated);
        m.setVIPFlag(QString::fromUtf8(c.vip));
        card.loadData(m);
        EXPECT_EQ(card.nameLabel->text(), QStringLiteral("小林 · 26岁 ")) << "an empty profession adds nothing";
        m.setProfessional(QStringLiteral("设计"));
        // Loading the same card twice also shows that the name line is built anew, not appended
        // to.
        card.loadData(m);
        EXPECT_EQ(card.nameLabel->text(), QStringLiteral("小林 · 26岁 · 设计")) << "one blank before the profession";
        EXPECT_EQ(card.nicknameView->height(), c.rowHeight);
        if (card.vipBadge->isVisibleTo(card.nicknameView)) EXPECT_EQ(card.vipBadge->x(), c.vipX);
        delete card.webView;
    }
    // Content end: sports, then interests, then 20 below the basic data.
    MemberCard card(MemberCard::Config::forHost(MemberCard::Host::Profile));
    card.initControls(window.get(), QRect(0, 64, 375, 603));
    PreviewModel m = sampleRecord();
    card.loadData(m);
    // QRect::bottom() is the last row inside the rectangle, so the end is one more. The allowance
    // of 1 covers rounding.
    EXPECT_NEAR(card.contentEnd(), card.sportsView->geometry().bottom() + 1, 1);
    m.setLikeSports(QString());
    card.loadData(m);
    // Without sports the pointer to the header is null, and the content then ends with the
    // interests.
    EXPECT_FALSE(card.sportsLbl);
    EXPECT_NEAR(card.contentEnd(), card.interestView->geometry().bottom() + 1, 1);
    // The header depends on the raw text not being empty, the grid on the parsed list. A leading
    // comma separates the two: there is text, but the list comes out empty.
    m.setInterest(QStringLiteral(",旅行|icon-travel"));
    card.loadData(m);
    ASSERT_TRUE(card.interestLbl) << "a text beginning with \",\" keeps its header";
    EXPECT_TRUE(card.grid().interestArr.isEmpty());
    EXPECT_EQ(card.interestView->height(), 0) << "but has no grid";
    m.setInterest(QString());
    m.setLikeSports(QStringLiteral("跑步|icon-run"));
    card.loadData(m);
    // With the interests gone the sports move up into their place and leave no gap.
    EXPECT_EQ(card.sportsLbl->y(), card.basicInfoView->geometry().bottom() + 1) << "only sports: right under the data";
    m.setLikeSports(QString());
    card.loadData(m);
    EXPECT_NEAR(card.contentEnd(), card.basicInfoView->geometry().bottom() + 1 + 20, 1);
    delete card.webView;
}

// Counts the widgets put into and taken out of any parent while it watches.
class WidgetTraffic : public QObject {
public:
    // Installed on the application, so it sees the child events of all objects in this thread,
    // wherever in the card a view is made or dropped.
    WidgetTraffic() { qApp->installEventFilter(this); }
    ~WidgetTraffic() override { qApp->removeEventFilter(this); }
    int added = 0, removed = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
            // A child may be only partly built when it is added and partly destroyed when it is
            // removed, so nothing but isWidgetType is asked of it. Layouts, timers and other plain
            // objects are left out of the count.
            if (static_cast<QChildEvent*>(e)->child()->isWidgetType()) ++(e->type() == QEvent::ChildAdded ? added : removed);
        }
        // False lets the event go on to its receiver, so watching changes nothing.
        return false;
    }
};

TEST_F(CardTest, RefillsMakeNoWidgetsAndTheGuestAndPreviewFormsHaveNoLikeButton)
{
    struct Case {
        const char* name;
        MemberCard::Host host;
        bool like;
    };
    const Case cases[] = {
        {"profile", MemberCard::Host::Profile, true},
        {"proposals", MemberCard::Host::Proposals, true},
        {"guest", MemberCard::Host::Guest, false},
        {"preview", MemberCard::Host::Preview, false},
    };
    // Everything a card can show, and a member with nothing but a name.
    PreviewModel full = sampleRecord();
    // The profile and the preview read Interest/LikeSports, the others the Member… fields.
    full.setInterest(QStringLiteral("旅行|icon-travel,读书|icon-read,电影|icon-movie"));
    // Both pairs of fields get the same texts, so one record fills the card in all four hosts and
    // the expected counts are the same.
    full.setMemberInterest(full.Interest());
    full.setMemberLikeSports(full.LikeSports());
    full.setMateInfo(QStringLiteral("25-32岁,165cm以上,本科以上"));
    full.setRecommendInfo(QStringLiteral("同城,年龄相当"));
    full.setRemarks(QStringLiteral("喜欢旅行和摄影。"));
    // With no interests, sports or criteria, this member makes the card empty its optional parts,
    // which are then needed again for the next one.
    PreviewModel bare;
    bare.setDisplayName(QStringLiteral("小周"));
    PreviewModel other = full; // other texts, fewer entries
    other.setDisplayName(QStringLiteral("小王"));
    other.setMemberInterest(QStringLiteral("美食|icon-food"));
    other.setInterest(QStringLiteral("美食|icon-food"));
    other.setMateInfo(QStringLiteral("本科以上"));
    other.setMemberPhotoPaths(QStringLiteral("/c.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberCard card(MemberCard::Config::forHost(c.host));
        card.initControls(window.get(), QRect(0, 64, 375, 603));
        // A first round before the counting: the full member makes the views, the bare one takes
        // the card through its emptied state.
        card.loadData(full);
        card.loadData(bare);
        // Views given to deleteLater in that first round go away now. Left pending, they would be
        // counted as removals in the watched part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(card.likeButton != nullptr, c.like);
        // Looks for the button in the view tree as well, since a null pointer alone would not rule
        // out a button that was made and merely not remembered.
        EXPECT_EQ(card.nicknameView->findChild<QPushButton*>(QStringLiteral("likeButton")) != nullptr, c.like);
        {
            WidgetTraffic traffic;
            // Runs from full to fewer entries to none and back up, so that shrinking, emptying and
            // growing again are all covered by the count of zero.
            for (const PreviewModel& m : {full, other, bare, other, full}) {
                card.loadData(m);
                // The sample names are two characters long, so the first two of the line are the
                // whole name.
                EXPECT_EQ(card.nameLabel->text().left(2), m.displayName());
                EXPECT_EQ(card.likeButton != nullptr, c.like);
            }
            // Flushed while the watcher still lives; a view dropped through deleteLater would
            // otherwise escape the count.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(traffic.added, 0) << "every view of the card is refilled in place";
            EXPECT_EQ(traffic.removed, 0);
        }
        // What the reused views show is the last member's.
        ASSERT_TRUE(card.interestLbl && card.sportsLbl);
        // Asked relative to webView: a kept view must also be shown again after the bare member
        // had emptied it.
        EXPECT_TRUE(card.interestLbl->isVisibleTo(card.webView) && card.sportsLbl->isVisibleTo(card.webView));
        EXPECT_EQ(card.grid().interestArr.size(), 3);
        // Some hosts have no criteria cloud, so the pointer decides whether it is checked.
        if (card.goview) {
            ASSERT_EQ(card.goview->termLabels().size(), 3);
            // The text is cut at its commas: "25-32岁,165cm以上,本科以上" gives three labels, and this is
            // the third.
            EXPECT_EQ(card.goview->termLabels()[2]->text(), QStringLiteral("本科以上"));
            EXPECT_EQ(card.goview->numberLabel->text(), QStringLiteral("3"));
        }
        card.loadData(other);
        if (card.goview) EXPECT_EQ(card.goview->termLabels().size(), 1);
        card.loadData(bare);
        // The pointer goes null while the widget itself is kept for the next member: the watched
        // part loaded the bare member too and saw no removal. So test the pointer, not the view
        // tree, to learn whether the section is in use.
        EXPECT_FALSE(card.interestLbl);
        EXPECT_FALSE(card.sportsLbl);
        delete card.webView;
    }
}

// A long introduction folded into its rows shows the lines that fit, whole, the last one
// ending in "…" (not a first line cut at its top); unfolded, every line shows.
TEST_F(CardTest, AFoldedRemarkShowsTheLinesThatFitEndingInAnEllipsis)
{
    MemberCard card(MemberCard::Config::forHost(MemberCard::Host::Proposals));
    card.initControls(window.get(), QRect(0, 64, 375, 554));
    PreviewModel m = sampleRecord();
    // Three stretches: a first line with tags that must appear as plain text, then 40 blank lines,
    // then one very long paragraph. The blanks are more than the folded label can hold, so its
    // last line has to find text beyond them.
    m.setRemarks(QStringLiteral("<b>第一行</b>\n") + QString(40, QLatin1Char('\n')) + QString(3000, QChar(0x957F)));
    card.loadData(m);
    // The label gets its layout in the event loop, so shownLines is read only after the events
    // have run.
    QCoreApplication::processEvents();
    auto* label = qobject_cast<WrappedLabel*>(card.remarkLbl.data());
    ASSERT_TRUE(label);
    const QStringList folded = label->shownLines();
    ASSERT_FALSE(folded.isEmpty());
    EXPECT_EQ(folded.first(), QStringLiteral("<b>第一行</b>")) << "the first line whole, as text";
    // The lines shown must fit the label from top to bottom; the extra 1 allows for rounding of
    // the line spacing.
    EXPECT_LE(folded.size() * QFontMetricsF(label->font()).lineSpacing(), label->contentsRect().height() + 1);
    EXPECT_TRUE(folded.last().endsWith(QChar(0x2026))) << folded.join('|').toStdString();
    EXPECT_TRUE(folded.last().startsWith(QChar(0x957F))) << "the last line reads on from the text, not from blanks";
    card.showRemarkInfo();
    QCoreApplication::processEvents();
    const QStringList unfolded = label->shownLines();
    // The first line and the 40 blanks already make 41, so more than 40 means that the blank lines
    // are kept when unfolded.
    EXPECT_GT(unfolded.size(), 40);
    EXPECT_FALSE(unfolded.last().endsWith(QChar(0x2026)));
    delete card.webView;
}

TEST_F(CardTest, TheRemarkExpandsAndCollapsesAndResetsOnTheProposals)
{
    MemberCard card(MemberCard::Config::forHost(MemberCard::Host::Proposals));
    card.initControls(window.get(), QRect(0, 64, 375, 554));
    PreviewModel m = sampleRecord();
    card.loadData(m);
    EXPECT_EQ(card.remarkLbl->text(), QStringLiteral("未填写"));
    EXPECT_TRUE(card.remarkImage->isHidden());
    // The placeholder text has nothing to unfold, so a tap leaves the height at 40 and the state
    // at 0.
    card.showRemarkInfo();
    EXPECT_DOUBLE_EQ(card.remarkHeight(), 40);
    EXPECT_EQ(card.remarkState(), 0);

    // 200 characters need more than the folded height of 40, which is what brings up the arrow and
    // gives the tap an effect.
    m.setRemarks(QString(200, QChar(0x5B57)));
    card.loadData(m);
    EXPECT_FALSE(card.remarkImage->isHidden());
    card.showRemarkInfo();
    EXPECT_EQ(card.remarkState(), 1);
    EXPECT_GT(card.remarkHeight(), 40);
    // The arrow mirrors the state: -90 when unfolded, 90 when folded again.
    EXPECT_EQ(card.remarkImage->property("rotation").toInt(), -90);
    // Even the same record counts as a new member here: loading folds the text, and the next tap
    // must unfold it, not be lost on an old state.
    card.loadData(m); // the next member
    EXPECT_EQ(card.remarkState(), 0);
    EXPECT_DOUBLE_EQ(card.remarkHeight(), 40);
    card.showRemarkInfo();
    EXPECT_EQ(card.remarkState(), 1) << "one tap expands again";
    card.showRemarkInfo();
    EXPECT_EQ(card.remarkState(), 0);
    EXPECT_EQ(card.remarkImage->property("rotation").toInt(), 90);
    delete card.webView;
}

// ---- the pager -----------------------------------------------------------------------------

class PagerCardTest : public CardTest {
protected:
    void SetUp() override
    {
        // First, because it makes the window used below and resets the shared state, which would
        // wipe an image domain set earlier.
        CardTest::SetUp();
        ASSERT_GT(service.start(), 0);
        AppState::shared()->imgdomain = QString::fromStdString(service.root()) + QStringLiteral("/img");
        // Both caches are emptied, so pictures have to come from this service and the requests a
        // test waits for are really made.
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        scroll = new PagedScrollView(window.get());
        scroll->setGeometry(0, 0, 375, 375);
        scroll->show();
        pager = std::make_unique<PhotoPager>(scroll, PhotoPager::Config{});
    }
    void TearDown() override
    {
        // Goes before the window, which owns the scroll view the pager works on, and before the
        // service that feeds it.
        pager.reset();
        service.stop();
        CardTest::TearDown();
    }
    // Sorted, because recycling leaves the views in no fixed order. A page's tag is 101 plus its
    // index, so pages 0 and 1 read as 101 and 102.
    QList<int> tags() const
    {
        QList<int> out;
        for (RWImageView* v : pager->visibleImageViews()) out << tagOf(v);
        std::sort(out.begin(), out.end());
        return out;
    }
    dbl::ServiceDouble service;
    PagedScrollView* scroll = nullptr;
    std::unique_ptr<PhotoPager> pager;
};

TEST_F(PagerCardTest, PagesAreRecycledAndAtMostTwoExist)
{
    pager->imageData = {"/1.png", "/2.png", "/3.png"};
    pager->setupScrollView();
    pager->showImages();
    EXPECT_EQ(tags(), QList<int>({101, 102}));
    // One page width to the right: page 0 leaves, page 1 stays, and page 2 is added as its
    // neighbour.
    scroll->setContentOffset(QPointF(375, 0));
    EXPECT_EQ(tags(), QList<int>({102, 103}));
    scroll->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(tags(), QList<int>({101, 102}));
    EXPECT_LE(pager->madeViewCount(), 3);

    // Many photos: a swipe through all of them makes no more views.
    QStringList many;
    for (int i = 0; i < 1000; ++i) many << QStringLiteral("/m%1.png").arg(i);
    pager->imageData = many;
    pager->setupScrollView();
    // Steps of 7 pages leave both old pages behind at once. The extra 100 stops between two pages,
    // so two are in view and the limit is really reached.
    for (int i = 0; i < 1000; i += 7) scroll->setContentOffset(QPointF(i * 375.0 + 100, 0));
    EXPECT_LE(pager->visibleImageViews().size(), 2);
    EXPECT_LE(pager->madeViewCount(), 4);

    // The next member, with two photos: back on page 0.
    pager->imageData = {"/x.png", "/y.png"};
    pager->setupScrollView();
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    // Two pages of 375 each.
    EXPECT_EQ(scroll->contentSize().width(), 750);
    pager->showImages();
    EXPECT_EQ(tags(), QList<int>({101, 102}));
}

TEST_F(PagerCardTest, ACardsFirstPlaceholderNeverBecomesAPageWithoutATap)
{
    // The card lays a placeholder into the pager's content before the first member arrives.
    auto* early = new RWImageView(QRect(0, 0, 375, 375), scroll->contentView());
    // The name is what lets the loop below recognise this view. Being of the same class and in the
    // same parent, it could be mistaken for a spare page, and it has no tap action.
    early->setObjectName(QStringLiteral("photoPlaceholder"));
    pager->imageData = {"/1.png", "/2.png"};
    pager->setupScrollView();
    pager->showImages();
    ASSERT_EQ(tags(), QList<int>({101, 102}));
    for (RWImageView* v : pager->visibleImageViews()) {
        EXPECT_NE(v->objectName(), QStringLiteral("photoPlaceholder"));
        EXPECT_TRUE(v->hasAction()) << "page " << tagOf(v) << " opens the viewer";
    }
}

TEST_F(PagerCardTest, NoPhotosShowThePlaceholder)
{
    // An empty first path means no photos at all, even if a usable path follows, as in the last
    // list.
    for (const QStringList& paths : {QStringList{}, QStringList{""}, QStringList{"", "/b.png"}}) {
        pager->imageData = paths;
        pager->setupScrollView();
        // Setting up empties the list itself, so code that reads imageData afterwards sees no
        // photos either.
        EXPECT_TRUE(pager->imageData.isEmpty());
        ASSERT_NE(pager->placeholderView(), nullptr);
        EXPECT_FALSE(pager->placeholderView()->hasAction()) << "the placeholder takes no tap";
        EXPECT_EQ(scroll->contentSize().width(), 0);
        EXPECT_TRUE(pager->visibleImageViews().isEmpty());
    }
}

TEST_F(PagerCardTest, PhotoUrlsAreEscapedOnceAndA404KeepsThePlaceholder)
{
    const QString root = AppState::shared()->imgdomain;
    // The × becomes its two UTF-8 bytes, %C3%97. The path is taken as plain text, so a "%20" in it
    // is not read as a blank: its percent sign turns into %25, giving "%2520".
    EXPECT_EQ(PhotoPager::imageUrl(QStringLiteral("/p/a.png")).toString(QUrl::FullyEncoded), root + "/p/a.png");
    EXPECT_EQ(PhotoPager::imageUrl(QStringLiteral("/p/a b.png")).toString(QUrl::FullyEncoded), root + "/p/a%20b.png");
    EXPECT_EQ(PhotoPager::imageUrl(QStringLiteral("/p/100×100.png")).toString(QUrl::FullyEncoded), root + "/p/100%C3%97100.png");
    EXPECT_EQ(PhotoPager::imageUrl(QStringLiteral("/p/a%20.png")).toString(QUrl::FullyEncoded), root + "/p/a%2520.png")
        << "a literal % is escaped, once";

    // Only this picture is registered; the other path is left to the service's 404.
    service.on("GET", "/img/ok.png", dbl::Reply::text(test::pngBytes(40, 40, Qt::red), "image/png"));
    pager->imageData = {"/missing.png", "/ok.png"};
    pager->setupScrollView();
    pager->showImages();
    RWImageView* missing = nullptr;
    RWImageView* ok = nullptr;
    // The page tagged 101 is the first one, and so the one with the missing file. The conditional
    // picks the variable to assign to, not a value.
    for (RWImageView* v : pager->visibleImageViews()) (tagOf(v) == 101 ? missing : ok) = v;
    ASSERT_TRUE(missing && ok);
    // Waits for the centre pixel to turn red, since the page has a picture from the start and its
    // mere presence would prove nothing.
    ASSERT_TRUE(test::waitFor([&] { return ok->image().toImage().pixelColor(20, 20) == QColor(Qt::red); }));
    // The request must have arrived and its answer been handled before the look at the
    // placeholder; checked earlier, it would still be there simply because nothing had happened
    // yet.
    test::waitFor([&] { return service.requestsTo("/img/missing.png").size() == 1; });
    test::processEvents(10);
    // The placeholder stays, made at the size the page draws it, as the page would scale it.
    const QSize drawn = missing->imageRect().size().toSize();
    // Compared at the drawn size, scaled in the same way without keeping proportions, so that the
    // pixels can be checked for equality.
    EXPECT_EQ(missing->image().size(), drawn);
    EXPECT_EQ(
        missing->image().toImage(),
        Bundle::image(QStringLiteral("headImgNormal")).scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage());
}

} // namespace
