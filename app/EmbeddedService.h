#pragma once
// The demo's embedded service: the service double (an HTTP server on loopback with
// sample data) in the module librwa_service.so, loaded through ModuleLoader. The app's
// executable does not link the double, its HTTP library or OpenSSL: the module is
// loaded and started on a worker while the first frame is drawn.
//
// Plain virtual classes and standard types only: the module shares no symbol with the
// app beyond Qt's own.
#include <functional>
#include <string>
#include <vector>

namespace rwa {

// A sample member the demo roads sign in as.
struct DemoMember {
    long long memberId = 0;
    std::string phone;
    std::string password;
};

class EmbeddedService {
public:
    virtual ~EmbeddedService() = default;

    // Starts the primary and the backup service, each with sample data, on the given
    // loopback sockets, already bound and listening; the service takes both (and closes
    // them when it stops, or at once when it cannot start). False (with `error` set)
    // when either cannot serve.
    virtual bool start(int primarySocket, int backupSocket, std::string* error) = 0;
    // Where the primary service keeps its world (members, edits, dates, conversations,
    // photos, payments) from one run to the next: a SQLite file; empty keeps it in memory,
    // as the backup's always is. `startOver` forgets what the file holds and starts from
    // the sample world. Used by the next start.
    virtual void keepWorldIn(const std::string& file, bool startOver) = 0;
    // What the last start did with a world file it could not use; empty when nothing.
    virtual std::string worldNote() const = 0;
    // Stops both and waits for their threads; safe to call twice.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The sample data, for the demo roads (they read and steer what the service answers).
    virtual DemoMember sampleAccount() const = 0;
    virtual DemoMember arrangementPartner() const = 0;
    virtual long long arrangementHurryRefusedMember() const = 0;
    virtual long long followUpDatingNo() const = 0;
    virtual bool hasMemberWithPhone(const std::string& phone) const = 0;
    // The last code sent by text message to a phone, or by mail to an address; empty when none.
    virtual std::string lastSmsCode(const std::string& phone) const = 0;
    virtual std::string accountLastCode(const std::string& address) const = 0;
    // Decides the identity review of a member.
    virtual void decideReview(long long memberId, bool approve) = 0;
    // Decides the review of a member's photos that wait for it; returns how many.
    virtual int decidePhotos(long long memberId, bool approve) = 0;
    // The sample member who has no photo yet.
    virtual DemoMember photolessMember() const = 0;
    // A counterpart writes to a member: the history and the unread counts change, and
    // the chat push for the app comes back (the push kit's command-line JSON); empty
    // when the counterpart is unknown.
    virtual std::string counterpartWrites(long long owner, long long counterpart, const std::string& text) = 0;
    // The conversations of a member, as the service lists them.
    virtual std::vector<long long> conversationCounterparts(long long owner) const = 0;
};

// The module's entry: the service (one per process), made on the first call.
using EmbeddedServiceEntry = EmbeddedService* (*)();
inline constexpr const char* kEmbeddedServiceModule = "rwa_service";
inline constexpr const char* kEmbeddedServiceEntry = "rwa_service_instance";

// Loads the module (once); null with `error` set when it cannot be loaded.
EmbeddedService* loadEmbeddedService(std::string* error = nullptr);

// The world file of the embedded service's next start (see EmbeddedService::keepWorldIn):
// the app keeps it in its data folder; empty (the default, and the tests') keeps the
// world in memory. `startOver` begins again from the sample world.
void setEmbeddedServiceWorld(std::string file, bool startOver);
// The embedded service's world file in the app's data folder.
std::string embeddedServiceWorldFile();

// Starts the embedded service for the run: reserves two loopback ports now (bound and
// listening, so no other program can take them) and points the service roots at them
// (so the launch knows where its service is), then loads the module on a worker and
// hands it the two sockets. Requests wait (ServiceReadiness) until it serves; when it
// cannot, they fail as against an unreachable service and nothing is sent to the ports.
// `ready` runs on the main queue with the service, or null when it could not start.
// False when no port could be reserved (nothing started).
bool startEmbeddedServiceInBackground(std::function<void(EmbeddedService* service, const std::string& error)> ready);
// At the end of the run: waits for a start still under way, then stops the service
// (a start that has not begun is dropped). A new start may follow.
void finishEmbeddedService();

} // namespace rwa
