// Reply cleaning and the filling of reply-shaped models, with values parsed
// from JSON text the way replies arrive.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMetaProperty>
#include <limits>

#include "foundation/models/DeleteNull.h"
#include "foundation/models/DeterModel.h"
#include "foundation/models/HobbyModel.h"
#include "foundation/models/MemberInfo.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/PreviewModel.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ServiceImage.h"

namespace fixture {

// One field of each kind the filling knows.
struct Probe {
    // Q_GADGET gives a plain struct a staticMetaObject, so fields can be found and read by name
    // without QObject. Both `items` and `raw` are QVariant properties, and what sets them apart is
    // the class info: `items` is marked "list" and refuses other kinds, while the unmarked `raw`
    // keeps a value as it comes.
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint64 integer MEMBER integer)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(QVariant items MEMBER items)
    Q_PROPERTY(QVariant raw MEMBER raw)
    Q_CLASSINFO("items", "list")
public:
    QString text;
    qint64 integer = 0;
    bool flag = false;
    QVariant items;
    QVariant raw;
};

struct Person {
    // The partner is itself a Person, named here with its namespace, while Group names the same
    // type without one. Both spellings have to lead to the one registration made in the
    // nested-model test.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 age MEMBER age)
    Q_PROPERTY(QVariant partner MEMBER partner)
    Q_CLASSINFO("partner", "model:fixture::Person")
public:
    QString name;
    qint64 age = 0;
    // Held in a QVariant because a struct cannot contain itself by value; an invalid QVariant
    // means no partner and ends the chain.
    QVariant partner;
};

struct Group {
    // The three class infos cover one model, a list of models, and a kind that is never registered
    // in these tests, so `sponsor` must stay invalid even when the reply holds a dictionary for
    // it.
    Q_GADGET
    Q_PROPERTY(QVariant leader MEMBER leader)
    Q_PROPERTY(QVariant members MEMBER members)
    Q_PROPERTY(QVariant sponsor MEMBER sponsor)
    Q_CLASSINFO("leader", "model:Person")
    Q_CLASSINFO("members", "list:Person")
    Q_CLASSINFO("sponsor", "model:NoSuchModel")
public:
    QVariant leader;
    QVariant members;
    QVariant sponsor;
};

} // namespace fixture

namespace {

using namespace rwa;

// Any JSON value (not only objects and arrays) as a reply value.
QVariant json(const char* text)
{
    QJsonParseError error;
    // QJsonDocument takes an object or array at the top, so the text is wrapped in brackets and
    // the first element taken back out: `7` is parsed as `[7]` and comes back as the number 7. A
    // JSON null comes back as a valid QVariant of type Nullptr, which is not the same as an absent
    // value.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]", &error);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failed parse value(0) finds an empty list and returns an invalid QVariant.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.toVariant().toList().value(0);
}

// The untyped pointer carries no type of its own, so `gadget` must point at an instance of the
// class that `mo` describes.
QVariant readField(const void* gadget, const QMetaObject& mo, const char* name)
{
    const int index = mo.indexOfProperty(name);
    EXPECT_GE(index, 0) << name;
    return mo.property(index).readOnGadget(gadget);
}

// Tests the type instead of calling isNull(), because isNull() is also true for an invalid
// QVariant, and these tests keep "null in the reply" and "not there" apart.
bool isNullValue(const QVariant& v)
{
    return v.typeId() == QMetaType::Nullptr;
}

// Searches depth first and stops at the first null. It goes into QVariantMap and QVariantList, the
// containers that parsed JSON is made of; other values count as holding none.
bool holdsNull(const QVariant& v)
{
    if (isNullValue(v)) return true;
    if (v.typeId() == QMetaType::QVariantMap)
        for (const QVariant& e : v.toMap())
            if (holdsNull(e)) return true;
    if (v.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : v.toList())
            if (holdsNull(e)) return true;
    return false;
}

// ---------------------------------------------------------------- cleaning

TEST(DeleteNull, ReplacesNullsAtEveryDepthAndKeepsEverythingElse)
{
    const QVariant cleaned = DeleteNull::changeType(
        json(R"({"qq": null, "info": [null, 1, "WeChat"], "user": {"MemberID": null}, "n": 2.5, "b": false})"));

    ASSERT_TRUE(isDictionary(cleaned));
    const QVariantMap top = cleaned.toMap();
    // A null is replaced, not dropped: all five keys, "qq" included, must still be there.
    EXPECT_EQ(top.size(), 5);
    EXPECT_EQ(top["qq"], QVariant(QString("")));

    const QVariant info = top["info"];
    ASSERT_EQ(info.typeId(), QMetaType::QVariantList);
    // The empty text stands at the index where the null was, so positions in a list do not shift.
    EXPECT_EQ(info.toList(), (QVariantList{QString(""), qlonglong(1), QString("WeChat")}));

    const QVariant user = top["user"];
    ASSERT_EQ(user.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(user.toMap(), (QVariantMap{{"MemberID", QString("")}}));

    EXPECT_EQ(top["n"], QVariant(2.5));
    EXPECT_EQ(top["b"], QVariant(false));
}

TEST(DeleteNull, BareValues)
{
    struct Case {
        const char* input;
        QVariant expected;
    } cases[] = {
        {"null", QVariant(QString(""))},
        {"7", QVariant(qlonglong(7))},
        {"-0.25", QVariant(-0.25)},
        {"true", QVariant(true)},
        {"{}", QVariant(QVariantMap())},
        {"[]", QVariant(QVariantList())},
        {R"("")", QVariant(QString(""))},
        {R"("abc")", QVariant(QString("abc"))},
        {"[[null], {}]", QVariant(QVariantList{QVariantList{QString("")}, QVariantMap()})},
    };
    for (const Case& c : cases) {
        const QVariant cleaned = DeleteNull::changeType(json(c.input));
        // The type is compared apart from the value because QVariant equality works across number
        // types: an int 7 or a double 7.0 would equal the expected qlonglong 7.
        EXPECT_EQ(cleaned.typeId(), c.expected.typeId()) << c.input;
        EXPECT_EQ(cleaned, c.expected) << c.input;
        if (cleaned.typeId() == QMetaType::QString) {
            // A null QString compares equal to "", so the comparison above cannot tell whether the
            // cleaner gave a real empty text.
            EXPECT_FALSE(cleaned.toString().isNull()) << c.input;
        }
    }
    // An absent value stays absent.
    EXPECT_FALSE(DeleteNull::changeType(QVariant()).isValid());
    EXPECT_FALSE(DeleteNull::nullToString().isNull());
}

// A value someone else still holds is cleaned in a copy: the holder keeps its nulls, and the copy is the one a
// value nobody else holds is cleaned into where it stands.
TEST(DeleteNull, HeldValuesAreLeftAsTheyAre)
{
    const char* const inputs[] = {
        R"({"a": null, "list": [1, {"b": null}, [null]], "kept": {"c": "x"}})",
        R"([{"MemberID": 1, "qq": null}, {"MemberID": 2, "qq": "9"}])",
        R"({"text": "t", "n": 3})",
    };
    for (const char* input : inputs) {
        const QVariant held = json(input);
        // The second holder makes sure the containers are shared while cleaning runs; a write that
        // went through to shared data would show up in both `held` and `heldCopy`.
        const QVariant heldCopy = held; // shares every container with `held`
        const QVariant cleaned = DeleteNull::changeType(held);
        // Compared with a fresh parse of the same text, which shares no data with `held` and so
        // cannot have changed along with it.
        EXPECT_EQ(held, json(input)) << input;
        EXPECT_EQ(heldCopy, json(input)) << input;
        // The fresh parse is held by no variable here, so this sets the result for an unshared
        // value against the result for a shared one; the two must be equal.
        EXPECT_EQ(cleaned, DeleteNull::changeType(json(input))) << input;
        EXPECT_FALSE(holdsNull(cleaned)) << input;
    }
    // Hashes and text lists come back as the cleaner's own maps and lists, at the top and inside.
    const QVariantHash hash{{"a", QVariant::fromValue(nullptr)}, {"b", QVariantHash{{"c", 1}}}};
    const QVariant fromHash = DeleteNull::changeType(QVariant(hash));
    // The type is asserted before toMap() is used, since toMap() on its own does not prove that
    // the cleaner returned a map.
    ASSERT_EQ(fromHash.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(fromHash.toMap()["a"], QVariant(QString("")));
    EXPECT_EQ(fromHash.toMap()["b"].typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(DeleteNull::changeType(QVariant(QStringList{"x"})), QVariant(QVariantList{QString("x")}));
    EXPECT_EQ(DeleteNull::changeType(QVariant(QStringList{"x"})).typeId(), QMetaType::QVariantList);
}

// ---------------------------------------------------------- the filling rule

// A reply value for one field of Probe and what the field then holds, as JSON;
// nullptr: the field keeps what it held.
struct FillCase {
    const char* field;
    const char* input;
    // Also decides the expected result of fillGadget: true when there is a value here, false when
    // it is nullptr.
    const char* expected;
};

// Integers drop the fraction toward zero (-12.9 gives -12). Integer texts are read from the front:
// blanks and a sign are accepted and reading stops at the first other character, so "  42abc"
// gives 42, "abc" gives 0, and a number too large stops at the qint64 maximum. Flag texts also go
// by their start, after blanks, sign and zeros: "00012" is true, "0" false. An empty text does
// write 0 or false, whereas null and containers of the wrong kind leave the field alone.
const FillCase kFillCases[] = {
    // text
    {"text", R"("abc")", R"("abc")"},
    {"text", R"("")", R"("")"},
    {"text", "170", R"("170")"},
    {"text", "-3", R"("-3")"},
    {"text", "1.5", R"("1.5")"},
    {"text", "0.1", R"("0.1")"},
    {"text", "true", R"("1")"},
    {"text", "null", nullptr},
    {"text", R"({"a": "b"})", nullptr},
    {"text", R"(["abc"])", nullptr},
    // integer
    {"integer", "42", "42"},
    {"integer", "12.9", "12"},
    {"integer", "-12.9", "-12"},
    {"integer", "true", "1"},
    {"integer", R"("  42abc")", "42"},
    {"integer", R"("-17")", "-17"},
    {"integer", R"(" +8")", "8"},
    {"integer", R"("abc")", "0"},
    {"integer", R"("")", "0"},
    {"integer", R"("99999999999999999999")", "9223372036854775807"},
    {"integer", "null", nullptr},
    {"integer", "{}", nullptr},
    {"integer", "[1]", nullptr},
    // boolean
    {"flag", R"("true")", "true"},
    {"flag", R"("YES")", "true"},
    {"flag", R"("  t")", "true"},
    {"flag", R"("00012")", "true"},
    {"flag", R"("-1")", "true"},
    {"flag", R"("0")", "false"},
    {"flag", R"("no")", "false"},
    {"flag", R"("")", "false"},
    {"flag", "2", "true"},
    {"flag", "0.5", "true"},
    {"flag", "0", "false"},
    {"flag", "false", "false"},
    {"flag", "null", nullptr},
    {"flag", "[true]", nullptr},
    // list
    {"items", R"([1, "a", null, {"k": null}])", R"([1, "a", null, {"k": null}])"},
    {"items", "[]", "[]"},
    {"items", R"("abc")", nullptr},
    {"items", "5", nullptr},
    {"items", "{}", nullptr},
    {"items", "null", nullptr},
    // value held as it comes
    {"raw", R"("2016-03-01T10:00:00")", R"("2016-03-01T10:00:00")"},
    {"raw", "1456826400", "1456826400"},
    {"raw", R"({"y": 2016})", R"({"y": 2016})"},
    {"raw", "null", nullptr},
};

TEST(FillFromDictionary, TypeRules)
{
    // Each case runs over two different starting states so that a value that is
    // written can be told apart from one that is kept.
    fixture::Probe first;
    // The values 77 and "first" are the result of no row in the table, so a field still holding
    // them was not written. A flag has just two values, hence the opposite one in `second`: a row
    // expecting true that wrote nothing would pass here and fail there.
    first.text = "first";
    first.integer = 77;
    first.flag = true;
    first.items = QVariantList{"first"};
    first.raw = "first";
    fixture::Probe second;
    second.text = "second";
    second.integer = -5;
    second.flag = false;
    // `items` is left unset in `second`, so the rows that keep the list are also checked on a
    // field that never held one.
    second.raw = 9;

    for (const FillCase& c : kFillCases) {
        // With a single key in the dictionary, the result of fillGadget speaks for this one field.
        const QVariantMap dict{{c.field, json(c.input)}};
        for (const fixture::Probe& start : {first, second}) {
            // Each row fills its own copy, so nothing written by an earlier row can pass for a
            // kept value.
            fixture::Probe probe = start;
            const bool filled = fillGadget(&probe, fixture::Probe::staticMetaObject, dict);
            const QVariant actual = readField(&probe, fixture::Probe::staticMetaObject, c.field);
            // For a kept field the expected value is read from the untouched `start`, not from the
            // probe that was just filled.
            const QVariant expected =
                c.expected ? json(c.expected) : readField(&start, fixture::Probe::staticMetaObject, c.field);
            EXPECT_EQ(filled, c.expected != nullptr) << c.field << " <- " << c.input;
            if (expected.typeId() == QMetaType::QVariantList || expected.typeId() == QMetaType::QVariantMap) {
                // Containers are compared as JSON documents, by content, including the null inside
                // a list. If `actual` were not a container, fromVariant would give a null
                // document, which does not equal an array or object.
                EXPECT_EQ(QJsonDocument::fromVariant(actual), QJsonDocument::fromVariant(expected))
                    << c.field << " <- " << c.input;
            } else {
                EXPECT_EQ(actual, expected) << c.field << " <- " << c.input << " gave " << describe(actual).toStdString();
            }
            if (c.expected && actual.typeId() == QMetaType::QString) {
                EXPECT_FALSE(actual.toString().isNull()) << c.field << " <- " << c.input;
            }
        }
    }
    // A text made by code rather than read from JSON may be the null QString: it is a text all the same, and the
    // field takes the empty one.
    fixture::Probe probe = first;
    // QVariant(QString()) is valid and has type QString, so it must not be handled like a JSON
    // null, which would leave "first" in the field and return false.
    EXPECT_TRUE(fillGadget(&probe, fixture::Probe::staticMetaObject, QVariantMap{{"text", QVariant(QString())}}));
    EXPECT_EQ(probe.text, QString(""));
    EXPECT_FALSE(probe.text.isNull());
}

TEST(FillFromDictionary, NoModelUnlessDictionary)
{
    for (const char* input : {"[1, 2]", R"([{"MemberID": 1}])", R"("MemberID")", "5", "true", "null"}) {
        EXPECT_FALSE(fillFromDictionary<MemberInfo>(json(input)).has_value()) << input;
        EXPECT_FALSE(fillFromDictionary<HobbyModel>(json(input)).has_value()) << input;
    }
    EXPECT_FALSE(fillFromDictionary<DeterModel>(QVariant()).has_value());
    // An empty dictionary still gives a model, with its defaults. has_value() therefore says that
    // the input was a dictionary, not that any field was filled.
    EXPECT_TRUE(fillFromDictionary<DeterModel>(json("{}")).has_value());
}

TEST(FillFromDictionary, ListOfRecordsKeepsOrderAndSkipsNonDictionaries)
{
    const QList<HobbyModel> hobbies = fillEachFromList<HobbyModel>(
        json(R"([{"SetDtlName": "游泳", "SetDtlKind": "3"}, 3, null, "x", {"SetDtlName": "篮球", "SetDtlKind": 4}])"));
    // Five entries give two models: 3, null and "x" are passed over without leaving default models
    // in their places, so an index in the result need not match the index in the reply.
    ASSERT_EQ(hobbies.size(), 2);
    EXPECT_EQ(hobbies[0].SetDtlName(), QString("游泳"));
    EXPECT_EQ(hobbies[0].SetDtlKind(), QString("3"));
    EXPECT_EQ(hobbies[1].SetDtlName(), QString("篮球"));
    EXPECT_EQ(hobbies[1].SetDtlKind(), QString("4"));
    // A lone dictionary is not treated as a list of one.
    EXPECT_TRUE(fillEachFromList<HobbyModel>(json(R"({"SetDtlName": "游泳"})")).isEmpty());
}

// ------------------------------------------------------------------- models

TEST(MemberInfo, KeysMatchFieldNamesExactly)
{
    std::optional<MemberInfo> member =
        fillFromDictionary<MemberInfo>(json(R"({"MemberID": "123", "Sex": "true", "Height": 170, "memberId": 5,
                                                "displayname": "wrong case", "Unknown": 1})"));
    ASSERT_TRUE(member.has_value());
    // If keys were matched without regard to case, "memberId" could overwrite this with 5.
    EXPECT_EQ(member->MemberID(), 123);
    EXPECT_TRUE(member->Sex());
    EXPECT_EQ(member->Height(), QString("170"));
    EXPECT_TRUE(member->displayName().isNull());

    std::optional<MemberInfo> lowerOnly = fillFromDictionary<MemberInfo>(json(R"({"memberId": 5})"));
    ASSERT_TRUE(lowerOnly.has_value());
    EXPECT_EQ(lowerOnly->MemberID(), 0);
}

TEST(MemberInfo, EveryFieldTakesTheReplyValueOfItsOwnKey)
{
    // A reply that names every field, each with a value of its own, in the shapes the
    // service sends (numbers as texts and texts as numbers among them).
    const QMetaObject& mo = MemberInfo::staticMetaObject;
    // Both replies are built by walking the properties, so a property added to MemberInfo is
    // tested without a change here.
    QVariantMap full, nulls;
    QHash<QByteArray, QVariant> expected;
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const QString key = QString::fromLatin1(p.name());
        nulls.insert(key, QVariant::fromValue(nullptr));
        switch (p.metaType().id()) {
        case QMetaType::QString:
            // The index makes each value distinct, so a text or number landing in the wrong field
            // is noticed, and its parity picks the shape. A text field at index 3 is sent the
            // number 1003 and must read "1003"; an integer field there is sent "2003" and must
            // read 2003.
            if (i % 2) {
                full.insert(key, 1000 + i);
                expected.insert(p.name(), QString::number(1000 + i));
            } else {
                full.insert(key, QStringLiteral("值%1").arg(i));
                expected.insert(p.name(), QStringLiteral("值%1").arg(i));
            }
            break;
        case QMetaType::LongLong:
            if (i % 2) full.insert(key, QString::number(2000 + i));
            else full.insert(key, 2000 + i);
            expected.insert(p.name(), qint64(2000 + i));
            break;
        case QMetaType::Bool:
            // Both shapes must give true. Flags cannot have distinct values, and an expected false
            // would look the same as a field that was never filled.
            full.insert(key, i % 2 ? QVariant(QStringLiteral("true")) : QVariant(1));
            expected.insert(p.name(), true);
            break;
        default:
            // The remaining properties are expected to keep the date text exactly as sent, without
            // parsing it.
            full.insert(key, QStringLiteral("/Date(%1)/").arg(1456826400000LL + i));
            expected.insert(p.name(), QStringLiteral("/Date(%1)/").arg(1456826400000LL + i));
        }
    }

    std::optional<MemberInfo> member = fillFromDictionary<MemberInfo>(full);
    ASSERT_TRUE(member.has_value());
    // Checked in a second pass once the whole model is filled, so a field overwritten by a later
    // one is caught too.
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const QVariant got = p.readOnGadget(&*member);
        EXPECT_EQ(got, expected.value(p.name())) << p.name();
    }

    // A reply of nulls fills nothing: every field reads as on a model never filled.
    const MemberInfo fresh;
    std::optional<MemberInfo> empty = fillFromDictionary<MemberInfo>(nulls);
    ASSERT_TRUE(empty.has_value());
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        EXPECT_EQ(p.readOnGadget(&*empty), p.readOnGadget(&fresh)) << p.name();
        // Guards the first half of the test: if an expected value equalled the default, that field
        // would have passed there without being filled.
        EXPECT_NE(p.readOnGadget(&*empty), expected.value(p.name())) << p.name();
    }
}

TEST(MemberInfo, ProfessionalReadsEmptyWhenAbsent)
{
    std::optional<MemberInfo> member =
        fillFromDictionary<MemberInfo>(json(R"({"Professional": null, "Education": null, "displayName": "小雨"})"));
    ASSERT_TRUE(member.has_value());
    EXPECT_TRUE(member->Education().isNull()); // a null leaves a text absent
    EXPECT_EQ(member->displayName(), QString("小雨"));

    // Unlike Education, which reads as a null QString after the same null in the reply,
    // Professional must read as a text that is empty but not null.
    const QString profession = member->Professional();
    EXPECT_FALSE(profession.isNull());
    EXPECT_TRUE(profession.isEmpty());
    EXPECT_EQ(member->Professional(), QString(""));

    member->setProfessional("工程师");
    EXPECT_EQ(member->Professional(), QString("工程师"));
    // Setting a null text must not bring a null back out; the rule holds after a setter call as
    // well as on an unfilled field.
    member->setProfessional(QString());
    EXPECT_FALSE(member->Professional().isNull());

    std::optional<MemberInfo> withProfession = fillFromDictionary<MemberInfo>(json(R"({"Professional": "教师"})"));
    ASSERT_TRUE(withProfession.has_value());
    EXPECT_EQ(withProfession->Professional(), QString("教师"));
}

TEST(PreviewModel, FillsMemberInfoFieldsAndItsOwn)
{
    std::optional<PreviewModel> preview = fillFromDictionary<PreviewModel>(json(R"({
        "Status": true, "Message": "", "MatchID": 88, "displayName": "小雨", "MemberPhotoPaths": "a.jpg,b.jpg",
        "MemberID": 1005, "birthday": "28", "validateStatus": 1, "CreateDate": "/Date(1456826400000)/",
        "LikeSports": "游泳|icon-swim", "SayGood": "1", "Interest": null, "LikeSportsArray": ["游泳", null],
        "InterestArray": "none", "DatingNo": 20160301, "OperationFlag": "2"})"));
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->MatchID(), QString("88"));
    EXPECT_EQ(preview->displayName(), QString("小雨"));
    EXPECT_EQ(preview->MemberPhotoPaths(), QString("a.jpg,b.jpg"));
    EXPECT_EQ(preview->MemberID(), 1005);
    EXPECT_EQ(preview->birthday(), 28);
    EXPECT_TRUE(preview->validateStatus());
    // The target field's type decides the conversion, not the JSON type: true becomes 1 here, the
    // number 1 becomes true for validateStatus, and "1" becomes 1 for SayGood.
    EXPECT_EQ(preview->Status(), 1);
    EXPECT_EQ(preview->CreateDate(), QVariant(QString("/Date(1456826400000)/")));
    EXPECT_EQ(preview->LikeSports(), QString("游泳|icon-swim"));
    EXPECT_EQ(preview->SayGood(), 1);
    EXPECT_TRUE(preview->Interest().isNull());
    ASSERT_EQ(preview->LikeSportsArray().typeId(), QMetaType::QVariantList);
    const QVariantList sports = preview->LikeSportsArray().toList();
    ASSERT_EQ(sports.size(), 2);
    EXPECT_EQ(sports[0], QVariant(QString("游泳")));
    // Filling does not clean. A null inside a list is still a null afterwards, and replacing it is
    // the work of DeleteNull.
    EXPECT_TRUE(isNullValue(sports[1]));
    // A text is not put into a list field, so the field stays invalid instead of holding "none".
    EXPECT_FALSE(preview->InterestArray().isValid());
    EXPECT_EQ(preview->DatingNo(), QString("20160301"));
    EXPECT_EQ(preview->OperationFlag(), QString("2"));

    // MatchID is one field shared with MemberInfo, not a second one.
    const QMetaObject& mo = PreviewModel::staticMetaObject;
    // propertyCount() includes properties inherited from base classes, so adding one to a base
    // changes this number as well.
    EXPECT_EQ(mo.propertyCount(), 58);
    int matchIds = 0;
    // Counted by walking the indexes, because a lookup by name would return one match even if
    // there were two. The QByteArray makes == compare characters, not pointers.
    for (int i = 0; i < mo.propertyCount(); ++i) matchIds += QByteArray(mo.property(i).name()) == "MatchID";
    EXPECT_EQ(matchIds, 1);
}

TEST(HobbyModel, FillsFromCodeTableEntrySharingTheReplyTexts)
{
    const QVariantMap entry = json(R"({"SetDtlName": "游泳", "SetDtlNo": 12, "Remark": "icon-swim", "ParentID": "3",
        "SetDtlKind": "1203", "Ios_Icon": null, "Android_Icon": "swim.png", "Region": "朝阳区"})")
                                  .toMap();
    std::optional<HobbyModel> hobby = fillFromDictionary<HobbyModel>(entry);
    ASSERT_TRUE(hobby.has_value());
    EXPECT_EQ(hobby->SetDtlName(), QString("游泳"));
    EXPECT_EQ(hobby->SetDtlNo(), QString("12"));
    EXPECT_EQ(hobby->Remark(), QString("icon-swim"));
    EXPECT_EQ(hobby->ParentID(), QString("3"));
    EXPECT_EQ(hobby->SetDtlKind(), QString("1203"));
    EXPECT_TRUE(hobby->Ios_Icon().isNull());
    EXPECT_EQ(hobby->Android_Icon(), QString("swim.png"));
    EXPECT_EQ(hobby->Region(), QString("朝阳区"));
    // No key in the entry sets this; it starts false and is changed through the setter.
    EXPECT_FALSE(hobby->isSelected());
    hobby->setIsSelected(true);
    EXPECT_TRUE(hobby->isSelected());

    const QString replyText = entry["SetDtlName"].toString();
    // Equal data pointers show that the model shares the reply's text buffer through QString's
    // implicit sharing and made no copy of the characters. `entry` has to stay alive and
    // unmodified up to this point for the comparison to mean anything.
    EXPECT_EQ(hobby->SetDtlName().constData(), replyText.constData());
}

TEST(DeterModel, FillsConfirmedDateAndCallerMadeDictionary)
{
    std::optional<DeterModel> date = fillFromDictionary<DeterModel>(json(R"({"DatingStatus": "2",
        "FromDisplayName": "小雨", "FromChop_path_414X310": "/p/1_414X310.jpg", "ToIDNo": 1006, "FromIDNo": "1005",
        "ConfirmDate": "2016-03-05 19:00", "RWDatingNo": "RW0001", "DatingNo": "D42", "MerchantName": "湘味馆",
        "DatingType": 1, "csTelephone": null})"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->DatingStatus(), 2);
    EXPECT_EQ(date->FromDisplayName(), QString("小雨"));
    EXPECT_EQ(date->FromChop_path_414X310(), QString("/p/1_414X310.jpg"));
    EXPECT_EQ(date->ToIDNo(), QString("1006"));
    EXPECT_EQ(date->FromIDNo(), QString("1005"));
    EXPECT_EQ(date->ConfirmDate(), QString("2016-03-05 19:00"));
    EXPECT_EQ(date->RWDatingNo(), QString("RW0001"));
    EXPECT_EQ(date->DatingNo(), QString("D42"));
    EXPECT_EQ(date->MerchantName(), QString("湘味馆"));
    EXPECT_EQ(date->DatingType(), QString("1"));
    EXPECT_TRUE(date->csTelephone().isNull());
    EXPECT_EQ(DeterModel::staticMetaObject.propertyCount(), 29);

    std::optional<DeterModel> fromPush =
        fillFromDictionary<DeterModel>(QVariantMap{{"DatingNo", QString::asprintf("%ld", 314L)}});
    ASSERT_TRUE(fromPush.has_value());
    EXPECT_EQ(fromPush->DatingNo(), QString("314"));
    // A dictionary with one key leaves the other fields at their defaults: 0 for a number, a null
    // text for MerchantName.
    EXPECT_EQ(fromPush->DatingStatus(), 0);
    EXPECT_TRUE(fromPush->MerchantName().isNull());
}

// ------------------------------------------------ model and model-list fields

TEST(FillFromDictionary, NestedModelsAndModelLists)
{
    // Must run before the fill, because the class infos name the type as text and a name without a
    // registration fills nothing.
    registerModel<fixture::Person>();

    std::optional<fixture::Group> group = fillFromDictionary<fixture::Group>(json(R"({
        "leader": {"name": "A", "age": "41", "partner": {"name": "B", "partner": {"name": "C"}}},
        "members": [{"name": "D", "age": 30}, 3, null, ["E"], {"name": "F"}],
        "sponsor": {"name": "G"}})"));
    ASSERT_TRUE(group.has_value());

    const std::optional<fixture::Person> leader = nestedModel<fixture::Person>(group->leader);
    ASSERT_TRUE(leader.has_value());
    EXPECT_EQ(leader->name, QString("A"));
    // Conversion applies inside nested models too: the text "41" arrives as the integer 41.
    EXPECT_EQ(leader->age, 41);
    const std::optional<fixture::Person> partner = nestedModel<fixture::Person>(leader->partner);
    ASSERT_TRUE(partner.has_value());
    EXPECT_EQ(partner->name, QString("B"));
    const std::optional<fixture::Person> third = nestedModel<fixture::Person>(partner->partner);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->name, QString("C"));
    // C has no "partner" key, so the nesting ends in an invalid QVariant and not in an empty
    // Person.
    EXPECT_FALSE(third->partner.isValid());

    const QList<fixture::Person> members = nestedModels<fixture::Person>(group->members);
    // Of five entries the 3, the null and the list ["E"] are skipped; a list is not searched for a
    // model inside it.
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].name, QString("D"));
    EXPECT_EQ(members[0].age, 30);
    EXPECT_EQ(members[1].name, QString("F"));

    // A kind nobody registered fills nothing.
    EXPECT_FALSE(group->sponsor.isValid());

    // Values of the wrong kind give no model and no list; an empty list is a list.
    struct Case {
        const char* input;
        // Whether `leader` is expected to give a model. {} does, with default fields; a text, a
        // null or a list around a dictionary does not.
        bool leader;
        bool members;
    } cases[] = {
        {R"({"leader": "A", "members": {"name": "D"}})", false, false},
        {R"({"leader": [{"name": "A"}], "members": "D"})", false, false},
        {R"({"leader": {}, "members": []})", true, true},
        {R"({"leader": null, "members": null})", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<fixture::Group> g = fillFromDictionary<fixture::Group>(json(c.input));
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(nestedModel<fixture::Person>(g->leader).has_value(), c.leader) << c.input;
        // Validity is checked rather than the count, because an empty list and an absent one would
        // both count zero.
        EXPECT_EQ(g->members.isValid(), c.members) << c.input;
        if (c.members) {
            // The one row that expects a list sends an empty one. A new row with entries in
            // "members" would need a different check here.
            EXPECT_TRUE(nestedModels<fixture::Person>(g->members).isEmpty()) << c.input;
        }
    }
}

} // namespace

#include "test_models.moc"

// A picture the service names by its path stays on the image root's origin, whatever the
// path holds and whether the root has a path of its own.
TEST(ServiceImageUrl, PathsAndAddressesStayOnTheImageRoot)
{
    // AppState is shared by the whole test process, so the image root is saved here and put back
    // at the end. The loop uses EXPECT, which does not return early, so a failing row still
    // reaches the restore.
    const QString kept = rwa::AppState::shared()->imgdomain;
    const struct {
        const char* root;
        const char* named;
        const char* address; // "" when it names no picture
    } cases[] = {
        {"https://img.example.com/img", "/photos/a.jpg", "https://img.example.com/img/photos/a.jpg"},
        {"https://img.example.com", "/photos/a.jpg", "https://img.example.com/photos/a.jpg"},
        {"https://img.example.com/img", "https://img.example.com/other/b.jpg", "https://img.example.com/other/b.jpg"},
        {"https://img.example.com/img", "", ""},
        {"https://img.example.com", "@evil.example/x.png", ""},
        {"https://img.example.com", ".evil.example/x.png", ""},
        {"https://img.example.com", ":8443@evil.example/x.png", ""},
        {"https://img.example.com/img", "https://evil.example/x.png", ""},
        {"https://img.example.com/img", "http://img.example.com/img/a.jpg", ""},
        {"https://img.example.com/img", "https://img.example.com:8443/img/a.jpg", ""},
        {"https://img.example.com/img", "https://me@img.example.com/img/a.jpg", ""},
        {"http://127.0.0.1:18081/img", "/photos/a.jpg", "http://127.0.0.1:18081/img/photos/a.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " + " + c.named);
        // serviceImageUrl takes just the name and gets the root from the shared state, so the root
        // must be set before each call.
        rwa::AppState::shared()->imgdomain = QString::fromUtf8(c.root);
        // An empty QUrl turns into "", which is how a name that gives no picture matches the empty
        // address in the table.
        EXPECT_EQ(rwa::serviceImageUrl(QString::fromUtf8(c.named)).toString(), QString::fromUtf8(c.address));
    }
    rwa::AppState::shared()->imgdomain = kept;
}
