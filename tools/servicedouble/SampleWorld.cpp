/*
 * Keeps the double's members and moves the state of each registered area to and from the world
 * file. SampleAccounts holds the records behind one mutex and hands out copies, so changes go
 * through its own methods. SampleWorld checks a request's appID and appToken against those records
 * and keeps a save and a load callback per named area, the accounts being the first. The order at
 * start is persist for the areas, then restore, then keepIn, which saves at once and again after
 * requests. Passwords and tokens enter the saved state only as digests, so a restored member is
 * checked by hashing what the request gives.
 */
#include "servicedouble/SampleWorld.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorldFile.h"
#include "servicedouble/ServiceDouble.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>
#include <QJsonObject>

#include <algorithm>

namespace rwa::dbl {

namespace {

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

// A session token as the world file keeps it.
std::string tokenDigest(const std::string& token)
{
    // No salt goes in, so a token gives the same digest each time and tokenMatches can compare by
    // computing it again. Another prefix would leave the digests in existing world files without a
    // match.
    return hex(QCryptographicHash::hash(QByteArray::fromStdString("rwa-session:" + token), QCryptographicHash::Sha256));
}

// A password as the world file keeps it: "<salt>$<digest>", the digest stretched over
// many rounds. `stored` gives the salt to check against; empty: a new salt.
std::string passwordDigest(const std::string& password, const std::string& stored)
{
    std::string salt = stored.substr(0, stored.find('$'));
    // A salt is 16 random bytes written as 32 hex characters. A stored text whose part before '$'
    // has another length gets a new salt, so the result does not equal it and the password check
    // fails.
    if (stored.empty() || salt.size() != 32) {
        QByteArray random(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
        salt = hex(random);
    }
    QByteArray digest = QByteArray::fromStdString(salt + password);
    // The round count and the order of the inputs are part of the stored format: changing either
    // makes the kept passwords stop matching. The result has 32 + 1 + 64 = 97 characters.
    for (int round = 0; round < 20000; ++round)
        digest = QCryptographicHash::hash(digest + QByteArray::fromStdString(password), QCryptographicHash::Sha256);
    return salt + "$" + hex(digest);
}

} // namespace

// Like the other lookups, returns a copy made under the lock. It stays usable while other threads
// change the list, but later changes do not reach it and editing it changes no member.
std::optional<SampleAccountRecord> SampleAccounts::byId(long long memberId) const
{
    std::lock_guard lock(m_mutex);
    for (const SampleAccountRecord& a : m_accounts)
        if (a.memberId == memberId) return a;
    return std::nullopt;
}

std::optional<SampleAccountRecord> SampleAccounts::byPhone(const std::string& phone) const
{
    // Social-only members have an empty phone, so an empty search would otherwise return the first
    // of them.
    if (phone.empty()) return std::nullopt;
    std::lock_guard lock(m_mutex);
    for (const SampleAccountRecord& a : m_accounts)
        if (a.phone == phone) return a;
    return std::nullopt;
}

std::optional<SampleAccountRecord> SampleAccounts::bySocialOpenId(const std::string& openId) const
{
    // Members registered by phone have an empty socialOpenId and must not be found through it.
    if (openId.empty()) return std::nullopt;
    std::lock_guard lock(m_mutex);
    for (const SampleAccountRecord& a : m_accounts)
        if (a.socialOpenId == openId) return a;
    return std::nullopt;
}

std::vector<SampleAccountRecord> SampleAccounts::all() const
{
    std::lock_guard lock(m_mutex);
    return m_accounts;
}

SampleAccountRecord SampleAccounts::create(SampleAccountRecord record)
{
    std::lock_guard lock(m_mutex);
    // An id set by the caller is kept and the counter moves past it: with m_nextId at 20000, id
    // 20005 makes the next one 20006, while id 5 leaves it alone. Duplicates are not looked for,
    // so the caller must choose an unused id.
    if (record.memberId == 0) record.memberId = m_nextId++;
    else if (record.memberId >= m_nextId) m_nextId = record.memberId + 1;
    if (record.token.empty()) record.token = sampleToken(record.memberId);
    m_accounts.push_back(record);
    if (m_seedingClosed) m_newcomers.push_back(record.memberId);
    return record;
}

void SampleAccounts::closeSeeding()
{
    std::lock_guard lock(m_mutex);
    m_seedingClosed = true;
}

bool SampleAccounts::isNewcomer(long long memberId) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_newcomers.begin(), m_newcomers.end(), memberId) != m_newcomers.end();
}

// change runs with m_mutex held and must not call back into SampleAccounts: the mutex is not
// recursive, so the thread would wait for itself.
bool SampleAccounts::update(long long memberId, const std::function<void(SampleAccountRecord&)>& change)
{
    std::lock_guard lock(m_mutex);
    for (SampleAccountRecord& a : m_accounts) {
        if (a.memberId != memberId) continue;
        change(a);
        // Undoes any change of the id, because m_newcomers and m_digests refer to the member by
        // it.
        a.memberId = memberId;
        return true;
    }
    return false;
}

std::string SampleAccounts::renewToken(long long memberId)
{
    std::lock_guard lock(m_mutex);
    for (SampleAccountRecord& a : m_accounts) {
        if (a.memberId != memberId) continue;
        // The serial is shared by all members and saved with them, so it goes on rising after a
        // restart: if the last suffix was -r4, the next renewal of any member gets -r5.
        a.token = sampleToken(memberId) + "-r" + std::to_string(++m_tokenSerial);
        a.tokenDigest.clear(); // the token of an earlier run stops passing too
        return a.token;
    }
    return {};
}

// Takes no lock, as it reads only the record it is given; useAgentInvitation can therefore call it
// while holding m_mutex. Text that is no number counts as 0, and a negative count is raised to 0.
int SampleAccounts::agentInvitationsLeft(const SampleAccountRecord& member)
{
    const auto it = member.fields.find("MatchmakerCount");
    if (it == member.fields.end()) return kAgentInvitations;
    return std::max(0, std::atoi(it->second.c_str()));
}

// The test and the decrement share one lock, so two requests cannot both take the last invitation.
// Starting without the field, three calls store 2, 1 and 0, and the fourth returns false.
bool SampleAccounts::useAgentInvitation(long long memberId)
{
    std::lock_guard lock(m_mutex);
    for (SampleAccountRecord& a : m_accounts) {
        if (a.memberId != memberId) continue;
        const int left = agentInvitationsLeft(a);
        if (left == 0) return false;
        a.fields["MatchmakerCount"] = std::to_string(left - 1);
        return true;
    }
    return false;
}

bool SampleAccounts::tokenMatches(const std::string& memberId, const std::string& token) const
{
    if (memberId.empty() || token.empty()) return false;
    long long id = 0;
    // stoll throws for text without a number and for a number out of range; both mean no match. It
    // also stops quietly at the first other character, so used is what rejects "20001x".
    try {
        size_t used = 0;
        id = std::stoll(memberId, &used);
        if (used != memberId.size()) return false;
    } catch (...) {
        return false;
    }
    const std::optional<SampleAccountRecord> a = byId(id);
    // The hash is computed only when the current token differs and the record has a digest from an
    // earlier run.
    return a && (a->token == token || (!a->tokenDigest.empty() && tokenDigest(token) == a->tokenDigest));
}

bool SampleAccounts::passwordMatches(const SampleAccountRecord& a, const std::string& given) const
{
    if (given.empty()) return false;
    // A password set in this run wins: the kept digest counts only while password is empty. The
    // slow stretching is thus spent only on members restored from a file.
    if (!a.password.empty()) return given == a.password;
    return !a.passwordDigest.empty() && passwordDigest(given, a.passwordDigest) == a.passwordDigest;
}

QJsonObject SampleAccounts::saveState() const
{
    using namespace state;
    std::lock_guard lock(m_mutex);
    QJsonArray members;
    for (const SampleAccountRecord& a : m_accounts) {
        // Secrets are kept as digests only: a password salted and stretched, a token hashed.
        std::string password = a.passwordDigest;
        if (!a.password.empty()) {
            // Saves follow requests, so the 20000 rounds are run only when the password differs
            // from the cached one. A new entry holds an empty password and therefore always
            // differs. Reusing the digest also keeps its salt the same from save to save.
            auto& made = m_digests[a.memberId];
            if (made.first != a.password) made = {a.password, passwordDigest(a.password, std::string())};
            password = made.second;
        }
        QJsonObject fields;
        for (const auto& [k, v] : a.fields) fields[QString::fromStdString(k)] = put(v);
        members.append(QJsonObject{{"memberId", static_cast<qint64>(a.memberId)},
                                   {"phone", put(a.phone)},
                                   {"passwordDigest", put(password)},
                                   {"displayName", put(a.displayName)},
                                   {"tokenDigest", put(a.token.empty() ? a.tokenDigest : tokenDigest(a.token))},
                                   {"mainPhoto", put(a.mainPhoto)},
                                   {"socialOpenId", put(a.socialOpenId)},
                                   {"woman", a.woman},
                                   {"fields", fields}});
    }
    QJsonArray newcomers;
    for (long long id : m_newcomers) newcomers.append(static_cast<qint64>(id));
    return QJsonObject{{"members", members},
                       {"nextId", static_cast<qint64>(m_nextId)},
                       {"tokenSerial", m_tokenSerial},
                       {"seedingClosed", m_seedingClosed},
                       {"newcomers", newcomers}};
}

bool SampleAccounts::loadState(const QJsonObject& saved)
{
    using namespace state;
    if (!saved.value("members").isArray()) return false;
    // The records are gathered here and swapped in only after all of them were read, so an early
    // return leaves the present members alone.
    std::vector<SampleAccountRecord> accounts;
    for (const QJsonValue& v : saved.value("members").toArray()) {
        const QJsonObject o = v.toObject();
        SampleAccountRecord a;
        a.memberId = integer(o.value("memberId"));
        // integer gives 0 for a missing or mistyped id, so one such entry rejects the whole state.
        if (a.memberId <= 0) return false;
        a.phone = text(o.value("phone"));
        a.passwordDigest = text(o.value("passwordDigest"));
        a.displayName = text(o.value("displayName"));
        a.tokenDigest = text(o.value("tokenDigest"));
        a.mainPhoto = text(o.value("mainPhoto"));
        a.socialOpenId = text(o.value("socialOpenId"));
        a.woman = o.value("woman").toBool();
        const QJsonObject fields = o.value("fields").toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) a.fields[it.key().toStdString()] = text(it.value());
        // A token of its own for this run; the stored session of the earlier one still passes.
        a.token = sampleToken(a.memberId) + "-s" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        accounts.push_back(std::move(a));
    }
    std::lock_guard lock(m_mutex);
    m_accounts = std::move(accounts);
    // The cached digests belong to the records just replaced.
    m_digests.clear();
    // The counter ends above 19999 and above each loaded id, whatever the file says: a saved 20000
    // with a member 20007 gives 20008.
    m_nextId = std::max<long long>(integer(saved.value("nextId")), 20000);
    for (const SampleAccountRecord& a : m_accounts) m_nextId = std::max(m_nextId, a.memberId + 1);
    m_tokenSerial = static_cast<int>(integer(saved.value("tokenSerial")));
    m_seedingClosed = saved.value("seedingClosed").toBool();
    m_newcomers.clear();
    for (const QJsonValue& id : saved.value("newcomers").toArray()) m_newcomers.push_back(integer(id));
    return true;
}

// The callbacks capture this, so the world must stay at its address; its mutexes already rule out
// copying and moving. The prefix is taken from m_imageRoot because imageRoot has been moved from
// by then.
SampleWorld::SampleWorld(ServiceDouble& service, std::string imageRoot)
    : m_service(service), m_imageRoot(std::move(imageRoot)), m_photoPrefix(samplePhotoPrefix(m_imageRoot))
{
    persist(
        "accounts", [this] { return m_accounts.saveState(); },
        [this](const QJsonObject& saved) { return m_accounts.loadState(saved); });
}

// A second call with the same name replaces the first pair of callbacks. Areas must be registered
// before restore, which refuses a name it does not find.
void SampleWorld::persist(const std::string& name, SaveState save, LoadState load)
{
    std::lock_guard lock(m_keepMutex);
    m_kept[name] = Kept{std::move(save), std::move(load)};
}

bool SampleWorld::restore(const std::map<std::string, QJsonObject>& saved)
{
    std::map<std::string, Kept> kept;
    {
        std::lock_guard lock(m_keepMutex);
        // Working on a copy lets the load callbacks run without m_keepMutex, so they may take
        // locks of their own.
        kept = m_kept;
    }
    // Every area the file names must read its state; one that cannot fails the whole world.
    for (const auto& [name, state] : saved) {
        const auto it = kept.find(name);
        // Areas already loaded are not rolled back on a failure. A registered area that saved does
        // not name keeps its present state.
        if (it == kept.end() || !it->second.load(state)) return false;
    }
    return true;
}

void SampleWorld::keepIn(std::shared_ptr<SampleWorldFile> file)
{
    {
        std::lock_guard lock(m_keepMutex);
        m_file = std::move(file);
    }
    // Every answered request writes what it changed; pictures change nothing (told apart
    // by their prefix only when they have one: at the host's root they share it with all).
    m_service.setAfterHandler([this](const Request& r) {
        // The added slash limits the skip to paths below the prefix: with "/img", a GET of
        // "/img/a.jpg" writes nothing, while one of "/images/a.jpg" still saves.
        if (r.method == "GET" && !m_photoPrefix.empty() && r.path.rfind(m_photoPrefix + "/", 0) == 0) return;
        save();
    });
    // Writes the present state at once, so a restore has to come before keepIn, or the file would
    // receive the world as it was before restoring.
    save();
}

void SampleWorld::save()
{
    std::shared_ptr<SampleWorldFile> file;
    std::map<std::string, Kept> kept;
    {
        std::lock_guard lock(m_keepMutex);
        file = m_file;
        kept = m_kept;
    }
    if (!file) return;
    // One save at a time: a later state is never overwritten by an earlier one.
    std::lock_guard saving(m_saveMutex);
    std::map<std::string, QJsonObject> states;
    // Each callback takes its area's own mutex, so a caller of save() must not be holding one.
    for (const auto& [name, k] : kept) states[name] = k.save();
    file->write(states);
}

std::optional<SampleAccountRecord> SampleWorld::memberOf(const Request& r)
{
    const std::string id = r.header("appID");
    if (!m_accounts.tokenMatches(id, r.header("appToken"))) return std::nullopt;
    // stoll cannot throw here, because tokenMatches has already parsed the same text in full.
    return m_accounts.byId(std::stoll(id));
}

void SampleWorld::onMember(const std::string& method, const std::string& path, MemberHandler handler)
{
    // The handler receives the record as it stood at the session check; to change the member it
    // has to go through accounts(). Without a valid session it is not run at all.
    m_service.onHandler(method, path, [this, handler = std::move(handler)](const Request& r) {
        const std::optional<SampleAccountRecord> member = memberOf(r);
        return member ? handler(r, *member) : sampleWithoutSession();
    });
}

// The refusal is told twice, as Status false in the body and as the SecurityStatus header, so a
// client can notice it without reading the body.
Reply sampleWithoutSession()
{
    QJsonObject o;
    o["Status"] = false;
    o["Message"] = QString::fromUtf8("登录已失效，请重新登录");
    Reply r = Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString());
    r.headers.emplace_back("SecurityStatus", "false");
    return r;
}

} // namespace rwa::dbl
