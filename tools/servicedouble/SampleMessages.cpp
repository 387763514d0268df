/*
 * Answers the messages area from state held in memory: chats, likes, visits, notices and their
 * unread counts. A handler finds the signed-in member's Mailbox in the shared MessagesArea under
 * its mutex, makes it on first use, then reads or changes it and builds the JSON. Reading has
 * effects: asking for a history, a first page of likes or the notices clears unread counts, and a
 * history also marks its chat as open. The badge handler gets wrapped, so it has to be registered
 * before installMessagesSamples runs. The functions at the end work on the same state under the
 * same mutex.
 */
#include "servicedouble/SampleMessages.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace rwa::dbl {

namespace {

// person() tests this id first, ahead of the sample members and the accounts, and gives it member
// type 4 and the photo of the ninth sample member. Anyone else with the same id would be hidden
// behind the adviser.
constexpr long long kAdviserId = 30001;
const char* const kAdviserName = "专员小周";
const char* const kServicePhone = SampleAccountMembers::kServicePhone;
// Stands for "nothing yet" both in replies and in a Conversation's date. listed() compares with
// this exact text, so a conversation that still carries it stays out of the list.
const char* const kNoDate = "1900/01/01 00:00:00";
const char* const kBadgePath = "/v5/Member/GetMemberDigitalAngleJson";

// Kept in the mailbox of one owner. Nothing stores "sent" or "received": that follows from
// comparing from with the owner, so both ids must be filled in.
struct Message {
    long long from = 0, to = 0;
    std::string text, date;
};

// last and date repeat the newest entry of the counterpart's history. The list is built from these
// copies without a look at the history, so whoever appends a message has to update both here too.
struct Conversation {
    long long counterpart = 0;
    std::string name, photo;
    int memberType = 1;
    long long mcid = 0;
    int unread = 0;
    std::string last, date;
};

// Someone who liked the profile or a photo, or visited.
struct Visitor {
    // Name and photos are copies taken when the mailbox is seeded. myPhoto is the owner's liked
    // photo and stays empty in the profile likes and the visits.
    long long memberId = 0;
    std::string name, photo, time, myPhoto;
};

struct Notice {
    std::string photo, name, text, date;
};

// What one member finds in the messages area.
struct Mailbox {
    // Conversations stay in the order they were created; listed() sorts pointers to them instead
    // of the vector. A history runs from oldest to newest, which the paging in GetUserMessage and
    // the notion of a last message depend on.
    std::vector<Conversation> conversations;
    std::map<long long, std::vector<Message>> history;
    std::vector<Visitor> lists[3]; // ShowType 0 profile likes, 1 photo likes, 2 visits
    int listUnread[3] = {0, 0, 0};
    std::vector<Notice> notices;
    int noticesUnread = 0;
    std::string listDates[3]; // "LastProfileDateTime", "LastPhotoNumDateTime", "LastVisitNumDateTime"
    std::string systemDate;
    // The counterpart whose chat the member has open: its history was asked for (which
    // reads the conversation), and the member has not gone back to the list since. What
    // that counterpart writes meanwhile reaches the open chat and counts as read.
    long long reading = 0;
};

// The mutex guards the boxes and nextMcid. The helpers that take a MessagesArea or a Mailbox do
// not lock, so their callers must hold it, and since std::mutex is not recursive nothing called
// under it may lock it again. nextMcid is shared by the mailboxes, so a conversation number is not
// handed out twice.
struct MessagesArea {
    std::mutex mutex;
    std::map<long long, Mailbox> boxes;
    long long nextMcid = 7001;
};

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
std::string json(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

// Zero-padded and of fixed width, with the largest unit first, so comparing two stamps as text
// compares their times. listed() sorts by this; another format for conversation dates would break
// the order.
std::string stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}
// Day and hour are not padded, for example "2024/05/7 9:03:00", so unlike stamp() these texts
// cannot be sorted by time. The likes and visits are shown in the order they were stored.
std::string visitStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy/MM/d H:mm:ss")).toStdString();
}

// Gives 0 unless the number reaches to the end of the text: "12" gives 12, while "12a", an empty
// text and a value too large for long long give 0. stoll throws for the last two, hence the catch.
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

// A missing, malformed or negative PageIndex means page 1. The upper limit of 100000 lets the
// value fit an int and keeps the row arithmetic small; such a page is past the end and comes back
// empty.
int pageOf(const Request& r)
{
    const long long p = number(r.param("PageIndex"));
    return p >= 1 ? int(std::min<long long>(p, 100000)) : 1;
}

struct Person {
    std::string name, photo;
    int memberType = 1;
};

// Looks an id up as adviser, then sample member, then registered account, and gives nullopt when
// none matches. Some callers hold the area's mutex here, so the lookup must not lead back into the
// messages area.
std::optional<Person> person(SampleWorld& world, long long id)
{
    if (id == kAdviserId) return Person{kAdviserName, sampleMembers().at(8).photoPaths.front(), 4};
    for (const SampleMember& m : sampleMembers())
        if (m.memberId == id) return Person{m.displayName, m.photoPaths.front(), 1};
    if (const auto a = world.accounts().byId(id)) return Person{a->displayName, a->mainPhoto, 1};
    return std::nullopt;
}

// seedMailbox picks a line with i % 10, so the array needs at least ten entries. Neighbouring
// lines are worded as two people taking turns, matching the alternating senders.
const char* const kChatLines[] = {
    "你好，很高兴认识你",   "你好呀",           "周末一般做些什么？", "喜欢去公园走走，有时看电影", "最近有什么好看的电影吗？",
    "听说新上映的那部不错", "那改天一起去看吧", "好呀，看你时间",     "这周六下午可以吗？",         "可以的，到时候见",
};

// The members the sample member's mailbox knows: the first twelve sample members.
constexpr int kMailboxMembers = 12;

// The sample member's mailbox: an adviser and twelve members to chat with (two of
// them without a message yet, which the list leaves out), the three lists, and the notices.
Mailbox seedMailbox(SampleWorld& world, long long owner, long long& nextMcid)
{
    // Built from the current time, so the dates are always recent relative to the first use. The
    // adviser goes first in ids and the members follow, which fixes what the index k means below:
    // 0 is the adviser and 1 the member with the long history.
    Mailbox box;
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<long long> ids{kAdviserId};
    for (const SampleMember& m : sampleMembers())
        if (m.number <= kMailboxMembers) ids.push_back(m.memberId);
    // Unread counts of the first four conversations; the others start at 0. Their sum, 1 + 2 + 0 +
    // 1 = 4, is the "MessageCount" the badge shows at first.
    const int unread[] = {1, 2, 0, 1};
    for (size_t k = 0; k < ids.size(); ++k) {
        // The optional can be dereferenced unchecked because the ids are the adviser's and those
        // of sample members, which person() finds.
        const Person p = *person(world, ids[k]);
        Conversation c{ids[k], p.name, p.photo, p.memberType, nextMcid++, k < 4 ? unread[k] : 0, "", ""};
        // The last two ids get a conversation without history. With 13 ids these are k = 11 and
        // 12, which leaves 11 conversations in the list: ten on page 1 and one on page 2.
        const bool silent = k >= ids.size() - 2;
        if (!silent) {
            // The first member's history spans several pages.
            const int count = k == 1 ? 23 : 3 + int(k % 3);
            // A conversation ends five hours before the one ahead of it, so sorting by date keeps
            // the order of ids. For k = 2 the last message is 10 hours and 7 minutes old.
            const QDateTime last = now.addSecs(-qint64(k) * 5 * 3600 - 7 * 60);
            std::vector<Message>& h = box.history[ids[k]];
            for (int i = 0; i < count; ++i) {
                // Counted back from the end so that the newest message comes from the counterpart
                // whatever the count is. With 23 messages, i = 22 is theirs, i = 21 the owner's
                // and i = 20 theirs again.
                const bool theirs = (count - 1 - i) % 2 == 0; // the last one is theirs
                // From the eleventh message on the lines repeat, so the position is added to tell
                // them apart: i = 10 gives the first line with " (11)".
                const std::string text = std::string(kChatLines[i % 10]) + (i >= 10 ? " (" + std::to_string(i + 1) + ")" : "");
                h.push_back(
                    {theirs ? ids[k] : owner, theirs ? owner : ids[k], text, stamp(last.addSecs(-qint64(count - 1 - i) * 60))});
            }
            // The text has to be replaced before last is copied from it, or the list would show
            // another text than the chat.
            if (k == 0) h.back().text = "您好，我是您的专属会员专员，有任何问题都可以问我";
            c.last = h.back().text;
            c.date = h.back().date;
        } else {
            c.date = kNoDate;
            c.unread = 0;
        }
        box.conversations.push_back(c);
    }
    // The lists: every member liked or visited once; three liked a photo.
    const std::string ownPhoto = sampleAccount().mainPhoto;
    int k = 0;
    for (const SampleMember& m : sampleMembers()) {
        // Leaves the loop at the first number above the limit, so the sample members have to come
        // in rising number order; the loop that fills ids skips instead and does not depend on
        // this.
        if (m.number > kMailboxMembers) break;
        // The k-th member liked the profile 4 * k hours ago and visited half an hour before that,
        // so the entries run from newest to oldest, the order in which they are served.
        const QDateTime t = now.addSecs(-qint64(++k) * 4 * 3600);
        box.lists[0].push_back({m.memberId, m.displayName, m.photoPaths.front(), visitStamp(t), ""});
        box.lists[2].push_back({m.memberId, m.displayName, m.photoPaths.front(), visitStamp(t.addSecs(-1800)), ""});
        if (k <= 3) box.lists[1].push_back({m.memberId, m.displayName, m.photoPaths.front(), visitStamp(t), ownPhoto});
    }
    box.listUnread[0] = 2;
    box.listUnread[1] = 1;
    box.listUnread[2] = 3;
    box.listDates[0] = stamp(now.addSecs(-2 * 3600));
    box.listDates[1] = kNoDate;
    box.listDates[2] = stamp(now.addSecs(-30 * 3600));
    const std::string servicePhoto = sampleMembers().at(8).photoPaths.front();
    // Oldest first. The last entry supplies the preview in the conversation list and systemDate,
    // and GetSystemMessage walks the vector backwards, so a new notice belongs at the end.
    box.notices = {
        {servicePhoto, "珂维约会", "欢迎加入珂维约会！完善资料后，我们会每天为你推荐合适的会员。", stamp(now.addDays(-3))},
        {servicePhoto, "珂维约会", "你的身份认证已通过审核。", stamp(now.addDays(-2))},
        {servicePhoto, "珂维约会",
         "本周六下午将在市中心的合作餐厅举办单身交友活动，名额有限，报名请在“我的”页面进入活动列表，"
         "选择感兴趣的活动并完成报名。活动当天请携带有效证件准时到场，工作人员会为你安排座位和破冰游戏。",
         stamp(now.addSecs(-5 * 3600))},
    };
    box.noticesUnread = 1;
    box.systemDate = box.notices.back().date;
    return box;
}

// The member's mailbox, made on first use: the sample member's holds the sample
// data, any other member's starts empty.
Mailbox& mailbox(SampleWorld& world, MessagesArea& area, long long owner)
{
    // Call with the area's mutex held and use the reference no longer than that. Adding other
    // mailboxes leaves it valid, as a std::map does not move its elements, but loading a saved
    // state clears the map.
    auto it = area.boxes.find(owner);
    if (it != area.boxes.end()) return it->second;
    Mailbox box;
    if (owner == sampleAccount().memberId) box = seedMailbox(world, owner, area.nextMcid);
    return area.boxes.emplace(owner, std::move(box)).first->second;
}

int messageCount(const Mailbox& box)
{
    int n = 0;
    for (const Conversation& c : box.conversations) n += c.unread;
    return n;
}

// Gives null when there is no conversation with the counterpart. The pointer goes into a vector
// and is void once a conversation is added.
Conversation* conversationWith(Mailbox& box, long long counterpart)
{
    for (Conversation& c : box.conversations)
        if (c.counterpart == counterpart) return &c;
    return nullptr;
}

// Finds the conversation or appends one with a fresh mcid and no date. The caller must then set
// last and date, or it stays unlisted. An unknown counterpart would get an empty name and member
// type 1; callers that write a message rule that out first.
Conversation& openConversation(SampleWorld& world, MessagesArea& area, Mailbox& box, long long counterpart)
{
    if (Conversation* c = conversationWith(box, counterpart)) return *c;
    const Person p = person(world, counterpart).value_or(Person{});
    box.conversations.push_back({counterpart, p.name, p.photo, p.memberType, area.nextMcid++, 0, "", kNoDate});
    return box.conversations.back();
}

// The conversations the list shows, newest first: only those with a message (one
// opened without a message yet is listed once a message was written).
std::vector<const Conversation*> listed(const Mailbox& box)
{
    // The pointers go into box.conversations, so they hold while the mutex is held and no
    // conversation is added. Stamps have whole seconds; the stable sort leaves conversations with
    // equal dates in the order they were created.
    std::vector<const Conversation*> out;
    for (const Conversation& c : box.conversations)
        if (c.date != kNoDate && !c.date.empty()) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](const Conversation* a, const Conversation* b) { return a->date > b->date; });
    return out;
}

void install(SampleWorld& world, const std::shared_ptr<MessagesArea>& area)
{
    // GET "/Message/GetMemberListForMessageJson": the fixed rows' texts and dates, and a page of conversations.
    world.onMember("GET", "/v5/Message/GetMemberListForMessageJson",
                   [&world, area](const Request& r, const SampleAccountRecord& m) {
                       std::lock_guard lock(area->mutex);
                       Mailbox& box = mailbox(world, *area, m.memberId);
                       // From here on a message from the counterpart whose chat was open counts as
                       // unread again. Asking for any page of the list has this effect.
                       box.reading = 0; // back on the list: no chat is open
                       const int page = pageOf(r);
                       QJsonObject o;
                       o["Status"] = true;
                       o["LastSystemMessage"] = box.notices.empty() ? QString() : q(box.notices.back().text);
                       o["LastProfileDateTime"] = q(box.listDates[0].empty() ? kNoDate : box.listDates[0]);
                       o["LastPhotoNumDateTime"] = q(box.listDates[1].empty() ? kNoDate : box.listDates[1]);
                       o["LastVisitNumDateTime"] = q(box.listDates[2].empty() ? kNoDate : box.listDates[2]);
                       o["LastSystemDateTime"] = q(box.systemDate.empty() ? kNoDate : box.systemDate);
                       QJsonArray rows;
                       const std::vector<const Conversation*> all = listed(box);
                       // Page 2 covers the indexes 10 to 19. The second condition stops at the
                       // real end, so a page past it gives an empty array and not an error.
                       for (size_t i = size_t(page - 1) * kMessagesListPageSize;
                            i < all.size() && i < size_t(page) * kMessagesListPageSize; ++i) {
                           const Conversation& c = *all[i];
                           QJsonObject row;
                           row["MemberID"] = QString::number(c.counterpart);
                           row["displayname"] = q(c.name);
                           row["mainPhoto"] = q(c.photo);
                           row["date"] = q(c.date);
                           row["message"] = q(c.last);
                           row["MemberType"] = QString::number(c.memberType);
                           row["IDNoFrom"] = QString::number(c.counterpart);
                           row["IDNoTo"] = QString::number(m.memberId);
                           row["MessageType"] = "2";
                           row["NoReadFlag"] = QString::number(c.unread);
                           row["MCID"] = QString::number(c.mcid);
                           rows.append(row);
                       }
                       o["message"] = rows;
                       return Reply::json(json(o));
                   });

    // GET "/Member/GetUserMessage": one page of a conversation, oldest first; higher pages are older.
    world.onMember("GET", "/v5/Member/GetUserMessage", [&world, area](const Request& r, const SampleAccountRecord& m) {
        std::lock_guard lock(area->mutex);
        Mailbox& box = mailbox(world, *area, m.memberId);
        const long long other = number(r.param("IDNoTo"));
        const int page = pageOf(r);
        // The lookup creates an empty history when there is none, so asking for a chat without
        // messages gives no rows. It does not create a conversation.
        const std::vector<Message>& h = box.history[other];
        // Asking for any page marks the whole conversation as read, not just the messages on that
        // page.
        if (Conversation* c = conversationWith(box, other)) c->unread = 0;
        box.reading = other;
        const Person them = person(world, other).value_or(Person{});
        QJsonArray rows;
        // Pages count back from the newest message. With 23 messages page 1 holds the indexes 13
        // to 22, page 2 holds 3 to 12 and page 3 holds 0 to 2. For page 4 end is -7 and the loop
        // does not run, which is why the arithmetic is signed.
        const long long end = static_cast<long long>(h.size()) - static_cast<long long>(page - 1) * kMessagesHistoryPageSize;
        for (long long i = std::max<long long>(0, end - kMessagesHistoryPageSize); i < end; ++i) {
            const Message& msg = h[size_t(i)];
            const bool mine = msg.from == m.memberId;
            QJsonObject row;
            row["IDNoFrom"] = QString::number(msg.from);
            row["IDNoTo"] = QString::number(msg.to);
            row["MessageType"] = mine ? "sent" : "received";
            row["mainPhoto"] = q(mine ? m.mainPhoto : them.photo);
            row["message"] = q(msg.text);
            row["NoReadFlag"] = "0";
            row["displayName"] = q(mine ? m.displayName : them.name);
            row["date"] = q(msg.date);
            rows.append(row);
        }
        QJsonObject o;
        o["Status"] = true;
        o["csTelephone"] = kServicePhone;
        o["myMessage"] = rows;
        return Reply::json(json(o));
    });

    // POST "/Member/addUserMessage": the member's message to "IDNoTo".
    world.onMember("POST", "/v5/Member/addUserMessage", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const long long other = number(r.param("IDNoTo"));
        const std::string text = r.param("message");
        QJsonObject o;
        // Both refusals come before the lock and before anything is stored, so a refused message
        // leaves no empty history or conversation behind.
        if (!person(world, other) || other == m.memberId) {
            o["Status"] = false;
            o["Message"] = QString::fromUtf8("对方不存在");
            return Reply::json(json(o));
        }
        if (text.empty()) {
            o["Status"] = false;
            o["Message"] = QString::fromUtf8("消息不能为空");
            return Reply::json(json(o));
        }
        std::lock_guard lock(area->mutex);
        Mailbox& box = mailbox(world, *area, m.memberId);
        const std::string now = stamp(QDateTime::currentDateTime());
        // The message goes into the sender's own mailbox; the recipient's is not touched, and the
        // sender's unread count stays as it was. History, last and date change under one lock, so
        // no other request sees them disagree.
        box.history[other].push_back({m.memberId, other, text, now});
        Conversation& c = openConversation(world, *area, box, other);
        c.last = text;
        c.date = now;
        o["Status"] = true;
        o["Message"] = QString::fromUtf8("发送成功");
        return Reply::json(json(o));
    });

    // GET "/Message/GetMemberJsonForZanMessage": a page of who liked the profile (ShowType 0),
    // a photo (1) or visited (2); "success" 2 for a member whose identity is not verified.
    ServiceDouble::Handler badges = world.service().handlerFor("GET", kBadgePath);
    // The badge handler was fetched above, before it is replaced further down, so this calls the
    // original one.
    world.onMember("GET", "/v5/Message/GetMemberJsonForZanMessage",
                   [&world, area, badges](const Request& r, const SampleAccountRecord& m) {
                       bool verified = true;
                       if (badges) {
                           // Reads the identity state from the badge reply to the same request,
                           // before the mutex is taken. The text "0" alone means not verified: an
                           // empty reply, a missing "validateStatus" or one that is not a string
                           // passes as verified.
                           const QJsonArray counts = QJsonDocument::fromJson(QByteArray::fromStdString(badges(r).body)).array();
                           verified = counts.isEmpty() || counts.at(0).toObject().value("validateStatus").toString() != "0";
                       }
                       QJsonObject o;
                       o["info"] = "";
                       if (!verified) {
                           o["success"] = 2;
                           o["info"] = QString::fromUtf8("还未进行身份认证");
                           o["message"] = QJsonArray();
                           return Reply::json(json(o));
                       }
                       // A missing or malformed ShowType becomes 0 and so lists the profile likes.
                       // The range check has to come before type is used as an index into the
                       // arrays of three.
                       const long long type = number(r.param("ShowType"));
                       if (type < 0 || type > 2) {
                           o["success"] = 0;
                           o["info"] = QString::fromUtf8("参数错误");
                           return Reply::json(json(o));
                       }
                       std::lock_guard lock(area->mutex);
                       Mailbox& box = mailbox(world, *area, m.memberId);
                       const int page = pageOf(r);
                       // Opening the list clears its own count; paging further does not touch
                       // counts.
                       if (page == 1) box.listUnread[type] = 0;
                       const std::vector<Visitor>& list = box.lists[type];
                       QJsonArray rows;
                       for (size_t i = size_t(page - 1) * kMessagesListPageSize;
                            i < list.size() && i < size_t(page) * kMessagesListPageSize; ++i) {
                           const Visitor& v = list[i];
                           QJsonObject row;
                           row["MainPhoto"] = q(v.photo);
                           row["MemberID"] = QString::number(v.memberId);
                           row["DisplayName"] = q(v.name);
                           row["VisitTime"] = q(v.time);
                           row["MyPhoto"] = q(v.myPhoto);
                           row["ToMemberID"] = QString::number(m.memberId);
                           rows.append(row);
                       }
                       o["success"] = 1;
                       o["message"] = rows;
                       return Reply::json(json(o));
                   });

    // GET "/Message/GetSystemMessage": every notice of the member (none for another member).
    world.onMember("GET", "/v5/Message/GetSystemMessage", [&world, area](const Request&, const SampleAccountRecord& m) {
        // Asking for the notices marks them as read. The reply is a bare array, newest first,
        // without the status object the other replies have.
        std::lock_guard lock(area->mutex);
        Mailbox& box = mailbox(world, *area, m.memberId);
        box.noticesUnread = 0;
        QJsonArray rows;
        for (auto it = box.notices.rbegin(); it != box.notices.rend(); ++it) {
            QJsonObject row;
            row["MemberID"] = QString::number(m.memberId);
            row["MainPhoto"] = q(it->photo);
            row["Message"] = q(it->text);
            row["displayName"] = q(it->name);
            row["PushDate"] = q(it->date);
            rows.append(row);
        }
        return Reply::json(json(rows));
    });

    // The badge counts carry the messages area's unread counts.
    if (badges) {
        // Runs the earlier handler first and replaces five counts in the first object of its
        // array, leaving the other fields alone. A request without a member, or a reply that is
        // not a filled array, passes through unchanged. On a fresh sample mailbox the counts are
        // 2, 1, 3, 1 and 4.
        world.service().onHandler("GET", kBadgePath, [&world, area, badges](const Request& r) {
            Reply reply = badges(r);
            const std::optional<SampleAccountRecord> m = world.memberOf(r);
            QJsonArray counts = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).array();
            if (!m || counts.isEmpty()) return reply;
            QJsonObject c = counts.at(0).toObject();
            {
                std::lock_guard lock(area->mutex);
                Mailbox& box = mailbox(world, *area, m->memberId);
                c["profileSayGoodCount"] = QString::number(box.listUnread[0]);
                c["PhotoComment"] = QString::number(box.listUnread[1]);
                c["profileReadCount"] = QString::number(box.listUnread[2]);
                c["SystemMessageCount"] = QString::number(box.noticesUnread);
                c["MessageCount"] = QString::number(messageCount(box));
            }
            counts[0] = c;
            reply.body = json(counts);
            return reply;
        });
    }
}

} // namespace

namespace {

// Call with the mutex held. Mailbox::reading is left out on purpose of the format: a loaded
// mailbox starts with no chat open. The three lists, their counts and their dates are saved by
// position, so index k must keep its meaning.
QJsonObject saveMessages(const MessagesArea& area)
{
    using namespace state;
    QJsonObject boxes;
    for (const auto& [owner, box] : area.boxes) {
        QJsonArray conversations;
        for (const Conversation& c : box.conversations)
            conversations.append(QJsonObject{{"counterpart", static_cast<qint64>(c.counterpart)},
                                             {"name", put(c.name)},
                                             {"photo", put(c.photo)},
                                             {"memberType", c.memberType},
                                             {"mcid", static_cast<qint64>(c.mcid)},
                                             {"unread", c.unread},
                                             {"last", put(c.last)},
                                             {"date", put(c.date)}});
        QJsonObject history;
        for (const auto& [counterpart, messages] : box.history) {
            QJsonArray list;
            for (const Message& m : messages)
                list.append(QJsonObject{{"from", static_cast<qint64>(m.from)},
                                        {"to", static_cast<qint64>(m.to)},
                                        {"text", put(m.text)},
                                        {"date", put(m.date)}});
            history[key(counterpart)] = list;
        }
        QJsonArray lists, unread, dates;
        for (int k = 0; k < 3; ++k) {
            QJsonArray list;
            for (const Visitor& v : box.lists[k])
                list.append(QJsonObject{{"memberId", static_cast<qint64>(v.memberId)},
                                        {"name", put(v.name)},
                                        {"photo", put(v.photo)},
                                        {"time", put(v.time)},
                                        {"myPhoto", put(v.myPhoto)}});
            lists.append(list);
            unread.append(box.listUnread[k]);
            dates.append(put(box.listDates[k]));
        }
        QJsonArray notices;
        for (const Notice& n : box.notices)
            notices.append(
                QJsonObject{{"photo", put(n.photo)}, {"name", put(n.name)}, {"text", put(n.text)}, {"date", put(n.date)}});
        boxes[key(owner)] = QJsonObject{{"conversations", conversations},
                                        {"history", history},
                                        {"lists", lists},
                                        {"listUnread", unread},
                                        {"listDates", dates},
                                        {"notices", notices},
                                        {"noticesUnread", box.noticesUnread},
                                        {"systemDate", put(box.systemDate)}};
    }
    return QJsonObject{{"boxes", boxes}, {"nextMcid", static_cast<qint64>(area.nextMcid)}};
}

// Replaces the whole state; call with the mutex held. A member whose mailbox is not in the saved
// object gets one on next use as if new, the sample member with the sample data. Absent arrays and
// objects load as empty.
void loadMessages(MessagesArea& area, const QJsonObject& saved)
{
    using namespace state;
    area.boxes.clear();
    const QJsonObject boxes = saved.value("boxes").toObject();
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        const long long owner = idOf(it.key());
        // An id of 0 marks a key that names no member, and its mailbox is dropped.
        if (!owner) continue;
        const QJsonObject o = it.value().toObject();
        Mailbox box;
        for (const QJsonValue& v : o.value("conversations").toArray()) {
            const QJsonObject c = v.toObject();
            box.conversations.push_back({integer(c.value("counterpart")), text(c.value("name")), text(c.value("photo")),
                                         static_cast<int>(integer(c.value("memberType"))), integer(c.value("mcid")),
                                         static_cast<int>(integer(c.value("unread"))), text(c.value("last")),
                                         text(c.value("date"))});
        }
        const QJsonObject history = o.value("history").toObject();
        for (auto h = history.begin(); h != history.end(); ++h) {
            std::vector<Message>& messages = box.history[idOf(h.key())];
            for (const QJsonValue& v : h.value().toArray()) {
                const QJsonObject m = v.toObject();
                messages.push_back(
                    {integer(m.value("from")), integer(m.value("to")), text(m.value("text")), text(m.value("date"))});
            }
        }
        const QJsonArray lists = o.value("lists").toArray(), unread = o.value("listUnread").toArray(),
                         dates = o.value("listDates").toArray();
        for (int k = 0; k < 3; ++k) {
            for (const QJsonValue& v : lists.at(k).toArray()) {
                const QJsonObject e = v.toObject();
                box.lists[k].push_back({integer(e.value("memberId")), text(e.value("name")), text(e.value("photo")),
                                        text(e.value("time")), text(e.value("myPhoto"))});
            }
            box.listUnread[k] = static_cast<int>(integer(unread.at(k)));
            box.listDates[k] = text(dates.at(k));
        }
        for (const QJsonValue& v : o.value("notices").toArray()) {
            const QJsonObject n = v.toObject();
            box.notices.push_back({text(n.value("photo")), text(n.value("name")), text(n.value("text")), text(n.value("date"))});
        }
        box.noticesUnread = static_cast<int>(integer(o.value("noticesUnread")));
        box.systemDate = text(o.value("systemDate"));
        area.boxes[owner] = std::move(box);
    }
    // Never below the starting number, so a saved object without a usable counter still hands out
    // numbers from 7001 up.
    area.nextMcid = std::max<long long>(integer(saved.value("nextMcid")), 7001);
}

} // namespace

// The lambdas share ownership of the area, while the handlers hold world by reference, so world
// must outlive them. The badge handler has to be in place by now, otherwise its counts are not
// filled in from here.
void installMessagesSamples(SampleWorld& world)
{
    auto area = world.area<MessagesArea>();
    world.persist(
        "messages",
        [area] {
            std::lock_guard lock(area->mutex);
            return saveMessages(*area);
        },
        [area](const QJsonObject& saved) {
            std::lock_guard lock(area->mutex);
            loadMessages(*area, saved);
            return true;
        });
    install(world, area);
}

long long sampleMessagesAdviserId()
{
    return kAdviserId;
}
std::string sampleMessagesServiceTelephone()
{
    return kServicePhone;
}

// Goes through listed() like the reply does, but leaves the open chat as it is. Conversations
// without a message are missing here too.
std::vector<long long> sampleMessagesCounterparts(SampleWorld& world, long long owner)
{
    auto area = world.area<MessagesArea>();
    std::lock_guard lock(area->mutex);
    std::vector<long long> out;
    for (const Conversation* c : listed(mailbox(world, *area, owner))) out.push_back(c->counterpart);
    return out;
}

std::string messagesCounterpartWrites(SampleWorld& world, long long owner, long long counterpart, const std::string& text)
{
    // Looked up before the lock. An unknown writer, or an owner writing to himself, gives an empty
    // string and changes nothing.
    const std::optional<Person> p = person(world, counterpart);
    if (!p || counterpart == owner) return {};
    auto area = world.area<MessagesArea>();
    {
        std::lock_guard lock(area->mutex);
        Mailbox& box = mailbox(world, *area, owner);
        const std::string now = stamp(QDateTime::currentDateTime());
        box.history[counterpart].push_back({counterpart, owner, text, now});
        Conversation& c = openConversation(world, *area, box, counterpart);
        c.last = text;
        c.date = now;
        // Read in the chat the member has open with the writer; unread anywhere else.
        if (box.reading != counterpart) ++c.unread;
    }
    // Built after the lock is released, from the copied Person and the text. "MessageType" is the
    // number 2 here, while the list rows carry it as text.
    QJsonObject extras;
    extras["MessageType"] = 2;
    extras["SendPushMemberID"] = QString::number(counterpart);
    extras["MainPhoto"] = q(p->photo);
    QJsonObject inApp;
    inApp["content"] = q(text);
    inApp["extras"] = extras;
    QJsonObject payload;
    payload["inApp"] = inApp;
    return json(payload);
}

// Unlike GetUserMessage this neither clears the unread count nor marks the chat as open, so a test
// can look without changing what it measures.
std::vector<std::string> sampleMessagesHistory(SampleWorld& world, long long owner, long long counterpart)
{
    auto area = world.area<MessagesArea>();
    std::lock_guard lock(area->mutex);
    std::vector<std::string> out;
    for (const Message& m : mailbox(world, *area, owner).history[counterpart])
        out.push_back((m.from == owner ? "> " : "") + m.text);
    return out;
}

} // namespace rwa::dbl
