// The service double's sample world: the members it knows, with their passwords
// and session tokens, and the state each area of the service keeps (codes sent,
// dates arranged, reviews pending...). One world per double, so tests that start
// their own doubles never see each other's changes. Handlers run on the server's
// threads: everything here locks.
#pragma once

#include <QJsonObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace rwa::dbl {

class ServiceDouble;
class SampleWorldFile;
struct Reply;
struct Request;

// A member who can sign in.
struct SampleAccountRecord {
    long long memberId = 0;
    std::string phone;    // "" for a social-only member
    std::string password; // "" when none was set
    std::string displayName;
    std::string token;        // the session token of its latest sign-in or password change
    std::string mainPhoto;    // relative to the image root, may be ""
    std::string socialOpenId; // "" unless the member came from a social sign-in
    bool woman = false;
    std::map<std::string, std::string> fields; // anything else an area records ("Email", "QQ"...)
    // Kept from an earlier run (the world file holds no secret in the clear): the
    // password as its salted digest (while `password` is ""), and the session token of
    // that run as its digest, so its stored session still passes.
    std::string passwordDigest;
    std::string tokenDigest;
};

class SampleAccounts {
public:
    std::optional<SampleAccountRecord> byId(long long memberId) const;
    std::optional<SampleAccountRecord> byPhone(const std::string& phone) const;
    std::optional<SampleAccountRecord> bySocialOpenId(const std::string& openId) const;
    std::vector<SampleAccountRecord> all() const;

    // A new member with the next free id and a fresh token.
    SampleAccountRecord create(SampleAccountRecord record);
    // Changes a member in place; false when it is unknown.
    bool update(long long memberId, const std::function<void(SampleAccountRecord&)>& change);
    // Hands the member a new token (the old one stops passing) and returns it; "" when unknown.
    std::string renewToken(long long memberId);

    // Invitations through the service's agent a member has left ("MatchmakerCount"),
    // kAgentInvitations until one is used.
    static constexpr int kAgentInvitations = 3;
    static int agentInvitationsLeft(const SampleAccountRecord& member);
    // Takes one of the member's agent invitations; false when none is left.
    bool useAgentInvitation(long long memberId);

    // True when `memberId` (as sent) names a member and `token` is its current token
    // (or the token of an earlier run it was kept with).
    bool tokenMatches(const std::string& memberId, const std::string& token) const;
    // Whether `given` is the member's password (as set, or as kept from an earlier run).
    bool passwordMatches(const SampleAccountRecord& member, const std::string& given) const;

    // The members as the world file keeps them, and a kept state put back (each member
    // with a new token of its own; false, nothing changed, for a state that is no list
    // of members).
    QJsonObject saveState() const;
    bool loadState(const QJsonObject& saved);

    // Ends the seeding: members created from now on (registrations, first social
    // sign-ins) are newcomers, with nothing of the sample members' history.
    void closeSeeding();
    bool isNewcomer(long long memberId) const;

private:
    mutable std::mutex m_mutex;
    std::vector<SampleAccountRecord> m_accounts;
    long long m_nextId = 20000;
    int m_tokenSerial = 0;
    bool m_seedingClosed = false;
    std::vector<long long> m_newcomers;
    mutable std::map<long long, std::pair<std::string, std::string>> m_digests; // password -> its digest, made once
};

class SampleWorld {
public:
    SampleWorld(ServiceDouble& service, std::string imageRoot);

    ServiceDouble& service() { return m_service; }
    const std::string& imageRoot() const { return m_imageRoot; }     // e.g. "http://127.0.0.1:1234/img"
    const std::string& photoPrefix() const { return m_photoPrefix; } // e.g. "/img"
    SampleAccounts& accounts() { return m_accounts; }

    // The state an area keeps, made on first use. T locks for itself.
    template <class T>
    std::shared_ptr<T> area()
    {
        std::lock_guard<std::mutex> lock(m_areasMutex);
        std::shared_ptr<void>& slot = m_areas[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

    // A path only a signed-in member may use: "appID" and "appToken" must name a
    // member and its current token, else the reply carries "SecurityStatus" false.
    // The handler gets the member's record.
    using MemberHandler = std::function<Reply(const Request&, const SampleAccountRecord&)>;
    void onMember(const std::string& method, const std::string& path, MemberHandler handler);
    // The member a request's "appID"/"appToken" names, if they pass.
    std::optional<SampleAccountRecord> memberOf(const Request& r);

    // ---- keeping the world in a file (SampleWorldFile.h) ----
    // An area whose state outlives the process when the world is kept in a file: `save`
    // gives its state as JSON (locking for itself), `load` puts a saved one back.
    using SaveState = std::function<QJsonObject()>;
    using LoadState = std::function<bool(const QJsonObject&)>;
    void persist(const std::string& name, SaveState save, LoadState load);
    // Puts the saved states back (the areas installed, nothing served yet); false when
    // one cannot be read or names no area: the world is then not to be used.
    bool restore(const std::map<std::string, QJsonObject>& saved);
    // From now on every request the service answers writes what it changed to `file`.
    void keepIn(std::shared_ptr<SampleWorldFile> file);
    // Writes what changed now (after a change made outside a request); nothing without a file.
    void save();

private:
    struct Kept {
        SaveState save;
        LoadState load;
    };
    ServiceDouble& m_service;
    std::string m_imageRoot;
    std::string m_photoPrefix;
    SampleAccounts m_accounts;
    std::mutex m_areasMutex;
    std::map<std::type_index, std::shared_ptr<void>> m_areas;
    std::mutex m_keepMutex; // m_kept, m_file
    std::map<std::string, Kept> m_kept;
    std::shared_ptr<SampleWorldFile> m_file;
    std::mutex m_saveMutex; // one save at a time
};

// The reply to a request without a valid session: "SecurityStatus" false.
Reply sampleWithoutSession();

} // namespace rwa::dbl
