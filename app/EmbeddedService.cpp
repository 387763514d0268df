#include "app/EmbeddedService.h"

#include "foundation/api/ServiceConfig.h"
#include "platform/core/AppPaths.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ServiceReadiness.h"

#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <utility>
#include <mutex>

namespace rwa {

namespace {

// A loopback socket bound to a port of its own and listening from the start, handed
// to the service as it is: no other program can bind or listen on the port in between
// (no SO_REUSEADDR), and a connection made before the service serves waits in its queue.
//
// The port is bound by its number (the system picks a free one first): a socket bound
// so keeps its port when the service shuts its own descriptor of the socket down (as it
// does when it stops or cannot start), where one bound to "any port" would let it go.
class ReservedPort {
public:
    ReservedPort()
    {
        for (int attempt = 0; attempt < 8 && m_port < 0; ++attempt) {
            const int free = freePort();
            if (free <= 0) return;
            m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_fd < 0) return;
            sockaddr_in addr = loopback(free);
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(m_fd, SOMAXCONN) == 0)
                m_port = free;
            else release(); // taken in between: another
        }
    }
    ~ReservedPort() { release(); }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    int port() const { return m_port; }
    // A descriptor of its own for the listening socket, for the service (which closes
    // it when it stops, or at once when it cannot start); this one keeps the socket, and
    // with it the port, until release(). -1 when there is none.
    int share() const { return m_fd < 0 ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0); }
    void release()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(port));
        return addr;
    }
    // A port that is free on the loopback now (the system's choice), or -1.
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in addr = loopback(0);
        socklen_t len = sizeof(addr);
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

    int m_fd = -1;
    int m_port = -1;
};

// The two ports of a start, held from their reservation to the end of the run.
struct HeldPorts {
    ReservedPort primary, backup;
};

// The background start of this run (main thread only): whether it has begun, and its
// outcome; finishEmbeddedService ends it. The ports stay held for the whole run, served
// or not: the roots point at them, so no other program may take them while the app
// may still send something there (a web view, a request made before the failure).
struct Run {
    quint64 generation = 0; // a start that finishEmbeddedService ended before it began never begins
    bool begun = false;
    std::shared_future<EmbeddedService*> started;
    std::shared_ptr<HeldPorts> ports;
};
Run& run()
{
    static Run r;
    return r;
}

std::string rootOf(int port)
{
    return "http://127.0.0.1:" + std::to_string(port);
}

// The world file of the next start (main thread only).
struct WorldFile {
    std::string path;
    bool startOver = false;
};
WorldFile& worldFile()
{
    static WorldFile w;
    return w;
}

} // namespace

void setEmbeddedServiceWorld(std::string file, bool startOver)
{
    worldFile() = {std::move(file), startOver};
}

std::string embeddedServiceWorldFile()
{
    return (AppPaths::dataDir() + QStringLiteral("/service/sample-world.sqlite")).toStdString();
}

EmbeddedService* loadEmbeddedService(std::string* error)
{
    static std::mutex lock;
    static EmbeddedService* service = nullptr;
    std::lock_guard guard(lock);
    if (service) return service;
    QString why;
    auto entry = reinterpret_cast<EmbeddedServiceEntry>(
        ModuleLoader::resolve(QLatin1String(kEmbeddedServiceModule), kEmbeddedServiceEntry, &why));
    if (entry) service = entry();
    if (!service && error) *error = why.isEmpty() ? std::string("the embedded service module has no service") : why.toStdString();
    return service;
}

bool startEmbeddedServiceInBackground(std::function<void(EmbeddedService*, const std::string&)> ready)
{
    struct Start {
        std::shared_ptr<HeldPorts> ports = std::make_shared<HeldPorts>();
        ReservedPort& primary = ports->primary;
        ReservedPort& backup = ports->backup;
        EmbeddedService* service = nullptr;
        std::string error;
        std::promise<EmbeddedService*> done;
    };
    if (run().started.valid()) return false; // one start at a time
    auto start = std::make_shared<Start>();
    if (start->primary.port() < 0 || start->backup.port() < 0) return false;
    run().started = start->done.get_future().share();
    run().ports = start->ports;

    const std::string primaryRoot = rootOf(start->primary.port());
    ServiceConfig::setApiRoot(QString::fromStdString(primaryRoot));
    ServiceConfig::setBackupRoot(QString::fromStdString(rootOf(start->backup.port())));
    ServiceConfig::setImageRoot(QString::fromStdString(primaryRoot + "/img"));
    ServiceReadiness::markStarting();

    // Loading the module maps the double's libraries (OpenSSL among them) under the
    // loader's lock, which the launch picture's decoder also needs for its plugin: the
    // service starts once the launch screen has painted.
    LaunchPhase::afterFirstFrame([start, generation = run().generation, ready = std::move(ready)]() mutable {
        if (run().generation != generation) return;
        run().begun = true;
        // Starting over happens once: a later start in the run keeps what this one made.
        const WorldFile world = std::exchange(worldFile().startOver, false) ? WorldFile{worldFile().path, true} : worldFile();
        Scheduler::shared().global(
            [start, world] {
                EmbeddedService* service = loadEmbeddedService(&start->error);
                if (service) service->keepWorldIn(world.path, world.startOver);
                // The service serves on the very sockets held for it, or not at all; they
                // stay held here either way (see Run).
                if (service) {
                    const int primary = start->primary.share(), backup = start->backup.share();
                    if (primary >= 0 && backup >= 0) {
                        if (service->start(primary, backup, &start->error)) start->service = service;
                    } else {
                        if (primary >= 0) ::close(primary);
                        if (backup >= 0) ::close(backup);
                        start->error = "the sockets held for the service could not be shared";
                    }
                }
                start->done.set_value(start->service);
            },
            [start, ready = std::move(ready)] {
                if (ready) ready(start->service, start->error);
                if (start->service) ServiceReadiness::markReady();
                else ServiceReadiness::markUnavailable();
            });
    });
    return true;
}

void finishEmbeddedService()
{
    Run& r = run();
    // A start that has not begun never will (requests fail as against an unreachable
    // service instead of waiting for it); one under way is waited for.
    if (r.begun && r.started.valid()) {
        if (EmbeddedService* service = r.started.get()) service->stop();
    } else if (r.started.valid()) {
        ServiceReadiness::markUnavailable();
    }
    // The ports are let go only now, with the service stopped.
    r = Run{r.generation + 1};
}

} // namespace rwa
