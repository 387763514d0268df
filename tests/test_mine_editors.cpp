// The own-data editors against the service double's "我的" area: each loads, edits
// through its picker sheet or list, saves, and the change shows when it is opened
// again; refused saves keep the screen; nothing is saved before the load or on back.
#include "tests/support/MineFixture.h"
#include "tests/support/ShownWidgets.h"

#include "features/profile/ConcealViewController.h"
#include "features/profile/FilesCell.h"
#include "features/profile/FilesViewController.h"
#include "features/common/HobbyCell.h"
#include "features/profile/HobbyViewController.h"
#include "features/profile/IntroduceViewController.h"
#include "features/profile/RequirementViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/ui/Alert.h"

#include <QJsonArray>
#include <QStyle>

using namespace rwa;
using namespace rwa::test;

// Adds to MineFixture the steps these tests repeat: open an editor, leave it, answer an alert,
// press a save item. The openers hand back the typed screen, so a test taps its rows and reads its
// values directly, then compares them with the requests the service double recorded. The steps
// settle the window before they return, and those that may send a request also wait until the
// calls are done, so a test may look at the last request straight after save().
class MineEditorsTest : public MineFixture {
protected:
    FilesViewController* openFiles() { return push(new FilesViewController()); }
    RequirementViewController* openCriteria() { return push(new RequirementViewController()); }
    HobbyViewController* openHobbies(qint64 index)
    {
        auto* h = new HobbyViewController();
        // The index picks which list the screen works on: 1 is the hobbies (SetCode "Interest"), 0
        // the sports. It has to be set before the push, because opening the screen already asks
        // the service for that list.
        h->index = index;
        return push(h);
    }
    void back()
    {
        // Popped without animation, so the root screen is on top as soon as this returns and the
        // next case of a loop can open a fresh editor.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Steps the test clock 50 ms past the alert's presentation time before looking, so an alert
    // still on its way in is found too. The result is null when no alert of that name is shown,
    // which lets tests check that none came up.
    Alert* alertNamed(const QString& name)
    {
        clock.advance(Alert::kPresentationMs + 50);
        settle();
        return shownAlert(window.get(), name);
    }
    void tapAlert(Alert* a, const QString& title)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Tests that read
        // the alert's texts therefore assert that it is not null themselves before they come here.
        ASSERT_NE(a, nullptr);
        QAbstractButton* chosen = alertButton(a, title);
        ASSERT_NE(chosen, nullptr) << "the alert has no button \"" << title.toStdString() << "\"";
        userClick(chosen);
        settle();
        waitIdle();
    }
    void save(QWidget* item)
    {
        // The click goes through the widget like the member's own, so a disabled item sends
        // nothing and the tests can call this on one to prove it. Tests that hold a reply back
        // click the item directly instead and wait for idle only after releasing the reply.
        userClick(item);
        settle();
        waitIdle();
    }
    // The text a row shows, by section and row: {1, 2} is the height, {1, 3} the birthplace, {1,
    // 4} the residence, {3, 0} the income and {3, 6} the car.
    static QString shown(FilesViewController* f, int section, int row) { return f->valueText(IndexPath{section, row}); }
    static std::set<std::string> keysOfObject(const QJsonObject& o)
    {
        // A set of std::string has the same type as the result of keysOf(), so form fields and
        // JSON keys are compared alike, whatever order they were sent in.
        std::set<std::string> out;
        for (const QString& k : o.keys()) out.insert(k.toStdString());
        return out;
    }
};

// ---- basic data ----------------------------------------------------------------------------

TEST_F(MineEditorsTest, BasicDataLoadsEditsSavesAndShowsTheSavedValues)
{
    // Taken from the double before the screen opens: once the save is stored the double would hand
    // out the edited record, and the untouched keys could no longer be compared with what was
    // loaded.
    const QJsonObject loaded = object(dbl::mineBaseInfoJson(*world, me));
    FilesViewController* f = openFiles();
    const dbl::Request load = last("/Personal/GetMemberBaseInfo");
    EXPECT_EQ(load.method, "GET");
    EXPECT_EQ(keysOf(load.query), std::set<std::string>{"MemberID"});
    EXPECT_TRUE(f->saveButton()->isEnabled());
    // The first entry of the height list stands for "no height"; picking it is covered by the
    // table of picks further down.
    EXPECT_EQ(f->HeightData().value(0), QStringLiteral("---"));
    EXPECT_EQ(f->twoPick().size(), 13);
    EXPECT_EQ(shown(f, 1, 0), QStringLiteral("男"));
    EXPECT_EQ(shown(f, 1, 2), QStringLiteral("176cm"));
    EXPECT_EQ(shown(f, 1, 3), QStringLiteral("浙江 杭州"));
    EXPECT_EQ(shown(f, 3, 0), QStringLiteral("10000-15000"));
    EXPECT_EQ(shown(f, 3, 6), QStringLiteral("---"));

    // The sheet has to open on the value the row shows, so its selected row must be the place of
    // "176cm" in the same list the picker is filled from.
    tapRow(f->tableview(), IndexPath{1, 2});
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pickerView()->selectedRowInComponent(0), f->HeightData().indexOf(QStringLiteral("176cm")));
    ASSERT_TRUE(pick({QStringLiteral("180cm")}));
    tapRow(f->tableview(), IndexPath{1, 4});
    // A place is picked in two columns, province then city, and the row shows them joined by a
    // space.
    ASSERT_TRUE(pick({QStringLiteral("北京"), QStringLiteral("海淀")}));
    tapRow(f->tableview(), IndexPath{3, 0});
    ASSERT_TRUE(pick({QStringLiteral("5000-10000")}));
    tapRow(f->tableview(), IndexPath{3, 6});
    ASSERT_TRUE(pick({QStringLiteral("已购车")}));
    // The row takes the pick at once; nothing has been sent at this point.
    EXPECT_EQ(shown(f, 1, 4), QStringLiteral("北京 海淀"));

    save(f->saveButton());
    ASSERT_EQ(count("/Personal/ChangeMemberBaseInfo"), 1u);
    const dbl::Request r = last("/Personal/ChangeMemberBaseInfo");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"MemberID", "model"}));
    EXPECT_EQ(r.param("MemberID"), std::to_string(me));
    EXPECT_NE(r.param("model").find("\n    \""), std::string::npos); // pretty-printed
    const QJsonObject model = modelOf(r);
    // The model must hold the loaded keys plus "MemberID", no more and no fewer. Comparing whole
    // sets catches a key that got lost on the way as well as one the screen made up.
    std::set<std::string> expectedKeys = keysOfObject(loaded);
    expectedKeys.insert("MemberID");
    EXPECT_EQ(keysOfObject(model), expectedKeys);
    EXPECT_EQ(model.value("MemberID").toString(), QString::number(me));
    // The unit is dropped on the way out: the row shows "180cm", the model carries "180". An
    // income range goes out three times, as the text "5000-10000" and split into the numbers 5000
    // and 10000.
    EXPECT_EQ(model.value("Height").toString(), QStringLiteral("180"));
    EXPECT_EQ(model.value("Income").toString(), QStringLiteral("5000-10000"));
    EXPECT_EQ(model.value("IncomeMin").toInteger(), 5000);
    EXPECT_EQ(model.value("IncomeMax").toInteger(), 10000);
    // One row feeds two keys: "北京 海淀" is taken apart again into province and city.
    EXPECT_EQ(model.value("ResidenceProvince").toString(), QStringLiteral("北京"));
    EXPECT_EQ(model.value("ResidenceCity").toString(), QStringLiteral("海淀"));
    EXPECT_EQ(model.value("HasCar").toString(), QStringLiteral("1"));
    // Untouched keys go back as loaded, nulls included.
    for (const char* k : {"JobProvince", "JobCity", "Remarks", "Sex", "birthday", "Education", "OriginCity", "MemberType"})
        EXPECT_EQ(model.value(QLatin1String(k)), loaded.value(QLatin1String(k))) << k;
    // The loop above would also pass if the sample held an ordinary value here. This line pins
    // that the key is really null in the model; a missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(model.value("JobProvince").isNull());
    EXPECT_TRUE(hasToast(QStringLiteral("资料修改成功")));
    EXPECT_EQ(posted(QStringLiteral("passCallView")), 1);
    // Basic data stays open after a successful save, while the hobbies editor goes back to the
    // root by itself.
    EXPECT_EQ(nav->topViewController(), f);

    back();
    // A new controller has to load the record again, so the values below come from what the double
    // stored and not from the first screen's memory.
    FilesViewController* again = openFiles();
    EXPECT_EQ(shown(again, 1, 2), QStringLiteral("180cm"));
    EXPECT_EQ(shown(again, 1, 4), QStringLiteral("北京 海淀"));
    EXPECT_EQ(shown(again, 3, 0), QStringLiteral("5000-10000"));
    EXPECT_EQ(shown(again, 3, 6), QStringLiteral("已购车"));
}

// The picker sheet covers the bottom of the window: the row it edits stays on view above
// it. The member brings each row to the bottom edge of its list and taps it there; with
// the sheet up the row lies whole between the list's top and the sheet, and once the sheet
// goes the list has its own room again.
TEST_F(MineEditorsTest, APickerSheetLeavesTheRowItEditsOnView)
{
    // The cases share one basic data screen and one criteria screen instead of reopening them. The
    // criteria screen is pushed on top when its first case comes and is never popped, so the basic
    // data cases have to stay ahead of the criteria cases in the table.
    FilesViewController* f = openFiles();
    RequirementViewController* r = nullptr;
    const struct {
        const char* scene;
        bool criteria;
        IndexPath path;
    } cases[] = {
        {"height", false, {1, 2}},
        {"residence", false, {1, 4}},
        {"first detail row", false, {3, 0}},
        {"a middle detail row", false, {3, 6}},
        {"the last detail row", false, {3, 12}},
        {"criteria, birthplace", true, {0, 4}},
        {"criteria, age", true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        if (c.criteria && !r) r = openCriteria();
        TableView* table = c.criteria ? r->tableview() : f->tableview();
        // The inset before the sheet comes up; the list must have exactly this one again when the
        // sheet is gone.
        const QMarginsF room = table->contentInset();
        table->scrollToRow(c.path, TableView::ScrollPosition::Bottom, false);
        settle(3);
        const double offsetBefore = table->contentOffset().y();
        TableViewCell* cell = table->cellForRow(c.path);
        ASSERT_NE(cell, nullptr);
        // Worked out before the tap, from where the row lies now: the sheet's top edge will be the
        // window height less the toolbar and the picker. Only a row reaching that line has a
        // reason to move.
        const bool wouldBeCovered =
            rectInWindow(cell).bottom() >= window->height() - (ZHPickView::kToolbarHeight + PickerView::kDefaultHeight);
        userClick(cell);
        settle();
        ZHPickView* s = sheet();
        ASSERT_NE(s, nullptr);
        // Asked for again, because the list may have moved for the sheet and the pointer from
        // before the tap need not be this row's cell any more.
        cell = table->cellForRow(c.path);
        ASSERT_NE(cell, nullptr);
        const QRect row = rectInWindow(cell);
        // QRect::bottom() is the last pixel inside the rectangle, so a row that just touches the
        // sheet passes: with top 100 and height 44 its bottom is 143, which is less than a sheet
        // top of 144.
        EXPECT_LT(row.bottom(), rectInWindow(s).top()) << "the sheet covers the row";
        EXPECT_GE(row.top(), rectInWindow(table).top()) << "the row went under the bar";
        // A row that the sheet would not have covered must stay where it is; the list may scroll
        // only when it has to.
        if (!wouldBeCovered) EXPECT_DOUBLE_EQ(table->contentOffset().y(), offsetBefore) << "a row on view moved";
        userClick(s->cancelButton());
        settle();
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(table->contentInset(), room);
        // While the sheet is up the list may be scrolled further than its normal end. With the
        // inset gone the offset must lie within the normal range again, or blank space would be
        // left under the last row.
        EXPECT_LE(table->contentOffset().y(), table->maximumOffset());
    }
}

// Each case opens the screen, makes one pick, saves and looks at the one key the pick stands for.
// The saves are really stored by the double, so a later case starts from the record the earlier
// ones left.
TEST_F(MineEditorsTest, BasicDataPicksBecomeCodesOrZero)
{
    // "---" is sent as 0 and not as its text. For the income it also brings both bounds to 0,
    // while "2000-5000" keeps its text and gives the bounds 2000 and 5000.
    const struct {
        const char* name;
        IndexPath row;
        QStringList picked;
        const char* key;
        QJsonValue value;
        qint64 min, max; // the income bounds after the pick (-1: not checked)
    } cases[] = {
        {"education ---", {3, 1}, {"---"}, "Education", QJsonValue(0), -1, -1},
        {"income ---", {3, 0}, {"---"}, "Income", QJsonValue(0), 0, 0},
        {"income without a range", {3, 0}, {"30000以上"}, "Income", QJsonValue("30000"), 0, 30000},
        {"income range", {3, 0}, {"2000-5000"}, "Income", QJsonValue("2000-5000"), 2000, 5000},
        {"height ---", {1, 2}, {"---"}, "Height", QJsonValue(0), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesViewController* f = openFiles();
        tapRow(f->tableview(), c.row);
        ASSERT_TRUE(pick(c.picked));
        EXPECT_EQ(shown(f, c.row.section, c.row.row), c.picked.join(QLatin1Char(' ')));
        save(f->saveButton());
        const QJsonObject model = modelOf(last("/Personal/ChangeMemberBaseInfo"));
        // Compared as text, so a number 0 and the text "0" count as the same; this table checks
        // the value of a code and not its JSON type.
        EXPECT_EQ(model.value(QLatin1String(c.key)).toVariant().toString(), c.value.toVariant().toString());
        if (c.min >= 0) {
            EXPECT_EQ(model.value("IncomeMin").toInteger(), c.min);
            EXPECT_EQ(model.value("IncomeMax").toInteger(), c.max);
        }
        back();
    }
}

TEST_F(MineEditorsTest, BasicDataSavesOnlyWhatItLoaded)
{
    // The record has not come yet: "完成" is inactive and sends nothing.
    primary.on("GET", "/v5/Personal/GetMemberBaseInfo", [] {
        // A hanging reply is received as a request but not answered until releaseHung() is called,
        // which keeps the screen in its "still loading" state for as long as the test needs it.
        dbl::Reply r = dbl::Reply::json("{}");
        r.hang = true;
        return r;
    }());
    // Pushed by hand with just a settle, since the load stays out on purpose and the button has to
    // be looked at meanwhile.
    auto* f = new FilesViewController();
    nav->pushViewController(f, false);
    settle();
    EXPECT_FALSE(f->saveButton()->isEnabled());
    userClick(f->saveButton());
    settle();
    EXPECT_EQ(count("/Personal/ChangeMemberBaseInfo"), 0u);
    // The held reply is let go before the screen is left, so no call is still under way when the
    // cases below set their own replies.
    primary.releaseHung();
    waitIdle();
    back();

    // What makes the screen savable is a record that is an object. Text in its place or no record
    // at all keeps the button off, whereas missing code lists do not matter, as the last case
    // shows.
    const struct {
        const char* name;
        const char* body;
        bool live;
    } cases[] = {{"record not an object", R"({"memberBaseInfo":"x","setDtlInfo":{}})", false},
                 {"no record", R"({"setDtlInfo":{}})", false},
                 {"record without code lists", R"({"memberBaseInfo":{"Height":"170","JobCity":null}})", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", "/v5/Personal/GetMemberBaseInfo", dbl::Reply::json(c.body));
        FilesViewController* g = openFiles();
        EXPECT_EQ(g->saveButton()->isEnabled(), c.live);
        // The recorded requests add up over the whole test, so each case measures from its own
        // start: the first two must add none and the last exactly one.
        const size_t before = count("/Personal/ChangeMemberBaseInfo");
        save(g->saveButton());
        EXPECT_EQ(count("/Personal/ChangeMemberBaseInfo"), before + (c.live ? 1 : 0));
        if (c.live) {
            // A key the record lacks is left out of the model.
            const QJsonObject model = modelOf(last("/Personal/ChangeMemberBaseInfo"));
            // The loaded record had two keys, "Height" and "JobCity", so three come back with
            // "MemberID". The null "JobCity" stays in as null and is not dropped as if it were
            // absent.
            EXPECT_EQ(keysOfObject(model), (std::set<std::string>{"MemberID", "Height", "JobCity"}));
            EXPECT_TRUE(model.value("JobCity").isNull());
        }
        back();
    }
}

// The rows wait for the record on a slow line: a tap before it came opens no picker (an
// empty one, or a pick that the record's arrival would leave unsaved under "资料修改成功");
// once it comes each row shows it and opens its picker, and "完成" saves what they show.
TEST_F(MineEditorsTest, TheRowsWaitForTheRecordBeforeTheyOpenAPicker)
{
    const std::string record = dbl::mineBaseInfoJson(*world, me);
    const QJsonValue loadedHeight = object(record).value("Height");
    // The record is put in its envelope without any code lists; the birthplace picker used below
    // has to work without them.
    dbl::Reply held = dbl::Reply::json(R"({"memberBaseInfo":)" + record + "}");
    held.hang = true;
    primary.on("GET", "/v5/Personal/GetMemberBaseInfo", held);
    auto* f = new FilesViewController();
    nav->pushViewController(f, false);
    settle();
    // Height, birthplace and income: one-column and two-column pickers alike have to stay shut.
    for (const IndexPath row : {IndexPath{1, 2}, IndexPath{1, 3}, IndexPath{3, 0}}) {
        tapRow(f->tableview(), row);
        EXPECT_EQ(sheet(), nullptr) << "a picker before the record, row " << row.section << "/" << row.row;
    }

    primary.releaseHung();
    // The save button coming alive is the sign that the record has arrived, so the rows are tapped
    // only after it.
    ASSERT_TRUE(waitFor([&] { return f->saveButton()->isEnabled(); })) << "the record never came";
    settle();
    EXPECT_EQ(shown(f, 1, 3), QStringLiteral("浙江 杭州"));
    tapRow(f->tableview(), IndexPath{1, 3});
    ASSERT_TRUE(pick({QStringLiteral("北京"), QStringLiteral("东城")}));
    save(f->saveButton());
    ASSERT_EQ(count("/Personal/ChangeMemberBaseInfo"), 1u);
    const QJsonObject model = modelOf(last("/Personal/ChangeMemberBaseInfo"));
    EXPECT_EQ(model.value("OriginProvince").toString(), QStringLiteral("北京"));
    EXPECT_EQ(model.value("OriginCity").toString(), QStringLiteral("东城"));
    // Its row was tapped while the record was still out; that tap must leave no trace in what is
    // saved.
    EXPECT_EQ(model.value("Height"), loadedHeight) << "as loaded";
}

// A reply that does not confirm the save must leave the member where they were: the edit still in
// its row, one toast to say why, and no "passCallView" for other screens to act on.
TEST_F(MineEditorsTest, ARefusedBasicDataSaveKeepsTheScreenAndPostsNothing)
{
    // The reply's own message is shown only when there is a "Status" that says no, and the text
    // "false" counts as no just like the JSON value. Otherwise the screen falls back on its own
    // words.
    const struct {
        const char* name;
        const char* body;
        const char* toast;
    } cases[] = {{"Status false", R"({"Status":false,"Message":"资料审核中，暂不能修改"})", "资料审核中，暂不能修改"},
                 {"Status as text", R"({"Status":"false","Message":"稍后再试"})", "稍后再试"},
                 {"no Status, no message", R"({"Message":""})", "资料修改失败，请检查网络连接"},
                 // Without "Status" the screen's own failure text, not the reply's message.
                 {"no Status", R"({"Message":"服务器繁忙"})", "资料修改失败，请检查网络连接"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and posted notifications pile up from case to case. The whole list of toasts is
        // compared below, so one left over from the case before would fail this one.
        clearToasts();
        NotificationCenter::defaultCenter().clearHistory();
        primary.on("POST", "/v5/Personal/ChangeMemberBaseInfo", dbl::Reply::json(c.body));
        FilesViewController* f = openFiles();
        tapRow(f->tableview(), IndexPath{1, 2});
        ASSERT_TRUE(pick({QStringLiteral("190cm")}));
        save(f->saveButton());
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_EQ(posted(QStringLiteral("passCallView")), 0);
        EXPECT_EQ(nav->topViewController(), f);
        // The refused height stays in the row, so the member can try again without picking it
        // anew.
        EXPECT_EQ(shown(f, 1, 2), QStringLiteral("190cm"));
        back();
    }
}

TEST_F(MineEditorsTest, GoingBackNeverSaves)
{
    FilesViewController* f = openFiles();
    tapRow(f->tableview(), IndexPath{1, 2});
    ASSERT_TRUE(pick({QStringLiteral("160cm")}));
    // The screen's own back item is clicked here, not the back() helper, because leaving by that
    // item is the path that must not save.
    userClick(f->backBBI());
    settle();
    RequirementViewController* r = openCriteria();
    userClick(r->backBBI());
    settle();
    HobbyViewController* h = openHobbies(1);
    // A tick is changed first, so there would be something to save when the screen is left.
    tapRow(h->tableview(), IndexPath{0, 1});
    userClick(h->backBBI());
    settle();
    auto* intro = new IntroduceViewController();
    intro->setTitle(QStringLiteral("自我介绍"));
    push(intro);
    intro->IntroduceText()->setPlainText(QStringLiteral("不会保存"));
    userClick(intro->backBBI());
    settle();
    EXPECT_EQ(nav->topViewController(), base);
    // One path for each of the editors opened above; a single request on any of them means that
    // going back saved something.
    for (const char* path : {"/Personal/ChangeMemberBaseInfo", "/Filter/ChangeMemberMateInfo", "/Filter/SubmitAttrRecords",
                             "/Personal/UpdateMemberRemark"})
        EXPECT_EQ(count(path), 0u) << path;
}

// ---- mate criteria -------------------------------------------------------------------------

TEST_F(MineEditorsTest, CriteriaRefuseAFourthCondition)
{
    RequirementViewController* r = openCriteria();
    EXPECT_EQ(r->valueText(0), QStringLiteral("25 - 32"));
    EXPECT_EQ(r->valueText(1), QStringLiteral("不限"));
    EXPECT_EQ(r->valueText(3), QStringLiteral("本科"));
    // Conditions are counted, not keys: the age has both "AgeMin" and "AgeMax" but is one
    // condition, and the education is the other. The height becomes the third, and the income
    // would be the fourth.
    EXPECT_EQ(r->setConditionCount(), 2);
    // The third condition is taken.
    tapRow(r->tableview(), IndexPath{0, 1});
    ASSERT_TRUE(pick({QStringLiteral("165"), QStringLiteral("180")}));
    EXPECT_EQ(r->valueText(1), QStringLiteral("165 - 180"));
    EXPECT_EQ(r->dict().value(QStringLiteral("HeightMin")).toLongLong(), 165);
    // Changing one of the three is accepted.
    tapRow(r->tableview(), IndexPath{0, 3});
    ASSERT_TRUE(pick({QStringLiteral("硕士")}));
    // The row shows the name, the dictionary holds its code: 硕士 is stored as "4".
    EXPECT_EQ(r->dict().value(QStringLiteral("Education")).toString(), QStringLiteral("4"));
    // A fourth is refused and the edited condition ends cleared.
    tapRow(r->tableview(), IndexPath{0, 2});
    ASSERT_TRUE(pick({QStringLiteral("5000-10000")}));
    Alert* a = alertNamed(QStringLiteral("limitAlert"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->titleText(), QStringLiteral("择偶提示"));
    EXPECT_EQ(a->messageText().value_or(QString()), QStringLiteral("择偶条件最多只能选择3个"));
    tapAlert(a, QStringLiteral("确定"));
    EXPECT_EQ(r->valueText(2), QStringLiteral("不限"));
    // The text in the row is not enough: the income and its lower bound have to be back at 0 in
    // the dictionary too, or the refused condition would still be saved with the rest.
    EXPECT_EQ(r->dict().value(QStringLiteral("Income")).toLongLong(), 0);
    EXPECT_EQ(r->dict().value(QStringLiteral("IncomeMin")).toLongLong(), 0);
    // The three conditions chosen before the refusal are still there, the changed education among
    // them.
    EXPECT_EQ(r->setConditionCount(), 3);
}

// No case saves, so each one opens on the same loaded criteria and the order of the table does not
// matter.
TEST_F(MineEditorsTest, CriteriaPicksClearOrSetTheirConditions)
{
    // In a two-column pick, 不限 on the left clears the whole condition: "不限" with "30" shows 不限 and
    // leaves "AgeMin" at 0. A cleared birthplace is an empty text instead of 0, and 不限 has no city
    // to go with it.
    const struct {
        const char* name;
        int row;
        QStringList picked;
        const char* shows;
        const char* key;
        QVariant value;
    } cases[] = {
        {"age from 不限", 0, {"不限", "30"}, "不限", "AgeMin", 0},
        {"age range", 0, {"20", "28"}, "20 - 28", "AgeMax", 28},
        {"birthplace 不限", 4, {"不限", ""}, "不限", "OriginProvince", QString()},
        {"birthplace", 4, {"四川", "成都"}, "四川 成都", "OriginCity", QStringLiteral("成都")},
        {"education 不限", 3, {"不限"}, "不限", "Education", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequirementViewController* r = openCriteria();
        tapRow(r->tableview(), IndexPath{0, c.row});
        ASSERT_TRUE(pick(c.picked));
        EXPECT_EQ(r->valueText(c.row), QString::fromUtf8(c.shows));
        // Compared as text, so it does not matter whether the dictionary holds a number or its
        // digits.
        EXPECT_EQ(r->dict().value(QLatin1String(c.key)).toString(), c.value.toString());
        back();
    }
}

// The refusals come first and the real save last, because the check after the loop opens the
// editor once more and expects the last case's birthplace to have been stored.
TEST_F(MineEditorsTest, CriteriaSaveTheWholeRecordAndTellTheTabOnlyWhenDone)
{
    const QJsonObject loaded = object(dbl::mineMateJson(*world, me));
    const struct {
        const char* name;
        // Empty means that the double's own handler answers, and so really stores the record.
        std::optional<dbl::Reply> reply;
        bool done;
        const char* toast;
    } cases[] = {{"refused", dbl::Reply::json(R"({"Status":false,"Message":"择偶条件审核中"})"), false, "择偶条件审核中"},
                 {"no Status", dbl::Reply::json(R"({})"), false, "更新失败，请检查网络连接"},
                 {"no Status, a message", dbl::Reply::json(R"({"Message":"服务器繁忙"})"), false, "更新失败，请检查网络连接"},
                 {"done", std::nullopt, true, "更新成功"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        NotificationCenter::defaultCenter().clearHistory();
        // A canned reply stands in for the double's handler. For the last case it is removed and
        // the handlers are installed again, so the save reaches the stored criteria.
        if (c.reply) primary.on("POST", "/v5/Filter/ChangeMemberMateInfo", *c.reply);
        else primary.remove("POST", "/v5/Filter/ChangeMemberMateInfo"), dbl::installMineSamples(*world);
        // Raised before each case so that the check below can tell the two outcomes apart: a
        // confirmed save lowers it, a refused one must leave it up.
        AppState::shared()->zeOutiaojianbool = true;
        RequirementViewController* r = openCriteria();
        tapRow(r->tableview(), IndexPath{0, 4});
        ASSERT_TRUE(pick({QStringLiteral("四川"), QStringLiteral("成都")}));
        save(r->ModifyBBI());
        const dbl::Request req = last("/Filter/ChangeMemberMateInfo");
        EXPECT_EQ(keysOf(req.form), std::set<std::string>{"model"});
        const QJsonObject model = modelOf(req);
        std::set<std::string> expectedKeys = keysOfObject(loaded);
        expectedKeys.insert("MemberID");
        EXPECT_EQ(keysOfObject(model), expectedKeys);
        // "ID" has no row on the screen; it has to travel from the loaded record back to the
        // service untouched.
        EXPECT_EQ(model.value("ID"), loaded.value("ID"));
        EXPECT_EQ(model.value("OriginProvince").toString(), QStringLiteral("四川"));
        EXPECT_TRUE(model.value("JobCity").isNull());
        EXPECT_EQ(toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        // "passCallView" and the flag go together: a confirmed save posts once and lowers the
        // flag, a refused one does neither.
        EXPECT_EQ(posted(QStringLiteral("passCallView")), c.done ? 1 : 0);
        EXPECT_EQ(AppState::shared()->zeOutiaojianbool, !c.done);
        back();
    }
    RequirementViewController* again = openCriteria();
    EXPECT_EQ(again->valueText(4), QStringLiteral("四川 成都"));
}

// The limit has to count what came with the record, not just what was picked on this screen. Each
// case serves its own criteria, makes one pick and looks for the alert.
TEST_F(MineEditorsTest, TheLimitCountsTheLoadedConditions)
{
    // Each option pairs the code that is stored with the name that is shown and picked, such as
    // "3" with 本科. The text closes only its own "setDtlInfo" object; the brace of the whole reply
    // is added where the pieces are joined.
    const char* lists = R"("setDtlInfo":{"IncomeList":[{"SetDtlKind":"5000-8000","SetDtlName":"5000-8000元"}],)"
                        R"("EducationList":[{"SetDtlKind":"3","SetDtlName":"本科"}]})";
    // With age, education and birthplace set there are three, so changing the age passes, but a
    // pick on the open height row is a fourth, even 不限. With four loaded, picking the same
    // education again is refused too. A province of 不限 counts as a set condition, whereas 0, "0",
    // null and an empty text do not.
    const struct {
        const char* name;
        const char* criteria;
        int row;
        QStringList picked;
        bool refused;
    } cases[] = {
        {"four loaded: any pick",
         R"("AgeMin":20,"AgeMax":30,"HeightMin":"160","HeightMax":"180","Education":"3","OriginProvince":"浙江","OriginCity":"杭州")",
         3,
         {"本科"},
         true},
        {"three set: 不限 on the open height row",
         R"("AgeMin":20,"AgeMax":30,"Education":3,"OriginProvince":"浙江","OriginCity":"杭州")",
         1,
         {"不限", ""},
         true},
        {"three set: change one",
         R"("AgeMin":20,"AgeMax":30,"Education":3,"OriginProvince":"浙江","OriginCity":"杭州")",
         0,
         {"22", "35"},
         false},
        {"province 不限 counts",
         R"("AgeMin":20,"AgeMax":30,"Education":3,"OriginProvince":"不限","OriginCity":"")",
         2,
         {"5000-8000元"},
         true},
        {"zeros and nulls do not count",
         R"("AgeMin":0,"AgeMax":0,"HeightMin":"0","Education":null,"OriginProvince":"")",
         2,
         {"5000-8000元"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("GET", "/v5/Personal/GetMemberMateJson",
                   dbl::Reply::json(std::string(R"({"selectedSetDtlInfo":{"ID":7,)") + c.criteria + "}," + lists + "}"));
        RequirementViewController* r = openCriteria();
        tapRow(r->tableview(), IndexPath{0, c.row});
        ASSERT_TRUE(pick(c.picked));
        Alert* a = alertNamed(QStringLiteral("limitAlert"));
        // A null result is the expected one in the accepted cases, so the alert is compared with
        // the table instead of being asserted.
        EXPECT_EQ(a != nullptr, c.refused);
        if (a) {
            tapAlert(a, QStringLiteral("确定"));
            // The refused row ends cleared even when it held a loaded value, as the education does
            // in the first case.
            EXPECT_EQ(r->valueText(c.row), QStringLiteral("不限"));
        }
        back();
    }
}

// ---- hobbies and sports ------------------------------------------------------------------

TEST_F(MineEditorsTest, HobbiesKeepTheirOrderAndSaveTheTickedSet)
{
    HobbyViewController* h = openHobbies(1);
    EXPECT_EQ(h->title(), QStringLiteral("业余爱好"));
    const dbl::Request load = last("/Filter/GetInterestInfo");
    EXPECT_EQ(keysOf(load.form), (std::set<std::string>{"MemberID", "SetCode"}));
    EXPECT_EQ(load.param("SetCode"), "Interest");
    // Each entry is the option's code and name with a bar between them, and the list keeps the
    // order in which the service sent it.
    EXPECT_EQ(h->MemberInterest(), (QStringList{"101|旅游", "103|音乐", "108|美食"}));
    // Untick one, tick two, tick and untick another: the earlier ones first, then by tapping.
    tapRow(h->tableview(), IndexPath{0, 2}); // 音乐 off
    tapRow(h->tableview(), IndexPath{0, 5}); // 唱歌 on
    tapRow(h->tableview(), IndexPath{0, 1}); // 看电影 on
    tapRow(h->tableview(), IndexPath{0, 9}); // 写作 on
    tapRow(h->tableview(), IndexPath{0, 9}); // 写作 off
    EXPECT_FALSE(qobject_cast<HobbyCell*>(h->tableview()->cellForRow(IndexPath{0, 9}))->isTicked());
    save(h->ModifyBBI());
    const dbl::Request r = last("/Filter/SubmitAttrRecords");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"MemberID", "FormType", "AttrType", "array"}));
    EXPECT_EQ(r.param("FormType"), "PersonalInfo");
    EXPECT_EQ(r.param("AttrType"), "Interest");
    // Traced: 101, 103, 108 are loaded; 音乐 takes out 103, then 唱歌 adds 106 and 看电影 adds 102 at the
    // end. 写作 was ticked and unticked again, so it leaves nothing behind.
    EXPECT_EQ(r.param("array"), "101|旅游,108|美食,106|唱歌,102|看电影");
    EXPECT_EQ(posted(QStringLiteral("passCallView")), 1);
    EXPECT_EQ(nav->topViewController(), base);
    // The double keeps the bare codes in the order they were sent, so the order survives the save.
    EXPECT_EQ(dbl::mineInterests(*world, me, "Interest"), (std::vector<std::string>{"101", "108", "106", "102"}));

    // Sports ask under "memberId"; unticking everything saves an empty list.
    HobbyViewController* sports = openHobbies(0);
    EXPECT_EQ(sports->title(), QStringLiteral("喜欢的体育运动"));
    EXPECT_EQ(last("/Filter/GetInterestInfo").param("memberId"), std::to_string(me));
    // Only rows that are ticked are tapped, since a tap on an unticked one would tick it.
    for (int row = 0; row < sports->titledata().size(); ++row)
        if (sports->titledata().at(row).isSelected()) tapRow(sports->tableview(), IndexPath{0, row});
    save(sports->ModifyBBI());
    EXPECT_EQ(last("/Filter/SubmitAttrRecords").param("array"), "");
    // An empty value alone would not prove that the field was sent; the service needs an empty
    // "array" to clear the list.
    EXPECT_TRUE(last("/Filter/SubmitAttrRecords").hasParam("array"));
    EXPECT_TRUE(dbl::mineInterests(*world, me, "LikeSports").empty());
}

// Saving with no options loaded would send an empty list and so wipe the member's ticks, which is
// why the save item stays off until real options have come.
TEST_F(MineEditorsTest, HobbiesSaveOnlyLoadedOptionsAndKeepTheTicksWhenRefused)
{
    for (const char* body : {R"({"InterestSetDtl":[],"MemberInterest":""})", R"({"InterestSetDtl":"x"})", "[]"}) {
        SCOPED_TRACE(body);
        primary.on("POST", "/v5/Filter/GetInterestInfo", dbl::Reply::json(body));
        HobbyViewController* h = openHobbies(1);
        EXPECT_FALSE(h->ModifyBBI()->isEnabled());
        save(h->ModifyBBI());
        EXPECT_EQ(count("/Filter/SubmitAttrRecords"), 0u);
        back();
    }
    // The canned load reply has to go before the second half, which needs real options to tick.
    primary.remove("POST", "/v5/Filter/GetInterestInfo");
    dbl::installMineSamples(*world);
    primary.on("POST", "/v5/Filter/SubmitAttrRecords", dbl::Reply::json(R"({"Status":false,"Message":"保存失败"})"));
    HobbyViewController* h = openHobbies(1);
    tapRow(h->tableview(), IndexPath{0, 4});
    // Taken after the tap and before the save, so the comparison below covers the new tick as well
    // as the loaded ones.
    const QStringList ticks = h->MemberInterest();
    save(h->ModifyBBI());
    EXPECT_TRUE(hasToast(QStringLiteral("保存失败")));
    EXPECT_EQ(nav->topViewController(), h);
    EXPECT_EQ(h->MemberInterest(), ticks);
    EXPECT_EQ(posted(QStringLiteral("passCallView")), 0);
}

// ---- introduction and feedback -------------------------------------------------------------

TEST_F(MineEditorsTest, TheIntroductionLoadsAndSavesOnABareTrue)
{
    auto* intro = new IntroduceViewController();
    intro->setTitle(QStringLiteral("自我介绍"));
    push(intro);
    EXPECT_EQ(intro->IntroduceText()->toPlainText(), qs(dbl::mineRemark(*world, me)));
    EXPECT_EQ(keysOf(last("/Personal/getMemberRemark").form), std::set<std::string>{"MemberID"});
    // The blanks at both ends are there on purpose: the text must reach the service and be stored
    // untrimmed.
    intro->IntroduceText()->setPlainText(QStringLiteral("  新的介绍  "));
    save(intro->ModifyBBI());
    const dbl::Request r = last("/Personal/UpdateMemberRemark");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"MemberID", "Remark"}));
    EXPECT_EQ(r.param("Remark"), "  新的介绍  ");
    EXPECT_EQ(dbl::mineRemark(*world, me), "  新的介绍  ");
    EXPECT_EQ(posted(QStringLiteral("passCallView")), 1);
    // Success is told by an alert here and not by a toast, and once it is answered the root screen
    // is on top.
    Alert* a = alertNamed(QStringLiteral("introduceDialog"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->titleText(), QStringLiteral("修改提示"));
    tapAlert(a, QStringLiteral("确定"));
    EXPECT_EQ(nav->topViewController(), base);
}

// This save is confirmed by the bare value true alone. An object with "Status" true, which looks
// like the replies the other editors read, does not count, nor do 1 or "ok".
TEST_F(MineEditorsTest, AnIntroductionReplyOtherThanABareTrueIsNotSaved)
{
    const struct {
        const char* name;
        dbl::Reply reply;
    } cases[] = {{"false", dbl::Reply::json("false")},
                 {"text false", dbl::Reply::text("false")},
                 {"an object", dbl::Reply::json(R"({"Status":true})")},
                 {"a number", dbl::Reply::json("1")},
                 {"other text", dbl::Reply::text("ok")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationCenter::defaultCenter().clearHistory();
        primary.on("POST", "/v5/Personal/UpdateMemberRemark", c.reply);
        auto* intro = push(new IntroduceViewController());
        save(intro->ModifyBBI());
        EXPECT_EQ(posted(QStringLiteral("passCallView")), 0);
        // The helper has already moved the clock past the presentation time, so null means that no
        // alert came, not that it was looked for too early.
        EXPECT_EQ(alertNamed(QStringLiteral("introduceDialog")), nullptr);
        EXPECT_EQ(nav->topViewController(), intro);
        back();
    }
}

// The load fails (a reply that is no object, or a dead request): the field stays empty,
// and what the member then types is saved over the introduction.
TEST_F(MineEditorsTest, AnIntroductionWhoseLoadFailedIsSavedAsTyped)
{
    const struct {
        const char* name;
        dbl::Reply reply;
    } cases[] = {{"text", dbl::Reply::text("busy")}, {"server error", dbl::Reply::json("{}", 500)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary.on("POST", "/v5/Personal/getMemberRemark", c.reply);
        auto* intro = push(new IntroduceViewController());
        // The client's error notice of a failed load goes.
        clock.advance(5000);
        settle();
        // At least one load went out; how often the client asks after a failure is left open here.
        ASSERT_GE(count("/Personal/getMemberRemark"), 1u);
        EXPECT_FALSE(intro->loaded());
        EXPECT_TRUE(intro->IntroduceText()->toPlainText().isEmpty());
        // Unlike basic data and hobbies, this editor can be saved although its load failed, since
        // the field holds the whole of what is sent.
        EXPECT_TRUE(intro->ModifyBBI()->isEnabled());
        // The case name makes the text different each time; otherwise the second case could pass
        // on the text the first one had stored.
        const QString typed = QStringLiteral("喜欢爬山和摄影 ") + QString::fromUtf8(c.name);
        intro->IntroduceText()->setPlainText(typed);
        const size_t before = count("/Personal/UpdateMemberRemark");
        save(intro->ModifyBBI());
        ASSERT_EQ(count("/Personal/UpdateMemberRemark"), before + 1);
        EXPECT_EQ(qs(last("/Personal/UpdateMemberRemark").param("Remark")), typed);
        EXPECT_EQ(qs(dbl::mineRemark(*world, me)), typed);
        Alert* a = alertNamed(QStringLiteral("introduceDialog"));
        ASSERT_NE(a, nullptr);
        tapAlert(a, QStringLiteral("确定"));
        EXPECT_EQ(nav->topViewController(), base);
    }
}

TEST_F(MineEditorsTest, EmptyFeedbackIsSentAndItsReplyAsksForATextAndFeedbackIsThanked)
{
    auto* feedback = new IntroduceViewController();
    // Turns the same screen into the feedback form. It is set before the push so that no
    // introduction is loaded into the field.
    feedback->isUseridea = true;
    feedback->setTitle(QStringLiteral("用户意见"));
    push(feedback);
    EXPECT_EQ(count("/Personal/getMemberRemark"), 0u);
    save(feedback->ModifyBBI());
    ASSERT_EQ(count("/Message/SaveSuggestInfo"), 1u) << "empty feedback is sent as well";
    EXPECT_EQ(last("/Message/SaveSuggestInfo").param("suggestInfo"), "");
    // The request arrived but the double filed no text from it; the hint to the member comes out
    // of its reply.
    EXPECT_TRUE(dbl::mineSuggestions(*world).empty());
    Alert* empty = alertNamed(QStringLiteral("introduceDialog"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageText().value_or(QString()), QStringLiteral("请填写用户意见"));
    tapAlert(empty, QStringLiteral("确定"));
    // Answering the hint keeps the form open for a text, while answering the thanks further down
    // leaves it.
    EXPECT_EQ(nav->topViewController(), feedback);

    feedback->IntroduceText()->setPlainText(QStringLiteral("希望增加更多活动"));
    save(feedback->ModifyBBI());
    const dbl::Request r = last("/Message/SaveSuggestInfo");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"MemberID", "suggestInfo"}));
    EXPECT_EQ(dbl::mineSuggestions(*world), std::vector<std::string>{"希望增加更多活动"});
    Alert* thanks = alertNamed(QStringLiteral("introduceDialog"));
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->messageText().value_or(QString()), QStringLiteral("感谢您提供的宝贵意见，我们的工作人员会在24小时内处理"));
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 提交用户意见成功")));
    tapAlert(thanks, QStringLiteral("确定"));
    EXPECT_EQ(nav->topViewController(), base);
}

// ---- privacy ------------------------------------------------------------------------------

TEST_F(MineEditorsTest, PrivacyLevelsOpenWithTheVerifiedPhotos)
{
    // With 2 verified photos only the low level opens, with 3 the middle one as well, and with 5
    // all three. The tip below the photos section shows as long as some level is still shut.
    const struct {
        int photos;
        QList<bool> available; // high, middle, low
        bool tip;
    } cases[] = {{-1, {false, true, true}, true},
                 {2, {false, false, true}, true},
                 {3, {false, true, true}, true},
                 {5, {true, true, true}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photos);
        // The summary is read, changed in the photo count alone and written back, so the rest of
        // the member's sample data stays as it was.
        dbl::MineSummary s = dbl::mineSummary(*world, me);
        s.photoCount = c.photos;
        dbl::setMineSummary(*world, me, s);
        auto* p = push(new ConcealViewController());
        EXPECT_EQ(last("/Personal/GetPrivacySettingJson").param("memberId"), std::to_string(me));
        EXPECT_EQ(p->PrivateLevel(), QStringLiteral("1"));
        for (int section = 1; section <= 3; ++section) {
            // Read before each tap, because an earlier section may already have moved the level. A
            // tap on a shut level must leave exactly this value.
            const QString before = p->PrivateLevel();
            tapRow(p->tableview(), IndexPath{section, 0});
            const bool available = c.available.at(section - 1);
            // The table's list starts at the first level and so needs section - 1, while array()
            // has an entry for section 0 too and is indexed by the section itself.
            EXPECT_EQ(p->PrivateLevel(), available ? p->array().at(section).value : before) << section;
            auto* cell = qobject_cast<ConcealCell*>(p->tableview()->cellForRow(IndexPath{section, 0}));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->title->property("available").toBool(), available);
        }
        // A footer of a point or less is just the gap between sections; a taller one carries the
        // tip.
        EXPECT_EQ(p->tableview()->rectForFooter(0).height() > 1, c.tip);
        back();
    }
}

// Checks the mark by its pixels, since a wrong or empty picture would leave every property of the
// button unchanged.
TEST_F(MineEditorsTest, TheChosenLevelShowsACheckedCircleAndTheOthersAnEmptyOne)
{
    auto* p = push(new ConcealViewController());
    tapRow(p->tableview(), IndexPath{3, 0});
    // Lets anything that is still animating after the tap come to rest before the rows are
    // grabbed.
    clock.advance(1000);
    settle(3);
    const QColor pink(0xf7, 0xaa, 0xa5);
    // Allows less than 24 steps per colour channel, for softened edges. White cannot pass for
    // pink: the green channels, 255 and 170, are 85 apart.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
    };
    for (int section = 1; section <= 3; ++section) {
        SCOPED_TRACE(section);
        auto* cell = qobject_cast<ConcealCell*>(p->tableview()->cellForRow(IndexPath{section, 0}));
        ASSERT_NE(cell, nullptr);
        const bool chosen = section == 3;
        // The mark as the row draws it, at its 22-point size.
        const QImage mark = cell->button->grab().toImage();
        // The 22-point square in the middle of the grabbed button, in the image's own pixels: at a
        // device pixel ratio of 2 it is 44 by 44.
        const QRect box =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(22, 22) * mark.devicePixelRatio(), mark.rect());
        // Takes fractions of the square, so the same points are hit at any pixel ratio: 0.12 is
        // pixel 2 of 22 or pixel 5 of 44.
        const auto at = [&](double fx, double fy) {
            return mark.pixelColor(box.x() + int(fx * box.width()), box.y() + int(fy * box.height()));
        };
        // A circle, filled pink when chosen: its top, bottom and sides inside the ring,
        // its corners outside it; a white check across the middle.
        EXPECT_EQ(near(at(0.5, 0.12), pink), chosen);
        EXPECT_EQ(near(at(0.5, 0.88), pink), chosen);
        EXPECT_EQ(near(at(0.12, 0.5), pink), chosen);
        EXPECT_FALSE(near(at(0.04, 0.04), pink));
        if (chosen) EXPECT_TRUE(near(at(0.44, 0.66), Qt::white));
    }
}

// The parts build on each other: the first save stores "0", which the second screen must open
// with, and the refusals that follow are canned replies.
TEST_F(MineEditorsTest, PrivacySavesTheChosenLevelAndKeepsItWhenRefused)
{
    auto* p = push(new ConcealViewController());
    tapRow(p->tableview(), IndexPath{3, 0});
    EXPECT_TRUE(events().contains(QStringLiteral("Onclick 低级设置")));
    save(p->ModifyBBI());
    const dbl::Request r = last("/Personal/SavePrivacySetting");
    EXPECT_EQ(keysOf(r.form), (std::set<std::string>{"memberId", "privacyVal"}));
    EXPECT_EQ(r.param("privacyVal"), "0");
    EXPECT_EQ(dbl::minePrivacyLevel(*world, me), "0");
    EXPECT_TRUE(hasToast(QStringLiteral("隐私设定更新成功")));
    back();

    clearToasts();
    primary.on("POST", "/v5/Personal/SavePrivacySetting", dbl::Reply::json(R"({"Status":false,"Message":"认证照片不足"})"));
    auto* again = push(new ConcealViewController());
    EXPECT_EQ(again->PrivateLevel(), QStringLiteral("0"));
    // Section 2 is the middle level, whose value is "1". The refused save must leave this choice
    // on screen and not jump back to the stored "0".
    tapRow(again->tableview(), IndexPath{2, 0});
    save(again->ModifyBBI());
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("认证照片不足")});
    EXPECT_EQ(again->PrivateLevel(), QStringLiteral("1"));
    EXPECT_FALSE(hasToast(QStringLiteral("隐私设定更新成功")));
    back();

    // A reply without "Status": the screen's own failure text, not the reply's message.
    clearToasts();
    primary.on("POST", "/v5/Personal/SavePrivacySetting", dbl::Reply::json(R"({"Message":"服务器繁忙"})"));
    auto* unsaid = push(new ConcealViewController());
    tapRow(unsaid->tableview(), IndexPath{2, 0});
    save(unsaid->ModifyBBI());
    // The long text may be shortened on screen; its start is the screen's own.
    ASSERT_EQ(toastTexts().size(), 1);
    EXPECT_TRUE(toastTexts().first().startsWith(QStringLiteral("保存失败，请检查手机网络是否连接")))
        << toastTexts().first().toStdString();
    EXPECT_FALSE(toastTexts().first().contains(QStringLiteral("服务器繁忙")));
    EXPECT_FALSE(hasToast(QStringLiteral("隐私设定更新成功")));
    back();

    // No level known: the edit item sends nothing.
    for (const char* body : {R"({"PhotoCount":4})", "busy"}) {
        SCOPED_TRACE(body);
        primary.on("GET", "/v5/Personal/GetPrivacySettingJson", dbl::Reply::json(body));
        auto* none = push(new ConcealViewController());
        // Earlier parts of this test have already saved, so only the difference counts.
        const size_t before = count("/Personal/SavePrivacySetting");
        save(none->ModifyBBI());
        EXPECT_EQ(count("/Personal/SavePrivacySetting"), before);
        back();
    }
}

// A save on its way holds its button: quick taps before the answer send nothing more (each
// would file the text again, or save the record twice), while the editor opened again
// meanwhile saves its new edit; once the answer lands the next tap sends again.
TEST_F(MineEditorsTest, ASaveOnItsWaySendsOnceHoweverOftenItIsTapped)
{
    // Every editor is given as a way to open it, not as an open screen, because each one is opened
    // twice below.
    const struct {
        const char* name;
        std::string path;
        std::function<QWidget*()> open; // the save item of the opened editor
    } cases[] = {
        {"basic data", "/Personal/ChangeMemberBaseInfo", [this] { return openFiles()->saveButton(); }},
        {"mate criteria", "/Filter/ChangeMemberMateInfo", [this] { return openCriteria()->ModifyBBI(); }},
        {"introduction", "/Personal/UpdateMemberRemark",
         [this] {
             auto* intro = new IntroduceViewController();
             intro->setTitle(QStringLiteral("自我介绍"));
             return push(intro)->ModifyBBI();
         }},
        {"feedback", "/Message/SaveSuggestInfo",
         [this] {
             auto* feedback = new IntroduceViewController();
             feedback->isUseridea = true;
             feedback->setTitle(QStringLiteral("用户意见"));
             auto* screen = push(feedback);
             // A text is filled in, so this is the feedback that would be filed twice.
             screen->IntroduceText()->setPlainText(QStringLiteral("建议"));
             return screen->ModifyBBI();
         }},
        {"privacy", "/Personal/SavePrivacySetting", [this] { return push(new ConcealViewController())->ModifyBBI(); }},
        {"hobbies", "/Filter/SubmitAttrRecords", [this] { return openHobbies(0)->ModifyBBI(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* item = c.open();
        ASSERT_NE(item, nullptr);
        // The answer is a refusal for each editor, so the screen stays open after it lands and its
        // button can be tried once more.
        dbl::Reply slow = dbl::Reply::json(R"({"Status":false,"Message":"稍后"})");
        slow.hang = true;
        primary.on("POST", "/v5" + c.path, slow);
        const size_t before = count(c.path);
        for (int i = 0; i < 3; ++i) {
            userClick(item);
            settle();
        }
        ASSERT_TRUE(waitFor([&] { return count(c.path) > before; }));
        // The first request is out by now; a few more rounds of events give a wrongly sent second
        // one the time to show up in the count.
        processEvents(5);
        EXPECT_EQ(count(c.path), before + 1) << "sent again while the first was on its way";
        // Gone back and opened again while it is on its way, the editor saves the new edit.
        back();
        // From here on the item belongs to the second editor. Its button must be free although the
        // first editor's request is still out, so the hold belongs to one screen and not to the
        // path.
        item = c.open();
        userClick(item);
        ASSERT_TRUE(waitFor([&] { return count(c.path) == before + 2; })) << "the editor opened again saved nothing";
        processEvents(5);
        primary.releaseHung();
        // Both answers land (the first editor's and this one's).
        ASSERT_TRUE(waitFor([] { return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0; }, 16000));
        settle();
        // The third request: the first editor sent one, the second one too, and now that the
        // answers are in the second may send again. The slow reply is still set, so this one hangs
        // as well and has to be released before waiting for idle.
        userClick(item);
        ASSERT_TRUE(waitFor([&] { return count(c.path) == before + 3; })) << "the answer did not give the button back";
        primary.releaseHung();
        waitIdle();
        back();
    }
}
