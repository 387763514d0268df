// The arrangement record and its rows: which member, info line, unread dot and state
// view a record gets, read from reply-shaped JSON through the model filler, and the
// row widgets (real, offscreen) that show them and forward their taps.
#include "features/dating/DatingArrangeCell.h"
#include "features/dating/DatingArrangeLoseEffectiveCell.h"
#include "features/dating/DatingArrangeTipCell.h"
#include "features/dating/DatingCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/DatingModel.h"
#include "platform/views/ViewTags.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using namespace rwa;
using namespace rwa::test;
using State = DatingModel::RowState;

namespace {

// The single object is wrapped in brackets so that it passes through the same list parsing and
// filling as a service reply. Null comes back when no record was made from it; the rule loop
// asserts on that first, while the other tests use the pointer directly and so need literals that
// parse.
DatingRecord fromJson(const char* json)
{
    const QList<DatingRecord> records = datingRecordsFrom(CKHttpCommunicate::parseReplyBody(QByteArray("[") + json + "]"));
    return records.isEmpty() ? nullptr : records.first();
}

// One record with the answers expected of it. dotOnList0 is checked for ArrangementConsider,
// dotOnList1 for both ArrangementPending and ArrangementReach, so a record whose dot differed
// between those two lists could not be written here.
struct RuleCase {
    const char* name;
    const char* json;
    // Passed in by the test as an argument; nothing in the JSON makes a record expired.
    bool expired;
    State state;
    bool dotOnList0, dotOnList1;
    const char* info;
};

// The rows fix the order in which status 4 is decided: own side unpaid gives WaitMePay, then a
// hurry already sent gives Hurried, then the other side paid gives None, and what is left gives
// Hurry. Own side is the Send fields for DatingType 1 and the Receive fields otherwise, even for
// type 0, whose info line still uses the To fields. Missing keys read as false, 0 and empty text,
// hence " · 0 · ". An empty profession becomes 其他, but a single space is kept as it is.
const RuleCase kRules[] = {
    {"sent and waiting",
     R"({"Status":2,"DatingType":1,"SendMemberFlag":false,"ToDisplayName":"林","ToBirthday":26,"ToProfessional":"设计师","FromDisplayName":"我"})",
     false, State::WaitReply, false, true, "林 · 26 · 设计师"},
    {"received and waiting",
     R"({"Status":2,"DatingType":2,"ReceiveMemberFlag":false,"FromDisplayName":"陈","FromBirthday":29,"FromProfessional":"工程师"})",
     false, State::AcceptRefuse, false, false, "陈 · 29 · 工程师"},
    {"waiting of another role", R"({"Status":2,"DatingType":3,"ToDisplayName":"王","ToBirthday":27,"ToProfessional":"教师"})",
     false, State::None, false, false, "王 · 27 · 教师"},
    {"with the agent",
     R"({"Status":3,"DatingType":1,"SendMemberFlag":true,"ToDisplayName":"张","ToBirthday":31,"ToProfessional":""})", false,
     State::Agent, false, false, "张 · 31 · 其他"},
    {"sent, own side not paid",
     R"({"Status":4,"DatingType":1,"SendMemberPayStatus":false,"ReceiveMemberHurryFlag":true,"ToDisplayName":"刘","ToBirthday":25,"ToProfessional":" "})",
     false, State::WaitMePay, false, true, "刘 · 25 ·  "},
    {"hurried mark stays after the other side paid",
     R"({"Status":4,"DatingType":1,"SendMemberFlag":true,"SendMemberPayStatus":true,"ReceiveMemberHurryFlag":true,"ReceiveMemberPayStatus":true})",
     false, State::Hurried, false, false, " · 0 · "},
    {"received, both paid",
     R"({"Status":4,"DatingType":2,"ReceiveMemberPayStatus":true,"SendMemberHurryFlag":false,"SendMemberPayStatus":true,"FromDisplayName":"杨","FromBirthday":30,"FromProfessional":"讲师"})",
     false, State::None, false, false, "杨 · 30 · 讲师"},
    {"received, own paid, other not", R"({"Status":4,"DatingType":2,"ReceiveMemberPayStatus":true})", false, State::Hurry, false,
     false, " · 0 · "},
    {"another role pays on the receive side",
     R"({"Status":4,"DatingType":0,"ReceiveMemberPayStatus":true,"SendMemberHurryFlag":true,"ToDisplayName":"赵","ToBirthday":28,"ToProfessional":"会计"})",
     false, State::Hurried, false, false, "赵 · 28 · 会计"},
    {"status 1", R"({"Status":1,"DatingType":1,"SendMemberPayStatus":true})", false, State::None, false, true, " · 0 · "},
    {"status 5", R"({"Status":5,"DatingType":2})", false, State::None, false, false, " · 0 · "},
    {"expired, whatever the state", R"({"Status":4,"DatingType":1,"SendMemberFlag":false})", true, State::Reactivate, false,
     false, " · 0 · "},
    {"no keys at all", R"({})", false, State::None, false, false, " · 0 · "},
};

} // namespace

TEST(ArrangementRules, RowStateDotAndInfoLineOfEachRecord)
{
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.name);
        const DatingRecord r = fromJson(c.json);
        // A null record ends the whole test here, not just this row, because the lines below
        // dereference it.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->arrangeRowState(c.expired), c.state);
        EXPECT_EQ(r->arrangeDotVisible(ArrangementConsider, c.expired), c.dotOnList0);
        EXPECT_EQ(r->arrangeDotVisible(ArrangementPending, c.expired), c.dotOnList1);
        EXPECT_EQ(r->arrangeDotVisible(ArrangementReach, c.expired), c.dotOnList1);
        EXPECT_EQ(r->arrangeInfoLine(), QString::fromUtf8(c.info));
    }
}

// These three rules belong to DatingCell's row and differ from the arrangement row's: the info
// line has no spaces around its dots, 周·24·其他 against 林 · 26 · 设计师, and a received invitation can
// carry a dot, which the arrangement row does not give it.
TEST(ArrangementRules, ReceivedRowShowsTheSenderDotAndAgentByItsOwnRule)
{
    const DatingRecord unseen = fromJson(
        R"({"DatingType":2,"ReceiveMemberFlag":false,"Status":2,"FromDisplayName":"周","FromBirthday":24,"FromProfessional":""})");
    EXPECT_TRUE(unseen->receivedDotVisible());
    EXPECT_FALSE(unseen->receivedRowShowsAgent());
    EXPECT_EQ(unseen->receivedInfoLine(), QStringLiteral("周·24·其他"));
    // Status 3 alone is enough for the agent view, although this record was sent (DatingType 1).
    // The dot needs DatingType 2 as well as an unset ReceiveMemberFlag, so here it stays off.
    const DatingRecord agent = fromJson(R"({"DatingType":1,"ReceiveMemberFlag":false,"Status":3})");
    EXPECT_FALSE(agent->receivedDotVisible()) << "only a received invitation carries the dot";
    EXPECT_TRUE(agent->receivedRowShowsAgent());
    // A missing profession is not replaced; only the empty text is.
    const DatingRecord missing = fromJson(R"({"DatingType":2,"FromDisplayName":"吴","FromBirthday":32})");
    EXPECT_EQ(missing->receivedInfoLine(), QStringLiteral("吴·32·"));
}

// Key names must match in case: datingtype is ignored and DatingType gives 1. Values are
// converted: the text "77" becomes the number 77, the text "4" drives the status 4 rules, and
// SendMemberPayStatus 1 counts as true, which is why the state is Hurry.
TEST(ArrangementRules, KeysOfAnotherCaseOrTypeFillNothingAndHurryMarksTheOtherSide)
{
    const DatingRecord r = fromJson(
        R"({"datingtype":2,"DatingNo":"77","Status":"4","ToIDNo":20006,"FromIDNo":10000,"ID":9,"FromDisplayName":"我","DatingType":1,"SendMemberPayStatus":1})");
    EXPECT_EQ(r->DatingType, 1);
    EXPECT_EQ(r->DatingNo, 77);
    EXPECT_EQ(r->counterpartId(), 20006);
    EXPECT_EQ(r->description(), QStringLiteral("我,20006, 9"));
    EXPECT_EQ(r->arrangeRowState(false), State::Hurry);
    // For a sent record the other side is the receiver, so only ReceiveMemberHurryFlag is set.
    // That is enough to turn the row from Hurry to Hurried without a new reply from the service.
    r->markOtherSideHurried();
    EXPECT_TRUE(r->ReceiveMemberHurryFlag);
    EXPECT_FALSE(r->SendMemberHurryFlag);
    EXPECT_EQ(r->arrangeRowState(false), State::Hurried);

    // The mirror case: for DatingType 2 the other side is the sender, so the mark goes to
    // SendMemberHurryFlag and the counterpart's number comes from FromIDNo.
    const DatingRecord received = fromJson(R"({"DatingType":2,"Status":4,"ReceiveMemberPayStatus":true,"FromIDNo":20007})");
    received->markOtherSideHurried();
    EXPECT_TRUE(received->SendMemberHurryFlag);
    EXPECT_EQ(received->counterpartId(), 20007);
    EXPECT_EQ(received->arrangeRowState(false), State::Hurried);
    // A reply body that is text instead of a list yields no records at all, not a list holding a
    // null one.
    EXPECT_TRUE(datingRecordsFrom(QVariant(QStringLiteral("<html>"))).isEmpty());
}

namespace {

// Records what the three kinds of row send, as "kind:DatingNo" with the tag of the tapped view
// added for answers. The two datingArrangeReceiveDating overloads are told apart by their
// arguments: an arrangement row passes its button ("btn"), a received row passes its tapped area
// ("view").
struct Taps : DatingArrangeCellDategate, DatingCellDategate, DatingArrangeLoseEffectiveCellDelegate {
    // The values returned by the answers… methods, through which a row asks whether the delegate
    // takes a call. They start true; a test clears one to check that the row then keeps silent.
    bool answerHurry = true, answerBtn = true, answerEffect = true, answerView = true;
    QList<QString> log;
    bool answersDatingHurry() const override { return answerHurry; }
    void datingHurry(DatingArrangeCell* c) override { log << QStringLiteral("hurry:%1").arg(c->model->DatingNo); }
    bool answersReceiveDatingBtn() const override { return answerBtn; }
    void datingArrangeReceiveDating(DatingArrangeCell* c, QAbstractButton* b) override
    {
        log << QStringLiteral("btn:%1:%2").arg(c->model->DatingNo).arg(tagOf(b));
    }
    bool answersEffect() const override { return answerEffect; }
    void effect(DatingArrangeCell* c) override { log << QStringLiteral("effect:%1").arg(c->model->DatingNo); }
    bool answersReceiveDatingView() const override { return answerView; }
    void datingArrangeReceiveDating(DatingCell* c, QWidget* v) override
    {
        log << QStringLiteral("view:%1:%2").arg(c->model->DatingNo).arg(tagOf(v));
    }
    void datingArrangeLoseEffectiveInfo() override { log << QStringLiteral("expired"); }
};

class ArrangementRowsTest : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    // A row on screen at its list size.
    template <class Cell>
    Cell* show(Cell* cell, double height)
    {
        // holder owns the row on show. Resetting it deletes the row before, so a pointer from an
        // earlier show() must not be used after the next one.
        holder.reset(cell);
        cell->resize(375, int(height));
        cell->show();
        processEvents(2);
        return cell;
    }
    std::unique_ptr<QWidget> holder;
    QObject life;
};

} // namespace

TEST_F(ArrangementRowsTest, AReusedRowShowsOnlyTheStateOfItsNewRecordAndTakesHurriesAgain)
{
    Taps taps;
    auto* cell = show(new DatingArrangeCell(), 80);
    cell->setDelegate(&taps, &life);
    cell->setTitleBandShown(false);
    // Sent, status 4 and own side paid: by the rules above this is Hurry, so the hurry button is
    // the state view.
    cell->setDatingData(fromJson(R"({"DatingNo":1,"Status":4,"DatingType":1,"SendMemberPayStatus":true})"), ArrangementReach);
    ASSERT_EQ(cell->shownStateView(), cell->hurryBtn);
    // The delegate only logs, so whatever stops the second tap has to happen inside the row.
    rwa::test::userClick(cell->hurryBtn);
    rwa::test::userClick(cell->hurryBtn);
    EXPECT_EQ(taps.log, QStringList{QStringLiteral("hurry:1")}) << "a second tap sends nothing";

    cell->setDatingData(fromJson(R"({"DatingNo":2,"Status":2,"DatingType":1,"SendMemberFlag":false})"), ArrangementPending);
    EXPECT_EQ(cell->shownStateView(), cell->waitReplayLbl);
    // isHidden() reads each view's own flag, so a view left over from the previous record is
    // caught even if it happens to be covered by another one.
    for (QWidget* w : {static_cast<QWidget*>(cell->hurryBtn), static_cast<QWidget*>(cell->waitMePayLbl),
                       static_cast<QWidget*>(cell->accept), static_cast<QWidget*>(cell->effBtn)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(cell->dot->isVisibleTo(cell));

    // Back to a record with a hurry button: it takes touches again.
    cell->setDatingData(fromJson(R"({"DatingNo":3,"Status":4,"DatingType":2,"ReceiveMemberPayStatus":true})"), ArrangementReach);
    EXPECT_FALSE(cell->dot->isVisibleTo(cell));
    rwa::test::userClick(cell->hurryBtn);
    EXPECT_EQ(taps.log.last(), QStringLiteral("hurry:3"));
}

// A row scrolled through a long list is refilled again and again: the refills make
// no widgets (nor rounding or border helpers), and a change of band or of expired
// mode still moves what it moves.
TEST_F(ArrangementRowsTest, RefillsOfAReusedRowMakeNoWidgetsAndKeepItsLayout)
{
    auto* cell = show(new DatingArrangeCell(), 120);
    auto fillAll = [&](bool band, bool expired) {
        cell->setTitleBandShown(band);
        cell->isdimss = expired;
        for (const RuleCase& c : kRules) cell->setDatingData(fromJson(c.json), ArrangementReach);
    };
    // The baseline is counted after every record has been through once. Widgets that a state makes
    // on first use are then already included, and any later growth comes from refilling.
    fillAll(true, false);
    const qsizetype objects = cell->findChildren<QObject*>().size();
    const QRect info = cell->memberInfoLbl->geometry();
    for (int round = 0; round < 3; ++round) {
        // Without the band the white area moves up to the top of the row; with it the area starts
        // 40 lower. It stays 80 high both times.
        fillAll(false, true);
        EXPECT_EQ(cell->containerView->geometry(), QRect(0, 0, 375, 80));
        EXPECT_GT(cell->memberInfoLbl->y(), info.y()) << "expired mode centres the info line on the photo";
        EXPECT_EQ(cell->shownStateView(), cell->effBtn);
        fillAll(true, false);
        EXPECT_EQ(cell->containerView->geometry(), QRect(0, 40, 375, 80));
        EXPECT_EQ(cell->memberInfoLbl->geometry(), info);
    }
    EXPECT_EQ(cell->findChildren<QObject*>().size(), objects);

    // The second half repeats the check for the received row. holder.reset() deletes the
    // arrangement row, so cell is not to be used from here on.
    auto* received = new DatingCell();
    holder.reset(received);
    received->resize(375, 162);
    received->show();
    processEvents(2);
    received->setTitleHeight(DatingCell::kTitleBandHeight);
    received->refreshUI(fromJson(R"({"Status":2,"DatingType":2,"FromDisplayName":"陈"})"));
    const qsizetype receivedObjects = received->findChildren<QObject*>().size();
    // Odd rounds have no band, and every third round is a waiting record instead of one with the
    // agent. For i = 3 the area stands at 0 + 5 = 5 with the agent title hidden; for i = 4 it
    // stands at 40 + 5 = 45 with the title shown. The first six rounds already cover each pairing
    // of band and record.
    for (int i = 0; i < 20; ++i) {
        received->setTitleHeight(i % 2 ? 0 : DatingCell::kTitleBandHeight);
        received->refreshUI(
            fromJson(i % 3 ? R"({"Status":3,"DatingType":2})" : R"({"Status":2,"DatingType":2,"ReceiveMemberFlag":false})"));
        EXPECT_EQ(received->bgview->y(), (i % 2 ? 0 : 40) + 5);
        EXPECT_EQ(received->zhuantitle->isVisibleTo(received), i % 3 != 0);
    }
    EXPECT_EQ(received->findChildren<QObject*>().size(), receivedObjects);
}

TEST_F(ArrangementRowsTest, TitleBandHeightPlacesTheWhiteRowArea)
{
    auto* cell = show(new DatingArrangeCell(), 120);
    cell->setTitleBandShown(true);
    EXPECT_EQ(cell->containerView->geometry(), QRect(0, 40, 375, 80));
    EXPECT_TRUE(cell->titleView->isVisibleTo(cell));
    // The row itself is still 120 high here, yet the white area keeps its 80 and does not stretch
    // into the room left by the band.
    cell->setTitleBandShown(false);
    EXPECT_EQ(cell->containerView->geometry(), QRect(0, 0, 375, 80));
    EXPECT_FALSE(cell->titleView->isVisibleTo(cell));
}

TEST_F(ArrangementRowsTest, ExpiredRowOffersReactivationOnlyAndSendsEffect)
{
    Taps taps;
    auto* cell = show(new DatingArrangeCell(), 80);
    cell->setDelegate(&taps, &life);
    // Set before the record is filled in, as fillAll does. Unexpired, this record would show
    // WaitMePay and an unread dot; expiry overrides both.
    cell->isdimss = true;
    cell->setDatingData(fromJson(R"({"DatingNo":9,"Status":4,"DatingType":1,"SendMemberFlag":false})"), ArrangementPending);
    EXPECT_EQ(cell->shownStateView(), cell->effBtn);
    EXPECT_FALSE(cell->timeImg->isVisibleTo(cell));
    EXPECT_FALSE(cell->dot->isVisibleTo(cell));
    rwa::test::userClick(cell->effBtn);
    EXPECT_EQ(taps.log, QStringList{QStringLiteral("effect:9")});
    taps.answerEffect = false;
    rwa::test::userClick(cell->effBtn);
    EXPECT_EQ(taps.log.size(), 1) << "a delegate that does not answer hears nothing";
}

// The button tags are the answer itself, 1 for accept and 0 for refuse, the same values the screen
// sends to the service as UpdateStatus. Changing a tag changes what is answered.
TEST_F(ArrangementRowsTest, AcceptAndRefuseButtonsCarryTheAnswerCodes)
{
    Taps taps;
    auto* cell = show(new DatingArrangeCell(), 80);
    cell->setDelegate(&taps, &life);
    cell->setDatingData(fromJson(R"({"DatingNo":5,"Status":2,"DatingType":2})"), ArrangementPending);
    rwa::test::userClick(cell->accept);
    rwa::test::userClick(cell->refuse);
    EXPECT_EQ(taps.log, (QStringList{QStringLiteral("btn:5:1"), QStringLiteral("btn:5:0")}));
}

TEST_F(ArrangementRowsTest, ReceivedRowAreasSendTheirTagsAndAgentHidesTheAnswers)
{
    Taps taps;
    auto* cell = show(new DatingCell(), 122);
    cell->setDelegate(&taps, &life);
    cell->refreshUI(fromJson(R"({"DatingNo":6,"Status":2,"DatingType":2,"ReceiveMemberFlag":false})"));
    EXPECT_TRUE(cell->Nobgview->isVisibleTo(cell));
    EXPECT_FALSE(cell->zhuantitle->isVisibleTo(cell));
    EXPECT_TRUE(cell->dot->isVisibleTo(cell));
    // The call area has tag 2, outside the two answer codes 0 and 1, so a delegate can tell a call
    // from an answer by the tag alone.
    rwa::test::userClick(cell->callView);
    rwa::test::userClick(cell->refuseView);
    rwa::test::userClick(cell->acctptView);
    EXPECT_EQ(taps.log, (QStringList{QStringLiteral("view:6:2"), QStringLiteral("view:6:0"), QStringLiteral("view:6:1")}));

    // The same widget is refilled with status 3: the answer areas have to go and the agent title
    // has to come, with nothing left from the waiting record.
    cell->refreshUI(fromJson(R"({"DatingNo":7,"Status":3,"DatingType":2,"ReceiveMemberFlag":true})"));
    EXPECT_FALSE(cell->Nobgview->isVisibleTo(cell));
    EXPECT_TRUE(cell->zhuantitle->isVisibleTo(cell));
    EXPECT_FALSE(cell->dot->isVisibleTo(cell));
    cell->setTitleHeight(40);
    EXPECT_EQ(cell->bgview->y(), 45);
    cell->setTitleHeight(0);
    EXPECT_EQ(cell->bgview->y(), 5);
}

// A QLabel left at its automatic format would take such a name for rich text and render the tags.
// text() returns the raw string in either case, so the textFormat() checks are the ones that prove
// the literal display.
TEST_F(ArrangementRowsTest, DisplayNamesWithMarkupAreShownAsLiteralText)
{
    const char* json =
        R"({"DatingType":2,"Status":2,"FromDisplayName":"<b>粗</b><img src=x>","FromBirthday":20,"FromProfessional":"<i>x</i>","RemainingTime":"<font color=red>1</font>"})";
    auto* arrange = show(new DatingArrangeCell(), 80);
    arrange->setDatingData(fromJson(json), ArrangementPending);
    EXPECT_EQ(arrange->memberInfoLbl->text(), QStringLiteral("<b>粗</b><img src=x> · 20 · <i>x</i>"));
    EXPECT_EQ(arrange->memberInfoLbl->textFormat(), Qt::PlainText);
    EXPECT_EQ(arrange->timeLbl->textFormat(), Qt::PlainText);
    auto* received = new DatingCell();
    std::unique_ptr<QWidget> keep(received);
    received->refreshUI(fromJson(json));
    EXPECT_EQ(received->name->text(), QStringLiteral("<b>粗</b><img src=x>·20·<i>x</i>"));
    EXPECT_EQ(received->name->textFormat(), Qt::PlainText);
    EXPECT_EQ(received->time->textFormat(), Qt::PlainText);
}

TEST_F(ArrangementRowsTest, TipAndFooterRowsFromTheReuseQueue)
{
    Taps taps;
    // Nothing has been queued in this table, so both calls have to make a new row. The test takes
    // ownership of each: the tip through keepTip, the footer through holder.
    TableView table;
    auto* tip = DatingArrangeTipCell::cellWithTableView(table);
    std::unique_ptr<QWidget> keepTip(tip);
    EXPECT_EQ(tip->reuseIdentifier(), QStringLiteral("datingArrangeTipCell"));
    EXPECT_EQ(tip->detailTextLabel()->textFormat(), Qt::PlainText);
    auto* footer = show(DatingArrangeLoseEffectiveCell::cellWithTableView(table), 60);
    footer->setDelegate(&taps, &life);
    EXPECT_EQ(footer->reuseIdentifier(), QStringLiteral("datingArrangeLoseCell"));
    EXPECT_TRUE(footer->loseEffectiveLbl->text().startsWith(QStringLiteral("查看失效的约会")));
    // The footer stands for no record, so its message carries no DatingNo and is logged as the
    // bare word.
    rwa::test::userClick(footer->loseEffectiveLbl);
    EXPECT_EQ(taps.log, QStringList{QStringLiteral("expired")});
}
