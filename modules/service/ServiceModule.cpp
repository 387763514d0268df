// The embedded service module: the service double with sample data behind
// EmbeddedService (app/EmbeddedService.h). The app loads it on a worker at start-up,
// so its executable maps neither the double, its HTTP library nor OpenSSL.
#include "app/EmbeddedService.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleArrangement.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMessages.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QtGlobal>

#include <mutex>

namespace {

class Service : public rwa::EmbeddedService {
public:
    bool start(int primaryPort, int backupPort, std::string* error) override
    {
        std::lock_guard guard(m_lock);
        if (m_primary.isRunning()) return true;
        if (m_primary.start(primaryPort) < 0 || m_backup.start(backupPort) < 0) {
            m_primary.stop();
            m_backup.stop();
            if (error) *error = "could not listen on the loopback ports " + std::to_string(primaryPort) + " and "
                                + std::to_string(backupPort);
            return false;
        }
        m_primary.loadSampleData(m_primary.root() + "/img");
        m_backup.loadSampleData(m_backup.root() + "/img");
        return true;
    }
    void stop() override
    {
        std::lock_guard guard(m_lock);
        m_primary.stop();
        m_backup.stop();
    }
    bool isRunning() const override { return m_primary.isRunning(); }

    rwa::DemoMember sampleAccount() const override
    {
        const rwa::dbl::SampleAccount& a = rwa::dbl::sampleAccount();
        return {a.memberId, a.phone, a.password};
    }
    rwa::DemoMember arrangementPartner() const override
    {
        const rwa::dbl::ArrangementPartner& p = rwa::dbl::arrangementPartner();
        return {p.memberId, p.phone, p.password};
    }
    long long arrangementHurryRefusedMember() const override { return rwa::dbl::arrangementHurryRefusedMember(); }
    long long followUpDatingNo() const override { return rwa::dbl::sampleFollowUpDatingNo(); }
    bool hasMemberWithPhone(const std::string& phone) const override
    {
        rwa::dbl::SampleWorld* w = world();
        return w && w->accounts().byPhone(phone).has_value();
    }
    std::string lastSmsCode(const std::string& phone) const override
    {
        rwa::dbl::SampleWorld* w = world();
        return w ? rwa::dbl::lastSmsCode(*w, phone) : std::string();
    }
    std::string accountLastCode(const std::string& address) const override
    {
        rwa::dbl::SampleWorld* w = world();
        return w ? rwa::dbl::accountLastCode(*w, address) : std::string();
    }
    void decideReview(long long memberId, bool approve) override
    {
        if (rwa::dbl::SampleWorld* w = world()) rwa::dbl::accountDecideReview(*w, memberId, approve);
    }
    std::string counterpartWrites(long long owner, long long counterpart, const std::string& text) override
    {
        rwa::dbl::SampleWorld* w = world();
        return w ? rwa::dbl::messagesCounterpartWrites(*w, owner, counterpart, text) : std::string();
    }
    std::vector<long long> conversationCounterparts(long long owner) const override
    {
        rwa::dbl::SampleWorld* w = world();
        return w ? rwa::dbl::sampleMessagesCounterparts(*w, owner) : std::vector<long long>();
    }

private:
    rwa::dbl::SampleWorld* world() const { return m_primary.isRunning() ? m_primary.sampleWorld() : nullptr; }

    std::mutex m_lock;
    rwa::dbl::ServiceDouble m_primary;
    rwa::dbl::ServiceDouble m_backup;
};

} // namespace

extern "C" Q_DECL_EXPORT rwa::EmbeddedService* rwa_service_instance()
{
    // Never destroyed: the app stops it before it ends, and its threads are joined then.
    static auto* service = new Service();
    return service;
}
