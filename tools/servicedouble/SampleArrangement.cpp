/*
 * Keeps invitations and members under consideration as rows of one vector and answers the
 * arrangement lists, the member profile and the actions on them. A row's list is not stored:
 * inList derives it from the consider flag, the expiry text and the status, so an action moves a
 * row between lists by changing those fields. Rows, likes and the number counter share one mutex.
 * Helpers that are handed the area expect it to be locked already, while page, expiredList and
 * arrangementCounts lock it themselves and must not be called with it held. Installing registers
 * saving, creates the partner's account, seeds an empty area and then sets the handlers, one of
 * which wraps a handler registered earlier.
 */
#include "servicedouble/SampleArrangement.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace rwa::dbl {

namespace {

constexpr int kPageSize = 10;
const char* const kServicePhone = SampleAccountMembers::kServicePhone;

// One invitation, or one member kept under consideration (`consider`, the owner in `from`).
struct SampleDate {
    // Taken from nextNo and sent as both "DatingNo" and "ID"; the accept, hurry and restart
    // requests find an invitation by it.
    long long no = 0;
    // "C" plus the number for seeded and sent rows, or the MatchID the client sent when it put the
    // member under consideration.
    std::string matchId;
    long long from = 0, to = 0;
    int status = 2; // 2 waiting for the answer, 3 agent, 4 payment awaited
    bool consider = false;
    std::string expired; // "", "consider", "expired" or "PayExpired"
    // False marks news for that side: a sent invitation clears toSeen, an accepted one clears
    // fromSeen.
    bool fromSeen = true, toSeen = true;
    bool fromPaid = false, toPaid = false;
    // Set on the side that is being reminded, so toHurried means the sender has hurried the
    // recipient.
    bool fromHurried = false, toHurried = false;
    // A stored count, not worked out from a date; restarting a row sets it back to 3.
    int daysLeft = 2;
};

// The mutex guards all the other fields. It is not recursive, so nothing called while it is held
// may lock it again.
struct ArrangementArea {
    std::mutex mutex;
    std::vector<SampleDate> dates;
    std::set<std::pair<long long, long long>> likes; // (viewer, target)
    // Only goes up, so the number of an erased row is not given out again; it is saved with the
    // rows for the same reason.
    long long nextNo = 5001;
};

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

Reply statusReply(bool ok, const char* message)
{
    QJsonObject o;
    o["Status"] = ok;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(json(o));
}

// The whole text must be a number: "12a", empty text and a value out of range all give 0. Callers
// therefore treat 0 as no member, no such invitation or, for a page, the first one.
long long number(const std::string& text)
{
    try {
        size_t used = 0;
        const long long n = std::stoll(text, &used);
        return used == text.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}

struct Who {
    std::string name, profession, photo;
    int age = 0;
    bool woman = false;
    // Stays false for an id that is neither a sample member nor an account; the profile and the
    // complaint handler test it.
    bool known = false;
    const SampleMember* sample = nullptr;
};

// A member as the lists name it: name, photo and sex from the account or the sample
// member, profession and age from the member's one record.
Who who(SampleWorld& world, long long id)
{
    Who w;
    // The sample member goes before the account, so someone who has both, such as the arrangement
    // partner, is shown with the sample's name and photo.
    if (const SampleMember* m = sampleMemberById(id)) {
        // The values follow the field order of Who, so reordering its fields means changing this
        // line as well.
        w = {m->displayName, "", m->photoPaths.empty() ? std::string() : m->photoPaths.front(), 0, m->woman, true, m};
    } else if (const auto a = world.accounts().byId(id)) {
        w.name = a->displayName;
        w.photo = a->mainPhoto;
        w.woman = a->woman;
        w.known = true;
    } else {
        return w;
    }
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(mineProfileJson(world, id))).object();
    w.profession = record.value("Professional").toString().toStdString();
    // A missing or malformed birthday gives an invalid date and leaves the age at 0.
    const QDate born = QDate::fromString(record.value("birthday").toString(), Qt::ISODate);
    if (born.isValid()) {
        const QDate today = QDate::currentDate();
        // One year less while this year's birthday is still to come: born 1990-08-20 and seen on
        // 2024-05-01, 34 years bring the birthday to 2024-08-20, which is later than today, so the
        // age is 33.
        w.age = today.year() - born.year() - (today < born.addYears(today.year() - born.year()) ? 1 : 0);
    }
    return w;
}

// The member behind a MatchID: the proposals' (880000 + n for sample member n), a
// profile's ("M<id>") or a consideration record's.
long long matchTarget(const ArrangementArea& area, const std::string& matchId, long long viewer)
{
    // "M20003" gives 20003, and a bare "M" gives 0. The id is taken as it stands, without a look
    // at whether such a member exists.
    if (!matchId.empty() && matchId[0] == 'M') return number(matchId.substr(1));
    const long long n = number(matchId);
    // 880003 gives 20003. The bounds keep out 880000 itself and numbers beyond the last sample
    // member.
    if (n > 880000 && n <= 880000 + static_cast<long long>(sampleMembers().size())) return 20000 + (n - 880000);
    // Only the viewer's own consideration rows count, live or expired, so a "C" id from another
    // member's list or from an invitation gives 0.
    for (const SampleDate& d : area.dates)
        if (d.consider && d.matchId == matchId && d.from == viewer) return d.to;
    return 0;
}

// Describes a row from the viewer's side; the caller holds the area's lock, as the row is a
// reference into its vector.
QJsonObject record(SampleWorld& world, const SampleDate& d, long long viewer)
{
    const Who from = who(world, d.from), to = who(world, d.to);
    QJsonObject o;
    o["DatingNo"] = d.no;
    o["ID"] = d.no;
    o["MatchID"] = q(d.matchId);
    // 2 for an invitation the viewer received, 1 for one the viewer sent and for a consideration
    // row.
    o["DatingType"] = d.to == viewer && !d.consider ? 2 : 1;
    // A consideration row keeps the default status 2 in its field, so it is sent as 1 here to
    // stand apart from a waiting invitation.
    o["Status"] = d.consider ? 1 : d.status;
    o["FromIDNo"] = d.from;
    o["FromDisplayName"] = q(from.name);
    // The birthday keys carry the age in years, not a date.
    o["FromBirthday"] = from.age;
    o["FromProfessional"] = q(from.profession);
    o["FromChop_path_100X100"] = q(from.photo);
    o["ToIDNo"] = d.to;
    o["ToDisplayName"] = q(to.name);
    o["ToBirthday"] = to.age;
    o["ToProfessional"] = q(to.profession);
    o["ToChop_path_100X100"] = q(to.photo);
    o["SendMemberFlag"] = d.fromSeen;
    o["ReceiveMemberFlag"] = d.toSeen;
    o["SendMemberPayStatus"] = d.fromPaid;
    o["ReceiveMemberPayStatus"] = d.toPaid;
    o["SendMemberHurryFlag"] = d.fromHurried;
    o["ReceiveMemberHurryFlag"] = d.toHurried;
    o["SurplusDay"] = d.daysLeft;
    o["RemainingTime"] = d.expired.empty() ? QString::fromUtf8("剩余%1天").arg(d.daysLeft) : QString::fromUtf8("已失效");
    o["PayRemainingTime"] = d.status == 4 ? QString::fromUtf8("剩余%1天").arg(d.daysLeft) : QString();
    o["csTelephone"] = kServicePhone;
    o["NoReadFlag"] = 0;
    return o;
}

bool involves(const SampleDate& d, long long m)
{
    return d.from == m || d.to == m;
}

enum class ListKind { Consider, Pending, Reach, ConsiderExpired, PendingExpired, PayExpired };

// The conditions exclude one another, so a row is in one list at most. Consideration rows belong
// to their owner alone, while an invitation shows for both members. Once a row has expired, its
// expiry text picks the list and its status is not looked at.
bool inList(const SampleDate& d, long long m, ListKind kind)
{
    switch (kind) {
    case ListKind::Consider:
        return d.consider && d.from == m && d.expired.empty();
    case ListKind::Pending:
        return !d.consider && involves(d, m) && d.expired.empty() && (d.status == 2 || d.status == 3);
    case ListKind::Reach:
        return !d.consider && involves(d, m) && d.expired.empty() && d.status == 4;
    case ListKind::ConsiderExpired:
        return d.consider && d.from == m && d.expired == "consider";
    case ListKind::PendingExpired:
        return !d.consider && involves(d, m) && d.expired == "expired";
    case ListKind::PayExpired:
        return !d.consider && involves(d, m) && d.expired == "PayExpired";
    }
    return false;
}

Reply page(SampleWorld& world, long long viewer, ListKind kind, const char* key, long long pageIndex)
{
    auto area = world.area<ArrangementArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    // Pointers into the vector, good only while the lock keeps other requests from adding or
    // erasing rows.
    std::vector<const SampleDate*> rows;
    for (const SampleDate& d : area->dates)
        if (inList(d, viewer, kind)) rows.push_back(&d);
    QJsonArray list;
    // Page 0 or less is taken as the first page. The twelve seeded considerations fill rows 0 to 9
    // on page 1 and rows 10 and 11 on page 2; a page past the end is an empty list with "Status"
    // still true.
    const long long first = (std::max<long long>(pageIndex, 1) - 1) * kPageSize;
    for (long long i = first; i < static_cast<long long>(rows.size()) && i < first + kPageSize; ++i)
        list.append(record(world, *rows[static_cast<size_t>(i)], viewer));
    QJsonObject o;
    o["Status"] = true;
    o[QString::fromLatin1(key)] = list;
    return Reply::json(json(o));
}

// Same as page but without paging: the expired lists come whole.
Reply expiredList(SampleWorld& world, long long viewer, ListKind kind, const char* key)
{
    auto area = world.area<ArrangementArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    QJsonArray list;
    for (const SampleDate& d : area->dates)
        if (inList(d, viewer, kind)) list.append(record(world, d, viewer));
    QJsonObject o;
    o["Status"] = true;
    o[QString::fromLatin1(key)] = list;
    return Reply::json(json(o));
}

// Finds a live invitation in either direction; considerations and expired rows do not count.
// Sending and restarting ask here first, which keeps a pair to one live invitation. The pointer
// goes stale as soon as a row is added or erased.
SampleDate* openDateBetween(ArrangementArea& area, long long a, long long b)
{
    for (SampleDate& d : area.dates)
        if (!d.consider && d.expired.empty() && ((d.from == a && d.to == b) || (d.from == b && d.to == a))) return &d;
    return nullptr;
}

QJsonObject profile(SampleWorld& world, ArrangementArea& area, long long viewer, long long target)
{
    const Who w = who(world, target);
    QJsonObject o;
    // An unknown member gives an empty object, which the profile request sends as it is.
    if (!w.known) return o;
    const SampleMember* m = w.sample;
    // The member's one record, as the proposals card and every other path show it.
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(mineProfileJson(world, target))).object();
    o["MemberID"] = target;
    o["ToIDNo"] = target;
    o["FromIDNo"] = viewer;
    o["displayName"] = q(w.name);
    o["birthday"] = w.age;
    o["Sex"] = w.woman;
    for (const char* key : {"Professional",  "Height",      "Education", "ResidenceProvince",
                            "ResidenceCity", "JobProvince", "JobCity",   "OriginProvince",
                            "OriginCity",    "Income",      "Mstatus",   "Religion",
                            "HasHouse",      "HasCar",      "HasChild",  "ChildIntention",
                            "Smoking",       "Drink",       "BodySize",  "RelationshipSearch",
                            "Remarks",       "MateInfo"})
        o[QLatin1String(key)] = record.value(QLatin1String(key));
    // The lists under both names: the card's and the profile screen's.
    o["MemberInterest"] = record.value("Interest");
    o["MemberLikeSports"] = record.value("LikeSports");
    o["Interest"] = record.value("Interest");
    o["LikeSports"] = record.value("LikeSports");
    QStringList photos;
    // A sample member shows all its photos, another account only its main photo, and none at all
    // if that is empty.
    if (m)
        for (const std::string& p : m->photoPaths) photos << q(p);
    else if (!w.photo.empty()) photos << q(w.photo);
    o["MemberPhotoPaths"] = photos.join(',');
    // value(0) gives an empty string for a member without photos, where indexing the empty list
    // would not be allowed.
    o["mainPhoto"] = photos.value(0);
    o["validateStatus"] = true;
    o["csTelephone"] = kServicePhone;
    const int liked = area.likes.count({viewer, target}) ? 1 : 0;
    o["SayGood"] = liked;
    o["HasProfileSayGood"] = liked;
    o["MatchmakerCount"] = 3;
    // "1" stands when no live invitation links the two, "2" when the viewer has one to answer, "3"
    // when payment is awaited and "0" for the rest: one the viewer sent that is still waiting, or
    // one with the agent. In the seed, 20001 gives "2", 20003 gives "0" and 20009 gives "3".
    std::string flag = "1";
    std::string datingNo;
    if (const SampleDate* d = openDateBetween(area, viewer, target)) {
        datingNo = std::to_string(d->no);
        if (d->status == 2 && d->to == viewer) flag = "2";
        else if (d->status == 4) flag = "3";
        else flag = "0";
        o["DatingStatus"] = QString::number(d->status);
    }
    o["OperationFlag"] = q(flag);
    o["DatingNo"] = q(datingNo);
    // This form lets matchTarget find the member again when the profile's MatchID comes back with
    // a consider, send or no-interest request.
    o["MatchID"] = q("M" + std::to_string(target));
    return o;
}

// The women the sample member (a man) meets in his lists, in the order the seed below
// names them: members of the other sex only, as the service proposes them.
constexpr long long kArrangedWomen[] = {20001, 20013, 20003, 20007, 20005, 20009, 20011, 20015, 20016, 20017, 20014, 20018};

// The caller holds the lock and has checked that there are no rows yet.
void seed(SampleWorld& world, ArrangementArea& area)
{
    const long long me = sampleAccount().memberId;
    auto add = [&](SampleDate d) {
        // Numbers follow the order of the calls, so the considerations get the first twelve and
        // the first pending invitation the thirteenth: 5001 to 5012 and 5013 with a fresh counter.
        d.no = area.nextNo++;
        if (d.matchId.empty()) d.matchId = "C" + std::to_string(d.no);
        area.dates.push_back(std::move(d));
        return &area.dates.back();
    };
    // Counts from 1, so member(1) is 20001 and member(12) is 20018.
    const auto member = [](int n) { return kArrangedWomen[n - 1]; };
    // Under consideration: each of them once (a page of ten and a second page).
    for (int i = 0; i < 12; ++i) {
        SampleDate d;
        d.consider = true;
        d.from = me;
        // i = 0 gives 1 + 10 % 12 = 11, i = 1 gives 12 and i = 2 wraps round to 1; the last, i =
        // 11, gives 10, so all twelve appear once.
        d.to = member(1 + (10 + i) % 12); // the last two first: no date with them yet
        d.daysLeft = 1 + i % 3;
        add(d);
    }
    // Pending: two received, two sent, then a received one after the sent ones.
    SampleDate r1;
    r1.from = member(1);
    r1.to = me;
    r1.status = 2;
    r1.toSeen = false;
    add(r1);
    SampleDate r2;
    r2.from = member(3);
    r2.to = me;
    r2.status = 3;
    add(r2);
    // Goes to the partner, whose account is created at install, so the recipient's side can be
    // signed in to and the invitation answered there.
    SampleDate s1;
    s1.from = me;
    s1.to = arrangementPartner().memberId;
    s1.status = 2;
    s1.fromSeen = false;
    add(s1);
    SampleDate s2;
    s2.from = me;
    s2.to = member(4);
    s2.status = 3;
    add(s2);
    SampleDate r3;
    r3.from = member(5);
    r3.to = me;
    r3.status = 2;
    add(r3);
    // To pay: each payment state.
    SampleDate p1;
    p1.from = me;
    p1.to = member(6);
    p1.status = 4;
    p1.fromSeen = false;
    add(p1);
    SampleDate p2;
    p2.from = member(7);
    p2.to = me;
    p2.status = 4;
    p2.toPaid = true;
    add(p2);
    SampleDate p3;
    p3.from = me;
    p3.to = member(8);
    p3.status = 4;
    p3.fromPaid = true;
    p3.toHurried = true;
    add(p3);
    SampleDate p4;
    p4.from = me;
    p4.to = member(9);
    p4.status = 4;
    p4.fromPaid = true;
    p4.toPaid = true;
    add(p4);
    SampleDate p5;
    p5.from = me;
    p5.to = arrangementHurryRefusedMember();
    p5.status = 4;
    p5.fromPaid = true;
    add(p5);
    // Expired, of each kind.
    for (int n : {11, 12, 2}) {
        // These three are also live under consideration from the loop above, so restarting one
        // removes the expired row instead of reviving it.
        SampleDate d;
        d.consider = true;
        d.from = me;
        d.to = member(n);
        d.expired = "consider";
        add(d);
    }
    // This one and the next are with members who also have a live invitation awaiting payment, so
    // restarting them is refused. The two after them have no live invitation and can be restarted.
    SampleDate e1;
    e1.from = member(9);
    e1.to = me;
    e1.status = 2;
    e1.expired = "expired";
    add(e1);
    SampleDate e2;
    e2.from = me;
    e2.to = member(10);
    e2.status = 3;
    e2.expired = "expired";
    add(e2);
    SampleDate e4;
    e4.from = member(12);
    e4.to = me;
    e4.status = 4;
    e4.toPaid = true;
    e4.expired = "PayExpired";
    add(e4);
    SampleDate e3;
    e3.from = me;
    e3.to = member(11);
    e3.status = 4;
    e3.expired = "PayExpired";
    add(e3);
    (void)world;
}

} // namespace

// The second of the arranged women, to whom the seed sends an invitation; the same record supplies
// the phone and password for her account.
const ArrangementPartner& arrangementPartner()
{
    static const ArrangementPartner partner{kArrangedWomen[1], "13800000002", "123456"};
    return partner;
}

// Sending an invitation to this member gets the identity check reply instead of a new row.
long long arrangementIdentityRequiredMember()
{
    return kArrangedWomen[11];
}
// Has a seeded row awaiting payment, so that the refused reminder can be reached from the list.
long long arrangementHurryRefusedMember()
{
    return kArrangedWomen[9];
}

ArrangementCounts arrangementCounts(SampleWorld& world, long long memberId)
{
    auto area = world.area<ArrangementArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    ArrangementCounts c;
    for (const SampleDate& d : area->dates) {
        // Each test adds 0 or 1. awaitingAnswer is the part of pending that the member received,
        // so the two overlap: the seed gives the sample member 5 pending, of which 3 await an
        // answer, besides 12 under consideration and 5 to pay.
        c.consider += inList(d, memberId, ListKind::Consider);
        c.pending += inList(d, memberId, ListKind::Pending);
        c.awaitingAnswer += inList(d, memberId, ListKind::Pending) && d.to == memberId;
        c.reach += inList(d, memberId, ListKind::Reach);
        c.considerExpired += inList(d, memberId, ListKind::ConsiderExpired);
        c.pendingExpired += inList(d, memberId, ListKind::PendingExpired);
        c.payExpired += inList(d, memberId, ListKind::PayExpired);
    }
    return c;
}

namespace {

// Writes the whole area, and the caller holds the lock. A field added to SampleDate has to be
// added both here and in loadArrangement, or it falls back to its default after a restore.
QJsonObject saveArrangement(const ArrangementArea& area)
{
    using namespace state;
    QJsonArray dates;
    for (const SampleDate& d : area.dates)
        dates.append(QJsonObject{{"no", static_cast<qint64>(d.no)},
                                 {"matchId", put(d.matchId)},
                                 {"from", static_cast<qint64>(d.from)},
                                 {"to", static_cast<qint64>(d.to)},
                                 {"status", d.status},
                                 {"consider", d.consider},
                                 {"expired", put(d.expired)},
                                 {"fromSeen", d.fromSeen},
                                 {"toSeen", d.toSeen},
                                 {"fromPaid", d.fromPaid},
                                 {"toPaid", d.toPaid},
                                 {"fromHurried", d.fromHurried},
                                 {"toHurried", d.toHurried},
                                 {"daysLeft", d.daysLeft}});
    return QJsonObject{{"dates", dates}, {"likes", putPairs(area.likes)}, {"nextNo", static_cast<qint64>(area.nextNo)}};
}

// Replaces rows and likes outright, so whatever the area held before is gone.
void loadArrangement(ArrangementArea& area, const QJsonObject& saved)
{
    using namespace state;
    area.dates.clear();
    for (const QJsonValue& v : saved.value("dates").toArray()) {
        const QJsonObject o = v.toObject();
        SampleDate d;
        d.no = integer(o.value("no"));
        d.matchId = text(o.value("matchId"));
        d.from = integer(o.value("from"));
        d.to = integer(o.value("to"));
        d.status = static_cast<int>(integer(o.value("status")));
        d.consider = o.value("consider").toBool();
        d.expired = text(o.value("expired"));
        d.fromSeen = o.value("fromSeen").toBool();
        d.toSeen = o.value("toSeen").toBool();
        d.fromPaid = o.value("fromPaid").toBool();
        d.toPaid = o.value("toPaid").toBool();
        d.fromHurried = o.value("fromHurried").toBool();
        d.toHurried = o.value("toHurried").toBool();
        d.daysLeft = static_cast<int>(integer(o.value("daysLeft")));
        area.dates.push_back(d);
    }
    area.likes.clear();
    for (const auto& like : pairs(saved.value("likes"))) area.likes.insert(like);
    // Continuing from the saved counter keeps new rows from repeating saved numbers; a counter
    // below 5001 is lifted to it.
    area.nextNo = std::max<long long>(integer(saved.value("nextNo")), 5001);
}

} // namespace

void installArrangementSamples(SampleWorld& world)
{
    {
        auto area = world.area<ArrangementArea>();
        // Called without the lock held, because both functions take it themselves. They share
        // ownership of the area through the captured pointer.
        world.persist(
            "arrangement",
            [area] {
                std::lock_guard<std::mutex> lock(area->mutex);
                return saveArrangement(*area);
            },
            [area](const QJsonObject& saved) {
                std::lock_guard<std::mutex> lock(area->mutex);
                loadArrangement(*area, saved);
                return true;
            });
    }
    // The partner signs in by phone like the demo's own member.
    const SampleMember& partnerSample = *sampleMemberById(arrangementPartner().memberId);
    // An account that is already there is left as it is, with its own password and data.
    if (!world.accounts().byId(arrangementPartner().memberId)) {
        SampleAccountRecord partner;
        partner.memberId = arrangementPartner().memberId;
        partner.phone = arrangementPartner().phone;
        partner.password = arrangementPartner().password;
        partner.displayName = partnerSample.displayName;
        // Needs the partner's sample to have at least one photo.
        partner.mainPhoto = partnerSample.photoPaths.front();
        partner.woman = partnerSample.woman;
        partner.token = sampleToken(partner.memberId);
        world.accounts().create(partner);
    }
    {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        // Only an empty area is seeded, so rows that are already there are not doubled.
        if (area->dates.empty()) seed(world, *area);
    }

    world.onMember("GET", "/v5/Dating/GetConsiderDatingList", [&world](const Request& r, const SampleAccountRecord& m) {
        return page(world, m.memberId, ListKind::Consider, "ConsiderDating", number(r.param("PageIndex")));
    });
    // Here and in the next list the page number comes in the parameter "id", not in "PageIndex".
    world.onMember("GET", "/v5/Dating/GetPendingDating", [&world](const Request& r, const SampleAccountRecord& m) {
        return page(world, m.memberId, ListKind::Pending, "Pending", number(r.param("id")));
    });
    world.onMember("GET", "/v5/Dating/GetReachDating", [&world](const Request& r, const SampleAccountRecord& m) {
        return page(world, m.memberId, ListKind::Reach, "Reach", number(r.param("id")));
    });
    world.onMember("GET", "/v5/Dating/ConsiderExpiredDating", [&world](const Request&, const SampleAccountRecord& m) {
        return expiredList(world, m.memberId, ListKind::ConsiderExpired, "ConsiderDating");
    });
    // Both kinds of expired invitation come back under the key "Reach"; any value but "PayExpired"
    // picks the unanswered ones.
    world.onMember("GET", "/v5/Dating/GetExpiredDating", [&world](const Request& r, const SampleAccountRecord& m) {
        const ListKind kind = r.param("showListType") == "PayExpired" ? ListKind::PayExpired : ListKind::PendingExpired;
        return expiredList(world, m.memberId, kind, "Reach");
    });

    world.onMember("POST", "/v5/Dating/AcceptDating", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const long long no = number(r.param("DatingNo"));
        const bool accept = r.param("UpdateStatus") == "1";
        auto it = std::find_if(area->dates.begin(), area->dates.end(), [&](const SampleDate& d) {
            // Only the recipient of a live invitation that is still unanswered matches, so a
            // second answer after accepting is told that the invitation has lapsed.
            return d.no == no && !d.consider && d.to == m.memberId && d.expired.empty() && (d.status == 2 || d.status == 3);
        });
        if (it == area->dates.end()) return statusReply(false, "该邀约已失效");
        // Any "UpdateStatus" but "1", a missing one included, is a refusal, and that erases the
        // row for both members.
        if (!accept) {
            area->dates.erase(it);
            return statusReply(true, "已拒绝该邀约");
        }
        // Status 4 moves the row from the pending list to the one awaiting payment, and fromSeen
        // marks it as news for the sender.
        it->status = 4;
        it->fromSeen = false;
        return statusReply(true, "接受成功，请尽快付款");
    });
    world.onMember("POST", "/v5/Dating/HurryDating", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const long long no = number(r.param("DatingNo"));
        auto it = std::find_if(area->dates.begin(), area->dates.end(), [&](const SampleDate& d) {
            return d.no == no && !d.consider && involves(d, m.memberId) && d.expired.empty() && d.status == 4;
        });
        if (it == area->dates.end()) return statusReply(false, "该约会已失效");
        const bool sent = it->from == m.memberId;
        const long long other = sent ? it->to : it->from;
        // Tested before the flag is touched, so a refused reminder leaves the row unchanged.
        if (other == arrangementHurryRefusedMember()) return statusReply(false, "对方暂时无法接收提醒");
        // A reference into the row, so setting it below records the reminder on the other member's
        // side.
        bool& hurried = sent ? it->toHurried : it->fromHurried;
        if (hurried) return statusReply(false, "今天已经催过了");
        hurried = true;
        return statusReply(true, "已提醒TA尽快付款");
    });
    world.onMember("POST", "/v5/Dating/RestartConsiderDating", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        for (auto it = area->dates.begin(); it != area->dates.end(); ++it) {
            SampleDate& d = *it;
            if (d.consider && d.from == m.memberId && d.expired == "consider" && d.matchId == r.param("MatchID")) {
                // Already under consideration again: the expired one goes, no second row comes.
                const long long other = d.to;
                // Looks for a live consideration of the same member, which would otherwise end up
                // listed twice.
                const bool active = std::any_of(area->dates.begin(), area->dates.end(), [&](const SampleDate& e) {
                    return e.consider && e.from == m.memberId && e.to == other && e.expired.empty();
                });
                if (active) {
                    // The erase invalidates both it and d, so the handler has to return at once.
                    area->dates.erase(it);
                    return statusReply(true, "重新生效成功");
                }
                d.expired.clear();
                d.daysLeft = 3;
                return statusReply(true, "重新生效成功");
            }
        }
        return statusReply(false, "该约会已无法重新生效");
    });
    world.onMember("POST", "/v5/Dating/RestartDating", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const long long no = number(r.param("DatingNo"));
        for (SampleDate& d : area->dates) {
            if (d.no != no || d.consider || !involves(d, m.memberId) || d.expired.empty()) continue;
            // Asked while this row is still marked expired; once the mark is cleared, the row
            // would find itself and refuse.
            if (openDateBetween(*area, d.from, d.to)) return statusReply(false, "你们之间已有进行中的约会");
            // The status is kept, so an unanswered invitation goes back to the pending list and a
            // lapsed payment to the one awaiting payment.
            d.expired.clear();
            d.daysLeft = 3;
            return statusReply(true, "重新生效成功");
        }
        return statusReply(false, "该约会已无法重新生效");
    });

    world.onMember("GET", "/v5/Member/ViewToMember", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        return Reply::json(json(profile(world, *area, m.memberId, number(r.param("ToMemberID")))));
    });
    world.onMember("POST", "/v5/Dating/NoInterest", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const long long target = matchTarget(*area, r.param("MatchID"), m.memberId);
        if (target == 0) return statusReply(false, "该会员已不在推荐中");
        // Drops the member's consideration rows for the target, expired ones too. Invitations
        // between the two stay, and the answer is a success even if there was no row to drop.
        std::erase_if(area->dates, [&](const SampleDate& d) { return d.consider && d.from == m.memberId && d.to == target; });
        return statusReply(true, "已标记为没兴趣");
    });
    // A proposal the member considers goes on the member's "考虑中" list (once), and the
    // proposals' own bookkeeping goes on as before.
    const ServiceDouble::Handler considered = world.service().handlerFor("POST", "/v5/Dating/ConsiderDating");
    // The earlier handler is fetched before this registration takes its place; fetched afterwards,
    // it would be this handler calling itself.
    world.onMember("POST", "/v5/Dating/ConsiderDating", [&world, considered](const Request& r, const SampleAccountRecord& m) {
        {
            // The lock lasts for this block only, so the earlier handler below runs without it.
            auto area = world.area<ArrangementArea>();
            std::lock_guard<std::mutex> lock(area->mutex);
            const long long target = matchTarget(*area, r.param("MatchID"), m.memberId);
            if (target == 0 || target == m.memberId) return statusReply(false, "该会员已不在推荐中");
            const bool listed = std::any_of(area->dates.begin(), area->dates.end(), [&](const SampleDate& d) {
                return d.consider && d.from == m.memberId && d.to == target && d.expired.empty();
            });
            // A member who is already listed, or has a live invitation with this one, gets no new
            // row, yet the request still goes on to the earlier handler and is not refused here.
            if (!listed && !openDateBetween(*area, m.memberId, target)) {
                SampleDate d;
                d.no = area->nextNo++;
                // The client's own id is kept, so the list sends back the same MatchID, by which a
                // restart finds the row.
                d.matchId = r.param("MatchID");
                d.from = m.memberId;
                d.to = target;
                d.consider = true;
                d.daysLeft = 3;
                area->dates.push_back(d);
            }
        }
        // With no earlier handler registered, this one gives the answer itself.
        return considered ? considered(r) : statusReply(true, "已加入考虑中");
    });
    world.onMember("POST", "/v5/Dating/SendDating", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const long long target = matchTarget(*area, r.param("MatchID"), m.memberId);
        if (target == 0 || target == m.memberId) return statusReply(false, "该会员已不在推荐中");
        if (target == arrangementIdentityRequiredMember()) {
            QJsonObject o;
            o["Status"] = false;
            o["DatingStatus"] = -1;
            o["Message"] = QString::fromUtf8("对方要求身份认证后才能约会");
            return Reply::json(json(o));
        }
        // Tested before an agent invitation is taken, so a request refused here does not use one
        // up.
        if (openDateBetween(*area, m.memberId, target)) return statusReply(false, "你们之间已有进行中的约会");
        // An invitation through the agent takes one of the member's agent invitations.
        if (r.param("Status") == "3" && !world.accounts().useAgentInvitation(m.memberId))
            return statusReply(false, "您的专员邀约次数已用完");
        // Comes after the last refusal: the member leaves the consideration list, expired rows
        // included, only once the invitation is certain.
        std::erase_if(area->dates, [&](const SampleDate& d) { return d.consider && d.from == m.memberId && d.to == target; });
        SampleDate d;
        d.no = area->nextNo++;
        d.matchId = "C" + std::to_string(d.no);
        d.from = m.memberId;
        d.to = target;
        // Only "3" asks for the agent; any other value makes an ordinary invitation waiting for
        // its answer.
        d.status = r.param("Status") == "3" ? 3 : 2;
        d.toSeen = false;
        d.daysLeft = 3;
        area->dates.push_back(d);
        return statusReply(true, d.status == 3 ? "专员将尽快为您邀约" : "邀约已发出，请等待对方回应");
    });
    world.onMember("GET", "/v5/Personal/MemberDianZan", [&world](const Request& r, const SampleAccountRecord& m) {
        auto area = world.area<ArrangementArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        const std::pair<long long, long long> key{m.memberId, number(r.param("TargetMemID"))};
        if (key.second == 0) return statusReply(false, "点赞失败");
        // A toggle: erase reports whether the like was there, and if it was not, it is added. A
        // repeated request therefore takes the like back, and the profile's "SayGood" follows.
        if (!area->likes.erase(key)) area->likes.insert(key);
        return statusReply(true, "success");
    });
    world.onMember("POST", "/v5/Member/ComplaintMember", [&world](const Request& r, const SampleAccountRecord&) {
        QJsonObject o;
        // Needs a known member and a non-empty text, and both failures share one message. The
        // complaint is not stored, and the area is not touched, so no lock is taken.
        const bool known = who(world, number(r.param("toMemberID"))).known && !r.param("info").empty();
        o["success"] = known;
        o["info"] = QString::fromUtf8(known ? "举报已提交" : "举报对象不存在");
        return Reply::json(json(o));
    });
}

} // namespace rwa::dbl
