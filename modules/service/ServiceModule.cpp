// The embedded service module: the service double with sample data behind
// EmbeddedService (app/EmbeddedService.h). The app loads it on a worker at start-up,
// so its executable maps neither the double, its HTTP library nor OpenSSL.
#include "app/EmbeddedService.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleArrangement.h"
#include "servicedouble/SampleConfirmed.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMessages.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QtGlobal>

#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

void closeSocket(int fd)
{
    if (fd >= 0) ::close(fd);
}

// "http://127.0.0.1:<port>" of a loopback socket (no port when it has none).
std::string rootOf(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    const int port = fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 ? ntohs(addr.sin_port) : 0;
    return "http://127.0.0.1:" + std::to_string(port);
}

class Service : public rwa::EmbeddedService {
public:
    bool start(int primarySocket, int backupSocket, std::string* error) override
    {
        std::lock_guard guard(m_lock);
        if (m_primary.isRunning()) {
            closeSocket(primarySocket);
            closeSocket(backupSocket);
            return true;
        }
        // The sample data is in place before the first connection is taken: one that was
        // made while the service came up waits on the held socket, and gets an answer.
        // The primary keeps its world in the file named for it (a restart finds what the
        // members did); the backup's starts from the sample data each time.
        m_note.clear();
        if (m_worldFile.empty()) m_primary.loadSampleData(rootOf(primarySocket) + "/img");
        else m_primary.loadSampleData(rootOf(primarySocket) + "/img", m_worldFile, m_startOver, &m_note);
        m_startOver = false;
        // While the app uses the backup host it puts that host's own root before photo
        // paths (the primary's photos lie under its "/img"): the backup serves them there.
        m_backup.loadSampleData(rootOf(backupSocket));
        const int primary = m_primary.startOnSocket(primarySocket);
        const int backup = m_backup.startOnSocket(backupSocket);
        if (primary < 0 || backup < 0) {
            m_primary.stop();
            m_backup.stop();
            if (error) *error = "could not serve on the loopback sockets held for the service";
            return false;
        }
        return true;
    }
    void keepWorldIn(const std::string& file, bool startOver) override
    {
        std::lock_guard guard(m_lock);
        m_worldFile = file;
        m_startOver = startOver;
    }
    std::string worldNote() const override
    {
        std::lock_guard guard(m_lock);
        return m_note;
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
        if (rwa::dbl::SampleWorld* w = world()) {
            rwa::dbl::accountDecideReview(*w, memberId, approve);
            w->save();
        }
    }
    int decidePhotos(long long memberId, bool approve) override
    {
        rwa::dbl::SampleWorld* w = world();
        if (!w) return 0;
        const int decided = rwa::dbl::decidePhotoReview(*w, memberId, approve);
        w->save();
        return decided;
    }
    rwa::DemoMember photolessMember() const override
    {
        const rwa::dbl::PhotolessMember& p = rwa::dbl::samplePhotolessMember();
        return {p.memberId, p.phone, p.password};
    }
    std::string counterpartWrites(long long owner, long long counterpart, const std::string& text) override
    {
        rwa::dbl::SampleWorld* w = world();
        if (!w) return std::string();
        std::string push = rwa::dbl::messagesCounterpartWrites(*w, owner, counterpart, text);
        w->save();
        return push;
    }
    std::vector<long long> conversationCounterparts(long long owner) const override
    {
        rwa::dbl::SampleWorld* w = world();
        return w ? rwa::dbl::sampleMessagesCounterparts(*w, owner) : std::vector<long long>();
    }

private:
    rwa::dbl::SampleWorld* world() const { return m_primary.isRunning() ? m_primary.sampleWorld() : nullptr; }

    mutable std::mutex m_lock;
    std::string m_worldFile;
    bool m_startOver = false;
    std::string m_note;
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
