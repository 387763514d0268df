// The bottom picker sheet on a real key window (offscreen): placement, the modes,
// preselection by show(text), the member's turns, the result at "确定", "取消".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

using rwa::ZHPickView;

namespace {

// Records what "确定" hands over.
struct Recorder : QObject, rwa::ZHPickViewDelegate {
    // One entry per callback, so the size also tells how often the delegate was called.
    QStringList results;
    QList<qint64> counts;
    QStringList places; // the sheet's province and city ("state city") as it hands over
    void toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString) override
    {
        // The sheet is read inside the callback, while it surely exists; after the click it may
        // already be deleted.
        results << resultString;
        counts << pickView->count();
        places << pickView->state() + QLatin1Char(' ') + pickView->city();
    }
};

// A delegate that does not take the callback.
struct Silent : QObject, rwa::ZHPickViewDelegate {};

// Both ends are included, and a width pads with zeros: numbers(1, 12, 2) gives "01" to "12". A
// width of 0 leaves the numbers as they are.
QStringList numbers(int from, int to, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

QVariantList columns(const QList<QStringList>& cols)
{
    QVariantList out;
    // Each column is wrapped as a single element, so the length of the result is the number of
    // columns.
    for (const QStringList& c : cols) out << QVariant(c);
    return out;
}

// The age columns of the mate criteria: "不限" then 18..70, and "" then 18..70 (54 rows each).
QVariantList ageColumns()
{
    // In both columns the age n sits in row n - 17: 18 in row 1, 25 in row 8, 70 in row 53. The
    // cases below count on this.
    return columns({QStringList{QStringLiteral("不限")} + numbers(18, 70), QStringList{QString()} + numbers(18, 70)});
}

QVariantList dateColumns()
{
    // 1900 stands before the run from 1960 to give a century year without a leap day. The day
    // column has 31 rows whatever the month, which is why a day can be past the month's end at
    // all.
    return columns({QStringList{QStringLiteral("1900")} + numbers(1960, 2004), numbers(1, 12, 2), numbers(1, 31, 2)});
}

} // namespace

// Puts a key window on a virtual clock and a recording delegate behind each sheet. Members are
// destroyed in reverse order, so the recorder goes first, then the window with any sheet still on
// it, and the clock last.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rwa::test::resetSharedState();
        window = std::make_unique<rwa::Window>();
        // show() attaches the sheet to the key window; without one the sheet stays unparented and
        // hidden, as the last test checks.
        window->makeKeyAndVisible();
    }

    // Builds a sheet from a list and gives it the recorder as delegate. The sheet has no parent
    // until show(), so modes can be set in between. The false keeps it on the bottom edge; true
    // would lift it by 50.
    ZHPickView* sheetOver(const QVariantList& list)
    {
        auto* sheet = (new ZHPickView())->initPickviewWithArray(list, false);
        sheet->setDelegate(&recorder);
        return sheet;
    }

    // As sheetOver(), but the rows come from a property list in the bundle, and isDou is set as
    // well.
    ZHPickView* sheetOverPlist(const QString& name)
    {
        auto* sheet = (new ZHPickView())->initPickviewWithPlistName(name, false);
        sheet->setIsDou(true);
        sheet->setDelegate(&recorder);
        return sheet;
    }

    // The member turns a wheel to a row.
    static void turn(ZHPickView* sheet, int component, int row)
    {
        rwa::PickerColumn* column = sheet->pickerView()->column(component);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(column, nullptr);
        // The sheet reacts to the row change at once, so selections and results can be read
        // without moving the clock.
        column->setCurrentRow(row);
    }

    static int selected(ZHPickView* sheet, int component) { return sheet->pickerView()->selectedRowInComponent(component); }

    static QString selectedText(ZHPickView* sheet, int component) { return sheet->pickerView()->selectedTitle(component); }

    // Lets the wheels' glides and the deferred deletion of a removed sheet finish.
    void settle()
    {
        clock.advance(1000);
        // Outside a running event loop, processEvents() does not deliver the events of
        // deleteLater(), so they are sent by their type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    rwa::VirtualClock clock;
    std::unique_ptr<rwa::Window> window;
    Recorder recorder;
};

TEST_F(PickerTest, SheetSitsOnTheKeyWindowsBottomEdgeWithItsToolbar)
{
    const QSize screen = rwa::Application::mainScreenSize();
    // The second argument raises the whole sheet by 50 and changes nothing else: its size, toolbar
    // and wheels are the same in both rounds.
    for (bool lifted : {false, true}) {
        SCOPED_TRACE(lifted);
        auto* sheet = (new ZHPickView())->initPickviewWithArray({QStringLiteral("a"), QStringLiteral("b")}, lifted);
        sheet->show();
        EXPECT_EQ(sheet->parentWidget(), window.get());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->property("rwaOverlay").toBool());
        EXPECT_EQ(sheet->pickeviewHeight(), rwa::PickerView::kDefaultHeight);
        const int height = rwa::PickerView::kDefaultHeight + ZHPickView::kToolbarHeight;
        // The height is the wheels' plus the toolbar's, and the top is set so that the bottom edge
        // meets the screen's, or lies 50 above it.
        EXPECT_EQ(sheet->geometry(), QRect(0, screen.height() - height - (lifted ? 50 : 0), screen.width(), height));
        EXPECT_EQ(sheet->toolbar()->geometry(), QRect(0, 0, screen.width(), 40));
        EXPECT_EQ(sheet->pickerView()->geometry(), QRect(0, 40, screen.width(), rwa::PickerView::kDefaultHeight));
        EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("取消"));
        EXPECT_EQ(sheet->doneButton()->text(), QStringLiteral("确定"));
        EXPECT_LT(sheet->cancelButton()->x(), sheet->doneButton()->x());
        // Takes this sheet off the window before the next round puts up another.
        sheet->remove();
    }
}

// The result handed to the delegate, per mode, after preselection and the member's turns.
TEST_F(PickerTest, ResultPerMode)
{
    struct Turn {
        int component;
        int row;
    };
    struct Case {
        const char* name;
        QVariantList list;
        bool range, time;
        // A null string stands for show() without a text; any other goes through show(text).
        QString shown;
        QList<Turn> turns;
        QString expected;
    };
    const QVariantList oneColumn{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QVariantList threeColumns = columns({{"x1", "x2"}, {"y1", "y2"}, {"z1", "z2"}});
    // One column gives its bare text, several give a space before each text, and dates are joined
    // by single spaces with none in front. Three untouched columns give only the first two, yet
    // one turn brings in all three. In range mode, turning the first column to row 8 (25) moves
    // the second to 30, five rows below. A text that is not in the list falls back to the first
    // row.
    const QList<Case> cases = {
        {"one column, turned", oneColumn, false, false, QString(), {{0, 2}}, QStringLiteral("C")},
        {"one column, preselected", oneColumn, false, false, QStringLiteral("B"), {}, QStringLiteral("B")},
        {"one column, value not in list", oneColumn, false, false, QStringLiteral("Z"), {}, QStringLiteral("A")},
        {"list of exactly two texts",
         {QStringLiteral("男"), QStringLiteral("女")},
         false,
         false,
         QStringLiteral("女"),
         {},
         QStringLiteral("女")},
        {"several columns, one turned", threeColumns, false, false, QString(), {{1, 1}}, QStringLiteral(" x1 y2 z1")},
        {"several columns, two turned", threeColumns, false, false, QString(), {{1, 1}, {0, 1}}, QStringLiteral(" x2 y2 z1")},
        {"several columns, none turned: first two", threeColumns, false, false, QString(), {}, QStringLiteral(" x1 y1")},
        {"two columns, preselected",
         columns({{"a", "b"}, {"c", "d"}}),
         false,
         false,
         QStringLiteral("b - d"),
         {},
         QStringLiteral(" b d")},
        {"range, preselected", ageColumns(), true, false, QStringLiteral("25 - 30"), {}, QStringLiteral(" 25 30")},
        {"range, first turned", ageColumns(), true, false, QString(), {{0, 8}}, QStringLiteral(" 25 30")},
        {"dates, preselected", dateColumns(), false, true, QStringLiteral("1990-05-12"), {}, QStringLiteral("1990 05 12")},
        {"dates, month turned", dateColumns(), false, true, QStringLiteral("1990-05-12"), {{1, 7}}, QStringLiteral("1990 08 12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives through all cases, so the result of the previous one has to go.
        recorder.results.clear();
        ZHPickView* sheet = sheetOver(c.list);
        sheet->setIsTure(c.range);
        sheet->setCount(54);
        sheet->setIsTime(c.time);
        if (c.shown.isNull()) sheet->show();
        else sheet->show(c.shown);
        for (const Turn& t : c.turns) turn(sheet, t.component, t.row);
        // Turns null when the sheet is deleted, which lets the test ask about a sheet that may be
        // gone.
        QPointer<ZHPickView> guard(sheet);
        rwa::test::userClick(sheet->doneButton());
        ASSERT_EQ(recorder.results.size(), 1);
        EXPECT_EQ(recorder.results.first(), c.expected);
        EXPECT_EQ(recorder.counts.last(), 54); // what the caller set reads back in the callback
        // Straight after the click the sheet is either deleted or at least off the window; after
        // settle() it must be deleted.
        EXPECT_TRUE(!guard || guard->parentWidget() == nullptr);
        settle();
        EXPECT_TRUE(guard.isNull());
    }
}

TEST_F(PickerTest, ClickingARowIsTheMembersChoice)
{
    ZHPickView* sheet = sheetOver({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    sheet->show();
    rwa::PickerColumn* column = sheet->pickerView()->column(0);
    // visualItemRect() answers in the viewport's coordinates, so the click goes to the viewport
    // and not to the column around it.
    rwa::test::userClick(column->viewport(), column->visualItemRect(column->item(1)).center());
    // The click alone makes the choice; "确定" then only hands it over.
    EXPECT_EQ(sheet->resultString(), QStringLiteral("B"));
    rwa::test::userClick(sheet->doneButton());
    EXPECT_EQ(recorder.results, QStringList{QStringLiteral("B")});
}

TEST_F(PickerTest, SelectionBandLiesAtTheMiddleOfEveryColumn)
{
    struct Turn {
        int component;
        int row;
    };
    struct Case {
        const char* name;
        QVariantList list; // empty: the province and city lists
        QString shown;
        QList<Turn> turns;
    };
    const QVariantList fewRows{QStringLiteral("男"), QStringLiteral("女")};
    // 61 rows, "140" to "200": the turn to row 30 lands on "170" and the last row is 60.
    const QVariantList manyRows = [] {
        QVariantList out;
        for (const QString& n : numbers(140, 200)) out << n;
        return out;
    }();
    // The first and last rows are the hard ones, since there is no further row above or below
    // them, and the column must still bring them to the middle. The province turn also checks that
    // the city column, reset by it, is centred again.
    const QList<Case> cases = {
        {"one column, first row", fewRows, QStringLiteral("男"), {}},
        {"one column, last row", fewRows, QStringLiteral("女"), {}},
        {"one long column, first row", manyRows, QString(), {}},
        {"one long column, last row", manyRows, QStringLiteral("200"), {}},
        {"one long column, turned", manyRows, QString(), {{0, 30}}},
        {"province and city", {}, QStringLiteral("广东 深圳"), {}},
        {"first province, first city", {}, QStringLiteral("北京 东城"), {}},
        {"province turned", {}, QStringLiteral("广东 深圳"), {{0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list in a case means the bundle's provinces and cities, not a sheet without
        // rows.
        ZHPickView* sheet = c.list.isEmpty() ? sheetOverPlist(QStringLiteral("Fcity")) : sheetOver(c.list);
        if (c.shown.isNull()) sheet->show();
        else sheet->show(c.shown);
        for (const Turn& t : c.turns) turn(sheet, t.component, t.row);
        clock.advance(1000); // the wheels' glides end
        rwa::test::processEvents(2);
        rwa::PickerView* picker = sheet->pickerView();
        const int middle = picker->height() / 2;
        ASSERT_GE(picker->componentCount(), 1);
        for (int i = 0; i < picker->componentCount(); ++i) {
            SCOPED_TRACE(i);
            rwa::PickerColumn* column = picker->column(i);
            ASSERT_NE(column->currentItem(), nullptr);
            const QRect band = column->visualItemRect(column->currentItem());
            EXPECT_EQ(band.height(), rwa::PickerColumn::kRowHeight);
            // Each column has its own coordinates, so the band is mapped to the picker before its
            // height is compared with the middle.
            const QPoint bandCentre = column->viewport()->mapTo(picker, band.center());
            // The centre of a rectangle is rounded to whole pixels, hence the tolerance of one.
            EXPECT_NEAR(bandCentre.y(), middle, 1);
            // The band lies where a click selects: the row in the middle is the selected one.
            EXPECT_EQ(column->indexAt(column->viewport()->mapFrom(picker, QPoint(bandCentre.x(), middle))).row(),
                      column->currentRow());
        }
        sheet->remove();
        settle();
    }
}

TEST_F(PickerTest, ShowPreselectsRangeColumns)
{
    struct Case {
        QString shown;
        int first;
        int second;
    };
    // Rows: column 0 "不限"=0, "18"=1 ... "70"=53; column 1 ""=0, "18"=1 ... "70"=53.
    const QList<Case> cases = {
        {QStringLiteral("25 - 30"), 8, 13}, {QStringLiteral("25 - 99"), 8, 0}, {QStringLiteral("99 - 30"), 0, 13},
        {QStringLiteral("不限"), 0, 0},     {QStringLiteral("---"), 0, 0},     {QString(""), 0, 0},
    };
    // The two halves are matched separately: in "25 - 99" the 25 selects row 25 - 17 = 8, while 99
    // is not listed and leaves its column at row 0. Texts without two known halves leave both at
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        ZHPickView* sheet = sheetOver(ageColumns());
        sheet->setIsTure(true);
        sheet->setCount(54);
        sheet->show(c.shown);
        EXPECT_EQ(selected(sheet, 0), c.first);
        EXPECT_EQ(selected(sheet, 1), c.second);
        // Preselecting rows does not make a result yet. It is there after a turn, or is built from
        // the selected rows at "确定", as the preselected cases of ResultPerMode show.
        EXPECT_FALSE(sheet->hasResultString());
        sheet->remove();
    }
}

// Range mode: the second column follows the first; "five rows below" stops at the column's last row.
TEST_F(PickerTest, RangeTurnsMoveTheOtherColumnWithinItsRows)
{
    struct Turn {
        int component;
        int row;
    };
    struct Case {
        const char* name;
        QString shown;
        // The one turn the member makes; every other movement in the case is the sheet's own.
        Turn turnTo;
        int expectedSecondRow;
        QString expected;
    };
    // Equal rows mean equal ages. First to row 8 (25) puts the second at 13 (30); first to row 50
    // (67) asks for 55 and gets 53 (70). With the first at 37 (row 20), turning the second to row
    // 10 (27) would put it below the first, so it goes to 25 (42). Row 20 (37) under a first of 25
    // is a valid range and stays. "不限" sends the second to its empty first row, hence the trailing
    // space.
    const QList<Case> cases = {
        {"first to 25: second five below", QString(), {0, 8}, 13, QStringLiteral(" 25 30")},
        {"first to 不限: second to its first row", QStringLiteral("25 - 30"), {0, 0}, 0, QStringLiteral(" 不限 ")},
        {"first to its last row: second to the same", QString(), {0, 53}, 53, QStringLiteral(" 70 70")},
        {"first near the end: five below clamps", QString(), {0, 50}, 53, QStringLiteral(" 67 70")},
        {"second above first: five below the first", QStringLiteral("37 - 40"), {1, 10}, 25, QStringLiteral(" 37 42")},
        {"second above a first near the end: clamps", QStringLiteral("69 - 18"), {1, 2}, 53, QStringLiteral(" 69 70")},
        {"second below first: stays", QStringLiteral("25 - 18"), {1, 20}, 20, QStringLiteral(" 25 37")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.results.clear();
        ZHPickView* sheet = sheetOver(ageColumns());
        sheet->setIsTure(true);
        // 54 is the number of rows in each column: the leading entry and the ages 18 to 70.
        sheet->setCount(54);
        if (c.shown.isNull()) sheet->show();
        else sheet->show(c.shown);
        turn(sheet, c.turnTo.component, c.turnTo.row);
        // Read before the clock moves: the second column's selection changes at once and only its
        // movement on screen takes time.
        EXPECT_EQ(selected(sheet, 1), c.expectedSecondRow);
        EXPECT_EQ(sheet->resultString(), c.expected);
        // Only the column the member turned is listed, not the one the sheet moved after it.
        EXPECT_EQ(sheet->componentArray(), QList<int>{c.turnTo.component});
        // One glide and one timer step more, after which the second column must have come to rest.
        clock.advance(rwa::PickerColumn::kScrollDurationMs + rwa::PickerColumn::kScrollStepMs);
        EXPECT_FALSE(sheet->pickerView()->column(1)->isGliding());
        rwa::test::userClick(sheet->doneButton());
        EXPECT_EQ(recorder.results, QStringList{c.expected});
        settle();
    }
}

// Date columns: a day past the month's end snaps to its last day.
TEST_F(PickerTest, DayColumnSnapsToTheMonthsLength)
{
    struct Case {
        QString year, month;
        int day;
        QString expectedDay;
    };
    // February covers the whole leap rule: 1990 is a common year, 2004 a leap year, 1900 a century
    // without a leap day and 2000 one with it. Days that exist, such as 28 February 1996 or 31
    // August 1990, must stay untouched.
    const QList<Case> cases = {
        {"1990", "02", 31, "28"}, {"1990", "02", 30, "28"}, {"1990", "02", 29, "28"}, {"2000", "02", 31, "29"},
        {"2000", "02", 30, "29"}, {"2000", "02", 29, "29"}, {"1900", "02", 29, "28"}, {"2004", "02", 29, "29"},
        {"1996", "02", 28, "28"}, {"1990", "04", 31, "30"}, {"1990", "09", 31, "30"}, {"1990", "06", 31, "30"},
        {"1990", "11", 31, "30"}, {"1990", "08", 31, "31"}, {"1990", "12", 31, "31"}, {"1990", "09", 30, "30"},
        {"1990", "01", 31, "31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.year, c.month).arg(c.day).toStdString());
        recorder.results.clear();
        ZHPickView* sheet = sheetOver(dateColumns());
        sheet->setIsTime(true);
        // Starting on day 01, which every month has, keeps the preselection from snapping, so that
        // any snap comes from the turn below.
        sheet->show(QStringLiteral("%1-%2-01").arg(c.year, c.month));
        // Stops here if year or month was not found, as the day would then be checked against the
        // wrong month.
        ASSERT_EQ(selectedText(sheet, 0), c.year);
        ASSERT_EQ(selectedText(sheet, 1), c.month);
        // Day 1 is row 0, so day 31 is row 30.
        turn(sheet, 2, c.day - 1);
        EXPECT_EQ(selectedText(sheet, 2), c.expectedDay);
        rwa::test::userClick(sheet->doneButton());
        EXPECT_EQ(recorder.results, QStringList{QStringLiteral("%1 %2 %3").arg(c.year, c.month, c.expectedDay)});
        settle();
    }
    // Turning the month under a day the new month lacks snaps the day too.
    ZHPickView* sheet = sheetOver(dateColumns());
    sheet->setIsTime(true);
    sheet->show(QStringLiteral("2001-01-31"));
    // Row 1 is "02": 31 January 2001 becomes 28 February, without the day column being turned.
    turn(sheet, 1, 1);
    EXPECT_EQ(selectedText(sheet, 2), QStringLiteral("28"));
    sheet->remove();
}

TEST(PickerDays, GregorianMonthLengths)
{
    struct Case {
        int year, month, days;
    };
    // Months 0 and 13 do not exist and give 0 days; they are not wrapped into a neighbouring year.
    const Case cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2024, 2, 29},  {2023, 2, 28}, {2023, 4, 30},
                          {2023, 7, 31}, {2023, 11, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(ZHPickView::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(PickerTest, ProvinceAndCityFromTheBundleLists)
{
    // Both lists: one-key dictionaries of a province and its cities; "city" leads with "不限".
    for (const QString& name : {QStringLiteral("city"), QStringLiteral("Fcity")}) {
        SCOPED_TRACE(name.toStdString());
        const QVariantList list = rwa::Bundle::propertyList(name).toList();
        QStringList provinces;
        for (const QVariant& v : list) {
            ASSERT_TRUE(rwa::isDictionary(v));
            const QVariantMap m = v.toMap();
            ASSERT_EQ(m.size(), 1);
            ASSERT_TRUE(rwa::isList(m.first()));
            EXPECT_FALSE(m.first().toList().isEmpty());
            provinces << m.firstKey();
        }
        // Only "city" has this extra entry; with it removed both lists must hold the same number
        // of provinces.
        provinces.removeAll(QStringLiteral("不限"));
        EXPECT_EQ(provinces.size(), 34);
        // removeDuplicates() returns how many entries it dropped. Without this check a province
        // listed twice could make up for one that is absent in the count of 34.
        EXPECT_EQ(provinces.removeDuplicates(), 0);
        for (const char* p : {"北京", "广东", "新疆", "西藏", "台湾", "香港", "澳门", "内蒙古"})
            EXPECT_TRUE(provinces.contains(QString::fromUtf8(p))) << p;
    }
    EXPECT_EQ(rwa::Bundle::propertyList(QStringLiteral("city")).toList().first().toMap().firstKey(), QStringLiteral("不限"));

    struct Case {
        const char* name;
        QString list;
        QString shown;
        int turnProvinceTo; // -1: no turn
        QString expected;
    };
    const QVariantList fcity = rwa::Bundle::propertyList(QStringLiteral("Fcity")).toList();
    // Turning needs a row number, so the province is looked up by its name. Left at -1 it would
    // mean "no turn" in the cases below, hence the assertion after the loop.
    int zhejiang = -1;
    for (int i = 0; i < fcity.size(); ++i)
        if (fcity[i].toMap().firstKey() == QStringLiteral("浙江")) zhejiang = i;
    ASSERT_GE(zhejiang, 0);
    // Province and city are joined by one space with none in front, unlike the columns of an
    // array. An unknown city falls back to the first of its province; an unknown province falls
    // back to the first entry, which in "city" is "不限" with an empty city, so the result ends in a
    // space.
    const QList<Case> cases = {
        {"shown value comes back", "Fcity", QStringLiteral("广东 深圳"), -1, QStringLiteral("广东 深圳")},
        {"shown value comes back (city)", "city", QStringLiteral("四川 成都"), -1, QStringLiteral("四川 成都")},
        {"turning the province resets the city", "Fcity", QStringLiteral("广东 深圳"), zhejiang, QStringLiteral("浙江 杭州")},
        {"unknown city: the first city", "Fcity", QStringLiteral("广东 火星"), -1, QStringLiteral("广东 广州")},
        {"unknown province: the first province", "city", QStringLiteral("火星 深圳"), -1, QStringLiteral("不限 ")},
        {"nothing shown", "Fcity", QStringLiteral("---"), -1, QStringLiteral("北京 东城")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.results.clear();
        ZHPickView* sheet = sheetOverPlist(c.list);
        // A list of dictionaries is recognised by its shape and always shows two columns, the
        // second filled from the province selected in the first.
        EXPECT_TRUE(sheet->isLevelDic());
        EXPECT_EQ(sheet->numberOfComponentsInPickerView(), 2);
        sheet->show(c.shown);
        if (c.turnProvinceTo >= 0) {
            turn(sheet, 0, c.turnProvinceTo);
            // The old city's row means nothing in the new province's list, so the city wheel goes
            // back to its first row.
            EXPECT_EQ(selected(sheet, 1), 0);
            // section() from field 1 is all that follows the first space: "杭州" out of "浙江 杭州".
            EXPECT_EQ(selectedText(sheet, 1), c.expected.section(QLatin1Char(' '), 1));
        }
        // Cleared right before the click, so that the list holds this case's answer alone.
        recorder.places.clear();
        QPointer<ZHPickView> guard(sheet);
        rwa::test::userClick(sheet->doneButton());
        EXPECT_EQ(recorder.results, QStringList{c.expected});
        // The sheet may be gone once the click is handled: what it held is read as it answered.
        EXPECT_EQ(recorder.places, QStringList{c.expected});
        settle();
        EXPECT_TRUE(guard.isNull());
    }
}

TEST_F(PickerTest, CancelAndDelegatesThatDoNotAnswer)
{
    // "取消" takes the sheet away without a word to the delegate.
    ZHPickView* sheet = sheetOver({QStringLiteral("A"), QStringLiteral("B")});
    sheet->show();
    // Gives the sheet a choice that "取消" then has to drop.
    turn(sheet, 0, 1);
    QPointer<ZHPickView> guard(sheet);
    rwa::test::userClick(sheet->cancelButton());
    EXPECT_TRUE(recorder.results.isEmpty());
    // The sheet leaves the window within the click; the object itself is deleted later, once
    // settle() has sent the deferred events.
    EXPECT_EQ(window->findChild<ZHPickView*>(), nullptr);
    settle();
    EXPECT_TRUE(guard.isNull());

    // A delegate without the callback just sees the sheet close.
    Silent silent;
    sheet = (new ZHPickView())->initPickviewWithArray({QStringLiteral("A")}, false);
    sheet->setDelegate(&silent);
    sheet->show();
    // The sheet closes whether or not the delegate does anything with the callback.
    rwa::test::userClick(sheet->doneButton());
    EXPECT_EQ(window->findChild<ZHPickView*>(), nullptr);

    // A delegate that is gone is not called.
    auto gone = std::make_unique<Recorder>();
    sheet = (new ZHPickView())->initPickviewWithArray({QStringLiteral("A")}, false);
    sheet->setDelegate(gone.get());
    sheet->show();
    // The delegate is destroyed while the sheet is still open. The sheet's reference to it reads
    // null from then on, so "确定" has no one to call and only closes the sheet.
    gone.reset();
    EXPECT_EQ(sheet->delegate(), nullptr);
    rwa::test::userClick(sheet->doneButton());
    EXPECT_EQ(window->findChild<ZHPickView*>(), nullptr);
    settle();
}

// The keys on the window: Escape is "取消", Enter is "确定" with the wheels as turned.
TEST_F(PickerTest, EscapeCancelsAndEnterChooses)
{
    // Return and the keypad's Enter are different keys in Qt, and both must choose.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        recorder.results.clear();
        ZHPickView* sheet = sheetOver({QStringLiteral("A"), QStringLiteral("B")});
        sheet->show();
        QCoreApplication::processEvents();
        turn(sheet, 0, 1);
        // The key goes to the window and not to the sheet, as it does when the member has not
        // clicked into a wheel first.
        QTest::keyClick(window->windowHandle(), key);
        EXPECT_EQ(window->findChild<ZHPickView*>(), nullptr) << "the sheet is gone";
        // Row 1 was turned to in all three rounds, so the empty list for Escape shows that the
        // choice was dropped and not that there was none.
        EXPECT_EQ(recorder.results, key == Qt::Key_Escape ? QStringList() : QStringList{QStringLiteral("B")});
        settle();
    }
}

TEST_F(PickerTest, ListsOfOtherShapesDoNotBreakTheSheet)
{
    struct Case {
        const char* name;
        // A function and not a finished sheet, so that each sheet is built in its own round, under
        // its own trace.
        std::function<ZHPickView*()> make;
        int components;
        // Null means that the text is not compared; the delegate must still be called exactly
        // once. An empty but non-null text is compared.
        QString expected;
    };
    // Without its property list the sheet has no columns and answers with the bare space between
    // an empty province and an empty city. In the mixed list the last element is a text, so the
    // whole list counts as one column; where the last is a dictionary, it counts as provinces with
    // two.
    const QList<Case> cases = {
        {"missing property list", [&] { return sheetOverPlist(QStringLiteral("no-such-list")); }, 0, QStringLiteral(" ")},
        {"empty list", [&] { return sheetOver({}); }, 0, QString()},
        {"mixed: the last element decides",
         [&] {
             return sheetOver({QVariant(QStringList{"x"}), QVariant(42), QStringLiteral("t")});
         },
         1, QStringLiteral("")},
        {"numbers inside columns",
         [&] {
             // Each inner list is a column, and its numbers are shown as text.
             return sheetOver({QVariant(QVariantList{1, 2}), QVariant(QVariantList{3})});
         },
         2, QStringLiteral(" 1 3")},
        {"null values",
         [&] {
             return sheetOver({QVariant::fromValue(nullptr), QVariant(QVariantMap{{"p", QVariant()}})});
         },
         2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.results.clear();
        ZHPickView* sheet = c.make();
        EXPECT_EQ(sheet->numberOfComponentsInPickerView(), c.components);
        // The sheet's own count and the columns really built must agree, or reading a selection
        // would ask for a column that is not there.
        EXPECT_EQ(sheet->pickerView()->componentCount(), c.components);
        // None of the lists holds this text, so the preselection also has to cope with finding
        // nothing, even where there are no columns.
        sheet->show(QStringLiteral("x y"));
        rwa::test::userClick(sheet->doneButton());
        ASSERT_EQ(recorder.results.size(), 1);
        if (!c.expected.isNull()) EXPECT_EQ(recorder.results.first(), c.expected);
        settle();
    }
}

TEST_F(PickerTest, WithoutAKeyWindowTheSheetStaysOff)
{
    // Removes the key window made in SetUp(), leaving show() nothing to attach to.
    window.reset();
    ZHPickView* sheet = sheetOver({QStringLiteral("A")});
    sheet->show(QStringLiteral("A"));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_FALSE(sheet->isVisible());
    // remove() has to work on a sheet that was never attached to a window.
    sheet->remove();
    settle();
}
