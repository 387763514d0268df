#include "servicedouble/SampleWorld.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace rwa::dbl {

std::optional<SampleAccountRecord> SampleAccounts::byId(long long memberId) const
{
    std::lock_guard lock(m_mutex);
    for (const SampleAccountRecord& a : m_accounts)
        if (a.memberId == memberId) return a;
    return std::nullopt;
}

std::optional<SampleAccountRecord> SampleAccounts::byPhone(const std::string& phone) const
{
    if (phone.empty()) return std::nullopt;
    std::lock_guard lock(m_mutex);
    for (const SampleAccountRecord& a : m_accounts)
        if (a.phone == phone) return a;
    return std::nullopt;
}

std::optional<SampleAccountRecord> SampleAccounts::bySocialOpenId(const std::string& openId) const
{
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

bool SampleAccounts::update(long long memberId, const std::function<void(SampleAccountRecord&)>& change)
{
    std::lock_guard lock(m_mutex);
    for (SampleAccountRecord& a : m_accounts) {
        if (a.memberId != memberId) continue;
        change(a);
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
        a.token = sampleToken(memberId) + "-r" + std::to_string(++m_tokenSerial);
        return a.token;
    }
    return {};
}

bool SampleAccounts::tokenMatches(const std::string& memberId, const std::string& token) const
{
    if (memberId.empty() || token.empty()) return false;
    long long id = 0;
    try {
        size_t used = 0;
        id = std::stoll(memberId, &used);
        if (used != memberId.size()) return false;
    } catch (...) {
        return false;
    }
    const std::optional<SampleAccountRecord> a = byId(id);
    return a && a->token == token;
}

SampleWorld::SampleWorld(ServiceDouble& service, std::string imageRoot)
    : m_service(service), m_imageRoot(std::move(imageRoot)), m_photoPrefix(samplePhotoPrefix(m_imageRoot))
{
}

std::optional<SampleAccountRecord> SampleWorld::memberOf(const Request& r)
{
    const std::string id = r.header("appID");
    if (!m_accounts.tokenMatches(id, r.header("appToken"))) return std::nullopt;
    return m_accounts.byId(std::stoll(id));
}

void SampleWorld::onMember(const std::string& method, const std::string& path, MemberHandler handler)
{
    m_service.onHandler(method, path, [this, handler = std::move(handler)](const Request& r) {
        const std::optional<SampleAccountRecord> member = memberOf(r);
        return member ? handler(r, *member) : sampleWithoutSession();
    });
}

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
