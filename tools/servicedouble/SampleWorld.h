// The service double's sample world: the members it knows, with their passwords
// and session tokens, and the state each area of the service keeps (codes sent,
// dates arranged, reviews pending...). One world per double, so tests that start
// their own doubles never see each other's changes. Handlers run on the server's
// threads: everything here locks.
#pragma once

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
struct Reply;
struct Request;

// A member who can sign in.
struct SampleAccountRecord {
    long long memberId = 0;
    std::string phone;        // "" for a social-only member
    std::string password;     // "" when none was set
    std::string displayName;
    std::string token;        // the session token of its latest sign-in or password change
    std::string mainPhoto;    // relative to the image root, may be ""
    std::string socialOpenId; // "" unless the member came from a social sign-in
    bool woman = false;
    std::map<std::string, std::string> fields; // anything else an area records ("Email", "QQ"...)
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

    // True when `memberId` (as sent) names a member and `token` is its current token.
    bool tokenMatches(const std::string& memberId, const std::string& token) const;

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
};

class SampleWorld {
public:
    SampleWorld(ServiceDouble& service, std::string imageRoot);

    ServiceDouble& service() { return m_service; }
    const std::string& imageRoot() const { return m_imageRoot; }   // e.g. "http://127.0.0.1:1234/img"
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

private:
    ServiceDouble& m_service;
    std::string m_imageRoot;
    std::string m_photoPrefix;
    SampleAccounts m_accounts;
    std::mutex m_areasMutex;
    std::map<std::type_index, std::shared_ptr<void>> m_areas;
};

// The reply to a request without a valid session: "SecurityStatus" false.
Reply sampleWithoutSession();

} // namespace rwa::dbl
